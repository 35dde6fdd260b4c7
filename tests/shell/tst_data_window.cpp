/*
 * Drives the main window against a real server and checks the data sheet opened by "Edit table
 * data". It builds a throwaway database holding table t with 150 rows, empty table u, table r with
 * two rows and view vw over t. It then walks one window, connection and sheet through paging,
 * posting, inserting, undocking, following the tree, refreshing, renaming and closing. The steps
 * run in order, and later checks rely on the page, undock state and selection that earlier steps
 * leave behind. initTestCase points the data folders at a temporary directory and resets the
 * settings before any window is built.
 */
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "core/commands.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "ddl/table_designer.h"
#include "dialog_answerer.h"
#include "mysql/mysql_client.h"
#include "platform/data_folders.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "support/test_server.h"

// The data sheet reached from the main window: "Edit table data" on the tree's table,
// paging, posting through the window's commands, following the tree's selection, a view
// read-only, closing, and disconnecting while it is open.
class TestDataWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    QString error;
    // Points the program's data folders into m_home, a QTemporaryDir that is removed when the test
    // object is destroyed.
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    // Replaces the global settings with a default-constructed TAppSettings, so the test starts
    // from default values.
    Settings() = TAppSettings();
  }

  void editTableDataFromTheWindow() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // The process id in the name keeps two runs against the same server from using the same
    // database.
    const QString db = "tst_dw_" + QString::number(QCoreApplication::applicationPid());
    // The database is dropped first so that one left by an earlier run cannot make CREATE fail; vw
    // is used later to check that a view opens read-only.
    for (const QString& sql :
         {"DROP DATABASE IF EXISTS `" + db + "`", "CREATE DATABASE `" + db + "`",
          "CREATE TABLE `" + db + "`.t (id INT PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB",
          "CREATE TABLE `" + db + "`.u (id INT PRIMARY KEY)", "CREATE TABLE `" + db + "`.r (id INT PRIMARY KEY)",
          "INSERT INTO `" + db + "`.r VALUES (1), (2)", "CREATE VIEW `" + db + "`.vw AS SELECT id FROM `" + db + "`.t"})
      QVERIFY2(w.Client()->Execute(sql), qPrintable(sql));
    QString values;
    // Only entries after the first get a leading comma: i=1 gives "(1, 'v1')" and i=2 gives ",(2,
    // 'v2')". With 150 rows, pages of 100 make two pages.
    for (int i = 1; i <= 150; ++i) values += QStringLiteral("%1(%2, 'v%2')").arg(i > 1 ? "," : "").arg(i);
    QVERIFY(w.Client()->Execute("INSERT INTO `" + db + "`.t VALUES " + values));
    TConnectionTree* tree = w.ConnectionTree();
    // The tree must be refreshed before it can find the database just created.
    tree->RefreshAll();
    tree->SelectNode(tree->FindTableNode(db, "t"));

    QAction* editData = w.Action(TCommand::actEditData);
    QVERIFY(editData->isEnabled());
    // With no sheet open, the data commands start disabled.
    QVERIFY(!w.Action(TCommand::nactDataRefresh)->isEnabled());
    editData->trigger();
    TfrmExtraTable* window = w.DataWindow();
    QVERIFY(window);
    QCOMPARE(w.ObjectPages()->currentWidget()->objectName(), QString("tsData"));
    QVERIFY(editData->isChecked());
    TDataTree* grid = window->Grid();
    // The first page holds 100 of the 150 rows.
    QCOMPARE(grid->Model()->RowCount(), 100);
    QVERIFY(w.Action(TCommand::nactDataRefresh)->isEnabled());
    QVERIFY(w.Action(TCommand::nactDataInsert)->isEnabled());
    QVERIFY(w.Action(TCommand::actDataNextPage)->isEnabled());
    QVERIFY(!w.Action(TCommand::actDataPrevPage)->isEnabled());
    QVERIFY(!w.Action(TCommand::nactDataPost)->isEnabled());

    // 150 rows in pages of 100: both pages are listed, the small table counted.
    QCOMPARE(grid->PageCount(), 2);
    QCOMPARE(window->StatusPanel(2)->text(), QString("Total 150"));
    QList<QString> pageButtons;
    for (QToolButton* button : window->PageBar()->findChildren<QToolButton*>())
      if (button->accessibleName().startsWith("Page #")) pageButtons << button->accessibleName();
    // Page buttons name zero-based row ranges, so the second page covers rows 100 to 149.
    QCOMPARE(pageButtons, QList<QString>({"Page #1 (0 - 99)", "Page #2 (100 - 149)"}));

    w.Action(TCommand::actDataNextPage)->trigger();
    QCOMPARE(grid->Model()->RowCount(), 50);
    QVERIFY(!w.Action(TCommand::actDataNextPage)->isEnabled());
    QVERIFY(w.Action(TCommand::actDataPrevPage)->isEnabled());
    // The panel shows the page start plus the page size (100 + 100), not the last row actually
    // fetched, which is 149.
    QCOMPARE(window->StatusPanel(1)->text(), QString("Records 100 - 200"));

    grid->GotoRow(0);
    // Editing column 1 (v) of the current row is what enables Post; after posting, Post turns off
    // again.
    grid->Model()->SetField(1, "edited");
    QVERIFY(w.Action(TCommand::nactDataPost)->isEnabled());
    w.Action(TCommand::nactDataPost)->trigger();
    QVERIFY(w.JournalLines().contains(">Row updated"));
    QVERIFY(!w.Action(TCommand::nactDataPost)->isEnabled());

    // Insert edits a new row and sends nothing; Cancel drops it. Typed into and posted,
    // it is one INSERT: the suggested key, what was typed.
    const auto inserts = [&w] {
      QStringList lines;
      for (const QString& line : w.JournalLines())
        if (line.startsWith("INSERT")) lines << line;
      return lines;
    };
    w.Action(TCommand::nactDataInsert)->trigger();
    QVERIFY(grid->Model()->Adding());
    QVERIFY(w.Action(TCommand::nactDataCancel)->isEnabled());
    w.Action(TCommand::nactDataCancel)->trigger();
    QVERIFY(!grid->Model()->Adding());
    QCOMPARE(inserts(), QStringList());
    w.Action(TCommand::nactDataInsert)->trigger();
    grid->Model()->SetField(1, "new");
    w.Action(TCommand::nactDataPost)->trigger();
    // The suggested key 151 follows the 150 existing ids, and both values are sent as quoted
    // strings.
    QCOMPARE(inserts(), QStringList{"INSERT INTO `" + db + "`.`t` (`id`, `v`) VALUES ('151', 'new')"});
    QCOMPARE(grid->Model()->FetchedText(grid->CurrentRow(), 1), QString("new"));

    // Undocked, the sheet takes its table anew when a structure command changed it.
    window->SetUndocked(true);
    QVERIFY(window->Undocked());
    // The column is added outside the program. Re-adding t's node then gives the schema a new
    // table object, and the sheet must point at that object with the new column last.
    QVERIFY(w.Client()->Execute("ALTER TABLE `" + db + "`.t ADD COLUMN added INT NULL"));
    const int columnsBefore = grid->Model()->Columns().size();
    tree->AddTableNode(tree->FindDatabaseNode(db), "t", tree->FindTableNode(db, "t"), true);
    QCOMPARE(grid->Table(), w.Session()->Schema()->DatabaseByName(db)->TableByName("t"));
    QCOMPARE(grid->Model()->Columns().size(), columnsBefore + 1);
    QCOMPARE(grid->Model()->Columns().last().name, QString("added"));
    window->SetUndocked(false);

    // The sheet follows the tree; a view is read-only.
    tree->SelectNode(tree->FindTableNode(db, "vw"));
    QCOMPARE(grid->Table()->TableName, QString("vw"));
    QVERIFY(grid->TableReadonly());
    // A read-only view disables Insert, but Refresh stays available.
    QVERIFY(!w.Action(TCommand::nactDataInsert)->isEnabled());
    QVERIFY(w.Action(TCommand::nactDataRefresh)->isEnabled());
    QVERIFY(editData->isChecked());

    // Refreshing the tree frees the tables the sheet pointed into: it takes the new one.
    tree->RefreshAll();
    QVERIFY(grid->Table());
    QCOMPARE(grid->Table(), w.Session()->Schema()->DatabaseByName(db)->TableByName("vw"));
    QVERIFY(grid->TableReadonly());
    tree->SelectNode(tree->FindTableNode(db, "vw"));
    QVERIFY(editData->isChecked());

    // "Table properties" renaming the table the undocked sheet shows: the sheet follows.
    tree->SelectNode(tree->FindTableNode(db, "r"));
    QCOMPARE(grid->Table()->TableName, QString("r"));
    window->SetUndocked(true);
    DialogAnswerer answers;
    // The queued handler answers the table designer when it opens, renaming r to r2.
    answers.Push([](QWidget* dialog) {
      auto* designer = qobject_cast<TfrmNewTab*>(dialog);
      QVERIFY(designer);
      designer->NameEdit()->setText("r2");
      designer->accept();
    });
    w.Action(TCommand::actEditTable)->trigger();
    // Waits until the queued handler has run.
    QTRY_COMPARE(answers.Pending(), 0);
    QVERIFY(w.JournalLines().contains(">Table modified"));
    QVERIFY(grid->Table());
    QCOMPARE(grid->Table()->TableName, QString("r2"));
    // The two rows inserted into r at setup show that the sheet reloaded from the renamed table.
    QCOMPARE(grid->Model()->RowCount(), 2);
    QVERIFY(editData->isChecked());
    window->SetUndocked(false);

    // Closing, and disconnecting while it is open.
    editData->trigger();
    QVERIFY(!grid->Table());
    QVERIFY(!w.Action(TCommand::nactDataRefresh)->isEnabled());
    tree->SelectNode(tree->FindTableNode(db, "u"));
    editData->trigger();
    QCOMPARE(grid->Table()->TableName, QString("u"));
    // The database is dropped while the sheet shows u; disconnecting afterwards must still clear
    // the sheet.
    QVERIFY(w.Client()->Execute("DROP DATABASE `" + db + "`"));
    w.CloseConnection();
    QVERIFY(!grid->Table());
    QVERIFY(!w.Action(TCommand::nactDataRefresh)->isEnabled());
  }

 private:
  // Lives as long as the test object, so the private data folders stay in place for every test.
  QTemporaryDir m_home;
};

QTEST_MAIN(TestDataWindow)
#include "tst_data_window.moc"
