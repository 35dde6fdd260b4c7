/*
 * Runs TObjectCommands against a live test server and checks what reaches the server. Each test
 * prepares objects over the admin connection and queues handlers in TModalAnswers that fill in and
 * accept, or leave, each dialog a command opens. It then calls one command and reads the outcome
 * back through information_schema and SHOW CREATE, along with the workbench's errors, failures,
 * journal and editor text. TTestHost supplies the selection the commands read and records the
 * notifications they send. initTestCase builds the session, host and commands once, and init
 * recreates the database and table before every test. Names contain backquotes, single quotes and
 * dots, so every statement the commands build has to quote them.
 */
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <deque>
#include <functional>

#include "core/session.h"
#include "ddl/confirm_dialog.h"
#include "ddl/object_commands.h"
#include "ddl/routine_dialogs.h"
#include "ddl/trigger_dialog.h"
#include "ddl/udf_dialogs.h"
#include "ddl/view_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "schema/statements.h"
#include "support/awkward_routines.h"
#include "support/modal_answers.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// The selection the commands act on, over the test session's schema model.
class TTestHost final : public TObjectHost {
 public:
  // Set in initTestCase; CurrentTable and CurrentRoutine dereference it without a check, so it
  // must be non-null before any command runs.
  TMySQLDatabases* schema = nullptr;
  QString database;
  QString table;
  QString routine;  // name of the current routine
  QString trigger;  // name of the selected trigger
  QString function;
  QStringList views;  // "database.view|created" of each ViewChanged
  // Counts RoutinesChanged calls; the add test only checks that at least one reload happened.
  int routineRefreshes = 0;

  QWidget* DialogParent() const override { return nullptr; }
  QString CurrentDatabase() const override { return database; }
  // Loads the database on every call so a table the admin connection just created is found;
  // returns null when either the database or the table is absent.
  TMySQLTable* CurrentTable() const override {
    TMySQLDatabase* db = schema->DatabaseByName(database);
    if (db) db->Load(true);
    return db ? db->TableByName(table) : nullptr;
  }
  // Linear scan of the cached routine list, matching database and name exactly; tests call
  // LoadRoutines after creating a routine, or this returns null.
  TMySQLStoredProc* CurrentRoutine() const override {
    for (TMySQLStoredProc* r : schema->Routines)
      if (r->Database == database && r->Name == routine) return r;
    return nullptr;
  }
  // Loads the owner table's triggers the first time, finds the entry by database, table and
  // trigger name, and copies it into *t; false when there is no table or no match.
  bool SelectedTrigger(TStringTrigger* t) const override {
    TMySQLTable* owner = CurrentTable();
    if (!owner) return false;
    if (!owner->TriggersLoaded) owner->LoadTriggers(true);
    const int at = owner->Triggers.Find(database, table, trigger);
    if (at < 0) return false;
    *t = owner->Triggers.Get(at);
    return true;
  }
  QString CurrentFunction() const override { return function; }
  // Reloads the routine list so a later CurrentRoutine sees the server's state after the change.
  void RoutinesChanged() override {
    ++routineRefreshes;
    schema->LoadRoutines();
  }
  void FunctionsChanged() override {}
  // Records, for example, "db.v|created" for a new view and "db.v|altered" for a changed one; the
  // view tests compare the whole list.
  void ViewChanged(const QString& db, const QString& view, bool created) override {
    views << db + '.' + view + '|' + (created ? "created" : "altered");
  }
  // Reloads the current table's triggers so the next SelectedTrigger reads the changed list.
  void TriggersChanged() override {
    if (TMySQLTable* owner = CurrentTable()) owner->LoadTriggers(true);
  }
};

}  // namespace

// The view, routine, trigger and UDF commands against the test server, with names that
// need quoting: each dialog answered as a user would, the server's objects read back, and
// refusals reported without losing what was there.
class TstObjectCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void procedureBodyWithSemicolonsQuotesAndNestedBlocks();
  void functionWithDecimalParameterSurvivesAnEdit();
  // Each _data slot adds rows; QtTest runs the matching test once per row with the fetched value.
  void editRefusedKeepsTheOldRoutine_data();
  void editRefusedKeepsTheOldRoutine();
  void editRenamesWithoutLosingTheOld();
  void editSqlOnlySendsNothing();
  void dropStoredProcAndShowCreate();
  void viewFromColumnsThenAltered();
  void viewOverAMissingTableIsRefused();
  void viewSelectRunsInTheChosenDatabase();
  void triggerCreatedEditedAndDropped();
  void triggerEditWithSyntaxErrorKeepsTheOld();
  void failedCreateTriggerIsOfferedAgain();
  void triggerSqlOnlySendsNothing();
  void udfLibraryMustBeAFileName();
  void awkwardRoutinesAndTriggersAcceptedUnchanged();
  void changedRoutineKeepsDefinerModeCommentAndGrants_data();
  void changedRoutineKeepsDefinerModeCommentAndGrants();
  void changedTriggerKeepsDefinerAndMode();
  void routineWithHiddenBodyIsRefused_data();
  void routineWithHiddenBodyIsRefused();

 private:
  // Handlers answer the dialogs in the order they are shown; a handler that neither accepts nor
  // rejects is what the tests call a cancel.
  void Answer(const std::function<void(QWidget*)>& handler) { m_answers->Push(handler); }
  // QVERIFY2 returns from this helper only, so the calling test carries on after a failed
  // statement, though QtTest has already recorded the failure.
  void Exec(const QString& sql);
  QString Scalar(const QString& sql);
  // Always looks the object up in m_db; the tests read column 1 for the sql_mode and column 2 for
  // the statement; returns an empty string on failure.
  QString ShowCreate(const QString& kind, const QString& name, int column);
  // The corpus under three modes: the server's default, NO_BACKSLASH_ESCAPES, and a
  // strict mode of its own.
  QList<AwkwardRoutines::TObject> MakeCorpus();
  // The session's count of statements that create, drop, alter, grant or set.
  qlonglong ChangingStatements();
  // Opens the object in its editor as the window does and lets answer handle the dialog.
  void Edit(const AwkwardRoutines::TObject& object);

  // Held for the whole run because UsePrivateHome is given it in initTestCase.
  QTemporaryDir m_home;
  // A separate connection for setting up and reading back, so the checks never go through the
  // session under test.
  std::unique_ptr<TMysqlClient> m_admin;
  TSession m_session;
  TRecordingWorkbench m_workbench;
  TTestHost m_host;
  // Declared after the session, workbench and host, so it is destroyed before them.
  std::unique_ptr<TObjectCommands> m_commands;
  // Replaced by a fresh queue in init, so handlers left over from one test cannot answer the next.
  TModalAnswers* m_answers = nullptr;
  QString m_db;
  QString m_table;
  // The corpus's database: ASCII, as the server keeps a routine's grants under a
  // non-ASCII database name in a form its own lookups do not find.
  QString m_corpusDb;
};

