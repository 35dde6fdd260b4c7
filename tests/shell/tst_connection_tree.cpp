/*
 * Drives a connection tree against a live MySQL server, named by environment variables, on
 * databases whose names carry backticks, quotes, blanks, dots, non-ASCII letters and keywords.
 * initTestCase builds every fixture once through the m_admin connection and stops the run early if
 * the variables are missing. init then gives each test function, and each data row, a fresh
 * TTreeUnderTest, and cleanup destroys it. That object is the workbench the tree reports to: it
 * records journal lines, errors, confirmation questions and the last enabling rules, and it
 * borrows the shared m_form for its actions. m_admin also re-runs the SELECT and SHOW statements
 * the tree sent, to prove they were well formed and quoted.
 */
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "core/catalog.h"
#include "core/commands.h"
#include "core/session.h"
#include "core/workbench.h"
#include "ddl/confirm_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/server_version.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "query/object_drop.h"
#include "query/sql_editor.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/main_window.h"
#include "shell/object_list.h"
#include "shell/tree_icons.h"

namespace {

// Names that break naive statement building: backtick, both quotes, backslash, blank,
// dot, non-ASCII letters, an SQL keyword.
const QString kOdd = QStringLiteral("a`b'c\"d\\e f.g \u00fc select");

// The process id is appended to every database, account and function name, so two runs in separate
// processes against the same server use different names.
QString Pid() { return QString::number(QCoreApplication::applicationPid()); }

// n characters (64 is the longest name the server takes), ending in tag.
QString LongName(int n, const QString& tag) { return QString(n - tag.size(), QChar(0x00e9)) + tag; }

// An empty user selects the test account and its password from the environment. A given user
// always takes the given password, even when that password is empty, because the choice depends on
// user alone.
void SetUpClient(TMysqlClient* client, const QString& user = QString(), const QString& password = QString()) {
  client->SetHost(qEnvironmentVariable("WENDLE_TEST_HOST"));
  client->SetPort(qEnvironmentVariable("WENDLE_TEST_PORT").toUInt());
  client->SetUser(user.isEmpty() ? qEnvironmentVariable("WENDLE_TEST_USER") : user);
  client->SetPassword(user.isEmpty() ? qEnvironmentVariable("WENDLE_TEST_PASSWORD") : password);
}

// The client comes back unconnected; the caller must call Connect and check the result itself.
std::unique_ptr<TMysqlClient> NewClient(const QString& user = QString(), const QString& password = QString()) {
  auto client = std::make_unique<TMysqlClient>();
  SetUpClient(client.get(), user, password);
  return client;
}

// Answers every confirmation dialog (TfrmConfirm) once it shows: answer gets the dialog.
class TConfirmAnswerer final : public QObject {
 public:
  // The filter is installed on the application object, so every object's events pass through
  // eventFilter for as long as this answerer lives. The destructor removes it, which ties the
  // answering to the answerer's scope.
  explicit TConfirmAnswerer(std::function<void(TfrmConfirm*)> answer) : m_answer(std::move(answer)) {
    qApp->installEventFilter(this);
  }
  ~TConfirmAnswerer() override { qApp->removeEventFilter(this); }

 protected:
  // Only Show events of TfrmConfirm dialogs are acted on. The method always returns false, so the
  // show itself goes ahead unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<TfrmConfirm*>(watched);
    if (event->type() != QEvent::Show || !dialog) return false;
    QPointer<TfrmConfirm> open(dialog);
    // The answer is queued with a zero timeout so that it runs after the dialog has finished
    // showing and is waiting for input. The QPointer drops the answer if the dialog is already
    // gone, and the context object `this` drops it if the answerer is gone.
    QTimer::singleShot(0, this, [this, open] {
      if (open) m_answer(open);
    });
    return false;
  }

 private:
  // Receives the open dialog; in TTreeUnderTest it records the message, sets the checkbox and
  // accepts or rejects.
  std::function<void(TfrmConfirm*)> m_answer;
};

// One tree with its own session and the widgets a main window gives it. It reports to
// this workbench, which records what it is told and switches the borrowed main window's
// commands as that window would for a tree on an open connection.
struct TTreeUnderTest final : TWorkbench {
  // Declared first so that it is built before the three widgets below, which are created as its
  // children and are deleted along with it.
  QWidget window;
  QTreeView* treeView = new QTreeView(&window);
  QTabWidget* pages = new QTabWidget(&window);
  QLabel* banner = new QLabel(&window);
  // Borrowed from the test case; it supplies the actions and command state and is never deleted
  // here.
  TForm1* form;
  // Its statement flow reports to this workbench (set in the constructor), so the statements the
  // tree sends arrive in journal.
  TSession session;
  std::unique_ptr<TConnectionTree> tree;
  QStringList journal;
  // Filled by ReportSqlError, ReportFailure and ShowError alike, so a test that expects no error
  // of any kind compares it with an empty list.
  QStringList errors;
  // Only the text for panel 0 is kept; other panels are ignored.
  QString statusText;
  QStringList questions;  // confirmations asked, answered with confirm
  bool confirm = false;
  bool sqlOnly = false;  // ticks "Generate SQL only" when a confirmation offers it
  QString editorText;    // the last text put into the SQL editor
  // The drop commands ask with their own dialog: it is answered like AskConfirmation.
  TConfirmAnswerer answerer{[this](TfrmConfirm* dialog) {
    // The message is read from the dialog's child label named lblMessage, so both kinds of
    // confirmation end up in the same questions list. The checkbox is set before the answer, so it
    // counts when the dialog is accepted.
    questions << dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
    dialog->CheckBox()->setChecked(sqlOnly);
    if (confirm)
      dialog->accept();
    else
      dialog->reject();
  }};

  // The four pages are added in a fixed order. FieldsCaption reads tab 0 (tsFields), and a test
  // that calls setCurrentIndex(1) relies on tab 1 being tsIndexes; PageShown finds pages by their
  // object names.
  explicit TTreeUnderTest(TForm1* f) : form(f) {
    for (const char* page : {"tsFields", "tsIndexes", "tsData", "SQLBox"}) {
      auto* w = new QWidget;
      w->setObjectName(QLatin1String(page));
      pages->addTab(w, QLatin1String(page));
    }
    window.resize(900, 600);
    // The sink is set before the tree exists so that statements sent while the tree is built are
    // journaled too.
    session.Flow()->SetSink(this);
    // tree stays null until make_unique returns, so UpdateCommands calls made during construction
    // return early.
    tree = std::make_unique<TConnectionTree>(&session, this, form, treeView, pages, banner);
  }
  // unique_ptr::reset nulls the pointer before it deletes the tree, so callbacks into
  // UpdateCommands from the tree's destructor also return early. The tree is gone before session
  // and window are destroyed.
  ~TTreeUnderTest() override { tree.reset(); }

  // Connects the session (the test account unless user is given) and opens the tree.
  bool Open(const QString& filter, const QString& addon, const QString& user = QString(),
            const QString& password = QString(), bool triggersView = true) {
    // The session's own client takes the same settings as the admin client, or the given account
    // instead.
    SetUpClient(session.Client(), user, password);
    if (!session.Client()->Connect()) {
      qWarning("%s", qPrintable(session.Client()->LastError()));
      return false;
    }
    // The version is parsed from the live server, but triggersViewSupported is overwritten.
    // Passing false lets a test treat a current server as one without that view.
    TServerVersion version = ParseServerVersion(session.Client()->ServerVersion());
    version.triggersViewSupported = triggersView;
    session.SetVersion(version);
    TSessionProfile profile;
    // The filter is the comma-separated list that Filter() builds, or a single name.
    profile.databases = filter;
    session.SetProfile(profile, QString());
    tree->SetAddonDatabaseName(addon);
    tree->Open();
    return true;
  }

  // TWorkbench
  void Journal(const QString& text) override { journal << text; }
  // Only the error text is recorded; the statement argument is dropped.
  void ReportSqlError(const QString&, const TSqlError& error) override { errors << error.text; }
  // Always false, so no warnings are ever loaded after a statement.
  bool LoadWarnings() override { return false; }
  void ShowJournal() override {}
  void ClearMessages() override {}
  void ReportFailure(const QString& message) override { errors << message; }
  void ShowError(const QString& text) override { errors << text; }
  bool AskConfirmation(const QString&, const QString& text) override {
    questions << text;
    return confirm;
  }
  // Commands the tree asks for run through the main window, as they would in the application.
  void RunCommand(TCommand command) override { form->RunCommand(command); }
  // The state starts from the window's own state, and the connection, version class and tree
  // selection are then overwritten from this session and tree. ruled records the raw rules. The
  // window gets EnabledCommands, which may leave further commands off, so tests check ruled rather
  // than the actions' enabled flags.
  void UpdateCommands() override {
    if (!tree) return;
    TCommandState state = form->CommandState();
    state.connected = session.Client()->Connected();
    state.versionClass = session.VersionClass();
    state.tree = tree->Selection();
    ruled = CommandsByState(state);
    form->ApplyCommands(EnabledCommands(state));
  }
  // What the enabling rules said last (the window leaves commands not built yet off).
  TCommandSet ruled;
  // Put replaces editorText and Append extends it, so editorText holds exactly what the editor
  // would show.
  void PutIntoSqlEditor(const QString& text) override { editorText = text; }
  void AppendToSqlEditor(const QString& text) override { editorText += text; }
  void ShowSqlEditor() override {}
  bool HistoryEnabled() const override { return false; }
  void AddToHistory(const QString&) override {}
  void ShowStatus(int panel, const QString& text) override {
    if (panel == 0) statusText = text;
  }

  // The model is owned by the tree, so the pointer is valid only while tree is.
  TConnectionTreeModel* Model() const { return tree->TreeModel(); }

