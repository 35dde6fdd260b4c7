/*
 * Maps the four privilege levels (user, database, table and column) between rows of the mysql
 * grant tables, their Qt properties, and GRANT, REVOKE and ALTER USER statements, then runs those
 * through a TStatementFlow. The spec tables tie each property to its privilege word and to the
 * column or set word that stores it. ReadRow fills the properties from a row, Granted lists the
 * words now ticked, and Changes diffs a before list against an after list into at most one REVOKE
 * and one GRANT. LoadPrivileges reads the row and records the loaded state. The insert, update and
 * delete operations build statements against that state and run them only while the account still
 * exists.
 */
#include "admin/privileges.h"

#include <QMetaProperty>
#include <span>

#include "core/server_statements.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/sql_text.h"
#include "schema/statements.h"

namespace {

// One privilege of a level: its property, the word GRANT and REVOKE use, and where the
// grant table keeps it (a Y/N column, or a word of a set column).
struct TFlagSpec {
  // The Qt property, named in the form that TPrivilegeInspector::DisplayName turns into a caption.
  const char* property;
  const char* privilege;
  // At the database level a Y/N column of mysql.db; at the table and column levels a word of a set
  // column, which ReadWords compares upper-cased.
  const char* stored;
  // Set for privileges older servers lack. With IsServer5 false such a flag is read-only, and at
  // the database level it is also neither read nor granted.
  bool server5Only = false;
};

// This order is the order Granted lists the words, and so the order they appear in GRANT and
// REVOKE.
constexpr TFlagSpec kDatabaseFlags[] = {
    {"CREATE_", "CREATE", "Create_priv"},
    {"DROP_", "DROP", "Drop_priv"},
    {"GRANT_", "GRANT OPTION", "Grant_priv"},
    {"REFERENCES_", "REFERENCES", "References_priv"},
    {"DELETE_", "DELETE", "Delete_priv"},
    {"INDEX_", "INDEX", "Index_priv"},
    {"INSERT_", "INSERT", "Insert_priv"},
    {"SELECT_", "SELECT", "Select_priv"},
    {"UPDATE_", "UPDATE", "Update_priv"},
    {"ALTER_", "ALTER", "Alter_priv"},
    {"CREATE8TMP8TABLE", "CREATE TEMPORARY TABLES", "Create_tmp_table_priv"},
    {"LOCK8TABLES", "LOCK TABLES", "Lock_tables_priv"},
    {"CREATE8VIEW", "CREATE VIEW", "Create_view_priv", true},
    {"SHOW8VIEW", "SHOW VIEW", "Show_view_priv", true},
    {"CREATE8ROUTINE", "CREATE ROUTINE", "Create_routine_priv", true},
    {"ALTER8ROUTINE", "ALTER ROUTINE", "Alter_routine_priv", true},
    {"EXECUTE", "EXECUTE", "Execute_priv", true},
};

// The words of tables_priv.Table_priv. GRANT OPTION here is stored as "Grant".
constexpr TFlagSpec kTableFlags[] = {
    {"CREATE_", "CREATE", "Create"},         {"DROP_", "DROP", "Drop"},       {"GRANT_", "GRANT OPTION", "Grant"},
    {"REFERENCES_", "REFERENCES", "References"}, {"ALTER_", "ALTER", "Alter"}, {"DELETE_", "DELETE", "Delete"},
    {"INDEX_", "INDEX", "Index"},            {"INSERT_", "INSERT", "Insert"}, {"SELECT_", "SELECT", "Select"},
    {"UPDATE_", "UPDATE", "Update"},
};

// The table level's summary of its columns' privileges (Column_priv of tables_priv).
constexpr TFlagSpec kTableColumnFlags[] = {
    {"SELECT8COLUMN", "SELECT", "Select"},
    {"INSERT8COLUMN", "INSERT", "Insert"},
    {"UPDATE8COLUMN", "UPDATE", "Update"},
    {"REFERENCES8COLUMN", "REFERENCES", "References"},
};

// The words of columns_priv.Column_priv, each granted or revoked with the column's name after it.
constexpr TFlagSpec kColumnFlags[] = {
    {"SELECT_", "SELECT", "Select"},
    {"INSERT_", "INSERT", "Insert"},
    {"UPDATE_", "UPDATE", "Update"},
    {"REFERENCES_", "REFERENCES", "References"},
};

// A global privilege: one element of one of the user level's sets.
struct TGlobalSpec {
  // Index into kSetProperties, and into the bits array of TUserPrivileges::ReadRow.
  int set;  // 0 Admin_, 1 Database_, 2 View_, 3 Routine_, 4 File_Access_
  // The element's value in that set's flag property.
  int bit;
  const char* privilege;
  // The Y/N column of the user row that holds this privilege.
  const char* column;
  bool server5Only = false;
};

using U = TUserPrivileges;
// Each global privilege belongs to one set. ReadRow ORs its bit into that set when its column is
// Y, and Granted lists it when that bit is set.
constexpr TGlobalSpec kGlobalFlags[] = {
    {0, U::_CREATE_TEMPORARY_TABLES, "CREATE TEMPORARY TABLES", "Create_tmp_table_priv"},
    {0, U::_LOCK_TABLES, "LOCK TABLES", "Lock_tables_priv"},
    {0, U::_CREATE_USER, "CREATE USER", "Create_user_priv", true},
    {0, U::_PROCESS, "PROCESS", "Process_priv"},
    {0, U::_RELOAD, "RELOAD", "Reload_priv"},
    {0, U::_REPLICATION_CLIENT, "REPLICATION CLIENT", "Repl_client_priv"},
    {0, U::_REPLICATION_SLAVE, "REPLICATION SLAVE", "Repl_slave_priv"},
    {0, U::_SHOW_DATABASES, "SHOW DATABASES", "Show_db_priv"},
    {0, U::_SHUTDOWN, "SHUTDOWN", "Shutdown_priv"},
    {0, U::_SUPER, "SUPER", "Super_priv"},
    {1, U::CREATE_, "CREATE", "Create_priv"},
    {1, U::DROP_, "DROP", "Drop_priv"},
    {1, U::GRANT_, "GRANT OPTION", "Grant_priv"},
    {1, U::REFERENCES_, "REFERENCES", "References_priv"},
    {1, U::DELETE_, "DELETE", "Delete_priv"},
    {1, U::INDEX_, "INDEX", "Index_priv"},
    {1, U::INSERT_, "INSERT", "Insert_priv"},
    {1, U::SELECT_, "SELECT", "Select_priv"},
    {1, U::UPDATE_, "UPDATE", "Update_priv"},
    {2, U::_CREATE_VIEW, "CREATE VIEW", "Create_view_priv", true},
    {2, U::_SHOW_VIEW, "SHOW VIEW", "Show_view_priv", true},
    {3, U::_ALTER_ROUTINE, "ALTER ROUTINE", "Alter_routine_priv", true},
    {3, U::_CREATE_ROUTINE, "CREATE ROUTINE", "Create_routine_priv", true},
    {3, U::_EXECUTE, "EXECUTE", "Execute_priv"},
    {4, U::_FILE, "FILE", "File_priv"},
};

// The property holding each set's bits, in the order of TGlobalSpec::set.
const char* const kSetProperties[] = {"_Admin_Priv", "_Database_Priv", "_View_Priv", "_Routine_Priv",
                                      "_File_Access_Priv"};

// A column the row lacks yields an empty string, which IsYes reads as not granted.
QString Value(const TMysqlResult& row, const char* column) {
  const int i = row.ColumnIndex(QLatin1String(column));
  return i < 0 ? QString() : row.Value(i);
}

QString Value(const TMysqlResult& row, const TColumnIndex& columns, const char* column) {
  const int i = columns(column);
  return i < 0 ? QString() : row.Value(i);
}

// Only "Y" counts, ignoring letter case and surrounding spaces.
bool IsYes(const QString& value) { return value.trimmed().toUpper() == QLatin1String("Y"); }

bool Flag(const TMysqlResult& row, const char* column) { return IsYes(Value(row, column)); }

// A resource limit as the column holds it: absolute value, 0 when it does not parse.

// The words of a set column (Table_priv, Column_priv), compared word by word.
QStringList Words(const TMysqlResult& row, const char* column) {
  // E.g. "Select, insert" gives SELECT and INSERT; empty parts are skipped.
  QStringList words;
  for (const QString& word : Value(row, column).split(QLatin1Char(','), Qt::SkipEmptyParts))
    words << word.trimmed().toUpper();
  return words;
}

void SetFlags(QObject& object, std::span<const TFlagSpec> flags, bool on) {
  for (const TFlagSpec& f : flags) object.setProperty(f.property, on);
}

// Unlike the database level, this applies no server filter.
QStringList GrantedOf(const QObject& object, std::span<const TFlagSpec> flags) {
  QStringList words;
  for (const TFlagSpec& f : flags)
    if (object.property(f.property).toBool()) words << QLatin1String(f.privilege);
  return words;
}

// On a 5.x server nothing is read-only; otherwise every property marked server5Only is.
QStringList ReadOnlyOf(bool server5, std::span<const TFlagSpec> flags) {
  QStringList names;
  if (!server5)
    for (const TFlagSpec& f : flags)
      if (f.server5Only) names << QLatin1String(f.property);
  return names;
}

// A flag whose stored word is absent is set false, so each call overwrites every flag of the spec.
void ReadWords(QObject& object, std::span<const TFlagSpec> flags, const QStringList& words) {
  for (const TFlagSpec& f : flags) object.setProperty(f.property, words.contains(QString::fromLatin1(f.stored).toUpper()));
}

// With column C, words SELECT and INSERT give "SELECT (C), INSERT (C)"; with no column just
// "SELECT, INSERT".
QString ClauseList(const QStringList& words, const QString& column) {
  QStringList parts;
  for (const QString& word : words) parts << (column.isEmpty() ? word : word + QLatin1String(" (") + column + QLatin1Char(')'));
  return parts.join(QLatin1String(", "));
}

// Changes moves this word out of the GRANT list into WITH GRANT OPTION, and RevokeAll revokes it
// on its own.
const QString kGrantOption = QStringLiteral("GRANT OPTION");

}  // namespace