// Order matters: the admin connection creates the database before the session connects, so the
// schema load sees it; the commands are built last, over the session, the workbench and the host.
void TstObjectCommands::initTestCase() {
  REQUIRE_TEST_SERVER();
  TestServer::UsePrivateHome(m_home);
  m_admin = TestServer::NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  // Both database names end in the server's suffix; m_db holds a backquote, a quote, a dot and a
  // space, plus non-ASCII text.
  m_db = QString::fromUtf8("tst_obj `q'.\xc3\xb6 ") + TestServer::Suffix();
  m_corpusDb = "tst_obj_rt `q'. " + TestServer::Suffix();
  m_table = QString::fromUtf8("t`\xc3\xa4'.b");
  // Dropped first, so a database of the same name already on the server does not make CREATE fail.
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
  Exec("CREATE DATABASE " + QuoteName(m_db) + " CHARACTER SET utf8mb4");
  QString error;
  QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
  m_session.SetVersion(ParseServerVersion(m_session.Client()->ServerVersion()));
  // Statement output from the session goes to the workbench, where the tests read errors, failures
  // and journal lines.
  m_session.Flow()->SetSink(&m_workbench);
  TMySQLDatabases* schema = m_session.ResetSchema();
  QVERIFY(schema->Load());
  m_host.schema = schema;
  m_host.database = m_db;
  m_commands = std::make_unique<TObjectCommands>(&m_session, &m_workbench, &m_host);
}

// The commands are released before the databases go; the accounts and the corpus database are
// dropped only while the admin connection is up.
void TstObjectCommands::cleanupTestCase() {
  m_commands.reset();
  if (m_admin && m_admin->Connected()) {
    AwkwardRoutines::DropAccounts(*m_admin);
    Exec("DROP DATABASE IF EXISTS " + QuoteName(m_corpusDb));
  }
  if (m_admin && m_admin->Connected()) Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
}

// Resets everything a test may change: the answer queue, the workbench, the host's selection
// (MakeCorpus switches the database, the view test switches the table) and the replace mode the
// data-driven tests set.
void TstObjectCommands::init() {
  delete m_answers;
  m_answers = new TModalAnswers;
  m_workbench.Clear();
  m_host.routine.clear();
  m_host.trigger.clear();
  m_host.database = m_db;
  m_host.views.clear();
  m_host.table = m_table;
  m_commands->SetOneStatementReplace(true);
  // A fresh database each time: the commands' results are read back from it.
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
  Exec("CREATE DATABASE " + QuoteName(m_db) + " CHARACTER SET utf8mb4");
  // Three columns, one with a non-ASCII name; the view test expects exactly three in its column
  // list.
  Exec("CREATE TABLE " + QuoteName(m_db, m_table) + " (id int PRIMARY KEY, `n\xc3\xa4me` varchar(20), n int)");
  // The cached database and routine list still describe the dropped database until they are
  // refreshed here.
  if (TMySQLDatabase* db = m_host.schema->DatabaseByName(m_db)) db->Refresh();
  m_host.schema->LoadRoutines();
}

void TstObjectCommands::Exec(const QString& sql) {
  QVERIFY2(m_admin->Execute(sql), qPrintable(sql + ": " + m_admin->LastError()));
}

QString TstObjectCommands::Scalar(const QString& sql) {
  std::unique_ptr<TMysqlResult> rows;
  if (!m_admin->Query(sql, TQueryMode::StoreResult, &rows) || !rows || rows->Eof()) return QStringLiteral("<none>");
  return rows->Value(0);
}

QString TstObjectCommands::ShowCreate(const QString& kind, const QString& name, int column) {
  std::unique_ptr<TMysqlResult> rows;
  if (!m_admin->Query("SHOW CREATE " + kind + ' ' + QuoteName(m_db, name), TQueryMode::StoreResult, &rows) || !rows ||
      rows->Eof())
    return {};
  return rows->Value(column);
}

