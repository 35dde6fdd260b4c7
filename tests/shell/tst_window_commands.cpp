#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include "data/data_tree.h"
#include "data/data_window.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/result_pages.h"
#include "query/result_text_view.h"
#include "query/sql_editor.h"
#include "schema/mysql_table.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/main_window.h"
#include "shell/object_list.h"
#include "support/modal_answers.h"
#include "support/test_server.h"

namespace {

// Records the pages the program asks the desktop to open.
class TUrlRecorder : public QObject {
  Q_OBJECT
 public:
  TUrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
  Q_INVOKABLE void Open(const QUrl& url) { files << url.toLocalFile(); }
  QStringList files;
};

// The window a shortcut of a widget belongs to: a floating dock is still the main window's.
QWidget* WindowOf(QWidget* w) {
  QWidget* window = w->window();
  if (auto* dock = qobject_cast<QDockWidget*>(window); dock && dock->parentWidget())
    return dock->parentWidget()->window();
  return window;
}

// One key sequence bound by one action or shortcut: where it is live.
struct TBinding {
  QString owner;  // the action's or shortcut's name, for the message
  QKeySequence keys;
  Qt::ShortcutContext context;
  QWidget* widget;  // the widget it hangs on (for window-wide bindings: the window)
};

// Two bindings of the same keys that can be live at once make both ambiguous: neither fires.
bool Clash(const TBinding& a, const TBinding& b) {
  if (a.keys != b.keys) return false;
  const bool aWide = a.context == Qt::WindowShortcut || a.context == Qt::ApplicationShortcut;
  const bool bWide = b.context == Qt::WindowShortcut || b.context == Qt::ApplicationShortcut;
  if (aWide || bWide) return WindowOf(a.widget) == WindowOf(b.widget);
  if (a.widget == b.widget) return true;
  return (a.context == Qt::WidgetWithChildrenShortcut && a.widget->isAncestorOf(b.widget)) ||
         (b.context == Qt::WidgetWithChildrenShortcut && b.widget->isAncestorOf(a.widget));
}

// Every key binding of the main window and its docks: the actions on its widgets (menus
// and tool bars show the window's actions, which count once) and its QShortcuts.
QList<TBinding> Bindings(QWidget& window) {
  QList<TBinding> bindings;
  QSet<QAction*> seen;
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* w : std::as_const(widgets)) {
    if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w) || WindowOf(w) != &window) continue;
    for (QAction* action : w->actions()) {
      if (seen.contains(action)) continue;
      seen.insert(action);
      for (const QKeySequence& keys : action->shortcuts())
        bindings.append({action->objectName() + " on " + w->objectName(), keys, action->shortcutContext(), w});
    }
  }
  for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
    auto* w = qobject_cast<QWidget*>(shortcut->parent());
    if (!w || WindowOf(w) != &window) continue;
    for (const QKeySequence& keys : shortcut->keys())
      bindings.append({"shortcut " + shortcut->objectName() + " on " + w->objectName(), keys, shortcut->context(), w});
  }
  return bindings;
}

}  // namespace