// Maps lower-cased column names to their positions for case-insensitive lookup, and keeps each
// name's Latin-1 text by position to check cached answers.
TColumnIndex::TColumnIndex(const TMysqlResult& result) {
  for (int i = 0; i < result.ColumnCount(); ++i) {
    m_columns.insert(result.Column(i).name.toLower(), i);
    m_names << result.Column(i).name.toLatin1();
  }
}

// A cached position is used only when it is valid and the column there matches name, ignoring
// case. Otherwise the lower-cased name is looked up, -1 if absent, and the result is cached, so an
// absent name is looked up again each time.
int TColumnIndex::operator()(const char* name) const {
  if (const auto it = m_seen.constFind(name); it != m_seen.constEnd() && *it >= 0 &&
                                               qstricmp(name, m_names.at(*it).constData()) == 0)
    return *it;
  const int i = m_columns.value(QString::fromLatin1(name).toLower(), -1);
  m_seen.insert(name, i);
  return i;
}

// --- the levels -------------------------------------------------------------------

QStringList TDatabasePrivileges::Granted() const {
  // On an older server a 5.x-only flag is left out even when its property is set.
  QStringList words;
  for (const TFlagSpec& f : kDatabaseFlags)
    if ((IsServer5 || !f.server5Only) && property(f.property).toBool()) words << QLatin1String(f.privilege);
  return words;
}

