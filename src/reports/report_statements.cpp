/*
 * Gives each report statement as a fixed text. Only the CREATE statement takes names, and it
 * passes them through QuoteName, so the callers never build SQL themselves.
 */
#include "reports/report_statements.h"

#include "schema/sql_text.h"

namespace ReportSql {

QString ShowGlobalVariables() { return QStringLiteral("SHOW GLOBAL VARIABLES"); }
QString ShowLocalVariables() { return QStringLiteral("SHOW LOCAL VARIABLES"); }
QString ShowSessionVariables() { return QStringLiteral("SHOW SESSION VARIABLES"); }
QString ShowStatus() { return QStringLiteral("SHOW STATUS"); }
QString ShowEngines() { return QStringLiteral("SHOW ENGINES"); }
QString ShowPrivileges() { return QStringLiteral("SHOW PRIVILEGES"); }
QString ShowCharacterSet() { return QStringLiteral("SHOW CHARACTER SET"); }
QString ShowCollation() { return QStringLiteral("SHOW COLLATION"); }
QString ShowProcessList() { return QStringLiteral("SHOW PROCESSLIST"); }

QString ShowCreateTable(const QString& database, const QString& table) {
  // The database and table are quoted together by QuoteName and placed after the fixed keywords.
  return QStringLiteral("SHOW CREATE TABLE ") + QuoteName(database, table);
}

}  // namespace ReportSql
