#pragma once

#include <QString>

// The statements the reports read. Plain texts; names quoted with QuoteName.
namespace ReportSql {

QString ShowGlobalVariables();
QString ShowLocalVariables();
QString ShowSessionVariables();
QString ShowStatus();
QString ShowEngines();
QString ShowPrivileges();
QString ShowCharacterSet();
QString ShowCollation();
QString ShowProcessList();
QString ShowCreateTable(const QString& database, const QString& table);

}  // namespace ReportSql