// The main window's commands against the real server: no key bound twice, the Edit
// commands on whatever has the focus, the Help and Fields menus, the trigger list's
// commands, the Output panel after an error, Refresh all keeping the tree as it was, and
// account passwords kept out of the object list.
class TestWindowCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    Settings() = TAppSettings();
    Settings().displayErrorDialogs = false;
    m_db = "tst_wc_" + TestServer::Suffix();
    auto client = TestServer::NewClient();
    QVERIFY(client->Connect());
    for (const QString& sql :
         {"DROP DATABASE IF EXISTS `" + m_db + "`", "CREATE DATABASE `" + m_db + "`",
          "CREATE TABLE `" + m_db + "`.t (id INT PRIMARY KEY, name VARCHAR(10))",
          "INSERT INTO `" + m_db + "`.t VALUES (1, 'a'), (2, 'b')", "CREATE TABLE `" + m_db + "`.u (id INT)",
          "CREATE TRIGGER `" + m_db + "`.tr BEFORE INSERT ON `" + m_db + "`.t FOR EACH ROW SET NEW.name = 'x'"})
      QVERIFY2(client->Execute(sql), qPrintable(sql));
  }

  void cleanupTestCase() {
    auto client = TestServer::NewClient();
    if (client->Connect()) client->Execute("DROP DATABASE IF EXISTS `" + m_db + "`");
  }

  void init() { m_w = std::make_unique<TForm1>(); }
  void cleanup() {
    if (m_w && m_w->Client()->Connected()) m_w->CloseConnection();
    m_w.reset();
  }

  // Every part of the window that binds keys is made (SQL page, a result page, the data
  // sheet, the query builder); no key sequence is bound twice where both could fire.
  void noKeyIsBoundTwice() {
    TForm1& w = Open();
    Run("SELECT 1");
    SelectTable("t");
    w.EditTableData();
    QVERIFY(w.DataWindow());
    QVERIFY(w.QueryBuilder());
    const QList<TBinding> bindings = Bindings(w);
    QVERIFY(bindings.size() > 20);
    QStringList clashes;
    for (int i = 0; i < bindings.size(); ++i)
      for (int j = i + 1; j < bindings.size(); ++j)
        if (Clash(bindings[i], bindings[j]))
          clashes << bindings[i].keys.toString() + ": " + bindings[i].owner + " / " + bindings[j].owner;
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
  }

  // Ctrl+C (and the Edit menu) copy from whatever has the focus; Cut, Paste and Delete are
  // on only where there is text to change.
  void editCommandsActOnTheFocusedControl() {
    TForm1& w = Open();
    Run("SELECT id, name FROM `" + m_db + "`.t ORDER BY id");
    TResultPage* page = w.ResultPages()->ActivePage();
    QVERIFY(page);
    Run("SELECT 1/0");  // a warning for the Messages
    SelectTable("t");
    TConnectionTree* tree = w.ConnectionTree();
    w.EditTableData();
    QVERIFY(w.DataWindow());
    TDataTree* data = w.DataWindow()->Grid();
    const auto shown = [&w](const char* name) {
      w.ObjectPages()->setCurrentWidget(w.ObjectPages()->findChild<QWidget*>(name));
    };

    struct TCase {
      const char* what;
      std::function<QWidget*()> focus;  // shows the control and gives it the focus
      std::function<QString()> copied;
      bool canCut;
    };
    const QList<TCase> cases = {
        {"result grid, all cells",
         [&] {
           w.ObjectPages()->setCurrentWidget(page);
           page->InnerPages()->setCurrentWidget(page->Grid());
           return page->Grid();
         },
         [] { return QString("1\ta\n2\tb\n"); }, false},
        {"result text",
         [&] {
           w.ObjectPages()->setCurrentWidget(page);
           page->InnerPages()->setCurrentWidget(page->Text());
           return page->Text();
         },
         [&] { return page->Text()->toPlainText(); }, false},
        {"data grid: its current cell",
         [&] {
           shown("tsData");
           return data;
         },
         [] { return QString("1\n"); }, false},
        {"tree: the selected name", [&] { return w.TreeView(); }, [] { return QString("t"); }, false},
        {"object list: the selected row's name",
         [&] {
           shown("tsFields");
           tree->ObjectListView()->setCurrentIndex(tree->ObjectList()->index(1, 0));
           return tree->ObjectListView();
         },
         [] { return QString("name"); }, false},
        {"messages, whole rows",
         [&] {
           w.OutputPages()->setCurrentWidget(w.MessagesList());
           return w.MessagesList();
         },
         [] { return QString("Warning\t1365\tDivision by 0"); }, false},
        {"journal",
         [&] {
           w.OutputPages()->setCurrentWidget(w.Journal());
           return w.Journal();
         },
         [&] { return w.Journal()->toPlainText(); }, false},
        {"SQL editor",
         [&] {
           w.ShowSqlEditor();
           w.SqlEditor()->setText("SELECT 42");
           return w.SqlEditor();
         },
         [] { return QString("SELECT 42"); }, true},
    };
    for (const TCase& c : cases) {
      QWidget* control = c.focus();
      control->setFocus();
      QTRY_VERIFY2(QApplication::focusWidget() == control, c.what);
      QApplication::clipboard()->clear();
      // Select all where several items can be chosen, then Copy, both by their keys.
      if (w.Action(TCommand::EditSelectAll1)->isEnabled()) QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
      QVERIFY2(QApplication::clipboard()->text() == c.copied(),
               qPrintable(QString(c.what) + ": " + QApplication::clipboard()->text()));
      QVERIFY2(w.Action(TCommand::EditCopy1)->isEnabled(), c.what);
      QVERIFY2(w.Action(TCommand::EditCut1)->isEnabled() == c.canCut, c.what);
      QVERIFY2(w.Action(TCommand::EditPaste1)->isEnabled() == c.canCut, c.what);
      // The Edit menu's Copy does the same.
      QApplication::clipboard()->clear();
      w.Action(TCommand::EditCopy1)->trigger();
      QVERIFY2(QApplication::clipboard()->text() == c.copied(), c.what);
    }
  }

  void helpHomepagesOpenTheShippedStartPage() {
    TUrlRecorder recorder;
    for (TCommand command : {TCommand::actMainSite, TCommand::actProgramSite}) m_w->Action(command)->trigger();
    QCOMPARE(recorder.files.size(), 2);
    for (const QString& file : std::as_const(recorder.files)) {
      QVERIFY2(file.endsWith("/index.html"), qPrintable(file));
      QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    }
  }

  // "First field" and "Last field" of the Fields menu move the column, listed once;
  // stepping through the list stays out of the menus.
  void fieldsMenuListsEachCommandOnce() {
    QStringList captions;
    for (QAction* a : m_w->findChild<QMenu*>("mnuFields")->actions())
      if (!a->isSeparator() && a->isVisible()) captions << a->text();
    for (const QString& caption : std::as_const(captions)) QCOMPARE(captions.count(caption), 1);
    QMenu* fields = m_w->findChild<QMenu*>("mnuFields");
    QVERIFY(fields->actions().contains(m_w->Action(TCommand::actTopMost)));
    QVERIFY(fields->actions().contains(m_w->Action(TCommand::actBottomMost)));
    for (TCommand step : {TCommand::actFirstField, TCommand::actLastField, TCommand::actPriorField})
      QVERIFY(!fields->actions().contains(m_w->Action(step)));
  }

  // A click on a trigger row switches Edit trigger and Drop trigger on in the Table
  // menu; a double-click opens Edit trigger once.
  void triggerRowCommands() {
    TForm1& w = Open();
    SelectTable("t");
    w.ObjectPages()->setCurrentWidget(w.ObjectPages()->findChild<QWidget*>("tsFields"));
    QTreeView* triggers = w.ConnectionTree()->TriggerListView();
    QVERIFY(triggers->isVisible());
    QVERIFY(!w.Action(TCommand::actAlterTrigger)->isEnabled());
    QTRY_VERIFY(triggers->viewport()->height() > 0);  // laid out
    const QModelIndex row = triggers->model()->index(0, 0);
    QTest::mouseClick(triggers->viewport(), Qt::LeftButton, {}, triggers->visualRect(row).center());
    QVERIFY(w.Action(TCommand::actAlterTrigger)->isEnabled());
    QVERIFY(w.Action(TCommand::actDropTrigger)->isEnabled());
    TModalAnswers answers;
    emit triggers->doubleClicked(row);
    QCOMPARE(answers.shown, 1);
  }

  // After an error the Messages come forward; the next statement brings the journal back
  // and the Messages keep their mark until a statement replaces them.
  void journalComesBackWhenTheNextStatementRuns() {
    TForm1& w = Open();
    Run("SELECT no_such_column FROM `" + m_db + "`.t");
    QCOMPARE(w.OutputPages()->currentWidget(), w.MessagesList());
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 0);
    w.Action(TCommand::actRefreshAll)->trigger();
    QCOMPARE(w.OutputPages()->currentWidget(), w.Journal());
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 0);
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 1);
  }

  // F5 keeps what was open and what was selected where it is still there; a selected
  // table dropped meanwhile leaves the selection with its folder.
  void refreshAllKeepsExpansionAndSelection() {
    TForm1& w = Open();
    TConnectionTree* tree = w.ConnectionTree();
    QTreeView* view = w.TreeView();
    view->expand(tree->FindDatabaseNode(m_db));
    view->expand(tree->FindTableNode(m_db, "u").parent());
    const QModelIndex server = tree->FindDatabaseNode(m_db).parent();
    tree->SelectNode(server);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F5);
    QVERIFY(view->isExpanded(tree->FindDatabaseNode(m_db)));
    QVERIFY(view->isExpanded(tree->FindTableNode(m_db, "u").parent()));
    QCOMPARE(tree->CurrentNode(), tree->FindDatabaseNode(m_db).parent());

    SelectTable("u");
    QTest::keyClick(view, Qt::Key_F5);
    QCOMPARE(tree->CurrentNode(), tree->FindTableNode(m_db, "u"));
    QCOMPARE(tree->CurrentTable()->TableName, QString("u"));

    auto other = TestServer::NewClient();
    QVERIFY(other->Connect());
    QVERIFY(other->Execute("DROP TABLE `" + m_db + "`.u"));
    w.Action(TCommand::actRefreshAll)->trigger();
    QVERIFY(!tree->FindTableNode(m_db, "u").isValid());
    QCOMPARE(tree->CurrentNode(), tree->FindTableNode(m_db, "t").parent());
    QVERIFY(other->Execute("CREATE TABLE `" + m_db + "`.u (id INT)"));
  }

  // The accounts' password hashes never show, neither in the users list nor in an
  // account's properties.
  void accountPasswordsAreMasked() {
    TForm1& w = Open();
    const TStatementResult hash = w.Session()->Flow()->Read(
        "SELECT authentication_string FROM mysql.user WHERE User = " + w.Session()->QuoteValue(TestServer::User()) +
        " LIMIT 1");
    QVERIFY(hash.Clean() && hash.rows && !hash.rows->Eof());
    const QString secret = hash.rows->Value(0);
    QVERIFY(!secret.isEmpty());
    TConnectionTree* tree = w.ConnectionTree();
    TConnectionTreeModel* model = tree->TreeModel();
    const TTreeNode* account = model->FindNode(
        [](const TTreeNode& n) { return n.kind == TNodeKind::Account && n.values.value(0) == TestServer::User(); });
    QVERIFY(account);
    for (const TTreeNode* node : std::initializer_list<const TTreeNode*>{account->parent, account}) {
      tree->SelectNode(model->IndexOf(node));
      const TObjectListModel* list = tree->ObjectList();
      QVERIFY(list->RowCount() > 0);
      QStringList masked;
      for (int r = 0; r < list->RowCount(); ++r) {
        QVERIFY2(!list->Row(r)->cells.contains(secret), qPrintable(list->Row(r)->cells.join(' ')));
        if (list->Row(r)->cells.value(0).compare("authentication_string", Qt::CaseInsensitive) == 0)
          masked << list->Row(r)->cells.value(1);
      }
      if (node == account) QCOMPARE(masked, QStringList{"********"});
    }
  }

 private:
  // The window shown, active and connected.
  TForm1& Open() {
    TForm1& w = *m_w;
    w.resize(1400, 1000);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) qWarning("the window did not become active");
    if (!w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct)) qWarning("no connection");
    return w;
  }
  void Run(const QString& sql) {
    m_w->PutIntoSqlEditor(sql);
    m_w->Action(TCommand::actExecSQL)->trigger();
  }
  void SelectTable(const QString& table) {
    TConnectionTree* tree = m_w->ConnectionTree();
    tree->SelectNode(tree->FindTableNode(m_db, table));
  }

  QTemporaryDir m_home;
  QString m_db;
  std::unique_ptr<TForm1> m_w;
};

QTEST_MAIN(TestWindowCommands)
#include "tst_window_commands.moc"
