/*
 * Runs the copy-table, rename-table, rename-database and show-CREATE commands through the main
 * window's actions against a real server. Each dialog is answered by a handler queued on
 * DialogAnswerer. After each command the connection tree is checked: the new table is present, the
 * renamed node is selected under its new name, and the editor text holds the CREATE statement. The
 * database name contains a space, a non-ASCII letter, a backquote, a quote and a dot, so every
 * statement builds it through QuoteName. The steps share one connection, and each one selects the
 * node the next command acts on.
 */
#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "ddl/copy_table_dialog.h"
#include "ddl/rename_dialog.h"
#include "dialog_answerer.h"
#include "mysql/mysql_client.h"
#include "platform/data_folders.h"
#include "query/sql_editor.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "support/test_server.h"

// The database and whole-table commands from the main window's menus against the real
// server: the tree follows each one (the new table shown, the renamed one under its new
// name and still selected, the renamed database selected), and Show CREATE fills the SQL
// editor.
class TstDatabaseWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    Settings() = TAppSettings();
    Settings().RecomputeToolFlags();
  }

  void theTreeFollowsEachCommand() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    const QString db = "tst_dbw " + TestServer::Suffix() + " \u00fc`'.";
    const QString renamed = db + "2";
    // Both names are dropped first so that leftovers from an earlier run cannot stop the CREATE or
    // the rename.
    for (const QString& name : {db, renamed})
      QVERIFY(w.Client()->Execute("DROP DATABASE IF EXISTS " + QuoteName(name)));
    QVERIFY(w.Client()->Execute("CREATE DATABASE " + QuoteName(db)));
    QVERIFY(w.Client()->Execute("CREATE TABLE " + QuoteName(db, "t") + " (i int PRIMARY KEY)"));
    QVERIFY(w.Client()->Execute("INSERT INTO " + QuoteName(db, "t") + " VALUES (1), (2), (3)"));
    TConnectionTree* tree = w.ConnectionTree();
    tree->RefreshAll();
    DialogAnswerer answers;
    // Calls UpdateCommands before reading isEnabled, so the check sees the state for the node just
    // selected.
    const auto run = [&](const char* name) {
      w.UpdateCommands();
      QAction* action = w.Action(QString::fromLatin1(name));
      QVERIFY2(action->isEnabled(), name);
      action->trigger();
    };

    tree->SelectNode(tree->FindTableNode(db, "t"));
    // Copies with data; the copy is named t_1 beside the source.
    answers.Push([](QWidget* dialog) {
      auto* copy = qobject_cast<TfrmCopyTable*>(dialog);
      QVERIFY(copy);
      copy->WithDataButton()->setChecked(true);
      copy->accept();
    });
    run("actCopyTable");
    QVERIFY(tree->FindTableNode(db, "t_1").isValid());

    tree->SelectNode(tree->FindTableNode(db, "t_1"));
    answers.Push([](QWidget* dialog) {
      auto* rename = qobject_cast<TfrmSaferRename*>(dialog);
      QVERIFY(rename);
      rename->NewNameEdit()->setText("u");
      rename->accept();
    });
    // The rename must replace t_1 with u in the tree and keep u selected.
    run("actRenameTable");
    QVERIFY(!tree->FindTableNode(db, "t_1").isValid());
    QVERIFY(tree->CurrentTable());
    QCOMPARE(tree->CurrentTable()->TableName, QString("u"));

    tree->SelectNode(tree->FindDatabaseNode(db));
    answers.Push([&](QWidget* dialog) {
      auto* rename = qobject_cast<TfrmSaferRename*>(dialog);
      QVERIFY(rename);
      rename->NewNameEdit()->setText(renamed);
      rename->accept();
    });
    run("actRenameDatabase");
    QVERIFY(!tree->FindDatabaseNode(db).isValid());
    QVERIFY(tree->CurrentDatabase());
    QCOMPARE(tree->CurrentDatabase()->DatabaseName, renamed);
    QVERIFY(tree->FindTableNode(renamed, "u").isValid());

    // With the renamed database selected, each table's CREATE statement goes into the SQL editor
    // under a "# CREATE statement for" header.
    run("actShowCreateDatabase");
    QVERIFY2(w.SqlEditor()->text().contains("# CREATE statement for u\nCREATE TABLE `u`"),
             qPrintable(w.SqlEditor()->text()));
    // Every queued answer was used, and no message box appeared.
    QCOMPARE(answers.Pending(), 0);
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(w.Client()->Execute("DROP DATABASE " + QuoteName(renamed)));
    w.CloseConnection();
  }

 private:
  QTemporaryDir m_home;
};

QTEST_MAIN(TstDatabaseWindow)
#include "tst_database_window.moc"