  // The node at path: "root" or "Objects" first, then child texts; an element ending in
  // "(" matches a text that starts with it ("Users (" matches "Users (3)").
  QModelIndex At(const QStringList& path) const {
    // The walk starts at the invisible top level. A first element "root" always takes top-level
    // row 0, whatever its text (the host name); every other element, "Objects" included, is
    // matched against the texts of the current node's children. For example {"root", m_odd,
    // "Tables ("} goes to row 0, then to the child named m_odd, then to the first child whose text
    // starts with "Tables (", such as "Tables (3)".
    QModelIndex at;
    for (int i = 0; i < path.size(); ++i) {
      if (i == 0 && path[0] == QLatin1String("root")) {
        at = Model()->index(0, 0);
        continue;
      }
      QModelIndex found;
      // The search stops at the first match, so of two siblings that both match a prefix element,
      // the earlier one wins.
      for (int r = 0; r < Model()->rowCount(at) && !found.isValid(); ++r) {
        const QModelIndex child = Model()->index(r, 0, at);
        const QString text = child.data().toString();
        if (text == path[i] || (path[i].endsWith('(') && text.startsWith(path[i]))) found = child;
      }
      // One element that matches nothing makes the whole result invalid, and callers check
      // isValid.
      if (!found.isValid()) return {};
      at = found;
    }
    return at;
  }
  // Only direct children, in model order; callers that do not depend on the order sort the list
  // first.
  QStringList ChildTexts(const QModelIndex& at) const {
    QStringList texts;
    for (int r = 0; r < Model()->rowCount(at); ++r) texts << Model()->index(r, 0, at).data().toString();
    return texts;
  }
  // SelectNode is trusted only if the view's current index really moved to the node; an unknown
  // path or a selection the tree refused both give false.
  bool Select(const QStringList& path) {
    const QModelIndex at = At(path);
    if (!at.isValid()) return false;
    tree->SelectNode(at);
    return treeView->currentIndex() == at;
  }
  QString Selected() const { return treeView->currentIndex().data().toString(); }
  // value(column) gives an empty string for rows with fewer cells, so short rows compare as
  // blanks.
  QStringList Column(const TObjectListModel* list, int column) const {
    QStringList cells;
    for (int r = 0; r < list->RowCount(); ++r) cells << list->Row(r)->cells.value(column);
    return cells;
  }
  QStringList Headers(const TObjectListModel* list) const {
    QStringList captions;
    for (const TListColumn& c : list->Columns()) captions << c.caption;
    return captions;
  }
  // Pages are found by object name, not by index, so hidden tabs do not shift the lookup. A name
  // that does not exist counts as not shown.
  bool PageShown(const char* name) const {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->objectName() == QLatin1String(name)) return pages->isTabVisible(i);
    return false;
  }
  QString FieldsCaption() const { return pages->tabText(0); }
  // The statements the tree sent (the journal also has its own lines).
  QStringList Statements() const {
    // Only lines beginning with "SELECT " or "SHOW " count. Journal messages, CREATE DATABASE and
    // LOAD DATA lines are left out, so each result can be re-run as a query.
    QStringList sql;
    for (const QString& line : journal)
      if (line.startsWith("SELECT ") || line.startsWith("SHOW ")) sql << line;
    return sql;
  }
};

// A menu as "name" entries in order ("*name" for the bold one); text lines as their text.
QStringList Entries(const QMenu& menu) {
  // Separators are skipped. An action is named by its object name, falling back to its visible
  // text for plain text lines such as "* No context menu available *". The menu's default action
  // is marked with a leading "*".
  QStringList entries;
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) continue;
    const QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
    entries << (menu.defaultAction() == a ? "*" + name : name);
  }
  return entries;
}

}  // namespace

// The connection tree against the test server, on a schema with awkward names: the
// nodes and their counts, what every node kind lists, the table's lists, the object-list
// interaction, navigation, the context menus, refreshing, and servers that refuse reads
// or lose objects between two clicks.
class TstConnectionTree : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls initTestCase once before everything and cleanupTestCase once after. It calls
  // init and cleanup around every test function and around each row of a data-driven one, so each
  // row starts from a fresh tree.
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void buildsTheTreeWithCountsAndServerValues();
  // Each row names a node path and what the object list must show once that node is selected.
  void objectListForEveryNodeKind_data();
  void objectListForEveryNodeKind();
  void tableAndViewNodesFillFieldsIndexesForeignKeysAndTriggers();
  void columnWidthsSetByHandStay();
  void objectListInteractionEnablesCommands();
  void backwardForwardAndLevelUp();
  void treeMenus_data();
  void treeMenus();
  void listMenus_data();
  void listMenus();
  void addTableNodeAddsReplacesAndFinds();
  void refreshAllAndShowSystemDatabases();
  void accountThatMayReadLittle();
  void databaseDroppedBetweenTwoClicks();
  void serverWithoutTriggersViewUsesTheAddonDatabase();
  void refreshCommandsRefillTheirBranch();
  void refreshRoutineNodesKeepsTheSelectedRoutine();
  void deleteKeyDropsTheNodesObject();
  void dropDatabaseAnotherSessionUses();
  void nodesDragTheirQuotedNames();
  void columnRowsDropOntoEachOther();

 private:
  // Runs sql on the admin connection and warns with the statement and the server error when it
  // fails. Some callers ignore the result on purpose, for statements allowed to fail, such as
  // dropping an account that does not exist.
  bool Exec(const QString& sql);
  // An empty user opens the tree with the test account from the environment.
  void OpenTree(const QString& filter, const QString& user = QString(), const QString& password = QString());
  void VerifyStatementsRun(const QStringList& statements);
  // m_addon is left out, so the tree never lists the add-on database among the user databases.
  QString Filter() const { return QStringList{m_db, m_odd, m_empty}.join(','); }
  // Each flow is kept in m_flows until the test object is destroyed, so every store built over it
  // outlives its use. emplace_back returns the new element, and get() hands out a pointer into it.
  TStatementFlow* FlowOver(TMysqlClient* client) {
    return m_flows.emplace_back(std::make_unique<TStatementFlow>(client)).get();
  }

  // Becomes HOME for the whole run, and its directory is deleted when the test object goes away.
  QTemporaryDir m_home;
  std::unique_ptr<TMysqlClient> m_admin;
  std::vector<std::unique_ptr<TStatementFlow>> m_flows;
  std::unique_ptr<TForm1> m_form;
  std::unique_ptr<TTreeUnderTest> m_t;
  // The version class parsed in initTestCase; every opened session must report the same.
  int m_versionClass = 0;
  QString m_db, m_odd, m_empty, m_addon, m_user, m_password, m_udf;
  QString m_parent, m_child, m_keyword, m_view, m_routine, m_index, m_constraint, m_before, m_after, m_column;
  QString m_datatype;
};

// Every fixture statement goes through here, so a failing one shows its SQL and the server's
// message in the test log.
bool TstConnectionTree::Exec(const QString& sql) {
  const bool ok = m_admin->Execute(sql);
  if (!ok) qWarning("%s\n%s", qPrintable(sql), qPrintable(m_admin->LastError()));
  return ok;
}

void TstConnectionTree::initTestCase() {
  // Without all four variables, every later step would connect nowhere, so the run fails at once
  // with the name of the missing variable.
  for (const char* v : {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"})
    if (qEnvironmentVariable(v).isEmpty()) QFAIL(qPrintable(QString("%1 is not set: run through scripts/test").arg(v)));
  QVERIFY(m_home.isValid());
  // HOME and XDG_CONFIG_HOME point into the temporary directory before the data folders are
  // prepared and before the form is created.
  qputenv("HOME", m_home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
  QString error;
  QVERIFY2(TDataFolders::Prepare(&error), qPrintable(error));
  m_form = std::make_unique<TForm1>();

  m_admin = NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  m_versionClass = ParseServerVersion(m_admin->ServerVersion()).versionClass;
  // All tests assume this version class, and the datatype stores below are built with the same
  // value 3.
  QCOMPARE(m_versionClass, 3);

  m_db = "tst_tree_" + Pid();
  // A 64-character database name containing kOdd, a blank-separated tag and the pid. LongName(64,
  // "child") gives 59 filler characters followed by "child".
  m_odd = LongName(64, " tst " + kOdd + " " + Pid());
  m_empty = "tst_tree_empty_" + Pid();
  m_addon = "tst_tree_addon_" + Pid();
  // The account name holds a quote and the password holds both kinds of quote, so building the
  // account or its credentials in SQL must quote them.
  m_user = "tst tree'" + Pid();
  m_password = "Pw'1\"x";
  m_udf = "tst_udf " + kOdd.left(8) + Pid();
  m_parent = "parent " + kOdd;
  m_child = LongName(64, "child");
  // A reserved word as a table name: it must be quoted in every statement, and it is a MyISAM
  // table.
  m_keyword = "select";
  m_view = "view " + kOdd;
  m_routine = LongName(64, "proc " + kOdd);
  m_index = "idx " + kOdd;
  m_constraint = "fk " + kOdd;
  m_before = "trg before " + kOdd;
  // The one object name without odd characters, so the trigger list mixes a plain name with an
  // awkward one.
  m_after = "trg after";
  m_column = "col " + kOdd;
  m_datatype = "dt " + kOdd;

  // All four databases are dropped first, in case an earlier run left them. m_addon is not created
  // here: the code under test creates it when it first needs it.
  for (const QString& db : {m_db, m_odd, m_empty, m_addon}) QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(db)));
  for (const QString& db : {m_db, m_odd, m_empty})
    QVERIFY(Exec("CREATE DATABASE " + QuoteName(db) + " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"));
  // t1 gives the column, index and command tests an auto-increment primary key, a NOT NULL column
  // with a default, a commented column and a unique key whose name has a blank. It is InnoDB, so
  // foreign keys are allowed on it.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "t1") +
               " (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, name varchar(20) NOT NULL DEFAULT 'x',"
               " note text COMMENT 'a ''note''', UNIQUE KEY `u name` (name)) ENGINE=InnoDB"));
  // MyISAM, so neither its node nor its list row may offer foreign keys.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "t2") + " (a int, b int) ENGINE=MyISAM"));
  // The test account may read only the open column of this table.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "secret") + " (open int, hidden int) ENGINE=InnoDB"));
  QVERIFY(Exec("CREATE VIEW " + QuoteName(m_db, "v1") + " AS SELECT id, name FROM " + QuoteName(m_db, "t1")));

  const QString odd = QuoteName(m_odd);
  // The parent's primary key column `id col` has a blank; the other column has a quoted default
  // and a comment with double quotes.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, m_parent) + " (`id col` int NOT NULL PRIMARY KEY, " +
               QuoteName(m_column) + " varchar(10) DEFAULT 'it''s' COMMENT 'say \"hi\"') ENGINE=InnoDB"));
  // The child's foreign key names its parent without a database because both tables live in m_odd.
  // ON DELETE CASCADE with ON UPDATE SET NULL gives two different rule texts, and the foreign key
  // list shows them as "SET NULL" then "CASCADE".
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, m_child) +
               " (id int NOT NULL AUTO_INCREMENT PRIMARY KEY, pid int, KEY " + QuoteName(m_index) +
               " (pid), CONSTRAINT " + QuoteName(m_constraint) + " FOREIGN KEY (pid) REFERENCES " +
               QuoteName(m_parent) + " (`id col`) ON DELETE CASCADE ON UPDATE SET NULL) ENGINE=InnoDB"));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, m_keyword) + " (`from` int) ENGINE=MyISAM"));
  QVERIFY(Exec("CREATE VIEW " + QuoteName(m_odd, m_view) + " AS SELECT id, pid FROM " + QuoteName(m_odd, m_child)));
  // Its comment contains a quote; the routine's property list must show it as "it's".
  QVERIFY(Exec("CREATE PROCEDURE " + QuoteName(m_odd, m_routine) + " (IN p DECIMAL(10,2)) COMMENT 'it''s' SELECT p"));
  // The multi-line body tests how the trigger list puts a body on one line; the second trigger is
  // single-line and fires AFTER.
  QVERIFY(Exec("CREATE TRIGGER " + QuoteName(m_odd, m_before) + " BEFORE INSERT ON " + QuoteName(m_odd, m_child) +
               " FOR EACH ROW BEGIN\n  SET NEW.pid = NEW.pid;\nEND"));
  QVERIFY(Exec("CREATE TRIGGER " + QuoteName(m_odd, m_after) + " AFTER UPDATE ON " + QuoteName(m_odd, m_child) +
               " FOR EACH ROW SET @x = 1"));
  Q_UNUSED(odd);

  // The account reads one column of one table and nothing of the mysql database.
  const QString account =
      m_admin->QuoteString(m_user) + "@" + m_admin->QuoteString(qEnvironmentVariable("WENDLE_TEST_HOST"));
  // The result is ignored: the account may not exist yet.
  Exec("DROP USER IF EXISTS " + account);
  // Names and password go through QuoteString, because the account name and the password both
  // contain quotes.
  QVERIFY(Exec("CREATE USER " + account + " IDENTIFIED BY " + m_admin->QuoteString(m_password)));
  QVERIFY(Exec("GRANT SELECT (open) ON " + QuoteName(m_db, "secret") + " TO " + account));

  // A user-defined function row (the library is only loaded at server start) and two datatypes.
  Exec("DELETE FROM `mysql`.`func` WHERE `name` = " + m_admin->QuoteString(m_udf));
  // The row makes m_udf appear in the Functions branch; it has return value 0, the library
  // tst_udf.so and the type function, which the list tests expect.
  QVERIFY(Exec("INSERT INTO `mysql`.`func` (`name`, `ret`, `dl`, `type`) VALUES (" + m_admin->QuoteString(m_udf) +
               ", 0, 'tst_udf.so', 'function')"));
  // The datatypes go into m_addon through a flow over the admin connection, with the same version
  // class that was checked above.
  TMySQLDatabases store(FlowOver(m_admin.get()), 3);
  store.AddonDatabaseName = m_addon;
  TAddonDatabase addon(store);
  // The fields are listed in the order the datatypes list shows them: name, base type, default,
  // values and three flags. The object list test expects this row as VARCHAR, "x'y", "20", "1",
  // "0", "0".
  QVERIFY(addon.AddDatatype({m_datatype, "VARCHAR", "x'y", "20", true, false, false}));
  QVERIFY(addon.AddDatatype({"money", "DECIMAL", "0", "10,2", false, true, false}));
}

