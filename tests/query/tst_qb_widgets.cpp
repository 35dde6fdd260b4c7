#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "core/session.h"
#include "mysql/statement_flow.h"
#include "query/builder/all_tables_dialog.h"
#include "query/builder/link_properties.h"
#include "query/builder/query_builder.h"
#include "query/builder/query_grid.h"
#include "query/builder/table_window.h"
#include "query/object_drop.h"
#include "schema/sql_text.h"
#include "support/test_server.h"

namespace {

// The window as the builder sees it: a few tables of a shop database, one SQL box.
class TFakeHost final : public TQueryBuilderHost {
 public:
  QHash<QString, QStringList> columns{{"shop.orders", {"id", "cust_id", "total"}},
                                      {"shop.customers", {"id", "name"}},
                                      {"shop.order items", {"order_id", "unit price"}},
                                      {"shop.empty", {}}};
  QStringList errors;
  TSession* session = nullptr;  // the database in use comes from here when set
  std::optional<std::pair<QString, QString>> dragged{{"shop", "orders"}};
  std::optional<std::pair<QString, QString>> selected;
  QsciScintilla box;

  QStringList TableFields(const QString& database, const QString& table) override {
    return columns.value(database + QLatin1Char('.') + table);
  }
  std::optional<std::pair<QString, QString>> DraggedTable(const QObject*) override { return dragged; }
  void ShowError(const QString& text) override { errors << text; }
  QsciScintilla* ActiveSqlBox() override { return &box; }
  QString QuoteValue(const QString& value) override { return ::QuoteValue(value); }
  QString CurrentDatabase() override { return session ? session->CurrentDatabase() : QStringLiteral("shop"); }
  std::optional<std::pair<QString, QString>> SelectedTable() override { return selected; }
  QList<std::pair<QString, QString>> AllTables() override {
    return {{"shop", "customers"}, {"shop", "orders"}, {"other db", "t"}};
  }
  bool Connected() override { return true; }
};

// Drops the data on the widget at the point, as a drag ending there would.
bool Drop(QWidget* target, const QPoint& at, QMimeData* data) {
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Drags entry 'field' of one table window onto entry 'target' of another.
bool DragColumn(TGSCQBTable* from, int field, TGSCQBTable* to, int target) {
  QListWidget* list = to->FieldList();
  const QPoint at = list->visualItemRect(list->item(target)).center();
  std::unique_ptr<QMimeData> data(QBColumnMimeData(from->Alias(), from->Fields().value(field)));
  return Drop(list->viewport(), at, data.get());
}

QAction* MenuAction(QMenu* menu, const char* name) {
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

}  // namespace

// The builder's panels offscreen: tables added by a drop from the tree and by "Add
// table", columns ticked, links made by dragging and edited through their menu and the
// properties dialog, grid edits, and the statement that reaches the SQL box.
class TestQbWidgets : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_host = std::make_unique<TFakeHost>();
    m_enabled = std::make_unique<QAction>(QStringLiteral("Enabled"));
    m_enabled->setCheckable(true);
    m_enabled->setChecked(true);
    m_groupBy = std::make_unique<QAction>(QStringLiteral("Use Group By"));
    m_groupBy->setCheckable(true);
    m_builder = std::make_unique<TQueryBuilder>(m_host.get(), m_enabled.get(), m_groupBy.get());
    m_builder->WorkArea()->resize(600, 400);
    m_builder->WorkArea()->show();
    m_builder->OptionsPanel()->resize(700, 200);
    m_builder->OptionsPanel()->show();
  }

  void cleanup() {
    m_builder.reset();
    m_host.reset();
  }

  void tableDroppedFromTheTreeIsAddedAtTheDropPoint() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    std::unique_ptr<QMimeData> data(ObjectMimeData(QStringLiteral("`shop`.`orders`")));
    QVERIFY(Drop(area->Canvas(), QPoint(40, 30), data.get()));
    QCOMPARE(area->Tables().size(), 1);
    TGSCQBTable* t = area->Tables().first();
    QCOMPARE(t->pos(), QPoint(40, 30));
    QCOMPARE(t->Fields(), (QStringList{"*", "id", "cust_id", "total"}));
    QCOMPARE(t->Alias(), QStringLiteral("o"));
    QCOMPARE(area->ActiveObject(), t);
    // Four entries: the window is no taller than they need.
    QCOMPARE(t->height(), 4 * TGSCQBTable::kItemHeight + 28);
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT *\nFROM `orders`"));

