/*
 * Runs TDatabaseCommands end to end against the test server with names holding backticks, quotes,
 * dots and non-ASCII letters. Each command opens its dialogs through TModalAnswers, whose queued
 * handlers fill them in and accept or reject them. The outcome is then read back over a separate
 * admin connection. The command object works on m_session and reports into m_workbench, which
 * records journal lines, errors, shown messages and editor text. m_host tells it the selected
 * database and table and records each refresh it asks for. init drops and rebuilds the old
 * database before every test, so each one starts from the same three tables.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/session.h"
#include "ddl/confirm_dialog.h"
#include "ddl/copy_table_dialog.h"
#include "ddl/database_commands.h"
#include "ddl/database_dialog.h"
#include "ddl/move_table_dialog.h"
#include "ddl/rename_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "support/modal_answers.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// The selection by name over the session's schema model; the refreshes read the model
// again, as the window's tree does, and are recorded.
class TTestHost final : public TDatabaseHost {
 public:
  // Must be set before any command runs; the lookups and refreshes dereference it.
  TSession* session = nullptr;
  // Selection names, looked up in the schema model on every call, so after a reload the pointers
  // come from the new model.
  QString database;
  QString table;
  // Each refresh request as "kind|names", compared whole by the tests.
  QStringList calls;

  QWidget* DialogParent() const override { return nullptr; }
  // Null when the session has no schema model.
  TMySQLDatabase* CurrentDatabase() const override {
    return session->Schema() ? session->Schema()->DatabaseByName(database) : nullptr;
  }
  TMySQLTable* CurrentTable() const override {
    TMySQLDatabase* owner = CurrentDatabase();
    return owner ? owner->TableByName(table) : nullptr;
  }
  // Reloads the whole model, so later lookups by name see created, renamed or dropped databases;
  // select is only recorded.
  void RebuildTree(const QString& select) override {
    calls << "rebuild|" + select;
    session->Schema()->Refresh();
  }
  void RefreshDatabase(const QString& name) override {
    calls << "database|" + name;
    Reload(name);
  }
  // Only recorded; the model is not reloaded here.
  void RefreshTable(const QString& name, const QString& tableName) override {
    calls << "table|" + name + "|" + tableName;
  }
  // Reloads the table's database so the model lists the table under its new name.
  void TableRenamed(const QString& name, const QString& oldName, const QString& newName) override {
    calls << "renamed|" + oldName + "|" + newName;
    Reload(name);
  }
  // Does nothing when the model has no database of that name.
  void Reload(const QString& name) const {
    if (TMySQLDatabase* owner = session->Schema()->DatabaseByName(name)) owner->Refresh();
  }
};

// Records like its base and, when the journal shows the statement that begins with
// killAt, ends the session's connection from the outside before that statement is sent.
class TKillingWorkbench final : public TRecordingWorkbench {
 public:
  // Second connection that sends the KILL; used without a check, so it must be connected.
  TMysqlClient* admin = nullptr;
  // The session's connection id, refreshed by Reconnect after every new connection.
  quint64 victim = 0;
  QString killAt;
  // killAt is cleared before the KILL, so it fires once. The test then takes an empty killAt to
  // mean the step was reached.
  void Journal(const QString& text) override {
    TRecordingWorkbench::Journal(text);
    if (!killAt.isEmpty() && text.startsWith(killAt)) {
      killAt.clear();
      admin->Execute("KILL CONNECTION " + QString::number(victim));
    }
  }
};

}  // namespace

// The database and whole-table commands against the test server, with names holding
// backticks, quotes, dots and non-ASCII letters: each command's statements run and the
// server's state is compared; refusals leave everything where it was; a rename of a
// database whose connection is killed midway loses no table.
class TstDatabaseCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void createDatabaseAndChangeItsProperties();
  void renameDatabaseMovesEveryTableAndKeepsTheCharset();
  void renameDatabaseKilledMidwayLosesNothing_data();
  void renameDatabaseKilledMidwayLosesNothing();
  void renameDatabaseRefusesWhatCannotMove();
  void renameDatabaseOntoANameTheServerHas();
  void renameDatabaseSqlOnly();
  void showCreateStatements();
  void renameRefreshAndEmptyTable();
  void duplicateTable_data();
  void duplicateTable();
  void duplicateTableOntoAnExistingTable();
  void moveTable();

 private:
  // Handlers are pushed in the order the command will open its dialogs, one per dialog.
  void Answer(const std::function<void(QWidget*)>& handler) { m_answers->Push(handler); }
  void Exec(const QString& sql);
  QString Value(const QString& sql);
  QStringList Column(const QString& sql);
  bool HasDatabase(const QString& name);
  // Value takes column 1 of the first row, which for SHOW CREATE DATABASE is the statement text.
  QString CreateDatabaseText(const QString& name) { return Value("SHOW CREATE DATABASE " + QuoteName(name)); }
  // The databases (of old and new) that hold the table, and its rows there.
  QStringList Where(const QString& table, const QString& one, const QString& other);
  // Three tables with rows: "a", "b" (a foreign key to a) and an odd-named MyISAM one.
  void MakeDatabase(const QString& name, const QString& charset = "latin1");
  void Reconnect();

  QTemporaryDir m_home;
  // Separate from m_session, so checks and the kill never pass through the journal under test.
  std::unique_ptr<TMysqlClient> m_admin;
  TSession m_session;
  TKillingWorkbench m_workbench;
  TTestHost m_host;
  // Made in initTestCase from the session, workbench and host it points to; reset first in
  // cleanupTestCase.
  std::unique_ptr<TDatabaseCommands> m_commands;
  // Rebuilt in init so handlers left from one test cannot answer dialogs in the next.
  std::unique_ptr<TModalAnswers> m_answers;
  // Database names with a backtick, quotes, a dot, a non-ASCII letter and the server suffix. m_odd
  // is a table name without the suffix.
  QString m_old;
  QString m_new;
  QString m_odd;
};

// The admin must connect before its pointer goes to the workbench. The session and workbench are
// wired into the host before the command object is built from them.
void TstDatabaseCommands::initTestCase() {
  REQUIRE_TEST_SERVER();
  TestServer::UsePrivateHome(m_home);
  m_admin = TestServer::NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  m_old = QString::fromUtf8("tst_dbo `q'.\xc3\xb6 ") + TestServer::Suffix();
  m_new = QString::fromUtf8("tst_dbn \"x`.\xc3\xa4 ") + TestServer::Suffix();
  m_odd = QString::fromUtf8("c`'.\xc3\xbc");
  m_workbench.admin = m_admin.get();
  m_host.session = &m_session;
  m_commands = std::make_unique<TDatabaseCommands>(&m_session, &m_workbench, &m_host);
}

// The command object goes first since it points into the session; databases are dropped only while
// the admin is still connected.
void TstDatabaseCommands::cleanupTestCase() {
  m_commands.reset();
  if (m_admin && m_admin->Connected())
    for (const QString& name : {m_old, m_new, m_old + "2"}) Exec("DROP DATABASE IF EXISTS " + QuoteName(name));
}

// Drops what earlier tests left, rebuilds m_old and reloads the schema. Records are cleared
// afterwards so each test sees only its own statements, with m_old selected and no table.
void TstDatabaseCommands::init() {
  m_answers = std::make_unique<TModalAnswers>();
  for (const QString& name : {m_old, m_new, m_old + "2"}) Exec("DROP DATABASE IF EXISTS " + QuoteName(name));
  MakeDatabase(m_old);
  Reconnect();
  m_workbench.Clear();
  m_host.calls.clear();
  m_host.database = m_old;
  m_host.table.clear();
}

// Connects only when the session is down, as after a kill. It sets the version and the charset,
// collation and engine lists the dialogs offer, and routes statements into m_workbench. The schema
// is reloaded on every call, and the connection id is updated for the kill.
void TstDatabaseCommands::Reconnect() {
  if (!m_session.IsConnected()) {
    QString error;
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    m_session.SetVersion(ParseServerVersion(m_session.Client()->ServerVersion()));
    m_session.SetServerLists({"latin1", "utf8mb4"}, {"latin1_swedish_ci", "latin1_bin", "utf8mb4_bin"},
                             {"InnoDB", "MyISAM"});
    m_session.Flow()->SetSink(&m_workbench);
  }
  QVERIFY(m_session.ResetSchema()->Load());
  m_workbench.victim = m_session.Client()->ConnectionId();
}

// A failure reports the statement together with the server's error.
void TstDatabaseCommands::Exec(const QString& sql) {
  QVERIFY2(m_admin->Execute(sql), qPrintable(sql + ": " + m_admin->LastError()));
}

// Empty on a failed query or no rows. Column 1 is used when there are two or more columns, as SHOW
// CREATE gives name then text; a single COUNT(*) uses column 0.
QString TstDatabaseCommands::Value(const QString& sql) {
  std::unique_ptr<TMysqlResult> rows;
  if (!m_admin->Query(sql, TQueryMode::StoreResult, &rows) || !rows || rows->Eof()) return {};
  return rows->Value(rows->ColumnCount() > 1 ? 1 : 0);
}

// Returns "(failed)" on a failed query so it never equals an empty or real list.
QStringList TstDatabaseCommands::Column(const QString& sql) {
  std::unique_ptr<TMysqlResult> rows;
  QStringList values;
  if (!m_admin->Query(sql, TQueryMode::StoreResult, &rows) || !rows) return {"(failed)"};
  for (; !rows->Eof(); rows->Next()) values << rows->Value(0);
  return values;
}

// Compares SCHEMA_NAME with a quoted string, so "_" and other characters in the names match only
// themselves.
bool TstDatabaseCommands::HasDatabase(const QString& name) {
  return !Column("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = " +
                 m_admin->QuoteString(name))
              .isEmpty();
}

// For example, table a with 3 rows only in the new database gives {new:3}. A table in both gives
// two entries, the first database first.
QStringList TstDatabaseCommands::Where(const QString& table, const QString& one, const QString& other) {
  QStringList found;
  for (const QString& database : {one, other}) {
    const QStringList named = Column(
        "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = " + m_admin->QuoteString(database) +
        " AND TABLE_NAME = " + m_admin->QuoteString(table));
    if (!named.isEmpty()) found << database + ":" + Value("SELECT COUNT(*) FROM " + QuoteName(database, table));
  }
  return found;
}

// The collation is the charset name plus "_bin", so the charset must have such a collation.
void TstDatabaseCommands::MakeDatabase(const QString& name, const QString& charset) {
  Exec("CREATE DATABASE " + QuoteName(name) + " CHARACTER SET " + charset + " COLLATE " + charset + "_bin");
  Exec("CREATE TABLE " + QuoteName(name, "a") + " (id int PRIMARY KEY, v varchar(10)) ENGINE=InnoDB");
  Exec("INSERT INTO " + QuoteName(name, "a") + " VALUES (1,'x'),(2,'y'),(3,'z')");
  Exec("CREATE TABLE " + QuoteName(name, "b") + " (id int PRIMARY KEY, a int, FOREIGN KEY (a) REFERENCES " +
       QuoteName(name, "a") + " (id)) ENGINE=InnoDB");
  Exec("INSERT INTO " + QuoteName(name, "b") + " VALUES (1,1),(2,3)");
  Exec("CREATE TABLE " + QuoteName(name, m_odd) + " (i int) ENGINE=MyISAM");
  Exec("INSERT INTO " + QuoteName(name, m_odd) + " VALUES (7)");
}

void TstDatabaseCommands::createDatabaseAndChangeItsProperties() {
  // A name the server has: refused, the dialog opens again with what was typed.
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateDatabase*>(w);
    QVERIFY(dialog);
    dialog->NameEdit()->setText(m_old);
    dialog->accept();
  });
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateDatabase*>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->NameEdit()->text(), m_old);
    dialog->NameEdit()->setText(m_new);
    dialog->CharsetBox()->setCurrentText("latin1");
    dialog->DefaultCharsetBox()->setChecked(true);
    dialog->CollationBox()->setCurrentText("latin1_bin");
    dialog->accept();
  });
  // Returns the name finally created. The one recorded error, 1007, comes from the refused first
  // attempt.
  QCOMPARE(m_commands->AskCreateDatabase(), m_new);
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(m_workbench.errors[0].error.number, 1007u);  // database exists
  QVERIFY(m_workbench.journal.contains(">Database " + m_new + " created"));
  QCOMPARE(m_host.calls, QStringList{"rebuild|" + m_new});
  QVERIFY(CreateDatabaseText(m_new).contains("DEFAULT CHARACTER SET latin1 COLLATE latin1_bin"));

  // Cancelled: nothing made, nothing returned.
  QCOMPARE(m_commands->AskCreateDatabase(), QString());

  // Properties show what the database has and change it.
  m_host.database = m_new;
  // Properties keep the name read-only and change only charset and collation; the error count
  // stays at the earlier one.
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateDatabase*>(w);
    QVERIFY(dialog);
    QVERIFY(dialog->NameEdit()->isReadOnly());
    QCOMPARE(dialog->NameEdit()->text(), m_new);
    QCOMPARE(dialog->CharsetBox()->currentText(), QString("latin1"));
    QCOMPARE(dialog->CollationBox()->currentText(), QString("latin1_bin"));
    dialog->CharsetBox()->setCurrentText("utf8mb4");
    dialog->CollationBox()->setCurrentText("utf8mb4_bin");
    dialog->accept();
  });
  m_commands->DatabaseProperties();
  QVERIFY(m_workbench.journal.contains(">Database " + m_new + " modified"));
  QVERIFY2(CreateDatabaseText(m_new).contains("utf8mb4 COLLATE utf8mb4_bin"), qPrintable(CreateDatabaseText(m_new)));
  QCOMPARE(m_workbench.errors.size(), 1);
}

// All three tables, the MyISAM one included, must arrive with their rows. The new database gets
// the old one's latin1 and latin1_bin.
void TstDatabaseCommands::renameDatabaseMovesEveryTableAndKeepsTheCharset() {
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    dialog->NewNameEdit()->setText(m_new);
    dialog->accept();
  });
  m_commands->RenameDatabase();
  QCOMPARE(m_workbench.shownErrors, QStringList());
  QCOMPARE(m_workbench.errors.size(), 0);
  QVERIFY(!HasDatabase(m_old));
  QVERIFY(CreateDatabaseText(m_new).contains("latin1 COLLATE latin1_bin"));
  QCOMPARE(Where("a", m_old, m_new), QStringList{m_new + ":3"});
  QCOMPARE(Where("b", m_old, m_new), QStringList{m_new + ":2"});
  QCOMPARE(Where(m_odd, m_old, m_new), QStringList{m_new + ":1"});
  // The foreign key follows its tables.
  QVERIFY(Value("SHOW CREATE TABLE " + QuoteName(m_new, "b")).contains("REFERENCES `a`"));
  // The success line quotes both names in double quotes.
  QVERIFY(m_workbench.journal.contains(">Database \"" + m_old + "\" renamed to \"" + m_new + "\""));
  // A single rebuild, selecting the new name.
  QCOMPARE(m_host.calls, QStringList{"rebuild|" + m_new});
}

void TstDatabaseCommands::renameDatabaseKilledMidwayLosesNothing_data() {
  // step is matched as a prefix of the journal text; "c" in inNew stands for m_odd.
  QTest::addColumn<QString>("step");
  QTest::addColumn<QStringList>("inNew");  // the tables moved before the connection ended
  QTest::addColumn<QString>("failure");    // part of the message, empty: the flow's own report
  QTest::newRow("creating the new database") << "CREATE DATABASE" << QStringList{} << "";
  QTest::newRow("moving the second table") << "RENAME TABLE b" << QStringList{"a"} << "stopped at the table b";
  // Killed at the drop: all tables have moved, yet the old database must still exist.
  QTest::newRow("dropping the emptied database") << "DROP DATABASE" << QStringList{"a", "b", "c"} << "";
}

void TstDatabaseCommands::renameDatabaseKilledMidwayLosesNothing() {
  QFETCH(QString, step);
  QFETCH(QStringList, inNew);
  QFETCH(QString, failure);
  // The journal shows the rename with quoted, database-qualified names, so that step needs the
  // full prefix. The kill then falls after a has moved and before b does.
  m_workbench.killAt = step == "RENAME TABLE b" ? "RENAME TABLE " + QuoteName(m_old, "b") : step;
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    dialog->NewNameEdit()->setText(m_new);
    dialog->accept();
  });
  m_commands->RenameDatabase();
  QVERIFY(m_workbench.killAt.isEmpty());  // the step was reached
  // The kill ends the session's connection, so the command finishes with the session down.
  QVERIFY(!m_session.IsConnected());
  // An empty failure leaves the message to the statement flow and skips these checks.
  if (!failure.isEmpty()) {
    QCOMPARE(m_workbench.shownErrors.size(), 1);
    QVERIFY2(m_workbench.shownErrors[0].contains(failure), qPrintable(m_workbench.shownErrors[0]));
    QVERIFY(m_workbench.shownErrors[0].contains("nothing was dropped"));
  }
  QVERIFY(HasDatabase(m_old));
  // Every table whole in exactly one of the two databases.
  const QStringList rows{"3", "2", "1"};
  const QStringList tables{"a", "b", m_odd};
  for (int i = 0; i < tables.size(); ++i) {
    // Index 2 is m_odd, written "c" in the data. For "moving the second table" this expects a in
    // new with 3 rows, and b and m_odd in old with 2 and 1.
    const QString expected = (inNew.contains(i == 2 ? "c" : tables[i]) ? m_new : m_old) + ":" + rows[i];
    QCOMPARE(Where(tables[i], m_old, m_new), QStringList{expected});
  }
  // No success line once the connection has ended.
  QVERIFY(!m_workbench.journal.contains(">Database \"" + m_old + "\" renamed to \"" + m_new + "\""));
}

// The message must name the view, procedure and trigger and say nothing was changed; m_new is
// never created and a keeps its rows.
void TstDatabaseCommands::renameDatabaseRefusesWhatCannotMove() {
  Exec("CREATE VIEW " + QuoteName(m_old, "v`1") + " AS SELECT * FROM " + QuoteName(m_old, "a"));
  Exec("CREATE PROCEDURE " + QuoteName(m_old, "p") + "() SELECT 1");
  Exec("CREATE TRIGGER " + QuoteName(m_old, "tr") + " BEFORE INSERT ON " + QuoteName(m_old, "a") +
       " FOR EACH ROW SET NEW.v = 'q'");
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    dialog->NewNameEdit()->setText(m_new);
    dialog->accept();
  });
  m_commands->RenameDatabase();
  QCOMPARE(m_workbench.shownErrors.size(), 1);
  const QString message = m_workbench.shownErrors[0];
  QVERIFY2(message.contains("views: v`1") && message.contains("procedures: p") && message.contains("triggers: tr") &&
               message.contains("Nothing was changed"),
           qPrintable(message));
  QVERIFY(!HasDatabase(m_new));
  QCOMPARE(Where("a", m_old, m_new), QStringList{m_old + ":3"});
}

void TstDatabaseCommands::renameDatabaseOntoANameTheServerHas() {
  // The dialog refuses the names it knows, letter case ignored.
  TfrmSaferRename dialog("Database", m_old, {m_old, "Other"});
  dialog.NewNameEdit()->setText("other");
  QVERIFY(!dialog.OkButton()->isEnabled());
  // A database the model does not show (made since it was read): the server refuses it
  // before any table moves.
  MakeDatabase(m_new, "utf8mb4");
  Answer([&](QWidget* w) {
    auto* rename = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(rename);
    rename->NewNameEdit()->setText(m_new);
    rename->accept();
  });
  // The refusal comes from CREATE DATABASE, so a stays with 3 rows in both databases and m_new
  // keeps utf8mb4.
  m_commands->RenameDatabase();
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(m_workbench.errors[0].error.number, 1007u);
  QCOMPARE(Where("a", m_old, m_new), (QStringList{m_old + ":3", m_new + ":3"}));
  QVERIFY(CreateDatabaseText(m_new).contains("utf8mb4"));
}

// With "do not execute" ticked, the statements go only to the editor. That is one CREATE, three
// RENAME TABLE and one DROP, five lines. Nothing runs, and no refresh is asked for.
void TstDatabaseCommands::renameDatabaseSqlOnly() {
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    dialog->NewNameEdit()->setText(m_new);
    dialog->DoNotExecuteBox()->setChecked(true);
    dialog->accept();
  });
  m_commands->RenameDatabase();
  const QStringList lines = m_workbench.editorText.split('\n');
  QCOMPARE(lines.size(), 5);
  QCOMPARE(lines[0], "CREATE DATABASE " + QuoteName(m_new) + " CHARACTER SET latin1 COLLATE latin1_bin;");
  QVERIFY(lines.contains("RENAME TABLE " + QuoteName(m_old, m_odd) + " TO " + QuoteName(m_new, m_odd) + ";"));
  QCOMPARE(lines[4], "DROP DATABASE " + QuoteName(m_old) + ";");
  QVERIFY(!HasDatabase(m_new));
  QCOMPARE(m_host.calls, QStringList());
}

// The view is added and the schema reloaded so the database text includes it.
void TstDatabaseCommands::showCreateStatements() {
  Exec("CREATE VIEW " + QuoteName(m_old, "v") + " AS SELECT id FROM " + QuoteName(m_old, "a"));
  Reconnect();
  m_commands->ShowCreateDatabase();
  const QString text = m_workbench.editorText;
  QVERIFY2(text.startsWith("CREATE DATABASE " + QuoteName(m_old) + " /*!40100 DEFAULT CHARACTER SET latin1"),
           qPrintable(text));
  // Table statements follow a USE of the database. Each sits under a "# CREATE statement for" line
  // with the name unquoted and the table name quoted without the database.
  QVERIFY(text.contains("\nUSE " + QuoteName(m_old) + ";\n"));
  QVERIFY(text.contains("\n# CREATE statement for " + m_odd + "\nCREATE TABLE " + QuoteName(m_odd) + " ("));
  // A view's client character set is no part of its statement.
  QVERIFY2(text.contains(QRegularExpression("# CREATE statement for v\nCREATE [^\n]*VIEW [^\n]*`v` AS [^\n]*;$")),
           qPrintable(text));
  QVERIFY(m_workbench.errors.isEmpty());

  // For one table, the journal holds only the qualified SHOW CREATE TABLE and ">SQL OK".
  m_host.table = m_odd;
  m_workbench.Clear();
  m_commands->ShowCreateTable();
  QVERIFY(m_workbench.editorText.startsWith("# CREATE statement for " + m_odd + "\nCREATE TABLE " + QuoteName(m_odd)));
  QCOMPARE(m_workbench.journal, (QStringList{"SHOW CREATE TABLE " + QuoteName(m_old, m_odd), ">SQL OK"}));
}

// The new name holds a backtick, a quote, a dot and a non-ASCII letter.
void TstDatabaseCommands::renameRefreshAndEmptyTable() {
  const QString newName = QString::fromUtf8("n`'.\xc3\xa9");
  m_host.table = "a";
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmSaferRename*>(w);
    QVERIFY(dialog);
    dialog->NewNameEdit()->setText("B");  // taken, letter case ignored
    QVERIFY(!dialog->OkButton()->isEnabled());
    dialog->NewNameEdit()->setText(newName);
    dialog->accept();
  });
  // The table keeps its 3 rows under the new name, and the host gets a single TableRenamed with
  // old and new names.
  m_commands->RenameTable();
  QVERIFY(m_workbench.errors.isEmpty());
  QVERIFY(m_workbench.journal.contains(">Table renamed"));
  QCOMPARE(Where(newName, m_old, m_new), QStringList{m_old + ":3"});
  QCOMPARE(m_host.calls, QStringList{"renamed|a|" + newName});

  m_host.table = newName;
  m_host.calls.clear();
  // Refreshing asks the host for that one table and nothing else.
  m_commands->RefreshTable();
  QCOMPARE(m_host.calls, QStringList{"table|" + m_old + "|" + newName});

  // Emptying asks first, saying what goes; Return answers No and leaves the rows.
  m_host.table = m_odd;
  Answer([&](QWidget* w) {
    auto* confirm = qobject_cast<TfrmConfirm*>(w);
    QVERIFY(confirm);
    QVERIFY2(confirm->findChild<QLabel*>("lblMessage")->text().contains("The table holds about "),
             qPrintable(confirm->findChild<QLabel*>("lblMessage")->text()));
    // Return answers No, so the dialog closes without accepting.
    QTest::keyClick(confirm, Qt::Key_Return);
    QVERIFY(!confirm->isVisible());
  });
  m_commands->EmptyTable();
  // No handler is left, so the confirm dialog did open.
  QCOMPARE(m_answers->Pending(), 0);
  QCOMPARE(Where(m_odd, m_old, m_new), QStringList{m_old + ":1"});
  Answer([&](QWidget* w) {
    auto* confirm = qobject_cast<TfrmConfirm*>(w);
    QVERIFY(confirm);
    QVERIFY(confirm->findChild<QLabel*>("lblMessage")->text().contains("Data from table " + m_odd + " will be lost"));
    confirm->accept();
  });
  // Accepted: TRUNCATE with the qualified name, 0 rows left, and a table refresh.
  m_commands->EmptyTable();
  QVERIFY(m_workbench.journal.contains("TRUNCATE TABLE " + QuoteName(m_old, m_odd)));
  QCOMPARE(Where(m_odd, m_old, m_new), QStringList{m_old + ":0"});
  QCOMPARE(m_host.calls.last(), "table|" + m_old + "|" + m_odd);
}

void TstDatabaseCommands::duplicateTable_data() {
  QTest::addColumn<bool>("withData");
  QTest::addColumn<QString>("rows");
  QTest::newRow("structure only") << false << "0";
  QTest::newRow("structure and data") << true << "3";
}

// Copies a table with generated, invisible, defaulted and keyed columns into m_new, with or
// without rows. Row id 0 goes in under NO_AUTO_VALUE_ON_ZERO on the admin connection, whose mode
// is then set back.
void TstDatabaseCommands::duplicateTable() {
  QFETCH(bool, withData);
  QFETCH(QString, rows);
  // Generated and invisible columns, a default and a key: all kept, the rows whole.
  Exec("CREATE TABLE " + QuoteName(m_old, m_odd + "g") +
       " (id int AUTO_INCREMENT PRIMARY KEY, v varchar(5) DEFAULT 'd''x', g int AS (id * 2) VIRTUAL,"
       " h int INVISIBLE DEFAULT 9, KEY kv (v)) ENGINE=InnoDB");
  Exec("INSERT INTO " + QuoteName(m_old, m_odd + "g") + " (id, v, h) VALUES (1, 'one', 5), (4, NULL, 6)");
  // A 0 in the auto-increment column, as a dump would load it.
  Exec("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')");
  Exec("INSERT INTO " + QuoteName(m_old, m_odd + "g") + " (id, v) VALUES (0, 'zero')");
  Exec("SET SESSION sql_mode = @@GLOBAL.sql_mode");
  // Each Reconnect reloads the schema, so the model lists the new table and then m_new.
  Reconnect();
  MakeDatabase(m_new, "utf8mb4");
  Reconnect();
  m_host.table = m_odd + "g";
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCopyTable*>(w);
    QVERIFY(dialog);
    // The proposed copy name is the source name plus "_1".
    QCOMPARE(dialog->NameEdit()->text(), m_odd + "g_1");
    dialog->DatabaseBox()->setCurrentText(m_new);
    dialog->WithDataButton()->setChecked(withData);
    dialog->accept();
  });
  m_commands->DuplicateTable();
  QVERIFY(m_workbench.errors.isEmpty());
  const QString target = m_odd + "g_1";
  QCOMPARE(Where(target, m_old, m_new), QStringList{m_new + ":" + rows});
  // The same table but for its name and the next auto-increment value.
  const auto shape = [&](const QString& database, const QString& name) {
    // Replaces the quoted table name by T and strips the AUTO_INCREMENT option. m_new defaults to
    // utf8mb4 while the source is latin1, so equal texts also show the copy kept the source
    // charset.
    return Value("SHOW CREATE TABLE " + QuoteName(database, name))
        .replace(QuoteName(name), "T")
        .remove(QRegularExpression(" AUTO_INCREMENT=\\d+"));
  };
  QCOMPARE(shape(m_new, target), shape(m_old, m_odd + "g"));
  if (withData) {
    QVERIFY(m_workbench.journal.contains(">Table " + m_odd + "g duplicated as " + m_new + "." + target +
                                         " (3 rows copied)"));
    // Ordered by id. CONCAT_WS skips NULL, so id 4 with no v gives "4|8|6", where g is 4*2 and h
    // is 6. Row 0 keeps id 0, and h is 9 where it was not given.
    QCOMPARE(Column("SELECT CONCAT_WS('|', id, v, g, h) FROM " + QuoteName(m_new, target) + " ORDER BY id"),
             (QStringList{"0|zero|0|9", "1|one|2|5", "4|8|6"}));
    // The session's sql_mode is what it was.
    QVERIFY(!m_session.Flow()->Read("SELECT @@SESSION.sql_mode").rows->Value(0).contains("NO_AUTO_VALUE_ON_ZERO"));
  }
  // Only the target database is refreshed.
  QCOMPARE(m_host.calls, QStringList{"database|" + m_new});
}

// m_new's b, made by MakeDatabase, has no varchar column, so it was not written over by a. Both b
// tables keep 2 rows.
void TstDatabaseCommands::duplicateTableOntoAnExistingTable() {
  MakeDatabase(m_new, "utf8mb4");
  Reconnect();
  m_host.table = "a";
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCopyTable*>(w);
    QVERIFY(dialog);
    dialog->DatabaseBox()->setCurrentText(m_new);
    dialog->NameEdit()->setText("b");
    dialog->WithDataButton()->setChecked(true);
    dialog->accept();
  });
  // Refused by the server: the dialog opens again with the answers kept.
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCopyTable*>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->NameEdit()->text(), QString("b"));
    dialog->reject();
  });
  m_commands->DuplicateTable();
  QCOMPARE(m_workbench.errors.size(), 1);
  QCOMPARE(m_workbench.errors[0].error.number, 1050u);  // table exists
  QCOMPARE(Where("b", m_old, m_new), (QStringList{m_old + ":2", m_new + ":2"}));
  QVERIFY(!Value("SHOW CREATE TABLE " + QuoteName(m_new, "b")).contains("varchar"));
  QCOMPARE(m_answers->Pending(), 0);
}

// m_odd is dropped from m_new so the first move has room. The dialog's list leaves out the table's
// own database.
void TstDatabaseCommands::moveTable() {
  MakeDatabase(m_new, "utf8mb4");
  Exec("DROP TABLE " + QuoteName(m_new, m_odd));
  Reconnect();
  m_host.table = m_odd;
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmMoveTable*>(w);
    QVERIFY(dialog);
    QVERIFY(dialog->DatabaseList()->findItems(m_old, Qt::MatchExactly).isEmpty());
    dialog->DatabaseList()->setCurrentItem(dialog->DatabaseList()->findItems(m_new, Qt::MatchExactly).value(0));
    dialog->accept();
  });
  m_commands->MoveTable();
  QVERIFY(m_workbench.errors.isEmpty());
  QCOMPARE(Where(m_odd, m_old, m_new), QStringList{m_new + ":1"});
  QCOMPARE(m_host.calls, QStringList{"rebuild|" + m_new});

  // The target has a table of that name: refused, nothing dropped on either side.
  m_host.table = "a";
  Answer([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmMoveTable*>(w);
    QVERIFY(dialog);
    dialog->DatabaseList()->setCurrentItem(dialog->DatabaseList()->findItems(m_new, Qt::MatchExactly).value(0));
    dialog->accept();
  });
  m_commands->MoveTable();
  QCOMPARE(m_workbench.errors.size(), 1);
  // One error recorded; a stays with 3 rows in each database.
  QCOMPARE(Where("a", m_old, m_new), (QStringList{m_old + ":3", m_new + ":3"}));
}

QTEST_MAIN(TstDatabaseCommands)
#include "tst_database_commands.moc"