void TstConnectionTree::cleanupTestCase() {
  // The tree is destroyed first, while its session can still close cleanly.
  m_t.reset();
  // When initTestCase failed before connecting there is nothing on the server to remove.
  if (!m_admin || !m_admin->Connected()) return;
  for (const QString& db : {m_db, m_odd, m_empty, m_addon}) Exec("DROP DATABASE IF EXISTS " + QuoteName(db));
  Exec("DROP USER IF EXISTS " + m_admin->QuoteString(m_user) + "@" +
       m_admin->QuoteString(qEnvironmentVariable("WENDLE_TEST_HOST")));
  Exec("DELETE FROM `mysql`.`func` WHERE `name` = " + m_admin->QuoteString(m_udf));
}

void TstConnectionTree::init() {
  // Settings are reset for every test so that one test's changes cannot reach the next; system
  // databases start hidden.
  Settings() = TAppSettings();
  Settings().hideSysDB = true;
  m_t = std::make_unique<TTreeUnderTest>(m_form.get());
}

void TstConnectionTree::cleanup() { m_t.reset(); }

void TstConnectionTree::OpenTree(const QString& filter, const QString& user, const QString& password) {
  // The session must report the same version class that the admin connection parsed.
  QVERIFY(m_t->Open(filter, m_addon, user, password));
  QCOMPARE(m_t->session.VersionClass(), m_versionClass);
}

// Every statement the tree sent runs as it was written: nothing malformed, no name
// unquoted (the account that sends it here may read everything).
void TstConnectionTree::VerifyStatementsRun(const QStringList& statements) {
  // An empty list would pass the loop without checking anything, so at least one statement is
  // required.
  QVERIFY(!statements.isEmpty());
  for (const QString& sql : statements) {
    std::unique_ptr<TMysqlResult> result;
    // Each statement is run again on the admin connection with results stored; any syntax error
    // fails with the statement and the server's message.
    QVERIFY2(m_admin->Query(sql, TQueryMode::StoreResult, &result), qPrintable(sql + "\n" + m_admin->LastError()));
    // Every awkward fixture name contains kOdd, including its backtick, so finding kOdd verbatim
    // in a statement is taken as a name sent without quoting.
    QVERIFY2(!sql.contains(kOdd), qPrintable("unquoted name in: " + sql));
  }
}

void TstConnectionTree::buildsTheTreeWithCountsAndServerValues() {
  OpenTree(Filter());
  TTreeUnderTest& t = *m_t;
  QCOMPARE(t.errors, QStringList());
  // The top level holds two nodes: the server node at row 0 and the Objects node.
  QCOMPARE(t.Model()->rowCount(), 2);
  QCOMPARE(t.At({"root"}).data().toString(), qEnvironmentVariable("WENDLE_TEST_HOST"));
  QCOMPARE(t.At({"root"}).data(TConnectionTreeModel::IconRole).toInt(), int(TreeIcon::Server));
  // The tree's database order is not asserted, so both lists are sorted before they are compared.
  QStringList databases = t.ChildTexts(t.At({"root"}));
  databases.sort();
  QStringList expected{m_db, m_odd, m_empty};
  expected.sort();
  QCOMPARE(databases, expected);

  // m_odd holds three tables (parent, child and the keyword table), one view and one procedure,
  // and each folder caption carries its count.
  QCOMPARE(t.ChildTexts(t.At({"root", m_odd})), (QStringList{"Tables (3)", "Views (1)", "Stored procedures (1)"}));
  QStringList tables = t.ChildTexts(t.At({"root", m_odd, "Tables ("}));
  tables.sort();
  expected = QStringList{m_child, m_keyword, m_parent};
  expected.sort();
  QCOMPARE(tables, expected);
  QCOMPARE(t.ChildTexts(t.At({"root", m_odd, "Views ("})), QStringList{m_view});
  QCOMPARE(t.ChildTexts(t.At({"root", m_odd, "Stored procedures ("})), QStringList{m_routine});
  QCOMPARE(t.At({"root", m_odd, "Views (", m_view}).data(TConnectionTreeModel::IconRole).toInt(), int(TreeIcon::View));
  QCOMPARE(t.ChildTexts(t.At({"root", m_empty})), (QStringList{"Tables (0)", "Views (0)", "Stored procedures (0)"}));

  // The Objects branch: every count is the number of children.
  QCOMPARE(t.ChildTexts(t.At({"Objects"})).size(), 4);
  // Each counted branch's caption must end in its own child count, for example "Users (" plus
  // rowCount plus ")".
  for (const QString branch : {"Users (", "Functions (", "User defined datatypes ("}) {
    const QModelIndex at = t.At({"Objects", branch});
    QVERIFY2(at.isValid(), qPrintable(branch));
    QCOMPARE(at.data().toString(), branch + QString::number(t.Model()->rowCount(at)) + ")");
  }
  QVERIFY(t.ChildTexts(t.At({"Objects", "Users ("})).contains(m_user + "@" + qEnvironmentVariable("WENDLE_TEST_HOST")));
  QVERIFY(t.ChildTexts(t.At({"Objects", "Functions ("})).contains(m_udf));
  QCOMPARE(t.ChildTexts(t.At({"Objects", "User defined datatypes ("})), (QStringList{m_datatype, "money"}));
  QCOMPARE(t.ChildTexts(t.At({"Objects", "System variables"})), (QStringList{"GLOBAL", "LOCAL"}));
  // GLOBAL children read "name=value".
  QVERIFY(t.ChildTexts(t.At({"Objects", "System variables", "GLOBAL"})).contains("max_allowed_packet=67108864"));
  QVERIFY(t.Model()->rowCount(t.At({"Objects", "System variables", "LOCAL"})) > 100);
  QVERIFY(t.treeView->isExpanded(t.At({"root"})));
  QVERIFY(t.treeView->isExpanded(t.At({"Objects"})));

  // Server values captured while the global variables were read.
  std::unique_ptr<TMysqlResult> r;
  QVERIFY(m_admin->Query("SELECT @@datadir, @@basedir", TQueryMode::StoreResult, &r));
  // The tree captured these while it read the global variables; datadir and basedir are compared
  // with the server's own answer, trimmed.
  QCOMPARE(t.session.Captures().maxAllowedPacket, qint64(67108864));
  QCOMPARE(t.session.Captures().dataFolder, r->Value(0).trimmed());
  QCOMPARE(t.session.Captures().baseFolder, r->Value(1).trimmed());

  for (const QString& line : {"Database: " + m_odd, QString("Reading users..."), QString("Reading UDFs..."),
                              QString("Reading user variables..."), QString("Reading global variables..."),
                              QString("Reading local variables...")})
    QVERIFY2(t.journal.contains(line), qPrintable(line));
  // TableNames holds views as well as tables.
  QVERIFY(t.tree->TableNames().contains(m_view));
  QVERIFY(t.tree->TableNames().contains(m_child));
  QVERIFY(m_t->ruled.test(size_t(TCommand::actAddDatabase)));
  QVERIFY(m_t->ruled.test(size_t(TCommand::actAddView)));

  // After connecting the server node is selected and lists the databases.
  QCOMPARE(t.Selected(), qEnvironmentVariable("WENDLE_TEST_HOST"));
  QCOMPARE(t.tree->ListKind(), int(lkDatabases));
  const int oddRow = t.Column(t.tree->ObjectList(), 0).indexOf(m_odd);
  QVERIFY(oddRow >= 0);
  // The Tables cell counts tables and views together: m_odd's three tables plus one view give "4".
  QCOMPARE(t.tree->ObjectList()->Row(oddRow)->cells, (QStringList{m_odd, "4", "utf8mb4", "utf8mb4_unicode_ci"}));
  VerifyStatementsRun(t.Statements());
}