// The body puts semicolons and double quotes inside a string, doubles a single quote, and nests a
// labelled block and an IF with its own BEGIN...END, so it only works if it reaches the server as
// one statement.
void TstObjectCommands::procedureBodyWithSemicolonsQuotesAndNestedBlocks() {
  const QString name = QString::fromUtf8("p`'.\xc3\xa9");
  const QString body = QString::fromUtf8(
      "BEGIN\n"
      "  DECLARE s VARCHAR(40) DEFAULT 'semi;colon \"dq\" it''s \xc3\xb6';\n"
      "  inner_block: BEGIN\n"
      "    IF a > 0 THEN BEGIN SET b = CONCAT(s, ';', a); END; END IF;\n"
      "  END inner_block;\n"
      "END");
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    QVERIFY(d);
    QCOMPARE(d->DatabaseBox()->currentText(), m_db);
    d->NameEdit()->setText(name);
    d->AddParameter();
    d->AddParameter();
    // Columns are name (0), type (1), length (2) and direction (3); row 0 becomes a, IN with the
    // default type, and row 1 becomes b, VARCHAR(60), OUT.
    QTableWidget* params = d->ParameterList();
    params->item(0, 0)->setText("a");
    qobject_cast<QComboBox*>(params->cellWidget(0, 3))->setCurrentText("IN");
    params->item(1, 0)->setText("b");
    qobject_cast<QComboBox*>(params->cellWidget(1, 1))->setCurrentText("VARCHAR");
    qobject_cast<QLineEdit*>(params->cellWidget(1, 2))->setText("60");
    qobject_cast<QComboBox*>(params->cellWidget(1, 3))->setCurrentText("OUT");
    // The comment holds a quote and a backslash, which must be escaped in the statement and read
    // back unchanged.
    d->CommentEdit()->setText("it's \\ a comment");
    d->BodyEditor()->setText(body);
    QVERIFY(d->OkButton()->isEnabled());
    d->accept();
  });
  m_commands->AddStoredProc();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QVERIFY(m_workbench.journal.contains(">Stored proc added"));
  QCOMPARE(m_host.routineRefreshes > 0, true);
  // The procedure runs: the body arrived whole.
  Exec("CALL " + QuoteName(m_db, name) + "(5, @out)");
  QCOMPARE(Scalar("SELECT @out"), QString::fromUtf8("semi;colon \"dq\" it's \xc3\xb6;5"));
  QCOMPARE(Scalar("SELECT ROUTINE_COMMENT FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=" +
                  m_admin->QuoteString(m_db)),
           QString("it's \\ a comment"));
}

// The function has a DECIMAL(10,2) parameter, a latin1 VARCHAR and a DECIMAL(12,3) return, so
// precision, scale and charset must be parsed into the dialog and written back.
void TstObjectCommands::functionWithDecimalParameterSurvivesAnEdit() {
  Exec("CREATE FUNCTION " + QuoteName(m_db, "f") +
       "(a DECIMAL(10,2), b VARCHAR(5) CHARSET latin1) RETURNS DECIMAL(12,3) DETERMINISTIC NO SQL RETURN a * 2");
  m_host.schema->LoadRoutines();
  m_host.routine = "f";
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    QVERIFY(d);
    QCOMPARE(d->TypeBox()->currentText(), QString("FUNCTION"));
    QCOMPARE(d->ParameterList()->rowCount(), 2);
    QCOMPARE(qobject_cast<QLineEdit*>(d->ParameterList()->cellWidget(0, 2))->text(), QString("10,2"));
    QCOMPARE(d->ReturnsBox()->currentText(), QString("DECIMAL"));
    QCOMPARE(d->LengthEdit()->text(), QString("12,3"));
    // When editing, the database box is locked.
    QVERIFY(!d->DatabaseBox()->isEnabled());
    d->BodyEditor()->setText("RETURN a * 3");
    d->accept();
  });
  m_commands->EditStoredProc();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  // With the new body, f(1.25, 'x') is 1.25 * 3 = 3.75, which DECIMAL(12,3) returns as "3.750".
  QCOMPARE(Scalar("SELECT " + QuoteName(m_db, "f") + "(1.25, 'x')"), QString("3.750"));
  // Lowercased before the search, since the server's case in SHOW CREATE is not relied on.
  const QString create = ShowCreate("FUNCTION", "f", 2).toLower();
  QVERIFY2(create.contains("decimal(10,2)") && create.contains("returns decimal(12,3)") && create.contains("latin1") &&
               create.contains("no sql"),
           qPrintable(create));
}

void TstObjectCommands::editRefusedKeepsTheOldRoutine_data() {
  QTest::addColumn<bool>("oneStatement");
  QTest::newRow("create or replace") << true;
  QTest::newRow("drop, create, put back") << false;
}

// The refused body fails on the server; the command reopens the dialog with the typed text, and
// the second handler leaves it, so exactly two dialogs are shown and the old procedure, with its
// statement and sql_mode, must stay.
void TstObjectCommands::editRefusedKeepsTheOldRoutine() {
  QFETCH(bool, oneStatement);
  m_commands->SetOneStatementReplace(oneStatement);
  // A mode and a comment of its own, which the old routine keeps when it is put back.
  Exec("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'");
  Exec("CREATE PROCEDURE " + QuoteName(m_db, "p") + "(IN x INT) COMMENT 'old\\' BEGIN SELECT \"x\" FROM DUAL; END");
  // Restores the admin connection's mode so later admin statements parse as usual.
  Exec("SET SESSION sql_mode = DEFAULT");
  const QString before = ShowCreate("PROCEDURE", "p", 2);
  const QString modeBefore = ShowCreate("PROCEDURE", "p", 1);
  m_host.schema->LoadRoutines();
  m_host.routine = "p";
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    QVERIFY(d);
    d->BodyEditor()->setText("BEGIN SELEC oops; END");
    d->accept();
  });
  // Shown again with the text typed; cancelled then.
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    QVERIFY(d);
    QCOMPARE(d->BodyEditor()->text(), QString("BEGIN SELEC oops; END"));
  });
  m_commands->EditStoredProc();
  QCOMPARE(m_answers->shown, 2);
  QVERIFY(!m_workbench.errors.isEmpty());
  QCOMPARE(ShowCreate("PROCEDURE", "p", 2), before);
  QCOMPARE(ShowCreate("PROCEDURE", "p", 1), modeBefore);
  // Only the drop-and-create path has to restore the old routine, and it reports that in its
  // failure text.
  if (!oneStatement)
    QVERIFY2(m_workbench.failures.value(0).contains("put back"), qPrintable(m_workbench.failures.value(0)));
}

