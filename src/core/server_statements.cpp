/*
 * Builds statement texts for connection setup and server information as plain strings. Names such
 * as variables and character sets go in unquoted, while values pass through the caller's quote
 * function, which escapes them for the connection.
 */
#include "core/server_statements.h"

#include "schema/sql_text.h"

namespace ServerSql {

QString SetCharacterSet(const QString& charset) { return QLatin1String("SET CHARACTER SET ") + charset; }

QString SetCharsetVariable(const QString& variable, bool global, const QString& charset) {
  // With global false this gives, for example, SET @@local.character_set_client=utf8mb4; and the
  // trailing semicolon is part of the text.
  return QLatin1String(global ? "SET @@global." : "SET @@local.") + variable + QLatin1Char('=') + charset +
         QLatin1Char(';');
}

QString SelectVariable(const QString& variable, bool global) {
  // The non-global form reads @@session, while SetCharsetVariable writes @@local; both name the
  // session scope.
  return QLatin1String(global ? "SELECT @@global." : "SELECT @@session.") + variable;
}

QString Ping() { return QStringLiteral("DO 0"); }
QString SelectCurrentDatabase() { return QStringLiteral("SELECT DATABASE()"); }

QString ShowStatus() { return QStringLiteral("SHOW STATUS"); }

QString ShowEngines() { return QStringLiteral("SHOW ENGINES"); }

QString ShowPrivileges() { return QStringLiteral("SHOW PRIVILEGES"); }

QString ShowCollation() { return QStringLiteral("SHOW COLLATION"); }

QString ShowVariablesLike(const QString& name, const TQuoteValue& quote) {
  // The name goes through EscapeLikePattern before the quote function, so quoting applies to the
  // escaped pattern.
  return QLatin1String("SHOW VARIABLES LIKE ") + quote(EscapeLikePattern(name));
}

QString ShowGlobalVariables() { return QStringLiteral("SHOW GLOBAL VARIABLES"); }

QString ShowLocalVariables() { return QStringLiteral("SHOW LOCAL VARIABLES"); }

QString ShowGrants() { return QStringLiteral("SHOW GRANTS"); }

QString ShowWarnings() { return QStringLiteral("SHOW WARNINGS"); }

QString SelectAccounts() { return SchemaSql::SelectAll(QStringLiteral("mysql"), QStringLiteral("user")); }

QString SelectAccount(const QString& user, const QString& host, const TQuoteValue& quote) {
  // Extends the unfiltered SELECT of mysql.user with a WHERE on both User and Host, each quoted as
  // a value.
  return SelectAccounts() + QLatin1String(" WHERE `User`=") + quote(user) + QLatin1String(" AND `Host`=") + quote(host);
}

QString ShowProcessList() { return QStringLiteral("SHOW PROCESSLIST"); }

QString SelectFunctions() { return SchemaSql::SelectAll(QStringLiteral("mysql"), QStringLiteral("func")); }

QString SelectFunction(const QString& name, const TQuoteValue& quote) {
  return SelectFunctions() + QLatin1String(" WHERE `name`=") + quote(name);
}

QString Help(const QString& word, const TQuoteValue& quote) { return QLatin1String("HELP ") + quote(word); }

}  // namespace ServerSql
