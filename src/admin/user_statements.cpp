/*
 * Turns mysql.user rows into TUserStruct values and builds the account statements that the create,
 * edit and drop steps run. The kBoxes table ties each of the twenty dialog boxes to its mysql.user
 * column, used when reading rows, and to its GRANT word, used when writing statements, so both
 * directions share one order. Builders take a quote function for values and return plain statement
 * text. A version check chooses between ALTER USER and the older SET PASSWORD and GRANT USAGE
 * forms.
 */
#include "admin/user_statements.h"

#include "mysql/mysql_client.h"
#include "mysql/server_version.h"

namespace {

struct TBox {
  const char* column;
  const char* privilege;
};

// Index i is the same box in the dialog, in TUserStruct::Privileges and in both lookup functions,
// so the entry count must stay kUserBoxCount.
constexpr TBox kBoxes[kUserBoxCount] = {
    {"Alter_priv", "ALTER"},
    {"Create_priv", "CREATE"},
    {"Drop_priv", "DROP"},
    {"Create_tmp_table_priv", "CREATE TEMPORARY TABLES"},
    {"Select_priv", "SELECT"},
    {"Insert_priv", "INSERT"},
    {"Update_priv", "UPDATE"},
    {"Lock_tables_priv", "LOCK TABLES"},
    {"Delete_priv", "DELETE"},
    {"References_priv", "REFERENCES"},
    {"Index_priv", "INDEX"},
    {"Execute_priv", "EXECUTE"},
    {"File_priv", "FILE"},
    {"Process_priv", "PROCESS"},
    {"Show_db_priv", "SHOW DATABASES"},
    {"Super_priv", "SUPER"},
    {"Reload_priv", "RELOAD"},
    {"Shutdown_priv", "SHUTDOWN"},
    {"Repl_slave_priv", "REPLICATION SLAVE"},
    {"Repl_client_priv", "REPLICATION CLIENT"},
};

// A column missing from the result reads as an empty string, so rows from servers that lack a
// column still load.
QString Column(const TMysqlResult& row, const char* name) {
  const int i = row.ColumnIndex(QLatin1String(name));
  return i < 0 ? QString() : row.Value(i);
}

qulonglong Limit(const TMysqlResult& row, const char* name) { return ReadLimit(Column(row, name)); }

// Gives the GRANT words of the ticked boxes in box order. For example, ticking SELECT and INSERT
// gives "SELECT", "INSERT".
QStringList Ticked(const TUserStruct& user) {
  QStringList words;
  for (int i = 0; i < kUserBoxCount; ++i)
    if (user.Privileges[static_cast<size_t>(i)]) words << QLatin1String(kBoxes[i].privilege);
  return words;
}

// The WITH clause of the limits that differ from before.
QStringList LimitOptions(const TUserStruct& before, const TUserStruct& after) {
  QStringList with;
  // Only changed limits are emitted; MaxQuestions going from 0 to 100 gives "MAX_QUERIES_PER_HOUR
  // 100". CreateUser compares against a default struct, so there only limits above 0 appear.
  auto limit = [&with](const char* option, qulonglong was, qulonglong now) {
    if (was != now) with << QLatin1String(option) + QLatin1Char(' ') + QString::number(now);
  };
  limit("MAX_QUERIES_PER_HOUR", before.MaxQuestions, after.MaxQuestions);
  limit("MAX_UPDATES_PER_HOUR", before.MaxUpdates, after.MaxUpdates);
  limit("MAX_CONNECTIONS_PER_HOUR", before.MaxConnections, after.MaxConnections);
  return with;
}

}  // namespace

// There is no range check, so box must be 0 to kUserBoxCount - 1.
const char* UserBoxColumn(int box) { return kBoxes[box].column; }
const char* UserBoxPrivilege(int box) { return kBoxes[box].privilege; }

TUsers ReadUsers(TMysqlResult& rows) {
  TUsers users;
  for (; !rows.Eof(); rows.Next()) {
    TUserStruct u;
    u.User = Column(rows, "User");
    u.Host = Column(rows, "Host");
    // Y/N flag columns are compared after trimming and upper-casing. Any other value, including a
    // missing column, reads as false.
    u.IsRole = Column(rows, "is_role").trimmed().toUpper() == QLatin1String("Y");
    u.MaxQuestions = Limit(rows, "max_questions");
    u.MaxUpdates = Limit(rows, "max_updates");
    u.MaxConnections = Limit(rows, "max_connections");
    for (int i = 0; i < kUserBoxCount; ++i)
      u.Privileges[static_cast<size_t>(i)] = Column(rows, kBoxes[i].column).trimmed().toUpper() == QLatin1String("Y");
    users << u;
  }
  return users;
}