void TstConnectionTree::objectListForEveryNodeKind_data() {
  QTest::addColumn<QStringList>("path");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("banner");  // "*" = the node's text
  QTest::addColumn<QStringList>("headers");
  // -1 is resolved to the node's child count in the test; -2 or lower only requires more than ten
  // rows.
  QTest::addColumn<int>("rows");         // -1: the node's number of children
  QTest::addColumn<QStringList>("row");  // one expected row ("" cells are not compared)

  const QString host = qEnvironmentVariable("WENDLE_TEST_HOST");
  const QString account = m_user + "@" + host;
  QTest::newRow("server") << QStringList{"root"} << int(lkDatabases) << "Databases"
                          << "Connection " + host << QStringList{"Name", "Tables", "Character set", "Collation"} << -1
                          << QStringList{m_empty, "0", "utf8mb4", "utf8mb4_unicode_ci"};
  // Four rows: three tables and one view. A view row has dashes for its data size, rows, row
  // format and dates.
  QTest::newRow("database") << QStringList{"root", m_odd} << int(lkTables) << "Tables and Views"
                            << "Database: " + m_odd << QStringList{"Name",       "Type",    "Data size", "Rows",
                                                                   "Row format", "Created", "Changed",   "Comments"}
                            << 4 << QStringList{m_view, "- VIEW -", "---", "---", "---", "---", "---", "VIEW"};
  // The empty MyISAM keyword table reads "0 bytes" and 0 rows with a Fixed row format.
  QTest::newRow("tables folder") << QStringList{"root", m_odd, "Tables ("} << int(lkTables) << "Tables"
                                 << "Database: " + m_odd + " - Tables (3)" << QStringList{"Name", "Type"} << 3
                                 << QStringList{m_keyword, "MyISAM", "0 bytes", "0", "Fixed"};
  QTest::newRow("views folder") << QStringList{"root", m_odd, "Views ("} << int(lkTables) << "Views"
                                << "Database: " + m_odd + " - Views (1)" << QStringList{"Name", "Type"} << 1
                                << QStringList{m_view, "- VIEW -"};
  QTest::newRow("stored procs folder") << QStringList{"root", m_odd, "Stored procedures ("} << int(lkRoutines)
                                       << "Stored procedures"
                                       << "Stored procedures (1) (" + m_odd + ")"
                                       << QStringList{"Name", "Type", "Specific name", "Language"} << 1
                                       << QStringList{m_routine, "PROCEDURE", m_routine, "SQL"};
  // A routine is shown as 16 name/value property rows, one of them its comment.
  QTest::newRow("routine") << QStringList{"root", m_odd, "Stored procedures (", m_routine} << int(lkRoutine)
                           << "Stored procedure"
                           << "Stored procedure: " + m_odd + "." + m_routine << QStringList{"Name", "Value"} << 16
                           << QStringList{"Comment", "it's"};
  QTest::newRow("objects") << QStringList{"Objects"} << int(lkObjects) << "Objects"
                           << "All objects" << QStringList{"Component", "Items"} << 4
                           << QStringList{"User defined datatypes", "2"};
  QTest::newRow("users") << QStringList{"Objects", "Users ("} << int(lkUsers) << "Users"
                         << "*" << QStringList{"User", "Host"} << -1 << QStringList{m_user, host};
  // -2: an account's property list is only required to be longer than ten rows.
  QTest::newRow("account") << QStringList{"Objects", "Users (", account} << int(lkAccount) << "User"
                           << "User: " + account << QStringList{"Name", "Value"} << -2 << QStringList{"User", m_user};
  QTest::newRow("functions") << QStringList{"Objects", "Functions ("} << int(lkFunctions) << "Functions"
                             << "*" << QStringList{"Function name", "Return value", "Library name", "Aggregate"} << -1
                             << QStringList{m_udf, "0", "tst_udf.so", "function"};
  QTest::newRow("function") << QStringList{"Objects", "Functions (", m_udf} << int(lkFunction)
                            << "User defined function"
                            << "UDF: " + m_udf << QStringList{"Name", "Value"} << 4 << QStringList{"dl", "tst_udf.so"};
  QTest::newRow("datatypes") << QStringList{"Objects", "User defined datatypes ("} << int(lkDatatypes) << "Variables"
                             << "*" << QStringList{"Name", "From", "Default value", "Values"} << 2
                             << QStringList{m_datatype, "VARCHAR", "x'y", "20", "1", "0", "0"};
  QTest::newRow("datatype") << QStringList{"Objects", "User defined datatypes (", "money"} << int(lkDatatype)
                            << "User defined datatypes"
                            << "Data type: money" << QStringList{"Name", "Value"} << 7
                            << QStringList{"Type_values", "10,2"};
  // An empty cell is not compared, so the GLOBAL row's item count is left unchecked.
  QTest::newRow("system variables") << QStringList{"Objects", "System variables"} << int(lkVariableGroups)
                                    << "System variables"
                                    << "System variables: System variables" << QStringList{"Range", "Items"} << 2
                                    << QStringList{"GLOBAL", ""};
  QTest::newRow("global") << QStringList{"Objects", "System variables", "GLOBAL"} << int(lkVariables)
                          << "System variables"
                          << "System variables: GLOBAL" << QStringList{"Name", "Value"} << -1
                          << QStringList{"max_allowed_packet", "67108864"};
  QTest::newRow("variable") << QStringList{"Objects", "System variables", "GLOBAL", "max_allowed_packet=67108864"}
                            << int(lkVariable) << "Variable"
                            << "Variable: max_allowed_packet" << QStringList{"Name", "Value"} << 1
                            << QStringList{"max_allowed_packet", "67108864"};
}

void TstConnectionTree::objectListForEveryNodeKind() {
  QFETCH(QStringList, path);
  QFETCH(int, kind);
  QFETCH(QString, caption);
  QFETCH(QString, banner);
  QFETCH(QStringList, headers);
  QFETCH(int, rows);
  QFETCH(QStringList, row);
  OpenTree(Filter());
  TTreeUnderTest& t = *m_t;
  const QModelIndex node = t.At(path);
  QVERIFY2(node.isValid(), qPrintable(path.join(" / ")));
  // The journal is cleared so that Statements afterwards holds only what selecting this node sent.
  t.journal.clear();
  t.tree->SelectNode(node);
  QCOMPARE(t.tree->ListKind(), kind);
  QCOMPARE(t.FieldsCaption(), caption);
  QCOMPARE(t.tree->InfoBannerText(), banner == "*" ? node.data().toString() : banner);
  QCOMPARE(t.tree->InfoBannerIcon(), node.data(TConnectionTreeModel::IconRole).toInt());
  // Only the leading headers are compared; lists may have more columns than the row lists.
  QCOMPARE(t.Headers(t.tree->ObjectList()).mid(0, headers.size()), headers);
  const TObjectListModel* list = t.tree->ObjectList();
  // -1 becomes the node's child count. Any value below -1 falls to the "more than ten" check.
  if (rows == -1) rows = t.Model()->rowCount(node);
  if (rows >= 0)
    QCOMPARE(list->RowCount(), rows);
  else
    QVERIFY(list->RowCount() > 10);
  // The expected row is found by its first cell, so the tests do not depend on list order.
  const int at = t.Column(list, 0).indexOf(row[0]);
  QVERIFY2(at >= 0, qPrintable(row[0] + " not in " + t.Column(list, 0).join(", ")));
  for (int c = 1; c < row.size(); ++c)
    if (!row[c].isEmpty()) QCOMPARE(list->Row(at)->cells.value(c), row[c]);
  QCOMPARE(t.errors, QStringList());
  // Only table and view nodes set the status text; every other kind leaves it empty.
  QCOMPARE(t.statusText, QString());
  QVERIFY(!t.PageShown("tsIndexes"));
  // Some node kinds show data already read and send no statement, so the check runs only when
  // something was sent.
  if (!t.Statements().isEmpty()) VerifyStatementsRun(t.Statements());
}

void TstConnectionTree::tableAndViewNodesFillFieldsIndexesForeignKeysAndTriggers() {
  OpenTree(Filter());
  TTreeUnderTest& t = *m_t;
  // Tab 1 is tsIndexes; selecting a table must leave it in front.
  t.pages->setCurrentIndex(1);  // the Indexes page stays in front for a table
  QVERIFY(t.Select({"root", m_odd, "Tables (", m_child}));
  QCOMPARE(t.tree->ListKind(), int(lkColumns));
  QCOMPARE(t.FieldsCaption(), QString("Fields"));
  QCOMPARE(t.tree->InfoBannerText(), "Table: " + m_child);
  QCOMPARE(t.statusText, m_odd + "." + m_child);
  QCOMPARE(t.pages->currentIndex(), 1);
  QVERIFY(t.PageShown("tsIndexes"));
  QVERIFY(!t.PageShown("tsData"));
  QCOMPARE(t.tree->CurrentTable()->TableName, m_child);
  QCOMPARE(t.tree->CurrentDatabase()->DatabaseName, m_odd);

  const TObjectListModel* list = t.tree->ObjectList();
  QCOMPARE(list->RowCount(), 2);
  // The id column reads int(11) and carries both primary and auto-increment in its description,
  // with the primary-field icon.
  QCOMPARE(list->Row(0)->cells, (QStringList{"id", "int(11)", "No", "primary, autoinc", "PRI", "", ""}));
  QCOMPARE(list->Row(0)->icon, int(TreeIcon::PrimaryField));
  QCOMPARE(list->Row(1)->cells.mid(0, 5), (QStringList{"pid", "int(11)", "Yes", "multiple", "MUL"}));
  QCOMPARE(list->Row(1)->icon, int(TreeIcon::Field));

  QCOMPARE(t.Column(t.tree->IndexList(), 0), (QStringList{"PRIMARY", m_index}));
  QCOMPARE(t.tree->IndexList()->Row(1)->cells.mid(1, 2), (QStringList{"1", "pid"}));
  QCOMPARE(t.tree->IndexList()->Row(1)->icon, int(TreeIcon::Index));
  QVERIFY(!t.tree->ForeignKeyPages()->isHidden());
  QCOMPARE(t.tree->ForeignKeyList()->RowCount(), 1);
  // The cells are constraint, an empty cell, column, referenced table, referenced column, then the
  // update rule and the delete rule.
  QCOMPARE(t.tree->ForeignKeyList()->Row(0)->cells,
           (QStringList{m_constraint, "", "pid", m_parent, "id col", "SET NULL", "CASCADE"}));

  QVERIFY(!t.tree->TriggerPages()->isHidden());
  const TObjectListModel* triggers = t.tree->TriggerList();
  QCOMPARE(t.Column(triggers, 0), (QStringList{m_before, m_after}));
  QCOMPARE(triggers->Row(0)->cells.mid(1, 3),
           (QStringList{"INSERT", "BEFORE", "BEGIN \u00b6   SET NEW.pid = NEW.pid; \u00b6 END"}));
  QCOMPARE(triggers->Row(0)->icon, int(TreeIcon::TriggerBefore));
  QCOMPARE(triggers->Row(1)->icon, int(TreeIcon::TriggerAfter));

  // The enabling rules (commands not built yet are off in the window whatever they say).
  auto enabled = [this](const char* name) { return m_t->ruled.test(size_t(*CommandFromName(name))); };
  for (const char* name : {"actEditTable", "actRenameTable", "actCopyTable", "actAddTrigger", "actAddForeignKey",
                           "actCreateIndex", "actRemoveTable"})
    QVERIFY2(enabled(name), name);
  for (const char* name : {"actEditView", "actDropTrigger", "actAlterTrigger", "actRemoveDatabase"})
    QVERIFY2(!enabled(name), name);
  // Choosing a trigger row alone turns the trigger drop and alter commands on, so the tree re-runs
  // the rules for list selections too.
  t.tree->TriggerListView()->setCurrentIndex(triggers->index(0, 0));
  QVERIFY(enabled("actDropTrigger") && enabled("actAlterTrigger"));
  TStringTrigger selected;
  QVERIFY(t.tree->SelectedTrigger(&selected));
  QCOMPARE(selected.Name, m_before);

  // A view: no index page, no triggers, no foreign keys; its own commands.
  QVERIFY(t.Select({"root", m_odd, "Views (", m_view}));
  QCOMPARE(t.tree->InfoBannerText(), "View: " + m_view);
  QVERIFY(!t.PageShown("tsIndexes"));
  // With the Indexes tab hidden for a view, the front page falls back to tab 0.
  QCOMPARE(t.pages->currentIndex(), 0);
  QVERIFY(t.tree->TriggerPages()->isHidden());
  QVERIFY(t.tree->ForeignKeyPages()->isHidden());
  QCOMPARE(t.Column(list, 0), (QStringList{"id", "pid"}));
  QCOMPARE(t.tree->IndexList()->RowCount(), 0);
  QVERIFY(enabled("actEditView") && !enabled("actEditTable") && !enabled("actAddTrigger"));

  // MyISAM: no foreign keys to add or show.
  QVERIFY(t.Select({"root", m_odd, "Tables (", m_keyword}));
  QVERIFY(t.tree->ForeignKeyPages()->isHidden());
  QVERIFY(!enabled("actAddForeignKey"));
  QCOMPARE(t.errors, QStringList());
  VerifyStatementsRun(t.Statements());
}