// The first rename hits an existing name and is refused with one error; the dialog comes back and
// the second name, with a backquote, succeeds. Afterwards only the new name and "taken" remain, so
// "old" went away only once the rename succeeded.
void TstObjectCommands::editRenamesWithoutLosingTheOld() {
  Exec("CREATE PROCEDURE " + QuoteName(m_db, "old") + "() SELECT 1");
  Exec("CREATE PROCEDURE " + QuoteName(m_db, "taken") + "() SELECT 2");
  m_host.schema->LoadRoutines();
  m_host.routine = "old";
  // A name that exists already is refused, and the old routine stays.
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    d->NameEdit()->setText("taken");
    d->accept();
  });
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    d->NameEdit()->setText(QString::fromUtf8("n\xc3\xa9w`"));
    d->accept();
  });
  m_commands->EditStoredProc();
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(Scalar("SELECT GROUP_CONCAT(ROUTINE_NAME ORDER BY ROUTINE_NAME) FROM information_schema.ROUTINES WHERE "
                  "ROUTINE_SCHEMA=" +
                  m_admin->QuoteString(m_db)),
           QString::fromUtf8("n\xc3\xa9w`,taken"));
}

void TstObjectCommands::editSqlOnlySendsNothing() {
  Exec("CREATE PROCEDURE " + QuoteName(m_db, "p") + "() SELECT 1");
  m_host.schema->LoadRoutines();
  m_host.routine = "p";
  // With one-statement replace off, the generated SQL is a DROP followed by a CREATE naming the
  // definer.
  m_commands->SetOneStatementReplace(false);
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmStoredprocs*>(w);
    d->BodyEditor()->setText("SELECT 2");
    d->DoNotExecuteBox()->setChecked(true);
    d->accept();
  });
  m_commands->EditStoredProc();
  // "Do not execute" puts the SQL in the editor, sends nothing (empty journal) and leaves SELECT 1
  // on the server.
  QVERIFY(m_workbench.editorText.startsWith("DROP PROCEDURE " + QuoteName(m_db, "p") + ";\nCREATE DEFINER="));
  QVERIFY(m_workbench.journal.isEmpty());
  QCOMPARE(ShowCreate("PROCEDURE", "p", 2).contains("SELECT 1"), true);
}

// SHOW CREATE for a function whose name holds a backquote and a quote must land in the editor; the
// drop dialog then preselects that routine and shows its database, and only "a" is left.
void TstObjectCommands::dropStoredProcAndShowCreate() {
  Exec("CREATE PROCEDURE " + QuoteName(m_db, "a") + "() SELECT 1");
  Exec("CREATE FUNCTION " + QuoteName(m_db, "b`'") + "() RETURNS INT RETURN 7");
  m_host.schema->LoadRoutines();
  m_host.routine = "b`'";
  m_commands->ShowCreateStoredProc();
  QVERIFY2(m_workbench.editorText.contains("RETURN 7"), qPrintable(m_workbench.editorText));
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmDropProc*>(w);
    QVERIFY(d);
    // The current routine is chosen, and the database box names its database.
    QCOMPARE(d->RoutineBox()->currentText(), QString("b`'"));
    QCOMPARE(d->DatabaseEdit()->text(), m_db);
    d->accept();
  });
  m_commands->DropStoredProc();
  QVERIFY(m_workbench.journal.contains(">Stored proc dropped"));
  QCOMPARE(Scalar("SELECT GROUP_CONCAT(ROUTINE_NAME) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=" +
                  m_admin->QuoteString(m_db)),
           QString("a"));
}

// OK stays disabled until columns are checked and a name is given; the second column is renamed to
// an alias with a backquote, so the view's columns must come out as id and the alias.
void TstObjectCommands::viewFromColumnsThenAltered() {
  const QString view = QString::fromUtf8("v`'.\xc3\xbc");
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmCreateView*>(w);
    QVERIFY(d);
    QCOMPARE(d->PrototypeTableBox()->currentText(), m_table);
    QTreeWidget* columns = d->ColumnList();
    QCOMPARE(columns->topLevelItemCount(), 3);
    QVERIFY(!d->OkButton()->isEnabled());
    columns->topLevelItem(0)->setCheckState(0, Qt::Checked);
    columns->topLevelItem(1)->setCheckState(0, Qt::Checked);
    columns->topLevelItem(1)->setText(0, QString::fromUtf8("al`ias \xc3\xa9"));
    d->NameEdit()->setText(view);
    // Option index 3 is the one that reads back as CHECK_OPTION LOCAL below.
    d->SetCheckOption(3);
    QVERIFY(d->OkButton()->isEnabled());
    d->accept();
  });
  m_commands->CreateView();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(m_host.views, QStringList{m_db + '.' + view + "|created"});
  QCOMPARE(Scalar("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION) FROM information_schema.COLUMNS WHERE "
                  "TABLE_SCHEMA=" +
                  m_admin->QuoteString(m_db) + " AND TABLE_NAME=" + m_admin->QuoteString(view)),
           QString::fromUtf8("id,al`ias \xc3\xa9"));
  QCOMPARE(Scalar("SELECT CHECK_OPTION FROM information_schema.VIEWS WHERE TABLE_SCHEMA=" + m_admin->QuoteString(m_db)),
           QString("LOCAL"));

  // Refreshed so the new view is found as the current table; views is cleared so only the ALTER's
  // notification is compared.
  m_host.schema->DatabaseByName(m_db)->Refresh();
  m_host.table = view;
  m_host.views.clear();
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmCreateView*>(w);
    QVERIFY(d);
    // An existing view opens in SELECT-editing mode with its name locked, and the SELECT holds the
    // alias.
    QVERIFY(d->EditSelectBox()->isChecked());
    QVERIFY(!d->NameEdit()->isEnabled());
    QVERIFY(d->SelectEditor()->text().contains("ias"));
    d->SelectEditor()->setText("SELECT 1 AS `one`");
    // A check option needs an updatable view.
    d->SetCheckOption(0);
    d->accept();
  });
  m_commands->ViewProperties();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(m_host.views, QStringList{m_db + '.' + view + "|altered"});
  QCOMPARE(Scalar("SELECT GROUP_CONCAT(COLUMN_NAME) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=" +
                  m_admin->QuoteString(m_db) + " AND TABLE_NAME=" + m_admin->QuoteString(view)),
           QString("one"));
}

