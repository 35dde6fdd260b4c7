/*
 * Builds a corpus of stored routines and triggers in a test database and reads each one back for
 * comparison. The names hold backticks, quotes, dots, spaces and double quotes, and the bodies
 * hold backslashes, quotes, comments and line breaks, all written under a caller-given sql_mode.
 * CreateAccounts must run before Create, because Create names the definer account in DEFINER
 * clauses and grants EXECUTE to the grantee. Create runs its statements in order and reports the
 * four objects only when every statement succeeded. Result, ShowCreateRow and Grants then read
 * back what an object does, its definition and its privilege rows, so a test can compare them
 * before and after a round trip.
 */
#include "support/awkward_routines.h"

#include <memory>

#include "mysql/mysql_client.h"
#include "schema/sql_text.h"
#include "support/awkward_corpus.h"
#include "support/test_server.h"

namespace AwkwardRoutines {

namespace {

// Base user names. UserName appends the process id from TestServer::Suffix, so executables running
// at the same time on one server never share an account.
const QString kDefinerUser = QStringLiteral("wendle_rt_definer");
const QString kGranteeUser = QStringLiteral("wendle_rt_grantee");

QString UserName(const QString& base) { return base + TestServer::Suffix(); }

// 'user'@'localhost' for statements; the names hold no quote or backslash.
QString Account(const QString& base) { return QLatin1Char('\'') + UserName(base) + QStringLiteral("'@'localhost'"); }

// Executes one statement. On failure, when error is non-null, it receives the statement followed
// by the client's error text, which makes the failing step readable in a test message.
bool Run(TMysqlClient& client, const QString& sql, QString* error) {
  if (client.Execute(sql)) return true;
  if (error) *error = sql + QStringLiteral(": ") + client.LastError();
  return false;
}

QString Scalar(TMysqlClient& client, const QString& sql) {
  std::unique_ptr<TMysqlResult> rows;
  if (!client.Query(sql, TQueryMode::StoreResult, &rows)) return QStringLiteral("<error: ") + client.LastError() + '>';
  if (!rows || rows->Eof()) return QStringLiteral("<none>");
  return rows->Value(0);
}

}  // namespace

// Unquoted user@localhost form, unlike Account, which quotes both parts for use inside statements.
QString DefinerAccount() { return UserName(kDefinerUser) + QStringLiteral("@localhost"); }
QString GranteeAccount() { return UserName(kGranteeUser) + QStringLiteral("@localhost"); }

bool CreateAccounts(TMysqlClient& client, const QString& database, QString* error) {
  // Any accounts left by an earlier run with the same process id are dropped first; without this,
  // CREATE USER would fail because the account already exists.
  DropAccounts(client);
  // The && chain stops at the first failing statement, so *error describes that one and no later
  // statement runs.
  return Run(client, QStringLiteral("CREATE USER ") + Account(kDefinerUser), error) &&
         Run(client, QStringLiteral("CREATE USER ") + Account(kGranteeUser), error) &&
         Run(client, QStringLiteral("GRANT ALL ON ") + QuoteName(database) + QStringLiteral(".* TO ") +
                         Account(kDefinerUser),
             error);
}

// IF EXISTS and the ignored result let this run whether both, one or neither account exists.
void DropAccounts(TMysqlClient& client) {
  client.Execute(QStringLiteral("DROP USER IF EXISTS ") + Account(kDefinerUser) + QStringLiteral(", ") +
                 Account(kGranteeUser));
}

bool Create(TMysqlClient& client, const QString& database, const QString& sqlMode, const QString& tag,
            QList<TObject>* objects, QString* error) {
  // Every literal in a body goes through AwkwardCorpus::Literal for sqlMode, so it is written as
  // that mode reads it. An example is the backslash in x\y.
  const auto lit = [&](const QString& value) { return AwkwardCorpus::Literal(value, sqlMode); };
  // Each kind gets a name with a different awkward character, and tag keeps the names of several
  // corpora apart in one database.
  const TObject function{QStringLiteral("FUNCTION"), QStringLiteral("f`q'.") + tag, QString()};
  const TObject procedure{QStringLiteral("PROCEDURE"), QStringLiteral("p \"") + tag, QString()};
  const QString table = QStringLiteral("t'") + tag;
  // Triggers carry their table so Result can insert into it. Both triggers share the one table, so
  // both fire for every row Result writes.
  const TObject insertTrigger{QStringLiteral("TRIGGER"), QStringLiteral("ti`") + tag, table};
  const TObject updateTrigger{QStringLiteral("TRIGGER"), QStringLiteral("tu'") + tag, table};
  // Only the function and the insert trigger get this DEFINER clause. The procedure and the update
  // trigger are created without one, so their definer is whichever account the client is connected
  // as.
  const QString definer = QStringLiteral("DEFINER=") + Account(kDefinerUser) + QLatin1Char(' ');
  // The order is required. The session mode comes first so every object records it. The grants
  // follow the routines they name, and the table precedes its triggers. The mode itself is written
  // as a literal with an empty mode.
  const QStringList statements{
      QStringLiteral("SET SESSION sql_mode = ") + AwkwardCorpus::Literal(sqlMode, QString()),
      QStringLiteral("CREATE ") + definer + QStringLiteral("FUNCTION ") + QuoteName(database, function.name) +
          QStringLiteral("() RETURNS VARCHAR(200) CHARSET utf8mb4\n"
                         "DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER COMMENT ") +
          lit(QStringLiteral("it's a \\ comment")) +
          QStringLiteral("\nBEGIN\n"
                         "  -- a comment with 'quotes', \"double\" and a \\ backslash\n"
                         "  DECLARE v VARCHAR(200) DEFAULT ") +
          lit(QStringLiteral("x\\y")) + QStringLiteral(";\n  RETURN CONCAT(v, '|', ") +
          lit(QStringLiteral("|C:\\dir\\new|")) + QStringLiteral(", '|', ") + lit(QStringLiteral("it's \"q\"")) +
          QStringLiteral(", ") + lit(QStringLiteral("line\nbreak")) + QStringLiteral(");\nEND"),
      QStringLiteral("CREATE PROCEDURE ") + QuoteName(database, procedure.name) +
          QStringLiteral("(IN a DECIMAL(10,2), OUT b VARCHAR(200))\nSQL SECURITY INVOKER COMMENT ") +
          lit(QStringLiteral("C:\\dir\\new")) + QStringLiteral("\nBEGIN\n  SET b = CONCAT(") +
          lit(QStringLiteral("x\\y")) + QStringLiteral(", '|', a);\nEND"),
      QStringLiteral("GRANT EXECUTE ON FUNCTION ") + QuoteName(database, function.name) + QStringLiteral(" TO ") +
          Account(kGranteeUser),
      QStringLiteral("GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE ") + QuoteName(database, procedure.name) +
          QStringLiteral(" TO ") + Account(kGranteeUser) + QStringLiteral(" WITH GRANT OPTION"),
      QStringLiteral("CREATE TABLE ") + QuoteName(database, table) +
          QStringLiteral(" (id INT PRIMARY KEY, s VARCHAR(200)) CHARSET utf8mb4"),
      QStringLiteral("CREATE ") + definer + QStringLiteral("TRIGGER ") + QuoteName(database, insertTrigger.name) +
          QStringLiteral(" BEFORE INSERT ON ") + QuoteName(database, table) +
          QStringLiteral(" FOR EACH ROW SET NEW.s = CONCAT(") + lit(QStringLiteral("|C:\\dir\\new|")) +
          QStringLiteral(", NEW.s)"),
      QStringLiteral("CREATE TRIGGER ") + QuoteName(database, updateTrigger.name) + QStringLiteral(" BEFORE UPDATE ON ") +
          QuoteName(database, table) +
          QStringLiteral(" FOR EACH ROW\nBEGIN\n  -- it's \"quoted\"\n  SET NEW.s = CONCAT(NEW.s, ") +
          lit(QStringLiteral("x\\y")) + QStringLiteral(", ") + lit(QStringLiteral("a\nb")) +
          QStringLiteral(");\nEND"),
  };
  // Stops at the first failure; error then holds that statement and the objects made before it
  // stay in the database.
  bool ok = true;
  for (const QString& sql : statements)
    if (!(ok = Run(client, sql, error))) break;
  // Runs whether or not the statements succeeded, so the client never keeps the corpus mode for
  // later statements.
  client.Execute(QStringLiteral("SET SESSION sql_mode = DEFAULT"));
  // Objects are appended only on full success; objects must be non-null.
  if (ok) *objects << function << procedure << insertTrigger << updateTrigger;
  return ok;
}

// Every result goes through HEX, so line breaks, backslashes and quotes compare as exact bytes.
QString Result(TMysqlClient& client, const QString& database, const TObject& object, int round) {
  if (object.kind == QLatin1String("FUNCTION"))
    return Scalar(client, QStringLiteral("SELECT HEX(") + QuoteName(database, object.name) + QStringLiteral("())"));
  if (object.kind == QLatin1String("PROCEDURE")) {
    // 12.5 fills the DECIMAL(10,2) parameter, and the OUT value lands in the session variable @b,
    // which is read next.
    if (!client.Execute(QStringLiteral("CALL ") + QuoteName(database, object.name) + QStringLiteral("(12.5, @b)")))
      return QStringLiteral("<error: ") + client.LastError() + '>';
    return Scalar(client, QStringLiteral("SELECT HEX(@b)"));
  }
  // For a trigger, a row with id round and value 'v' is inserted and then updated with '!'
  // appended, so the value shows both triggers' work. round must differ on each call: id is the
  // primary key, and a repeated id fails the INSERT and yields "<error: ...>".
  const QString table = QuoteName(database, object.table);
  const QString id = QString::number(round);
  if (!client.Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (") + id +
                      QStringLiteral(", 'v')")) ||
      !client.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET s = CONCAT(s, '!') WHERE id = ") + id))
    return QStringLiteral("<error: ") + client.LastError() + '>';
  return Scalar(client, QStringLiteral("SELECT HEX(s) FROM ") + table + QStringLiteral(" WHERE id = ") + id);
}

// An empty list means the query failed or returned no row. Otherwise every column is returned, so
// a test compares more than the definition text.
QStringList ShowCreateRow(TMysqlClient& client, const QString& database, const TObject& object) {
  std::unique_ptr<TMysqlResult> rows;
  if (!client.Query(QStringLiteral("SHOW CREATE ") + object.kind + QLatin1Char(' ') + QuoteName(database, object.name),
                    TQueryMode::StoreResult, &rows) ||
      !rows || rows->Eof())
    return {};
  QStringList values;
  for (int i = 0; i < rows->ColumnCount(); ++i) values << rows->Value(i);
  return values;
}

QString Grants(TMysqlClient& client, const QString& database, const TObject& object) {
  // All of the routine's procs_priv rows, joined into one value, one row per line in User order.
  // The database and routine name go in through QuoteString because the names contain quotes.
  return Scalar(client, QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', Host, User, Routine_type, Grantor, "
                                       "Proc_priv, Timestamp) ORDER BY User SEPARATOR '\\n') FROM mysql.procs_priv "
                                       "WHERE Db = ") +
                            client.QuoteString(database) + QStringLiteral(" AND Routine_name = ") +
                            client.QuoteString(object.name));
}

}  // namespace AwkwardRoutines
