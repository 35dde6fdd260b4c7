/*
 * Builds the statement texts of the server area: SET for system variables, the flush and reset
 * table, the process list query and KILL. Nothing here talks to a server. FlushCommands and
 * FlushCommand both read the one constant kFlush table, which the enabling rule also walks.
 */
#include "admin/server_statements.h"

#include <QRegularExpression>

namespace AdminSql {

namespace {

using C = TCommand;

// clang-format off
constexpr TFlushCommand kFlush[] = {
    {C::actFlushHosts, "FLUSH HOSTS", false, false},
    {C::actFlushLogs, "FLUSH LOGS", false, false},
    {C::actFlushQueryCache, "FLUSH QUERY CACHE", false, true},
    {C::actFlushPrivileges, "FLUSH PRIVILEGES", false, false},
    // The server has never known the spelling with a blank.
    {C::actFlushUserResources, "FLUSH USER_RESOURCES", false, false},
    {C::actFlushTables, "FLUSH TABLES", false, false},
    {C::actFlushStatus, "FLUSH STATUS", false, false},
    {C::actResetMaster, "RESET MASTER", true, false},
    {C::actResetSlave, "RESET SLAVE", true, false},
    {C::actResetCache, "RESET QUERY CACHE", false, true},
};
// clang-format on

}  // namespace

// Only the first "=" splits, so "sql_mode=A=B" gives name "sql_mode" and value "A=B"; the name is
// trimmed but the value keeps its blanks, and text without "=" is all name.
TVariableText SplitVariable(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('='));
  if (at < 0) return {text.trimmed(), QString()};
  return {text.left(at).trimmed(), text.mid(at + 1)};
}

QString SetVariable(const QString& scope, const QString& name, const QString& value) {
  // The name goes into the statement unquoted, so only letters, digits and underscores pass; a
  // name such as "a b" gives an empty string.
  static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!word.match(name).hasMatch()) return QString();
  const bool global = scope.compare(QLatin1String("GLOBAL"), Qt::CaseInsensitive) == 0;
  return (global ? QStringLiteral("SET @@global.") : QStringLiteral("SET @@session.")) + name + QLatin1Char('=') +
         value;
}

std::span<const TFlushCommand> FlushCommands() { return kFlush; }

// Linear search over the ten entries; nullptr for any command outside the table.
const TFlushCommand* FlushCommand(TCommand command) {
  for (const TFlushCommand& f : kFlush)
    if (f.command == command) return &f;
  return nullptr;
}

QString ShowFullProcessList() { return QStringLiteral("SHOW FULL PROCESSLIST"); }

// The id is written in decimal: 42 with queryOnly gives "KILL QUERY 42", which ends the running
// statement, otherwise "KILL CONNECTION 42", which closes the session.
QString Kill(quint64 processId, bool queryOnly) {
  return (queryOnly ? QStringLiteral("KILL QUERY ") : QStringLiteral("KILL CONNECTION ")) + QString::number(processId);
}

}  // namespace AdminSql