// The typed SELECT names its table without a database: it is found in the view's own
// database, whatever database the session was in.
void TstObjectCommands::viewSelectRunsInTheChosenDatabase() {
  // SelectDatabase returns an error object; IsSet false means the session is now in mysql.
  QVERIFY(!m_session.Flow()->SelectDatabase("mysql").IsSet());
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmCreateView*>(w);
    QVERIFY(d);
    // The dialog defaults to the host's current database, not the session's.
    QCOMPARE(d->DatabaseBox()->currentText(), m_db);
    d->NameEdit()->setText("unqualified");
    d->EditSelectBox()->setChecked(true);
    // QuoteName with the table alone gives an unqualified name, which only resolves if the CREATE
    // VIEW runs in m_db.
    d->SelectEditor()->setText("SELECT id FROM " + QuoteName(m_table));
    d->accept();
  });
  m_commands->CreateView();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  QCOMPARE(Scalar("SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA=" + m_admin->QuoteString(m_db) +
                  " AND TABLE_NAME='unqualified'"),
           QString("1"));
  // The connection is back in the database it was in.
  QCOMPARE(m_session.CurrentDatabase(), QString("mysql"));
  Exec("DROP VIEW " + QuoteName(m_db, "unqualified"));
}

// The server refuses a view over an unknown table: one error whose statement names it, no
// ViewChanged, no view created. The second dialog shows the typed SELECT again and is left.
void TstObjectCommands::viewOverAMissingTableIsRefused() {
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmCreateView*>(w);
    QVERIFY(d);
    d->NameEdit()->setText("v");
    d->EditSelectBox()->setChecked(true);
    d->SelectEditor()->setText("SELECT * FROM no_such_table");
    d->accept();
  });
  // Opened again with the text; cancelled.
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmCreateView*>(w);
    QCOMPARE(d->SelectEditor()->text(), QString("SELECT * FROM no_such_table"));
  });
  m_commands->CreateView();
  QCOMPARE(m_workbench.errors.size(), 1);
  QVERIFY(m_workbench.errors.first().statement.contains("no_such_table"));
  QVERIFY(m_host.views.isEmpty());
  QCOMPARE(Scalar("SELECT COUNT(*) FROM information_schema.VIEWS WHERE TABLE_SCHEMA=" + m_admin->QuoteString(m_db)),
           QString("0"));
}

// A BEFORE INSERT trigger fills n when it is null: inserting id 1 without n stores 1; after the
// edit, id 2 gets 2. The drop confirmation is accepted through plain QDialog, and no trigger is
// left.
void TstObjectCommands::triggerCreatedEditedAndDropped() {
  const QString name = QString::fromUtf8("tr`'.\xc3\xa9");
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmAddTrigger*>(w);
    QVERIFY(d);
    QVERIFY(!d->OkButton()->isEnabled());
    d->NameEdit()->setText(name);
    d->TimingBox()->setCurrentText("BEFORE");
    d->EventBox()->setCurrentText("INSERT");
    d->BodyEditor()->setText("BEGIN\n  IF NEW.n IS NULL THEN SET NEW.n = 1; END IF;\nEND");
    d->accept();
  });
  m_commands->CreateTrigger();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  Exec("INSERT INTO " + QuoteName(m_db, m_table) + " (id) VALUES (1)");
  QCOMPARE(Scalar("SELECT n FROM " + QuoteName(m_db, m_table)), QString("1"));

  m_host.trigger = name;
  Answer([&](QWidget* w) {
    auto* d = qobject_cast<TfrmAddTrigger*>(w);
    QCOMPARE(d->NameEdit()->text(), name);
    QCOMPARE(d->TimingBox()->currentText(), QString("BEFORE"));
    QVERIFY(d->BodyEditor()->text().contains("SET NEW.n = 1"));
    d->BodyEditor()->setText("SET NEW.n = 2");
    d->accept();
  });
  m_commands->EditTrigger();
  QVERIFY2(m_workbench.errors.isEmpty(), qPrintable(m_workbench.errors.value(0).error.text));
  Exec("INSERT INTO " + QuoteName(m_db, m_table) + " (id) VALUES (2)");
  QCOMPARE(Scalar("SELECT n FROM " + QuoteName(m_db, m_table) + " WHERE id=2"), QString("2"));

  Answer([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  m_commands->DropTrigger();
  QVERIFY(m_workbench.journal.contains(">Trigger dropped"));
  QCOMPARE(
      Scalar("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=" + m_admin->QuoteString(m_db)),
      QString("0"));
}

// "= =" is a syntax error; each round must leave exactly one trigger, still named tr with its old
// action statement. Clearing the workbench per round keeps the error check to that round.
void TstObjectCommands::triggerEditWithSyntaxErrorKeepsTheOld() {
  Exec("CREATE TRIGGER " + QuoteName(m_db, "tr") + " BEFORE INSERT ON " + QuoteName(m_db, m_table) +
       " FOR EACH ROW SET NEW.n = 5");
  const QString before = Scalar("SELECT ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=" +
                                m_admin->QuoteString(m_db));
  m_host.trigger = "tr";
  // Same name (one statement on this server), then a new name (drop, add, put back).
  for (const char* newName : {"tr", "tr2"}) {
    m_workbench.Clear();
    Answer([&](QWidget* w) {
      auto* d = qobject_cast<TfrmAddTrigger*>(w);
      d->NameEdit()->setText(QLatin1String(newName));
      d->BodyEditor()->setText("SET NEW.n = = 6");
      d->accept();
    });
    m_commands->EditTrigger();
    QVERIFY(!m_workbench.errors.isEmpty());
    QCOMPARE(Scalar("SELECT CONCAT(TRIGGER_NAME, '|', ACTION_STATEMENT) FROM information_schema.TRIGGERS WHERE "
                    "TRIGGER_SCHEMA=" +
                    m_admin->QuoteString(m_db)),
             "tr|" + before);
  }
}

// The failed CREATE reopens the dialog at once (two shown, one error); the empty handler leaves
// it. The next "Create trigger" must start with the failed name and body, and no trigger exists at
// the end.
void TstObjectCommands::failedCreateTriggerIsOfferedAgain() {
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmAddTrigger*>(w);
    d->NameEdit()->setText("bad");
    d->BodyEditor()->setText("SET NEW.nope = 1");
    d->accept();
  });
  Answer([](QWidget*) {});  // shown again at once with the text: cancelled
  m_commands->CreateTrigger();
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(m_answers->shown, 2);
  // The next "Create trigger" opens with the failed name and body.
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmAddTrigger*>(w);
    QCOMPARE(d->NameEdit()->text(), QString("bad"));
    QCOMPARE(d->BodyEditor()->text(), QString("SET NEW.nope = 1"));
  });
  m_commands->CreateTrigger();
  QCOMPARE(m_answers->shown, 3);
  QCOMPARE(
      Scalar("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=" + m_admin->QuoteString(m_db)),
      QString("0"));
}