    // The same table again only activates its window; other drags are refused.
    QVERIFY(Drop(area->Canvas(), QPoint(200, 30), data.get()));
    QCOMPARE(area->Tables().size(), 1);
    m_host->dragged.reset();
    QVERIFY(!Drop(area->Canvas(), QPoint(200, 30), data.get()));
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText(QStringLiteral("orders"));
    m_host->dragged = std::make_pair(QStringLiteral("shop"), QStringLiteral("orders"));
    QVERIFY(!Drop(area->Canvas(), QPoint(200, 30), text.get()));
  }

  void tablesGetKeysAndATableWithoutColumnsIsRefused() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    TGSCQBTable* orders = area->AddTable({10, 10}, "shop", "orders");
    TGSCQBTable* items = area->AddTable({200, 10}, "shop", "order items");
    QCOMPARE(orders->Alias(), QStringLiteral("o"));
    QCOMPARE(items->Alias(), QStringLiteral("o1"));
    QVERIFY(!area->AddTable({10, 10}, "shop", "empty"));
    QCOMPARE(m_host->errors, QStringList{"Table \"empty\" doesn't have any fields!"});
    QCOMPARE(area->Tables().size(), 2);
  }

  void tickingColumnsFillsTheGridAndTheSqlBox() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    TGSCQBTable* orders = area->AddTable({10, 10}, "shop", "orders");
    TQBGridModel* grid = m_builder->Grid()->Model();
    QCOMPARE(grid->rowCount(), 1);
    orders->SetTicked(1, true);
    orders->SetTicked(3, true);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->Rows()[0].column, QStringLiteral("id"));
    QCOMPARE(grid->Rows()[1].output, QStringLiteral("Show"));
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT `orders`.`id`, `orders`.`total`\nFROM `orders`"));
    // Unticking the last row empties it instead of removing it.
    orders->SetTicked(1, false);
    orders->SetTicked(3, false);
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(grid->Rows()[0].Empty());
    // "Select all" ticks every entry; "Select none" removes every row.
    std::unique_ptr<QMenu> menu = orders->TableMenu();
    MenuAction(menu.get(), "mnuSelectAll")->trigger();
    QCOMPARE(grid->rowCount(), 4);
    MenuAction(menu.get(), "mnuSelectNone")->trigger();
    QCOMPARE(grid->rowCount(), 1);
    // A column dropped on the grid is ticked.
    TGSCQBGrid* view = m_builder->Grid();
    const QPoint inAlias(view->columnViewportPosition(TQBGridModel::Alias) + 5, 5);
    std::unique_ptr<QMimeData> data(QBColumnMimeData(orders->Alias(), QStringLiteral("cust_id")));
    QVERIFY(Drop(view->viewport(), inAlias, data.get()));
    QVERIFY(orders->Ticked(2));
    QCOMPARE(grid->Rows()[0].column, QStringLiteral("cust_id"));
  }

  void dragMakesALinkAndItsMenuAndDialogChangeIt() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    TGSCQBTable* orders = area->AddTable({10, 10}, "shop", "orders");
    TGSCQBTable* customers = area->AddTable({250, 10}, "shop", "customers");
    orders->SetTicked(1, true);
    customers->SetTicked(2, true);
    QVERIFY(DragColumn(orders, 2, customers, 1));
    QCOMPARE(area->Links().size(), 1);
    TGSCQBLink* link = area->Links().first();
    QCOMPARE(link->FieldName1(), QStringLiteral("cust_id"));
    QCOMPARE(link->FieldName2(), QStringLiteral("id"));
    QCOMPARE(link->Hint(), QStringLiteral("'orders'.'cust_id' = 'customers'.'id'"));
    QCOMPARE(area->ActiveObject(), link);
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT `orders`.`id`, `customers`.`name`\nFROM `orders`, "
                                                "`customers`\nWHERE `orders`.`cust_id`=`customers`.`id`"));
    // The same link either way, and links to "*", are refused.
    QVERIFY(DragColumn(customers, 1, orders, 2));
    QVERIFY(DragColumn(orders, 0, customers, 1));
    QVERIFY(DragColumn(orders, 2, customers, 0));
    QCOMPARE(area->Links().size(), 1);
    // Its middle segment takes the mouse.
    const QList<QPoint> p = link->Points();
    QVERIFY(link->Hit((p[1] + p[2]) / 2 + QPoint(0, 4)));
    QVERIFY(!link->Hit(p[0] + QPoint(0, 30)));

    std::unique_ptr<QMenu> menu = area->LinkMenu(link);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("orders :: customers"));
    QAction* all1 = MenuAction(menu.get(), "mnuAllRows1");
    QCOMPARE(all1->text(), QStringLiteral("All rows from orders"));
    QVERIFY(!all1->isChecked());
    all1->trigger();
    QCOMPARE(link->Kind(), TQBJoinKind::AllFromFirst);
    QVERIFY(m_host->box.text().contains(
        QStringLiteral("FROM `orders`\n  LEFT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id`")));
    menu = area->LinkMenu(link);
    QVERIFY(MenuAction(menu.get(), "mnuAllRows1")->isChecked());
    MenuAction(menu.get(), "mnuAllRows2")->trigger();
    QCOMPARE(link->Kind(), TQBJoinKind::AllFromBoth);
    // All rows from both: two halves; a row limit cannot span them, so the box says why.
    QVERIFY(m_host->box.text().contains(QStringLiteral("\nUNION ALL\n")));
    auto* offset = m_builder->OptionsPanel()->findChild<QLineEdit*>("edOffset");
    QTest::keyClicks(offset, "5");
    QVERIFY(m_host->box.text().startsWith(QStringLiteral("-- ")));
    QTest::keyClick(offset, Qt::Key_Backspace);
    QVERIFY(m_host->box.text().contains(QStringLiteral("\nUNION ALL\n")));

    // Properties: the dialog shows the link and its choices apply on OK only.
    QStringList shown;
    m_builder->SetDialogRunner([&shown](QDialog* d) {
      auto* form = qobject_cast<TGSCQBLinkPropForm*>(d);
      if (!form) return int(QDialog::Rejected);
      shown =
          QStringList{form->findChild<QLineEdit*>("edTable1")->text(), form->findChild<QLineEdit*>("edColumn2")->text(),
                      form->AllRowsSecond()->text(), form->OperatorList()->currentText()};
      if (!form->AllRowsFirst()->isChecked() || !form->AllRowsSecond()->isChecked()) return int(QDialog::Rejected);
      form->OperatorList()->setCurrentIndex(5);
      form->AllRowsFirst()->setChecked(false);
      return int(QDialog::Accepted);
    });
    menu = area->LinkMenu(link);
    MenuAction(menu.get(), "mnuLinkProperties")->trigger();
    QCOMPARE(shown, (QStringList{"orders", "id", "All rows from customers", "="}));
    QCOMPARE(link->OperatorIndex(), 5);
    QCOMPARE(link->Kind(), TQBJoinKind::AllFromSecond);
    QVERIFY(m_host->box.text().contains(QStringLiteral("RIGHT OUTER JOIN `customers` ON `orders`.`cust_id`<>")));

    // Remove, and closing a table takes its links and rows along.
    QVERIFY(DragColumn(orders, 1, customers, 1));
    QCOMPARE(area->Links().size(), 2);
    menu = area->LinkMenu(area->Links().last());
    MenuAction(menu.get(), "mnuLinkRemove")->trigger();
    QCOMPARE(area->Links().size(), 1);
    area->CloseTable(customers);
    QCOMPARE(area->Links().size(), 0);
    QCOMPARE(area->Tables().size(), 1);
    QCOMPARE(m_builder->Grid()->Model()->rowCount(), 1);
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT `orders`.`id`\nFROM `orders`"));
  }

  // A Shift (move) drag of a column used to take the entry out of its table window,
  // after which the links, which held places in the lists, named other columns.
  void columnDragsNeverMoveAndLinksKeepTheirColumns() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    TGSCQBTable* orders = area->AddTable({10, 10}, "shop", "orders");
    TGSCQBTable* customers = area->AddTable({250, 10}, "shop", "customers");
    // A drag out of a list offers no move, so the list never removes the entry.
    for (TGSCQBTable* t : {orders, customers}) {
      QCOMPARE(t->FieldList()->model()->supportedDragActions() & Qt::MoveAction, Qt::DropActions());
      QVERIFY(t->FieldList()->model()->supportedDragActions() & Qt::LinkAction);
    }
    // Dropped with Shift held (a move proposed): taken as a link, on a list and on the grid.
    auto shiftDrop = [](QWidget* target, const QPoint& at, const QMimeData* data) {
      const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
      QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::ShiftModifier);
      QCoreApplication::sendEvent(target, &enter);
      QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, Qt::ShiftModifier);
      QCoreApplication::sendEvent(target, &drop);
      return std::make_pair(enter.dropAction(), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction);
    };
    QListWidget* list = customers->FieldList();
    std::unique_ptr<QMimeData> custId(QBColumnMimeData(orders->Alias(), QStringLiteral("cust_id")));
    QCOMPARE(shiftDrop(list->viewport(), list->visualItemRect(list->item(1)).center(), custId.get()),
             std::make_pair(Qt::LinkAction, Qt::LinkAction));
    TGSCQBGrid* view = m_builder->Grid();
    const QPoint inAlias(view->columnViewportPosition(TQBGridModel::Alias) + 5, 5);
    QCOMPARE(shiftDrop(view->viewport(), inAlias, custId.get()), std::make_pair(Qt::LinkAction, Qt::LinkAction));
    QCOMPARE(orders->Fields(), (QStringList{"*", "id", "cust_id", "total"}));
    QVERIFY(orders->Ticked(2));
    QCOMPARE(area->Links().size(), 1);

    // Whatever becomes of the list, the link names the columns it was made with.
    TGSCQBLink* link = area->Links().first();
    delete orders->FieldList()->takeItem(1);
    QCOMPARE(link->FieldName1(), QStringLiteral("cust_id"));
    QCOMPARE(link->Field1(), 1);
    m_builder->UpdateQueryAction()->trigger();
    QVERIFY(m_host->box.text().endsWith(QStringLiteral("WHERE `orders`.`cust_id`=`customers`.`id`")));
  }

  // The links between two tables are one join: a further link takes the join kind
  // (seen from its own first table), and "All rows from" on one switches them all.
  void aSecondLinkBetweenTwoTablesKeepsTheirJoinKind() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    TGSCQBTable* orders = area->AddTable({10, 10}, "shop", "orders");
    TGSCQBTable* customers = area->AddTable({250, 10}, "shop", "customers");
    orders->SetTicked(1, true);
    TGSCQBLink* first = area->AddLink(orders, 2, customers, 1);
    std::unique_ptr<QMenu> menu = area->LinkMenu(first);
    MenuAction(menu.get(), "mnuAllRows1")->trigger();
    QVERIFY(DragColumn(customers, 2, orders, 3));  // made from the other side
    QCOMPARE(area->Links().size(), 2);
    TGSCQBLink* second = area->Links().last();
    QCOMPARE(second->Kind(), TQBJoinKind::AllFromSecond);
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT `orders`.`id`\nFROM `orders`\n  LEFT OUTER JOIN `customers` ON "
                                                "`orders`.`cust_id`=`customers`.`id` AND "
                                                "`customers`.`name`=`orders`.`total`"));
    menu = area->LinkMenu(second);
    MenuAction(menu.get(), "mnuAllRows2")->trigger();
    QCOMPARE(first->Kind(), TQBJoinKind::Inner);
    QCOMPARE(second->Kind(), TQBJoinKind::Inner);
    QVERIFY(m_host->box.text().contains(QStringLiteral("\nWHERE `orders`.`cust_id`=`customers`.`id` AND ")));
  }

  // On a server that does not report the session's database, the builder used to ask
  // for it (SELECT DATABASE()) at every key press. It takes what the session knows,
  // learnt once after the statement that changed it.
  void typingCriteriaSendsNothingToTheServer() {
    REQUIRE_TEST_SERVER();
    QTemporaryDir home;
    TestServer::UsePrivateHome(home);
    TSession session;
    QString error;
    QVERIFY2(TestServer::ConnectSession(session, &error), qPrintable(error));
    session.AnnounceConnected();
    TStatementFlow* flow = session.Flow();
    const QString db = QStringLiteral("wqbw_") + TestServer::Suffix();
    QVERIFY(flow->Read(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(db)).ok());
    const auto dropDatabase = qScopeGuard([&] { flow->Read(QStringLiteral("DROP DATABASE `%1`").arg(db)); });
    QVERIFY(flow->Read(QStringLiteral("SET SESSION session_track_schema=OFF")).ok());
    QCOMPARE(session.CurrentDatabase(), QString());
    // The user's own USE; the session learns the database once it has ended.
    TStatementOptions typed;
    typed.multiStatements = true;
    QVERIFY(flow->Run(QStringLiteral("USE `%1`").arg(db), typed).ok());
    QCoreApplication::processEvents();
    QCOMPARE(session.CurrentDatabase(), db);

    m_host->session = &session;
    m_host->columns.insert(db + QStringLiteral(".orders"), {"id", "total"});
    TGSCQBTable* orders = m_builder->WorkArea()->AddTable({10, 10}, db, "orders");
    orders->SetTicked(1, true);
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT `orders`.`id`\nFROM `orders`"));

    auto questions = [flow] {
      const TStatementResult r = flow->Read(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
      return r.ok() && r.rows && !r.rows->Eof() ? r.rows->Value(1).toLongLong() : -1;
    };
    const qint64 before = questions();
    TGSCQBGrid* view = m_builder->Grid();
    const QModelIndex criteria = view->Model()->index(0, TQBGridModel::Criteria);
    view->setCurrentIndex(criteria);
    view->edit(criteria);
    auto* line = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(line);
    QTest::keyClicks(line, "> 1");
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(m_host->box.text().endsWith(QStringLiteral("\nWHERE `orders`.`id` > 1")));
    // Only the second count itself.
    QCOMPARE(questions() - before, 1);
    m_host->session = nullptr;
  }

  void gridEditsFollowTheSortRules() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    TGSCQBTable* orders = area->AddTable({10, 10}, "shop", "orders");
    orders->SetTicked(0, true);
    orders->SetTicked(1, true);
    orders->SetTicked(3, true);
    TGSCQBGrid* view = m_builder->Grid();
    TQBGridModel* grid = view->Model();
    // The "*" row offers no sorting.
    QCOMPARE(grid->Choices(grid->index(0, TQBGridModel::SortType)), QStringList{"Unsorted"});
    // Choosing through the drop-down editor.
    const QModelIndex type = grid->index(2, TQBGridModel::SortType);
    view->setCurrentIndex(type);
    view->edit(type);
    auto* box = view->findChild<QComboBox*>("GridDropDown");
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    box->setCurrentIndex(box->findText("Descending"));
    emit box->activated(box->currentIndex());
    QCOMPARE(grid->Rows()[2].sortType, QStringLiteral("Descending"));
    QCOMPARE(grid->Rows()[2].sortOrder, QStringLiteral("1"));
    QVERIFY(grid->setData(grid->index(1, TQBGridModel::SortOrder), "1", Qt::EditRole));
    QCOMPARE(grid->Rows()[1].sortType, QStringLiteral("Ascending"));
    QCOMPARE(grid->Rows()[2].sortOrder, QStringLiteral("2"));
    QCOMPARE(grid->Choices(grid->index(1, TQBGridModel::SortOrder)), (QStringList{"2", "1", "Unsorted"}));
    QVERIFY(!grid->setData(grid->index(1, TQBGridModel::SortOrder), "7", Qt::EditRole));
    QVERIFY(m_host->box.text().endsWith(QStringLiteral("ORDER BY `orders`.`id`, `orders`.`total` desc")));
    // Unsorting the first renumbers the other.
    QVERIFY(grid->setData(grid->index(1, TQBGridModel::SortType), "Unsorted", Qt::EditRole));
    QCOMPARE(grid->Rows()[2].sortOrder, QStringLiteral("1"));
    QCOMPARE(grid->Rows()[1].sortOrder, QStringLiteral("Unsorted"));

    // Output: space on the cell switches it; alias and criteria are typed.
    view->setCurrentIndex(grid->index(2, TQBGridModel::Output));
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(grid->Rows()[2].output, QString());
    // Typed criteria reach the statement key by key.
    const QModelIndex criteria = grid->index(1, TQBGridModel::Criteria);
    view->setCurrentIndex(criteria);
    view->edit(criteria);
    auto* line = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(line);
    QTest::keyClicks(line, "> 1");
    QVERIFY(m_host->box.text().contains(QStringLiteral("WHERE `orders`.`id` > 1")));
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(grid->setData(criteria, "> 10", Qt::EditRole));
    QVERIFY(grid->setData(grid->index(1, TQBGridModel::Alias), "number", Qt::EditRole));
    QVERIFY(m_host->box.text().contains(QStringLiteral("`orders`.`id` AS `number`")));
    QVERIFY(m_host->box.text().contains(QStringLiteral("WHERE `orders`.`id` > 10")));
    QVERIFY(!grid->flags(grid->index(1, TQBGridModel::ColumnName)).testFlag(Qt::ItemIsEditable));
    QVERIFY(!grid->flags(grid->index(1, TQBGridModel::GroupBy)).testFlag(Qt::ItemIsEditable));

    // Grouping on: the "*" row counts, the others group; typed aggregates are kept.
    m_groupBy->setChecked(true);
    QCOMPARE(grid->Rows()[0].groupBy, QStringLiteral("Count"));
    QCOMPARE(grid->Rows()[1].groupBy, QStringLiteral("Group By"));
    QVERIFY(grid->setData(grid->index(1, TQBGridModel::GroupBy), "Max", Qt::EditRole));
    QVERIFY(m_host->box.text().startsWith(QStringLiteral("SELECT Count(*), Max(`orders`.`id`) AS `number`")));
    m_groupBy->setChecked(false);
    QCOMPARE(grid->Rows()[1].groupBy, QString());
  }

  void limitBoxesEnabledAndAddTable() {
    TGSCQBWorkArea* area = m_builder->WorkArea();
    area->AddTable({10, 10}, "shop", "customers");
    m_builder->OffsetBox()->setText("10");
    m_builder->UpdateQueryAction()->trigger();
    QCOMPARE(m_host->box.text(), QStringLiteral("SELECT *\nFROM `customers`\nLIMIT 10, 18446744073709551615"));
    m_builder->RowCountBox()->setText("20");
    m_builder->UpdateQueryAction()->trigger();
    QVERIFY(m_host->box.text().endsWith(QStringLiteral("\nLIMIT 10, 20")));
    // The boxes take whole numbers only.
    QTest::keyClicks(m_builder->OffsetBox(), ";x");
    QCOMPARE(m_builder->OffsetBox()->text(), QStringLiteral("10"));

    // While off, the box keeps what the user wrote.
    m_enabled->setChecked(false);
    m_host->box.setText(QStringLiteral("my text"));
    area->Tables().first()->SetTicked(1, true);
    QCOMPARE(m_host->box.text(), QStringLiteral("my text"));

    // "Add table" with a table selected in the tree adds it at 10, 10 (or below the window
    // there); without one, the
    // dialog lists every table, OK waits for a click.
    m_host->selected = std::make_pair(QStringLiteral("shop"), QStringLiteral("orders"));
    m_builder->SetConnected(true);
    m_builder->AddTableAction()->trigger();
    QCOMPARE(area->Tables().size(), 2);
    QCOMPARE(area->Tables().last()->pos(), QPoint(30, 30));  // not hiding the window at 10, 10
    m_host->selected.reset();
    QString listed;
    m_builder->SetDialogRunner([&listed](QDialog* d) {
      auto* form = qobject_cast<TfrmAllTablesGet*>(d);
      if (!form || form->OkButton()->isEnabled()) return int(QDialog::Rejected);
      listed = form->List()->item(2)->text();
      form->List()->setCurrentRow(2);
      emit form->List()->itemClicked(form->List()->item(2));
      return form->OkButton()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    m_host->columns.insert("other db.t", {"a b"});
    m_builder->AddTableAction()->trigger();
    QCOMPARE(listed, QStringLiteral("`other db`.`t`"));
    QCOMPARE(area->Tables().size(), 3);
    QCOMPARE(area->Tables().last()->pos(), QPoint(50, 50));
    m_enabled->setChecked(true);
    area->Tables().last()->SetTicked(1, true);
    QVERIFY(m_host->box.text().contains(QStringLiteral("`other db`.`t`.`a b`")));
  }

 private:
  std::unique_ptr<TFakeHost> m_host;
  std::unique_ptr<QAction> m_enabled;
  std::unique_ptr<QAction> m_groupBy;
  std::unique_ptr<TQueryBuilder> m_builder;
};

QTEST_MAIN(TestQbWidgets)
#include "tst_qb_widgets.moc"