void TstConnectionTree::columnWidthsSetByHandStay() {
  OpenTree(m_db);
  TTreeUnderTest& t = *m_t;
  QHeaderView* header = t.tree->ObjectListView()->header();
  QVERIFY(t.Select({"root", m_db, "Tables (", "t1"}));
  // The column fitting is posted to the event loop after a refill, so posted events are delivered
  // before widths are read.
  QCoreApplication::sendPostedEvents();  // the columns are fitted after the refill
  // The user drags the second column's handle: the width is the user's from then on.
  const QPoint handle(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, handle);
  header->resizeSection(1, 333);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, handle);
  QVERIFY(t.Select({"root", m_db, "Tables (", "t2"}));
  QCoreApplication::sendPostedEvents();
  // t2's columns are fitted again, yet the width set by hand stays 333.
  QCOMPARE(header->sectionSize(1), 333);
  QCOMPARE(t.Column(t.tree->ObjectList(), 0), (QStringList{"a", "b"}));
  QVERIFY(t.Select({"root", m_db, "Views (", "v1"}));
  QCoreApplication::sendPostedEvents();
  QCOMPARE(header->sectionSize(1), 333);  // the same list with the same columns
  QCOMPARE(t.Column(t.tree->ObjectList(), 0), (QStringList{"id", "name"}));

  // A language switch renames the columns in place.
  header->resizeSection(1, 222);
  // Catalog texts are overridden only long enough for ApplyCatalogCaptions to take them; after
  // Reset the headers still show the applied captions.
  Catalog::SetWrittenText("colType", "Typ");
  Catalog::SetWrittenText("itColumnIndexName", "Indexname");
  t.tree->ApplyCatalogCaptions();
  Catalog::Reset();
  QCOMPARE(t.tree->ObjectList()->headerData(1, Qt::Horizontal).toString(), QString("Typ"));
  QCOMPARE(t.tree->IndexList()->headerData(0, Qt::Horizontal).toString(), QString("Indexname"));
  // Renaming the columns keeps both the hand-set width and the rows.
  QCOMPARE(header->sectionSize(1), 222);
  QCOMPARE(t.tree->ObjectList()->RowCount(), 2);
}

void TstConnectionTree::objectListInteractionEnablesCommands() {
  OpenTree(m_db);
  TTreeUnderTest& t = *m_t;
  QTreeView* view = t.tree->ObjectListView();
  const TObjectListModel* list = t.tree->ObjectList();
  // The enabling rules (commands not built yet are off in the window whatever they say).
  auto enabled = [this](const char* name) { return m_t->ruled.test(size_t(*CommandFromName(name))); };

  QVERIFY(t.Select({"root", m_db, "Tables (", "t1"}));
  QVERIFY(!enabled("actEditField"));
  // Row 0 is the first column, so moving to the top or to the previous field is off while moving
  // to the bottom is on.
  view->setCurrentIndex(list->index(0, 0));
  QVERIFY(enabled("actEditField") && enabled("actDeleteField") && enabled("actMoveBottom"));
  QVERIFY(!enabled("actMoveTop") && !enabled("actPriorField"));
  QCOMPARE(t.tree->SelectedField()->FieldName, QString("id"));
  // Row 2 is note, the last of t1's three columns, so the rules flip.
  view->setCurrentIndex(list->index(2, 0));
  QVERIFY(enabled("actMoveTop") && !enabled("actMoveBottom") && !enabled("actNextField"));

  QTreeView* indexes = t.tree->IndexListView();
  QCOMPARE(t.Column(t.tree->IndexList(), 0), (QStringList{"PRIMARY", "u name"}));
  // The primary key can be dropped but not edited; the unique key `u name` allows both.
  indexes->setCurrentIndex(t.tree->IndexList()->index(0, 0));
  QVERIFY(enabled("actDropIndex") && !enabled("actEditIndex"));
  indexes->setCurrentIndex(t.tree->IndexList()->index(1, 0));
  QVERIFY(enabled("actDropIndex") && enabled("actEditIndex"));
  QCOMPARE(t.tree->SelectedIndex()->IndexName, QString("u name"));

  // A view's columns cannot be edited.
  QVERIFY(t.Select({"root", m_db, "Views (", "v1"}));
  view->setCurrentIndex(list->index(0, 0));
  QVERIFY(!enabled("actEditField") && !enabled("actMoveBottom"));

  // The database's list: table rows allow columns, indexes and (InnoDB) foreign keys.
  QVERIFY(t.Select({"root", m_db}));
  const int t1 = t.Column(list, 0).indexOf("t1");
  const int t2 = t.Column(list, 0).indexOf("t2");
  const int v1 = t.Column(list, 0).indexOf("v1");
  view->setCurrentIndex(list->index(t1, 0));
  QVERIFY(enabled("actAddField") && enabled("actCreateIndex") && enabled("actAddForeignKey"));
  QCOMPARE(t.tree->CurrentTable()->TableName, QString("t1"));
  view->setCurrentIndex(list->index(t2, 0));
  QVERIFY(enabled("actAddField") && !enabled("actAddForeignKey"));
  view->setCurrentIndex(list->index(v1, 0));
  QVERIFY(!enabled("actAddField") && !enabled("actCreateIndex"));

  // A double-click on a row opens its node.
  emit view->doubleClicked(list->index(t2, 0));
  QCOMPARE(t.Selected(), QString("t2"));
  QVERIFY(t.Select({"root"}));
  emit view->doubleClicked(list->index(t.Column(list, 0).indexOf(m_db), 0));
  QCOMPARE(t.Selected(), m_db);
  QCOMPARE(t.errors, QStringList());
}

void TstConnectionTree::backwardForwardAndLevelUp() {
  OpenTree(m_db);
  TTreeUnderTest& t = *m_t;
  // The enabling rules (commands not built yet are off in the window whatever they say).
  auto enabled = [this](const char* name) { return m_t->ruled.test(size_t(*CommandFromName(name))); };
  const TNavigationHistory& history = t.tree->History();
  // Opening records one entry, the server node selected on connect.
  QCOMPARE(history.Count(), 1);
  QVERIFY(!enabled("actBackward") && !enabled("actForward"));

  QVERIFY(t.Select({"root", m_db}));
  QVERIFY(t.Select({"root", m_db, "Tables (", "t1"}));
  // Server, database and t1: three entries, with the position (zero-based) on the last.
  QCOMPARE(history.Count(), 3);
  m_form->Action("actBackward")->trigger();
  QCOMPARE(t.Selected(), m_db);
  QCOMPARE(history.Position(), 1);
  t.tree->Backward();
  QCOMPARE(t.At({"root"}), t.treeView->currentIndex());
  QVERIFY(!enabled("actBackward") && enabled("actForward"));
  // At position 0 Backward does nothing and the position stays 0.
  t.tree->Backward();  // nothing before the first entry
  QCOMPARE(history.Position(), 0);
  m_form->Action("actForward")->trigger();
  QCOMPARE(t.Selected(), m_db);
  // Moving through the history does not add entries.
  QCOMPARE(history.Count(), 3);  // moving through the history records nothing

  t.tree->Forward();
  QCOMPARE(t.Selected(), QString("t1"));
  // LevelUp from t1 at position 2 adds an entry: four entries, and the position moves to 3.
  t.tree->LevelUp();  // a hidden command: the window's action stays off
  QVERIFY(t.Selected().startsWith("Tables ("));
  QCOMPARE(history.Count(), 4);
  QCOMPARE(history.Position(), 3);

  // "Refresh all" selects the folder again, now a new node; the old entries name nodes
  // that are gone: going back to them moves the position and leaves the selection alone.
  m_form->Action("actRefreshAll")->setEnabled(true);  // the window enables it on connecting
  m_form->Action("actRefreshAll")->trigger();
  const QModelIndex folder = t.treeView->currentIndex();
  QVERIFY(t.Selected().startsWith("Tables ("));
  // The refresh re-selects the folder as a new node and records a fifth entry at position 4.
  QCOMPARE(history.Count(), 5);
  // Entry 3 names the old folder node, which is gone: the position moves but the selection stays
  // on the new folder.
  t.tree->Backward();
  QCOMPARE(history.Position(), 3);
  QCOMPARE(t.treeView->currentIndex(), folder);
  t.tree->Backward();
  t.tree->Backward();
  QCOMPARE(history.Position(), 1);
  QCOMPARE(t.treeView->currentIndex(), folder);
  // Three steps forward from position 1 reach the last entry, 4, and Forward turns off.
  t.tree->Forward();
  t.tree->Forward();
  t.tree->Forward();
  QCOMPARE(history.Position(), 4);
  QVERIFY(!enabled("actForward"));

  // Closing empties the history, the model, the list and its columns, and the banner.
  t.tree->Close();
  QCOMPARE(history.Count(), 0);
  QCOMPARE(t.Model()->rowCount(), 0);
  QCOMPARE(t.tree->ListKind(), int(lkNone));
  QCOMPARE(t.tree->ObjectList()->columnCount(), 0);
  QVERIFY(!enabled("actBackward") && !enabled("actLevelUp"));
  QCOMPARE(t.tree->InfoBannerText(), QString());
}

