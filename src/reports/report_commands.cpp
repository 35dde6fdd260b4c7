/*
 * Lists the eight report commands and the code generator in one table, each with its menu and
 * caption, and registers them as the "reports" command area.
 */
#include "reports/report_commands.h"

namespace {

using C = TCommand;

const TCommandDef kCommands[] = {
    {C::actDatabaseReport, "Report", "Database"},
    {C::actTableReport, "Report", "Table"},
    {C::actVarReport, "Report", "Variables"},
    {C::actStatusReport, "Report", "Status"},
    {C::actEnginesReport, "Report", "Engines"},
    {C::actPrivilegesReport, "Report", "Privileges"},
    {C::actCharsetsReport, "Report", "Charsets"},
    {C::actDetailedReport, "Report", "Detailed report"},
    {C::actGenerateCode, "Tools", "Code generator"},
};

}  // namespace

void ReportCommandRule(const TCommandState& state, TCommandSet& on) {
  // Each listed command's bit is set to the connection state, so disconnecting also switches them
  // all off.
  for (const TCommandDef& def : kCommands) on.set(static_cast<std::size_t>(def.command), state.connected);
}

const TAreaCommands& ReportCommands() {
  static const TAreaCommands commands{"reports", kCommands, &ReportCommandRule};
  return commands;
}
