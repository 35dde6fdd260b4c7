/*
 * Declares the server area's commands with their menu paths and captions, and decides from the
 * window's command state which of them are enabled. ServerAreaCommands hands the table and
 * ServerCommandRule to the area framework as one TAreaCommands value. The rule writes only the
 * bits of this area's commands. Flush and reset commands take their enabling from
 * AdminSql::FlushCommands rather than from a list here.
 */
#include "admin/server_commands.h"

#include "admin/server_statements.h"

namespace {

using C = TCommand;

// Captions and menus as the window's table has them; the area only takes them over.
// clang-format off
const TCommandDef kCommands[] = {
    {C::actRefreshUserVariables, "Edit/User variables", "Refresh datatypes"},
    {C::actAddUserVariable, "Edit/User variables", "New user datatype"},
    {C::actEditUserVariable, "Edit/User variables", "Edit user datatype"},
    {C::actDropUserVariable, "Edit/User variables", "Delete user datatype"},
    {C::actRefreshVariables, "View", "Refresh variables"},
    {C::actFlushHosts, "Admin/Flush", "Hosts"},
    {C::actFlushLogs, "Admin/Flush", "Logs"},
    {C::actFlushQueryCache, "Admin/Flush", "Query cache"},
    {C::actFlushPrivileges, "Admin/Flush", "Privileges"},
    // Shown: a hidden command could never be used.
    {C::actFlushUserResources, "Admin/Flush", "User resources", "", false, false},
    {C::actFlushTables, "Admin/Flush", "Tables"},
    {C::actFlushStatus, "Admin/Flush", "Status"},
    {C::actResetMaster, "Admin/Flush", "Master"},
    {C::actResetSlave, "Admin/Flush", "Slave"},
    {C::actResetCache, "Admin/Flush", "Query cache"},
    // Reads over a connection of its own: stays on while the window's connection works.
    {C::actProcesses, "Admin", "Processes", "", false, true, false, false, true},
    {C::actCheckDatabase, "Tools", "Check"},
    {C::actRepairDatabase, "Tools", "Repair"},
    {C::actAnalyseDatabase, "Tools", "Analyze"},
    {C::actOptimizeDatabase, "Tools", "Optimize"},
    {C::actFullExpand, "", "Full expand"},
    {C::actFullCollapse, "", "Full collapse"},
    {C::actRefreshSysVArs, "", "Refresh system variables"},
    {C::actEditVariable, "", "Edit variable"},
};
// clang-format on

const TAreaCommands kArea{"server", kCommands, &ServerCommandRule};

// Writes one value into each listed command's bit, indexed by the enum's numeric value; bits of
// unlisted commands stay as they were.
void Set(TCommandSet& on, std::initializer_list<C> commands, bool value) {
  for (C c : commands) on.set(static_cast<size_t>(c), value);
}

}  // namespace

const TAreaCommands& ServerAreaCommands() { return kArea; }

void ServerCommandRule(const TCommandState& s, TCommandSet& on) {
  const bool c = s.connected;
  const TTreeSelection& t = s.tree;
  // Every flush or reset entry needs a connection; entries marked queryCache also need
  // hasQueryCache, so FLUSH QUERY CACHE is off on a server without a query cache while FLUSH HOSTS
  // stays on.
  for (const AdminSql::TFlushCommand& f : AdminSql::FlushCommands())
    on.set(static_cast<size_t>(f.command), c && (!f.queryCache || s.hasQueryCache));
  Set(on, {C::actRefreshUserVariables, C::actAddUserVariable, C::actRefreshVariables, C::actFullExpand,
           C::actFullCollapse, C::actRefreshSysVArs, C::actProcesses},
      c);
  // A datatype counts as selected when the tree node is one, or when the node is the Datatypes
  // list, listHandled is set and the list's current row is a datatype.
  const bool datatype =
      t.node == TNodeKind::Datatype || (t.listHandled && t.node == TNodeKind::Datatypes && t.row == TNodeKind::Datatype);
  Set(on, {C::actEditUserVariable, C::actDropUserVariable}, c && datatype);
  // Unlike datatypes, a handled list row that is a variable counts whatever the tree node is.
  const bool variable = t.node == TNodeKind::Variable || (t.listHandled && t.row == TNodeKind::Variable);
  Set(on, {C::actEditVariable}, c && variable);
  // The four maintenance commands need hasCheckTool besides a connection.
  Set(on, {C::actCheckDatabase, C::actRepairDatabase, C::actAnalyseDatabase, C::actOptimizeDatabase},
      c && s.hasCheckTool);
}