// The edit dialog shows the trigger's AFTER UPDATE timing and event; renaming it with "Do not
// execute" yields a DROP line, then a CREATE line naming the definer, and sends nothing.
void TstObjectCommands::triggerSqlOnlySendsNothing() {
  Exec("CREATE TRIGGER " + QuoteName(m_db, "tr1") + " AFTER UPDATE ON " + QuoteName(m_db, m_table) +
       " FOR EACH ROW SET @x = 1");
  m_host.trigger = "tr1";
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TfrmAddTrigger*>(w);
    QCOMPARE(d->TimingBox()->currentText(), QString("AFTER"));
    QCOMPARE(d->EventBox()->currentText(), QString("UPDATE"));
    d->NameEdit()->setText("tr2");
    d->DoNotExecuteBox()->setChecked(true);
    d->accept();
  });
  m_commands->EditTrigger();
  const QStringList lines = m_workbench.editorText.split('\n');
  QCOMPARE(lines.value(0), "DROP TRIGGER " + QuoteName(m_db, "tr1") + ";");
  // It names the trigger's own definer, as the change would.
  QVERIFY2(lines.value(1).startsWith("CREATE DEFINER=") &&
               lines.value(1).contains(" TRIGGER " + QuoteName(m_db, "tr2") + " AFTER UPDATE ON " +
                                       QuoteName(m_db, m_table) + " FOR EACH ROW"),
           qPrintable(lines.value(1)));
  QVERIFY(m_workbench.journal.isEmpty());

  // "Drop trigger" with "Generate SQL only" adds its line after what the editor holds.
  const QString edited = m_workbench.editorText;
  Answer([](QWidget* w) {
    auto* confirm = qobject_cast<TfrmConfirm*>(w);
    // With the box checked, the drop only appends its statement, with no trailing semicolon, to
    // the editor; tr1 stays on the server.
    confirm->CheckBox()->setChecked(true);
    confirm->accept();
  });
  m_commands->DropTrigger();
  QVERIFY2(m_workbench.editorText.startsWith(edited), qPrintable(m_workbench.editorText));
  QCOMPARE(m_workbench.editorText.split('\n').last(), "DROP TRIGGER " + QuoteName(m_db, "tr1"));
  QVERIFY(m_workbench.journal.isEmpty());
  QCOMPARE(Scalar("SELECT GROUP_CONCAT(TRIGGER_NAME) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=" +
                  m_admin->QuoteString(m_db)),
           QString("tr1"));
}

// A library given with directories keeps OK disabled, while a bare file name enables it; the
// backquote in the name is doubled in the statement and the library is sent as a quoted string.
void TstObjectCommands::udfLibraryMustBeAFileName() {
  Answer([](QWidget* w) {
    auto* d = qobject_cast<TftmAddUDF*>(w);
    QVERIFY(d);
    d->NameEdit()->setText("f`x");
    d->LibraryEdit()->setText("/tmp/evil.so");
    QVERIFY(!d->OkButton()->isEnabled());
    d->LibraryEdit()->setText("no_such_udf_library.so");
    QVERIFY(d->OkButton()->isEnabled());
    d->ReturnBox()->setCurrentText("INTEGER");
    d->accept();
  });
  m_commands->AddUdf();
  // The server cannot load it: reported with the statement as sent.
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(m_workbench.errors.first().statement,
           QString("CREATE FUNCTION `f``x` RETURNS INTEGER SONAME ") + m_admin->QuoteString("no_such_udf_library.so"));
}

// Recreates the corpus database and points the host at it; init points it back. Accounts are made
// before the objects; on any failure it warns and returns an empty list, which the callers' size
// checks turn into a failure.
QList<AwkwardRoutines::TObject> TstObjectCommands::MakeCorpus() {
  QList<AwkwardRoutines::TObject> objects;
  QString error;
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_corpusDb));
  Exec("CREATE DATABASE " + QuoteName(m_corpusDb) + " CHARACTER SET utf8mb4");
  m_host.schema->Refresh();
  m_host.database = m_corpusDb;
  if (!AwkwardRoutines::CreateAccounts(*m_admin, m_corpusDb, &error)) {
    qWarning("%s", qPrintable(error));
    return {};
  }
  // Each pair is a sql_mode and the tag handed to Create with it; an empty mode is the server's
  // default.
  const QList<QPair<QString, QString>> modes{{"", "plain"},
                                             {"NO_BACKSLASH_ESCAPES", "nbe"},
                                             {"STRICT_ALL_TABLES,NO_ZERO_DATE,TRADITIONAL", "strict"}};
  for (const auto& [mode, tag] : modes)
    if (!AwkwardRoutines::Create(*m_admin, m_corpusDb, mode, tag, &objects, &error)) {
      qWarning("%s", qPrintable(error));
      return {};
    }
  // Refreshed so the corpus tables and routines are found by CurrentTable and CurrentRoutine.
  m_host.schema->DatabaseByName(m_corpusDb)->Refresh();
  m_host.schema->LoadRoutines();
  return objects;
}