QStringList TDatabasePrivileges::ReadOnlyProperties() const { return ReadOnlyOf(IsServer5, kDatabaseFlags); }

// On an older server the 5.x-only flags are not read, so they keep whatever they held;
// LoadPrivileges calls Clear before this.
void TDatabasePrivileges::ReadRow(const TMysqlResult& row) {
  for (const TFlagSpec& f : kDatabaseFlags)
    if (IsServer5 || !f.server5Only) setProperty(f.property, Flag(row, f.stored));
}

void TDatabasePrivileges::Clear() { SetFlags(*this, kDatabaseFlags, false); }

QStringList TTablePrivileges::Granted() const { return GrantedOf(*this, kTableFlags); }

// The column summary comes from Column_priv and is always read-only at this level, which Granted
// never turns into statements.
QStringList TTablePrivileges::ReadOnlyProperties() const {
  QStringList names;
  for (const TFlagSpec& f : kTableColumnFlags) names << QLatin1String(f.property);
  return names;
}

// Both set columns are read, so every table-level flag is overwritten.
void TTablePrivileges::ReadRow(const TMysqlResult& row) {
  ReadWords(*this, kTableFlags, Words(row, "Table_priv"));
  ReadWords(*this, kTableColumnFlags, Words(row, "Column_priv"));
}

void TTablePrivileges::Clear() {
  SetFlags(*this, kTableFlags, false);
  SetFlags(*this, kTableColumnFlags, false);
}

QStringList TColumnPrivileges::Granted() const { return GrantedOf(*this, kColumnFlags); }

void TColumnPrivileges::ReadRow(const TMysqlResult& row) { ReadWords(*this, kColumnFlags, Words(row, "Column_priv")); }

