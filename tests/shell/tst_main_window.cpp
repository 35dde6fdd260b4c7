/*
 * Runs the main window, TForm1, against a live database server and an SSH host, covering its start
 * state, command table, connect paths, the commands of an open connection, view toggles and saved
 * placement. Each private slot is a Qt Test case and builds its own window. The cases share the
 * process-wide Settings(), which init() resets before every slot, and the private data folders
 * that initTestCase() points into m_home. Cases that create profiles, toolbars, databases or
 * accounts remove them again before returning. The helpers in the anonymous namespace list the
 * enabled actions, count the slots behind an action, capture file URLs opened through
 * QDesktopServices, and read one value over the window's own connection.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <csignal>
#include <memory>

#include "core/session.h"
#include "core/session_store.h"
#include "dialog_answerer.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "platform/registry.h"
#include "query/builder/query_builder.h"
#include "query/builder/query_grid.h"
#include "query/builder/table_window.h"
#include "query/result_model.h"
#include "query/result_pages.h"
#include "query/server_help_panel.h"
#include "query/sql_editor.h"
#include "schema/mysql_table.h"
#include "settings/app_settings.h"
#include "settings/user_toolbars.h"
#include "shell/change_user_dialog.h"
#include "shell/charset_dialog.h"
#include "shell/connection_dialog.h"
#include "shell/connection_tree.h"
#include "shell/info_panel.h"
#include "shell/main_window.h"
#include "shell/object_list.h"
#include "shell/session_manager.h"
#include "shell/start_page.h"
#include "support/modal_answers.h"
#include "support/test_server.h"
#include "ui/list_columns.h"

namespace {

// Walks ActionNames() in its own order and keeps only the names whose action is enabled, so tests
// can check whole groups of commands with contains() instead of asking action by action.
QStringList EnabledActions(const TForm1& w) {
  QStringList on;
  for (const QString& name : w.ActionNames())
    if (w.Action(name)->isEnabled()) on << name;
  return on;
}

// How many slots listen to an action's triggered signal.
struct TSignalPeek : QObject {
  // Menus listen to their actions themselves; only the other listeners count.
  static int TriggeredReceivers(QAction* action) {
    // Counts the menus among the action's associated objects; each of them adds one triggered()
    // receiver that does no work of its own.
    int menus = 0;
    for (QObject* o : action->associatedObjects())
      if (qobject_cast<QMenu*>(o)) ++menus;
    // receivers() is protected in QObject, so it is reached through the derived TSignalPeek type.
    // Example: an action placed in one menu with one slot connected has 2 receivers and 1 menu,
    // which gives 1. The same action with no slot gives 0.
    return static_cast<TSignalPeek*>(static_cast<QObject*>(action))->receivers(SIGNAL(triggered(bool))) - menus;
  }
};

// Records the pages the program asks the desktop to open.
class TUrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Takes over the "file" scheme for as long as this object lives, so QDesktopServices::openUrl on
  // a local file calls Open by name and opens no viewer.
  TUrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  // Gives the scheme back, so later cases and the rest of the process open files as usual.
  ~TUrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
  // Q_INVOKABLE is needed because setUrlHandler calls the method by its name through the
  // meta-object system. Only the local path is stored, which lets tests compare path endings.
  Q_INVOKABLE void Open(const QUrl& url) { urls << url.toLocalFile(); }
  // The paths in the order the program asked for them.
  QStringList urls;
};

// The first value of a statement sent through the window's statement flow (neither
// journalled nor reported); empty when it failed.
QString ValueOf(TForm1& w, const QString& sql) {
  // Goes through the session's statement flow, the same path the window uses, so the value
  // reflects the window's own connection: its user, its character set, its session variables.
  const TStatementResult r = w.Session()->Flow()->Read(sql);
  // Yields the first column of the first row only when the result is clean and has a row. A failed
  // statement and an empty result set both give an empty string, so callers compare against an
  // expected non-empty value.
  return r.Clean() && r.rows && !r.rows->Eof() ? r.rows->Value(0) : QString();
}

}  // namespace

// The real main window against the real server: start state, commands and their
// enabling, connecting directly and through a tunnel, and the commands of the
// open connection.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  // Stops the whole run before any window is built if a single connection or SSH variable is
  // missing, and names the variable in the failure.
  void initTestCase() {
    for (const char* v :
         {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD", "WENDLE_TEST_SSH_PORT",
          "WENDLE_TEST_SSH_USER", "WENDLE_TEST_SSH_PASSWORD", "WENDLE_TEST_SSH_KEY"})
      if (Env(v).isEmpty()) QFAIL(qPrintable(QString("%1 is not set: run the tests through scripts/test").arg(v)));
    // The temporary directory must exist, because it holds the program's data folders and the
    // files some cases write.
    QVERIFY(m_home.isValid());
    QString error;
    // Sends the program's data folders (registry, history, error log, toolbar file) into the
    // temporary directory, so the cases neither read nor change the user's own files; any failure
    // reason is shown.
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
  }

  void init() {
    // Runs before every slot. Cases change process-wide settings (error dialogs, Group By,
    // placement, theme, common tasks), and a fresh default object keeps one case's changes out of
    // the next.
    Settings() = TAppSettings();
    // Brings the derived tool flags in line with the default settings just assigned.
    Settings().RecomputeToolFlags();
  }

  // One row per command as a freshly built, never-shown, disconnected window has it: object name,
  // caption, shortcut text (empty means no key), enabled and visible.
  void startsDisconnectedWithTheCommandTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::newRow("connect") << "actConnect"
                             << "Connect"
                             << "Ctrl+Alt+C" << true << true;
    QTest::newRow("disconnect") << "actDisconnect"
                                << "Disconnect"
                                << "Ctrl+Alt+D" << false << true;
    QTest::newRow("change user") << "actChangeUser"
                                 << "Change User"
                                 << "Ctrl+Alt+U" << false << true;
    QTest::newRow("exit") << "actExit"
                          << "Exit"
                          << "Ctrl+Q" << true << true;
    // The Edit commands follow the focus, which nothing has yet.
    QTest::newRow("cut keeps ctrl+x") << "EditCut1"
                                      << "Cut"
                                      << "Ctrl+X" << false << true;
    QTest::newRow("redo") << "editRedo"
                          << "Redo"
                          << "Ctrl+Alt+Z" << false << true;
    // Nothing to search before the editor shows.
    QTest::newRow("find previous") << "editFindPrior"
                                   << "Find previous"
                                   << "Ctrl+F3" << false << true;
    QTest::newRow("backward") << "actBackward"
                              << "Backward"
                              << "Ctrl+Left" << false << true;
    // Rows with visible false are commands that exist in the table but stay hidden in this state.
    QTest::newRow("level up hidden") << "actLevelUp"
                                     << "Level up"
                                     << "" << false << false;
    QTest::newRow("user resources hidden") << "actFlushUserResources"
                                           << "User resources"
                                           << "" << false << false;
    QTest::newRow("refresh all") << "actRefreshAll"
                                 << "Refresh all"
                                 << "F5" << false << true;
    // The trigger commands wait for a table.
    QTest::newRow("create trigger") << "actAddTrigger"
                                    << "Create trigger"
                                    << "" << false << true;
    QTest::newRow("edit trigger") << "actAlterTrigger"
                                  << "Edit trigger"
                                  << "" << false << true;
    QTest::newRow("drop trigger") << "actDropTrigger"
                                  << "Drop trigger"
                                  << "" << false << true;
    QTest::newRow("next field hidden") << "actNextField"
                                       << "Next field"
                                       << "" << false << false;
    QTest::newRow("data insert") << "nactDataInsert"
                                 << "Insert"
                                 << "Ctrl+Shift+Ins" << false << true;
    QTest::newRow("data post") << "nactDataPost"
                               << "Post"
                               << "Ctrl+Shift+Return" << false << true;
    QTest::newRow("refresh data") << "nactDataRefresh"
                                  << "Refresh data"
                                  << "Ctrl+F5" << false << true;
    QTest::newRow("execute") << "actExecSQL"
                             << "Execute SQL"
                             << "Ctrl+E" << false << true;
    // Clear history, Settings and Help are the rows enabled before any connection, alongside
    // Connect and Exit.
    QTest::newRow("clear history") << "actClearHistory"
                                   << "Clear history"
                                   << "" << true << true;
    QTest::newRow("settings") << "actSettings"
                              << "Settings"
                              << "" << true << true;
    QTest::newRow("help") << "actHelp"
                          << "Help"
                          << "" << true << true;
  }
  void startsDisconnectedWithTheCommandTable() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    // The window is never shown, so this checks the state the constructor sets up.
    TForm1 w;
    QAction* a = w.Action(name);
    // A missing action fails with its own name instead of crashing on the null pointer in the next
    // line.
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), caption);
    // The shortcut is compared as text, so an empty expected string means the action has no key
    // sequence.
    QCOMPARE(a->shortcut().toString(), shortcut);
    QCOMPARE(a->isEnabled(), enabled);
    QCOMPARE(a->isVisible(), visible);
  }

  void shownWindowHasTheStartStateAndTheTaskTiles() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The title at start begins with a space; after a disconnect it has none, and the disconnect
    // test checks that second spelling.
    QCOMPARE(w.windowTitle(), QString(" Corvane (Disconnected)"));
    QVERIFY(w.StartPage()->isVisible());
    QVERIFY(!w.ObjectPages()->isVisible());
    QVERIFY(!w.ConnectionDock()->isVisible());
    QVERIFY(!w.OutputDock()->isVisible());
    QStringList captions;
    // Captions come in tile order, so the comparison also fixes the order of the task tiles.
    for (const TStartTile& t : w.StartPage()->Tiles()) captions << t.caption;
    QCOMPARE(captions,
             (QStringList{"Add connection", "Connect", "Transfer tables", "Synchronize tables", "Settings", "Help"}));
    // The transfers are not built yet: their tiles say so. The settings tile works.
    QVERIFY(!w.Action("actObjectTransfer")->isEnabled());
    for (const TStartTile& t : w.StartPage()->Tiles()) {
      // Only the transfer and synchronize tiles, picked out by their icon, carry the "Not
      // available yet" text. Every other tile must lack it.
      const bool notBuilt = t.icon == tiTransfer || t.icon == tiSynchronize;
      QCOMPARE(t.unavailable.contains("Not available yet"), notBuilt);
    }
    // The first tile group's list view is found by object name. Row 4 is Settings and row 2 is
    // Transfer tables, counting from 0 in the caption list above.
    auto* tasks = w.StartPage()->findChild<QListView*>("StartPageGroup0");
    QVERIFY(tasks);
    const QModelIndex settingsTile = tasks->model()->index(4, 0);
    QVERIFY(tasks->model()->flags(settingsTile) & Qt::ItemIsEnabled);
    const QModelIndex transferTile = tasks->model()->index(2, 0);
    QVERIFY(!(tasks->model()->flags(transferTile) & Qt::ItemIsEnabled));
    QVERIFY(transferTile.data(Qt::ToolTipRole).toString().contains("Not available yet"));
    // Every line of every tile fits its tile.
    for (int i = 0; i < tasks->model()->rowCount(); ++i) {
      const QModelIndex tile = tasks->model()->index(i, 0);
      for (const QString& line : tile.data().toString().split('\n'))
        QVERIFY2(tasks->fontMetrics().horizontalAdvance(line) < tasks->visualRect(tile).width() - 4, qPrintable(line));
    }
    QCOMPARE(w.ClientStateButton()->toolTip(), QString("Get client status"));

    // The setting is read when the start page loads. With common tasks off, reloading leaves no
    // tiles at all.
    Settings().displayCommonTasks = false;
    w.LoadStartPage();
    QCOMPARE(w.StartPage()->TileCount(), 0);
  }

  void directConnectWritesTheJournalAndSwitchesState() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const TSessionProfile p = ServerProfile();
    // Connects with no session name through the Direct entry point. A true result means the
    // connection is open and the window has switched state.
    QVERIFY(w.ConnectWith(p, QString(), TConnectEntry::Direct));

    const QString where = p.host + ":" + QString::number(p.port);
    const QStringList lines = w.JournalLines();
    // At least eight lines: the six header lines checked next, the tree's reading lines and the
    // final connected line.
    QVERIFY(lines.size() >= 8);
    // The first line carries the client library's version, so the journal starts the same way on
    // every connect.
    QCOMPARE(lines[0], "Orvalis Corvane v " + TMysqlClient::ClientVersion());
    QCOMPARE(lines[1], "USER " + p.username + " connected on " + where);
    QVERIFY(lines[2].startsWith("Server version: ") && lines[2].contains("MariaDB"));
    QVERIFY2(lines[3].contains("support triggers view in INFORMATION_SCHEMA"), qPrintable(lines[3]));
    QVERIFY(lines[4].startsWith("Protocol version: 10"));
    QVERIFY(lines[5].startsWith("Uptime: "));
    // The tree's reading lines come next, then the grants line.
    QVERIFY(lines.contains("SHOW DATABASES"));
    for (const char* step : {"Reading users...", "Reading UDFs...", "Reading global variables..."})
      QVERIFY2(lines.contains(step), step);
    // If no grants line exists, value(0) yields an empty string, indexOf gives -1 and the check
    // fails, so this also requires the grants line to exist.
    QVERIFY(lines.indexOf("Reading users...") < lines.indexOf(lines.filter("GRANT ALL PRIVILEGES ON *.* TO").value(0)));
    // The connected line is last and starts with '>', which marks the program's own state lines in
    // the journal.
    QCOMPARE(lines.last(), ">User " + p.username + " connected with " + where);
    // The password must appear nowhere in the journal text, not only in the lines checked above.
    QVERIFY(!w.Journal()->toPlainText().contains(p.password));

    QCOMPARE(w.windowTitle(), "Corvane - Connected with " + where + " [NONAME]");
    // This server is expected in version class 3; after a disconnect the class drops back to 0.
    QCOMPARE(w.VersionClass(), 3);
    QVERIFY(w.HasAllPrivileges());
    QVERIFY(w.ServerCharsets().contains("utf8mb4"));
    QVERIFY(w.ServerCollations().contains("utf8mb4_general_ci"));
    QVERIFY(w.ServerEngines().contains("InnoDB"));
    QVERIFY(w.MaxAllowedPacket() > 0);
    QStringList groups;
    for (int i = 0; i < w.InfoPanel()->topLevelItemCount(); ++i) groups << w.InfoPanel()->topLevelItem(i)->text(0);
    // The Info panel holds exactly these five groups in this order, and the Status group lists
    // more than a hundred variables.
    QCOMPARE(groups, (QStringList{"Status", "Engines", "Privileges", "Charsets", "Collation"}));
    QVERIFY(w.InfoPanel()->topLevelItem(0)->childCount() > 100);

    QVERIFY(!w.StartPage()->isVisible());
    QVERIFY(w.ObjectPages()->isVisible());
    QVERIFY(w.ConnectionDock()->isVisible());
    QVERIFY(w.OutputDock()->isVisible());

    // Enabling across connect and disconnect.
    const QStringList connectedOn = EnabledActions(w);
    // With a connection and nothing selected, the connection-wide commands are on.
    for (const char* name : {"actDisconnect", "actChangeUser", "actChangeCharset", "actExecSQL", "actNewSQLPanel",
                             "actRefreshAll", "actAddDatabase"})
      QVERIFY2(connectedOn.contains(name), name);
    // The object commands stay off until something in the tree selects their object, and Connect
    // is off while connected.
    for (const char* name : {"actConnect", "actDeleteField", "actRemoveDatabase", "actEditTable", "actDropIndex",
                             "actEditUserVariable", "actEditVariable"})
      QVERIFY2(!connectedOn.contains(name), name);

    // The tree's selection switches the object commands on.
    const QString db = "tst_mw_" + QString::number(QCoreApplication::applicationPid());
    QVERIFY(w.Client()->Execute("DROP DATABASE IF EXISTS `" + db + "`"));
    QVERIFY(w.Client()->Execute("CREATE DATABASE `" + db + "`"));
    QVERIFY(w.Client()->Execute("CREATE TABLE `" + db + "`.t (id int PRIMARY KEY, k int, KEY kk (k))"));
    TConnectionTree* tree = w.ConnectionTree();
    // RefreshAll reloads the tree so the new database and table can be found by name in the next
    // steps.
    tree->RefreshAll();
    // (Most object commands are not built yet: the rules they will follow are checked.)
    const auto ruled = [&w](TCommand c) { return CommandsByState(w.CommandState()).test(size_t(c)); };
    tree->SelectNode(tree->FindDatabaseNode(db));
    QVERIFY(ruled(TCommand::actEditDatabase));
    tree->SelectNode(tree->FindTableNode(db, "t"));
    // Status panel 0 shows the selection as database.table.
    QCOMPARE(w.StatusPanel(0)->text(), db + ".t");
    QVERIFY(ruled(TCommand::actAddTrigger));
    QVERIFY(!ruled(TCommand::actDropTrigger));  // no trigger selected
    QVERIFY(!ruled(TCommand::actEditIndex));    // no index selected
    // The table has a primary key and the index kk; the check that follows requires row 1 of the
    // index list to be kk.
    tree->IndexListView()->setCurrentIndex(tree->IndexList()->index(1, 0));
    QCOMPARE(tree->SelectedIndex()->IndexName, QString("kk"));
    QVERIFY(ruled(TCommand::actEditIndex));
    QVERIFY(w.Action("actEditIndex")->isEnabled());
    // A trigger row enables its commands, and a double-click edits it.
    QVERIFY(w.Client()->Execute("CREATE TRIGGER `" + db + "`.tr BEFORE INSERT ON `" + db +
                                "`.t FOR EACH ROW SET NEW.k = 1"));
    // Reselect reloads the selected table's lists, so the trigger created behind the tree's back
    // shows up.
    tree->Reselect();
    const QModelIndex triggerRow = tree->TriggerList()->index(0, 0);
    tree->TriggerListView()->setCurrentIndex(triggerRow);
    QVERIFY(w.Action("actAlterTrigger")->isEnabled());
    QVERIFY(w.Action("actDropTrigger")->isEnabled());
    QString opened;
    {
      // The answers live only inside this block. The pushed lambda receives the dialog the
      // double-click opens, records its title and lets it close.
      TModalAnswers answers;
      answers.Push([&opened](QWidget* dialog) { opened = dialog->windowTitle(); });
      emit tree->TriggerListView()->doubleClicked(triggerRow);
    }
    QCOMPARE(opened, QString("Alter trigger"));
    // The database is dropped while still connected; after the disconnect the client could not do
    // it.
    QVERIFY(w.Client()->Execute("DROP DATABASE `" + db + "`"));

    // Counting lines first lets mid() show exactly what the disconnect added: one line and nothing
    // else.
    const int before = w.JournalLines().size();
    w.Action("actDisconnect")->trigger();
    QCOMPARE(w.JournalLines().mid(before), QStringList{"USER " + p.username + " disconnected"});
    QCOMPARE(w.windowTitle(), QString("Corvane (Disconnected)"));
    // The selection of the closed connection is gone from the status bar.
    QCOMPARE(w.StatusPanel(0)->text(), QString());
    QVERIFY(!w.Client()->Connected());
    QCOMPARE(w.VersionClass(), 0);
    QVERIFY(!w.HasAllPrivileges());
    QVERIFY(w.StartPage()->isVisible());
    QVERIFY(!w.ObjectPages()->isVisible());
    QVERIFY(!w.OutputDock()->isVisible());
    const QStringList off = EnabledActions(w);
    QVERIFY(off.contains("actConnect"));
    for (const char* name : {"actDisconnect", "actExecSQL", "actEditTable", "actEditIndex", "actAddTrigger",
                             "actDropTrigger", "actCheckDatabase", "actDumpDatabase", "actRemoveDatabase"})
      QVERIFY2(!off.contains(name), name);

    // A second disconnect does nothing.
    w.CloseConnection();
    // The count is still one above the count taken before the first disconnect, so a second close
    // writes nothing.
    QCOMPARE(w.JournalLines().size(), before + 1);
  }

  // Rows: the entry point, how many message boxes appear, and whether the journal gets a "Not
  // connected" line.
  void connectFailuresAreReportedPerEntryPoint_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("notConnectedLine");
    QTest::newRow("profile tile") << int(TConnectEntry::ProfileTile) << 1 << true;
    QTest::newRow("session manager") << int(TConnectEntry::SessionManager) << 1 << true;
    QTest::newRow("direct: one dialog") << int(TConnectEntry::Direct) << 1 << false;
  }
  void connectFailuresAreReportedPerEntryPoint() {
    QFETCH(int, entry);
    QFETCH(int, boxes);
    QFETCH(bool, notConnectedLine);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DialogAnswerer answers;
    int width = 0;
    // The answer records the width the box was shown at and then presses OK through Press, which
    // returns a callable that takes the box.
    answers.Push([&](QWidget* box) {
      width = box->width();
      answers.Press(QMessageBox::Ok)(box);
    });
    TSessionProfile p = ServerProfile();
    p.password = "definitely-wrong-password";
    QVERIFY(!w.ConnectWith(p, "profile", static_cast<TConnectEntry>(entry)));
    // QTRY waits, because the box may open after ConnectWith has already returned false.
    QTRY_COMPARE(answers.boxes.size(), boxes);
    // The task dialog is wide enough to read the error without it wrapping into a thin column.
    if (entry != int(TConnectEntry::ProfileTile)) QVERIFY2(width >= 440, qPrintable(QString::number(width)));
    for (const QString& box : answers.boxes) {
      QVERIFY2(box.contains("Access denied"), qPrintable(box));
      QVERIFY(!box.contains(p.password));
    }
    if (entry != int(TConnectEntry::ProfileTile)) QVERIFY(answers.boxes[0].startsWith("Error|MySQL Error|"));
    // The tile and session manager entries write one "Not connected" line; a Direct connect leaves
    // the journal empty.
    QCOMPARE(w.JournalLines(), notConnectedLine ? QStringList{"Not connected"} : QStringList{});
    QVERIFY(!w.Client()->Connected());
    QVERIFY(w.StartPage()->isVisible());
    QVERIFY(w.Action("actConnect")->isEnabled());
    QCOMPARE(w.windowTitle(), QString(" Corvane (Disconnected)"));
  }

  // The server ending the connection during any step after it opened makes the connect
  // a failure: the window goes back to its disconnected state and says why.
  void connectionLostWhileConnectingIsAFailure_data() {
    // Each row names one connect step. The name must match the text the window passes to its step
    // hook.
    QTest::addColumn<QString>("step");
    // The four steps run after the server has accepted the login.
    for (const char* step : {"statistics", "tree", "server info", "charset"}) QTest::newRow(step) << QString(step);
  }
  void connectionLostWhileConnectingIsAFailure() {
    QFETCH(QString, step);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DialogAnswerer answers;
    // A second connection is needed to kill the window's own connection from outside.
    auto admin = TestServer::NewClient();
    QVERIFY2(admin->Connect(), qPrintable(admin->LastError()));
    bool killed = false;
    // The hook is called with the name of each connect step. It acts once, at the matching step,
    // and killed stops any repeat.
    w.SetConnectStepHook([&](const QString& at) {
      if (at != step || killed) return;
      // The id comes from the window's own connection, the one to be killed.
      const TStatementResult id = w.Session()->Flow()->Read(QStringLiteral("SELECT CONNECTION_ID()"));
      QVERIFY(id.rows);
      // killed records whether KILL succeeded, so the case proves the connection really was lost
      // at that step and not merely that connect failed.
      killed = admin->Execute(QStringLiteral("KILL ") + id.rows->Value(0));
    });
    TSessionProfile p = ServerProfile();
    // With a default character set the connect also runs its charset step, so the "charset" row
    // has a step to fail in.
    p.defaultCharset = QStringLiteral("latin1");
    QVERIFY(!w.ConnectWith(p, "p", TConnectEntry::ProfileTile));
    QVERIFY(killed);
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("was lost while it was being opened"), qPrintable(answers.boxes[0]));
    const QString journal = w.JournalLines().join('\n');
    // No connected line may appear, not even one written before the loss was noticed.
    QVERIFY2(!journal.contains(" connected with "), qPrintable(journal));
    QCOMPARE(w.JournalLines().last(), QStringLiteral("Not connected"));
    QVERIFY(!w.Client()->Connected());
    QVERIFY(!w.Session()->IsConnected());
    QVERIFY(!w.windowTitle().contains("Connected with"));
    QVERIFY(w.StartPage()->isVisible());
    QVERIFY(w.Action("actConnect")->isEnabled());

    // The next connect, with nothing in the way, works.
    w.SetConnectStepHook({});
    QVERIFY(w.ConnectWith(p, "p", TConnectEntry::ProfileTile));
    QVERIFY(w.windowTitle().contains("Connected with"));
  }

  void badParametersGiveAClearMessage_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    // Rows: which parameter to break, and the text the single error box must contain.
    QTest::newRow("nothing listens") << "port"
                                     << "Can't connect";
    QTest::newRow("unknown user") << "user"
                                  << "Access denied";
    QTest::newRow("missing ssl file") << "ssl"
                                      << "not found";
    QTest::newRow("tunnel that cannot open") << "tunnel"
                                             << "SSH tunnel could not be opened";
  }
  void badParametersGiveAClearMessage() {
    QFETCH(QString, what);
    QFETCH(QString, expected);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DialogAnswerer answers;
    TSessionProfile p = ServerProfile();
    // FreePort gives a port with nothing listening on it, so the connection is refused outright.
    if (what == "port") p.port = TestServer::FreePort();
    if (what == "user") p.username = "nobody_here";
    if (what == "ssl") {
      // A CA path under the temporary directory that does not exist, together with profile version
      // 1.
      p.version = 1;
      p.caCert = m_home.path() + "/no-such-ca.pem";
    }
    if (what == "tunnel") {
      // The tunnel profile without a key file uses password login, so a wrong SSH password stops
      // the tunnel before the database connection starts.
      p = TestServer::TunnelProfile(false);
      p.sshPassword = "wrong-ssh-password";
    }
    QVERIFY(!w.ConnectWith(p, "p", TConnectEntry::ProfileTile));
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains(expected), qPrintable(answers.boxes[0]));
    QVERIFY(!answers.boxes[0].contains(p.password));
    QCOMPARE(w.JournalLines(), QStringList{"Not connected"});
    QVERIFY(!w.Client()->Connected());
    // A tunnel process id of 0 means no tunnel process is left behind after the failure.
    QCOMPARE(w.TunnelProcessId(), 0);
  }

  void connectionDialogDirectModeConnects() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DialogAnswerer answers;
    const TSessionProfile p = ServerProfile();
    answers.Push([&](QWidget* d) {
      auto* dialog = qobject_cast<TDialog*>(d);
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QString("Connect"));
      // In this mode the dialog has no name field to fill: connecting here saves nothing.
      QVERIFY(!dialog->findChild<QLineEdit*>("edtName")->isEnabled());
      dialog->findChild<QLineEdit*>("edtHost")->setText(p.host);
      dialog->findChild<QLineEdit*>("edtPort")->setText(QString::number(p.port));
      dialog->findChild<QLineEdit*>("edtUser")->setText(p.username);
      dialog->findChild<QLineEdit*>("edtPassword")->setText(p.password);
      dialog->findChild<QLineEdit*>("edtTimeout")->setText("abc");  // counts as 10 seconds
      dialog->findChild<QPlainTextEdit*>("edtDatabases")->setPlainText("shop, mysql");
      // Profile() reads the fields back, so the timeout conversion is checked before the dialog
      // closes.
      QCOMPARE(dialog->Profile().timeout, 10);
      dialog->accept();
    });
    // Activating the Connect tile opens the dialog that the pushed answer fills and accepts.
    w.ActivateTileByCaption("Connect");
    // QTRY because the connect runs once the dialog has closed.
    QTRY_VERIFY(w.Client()->Connected());
    // The database field's text is kept word for word as the filter, comma and space included.
    QCOMPARE(w.DatabaseFilter(), QString("shop, mysql"));
    // A connect from this dialog has no session name, which the title shows as NONAME.
    QCOMPARE(w.CurrentSessionName(), QString());
    QVERIFY(w.windowTitle().endsWith("[NONAME]"));
    // Closing the window closes the connection first.
    w.close();
    QCOMPARE(w.JournalLines().last(), "USER " + p.username + " disconnected");
  }

  void defaultCharsetIsSentAfterConnect() {
    TForm1 w;
    TSessionProfile p = ServerProfile();
    p.defaultCharset = "latin1";
    QVERIFY(w.ConnectWith(p, QString(), TConnectEntry::Direct));
    // The charset change is the last journal line of the connect.
    QCOMPARE(w.JournalLines().last(), QString(">Character set changed to latin1"));
    QCOMPARE(ValueOf(w, "SELECT @@character_set_client"), QString("latin1"));

    // A set the program cannot convert text to is refused, saying so; the connection stays.
    p.defaultCharset = "utf16";
    // A second connect with utf16 on the same window.
    QVERIFY(w.ConnectWith(p, QString(), TConnectEntry::Direct));
    // The refusal is written to the journal; no dialog is involved, so none is answered.
    QVERIFY2(w.JournalLines().last().contains("cannot be used"), qPrintable(w.JournalLines().last()));
    // The client character set stays at utf8mb4, so the refused set was never sent.
    QCOMPARE(ValueOf(w, "SELECT @@character_set_client"), QString("utf8mb4"));
  }

  void clientStateButtonShowsStatusOrDisconnected() {
    TForm1 w;
    DialogAnswerer answers;
    w.ClientStateButton()->click();
    // Before any connect the button shows a box that says the connection is down instead of
    // reading status.
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY(answers.boxes[0].contains(
        "Disconnected\n\nCurrent connection status as well as process information are not available"));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    w.ClientStateButton()->click();
    QTRY_COMPARE(answers.boxes.size(), 2);
    // Connected, the box holds uptime, the process command and the connected user's name.
    QVERIFY(answers.boxes[1].contains("Uptime: "));
    QVERIFY(answers.boxes[1].contains("\nCommand: "));
    QVERIFY(answers.boxes[1].contains("\nUser: " + Env("WENDLE_TEST_USER")));
  }

  void changeUserSwitchesOrLeavesTheConnectionAsItWas() {
    TForm1 w;
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    const QString other = QString("tst_other_%1").arg(QCoreApplication::applicationPid());
    // A second account with a password, named with the process id; it is dropped at the end of the
    // case.
    QVERIFY(w.Session()->Flow()->Read(QString("CREATE USER '%1'@'%' IDENTIFIED BY 'otherpw'").arg(other)).Clean());
    DialogAnswerer answers;
    // fill returns an answer that checks the dialog type, enters one user and password, and
    // accepts.
    auto fill = [](const QString& user, const QString& password) {
      return [user, password](QWidget* d) {
        auto* dialog = qobject_cast<TfrmChangeUser*>(d);
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QCheckBox*>("chkOverwriteSession")->isEnabled());  // direct connection
        dialog->findChild<QLineEdit*>("edtNewUser")->setText(user);
        dialog->findChild<QLineEdit*>("edtNewPassword")->setText(password);
        dialog->accept();
      };
    };
    // CURRENT_USER() over the window's connection shows which account the server actually uses.
    auto currentUser = [&w] { return ValueOf(w, "SELECT CURRENT_USER()"); };
    const QString before = currentUser();

    int lines = w.JournalLines().size();
    // A wrong password adds exactly one journal line with the server's refusal, and both the
    // server and the client keep the first account.
    answers.Push(fill(other, "wrong"));
    w.Action("actChangeUser")->trigger();
    QCOMPARE(w.JournalLines().size(), lines + 1);
    QVERIFY2(w.JournalLines().last().contains("Access denied"), qPrintable(w.JournalLines().last()));
    QCOMPARE(currentUser(), before);
    QCOMPARE(w.Client()->User(), Env("WENDLE_TEST_USER"));

    lines = w.JournalLines().size();
    answers.Push(fill(other, "otherpw"));
    w.Action("actChangeUser")->trigger();
    // A successful change writes two lines, farewell to the old user and then welcome to the new
    // one, in that order.
    QCOMPARE(w.JournalLines().mid(lines),
             (QStringList{"User " + Env("WENDLE_TEST_USER") + " gone. Bye.", "User " + other + " welcome"}));
    QVERIFY(currentUser().startsWith(other + "@"));
    // The new password must not appear in the journal either.
    QVERIFY(!w.Journal()->toPlainText().contains("otherpw"));

    // Clean up with the original account.
    TSession admin;
    QVERIFY(TestServer::ConnectSession(admin));
    QVERIFY(admin.Flow()->Read(QString("DROP USER '%1'@'%'").arg(other)).Clean());
  }

  void changeCharsetSetsTheChosenVariable() {
    TForm1 w;
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    DialogAnswerer answers;
    answers.Push([](QWidget* d) {
      auto* dialog = qobject_cast<TfCharset*>(d);
      QVERIFY(dialog);
      // Results target, local scope and latin1 give a statement setting the session's result
      // character set.
      dialog->TargetList()->setCurrentText("Results");
      dialog->LocalScopeButton()->setChecked(true);
      dialog->NewCharsetList()->setCurrentText("latin1");
      QCOMPARE(dialog->StatementText(), QString("SET @@local.character_set_results=latin1;"));
      dialog->accept();
    });
    const int lines = w.JournalLines().size();
    w.Action("actChangeCharset")->trigger();
    // The journal gets the statement and then the program's own line about the new charset.
    QCOMPARE(w.JournalLines().mid(lines),
             (QStringList{"SET @@local.character_set_results=latin1;", ">Use charset latin1"}));
    QCOMPARE(ValueOf(w, "SELECT @@session.character_set_results"), QString("latin1"));
    // The Info panel is rebuilt after the change and again holds its five groups.
    QCOMPARE(w.InfoPanel()->topLevelItemCount(), 5);  // server information reloaded
  }

  void tunnelConnectsAndItsLossIsNoticed_data() {
    QTest::addColumn<bool>("keyFile");
    QTest::newRow("password") << false;
    QTest::newRow("key file") << true;
  }
  void tunnelConnectsAndItsLossIsNoticed() {
    QFETCH(bool, keyFile);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // true builds a profile that logs in with a key file, false one that logs in with a password.
    TSessionProfile p = TestServer::TunnelProfile(keyFile);
    p.host = "localhost";  // must still go over TCP to the tunnel's local end
    // The tunnel description kept in the profile must not hold the SSH password.
    QVERIFY(!p.tunnel.contains(Env("WENDLE_TEST_SSH_PASSWORD")));

    QVERIFY(w.ConnectWith(p, QString(), TConnectEntry::Direct));
    // A running tunnel has a positive process id, which the journal line names.
    const qint64 pid = w.TunnelProcessId();
    QVERIFY(pid > 0);
    QVERIFY(w.JournalLines().contains(QString("> Tunnel %1 opened").arg(pid)));
    // A query through the tunnel proves the connection goes all the way to the server.
    QCOMPARE(ValueOf(w, "SELECT 1"), QString("1"));

    // The password is on no command line.
    QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    QVERIFY(!cmdline.readAll().contains(Env("WENDLE_TEST_SSH_PASSWORD").toUtf8()));

    DialogAnswerer answers;
    // The question that follows the loss is answered No.
    answers.Push(answers.Press(QMessageBox::No));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Up to 10 seconds for the window to notice. The closed-connection line carries the tunnel's
    // process id as its ID.
    QTRY_VERIFY_WITH_TIMEOUT(w.JournalLines().contains(QString("> Connection (ID %1) closed").arg(pid)), 10000);
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains(QString("Tunnel (ID %1) closed from outside of GUI").arg(pid)),
             qPrintable(answers.boxes[0]));
    // After the answer the window falls back to its disconnected title, with no tunnel process
    // recorded.
    QTRY_COMPARE(w.windowTitle(), QString("Corvane (Disconnected)"));
    QCOMPARE(w.TunnelProcessId(), 0);
  }

  void profileTilesShowAndConnectByExactName() {
    // A colon, brackets and spaces in the name, which the tile must match exactly.
    const QString name = "Shop: sample [1]";
    QVERIFY(WriteSessionProfile(name, ServerProfile()));
    TSessionProfile noPort;
    noPort.host = "db.example";
    noPort.username = "ann";
    QVERIFY(WriteSessionProfile("partial", noPort));
    {
      // Remove the values the tile shows placeholders for.
      TRegistry registry;
      const TRegistryKey key = TRegistryKey::FromPath("Software/Brambleway/SQL/Sessions").Child("partial");
      registry.DeleteValue(key, "Port");
      registry.DeleteValue(key, "Username");
    }
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QList<TStartTile> profiles;
    for (const TStartTile& t : w.StartPage()->Tiles())
      if (t.group == tgMyConnections) profiles << t;
    // Only tiles in the My connections group count; the common task tiles are left out.
    QCOMPARE(profiles.size(), 2);
    QCOMPARE(profiles[0].caption, QString("partial"));
    QCOMPARE(profiles[0].line1, QString("db.example:??"));
    QCOMPARE(profiles[0].line2, QString("Username: N/A"));
    QCOMPARE(profiles[0].icon, int(tiRemoteProfile));
    QCOMPARE(profiles[1].caption, name);
    QCOMPARE(profiles[1].line1, Env("WENDLE_TEST_HOST") + ":" + Env("WENDLE_TEST_PORT"));
    QCOMPARE(profiles[1].line2, "Username: " + Env("WENDLE_TEST_USER"));

    // Matching is exact: another letter case opens nothing.
    QVERIFY(!w.ActivateTileByCaption(name.toLower()));
    QVERIFY(!w.Client()->Connected());
    QVERIFY(w.ActivateTileByCaption(name));
    QTRY_VERIFY(w.Client()->Connected());
    // Connecting from a tile keeps the profile's name as the session name, which the title shows
    // in brackets.
    QCOMPARE(w.CurrentSessionName(), name);
    QVERIFY(w.windowTitle().endsWith("[" + name + "]"));
    QVERIFY(w.Action("actChangeUser")->isEnabled());
    w.CloseConnection();
    // Both profiles are removed so later cases see no extra tiles.
    QVERIFY(DeleteSessionProfile(name));
    QVERIFY(DeleteSessionProfile("partial"));
  }

  // SQL-only output: replacing puts the text in and shows the page; appending keeps the
  // text and adds a line of its own, which one Undo takes back.
  void sqlOnlyTextReplacesOrAppends() {
    TForm1 w;
    // The SQL editor's parent widget is the SQL page; putting text in brings that page to the
    // front.
    w.PutIntoSqlEditor("DROP TRIGGER a");
    QCOMPARE(w.ObjectPages()->currentWidget(), w.SqlEditor()->parentWidget());
    // Appending to text with no trailing newline adds one between: "a" plus "b" becomes "a\nb".
    w.AppendToSqlEditor("DROP TRIGGER b");
    QCOMPARE(w.SqlEditor()->text(), QString("DROP TRIGGER a\nDROP TRIGGER b"));
    // The text now ends with a newline, and the next append adds no second one, so no empty line
    // appears.
    w.SqlEditor()->append("\n");
    w.AppendToSqlEditor("DROP TRIGGER c");
    QCOMPARE(w.SqlEditor()->text(), QString("DROP TRIGGER a\nDROP TRIGGER b\nDROP TRIGGER c"));
    // One undo removes just the appended statement and leaves the newline added by append("\n").
    w.SqlEditor()->undo();
    QCOMPARE(w.SqlEditor()->text(), QString("DROP TRIGGER a\nDROP TRIGGER b\n"));
  }

  void executeSqlFillsAResultPageAndTheHistory() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The command is off before any connection.
    QVERIFY(!w.Action("actExecSQL")->isEnabled());
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    w.SqlEditor()->setText("SELECT 1 AS a, NULL AS b, '' AS c");
    w.Action("actExecSQL")->trigger();
    // On failure the journal is printed, where the server's reason for not making a page appears.
    QVERIFY2(w.ResultPages()->PageCount() == 1, qPrintable(w.JournalLines().join("\n")));
    TResultPage* page = w.ResultPages()->Pages().first();
    // The first result page is tab 4 of the object pages.
    QCOMPARE(w.ObjectPages()->indexOf(page), 4);
    QCOMPARE(page->Model()->rowCount(), 1);
    // Row 0, column 0 holds "1"; the NULL and empty string columns follow it in the same row.
    QCOMPARE(page->Model()->data(page->Model()->index(0, 0)).toString(), QString("1"));
    QVERIFY(w.Action("actCloseAllResults")->isEnabled());

    // A failing statement is reported and leaves the connection usable.
    DialogAnswerer answers;
    w.SqlEditor()->setText("SELEC nonsense");
    w.Action("actExecSQL")->trigger();
    // QTRY, because the report may come after the trigger returns.
    QTRY_VERIFY(w.JournalLines().join("\n").contains("syntax"));
    w.SqlEditor()->setText("SELECT 2");
    w.Action("actExecSQL")->trigger();
    // Two pages: the failed statement added none.
    QCOMPARE(w.ResultPages()->PageCount(), 2);
    w.Action("actCloseAllResults")->trigger();
    QCOMPARE(w.ResultPages()->PageCount(), 0);
    QVERIFY(!w.Action("actCloseAllResults")->isEnabled());
    // Both statements went into the history; the newest is the current entry.
    QVERIFY(w.Action("actPriorHistory")->isEnabled());
    QVERIFY(!w.Action("actNextHistory")->isEnabled());
  }

  // The server keeps an old error in its diagnostics across statements that use no
  // table: the Messages list shows what the last statement left, nothing else, on every
  // connection.
  void messagesShowOnlyTheLastStatementsDiagnostics() {
    // Error dialogs are off, so the failing statements here open no box that would wait for an
    // answer.
    Settings().displayErrorDialogs = false;
    TForm1 w;
    w.show();
    const auto run = [&w](const QString& sql) {
      w.SqlEditor()->setText(sql);
      w.Action("actExecSQL")->trigger();
    };
    const auto levels = [&w] {
      QStringList rows;
      // Each row reads as level and code, e.g. "Error 1054".
      for (int i = 0; i < w.MessagesList()->topLevelItemCount(); ++i)
        rows << w.MessagesList()->topLevelItem(i)->text(0) + ' ' + w.MessagesList()->topLevelItem(i)->text(1);
      return rows;
    };
    // Two rounds, so the behaviour is also checked on a connection opened after a close.
    for (int round = 0; round < 2; ++round) {
      QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
      run("SELECT no_such_column FROM (SELECT 1 AS a) AS t");
      QCOMPARE(levels(), QStringList{"Error 1054"});
      // The list's pageImage property is 0 while it holds messages and -1 when it is empty.
      QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 0);
      run("SELECT 1");
      QCOMPARE(levels(), QStringList());
      QCOMPARE(w.MessagesList()->property("pageImage").toInt(), -1);
      run("SELECT 1/0");
      // A division by zero leaves warning 1365; the next statement without a table must clear it
      // as well.
      QCOMPARE(levels(), QStringList{"Warning 1365"});
      run("SELECT 2");
      QCOMPARE(levels(), QStringList());
      w.CloseConnection();
    }
  }

  // Clearing the history needs no connection; the editor's search commands are there
  // exactly while the editor is.
  void historyAndSearchBeforeTheFirstConnect() {
    {
      QFile history(TDataFolders::HistoryFile());
      QVERIFY(history.open(QIODevice::WriteOnly | QIODevice::Truncate));
      history.write("SELECT 1\nSELECT 2\n");
    }
    TForm1 w;
    w.show();
    QVERIFY(w.Action("actClearHistory")->isEnabled());
    w.Action("actClearHistory")->trigger();
    // Clearing truncates the history file to 0 bytes and turns off stepping back through the
    // history.
    QCOMPARE(QFileInfo(TDataFolders::HistoryFile()).size(), 0);
    QVERIFY(!w.Action("actPriorHistory")->isEnabled());
    for (const char* name : {"editFind", "editReplace", "editFindNext", "editFindPrior"})
      QVERIFY2(!w.Action(name)->isEnabled(), name);

    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    for (const char* name : {"editFind", "editReplace", "editFindNext", "editFindPrior"})
      QVERIFY2(w.Action(name)->isEnabled(), name);
    w.SqlEditor()->setText("SELECT a FROM t WHERE a = 1");
    w.SqlEditor()->setSelection(0, 7, 0, 8);  // "a"
    DialogAnswerer answers;
    // The Find dialog starts with the selected text as its search, and the answer accepts it
    // unchanged.
    answers.Push([](QWidget* d) { qobject_cast<QDialog*>(d)->accept(); });
    w.Action("editFind")->trigger();
    // Nothing left pending means the Find dialog did open and took the answer.
    QCOMPARE(answers.Pending(), 0);
    int line = -1, from = -1, lineTo = -1, to = -1;
    w.SqlEditor()->getSelection(&line, &from, &lineTo, &to);
    QCOMPARE(from, 7);  // found from the start of the text
    w.Action("editFindNext")->trigger();
    w.SqlEditor()->getSelection(&line, &from, &lineTo, &to);
    // Counting from 0 in "SELECT a FROM t WHERE a = 1", the next "a" is at column 22, after WHERE.
    QCOMPARE(from, 22);
    w.CloseConnection();
    // Once the connection closes, the search commands go off again, while clearing the history
    // stays on.
    QVERIFY(!w.Action("editFind")->isEnabled());
    QVERIFY(w.Action("actClearHistory")->isEnabled());
  }

  // A server without the add-on database is not asked for its datatypes on connect: no
  // statement is refused, nothing reaches the error log.
  void connectWithoutTheAddonDatabaseAsksNothingOfIt() {
    // With error logging on, any statement the server refused would reach the error log file.
    Settings().logErrors = true;
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // Confirms this server really lacks the add-on database, so the case tests what it says.
    QCOMPARE(ValueOf(w, "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'orvalis_addons'"),
             QString("0"));
    const QString journal = w.JournalLines().join('\n');
    // The connect got as far as reading user variables, so the steps where the add-on lookup would
    // sit did run.
    QVERIFY2(journal.contains("Reading user variables..."), qPrintable(journal));
    QVERIFY2(!journal.contains("orvalis_addons"), qPrintable(journal));
    // The error log either was never written or is empty.
    QVERIFY(!QFileInfo::exists(TDataFolders::ErrorLogFile()) || QFileInfo(TDataFolders::ErrorLogFile()).size() == 0);
    w.CloseConnection();
  }

  // A double-click in the Info panel inserts an engine or character set into the SQL box
  // in front, and only while an SQL page is in front; a drag carries the same text.
  void infoPanelInsertsIntoTheSqlBoxInFront() {
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QTreeWidgetItem* engine = nullptr;
    QTreeWidgetItem* status = nullptr;
    for (int i = 0; i < w.InfoPanel()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = w.InfoPanel()->topLevelItem(i);
      if (group->text(0) == "Engines" && group->childCount() > 0) engine = group->child(0);
      if (group->text(0) == "Status" && group->childCount() > 0) status = group->child(0);
    }
    QVERIFY(engine && status);
    // An engine row inserts " ENGINE=<name> " with a space on each side. A Status row and a group
    // header give empty text, so a double-click on them inserts nothing.
    const QString inserted = " ENGINE=" + engine->text(0) + " ";
    QCOMPARE(TInfoPanel::InsertText(engine), inserted);
    QCOMPARE(TInfoPanel::InsertText(status), QString());
    QCOMPARE(TInfoPanel::InsertText(engine->parent()), QString());

    w.SqlEditor()->setText("CREATE TABLE t (i int)");
    // SCI_DOCUMENTEND puts the caret at the end, so an insertion lands after the existing text.
    w.SqlEditor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    w.ObjectPages()->setCurrentIndex(0);  // the Fields page: nothing to insert into
    emit w.InfoPanel()->itemDoubleClicked(engine, 0);
    QCOMPARE(w.SqlEditor()->text(), QString("CREATE TABLE t (i int)"));
    w.ShowSqlEditor();
    // The status row adds nothing, then the engine row appends at the caret.
    emit w.InfoPanel()->itemDoubleClicked(status, 0);
    emit w.InfoPanel()->itemDoubleClicked(engine, 0);
    QCOMPARE(w.SqlEditor()->text(), "CREATE TABLE t (i int)" + inserted);
  }

  // The query builder's panels come from the View menu; "Add table" takes the tree's
  // table, ticking a column writes the statement into the SQL box, and "Use Group By"
  // starts from its setting and switches the grid.
  void queryBuilderPanelsWriteIntoTheSqlBox() {
    // Group By on in the settings, so the builder's grid starts with it on.
    Settings().doUseGroupBy = true;
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // Suffix() gives the database a name of its own per run. The table and column names contain
    // spaces, so the generated statement must quote them.
    const QString db = "wqbw_" + TestServer::Suffix();
    for (const QString& sql : {"DROP DATABASE IF EXISTS " + db, "CREATE DATABASE " + db,
                               "CREATE TABLE " + db + ".`t one` (a INT, `b c` INT)"})
      QVERIFY(!w.Session()->Flow()->Read(sql).error.IsSet());
    w.ConnectionTree()->RefreshAll();
    // The builder dock stays hidden until its toggle is used.
    QVERIFY(w.QueryBuilderDock()->isHidden());
    // The builder is made when its panels are first shown.
    QVERIFY(!w.QueryOptionsDock()->widget());
    // Triggering the View toggles shows the docks, which builds the builder and puts its panels
    // into them.
    w.ViewToggle("actViewQueryBuilder")->trigger();
    w.ViewToggle("actViewQueryOptions")->trigger();
    QVERIFY(!w.QueryBuilderDock()->isHidden() && !w.QueryOptionsDock()->isHidden());
    QVERIFY(w.QueryOptionsDock()->widget());
    TQueryBuilder* builder = w.QueryBuilder();
    QCOMPARE(w.QueryOptionsDock()->widget(), builder->OptionsPanel());
    QCOMPARE(w.QueryBuilderDock()->widget(), builder->WorkArea());
    // The grid takes its Group By state from the setting turned on above.
    QVERIFY(builder->Grid()->UseGroupBy());

    w.ConnectionTree()->SelectNode(w.ConnectionTree()->FindTableNode(db, "t one"));
    QVERIFY(builder->AddTableAction()->isEnabled());
    // Add table takes the table selected in the tree, not a table chosen in a dialog.
    builder->AddTableAction()->trigger();
    QCOMPARE(builder->WorkArea()->Tables().size(), 1);
    TGSCQBTable* table = builder->WorkArea()->Tables().first();
    // "*" comes before the columns, so index 2 is the column `b c`.
    QCOMPARE(table->Fields(), (QStringList{"*", "a", "b c"}));
    // The command flips the grid's Group By and writes the new state back to the setting.
    w.Action(TCommand::actUseGroupBy)->trigger();
    QVERIFY(!builder->Grid()->UseGroupBy());
    QVERIFY(!Settings().doUseGroupBy);
    table->SetTicked(2, true);
    // Every name is backquoted and qualified with database and table, e.g. `db`.`t one`.`b c`.
    const QString expected = QString("SELECT `%1`.`t one`.`b c`\nFROM `%1`.`t one`").arg(db);
    QCOMPARE(w.SqlEditor()->text(), expected);
    // The text runs as it stands.
    QVERIFY(!w.Session()->Flow()->Read(w.SqlEditor()->text()).error.IsSet());
    // The database is dropped whether or not the checks above passed.
    w.Session()->Flow()->Read("DROP DATABASE IF EXISTS " + db);
  }

  // F1 on a word without a page of its own shows the server's help in the Help panel.
  void f1WithoutAPageShowsTheServersHelp() {
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // Asks the server for its help first, because a server may have no help content loaded.
    const TStatementResult direct = w.Session()->Flow()->Read("HELP 'SHOW'");
    QVERIFY(direct.ok());
    const bool serverHasHelp = direct.rows && !direct.rows->Eof();
    w.ShowSqlEditor();
    w.SqlEditor()->setText("SHOW TABLES");
    // Column 2 puts the caret inside the word SHOW.
    w.SqlEditor()->setCursorPosition(0, 2);
    w.SqlEditor()->setFocus();
    // F1 goes to the editor itself, as a key press from the user would.
    QTest::keyClick(w.SqlEditor(), Qt::Key_F1);
    QVERIFY(w.ServerHelpPanel());
    QVERIFY(w.ServerHelpPanel()->isVisible());
    const QString html = w.ServerHelpPanel()->Html();
    QVERIFY2(html.contains("SHOW"), qPrintable(html));
    // The fallback text is ruled out only when the server has help content.
    if (serverHasHelp) QVERIFY2(!html.contains("no help on this word"), qPrintable(html));
    // A quote in the word goes as a value (a word at the caret has none, but the path is
    // the same for any text).
    w.ShowHelpOnWord("MySQL Functions/NO'PAGE.htm", "no'page");
    // The quote may come back escaped as &apos; or as it was; either way the word reached the
    // panel whole.
    QVERIFY(w.ServerHelpPanel()->Html().contains("no&apos;page") || w.ServerHelpPanel()->Html().contains("no'page"));
    // No client error, so the quote did not break the statement sent to the server.
    QVERIFY(!w.Client()->Error().IsSet());
  }

  void storeProfileOptionKeepsThePasswordOffTheCommandLine() {
    QProcess wendle;
    // Runs the program that sits next to the test binary with the profile name, host, port and
    // user as arguments; the password is not among them.
    wendle.start(QCoreApplication::applicationDirPath() + "/wendle",
                 {"--store-profile", "From the run script", "127.0.0.1", "3399", "demo"});
    QVERIFY(wendle.waitForStarted());
    // The password goes in on standard input, followed by a newline.
    wendle.write("s3cret-demo\n");
    // Closing the write channel ends standard input, so the program stops waiting for more.
    wendle.closeWriteChannel();
    QVERIFY(wendle.waitForFinished(30000));
    QCOMPARE(wendle.exitCode(), 0);
    const TSessionRead read = ReadSessionProfile("From the run script");
    QVERIFY(read.exists);
    QCOMPARE(read.profile.host, QString("127.0.0.1"));
    QCOMPARE(read.profile.port, 3399);
    QCOMPARE(read.profile.username, QString("demo"));
    QCOMPARE(read.profile.password, QString("s3cret-demo"));  // from the secret store
    QFile registry(TDataFolders::RegistryFile());
    QVERIFY(registry.open(QIODevice::ReadOnly));
    // The raw registry file must not contain the password in any form.
    QVERIFY(!registry.readAll().contains("s3cret-demo"));
    QVERIFY(DeleteSessionProfile("From the run script"));

    // With too few arguments the program ends with exit code 2.
    wendle.start(QCoreApplication::applicationDirPath() + "/wendle", {"--store-profile", "too few"});
    QVERIFY(wendle.waitForFinished(30000));
    QCOMPARE(wendle.exitCode(), 2);
  }

  void placementIsRestoredAndKeptWhileMaximized() {
    Settings().placement = QRect(40, 50, 900, 640);
    {
      TForm1 w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // Only the size is checked; the window system may move the window.
      QCOMPARE(w.geometry().size(), QSize(900, 640));
      w.resize(1000, 700);
      // QTRY, because the size reaches the settings through resize events.
      QTRY_COMPARE(Settings().placement.size(), QSize(1000, 700));
      w.showMaximized();
      // Maximizing sets the flag and keeps the normal size, 1000 by 700, as the placement to
      // restore.
      QTRY_VERIFY(Settings().maximized);
      w.close();
    }
    QCOMPARE(Settings().placement.size(), QSize(1000, 700));
    QVERIFY(Settings().maximized);
    const QString file = m_home.path() + "/placement.cfg";
    // A save and load through a file shows that both values survive a restart.
    QVERIFY(Settings().Save(file));
    TAppSettings back;
    back.Load(file);
    QCOMPARE(back.placement.size(), QSize(1000, 700));
    QVERIFY(back.maximized);
  }

  // No command is enabled and silent: an enabled command has its work connected, and a
  // command whose work is not built yet is off and says so.
  void everyCommandIsBuiltOrSaysItIsNot() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Listing the enabled actions only after this line counts the SQL page's commands too.
    w.SqlEditor();  // the SQL page wires its commands when first needed
    for (const QString& name : EnabledActions(w))
      QVERIFY2(TSignalPeek::TriggeredReceivers(w.Action(name)) > 0 || w.Action(name)->isCheckable(), qPrintable(name));
    // Connected, every area has wired its commands.
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // Walks every command by its number, from 0 to kCommandCount - 1, so no command can be left
    // out of the check.
    for (int i = 0; i < kCommandCount; ++i) {
      const auto command = static_cast<TCommand>(i);
      QAction* a = w.Action(command);
      const QString name = CommandName(command);
      // A submenu's action does its work through its menu.
      const bool handled = TSignalPeek::TriggeredReceivers(a) > 0 || a->isCheckable() || a->menu();
      // A command listed as not built must be off, say so in its tooltip, and have nothing
      // connected.
      if (IsNotBuilt(command)) {
        QVERIFY2(!a->isEnabled(), qPrintable(name));
        QVERIFY2(a->toolTip().contains("Not available yet"), qPrintable(name));
        // Work connected for a command still listed as not built: take it off the list.
        QVERIFY2(!handled, qPrintable(name + " has its work now: remove it from the not-built commands"));
      } else {
        QVERIFY2(handled, qPrintable(name + " has no work connected"));
      }
    }
    QStringList toggles;
    // Only the View menu entries whose object name starts with actView are panel toggles.
    for (QAction* a : w.findChild<QMenu*>("mnuView")->actions())
      if (a->objectName().startsWith("actView")) {
        toggles << a->text();
        QVERIFY2(!a->isEnabled() || TSignalPeek::TriggeredReceivers(a) > 0, qPrintable(a->objectName()));
        if (!a->isEnabled()) QVERIFY(a->toolTip().contains("Not available yet"));
      }
    // Ten toggles in this order.
    QCOMPARE(toggles, (QStringList{"Query", "Edit data", "Blob", "Output", "Connection objects", "Info", "Variables",
                                   "Infopanel", "Query builder", "Query options"}));
    w.CloseConnection();
  }

  void viewMenuTogglesPanelsThemesAndToolbars() {
    // Two user toolbars, one in the small and one in the large font.
    TUserToolbar small{"ToolbarSmall", 2, 0, "Small one", {{"actConnect", "tbi1"}, {"-", "tbiSep"}}};
    TUserToolbar large{"ToolbarLarge", 0, 2, "Large one", {{"actExecSQL", "tbi2"}}};
    // Both toolbars are saved before the window is built, which reads them at start.
    QVERIFY(SaveUserToolbars(UserToolbarsFile(), {small, large}));
    const QString start = QApplication::style()->name();
    // Picks a theme other than the running style, so applying it can be seen: Fusion if the style
    // is Windows, Windows otherwise.
    const QString stored = start.compare("Windows", Qt::CaseInsensitive) == 0 ? "Fusion" : "Windows";
    Settings().theme = stored;
    {
      TForm1 w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // The stored theme is in effect from the start.
      QCOMPARE(QApplication::style()->name().toLower(), stored.toLower());
      auto* smallBar = w.findChild<QToolBar*>("ToolbarSmall");
      auto* largeBar = w.findChild<QToolBar*>("ToolbarLarge");
      QVERIFY(smallBar && largeBar);
      // The small bar uses 0.82 and the large bar 1.18 of the window's font size, within 0.01
      // points. Example: a 10 point window font gives 8.2 and 11.8.
      QVERIFY(qAbs(smallBar->font().pointSizeF() - w.font().pointSizeF() * 0.82) < 0.01);
      QVERIFY(qAbs(largeBar->font().pointSizeF() - w.font().pointSizeF() * 1.18) < 0.01);
      QCOMPARE(smallBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

      auto* toolbars = w.findChild<QMenu*>("mnuToolbars");
      // The menu fills its entries on aboutToShow, so the signal is emitted before they are read.
      emit toolbars->aboutToShow();
      QStringList entries;
      for (QAction* a : toolbars->actions())
        if (!a->isSeparator()) entries << a->text();
      QCOMPARE(entries, (QStringList{"Modify toolbars", "Small one", "Large one"}));
      QVERIFY(toolbars->actions().first()->isEnabled());  // "Modify toolbars" opens the toolbar editor
      // actions() includes the separator that the entry list skipped, so index 2 is the first
      // toolbar.
      toolbars->actions().at(2)->trigger();                // hide "Small one"
      QVERIFY(smallBar->isHidden());

      QAction* output = w.ViewToggle("actViewOutput");
      QVERIFY(!output->isChecked());
      output->trigger();
      QVERIFY(!w.OutputDock()->isHidden());
      // Closing the dock unchecks its View toggle.
      w.OutputDock()->close();
      QVERIFY(!output->isChecked());

      auto* themes = w.findChild<QMenu*>("mnuThemes");
      emit themes->aboutToShow();
      QStringList names;
      for (QAction* a : themes->actions()) names << a->text();
      QCOMPARE(names, TForm1::ThemeNames());
      QCOMPARE(names.first(), QString("Default"));
      // The stored theme's entry is the checked one.
      QVERIFY(themes->actions().at(names.indexOf(stored))->isChecked());
      themes->actions().first()->trigger();
      QCOMPARE(Settings().theme, QString("Default"));
      // Default puts back the style the application started with.
      QCOMPARE(QApplication::style()->name(), start);
      // An unknown theme name is refused and leaves the style as it was.
      QVERIFY(!w.ApplyTheme("No such theme"));
      QCOMPARE(QApplication::style()->name(), start);
      w.close();
    }
    QFile::remove(UserToolbarsFile());
  }

  // Thousands of user toolbars would take minutes to lay out: only those shown last time
  // (at first the first ones) are built at start; the others are built when shown.
  void userToolbarsBeyondTheShownOnesAreBuiltWhenShown() {
    QList<TUserToolbar> bars;
    // Eight more toolbars than are built at start, so eight of them exist only in the file.
    for (int i = 0; i < TForm1::kUserToolbarsBuiltAtStart + 8; ++i)
      bars << TUserToolbar{QString("Toolbar%1").arg(i), 0, 1, QString("Bar %1").arg(i), {{"actConnect", "b"}}};
    QVERIFY(SaveUserToolbars(UserToolbarsFile(), bars));
    const QString last = bars.last().name;
    {
      TForm1 w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      // The pattern counts only the user toolbars, named Toolbar followed by digits.
      QCOMPARE(w.findChildren<QToolBar*>(QRegularExpression("^Toolbar\\d+$")).size(),
               TForm1::kUserToolbarsBuiltAtStart);
      QVERIFY(!w.findChild<QToolBar*>(last));
      auto* menu = w.findChild<QMenu*>("mnuToolbars");
      emit menu->aboutToShow();
      // The last entry belongs to the last saved toolbar, which was not built and is unchecked.
      QAction* toggle = menu->actions().last();
      QCOMPARE(toggle->text(), bars.last().caption);
      QVERIFY(!toggle->isChecked());
      toggle->trigger();
      QVERIFY(w.findChild<QToolBar*>(last) && w.findChild<QToolBar*>(last)->isVisible());
      // Toolbar0 is hidden before closing, so the next start records it as not shown.
      w.findChild<QToolBar*>("Toolbar0")->hide();
      w.close();
    }
    {
      // The next start builds what was shown: the last one, and not the hidden first one.
      TForm1 w;
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QVERIFY(w.findChild<QToolBar*>(last) && w.findChild<QToolBar*>(last)->isVisible());
      // A toolbar that was hidden last time is not built at the next start.
      QVERIFY(!w.findChild<QToolBar*>("Toolbar0"));
      w.close();
    }
    // The recorded toolbar state is cleared along with the file.
    Settings().shownUserToolbarsKnown = false;
    Settings().shownUserToolbars.clear();
    Settings().toolbarLayout.clear();
    QFile::remove(UserToolbarsFile());
  }

  void infoBannerFollowsItsToggleOnEveryConnect() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* banner = w.findChild<QLabel*>("InfoBanner");
    QAction* toggle = w.ViewToggle("actViewInfopanel");
    // The banner toggle starts checked and is turned off before connecting.
    QVERIFY(toggle->isChecked());
    toggle->trigger();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QVERIFY(banner->isHidden());
    // Turning the toggle on while connected shows the banner at once.
    toggle->trigger();
    QVERIFY(!banner->isHidden());
    w.CloseConnection();
    // A disconnect hides the banner, and the next connect shows it again because the toggle stayed
    // on.
    QVERIFY(banner->isHidden());
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QVERIFY(!banner->isHidden());
    w.CloseConnection();
  }

  void statusHintGoesWhenTheMouseLeavesOrADialogCloses() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStatusTipEvent hint("Connect to a server");
    QApplication::sendEvent(&w, &hint);
    // A status tip event goes to status panel 1.
    QCOMPARE(w.StatusPanel(1)->text(), QString("Connect to a server"));
    // An empty tip, sent when the mouse leaves, clears the panel.
    QStatusTipEvent gone{QString()};
    QApplication::sendEvent(&w, &gone);
    QCOMPARE(w.StatusPanel(1)->text(), QString());
    QApplication::sendEvent(&w, &hint);
    // An activation change, as when a dialog closes and the window becomes active again, also
    // clears the hint.
    QEvent activated(QEvent::ActivationChange);
    QApplication::sendEvent(&w, &activated);
    QCOMPARE(w.StatusPanel(1)->text(), QString());
  }

  void helpButtonsOpenTheirPagesWhoeverOpenedTheDialog() {
    // The recorder is built first, so both help clicks land in urls instead of opening a browser.
    TUrlRecorder recorder;
    TForm1 w;
    TfrmSessions sessions(&w);
    sessions.findChild<QPushButton*>("btnHelp")->click();
    // The connection dialog as the Session manager's Add and Edit open it.
    TDialog dialog(TDialog::Mode::Add, &sessions);
    dialog.findChild<QPushButton*>("btnHelp")->click();
    QCOMPARE(recorder.urls.size(), 2);
    // Its first page: every label has a mnemonic that reaches its field, and the rows
    // sit together with no gap between them.
    for (const char* name : {"Name", "Host", "Port", "Databases", "User", "Password"}) {
      auto* label = dialog.findChild<QLabel*>(QString("lbl") + name);
      // A label passes when its text has a mnemonic marker and a buddy field is set.
      QVERIFY2(label->text().contains('&') && label->buddy(), name);
    }
    QCOMPARE(dialog.findChild<QLabel*>("lblHost")->buddy(), dialog.findChild<QLineEdit*>("edtHost"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect hint = dialog.findChild<QLabel*>("lblDatabasesHint")->geometry();
    const QRect user = dialog.findChild<QLineEdit*>("edtUser")->geometry();
    // The gap below the hint must be under three field heights. Example: a 24 pixel field allows
    // up to 71 pixels.
    QVERIFY2(user.top() - hint.bottom() < 3 * user.height(), qPrintable(QString::number(user.top() - hint.bottom())));
    dialog.hide();
    // Each button opens its own page, checked by the end of the path.
    QVERIFY2(recorder.urls[0].endsWith("/Options/Connections management.htm"), qPrintable(recorder.urls[0]));
    QVERIFY2(recorder.urls[1].endsWith("/Introduction/Connection properties.htm"), qPrintable(recorder.urls[1]));
  }

  void listColumnsFitTheirContentsAndKeepTheUsersWidths() {
    TColumnWidths store;
    const QString longName = "a_rather_long_column_name_that_used_to_be_cut";
    QTreeWidget list;
    list.setHeaderLabels({"Field", "Type", "Comment"});
    // Fitting is set up before any row exists; the store collects only widths the user sets.
    FitListColumns(&list, "Fields", &store);
    new QTreeWidgetItem(&list, {longName, "smallint(5) unsigned", ""});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // QTRY, because fitting happens once the list is shown and laid out.
    QTRY_VERIFY(list.columnWidth(0) > list.fontMetrics().horizontalAdvance(longName));
    QVERIFY(list.columnWidth(1) > list.fontMetrics().horizontalAdvance("smallint(5) unsigned"));
    QCOMPARE(list.header()->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(store.isEmpty());  // fitting is not the user's choice

    // The user drags a column narrower: that width is kept, also for a list refilled later
    // and for a new list with the same columns.
    QTest::mousePress(list.header()->viewport(), Qt::LeftButton);
    list.header()->resizeSection(0, 90);
    QTest::mouseRelease(list.header()->viewport(), Qt::LeftButton);
    const QString key = ListColumnsKey(&list, "Fields");
    // The key is the list's name, a slash, and the header labels joined by '|'.
    QCOMPARE(key, QString("Fields/Field|Type|Comment"));
    QCOMPARE(store.value(key).value(0), 90);
    new QTreeWidgetItem(&list, {longName + "_and_more", "int", ""});
    // qWait(0) runs pending events, so any refit after the new row has happened before the width
    // is read.
    QTest::qWait(0);
    QCOMPARE(list.columnWidth(0), 90);
    QTreeWidget again;
    again.setHeaderLabels({"Field", "Type", "Comment"});
    FitListColumns(&again, "Fields", &store);
    new QTreeWidgetItem(&again, {longName, "int", ""});
    // A new list with the same name and headers gets the kept width, not a fitted one.
    QTRY_COMPARE(again.columnWidth(0), 90);
  }

 private:
  // Lives as long as the test object; the private data folders and any file written under it go
  // with it at the end of the run.
  QTemporaryDir m_home;
};

// Builds the application object and runs every private slot in order. The included moc file holds
// the meta-object code for the classes declared in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