// Reads the counters of the session's own connection, not the admin's, so only statements sent by
// the commands count. The prefix lengths match the literals: 'COM_CREATE_' has 11 characters,
// 'COM_DROP_' 9, 'COM_ALTER_' 10. Returns -1 when the query fails.
qlonglong TstObjectCommands::ChangingStatements() {
  std::unique_ptr<TMysqlResult> rows;
  const bool ok = m_session.Client()->Query(
      "SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS WHERE LEFT(VARIABLE_NAME, 11) = "
      "'COM_CREATE_' OR LEFT(VARIABLE_NAME, 9) = 'COM_DROP_' OR LEFT(VARIABLE_NAME, 10) = 'COM_ALTER_' OR "
      "VARIABLE_NAME IN ('COM_GRANT', 'COM_REVOKE', 'COM_SET_OPTION')",
      TQueryMode::StoreResult, &rows);
  return ok && rows && !rows->Eof() ? rows->Value(0).toLongLong() : -1;
}

// A trigger also needs its table selected, as SelectedTrigger looks only in the current table.
void TstObjectCommands::Edit(const AwkwardRoutines::TObject& object) {
  if (object.kind == "TRIGGER") {
    m_host.table = object.table;
    m_host.trigger = object.name;
    m_commands->EditTrigger();
  } else {
    m_host.routine = object.name;
    m_commands->EditStoredProc();
  }
}

// Every corpus object is opened and accepted unchanged; each must show exactly one editor, send no
// create, drop, alter, grant or set, and report nothing. Its SHOW CREATE row, grants and result
// must match those taken before.
void TstObjectCommands::awkwardRoutinesAndTriggersAcceptedUnchanged() {
  const QList<AwkwardRoutines::TObject> objects = MakeCorpus();
  QCOMPARE(objects.size(), 12);
  QStringList before;
  for (const AwkwardRoutines::TObject& o : objects)
    before << AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o).join('|') + '|' +
                  AwkwardRoutines::Grants(*m_admin, m_corpusDb, o) + '|' + AwkwardRoutines::Result(*m_admin, m_corpusDb, o, 100 + before.size());
  const qlonglong sentBefore = ChangingStatements();
  for (const AwkwardRoutines::TObject& o : objects) {
    Answer([&](QWidget* w) {
      auto* dialog = qobject_cast<QDialog*>(w);
      QVERIFY2(qobject_cast<TfrmStoredprocs*>(w) || qobject_cast<TfrmAddTrigger*>(w), qPrintable(o.name));
      dialog->accept();
    });
    const int shown = m_answers->shown;
    Edit(o);
    QCOMPARE(m_answers->shown, shown + 1);
  }
  QCOMPARE(ChangingStatements(), sentBefore);
  QVERIFY2(m_workbench.errors.isEmpty() && m_workbench.failures.isEmpty(), qPrintable(m_workbench.failures.join('\n')));
  // A trigger's result is the value it leaves in a new row: the same for every round.
  for (int i = 0; i < objects.size(); ++i) {
    const AwkwardRoutines::TObject& o = objects.at(i);
    QCOMPARE(AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o).join('|') + '|' +
                 AwkwardRoutines::Grants(*m_admin, m_corpusDb, o) + '|' + AwkwardRoutines::Result(*m_admin, m_corpusDb, o, 200 + i),
             before.at(i));
  }
}

void TstObjectCommands::changedRoutineKeepsDefinerModeCommentAndGrants_data() {
  QTest::addColumn<bool>("oneStatement");
  QTest::newRow("create or replace") << true;
  QTest::newRow("drop, create, grant again") << false;
}

// For each corpus routine: a refused body first, then its own body with one comment line added.
// Only one error may result, and once the comment is removed, the SHOW CREATE row, grants and
// result match exactly.
void TstObjectCommands::changedRoutineKeepsDefinerModeCommentAndGrants() {
  QFETCH(bool, oneStatement);
  m_commands->SetOneStatementReplace(oneStatement);
  const QList<AwkwardRoutines::TObject> objects = MakeCorpus();
  QVERIFY(!objects.isEmpty());
  for (const AwkwardRoutines::TObject& o : objects) {
    if (o.kind == "TRIGGER") continue;
    const QStringList before = AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o);
    const QString grants = AwkwardRoutines::Grants(*m_admin, m_corpusDb, o);
    const QString result = AwkwardRoutines::Result(*m_admin, m_corpusDb, o, 1);
    QVERIFY2(before.value(2).contains("\nBEGIN\n"), qPrintable(before.value(2)));
    QVERIFY2(grants.contains(AwkwardRoutines::GranteeAccount().section('@', 0, 0)), qPrintable(o.name));
    m_workbench.Clear();
    // A body the server refuses first: the old routine stays as it was, grants and all;
    // then a body that only gains a comment line.
    Answer([&](QWidget* w) {
      auto* d = qobject_cast<TfrmStoredprocs*>(w);
      QVERIFY(d);
      d->BodyEditor()->setText("BEGIN SELEC oops; END");
      d->accept();
    });
    Answer([&](QWidget* w) {
      auto* d = qobject_cast<TfrmStoredprocs*>(w);
      QCOMPARE(AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o), before);
      QCOMPARE(AwkwardRoutines::Grants(*m_admin, m_corpusDb, o), grants);
      // Starting one past the newline drops the text before the body; a statement ending in
      // "...)\nBEGIN\n  x;\nEND" gives "BEGIN\n  x;\nEND".
      QString body = before.value(2).mid(before.value(2).indexOf("\nBEGIN\n") + 1);
      d->BodyEditor()->setText(body.replace("BEGIN\n", "BEGIN\n  -- changed\n"));
      d->accept();
    });
    m_host.routine = o.name;
    m_commands->EditStoredProc();
    QCOMPARE(m_answers->Pending(), 0);
    QCOMPARE(m_workbench.errors.size(), 1);
    QVERIFY(m_workbench.journal.contains(">Stored proc modified"));
    // Definer, SQL SECURITY, characteristics, comment and sql_mode as they were.
    QStringList after = AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o);
    after[2].replace("BEGIN\n  -- changed\n", "BEGIN\n");
    QCOMPARE(after, before);
    QCOMPARE(AwkwardRoutines::Grants(*m_admin, m_corpusDb, o), grants);
    QCOMPARE(AwkwardRoutines::Result(*m_admin, m_corpusDb, o, 2), result);
  }
}