void TstConnectionTree::treeMenus_data() {
  // An empty path asks for the menu with no node, as for a click on empty space.
  QTest::addColumn<QStringList>("path");  // empty: no node
  QTest::addColumn<QStringList>("entries");
  // Shared by both tables; the InnoDB one adds actAddForeignKey at the end.
  const QStringList table{"actEditData",   "*actEditTable",  "actRenameTable", "actShowCreateTable", "actRefreshTable",
                          "actEmptyTable", "actRemoveTable", "actCopyTable",   "actMoveTable",       "actAddTrigger",
                          "actAddField",   "actCreateIndex", "actPrimaryKeys"};
  const QStringList users{"actUserManager", "actRefreshUsers", "actAddUser"};
  QTest::newRow("no node") << QStringList{}
                           << QStringList{"*actDisconnect", "actChangeUser", "actAddUser", "actEditUser",
                                          "actDeleteUser",  "actAddUDF",     "actDropUDF", "actRefreshAll"};
  QTest::newRow("server") << QStringList{"root"} << QStringList{"*actDisconnect", "actChangeUser", "actAddDatabase",
                                                                "actAddUser",     "actEditUser",   "actDeleteUser",
                                                                "actAddUDF",      "actDropUDF",    "actRefreshAll"};
  QTest::newRow("database") << QStringList{"root", m_odd}
                            << QStringList{"actRenameDatabase",  "*actEditDatabase",  "actShowCreateDatabase",
                                           "actRefreshDatabase", "actRemoveDatabase", "actAddTable",
                                           "actAddView",         "actAddStoredProc"};
  QTest::newRow("tables folder") << QStringList{"root", m_odd, "Tables ("}
                                 << QStringList{"*actAddTable", "actRefreshDatabase"};
  QTest::newRow("views folder") << QStringList{"root", m_odd, "Views ("}
                                << QStringList{"actAddView", "actRefreshDatabase"};
  QTest::newRow("stored procs folder") << QStringList{"root", m_odd, "Stored procedures ("}
                                       << QStringList{"actAddStoredProc", "actRefreshDatabase"};
  QTest::newRow("innodb table") << QStringList{"root", m_odd, "Tables (", m_child}
                                << table + QStringList{"actAddForeignKey"};
  QTest::newRow("myisam table") << QStringList{"root", m_odd, "Tables (", m_keyword} << table;
  QTest::newRow("view") << QStringList{"root", m_odd, "Views (", m_view}
                        << QStringList{"actEditData", "*actEditView", "actShowCreateTable", "actRemoveTable"};
  QTest::newRow("routine") << QStringList{"root", m_odd, "Stored procedures (", m_routine}
                           << QStringList{"actEditStoredProc", "actShowCreateStoredProc", "actDropStoredProc"};
  // A node without commands shows one text line, which Entries names by its text.
  QTest::newRow("objects") << QStringList{"Objects"} << QStringList{"* No context menu available *"};
  QTest::newRow("users") << QStringList{"Objects", "Users ("} << users;
  QTest::newRow("account") << QStringList{"Objects", "Users (", m_user + "@" + qEnvironmentVariable("WENDLE_TEST_HOST")}
                           << users + QStringList{"actEditUser", "actDeleteUser"};
  QTest::newRow("functions") << QStringList{"Objects", "Functions ("} << QStringList{"actRefreshUDFs", "actAddUDF"};
  QTest::newRow("function") << QStringList{"Objects", "Functions (", m_udf}
                            << QStringList{"actRefreshUDFs", "actAddUDF", "actDropUDF"};
  QTest::newRow("datatypes") << QStringList{"Objects", "User defined datatypes ("}
                             << QStringList{"actRefreshUserVariables", "actAddUserVariable"};
  QTest::newRow("datatype") << QStringList{"Objects", "User defined datatypes (", "money"}
                            << QStringList{"actRefreshUserVariables", "actAddUserVariable", "actEditUserVariable",
                                           "actDropUserVariable"};
  QTest::newRow("system variables") << QStringList{"Objects", "System variables"} << QStringList{"actRefreshSysVArs"};
  QTest::newRow("local") << QStringList{"Objects", "System variables", "LOCAL"} << QStringList{"actRefreshSysVArs"};
  QTest::newRow("variable") << QStringList{"Objects", "System variables", "GLOBAL", "max_allowed_packet=67108864"}
                            << QStringList{"actRefreshSysVArs", "actEditVariable"};
}

void TstConnectionTree::treeMenus() {
  QFETCH(QStringList, path);
  QFETCH(QStringList, entries);
  OpenTree(Filter());
  // An empty path passes an invalid index, the menu for no node.
  const QModelIndex node = path.isEmpty() ? QModelIndex() : m_t->At(path);
  QVERIFY(path.isEmpty() || node.isValid());
  std::unique_ptr<QMenu> menu = m_t->tree->BuildTreeMenu(node);
  QCOMPARE(Entries(*menu), entries);
  // Every command is the window's own.
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->objectName().startsWith("act")) QCOMPARE(a->parent(), static_cast<QObject*>(m_form.get()));
}

void TstConnectionTree::listMenus_data() {
  QTest::addColumn<QStringList>("path");
  // The row is found by its first-column caption; an empty caption builds the menu for the list's
  // empty space (row -1).
  QTest::addColumn<QString>("row");  // caption of the row; empty: no row
  QTest::addColumn<QStringList>("entries");
  QTest::newRow("server, no row") << QStringList{"root"} << "" << QStringList{"actAddDatabase"};
  QTest::newRow("server, database row") << QStringList{"root"} << m_odd
                                        << QStringList{
                                               "actRenameDatabase",  "actEditDatabase",   "actShowCreateDatabase",
                                               "actRefreshDatabase", "actRemoveDatabase", "actAddTable",
                                               "actAddView",         "actAddStoredProc"};
  QTest::newRow("database, view row") << QStringList{"root", m_odd} << m_view
                                      << QStringList{"actEditData", "actEditView", "actShowCreateTable",
                                                     "actRemoveTable"};
  QTest::newRow("table, no row") << QStringList{"root", m_odd, "Tables (", m_child} << "" << QStringList{"actAddField"};
  QTest::newRow("table, column row") << QStringList{"root", m_odd, "Tables (", m_child} << "pid"
                                     << QStringList{"actAddField",    "actEditField", "actRenameField",
                                                    "actDeleteField", "actMoveTop",   "actMoveBottom"};
  QTest::newRow("view, column row") << QStringList{"root", m_odd, "Views (", m_view} << "pid"
                                    << QStringList{"* No context menu available for this view *"};
  QTest::newRow("routine, property row") << QStringList{"root", m_odd, "Stored procedures (", m_routine} << "Body"
                                         << QStringList{"* No context menu available for detailed info view *"};
  QTest::newRow("routines, routine row") << QStringList{"root", m_odd, "Stored procedures ("} << m_routine
                                         << QStringList{"actAddStoredProc", "actEditStoredProc",
                                                        "actShowCreateStoredProc", "actDropStoredProc"};
  QTest::newRow("users, account row") << QStringList{"Objects", "Users ("} << m_user
                                      << QStringList{"actUserManager", "actRefreshUsers", "actAddUser", "actEditUser",
                                                     "actDeleteUser"};
  QTest::newRow("global, variable row") << QStringList{"Objects", "System variables", "GLOBAL"} << "max_allowed_packet"
                                        << QStringList{"actRefreshSysVArs", "actEditVariable"};
  QTest::newRow("objects, no row") << QStringList{"Objects"} << "" << QStringList{"* No context menu available *"};
}

void TstConnectionTree::listMenus() {
  QFETCH(QStringList, path);
  QFETCH(QString, row);
  QFETCH(QStringList, entries);
  OpenTree(Filter());
  QVERIFY(m_t->Select(path));
  const int at = row.isEmpty() ? -1 : m_t->Column(m_t->tree->ObjectList(), 0).indexOf(row);
  QVERIFY(row.isEmpty() || at >= 0);
  // The menu depends on the selected node and the row; -1 means no row.
  std::unique_ptr<QMenu> menu = m_t->tree->BuildListMenu(at);
  QCOMPARE(Entries(*menu), entries);
}

void TstConnectionTree::addTableNodeAddsReplacesAndFinds() {
  OpenTree(m_db);
  TTreeUnderTest& t = *m_t;
  // A table created behind the tree's back; the tree learns of it only through AddTableNode.
  const QString added = "new " + kOdd;
  QVERIFY(Exec("DROP TABLE IF EXISTS " + QuoteName(m_db, added)));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, added) + " (i int) ENGINE=InnoDB COMMENT 'first'"));
  // "_" in a name is a LIKE wildcard; t_1 must not be taken for t1 or the other way round.
  QVERIFY(Exec("CREATE TABLE IF NOT EXISTS " + QuoteName(m_db, "t_1") + " (i int)"));

  // Database lookup is case-sensitive: the upper-cased name finds nothing.
  const QModelIndex dbNode = t.tree->FindDatabaseNode(m_db);
  QVERIFY(dbNode.isValid());
  QVERIFY(!t.tree->FindDatabaseNode(m_db.toUpper()).isValid());
  QVERIFY(t.Select({"root", m_db}));
  const int listed = t.tree->ObjectList()->RowCount();

  // No node to replace is passed, so a new node is made. Tables goes from 3 (t1, t2, secret) to 4.
  const QModelIndex node = t.tree->AddTableNode(dbNode, added, {}, true);
  QVERIFY(node.isValid());
  QCOMPARE(node.data().toString(), added);
  QCOMPARE(t.At({"root", m_db, "Tables ("}).data().toString(), QString("Tables (4)"));
  QCOMPARE(t.tree->FindTableNode(m_db, added), node);
  // FindTableNode finds views too, under their own folder; lookup is case-sensitive, so "T1" finds
  // nothing.
  QCOMPARE(t.tree->FindTableNode(m_db, "v1"), t.At({"root", m_db, "Views (", "v1"}));
  QVERIFY(!t.tree->FindTableNode(m_db, "T1").isValid());
  QVERIFY(t.tree->TableNames().contains(added));
  QCOMPARE(t.tree->ObjectList()->RowCount(), listed + 1);  // the database's list follows

  // Replacing keeps the node and its place in the history; the table object is new.
  QVERIFY(t.Select({"root", m_db, "Tables (", added}));
  QVERIFY(Exec("ALTER TABLE " + QuoteName(m_db, added) + " ADD COLUMN j int, COMMENT 'second'"));
  // Passing the existing node replaces it in place and returns the same index. The current table
  // is read again, so the new comment and column show while the count stays at 4.
  QCOMPARE(t.tree->AddTableNode(dbNode, added, node, true), node);
  QCOMPARE(t.tree->CurrentTable()->Status.Comment, QString("second"));
  QCOMPARE(t.Column(t.tree->ObjectList(), 0), (QStringList{"i", "j"}));
  QCOMPARE(t.At({"root", m_db, "Tables ("}).data().toString(), QString("Tables (4)"));

  // A name the server does not know gives an invalid index and no node.
  QVERIFY(!t.tree->AddTableNode(dbNode, "no such table", {}, true).isValid());
  // t_1 must be read as itself even though "_" is a LIKE wildcard; it becomes the fifth table.
  const QModelIndex underscore = t.tree->AddTableNode(dbNode, "t_1", {}, true);
  QCOMPARE(underscore.data().toString(), QString("t_1"));
  QCOMPARE(t.At({"root", m_db, "Tables ("}).data().toString(), QString("Tables (5)"));
  QCOMPARE(t.errors, QStringList());
  VerifyStatementsRun(t.Statements());
  // Only reached when every check passed; otherwise cleanupTestCase removes these tables with
  // m_db.
  QVERIFY(Exec("DROP TABLE " + QuoteName(m_db, added) + ", " + QuoteName(m_db, "t_1")));
}