void TColumnPrivileges::Clear() { SetFlags(*this, kColumnFlags, false); }

namespace {

int SetBits(const TUserPrivileges& p, int set) { return p.property(kSetProperties[set]).toInt(); }

}  // namespace

QStringList TUserPrivileges::Granted() const {
  QStringList words;
  for (const TGlobalSpec& g : kGlobalFlags)
    if ((IsServer5 || !g.server5Only) && (SetBits(*this, g.set) & g.bit)) words << QLatin1String(g.privilege);
  return words;
}

// A role has no limits or SSL requirements, so those are read-only on any server. On 5.x nothing
// is read-only; on older servers the 5.x-only limit, privileges and set are.
QStringList TUserPrivileges::ReadOnlyProperties() const {
  if (IsRole)
    return {QStringLiteral("Max__Questions"), QStringLiteral("Max__Connections"), QStringLiteral("Max__Updates"),
            QStringLiteral("Max__User_Connections"), QStringLiteral("SSL__Type"),   QStringLiteral("SSL_Cipher"),
            QStringLiteral("X5O9__Issuer"),   QStringLiteral("X5O9__Subject")};
  if (IsServer5) return {};
  return {QStringLiteral("Max__User_Connections"), QStringLiteral("_CREATE_USER"), QStringLiteral("_View_Priv"),
          QStringLiteral("_CREATE_VIEW"), QStringLiteral("_SHOW_VIEW"), QStringLiteral("_ALTER_ROUTINE"),
          QStringLiteral("_CREATE_ROUTINE")};
}

TUserPrivileges::TLimits TUserPrivileges::Limits() const {
  TLimits l;
  l.maxQuestions = m_maxQuestions;
  l.maxUpdates = m_maxUpdates;
  l.maxConnections = m_maxConnections;
  l.maxUserConnections = m_maxUserConnections;
  l.sslType = m_sslType;
  l.sslCipher = m_sslCipher;
  l.x509Issuer = m_x509Issuer;
  l.x509Subject = m_x509Subject;
  return l;
}

void TUserPrivileges::SetLimits(const TLimits& l) {
  m_maxQuestions = l.maxQuestions;
  m_maxUpdates = l.maxUpdates;
  m_maxConnections = l.maxConnections;
  m_maxUserConnections = l.maxUserConnections;
  m_sslType = l.sslType;
  m_sslCipher = l.sslCipher;
  m_x509Issuer = l.x509Issuer;
  m_x509Subject = l.x509Subject;
}

// Builds a column index for this row alone; the two-argument form lets a caller reuse one index
// over many rows.
void TUserPrivileges::ReadRow(const TMysqlResult& row) { ReadRow(row, TColumnIndex(row)); }

// User, Host and IsRole are taken from the row; a missing is_role column reads as not a role.
void TUserPrivileges::ReadRow(const TMysqlResult& row, const TColumnIndex& columns) {
  auto value = [&](const char* column) { return Value(row, columns, column); };
  User = value("User");
  Host = value("Host");
  IsRole = IsYes(value("is_role"));
  // Each set's bits are built from zero here, so a privilege whose column is not Y ends up off.
  int bits[5] = {0, 0, 0, 0, 0};
  for (const TGlobalSpec& g : kGlobalFlags)
    if (IsYes(value(g.column))) bits[g.set] |= g.bit;
  m_admin = Admin_(bits[0]);
  m_database = Database_(bits[1]);
  m_view = View_(bits[2]);
  m_routine = Routine_(bits[3]);
  m_file = File_Access_(bits[4]);
  TLimits l;
  l.maxQuestions = ReadLimit(value("max_questions"));
  l.maxUpdates = ReadLimit(value("max_updates"));
  l.maxConnections = ReadLimit(value("max_connections"));
  l.maxUserConnections = ReadLimit(value("max_user_connections"));
  // Any ssl_type other than ANY, X509 or SPECIFIED, including an empty one, means NoSSL.
  const QString ssl = value("ssl_type").trimmed().toUpper();
  l.sslType = ssl == QLatin1String("ANY")         ? ANY
              : ssl == QLatin1String("X509")      ? X509
              : ssl == QLatin1String("SPECIFIED") ? SPECIFIED
                                                  : NoSSL;
  l.sslCipher = value("ssl_cipher");
  l.x509Issuer = value("x509_issuer");
  l.x509Subject = value("x509_subject");
  SetLimits(l);
}

