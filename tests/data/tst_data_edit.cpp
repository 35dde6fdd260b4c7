#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/catalog.h"
#include "core/commands.h"
#include "core/language_file.h"
#include "core/session.h"
#include "data/data_cell_editor.h"
#include "data/data_form.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "mysql/mysql_client.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "support/data_fixture.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace B = DataCommandBits;

// Editing in the data sheet against the real server, checked by reading the rows back:
// an editor closed without a change writes nothing (every column kind, NULL cells);
// NULL looks apart from empty text; a new row is edited before anything is sent; text
// the connection's character set cannot carry is refused; a column choice with a comma
// in a name.
class TstDataEdit : public QObject, private TDataFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    Open(QStringLiteral("wd_edit"));
    if (QTest::currentTestFailed()) return;
    Exec("CREATE TABLE " + T("kinds") +
         " (id INT PRIMARY KEY, v VARCHAR(10) NULL, c CHAR(3) NULL, i INT NULL, f DOUBLE NULL,"
         " dc DECIMAL(6,2) NULL, d DATE NULL, dt DATETIME NULL, tm TIME NULL, ts TIMESTAMP NULL DEFAULT NULL,"
         " y YEAR NULL, b BIT(3) NULL, e ENUM('x','y') NULL, s SET('p','q') NULL, vb VARBINARY(4) NULL,"
         " tx TEXT NULL, bl BLOB NULL)");
    Exec("INSERT INTO " + T("kinds") + " (id) VALUES (1)");
    Exec("INSERT INTO " + T("kinds") + " (id, v, c, tx, bl, vb) VALUES (2, '', '', '', '', '')");
    Exec("CREATE TABLE " + T("parent") + " (id INT PRIMARY KEY) ENGINE=InnoDB");
    Exec("INSERT INTO " + T("parent") + " VALUES (1), (2)");
    Exec("CREATE TABLE " + T("child") +
         " (id INT AUTO_INCREMENT PRIMARY KEY, parent_id INT NOT NULL, note VARCHAR(10) NOT NULL DEFAULT 'hi',"
         " qty INT NULL, FOREIGN KEY (parent_id) REFERENCES " +
         T("parent") + " (id)) ENGINE=InnoDB");
    Exec("INSERT INTO " + T("child") + " (parent_id) VALUES (1)");
    Exec("CREATE TABLE " + T("plain") + " (id INT PRIMARY KEY, v VARCHAR(10) NULL)");
    Exec("INSERT INTO " + T("plain") + " VALUES (1, 'a'), (2, 'b')");
    Exec("CREATE TABLE " + T("comma") + " (id INT PRIMARY KEY, `a,b` VARCHAR(5), `c` INT)");
    Exec("INSERT INTO " + T("comma") + " VALUES (1, 'x', 7)");
    LoadSchema();
  }

  void cleanupTestCase() { Close(); }
  void init() { FreshTest(); }

  // Every in-place editor opened on a NULL cell and left for the next cell: the row has
  // no change, nothing is sent and the row stays NULL; the ENUM list selects nothing. A
  // change typed into an editor is written.
  void editorLeftUnchangedWritesNothing() {
    TDataTree grid(&m_session, &m_bench);
    grid.resize(900, 300);
    grid.show();
    grid.SetTable(Table("kinds"), false);
    const int row = Locate(grid, "id", "1");
    QVERIFY(row >= 0);
    const int columns = static_cast<int>(grid.Model()->Columns().size());
    int opened = 0;
    for (int c = 1; c < columns; ++c) {
      grid.GotoCell(row, c);
      if (!(grid.Model()->flags(grid.currentIndex()) & Qt::ItemIsEditable)) continue;  // BLOB, TEXT
      grid.edit(grid.currentIndex());
      QVERIFY(OpenEditor(grid));
      ++opened;
      if (auto* list = qobject_cast<QComboBox*>(OpenEditor(grid))) QCOMPARE(list->currentIndex(), -1);
      grid.GotoCell(row, c + 1 < columns ? c + 1 : 1);
      QVERIFY2(!grid.Model()->RowChanged(), qPrintable(grid.Model()->Columns()[c].name));
    }
    QCOMPARE(opened, columns - 3);  // every column but id, TEXT and BLOB
    QVERIFY(!(grid.AvailableCommands() & B::Post));
    QVERIFY(!grid.Post(true));
    grid.StopEdit();
    for (const QString& line : m_bench.journal) QVERIFY2(!line.startsWith("UPDATE"), qPrintable(line));
    QCOMPARE(Values("SELECT CONCAT_WS(',', v, c, i, f, dc, d, dt, tm, ts, y, b, e, s, vb, tx, bl) FROM " +
                    T("kinds") + " WHERE id = 1"),
             QStringList{""});

    // What is typed is written.
    grid.GotoCell(row, 1);
    grid.edit(grid.currentIndex());
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(grid));
    QVERIFY(line);
    QTest::keyClicks(line, "t");
    grid.GotoCell(row, 12);
    grid.edit(grid.currentIndex());
    auto* list = qobject_cast<QComboBox*>(OpenEditor(grid));
    QVERIFY(list);
    list->setCurrentIndex(1);
    grid.StopEdit();
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT v, e, i IS NULL FROM " + T("kinds") + " WHERE id = 1"), QStringList({"t", "y", "1"}));
    Exec("UPDATE " + T("kinds") + " SET v = NULL, e = NULL WHERE id = 1");
  }

  // NULL shows "(NULL)" in grey italics in every column kind, empty text and an empty
  // BLOB show otherwise; the record form marks NULL too.
  void nullLooksApartFromEmpty() {
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("kinds"));
    window.SetLayout(TfrmExtraTable::TLayout::SplitHorizontally);
    TDataTree* grid = window.Grid();
    TDataGridModel* model = grid->Model();
    const int nulls = Locate(*grid, "id", "1");
    const int empties = Locate(*grid, "id", "2");
    const QList<TDataColumn>& columns = model->Columns();
    for (int c = 1; c < columns.size(); ++c) {
      const QModelIndex cell = model->index(nulls, c + 1);
      QCOMPARE(cell.data().toString(), TDataGridModel::NullText());
      QVERIFY(cell.data(Qt::FontRole).value<QFont>().italic());
      QVERIFY(cell.data(TDataGridModel::NullRole).toBool());
    }
    for (const char* name : {"v", "c", "vb"})
      QCOMPARE(model->index(empties, IndexOf(*grid, name) + 1).data().toString(), QString());
    QCOMPARE(model->index(empties, IndexOf(*grid, "bl") + 1).data().toString(), QString("(blob)"));
    QCOMPARE(model->index(empties, IndexOf(*grid, "tx") + 1).data().toString(), QString("(text)"));
    QVERIFY(!model->index(empties, IndexOf(*grid, "bl") + 1).data(TDataGridModel::NullRole).toBool());

    TDataForm* form = window.Form();
    const int v = IndexOf(*grid, "v");
    grid->GotoRow(nulls);
    QVERIFY(form->findChildren<QLabel*>().size() > v);
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor(v))->placeholderText(), TDataGridModel::NullText());
    QCOMPARE(qobject_cast<QComboBox*>(form->Editor(IndexOf(*grid, "e")))->currentIndex(), -1);
    grid->GotoRow(empties);
    QCOMPARE(qobject_cast<QLineEdit*>(form->Editor(v))->placeholderText(), QString());
    QVERIFY(!model->RowChanged());
  }

  // Insert adds a row to edit and sends nothing; Cancel, or leaving it untouched, drops
  // it without a statement. Post sends one INSERT with what was typed and DEFAULT for
  // the rest, on a table with a NOT NULL foreign key, and selects the new row.
  void insertEditsTheRowBeforeSending() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("child"), false);
    const int rows = grid.Model()->RowCount();
    const QStringList before = Values("SELECT COUNT(*) FROM " + T("child"));
    m_bench.Clear();
    QVERIFY(grid.Insert());
    QCOMPARE(grid.Model()->rowCount(), rows + 1);
    QCOMPARE(grid.CurrentRow(), rows);
    QVERIFY(grid.AvailableCommands() & B::Post);
    QVERIFY(grid.AvailableCommands() & B::Cancel);
    // The defaults it will get are shown: the next key and the column default.
    QCOMPARE(grid.Model()->Shown(rows, 0), QString("2"));
    QCOMPARE(grid.Model()->Shown(rows, 2), QString("hi"));
    QCOMPARE(grid.Model()->Shown(rows, 3), TDataGridModel::NullText());
    grid.Cancel();
    QCOMPARE(grid.Model()->rowCount(), rows);
    QVERIFY(grid.Insert());
    grid.GotoRow(0);
    QCOMPARE(grid.Model()->rowCount(), rows);
    for (const QString& line : m_bench.journal) QVERIFY2(!line.startsWith("INSERT"), qPrintable(line));
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("child")), before);

    QVERIFY(grid.Insert());
    grid.Model()->SetField(1, "2");
    grid.Model()->SetField(3, "5");
    m_bench.Clear();
    QVERIFY(grid.Post(true));
    QStringList inserts;
    for (const QString& line : m_bench.journal)
      if (line.startsWith("INSERT")) inserts << line;
    QCOMPARE(inserts, QStringList{"INSERT INTO " + T("child") +
                                  " (`id`, `parent_id`, `note`, `qty`) VALUES (DEFAULT, '2', DEFAULT, '5')"});
    QVERIFY(m_bench.journal.contains(">Row inserted"));
    QCOMPARE(Values("SELECT id, parent_id, note, qty FROM " + T("child") + " WHERE id = 2"),
             QStringList({"2", "2", "hi", "5"}));
    QCOMPARE(grid.Model()->FetchedText(grid.CurrentRow(), 0), QString("2"));
    QVERIFY(!grid.Model()->Adding());

    // A refused INSERT keeps the new row and what was typed.
    QVERIFY(grid.Insert());
    grid.Model()->SetField(1, "99");
    m_bench.Clear();
    QVERIFY(!grid.Post(true));
    QVERIFY(grid.Model()->Adding());
    QCOMPARE(grid.Model()->Buffer()[1].Value, QString("99"));
    grid.Cancel();
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("child")), QStringList{"2"});
  }

  // Leaving a new row that has values inserts it; a key without auto-increment gets the
  // suggested key unless one is typed.
  void leavingTheNewRowInsertsIt() {
    TDataTree grid(&m_session, &m_bench);
    grid.resize(600, 300);
    grid.show();
    grid.SetTable(Table("plain"), false);
    QVERIFY(grid.Insert());
    QCOMPARE(grid.Model()->Shown(grid.CurrentRow(), 0), QString("3"));
    grid.Model()->SetField(1, "c");
    grid.GotoRow(0);
    QCoreApplication::processEvents();  // the page is read again once the cursor is there
    QCOMPARE(Values("SELECT id, v FROM " + T("plain") + " ORDER BY id"), QStringList({"1", "a", "2", "b", "3", "c"}));
    QCOMPARE(grid.Model()->RowCount(), 3);
    QCOMPARE(grid.CurrentRow(), 0);
  }

  // A latin1 connection cannot carry these characters: the edit is refused with a
  // message naming them, nothing is sent and the row keeps its value; text it can carry
  // is stored as typed.
  void textTheCharacterSetCannotCarryIsRefused() {
    TMysqlClient* client = m_session.Client();
    QVERIFY(client->SetCharacterSet("latin1"));
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("plain"), false);
    grid.GotoRow(Locate(grid, "id", "1"));
    const QString foreign = QString::fromUtf8("運乗\\表");
    grid.Model()->SetField(1, foreign);
    m_bench.Clear();
    QVERIFY(!grid.Post(true));
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY2(m_bench.failures[0].contains(QString::fromUtf8("運乗表")), qPrintable(m_bench.failures[0]));
    QVERIFY(grid.Model()->RowChanged());
    for (const QString& line : m_bench.journal) QVERIFY2(!line.startsWith("UPDATE"), qPrintable(line));
    grid.Cancel();
    // The new row's INSERT is refused alike.
    QVERIFY(grid.Insert());
    grid.Model()->SetField(1, foreign);
    QVERIFY(!grid.Post(true));
    grid.Cancel();
    grid.GotoRow(Locate(grid, "id", "1"));
    grid.Model()->SetField(1, QString::fromUtf8("é"));
    QVERIFY(grid.Post(true));
    QVERIFY(client->SetCharacterSet("utf8mb4"));
    QCOMPARE(Values("SELECT HEX(v) FROM " + T("plain") + " WHERE id = 1"), QStringList{"C3A9"});
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("plain")), QStringList{"3"});
  }

  // A column whose name holds a comma, chosen in "Columns": the page shows it, and the
  // stored choice reads back as the same names; an old unquoted choice still works.
  void chosenColumnWithACommaInItsName() {
    TMySQLTable* table = Table("comma");
    TDataTree grid(&m_session, &m_bench);
    table->VisibleColumns = VisibleColumnsText({"id", "a,b"});
    grid.SetTable(table, false);
    QCOMPARE(grid.Model()->Columns().size(), 2);
    QCOMPARE(grid.Model()->FetchedText(0, 1), QString("x"));
    table->VisibleColumns = QStringLiteral("id,a,b");
    grid.SetTable(table, false);
    QCOMPARE(grid.Model()->Columns().size(), 2);
    QCOMPARE(table->VisibleColumns, QString("`id`,`a,b`"));
    QVERIFY(table->IsColumnVisible(1));
    QVERIFY(!table->IsColumnVisible(2));
    table->VisibleColumns = QStringLiteral("*");
  }

  // The status texts come from the message catalog, so a language file words them.
  void statusTextsComeFromTheCatalog() {
    QTemporaryDir files;
    const QString file = files.filePath("Test.lng");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("[Msg]\nmsgDisplayRecords=Zeige %s Zeilen\nmsgRecordsTotal=Gesamt %s\n");
    out.close();
    QVERIFY(LoadMessageCatalog(file));
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("plain"));
    const QString shown = window.StatusPanel(0)->text();
    const QString total = window.StatusPanel(2)->text();
    window.CloseTable();
    Catalog::Reset();  // the built-in texts again for the tests after this one
    QCOMPARE(shown, QString("Zeige 3 Zeilen"));
    QVERIFY2(total.startsWith("Gesamt "), qPrintable(total));
  }

  // The colour settings reach the grid: key headers and BLOB/TEXT text, which are window
  // text when their own colours are off.
  void colourSettingsApply() {
    Settings().primaryFg = WinRgb(255, 0, 0);
    Settings().ownColorBlob = false;
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("kinds"), false);
    TDataGridModel* model = grid.Model();
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    const int empties = Locate(grid, "id", "2");
    QVERIFY(!model->index(empties, IndexOf(grid, "bl") + 1).data(Qt::ForegroundRole).isValid());
    QCOMPARE(model->index(empties, IndexOf(grid, "tx") + 1).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(128, 0, 0));
  }

 private:
  // The in-place editor that is open (closed ones linger hidden until deleted).
  static QWidget* OpenEditor(TDataTree& grid) {
    for (QWidget* child : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible()) return child;
    return nullptr;
  }
  static int Locate(TDataTree& grid, const QString& column, const QString& text) {
    return grid.LocateValue(column, text);
  }
  static int IndexOf(TDataTree& grid, const QString& name) {
    const QList<TDataColumn>& columns = grid.Model()->Columns();
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].name == name) return i;
    return -1;
  }
};

QTEST_MAIN(TstDataEdit)
#include "tst_data_edit.moc"