void TstConnectionTree::refreshAllAndShowSystemDatabases() {
  // mysql is in the filter but hidden, because init turns hideSysDB on.
  OpenTree("mysql," + m_db);
  TTreeUnderTest& t = *m_t;
  QCOMPARE(t.ChildTexts(t.At({"root"})), QStringList{m_db});
  QAction* show = m_form->Action("actHideSysDb");
  // setChecked does not emit triggered, so the tree is not told; the trigger below flips the state
  // to checked and tells it.
  show->setChecked(false);  // the starting state, set without a signal
  show->trigger();          // checked: system databases shown
  QStringList shown = t.ChildTexts(t.At({"root"}));
  shown.sort();
  QCOMPARE(shown, (QStringList{"mysql", m_db}));
  QCOMPARE(t.treeView->currentIndex(), t.At({"root"}));
  // With mysql shown, the server stays selected and its list now has two rows.
  QCOMPARE(t.tree->ObjectList()->RowCount(), 2);

  show->trigger();
  QCOMPARE(t.ChildTexts(t.At({"root"})), QStringList{m_db});
  // Hiding again rebuilds the database nodes without adding a second Objects node.
  QCOMPARE(t.Model()->rowCount(), 2);  // one Objects node, not a second one

  // "Refresh all" shows what changed on the server.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "later") + " (i int)"));
  t.tree->RefreshAll();
  QVERIFY(t.At({"root", m_db, "Tables (", "later"}).isValid());
  QVERIFY(t.tree->TableNames().contains("later"));
  // Refreshing does not leave duplicate names in TableNames.
  QCOMPARE(t.tree->TableNames().count("t1"), 1);
  QVERIFY(Exec("DROP TABLE " + QuoteName(m_db, "later")));
  QCOMPARE(t.errors, QStringList());
}

void TstConnectionTree::accountThatMayReadLittle() {
  // An empty filter with the limited account: the tree shows whatever the account can see.
  OpenTree(QString(), m_user, m_password);
  TTreeUnderTest& t = *m_t;
  // No mysql.user, no mysql.func, no mysql.proc: empty branches, routines from the
  // standard view, and no error dialog for any of it.
  QCOMPARE(t.ChildTexts(t.At({"root"})), QStringList{m_db});
  // The only grant is on one column of secret, so m_db shows that single table and no views or
  // routines.
  QCOMPARE(t.ChildTexts(t.At({"root", m_db})), (QStringList{"Tables (1)", "Views (0)", "Stored procedures (0)"}));
  QCOMPARE(t.At({"Objects", "Users ("}).data().toString(), QString("Users (0)"));
  QCOMPARE(t.At({"Objects", "Functions ("}).data().toString(), QString("Functions (0)"));
  // mysql.proc cannot be read, so the routines come from INFORMATION_SCHEMA.ROUTINES.
  QVERIFY(t.Statements().contains("SELECT * FROM `INFORMATION_SCHEMA`.`ROUTINES`"));
  QCOMPARE(t.errors, QStringList());

  // The table it may not read whole: the refusal is reported, the visible column shown.
  QVERIFY(t.Select({"root", m_db, "Tables (", "secret"}));
  QVERIFY(!t.errors.isEmpty());
  QVERIFY2(t.errors[0].contains("denied"), qPrintable(t.errors[0]));
  QCOMPARE(t.Column(t.tree->ObjectList(), 0), QStringList{"open"});

  // A list the account may not read stays empty, silently.
  const int reported = t.errors.size();
  QVERIFY(t.Select({"Objects", "Users ("}));
  QCOMPARE(t.tree->ObjectList()->RowCount(), 0);
  QCOMPARE(t.errors.size(), reported);
}

void TstConnectionTree::databaseDroppedBetweenTwoClicks() {
  const QString gone = "tst_tree_gone_" + Pid();
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(gone)));
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(gone)));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(gone, "t") + " (i int) ENGINE=InnoDB"));
  OpenTree(gone);
  TTreeUnderTest& t = *m_t;
  // The database is selected first so that its table nodes exist, then dropped on the server
  // behind the tree.
  QVERIFY(t.Select({"root", gone}));
  QVERIFY(Exec("DROP DATABASE " + QuoteName(gone)));

  // The stale table node can still be selected; the failed read is reported and leaves the column
  // and index lists empty.
  QVERIFY(t.Select({"root", gone, "Tables (", "t"}));
  QVERIFY(!t.errors.isEmpty());
  QCOMPARE(t.tree->ObjectList()->RowCount(), 0);
  QCOMPARE(t.tree->IndexList()->RowCount(), 0);

  // Refreshing the database node rebuilds its folders empty and keeps the database selected.
  t.tree->RefreshDatabaseNode(t.At({"root", gone}));
  QCOMPARE(t.ChildTexts(t.At({"root", gone})), (QStringList{"Tables (0)", "Views (0)", "Stored procedures (0)"}));
  QCOMPARE(t.Selected(), gone);
  QCOMPARE(t.tree->ObjectList()->RowCount(), 0);
  // Back to the table node that went away with the refresh: the position moves only.
  t.tree->Backward();
  QCOMPARE(t.Selected(), gone);
  // RefreshAll reads the database list again, and the dropped database disappears.
  t.tree->RefreshAll();
  QCOMPARE(t.ChildTexts(t.At({"root"})), QStringList());
}

void TstConnectionTree::serverWithoutTriggersViewUsesTheAddonDatabase() {
  const QString addon = "tst_tree_legacy_" + Pid();
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(addon)));
  // Opened with triggersViewSupported false, so the tree must use the add-on database in place of
  // the triggers view.
  QVERIFY(m_t->Open(m_db, addon, QString(), QString(), false));
  TTreeUnderTest& t = *m_t;
  // Without the triggers view, tables are listed with SHOW FULL TABLES.
  QVERIFY(t.Statements().contains("SHOW FULL TABLES FROM " + QuoteName(m_db)));
  QVERIFY(t.journal.contains("CREATE DATABASE IF NOT EXISTS " + QuoteName(addon)));
  QCOMPARE(t.At({"root", m_db, "Tables ("}).data().toString(), QString("Tables (3)"));
  // One try per table; none of them has a trigger file, so none is journaled as read.
  QCOMPARE(t.journal.filter("LOAD DATA INFILE").size(), 3);
  QCOMPARE(t.journal.filter(QRegularExpression("^   Table: ")), QStringList());
  // Importing reads the add-on database's raw_triggers table.
  t.tree->ImportServerTriggers();
  QVERIFY(t.journal.contains("SELECT * FROM " + QuoteName(addon, "raw_triggers")));
  QVERIFY(t.Select({"root", m_db, "Tables (", "t1"}));
  QCOMPARE(t.tree->TriggerList()->RowCount(), 0);
  QCOMPARE(t.errors, QStringList());
  // The legacy add-on database was created by the tree, so it is dropped here.
  QVERIFY(Exec("DROP DATABASE " + QuoteName(addon)));
}

// "Refresh database", "Refresh UDFs" and "Refresh datatypes" show what changed on the
// server in their branch.
void TstConnectionTree::refreshCommandsRefillTheirBranch() {
  const QString db = "tst_tree_refresh_" + Pid();
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(db)));
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(db)));
  OpenTree(db);
  TTreeUnderTest& t = *m_t;
  // The Tables folder is selected so that the database refresh applies to this branch.
  QVERIFY(t.Select({"root", db, "Tables ("}));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(db, "later " + kOdd) + " (i int)"));
  QAction* refreshDatabase = m_form->Action("actRefreshDatabase");
  // Checked before triggering, because a disabled action's trigger does nothing.
  QVERIFY(refreshDatabase->isEnabled());
  refreshDatabase->trigger();
  QVERIFY(t.At({"root", db, "Tables (", "later " + kOdd}).isValid());
  QCOMPARE(t.At({"root", db, "Tables ("}).data().toString(), QString("Tables (1)"));

  const QString udf = "tst_udf_later_" + Pid();
  QVERIFY(Exec("INSERT INTO `mysql`.`func` (`name`, `ret`, `dl`, `type`) VALUES (" + m_admin->QuoteString(udf) +
               ", 0, 'tst_udf.so', 'function')"));
  QVERIFY(m_form->Action("actRefreshUDFs")->isEnabled());
  m_form->Action("actRefreshUDFs")->trigger();
  QVERIFY(t.At({"Objects", "Functions (", udf}).isValid());
  // After the refresh the Functions folder is selected, by its new caption.
  QCOMPARE(t.Selected(), t.At({"Objects", "Functions ("}).data().toString());
  QVERIFY(Exec("DELETE FROM `mysql`.`func` WHERE `name` = " + m_admin->QuoteString(udf)));

  // The datatype is added through the admin connection and then deleted in the same test, so later
  // tests still see two datatypes.
  TMySQLDatabases store(FlowOver(m_admin.get()), 3);
  store.AddonDatabaseName = m_addon;
  QVERIFY(TAddonDatabase(store).AddDatatype({"later", "INT", "", "", false, false, false}));
  m_form->Action("actRefreshUserVariables")->trigger();
  QVERIFY(t.At({"Objects", "User defined datatypes (", "later"}).isValid());
  QVERIFY(TAddonDatabase(store).DeleteDatatype("later"));

  QVERIFY(m_form->Action("actRefreshUsers")->isEnabled());
  m_form->Action("actRefreshUsers")->trigger();
  // The users refresh leaves its folder selected too.
  QCOMPARE(t.Selected(), t.At({"Objects", "Users ("}).data().toString());
  QCOMPARE(t.errors, QStringList());
  QVERIFY(Exec("DROP DATABASE " + QuoteName(db)));
}

// After a routine command the Stored procs folders are built again from a fresh read:
// new routines show, the counts follow, and the routine selected before stays selected.
// A routine row of the object list counts as the selected routine.
void TstConnectionTree::refreshRoutineNodesKeepsTheSelectedRoutine() {
  const QString db = "tst_tree_routines_" + Pid();
  const QString first = "p1 " + kOdd;
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(db)));
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(db)));
  // The database starts with one procedure, which is then selected.
  QVERIFY(Exec("CREATE PROCEDURE " + QuoteName(db, first) + " () SELECT 1"));
  OpenTree(db);
  TTreeUnderTest& t = *m_t;
  QVERIFY(t.Select({"root", db, "Stored procedures (", first}));
  // A function is added behind the tree's back; RefreshRoutineNodes must pick it up.
  QVERIFY(Exec("CREATE FUNCTION " + QuoteName(db, "f2") + " () RETURNS INT RETURN 2"));
  t.tree->RefreshRoutineNodes();
  QCOMPARE(t.ChildTexts(t.At({"root", db, "Stored procedures ("})), (QStringList{"f2", first}));
  QCOMPARE(t.At({"root", db, "Stored procedures ("}).data().toString(), QString("Stored procedures (2)"));
  // The same routine stays selected after the folder is rebuilt, and its commands stay on.
  QCOMPARE(t.Selected(), first);
  QCOMPARE(t.tree->SelectedRoutine()->Name, first);
  QVERIFY(t.ruled.test(size_t(TCommand::actEditStoredProc)));

  // With only the folder selected there is no routine until a list row is chosen.
  QVERIFY(t.Select({"root", db, "Stored procedures ("}));
  QVERIFY(!t.tree->SelectedRoutine());
  QTreeView* list = t.tree->ObjectListView();
  // Row 0 is f2, the first routine listed in the folder.
  list->setCurrentIndex(list->model()->index(0, 0));
  QCOMPARE(t.tree->SelectedRoutine()->Name, QString("f2"));
  QVERIFY(t.ruled.test(size_t(TCommand::actShowCreateStoredProc)));
  QCOMPARE(t.errors, QStringList());
  QVERIFY(Exec("DROP DATABASE " + QuoteName(db)));
}