bool IsOwnAccount(const QString& user, const QString& host, const QString& loginUser, const QString& loginHost) {
  auto norm = [](const QString& h) {
    const QString l = h.toLower();
    return l == QLatin1String("127.0.0.1") ? QStringLiteral("localhost") : l;
  };
  return user == loginUser && norm(host) == norm(loginHost);
}

bool HasAlterUser(const QString& serverVersionText) {
  const TServerVersion v = ParseServerVersion(serverVersionText);
  // MariaDB is detected by name because its numbers follow their own scheme: 10.1 gives false and
  // 10.2 gives true. Otherwise 5.7.5 gives false, and 5.7.6 and 8.0 give true.
  const bool mariaDb = serverVersionText.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
  if (mariaDb) return v.major > 10 || (v.major == 10 && v.minor >= 2);
  return v.major > 5 || (v.major == 5 && (v.minor > 7 || (v.minor == 7 && v.release >= 6)));
}

namespace UserSql {

QStringList CreateUser(const TUserStruct& user, const QString& password, const TPrivilegeQuote& quote) {
  const QString account = PrivilegeSql::Account(user.User, user.Host, false, quote);
  QString create = QLatin1String("CREATE USER ") + account;
  // An empty password leaves out IDENTIFIED BY.
  if (!password.isEmpty()) create += QLatin1String(" IDENTIFIED BY ") + quote(password);
  const QStringList with = LimitOptions(TUserStruct(), user);
  if (!with.isEmpty()) create += QLatin1String(" WITH ") + with.join(QLatin1Char(' '));
  QStringList statements{create};
  const QStringList words = Ticked(user);
  // When no box is ticked there is no GRANT, and the list holds only CREATE USER.
  if (!words.isEmpty())
    statements << QLatin1String("GRANT ") + words.join(QLatin1String(", ")) + QLatin1String(" ON *.* TO ") + account;
  return statements;
}

QStringList EditUser(const TUserStruct& before, const TUserStruct& after, const QString& password, bool alterUser,
                     const TPrivilegeQuote& quote) {
  // A temporary privilege object carries the account's name, host and role flag for PrivilegeSql.
  // These always come from before.
  TUserPrivileges p;
  p.User = before.User;
  p.Host = before.Host;
  p.IsRole = before.IsRole;
  QStringList statements = PrivilegeSql::Changes(p, Ticked(before), Ticked(after), quote);
  const QString account = PrivilegeSql::Account(p, quote);
  // Roles get no limit or password statements. Limits use ALTER USER where available, otherwise
  // GRANT USAGE ON *.* with the same WITH clause.
  const QStringList with = before.IsRole ? QStringList() : LimitOptions(before, after);
  if (!with.isEmpty())
    statements << (alterUser ? QLatin1String("ALTER USER ") + account
                             : QLatin1String("GRANT USAGE ON *.* TO ") + account) +
                      QLatin1String(" WITH ") + with.join(QLatin1Char(' '));
  if (!password.isEmpty() && !before.IsRole)
    statements << ChangePassword(before.User, before.Host, password, alterUser, quote);
  return statements;
}

QString DropUser(const QString& user, const QString& host, bool role, const TPrivilegeQuote& quote) {
  return (role ? QLatin1String("DROP ROLE ") : QLatin1String("DROP USER ")) +
         PrivilegeSql::Account(user, host, role, quote);
}

QString ChangePassword(const QString& user, const QString& host, const QString& password, bool alterUser,
                       const TPrivilegeQuote& quote) {
  const QString account = PrivilegeSql::Account(user, host, false, quote);
  if (alterUser) return QLatin1String("ALTER USER ") + account + QLatin1String(" IDENTIFIED BY ") + quote(password);
  return QLatin1String("SET PASSWORD FOR ") + account + QLatin1String(" = PASSWORD(") + quote(password) +
         QLatin1Char(')');
}

QString FlushPrivileges() { return QStringLiteral("FLUSH PRIVILEGES"); }

// A single statement is returned as it is, without a terminator. Several are joined with each
// followed by ";" and a newline.
QString Script(const QStringList& statements) {
  if (statements.size() == 1) return statements.first();
  QString text;
  for (const QString& statement : statements) text += statement + QLatin1String(";\n");
  return text;
}

}  // namespace UserSql