// User, Host and IsRole are left as they are, and every set and limit is reset.
void TUserPrivileges::Clear() {
  m_admin = {};
  m_database = {};
  m_view = {};
  m_routine = {};
  m_file = {};
  SetLimits(TLimits());
}

// A negative value gives its magnitude without overflowing: -5 becomes -(-4) = 4, plus 1 = 5, and
// the lowest qlonglong becomes 2^63. Text too big for qlonglong is tried as unsigned, and anything
// else gives 0.
qulonglong ReadLimit(const QString& text) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  if (ok) return n < 0 ? static_cast<qulonglong>(-(n + 1)) + 1 : static_cast<qulonglong>(n);
  const qulonglong u = text.trimmed().toULongLong(&ok);
  return ok ? u : 0;
}

// Exact, case-sensitive comparison with property names in their encoded form, e.g. CREATE8VIEW at
// the database level and _CREATE_VIEW for the user level's set element.
bool IsServer5OnlyPrivilege(const QString& name) {
  static const char* const names[] = {"Max__User_Connections", "CREATE8VIEW",    "SHOW8VIEW",      "CREATE8ROUTINE",
                                      "ALTER8ROUTINE",         "EXECUTE",        "_CREATE_USER",   "_CREATE_VIEW",
                                      "_SHOW_VIEW",            "_ALTER_ROUTINE", "_CREATE_ROUTINE", "_View_Priv",
                                      "_Routine_Priv"};
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// --- statements -------------------------------------------------------------------

namespace PrivilegeSql {

// A role is named by its user part alone; otherwise user@host, each part passed through the given
// quote function.
QString Account(const QString& user, const QString& host, bool role, const TPrivilegeQuote& quote) {
  return role ? quote(user) : quote(user) + QLatin1Char('@') + quote(host);
}

QString Account(const TPersistentPrivileges& p, const TPrivilegeQuote& quote) {
  return Account(p.User, p.Host, p.IsRole, quote);
}

// The database level targets the whole database, the table and column levels the table (a column
// level names its column in the privilege list), and the user level *.*.
QString Target(const TPersistentPrivileges& p) {
  if (const auto* d = qobject_cast<const TDatabasePrivileges*>(&p)) return QuoteName(d->Db) + QLatin1String(".*");
  if (const auto* t = qobject_cast<const TTablePrivileges*>(&p)) return QuoteName(t->Db, t->TableName);
  if (const auto* c = qobject_cast<const TColumnPrivileges*>(&p)) return QuoteName(c->Db, c->TableName);
  return QStringLiteral("*.*");
}

// Words only in before are revoked and words only in after are granted, REVOKE first. Before
// {SELECT, INSERT} and after {SELECT, UPDATE, GRANT OPTION} give "REVOKE INSERT ON t FROM a" and
// "GRANT UPDATE ON t TO a WITH GRANT OPTION". Equal lists give no statement.
QStringList Changes(const TPersistentPrivileges& p, const QStringList& before, const QStringList& after,
                    const TPrivilegeQuote& quote) {
  const auto* column = qobject_cast<const TColumnPrivileges*>(&p);
  const QString columnName = column ? QuoteName(column->ColumnName) : QString();
  QStringList removed, added;
  for (const QString& word : before)
    if (!after.contains(word)) removed << word;
  for (const QString& word : after)
    if (!before.contains(word)) added << word;
  QStringList statements;
  const QString account = Account(p, quote);
  if (!removed.isEmpty())
    statements << QLatin1String("REVOKE ") + ClauseList(removed, columnName) + QLatin1String(" ON ") + Target(p) +
                      QLatin1String(" FROM ") + account;
  if (!added.isEmpty()) {
    const bool grantOption = added.removeAll(kGrantOption) > 0;
    // When GRANT OPTION was the only added word, the statement grants USAGE so that WITH GRANT
    // OPTION has something to follow.
    statements << QLatin1String("GRANT ") + (added.isEmpty() ? QStringLiteral("USAGE") : ClauseList(added, columnName)) +
                      QLatin1String(" ON ") + Target(p) + QLatin1String(" TO ") + account +
                      (grantOption ? QLatin1String(" WITH GRANT OPTION") : QLatin1String(""));
  }
  return statements;
}

QStringList RevokeAll(const TPersistentPrivileges& p, const TPrivilegeQuote& quote) {
  // The column level revokes each loaded word with its column; every other level uses one REVOKE
  // ALL PRIVILEGES.
  if (qobject_cast<const TColumnPrivileges*>(&p)) return Changes(p, p.LoadedGrants(), {}, quote);
  // The server takes GRANT OPTION in no list beside ALL PRIVILEGES, which leaves it be.
  QStringList statements{QLatin1String("REVOKE ALL PRIVILEGES ON ") + Target(p) + QLatin1String(" FROM ") +
                         Account(p, quote)};
  if (p.LoadedGrants().contains(kGrantOption))
    statements << QLatin1String("REVOKE GRANT OPTION ON ") + Target(p) + QLatin1String(" FROM ") + Account(p, quote);
  return statements;
}

// The REQUIRE clause is written only when some SSL field changed, and it then states the whole new
// requirement. Each limit appears only when its value changed. Nothing changed gives an empty
// string, and UpdateStatements then adds nothing.
QString AlterLimits(const TUserPrivileges& p, const TUserPrivileges::TLimits& before,
                    const TUserPrivileges::TLimits& after, const TPrivilegeQuote& quote) {
  QString require;
  if (after.sslType != before.sslType || after.sslCipher != before.sslCipher || after.x509Issuer != before.x509Issuer ||
      after.x509Subject != before.x509Subject) {
    switch (after.sslType) {
      case TUserPrivileges::NoSSL: require = QStringLiteral(" REQUIRE NONE"); break;
      case TUserPrivileges::ANY: require = QStringLiteral(" REQUIRE SSL"); break;
      case TUserPrivileges::X509: require = QStringLiteral(" REQUIRE X509"); break;
      case TUserPrivileges::SPECIFIED: {
        QStringList parts;
        if (!after.sslCipher.isEmpty()) parts << QLatin1String("CIPHER ") + quote(after.sslCipher);
        if (!after.x509Issuer.isEmpty()) parts << QLatin1String("ISSUER ") + quote(after.x509Issuer);
        if (!after.x509Subject.isEmpty()) parts << QLatin1String("SUBJECT ") + quote(after.x509Subject);
        // SPECIFIED with cipher X and subject Y gives " REQUIRE CIPHER 'X' AND SUBJECT 'Y'" (as
        // the quote function writes them); with all three empty it falls back to REQUIRE SSL.
        require = parts.isEmpty() ? QStringLiteral(" REQUIRE SSL") : QLatin1String(" REQUIRE ") + parts.join(QLatin1String(" AND "));
        break;
      }
    }
  }
  QStringList with;
  auto limit = [&with](const char* option, qulonglong was, qulonglong now) {
    if (was != now) with << QLatin1String(option) + QLatin1Char(' ') + QString::number(now);
  };
  limit("MAX_QUERIES_PER_HOUR", before.maxQuestions, after.maxQuestions);
  limit("MAX_UPDATES_PER_HOUR", before.maxUpdates, after.maxUpdates);
  limit("MAX_CONNECTIONS_PER_HOUR", before.maxConnections, after.maxConnections);
  // The per-account connection limit is only sent to 5.x servers, matching its read-only state
  // elsewhere.
  if (p.IsServer5) limit("MAX_USER_CONNECTIONS", before.maxUserConnections, after.maxUserConnections);
  if (require.isEmpty() && with.isEmpty()) return QString();
  return QLatin1String("ALTER USER ") + Account(p, quote) + require +
         (with.isEmpty() ? QString() : QLatin1String(" WITH ") + with.join(QLatin1Char(' ')));
}

namespace {

// Column names are quoted as identifiers and values with the quote function, joined as "a=v AND
// b=w".
QString Where(std::initializer_list<std::pair<const char*, QString>> keys, const TPrivilegeQuote& quote) {
  QStringList parts;
  for (const auto& [column, value] : keys) parts << QuoteName(QLatin1String(column)) + QLatin1Char('=') + quote(value);
  return QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

}  // namespace

QString SelectUser(const TUserPrivileges& p, const TPrivilegeQuote& quote) {
  return ServerSql::SelectAccount(p.User, p.Host, quote);
}

QString SelectDatabase(const TDatabasePrivileges& p, const TPrivilegeQuote& quote) {
  return SchemaSql::SelectAll(QStringLiteral("mysql"), QStringLiteral("db")) +
         Where({{"Host", p.Host}, {"User", p.User}, {"Db", p.Db}}, quote);
}

QString SelectTable(const TTablePrivileges& p, const TPrivilegeQuote& quote) {
  return SchemaSql::SelectAll(QStringLiteral("mysql"), QStringLiteral("tables_priv")) +
         Where({{"Host", p.Host}, {"User", p.User}, {"Db", p.Db}, {"Table_name", p.TableName}}, quote);
}

QString SelectColumn(const TColumnPrivileges& p, const TPrivilegeQuote& quote) {
  return SchemaSql::SelectAll(QStringLiteral("mysql"), QStringLiteral("columns_priv")) +
         Where({{"Host", p.Host},
                {"User", p.User},
                {"Db", p.Db},
                {"Table_name", p.TableName},
                {"Column_name", p.ColumnName}},
               quote);
}

}  // namespace PrivilegeSql

// --- operations -------------------------------------------------------------------

namespace {

// The returned function keeps the client pointer taken now and quotes each value through that
// client.
TPrivilegeQuote QuoteOf(TStatementFlow& flow) {
  TMysqlClient* client = flow.Client();
  return [client](const QString& value) { return client->QuoteString(value); };
}

// Anything that is not a database, table or column level is treated as the user level.
QString SelectOf(const TPersistentPrivileges& p, const TPrivilegeQuote& quote) {
  if (const auto* d = qobject_cast<const TDatabasePrivileges*>(&p)) return PrivilegeSql::SelectDatabase(*d, quote);
  if (const auto* t = qobject_cast<const TTablePrivileges*>(&p)) return PrivilegeSql::SelectTable(*t, quote);
  if (const auto* c = qobject_cast<const TColumnPrivileges*>(&p)) return PrivilegeSql::SelectColumn(*c, quote);
  return PrivilegeSql::SelectUser(static_cast<const TUserPrivileges&>(p), quote);
}

// The user level gets an empty word, which PrivilegeSuccessLine uses to pick the wording for
// users.
const char* LevelWord(const TPersistentPrivileges& p) {
  if (qobject_cast<const TDatabasePrivileges*>(&p)) return "Database";
  if (qobject_cast<const TTablePrivileges*>(&p)) return "Table";
  if (qobject_cast<const TColumnPrivileges*>(&p)) return "Column";
  return "";
}

// The account is still on the server (another session may have dropped it): a grant
// would otherwise fail, or create it again where the sql_mode lets GRANT do that.
bool AccountExists(const TPersistentPrivileges& p, TStatementFlow& flow) {
  // A failed query counts as an account that no longer exists.
  TStatementResult r = flow.Read(ServerSql::SelectAccount(p.User, p.Host, QuoteOf(flow)));
  return r.ok() && r.rows && !r.rows->Eof();
}

// Always returns false, so callers can return its result directly. The text goes to the journal
// when there is a sink and to notice when it is given.
bool Refuse(TStatementFlow& flow, const QString& text, QString* notice) {
  if (TStatementSink* sink = flow.Sink()) sink->Journal(text);
  if (notice) *notice = text;
  return false;
}

// An empty list succeeds without contacting the server. The statements run in order and stop at
// the first that fails. Only the last carries the success line, so the line appears once and only
// when every statement succeeded.
bool RunAll(TPersistentPrivileges& p, TStatementFlow& flow, const QStringList& statements, const QString& successLine,
            QString* notice) {
  if (statements.isEmpty()) return true;
  if (!AccountExists(p, flow))
    return Refuse(flow,
                  QStringLiteral("The account %1@%2 does not exist any more (another session dropped it); nothing was "
                                 "changed")
                      .arg(p.User, p.Host),
                  notice);
  for (int i = 0; i < statements.size(); ++i) {
    TStatementOptions options;
    if (i == statements.size() - 1) options.successLine = successLine;
    if (!flow.Run(statements[i], options).ok()) return false;
  }
  return true;
}

}  // namespace

// For account u@h: deleting a user gives ">User u@h successfully deleted", inserting at the column
// level ">New columns privileges for u@h successfully assigned", and updating at the table level
// ">Table privileges for u@h successfully modified".
QString PrivilegeSuccessLine(const TPersistentPrivileges& p, const QString& operation) {
  const QString account = p.User + QLatin1Char('@') + p.Host;
  const QString level = QLatin1String(LevelWord(p));
  if (level.isEmpty()) {
    if (operation == QLatin1String("delete")) return QStringLiteral(">User %1 successfully deleted").arg(account);
    return QStringLiteral(">Privileges for %1 successfully modified").arg(account);
  }
  if (operation == QLatin1String("insert"))
    return QStringLiteral(">New %1 privileges for %2 successfully assigned")
        .arg(level == QLatin1String("Column") ? QStringLiteral("columns") : level.toLower(), account);
  return QStringLiteral(">%1 privileges for %2 successfully %3")
      .arg(level, account, operation == QLatin1String("delete") ? QStringLiteral("deleted") : QStringLiteral("modified"));
}

// LoadDone is lowered during the load for the non-user levels only. On a failed query those levels
// are marked loaded and unmodified with their old values kept, while a user object is left as it
// was. On success the object is cleared first, so a missing row leaves every privilege off, and
// Assigned records whether a row was found.
void LoadPrivileges(TPersistentPrivileges& p, TStatementFlow& flow) {
  const bool user = qobject_cast<TUserPrivileges*>(&p) != nullptr;
  if (!user) p.LoadDone = false;
  TStatementOptions options;
  TStatementResult r = flow.Run(SelectOf(p, QuoteOf(flow)), options);
  if (!r.ok()) {
    if (!user) {
      p.LoadDone = true;
      p.Modified = false;
    }
    return;
  }
  const bool found = r.rows && !r.rows->Eof();
  // Saved because ReadRow overwrites User and Host from the row.
  const QString host = p.Host, name = p.User;
  if (auto* u = qobject_cast<TUserPrivileges*>(&p)) {
    u->Clear();
    if (found) u->ReadRow(*r.rows);
    u->Host = host;  // the key stays, also when the row has gone
    u->User = name;
    u->MarkLoadedLimits();
  } else if (auto* d = qobject_cast<TDatabasePrivileges*>(&p)) {
    d->Clear();
    if (found) d->ReadRow(*r.rows);
  } else if (auto* t = qobject_cast<TTablePrivileges*>(&p)) {
    t->Clear();
    if (found) t->ReadRow(*r.rows);
  } else if (auto* c = qobject_cast<TColumnPrivileges*>(&p)) {
    c->Clear();
    if (found) c->ReadRow(*r.rows);
  }
  p.Assigned = found;
  p.LoadDone = true;
  p.Modified = false;
  // Called last, once every field holds what the server returned.
  p.MarkLoaded();
}

// Starting from no words, this yields at most one GRANT, and nothing when no privilege is ticked.
QStringList InsertStatements(const TPersistentPrivileges& p, const TPrivilegeQuote& quote) {
  return PrivilegeSql::Changes(p, {}, p.Granted(), quote);
}

// The loaded grants serve as the before list, so only the differences are sent; a user level may
// add one ALTER USER for changed limits or SSL.
QStringList UpdateStatements(const TPersistentPrivileges& p, const TPrivilegeQuote& quote) {
  QStringList statements = PrivilegeSql::Changes(p, p.LoadedGrants(), p.Granted(), quote);
  if (const auto* u = qobject_cast<const TUserPrivileges*>(&p)) {
    const QString alter = PrivilegeSql::AlterLimits(*u, u->LoadedLimits(), u->Limits(), quote);
    if (!alter.isEmpty()) statements << alter;
  }
  return statements;
}

// The user level drops the role or user itself; every other level revokes what it grants.
QStringList DeleteStatements(const TPersistentPrivileges& p, const TPrivilegeQuote& quote) {
  if (qobject_cast<const TUserPrivileges*>(&p))
    return {(p.IsRole ? QLatin1String("DROP ROLE ") : QLatin1String("DROP USER ")) + PrivilegeSql::Account(p, quote)};
  return PrivilegeSql::RevokeAll(p, quote);
}

bool InsertPrivileges(TPersistentPrivileges& p, TStatementFlow& flow, QString* notice) {
  const QStringList statements = InsertStatements(p, QuoteOf(flow));
  // Refused before contacting the server when nothing is ticked.
  if (statements.isEmpty()) return Refuse(flow, QStringLiteral("Tick at least one privilege to assign"), notice);
  return RunAll(p, flow, statements, PrivilegeSuccessLine(p, QStringLiteral("insert")), notice);
}

bool UpdatePrivileges(TPersistentPrivileges& p, TStatementFlow& flow, QString* notice) {
  // With nothing changed the list is empty, and RunAll returns true without running anything.
  return RunAll(p, flow, UpdateStatements(p, QuoteOf(flow)), PrivilegeSuccessLine(p, QStringLiteral("update")), notice);
}

bool DeletePrivileges(TPersistentPrivileges& p, TStatementFlow& flow, QString* notice) {
  return RunAll(p, flow, DeleteStatements(p, QuoteOf(flow)), PrivilegeSuccessLine(p, QStringLiteral("delete")), notice);
}