// The Delete key asks, then drops the table, view or database of the node; a "No"
// leaves everything, other nodes drop nothing.
void TstConnectionTree::deleteKeyDropsTheNodesObject() {
  const QString db = "tst_tree_drop_" + Pid() + " " + kOdd.left(6);
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(db)));
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(db)));
  for (const QString& table : {"a " + kOdd, QString("b"), QString("c")})
    QVERIFY(Exec("CREATE TABLE " + QuoteName(db, table) + " (i int)"));
  QVERIFY(Exec("CREATE VIEW " + QuoteName(db, "v " + kOdd) + " AS SELECT 1 AS one"));
  OpenTree(db);
  TTreeUnderTest& t = *m_t;
  // Child texts of the Tables folder, and one Delete key press on the tree view.
  const auto tables = [&] { return t.ChildTexts(t.At({"root", db, "Tables ("})); };
  const auto press = [&] { QTest::keyClick(t.treeView, Qt::Key_Delete); };

  QVERIFY(t.Select({"root", db, "Tables (", "b"}));
  // confirm is still false, so the question is asked and answered No; nothing is dropped.
  press();
  // The question says what goes, from the table's status row as the tree read it.
  QCOMPARE(t.questions,
           QStringList{"Drop table " + db + ".b - are you sure?\n\nThe table holds about 0 rows; they will be lost."});
  QCOMPARE(tables(), (QStringList{"a " + kOdd, "b", "c"}));

  // "Generate SQL only": the statement goes to the SQL editor, nothing is sent.
  t.confirm = true;
  t.sqlOnly = true;
  press();
  QCOMPARE(t.editorText, "DROP TABLE " + QuoteName(db, "b"));
  QCOMPARE(tables(), (QStringList{"a " + kOdd, "b", "c"}));
  QVERIFY(!t.journal.contains("DROP TABLE " + QuoteName(db, "b")));
  QVERIFY(t.Select({"root", db}));
  press();
  QCOMPARE(t.editorText, "DROP DATABASE " + QuoteName(db));
  QVERIFY(t.At({"root", db}).isValid());
  t.sqlOnly = false;

  // A real drop: b is dropped and logged, and the selection moves to the next sibling, c.
  QVERIFY(t.Select({"root", db, "Tables (", "b"}));
  press();
  QCOMPARE(tables(), (QStringList{"a " + kOdd, "c"}));
  QCOMPARE(t.Selected(), QString("c"));  // the next one
  QVERIFY(t.journal.contains("DROP TABLE " + QuoteName(db, "b")));
  QVERIFY(t.journal.contains(">Table \"b\" dropped"));
  // c is now the last table, so after its drop the one before it is selected.
  press();
  QCOMPARE(t.Selected(), QString("a " + kOdd));  // the last one: the one before
  QVERIFY(t.Select({"root", db, "Views (", "v " + kOdd}));
  press();
  // A view's question has no paragraph about rows.
  QCOMPARE(t.questions.last(), "Drop view " + db + ".v " + kOdd + " - are you sure?");
  QCOMPARE(t.ChildTexts(t.At({"root", db, "Views ("})), QStringList());

  // Nodes without a drop command: nothing is asked.
  const int asked = t.questions.size();
  QVERIFY(t.Select({"Objects", "Users ("}));
  press();
  QVERIFY(t.Select({"root", db, "Tables ("}));
  press();
  QCOMPARE(t.questions.size(), asked);

  QVERIFY(t.Select({"root", db}));
  press();
  // Of three tables and one view, b, c and the view are gone, which leaves 1.
  QCOMPARE(t.questions.last(), "Drop database " + db +
                                   " - are you sure?\n\nIt holds 1 tables and views; they and their rows will be lost.");
  QVERIFY(!t.At({"root", db}).isValid());
  std::unique_ptr<TMysqlResult> left;
  // The name is escaped for LIKE so that its characters match literally; no row means the database
  // is gone.
  QVERIFY(m_admin->Query("SHOW DATABASES LIKE " + m_admin->QuoteString(EscapeLikePattern(db)), TQueryMode::StoreResult,
                         &left));
  QVERIFY(left->Eof());
  QCOMPARE(t.errors, QStringList());
}

// Dropping a database whose table another session holds in an open transaction: the
// drop waits for that lock while the window is served, Stop ends the wait with every
// table still there, and once the other session lets go the drop goes through.
void TstConnectionTree::dropDatabaseAnotherSessionUses() {
  const QString db = "tst_tree_used_" + Pid() + " " + kOdd.left(6);
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(db)));
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(db)));
  for (const QString& table : {QString("a"), QString("b")}) {
    QVERIFY(Exec("CREATE TABLE " + QuoteName(db, table) + " (i int) ENGINE=InnoDB"));
    QVERIFY(Exec("INSERT INTO " + QuoteName(db, table) + " VALUES (1), (2)"));
  }
  std::unique_ptr<TMysqlClient> other = NewClient();
  QVERIFY(other->Connect());
  // The open transaction that read b keeps a metadata lock on it until COMMIT, so a DROP DATABASE
  // from the tree waits.
  QVERIFY(other->Execute("BEGIN"));
  std::unique_ptr<TMysqlResult> held;
  QVERIFY(other->Query("SELECT * FROM " + QuoteName(db, "b"), TQueryMode::StoreResult, &held));
  // Only the result is freed; the transaction and its lock stay open.
  held.reset();

  OpenTree(db);
  TTreeUnderTest& t = *m_t;
  t.confirm = true;
  QVERIFY(t.Select({"root", db}));
  // The tree's connection id, used to find its statement in the server's process list.
  const quint64 id = t.session.Client()->ConnectionId();
  // Stop once the server shows the drop waiting for the other session's lock.
  QTimer watch;
  watch.setInterval(20);
  bool looking = false;
  bool stopped = false;
  // Every 20 ms the process list is checked for the tree's connection waiting on a metadata lock.
  // looking stops a second check from starting while one is still running; stopped makes Stop run
  // only once.
  connect(&watch, &QTimer::timeout, this, [&] {
    if (looking || stopped) return;
    looking = true;
    std::unique_ptr<TMysqlResult> rows;
    if (m_admin->Query("SELECT STATE FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID = " + QString::number(id),
                       TQueryMode::StoreResult, &rows) &&
        rows && !rows->Eof() && rows->Value(0).contains("metadata lock")) {
      stopped = true;
      t.session.Flow()->Stop();
    }
    looking = false;
  });
  watch.start();
  // Blocks while the drop waits, with the timer still served, until Stop ends the wait.
  t.tree->DropCurrentDatabase();
  watch.stop();
  QVERIFY(stopped);
  QVERIFY(t.At({"root", db}).isValid());
  for (const QString& table : {QString("a"), QString("b")}) {
    std::unique_ptr<TMysqlResult> count;
    // Each table still has both rows, so nothing was dropped.
    QVERIFY(m_admin->Query("SELECT COUNT(*) FROM " + QuoteName(db, table), TQueryMode::StoreResult, &count));
    QCOMPARE(count->Value(0), QString("2"));
  }

  // With the lock released, the second drop completes and is journaled.
  QVERIFY(other->Execute("COMMIT"));
  QVERIFY(t.Select({"root", db}));
  t.tree->DropCurrentDatabase();
  QVERIFY(!t.At({"root", db}).isValid());
  QVERIFY(t.journal.contains(">Database " + db + " dropped"));
}

void TstConnectionTree::nodesDragTheirQuotedNames() {
  OpenTree(Filter());
  TTreeUnderTest& t = *m_t;
  // A node that cannot be dragged yields "(no drag)"; otherwise its mime data is turned into the
  // text the SQL editor would insert.
  const auto dragged = [&](const QModelIndex& at) -> QString {
    if (!(t.Model()->flags(at) & Qt::ItemIsDragEnabled)) return "(no drag)";
    std::unique_ptr<QMimeData> data(t.Model()->mimeData({at}));
    return TSqlEditor::DropText(data.get());
  };
  // A database drags its quoted name; tables and views drag their names qualified with the
  // database.
  QCOMPARE(dragged(t.At({"root", m_odd})), QuoteName(m_odd));
  QCOMPARE(dragged(t.At({"root", m_odd, "Tables (", m_keyword})), QuoteName(m_odd, m_keyword));
  QCOMPARE(dragged(t.At({"root", m_odd, "Views (", m_view})), QuoteName(m_odd, m_view));
  // The server node, folders and Objects entries cannot be dragged.
  QCOMPARE(dragged(t.At({"root"})), QString("(no drag)"));
  QCOMPARE(dragged(t.At({"root", m_odd, "Tables ("})), QString("(no drag)"));
  QCOMPARE(dragged(t.At({"Objects", "Users ("})), QString("(no drag)"));
}

// A table's column rows may be dropped onto each other (the window moves the column);
// a view's may not, and nothing from elsewhere is taken.
void TstConnectionTree::columnRowsDropOntoEachOther() {
  OpenTree(Filter());
  TTreeUnderTest& t = *m_t;
  // m_parent has two columns, so there is a row to drag and another to drop on.
  t.tree->SelectNode(t.At({"root", m_odd, "Tables (", m_parent}));
  TObjectListModel* list = t.tree->ObjectList();
  QVERIFY(list->RowCount() >= 2);
  QVERIFY(list->flags(list->index(0, 0)) & Qt::ItemIsDropEnabled);
  std::unique_ptr<QMimeData> row1(list->mimeData({list->index(1, 0)}));
  // A drop onto a row (row and column -1, the row as parent) is accepted; a drop between rows is
  // not.
  QVERIFY(list->canDropMimeData(row1.get(), Qt::CopyAction, -1, -1, list->index(0, 0)));
  QVERIFY(!list->canDropMimeData(row1.get(), Qt::CopyAction, 0, 0, QModelIndex()));  // between rows
  TObjectListModel other;
  // Another list model instance refuses the same data, so row data is accepted only by the list it
  // came from.
  QVERIFY(!other.canDropMimeData(row1.get(), Qt::CopyAction, -1, -1, list->index(0, 0)));
  QMimeData text;
  text.setText("id");
  // Plain text, even text naming a column, is refused.
  QVERIFY(!list->canDropMimeData(&text, Qt::CopyAction, -1, -1, list->index(0, 0)));
  QSignalSpy dropped(list, &TObjectListModel::RowDropped);
  // dropMimeData returns false, so the view moves nothing. The tree announces the move later
  // through RowDropped, from row 1 onto row 0, which is why the spy waits for it.
  QVERIFY(!list->dropMimeData(row1.get(), Qt::CopyAction, -1, -1, list->index(0, 0)));  // the list stays
  QVERIFY(dropped.wait());
  QCOMPARE(dropped.first(), QVariantList({1, 0}));
  t.tree->SelectNode(t.At({"root", m_odd, "Views (", m_view}));
  // The same list, refilled with the view's columns, no longer accepts drops on its rows.
  QVERIFY(!(list->flags(list->index(0, 0)) & Qt::ItemIsDropEnabled));
}

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(TstConnectionTree)
#include "tst_connection_tree.moc"