// Each corpus trigger is refused three times, then changed with a comment. The old trigger must
// stay throughout, and afterwards name, sql_mode, the three charset columns and the definer part
// up to " TRIGGER " must match.
void TstObjectCommands::changedTriggerKeepsDefinerAndMode() {
  const QList<AwkwardRoutines::TObject> objects = MakeCorpus();
  QVERIFY(!objects.isEmpty());
  int round = 1;
  for (const AwkwardRoutines::TObject& o : objects) {
    if (o.kind != "TRIGGER") continue;
    const QStringList before = AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o);
    // round goes up twice per trigger, so the first trigger uses 101 and 102, the second 103 and
    // 104.
    const QString result = AwkwardRoutines::Result(*m_admin, m_corpusDb, o, 100 + round++);
    m_workbench.Clear();
    // Refused three times: as one statement, then twice under a new name (drop, create,
    // put back). The old trigger stays, its body as written and under its own mode, also
    // when it is put back after the list was read again; then a body that gains a comment.
    const auto unchanged = [&] {
      const QStringList now = AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o);
      QCOMPARE(now.value(1), before.value(1));
      QCOMPARE(SchemaSql::TriggerBodyOfCreate(now.value(2)), SchemaSql::TriggerBodyOfCreate(before.value(2)));
    };
    for (const QString& name : {o.name, o.name + "2", o.name + "2"})
      Answer([&, name](QWidget* w) {
        auto* d = qobject_cast<TfrmAddTrigger*>(w);
        QVERIFY(d);
        unchanged();
        d->NameEdit()->setText(name);
        d->BodyEditor()->setText("SET NEW.s = = 1");
        d->accept();
      });
    Answer([&](QWidget* w) {
      auto* d = qobject_cast<TfrmAddTrigger*>(w);
      unchanged();
      d->NameEdit()->setText(o.name);
      d->BodyEditor()->setText("/* changed */ " + SchemaSql::TriggerBodyOfCreate(before.value(2)));
      d->accept();
    });
    Edit(o);
    QCOMPARE(m_answers->Pending(), 0);
    QCOMPARE(m_workbench.errors.size(), 3);
    QVERIFY(m_workbench.journal.contains(">Trigger modified"));
    const QStringList after = AwkwardRoutines::ShowCreateRow(*m_admin, m_corpusDb, o);
    // Name, sql_mode, character sets as they were; the statement names its definer.
    QCOMPARE(after.value(0), before.value(0));
    QCOMPARE(after.value(1), before.value(1));
    // mid(3, 3) takes the three entries from index 3 on.
    QCOMPARE(after.mid(3, 3), before.mid(3, 3));
    QCOMPARE(after.value(2).section(" TRIGGER ", 0, 0), before.value(2).section(" TRIGGER ", 0, 0));
    QVERIFY2(after.value(2).contains("/* changed */"), qPrintable(after.value(2)));
    QCOMPARE(AwkwardRoutines::Result(*m_admin, m_corpusDb, o, 100 + round++), result);
  }
}

void TstObjectCommands::routineWithHiddenBodyIsRefused_data() {
  QTest::addColumn<QString>("body");
  // As the routine view gives it to an account that may not see the body, and with its
  // literals resolved (what it gives every account).
  QTest::newRow("hidden") << QString();
  QTest::newRow("literals resolved") << "RETURN 'x\\y'";
}

// With an empty sql_mode, the backslashes in the literal are escapes. The cached body is then
// replaced with a body that cannot be trusted for rewriting: the command must show some other
// dialog instead of the editor, send nothing, and leave the function returning the same bytes,
// compared as hex.
void TstObjectCommands::routineWithHiddenBodyIsRefused() {
  QFETCH(QString, body);
  Exec("SET SESSION sql_mode = ''");
  Exec("CREATE FUNCTION " + QuoteName(m_db, "f") + "() RETURNS VARCHAR(9) RETURN 'x\\\\y'");
  Exec("SET SESSION sql_mode = DEFAULT");
  m_host.schema->LoadRoutines();
  m_host.routine = "f";
  m_host.CurrentRoutine()->Body = body;
  Answer([](QWidget* w) { QVERIFY(!qobject_cast<TfrmStoredprocs*>(w)); });
  const qlonglong sent = ChangingStatements();
  m_commands->EditStoredProc();
  QCOMPARE(m_answers->shown, 1);
  QCOMPARE(ChangingStatements(), sent);
  QCOMPARE(Scalar("SELECT HEX(" + QuoteName(m_db, "f") + "())"), QString("785C79"));
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstObjectCommands)
#include "tst_object_commands.moc"
