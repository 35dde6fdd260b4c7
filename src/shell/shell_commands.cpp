/*
 * Defines the shell's command table and the rule that enables its commands. The table gives each
 * command its menu path, caption, shortcut and flags, in menu order. Rule reads a TCommandState
 * (connection, busy flag and tree selection) and fills a TCommandSet through SetCommands. Both are
 * handed out together as kShellCommands under the area name "shell". Undo, Redo and the Edit
 * commands appear only in the table, so Rule never touches them.
 */
#include "shell/shell_commands.h"

namespace {

using C = TCommand;

// In menu order (the order of TCommand).
constexpr TCommandDef kCommands[] = {
    {C::actConnect, "File", "Connect", "Ctrl+Alt+C", true},
    // The way out of a running statement stays.
    {.command = C::actDisconnect, .menu = "File", .caption = "Disconnect", .shortcut = "Ctrl+Alt+D", .whileBusy = true},
    {C::actChangeUser, "File/Change", "Change User", "Ctrl+Alt+U", false},
    {C::actChangeCharset, "File/Change", "Change Charset", "", false},
    {.command = C::actAddConnection, .menu = "File", .caption = "Add connection", .enabled = true, .whileBusy = true},
    {.command = C::actSessions, .menu = "File", .caption = "Connections", .enabled = true, .whileBusy = true},
    // Ctrl+X stays with Cut; Exit takes the usual Ctrl+Q.
    {.command = C::actExit,
     .menu = "File",
     .caption = "Exit",
     .shortcut = "Ctrl+Q",
     .enabled = true,
     .whileBusy = true},
    // Undo and Redo follow the SQL editor, the Edit commands the focused control
    // (EditCommands): no rule sets them.
    {C::editUndo, "Edit", "Undo", "Ctrl+Z", false},
    {C::editRedo, "Edit", "Redo", "Ctrl+Alt+Z", false},
    {C::EditCut1, "Edit", "Cut", "Ctrl+X", false},
    {C::EditCopy1, "Edit", "Copy", "Ctrl+C", false},
    {C::EditPaste1, "Edit", "Paste", "Ctrl+V", false},
    {C::EditDelete1, "Edit", "Delete", "", false},
    {C::EditSelectAll1, "Edit", "Select all", "Ctrl+A", false},
    {.command = C::actShowWarnings,
     .menu = "View",
     .caption = "Show warnings",
     .enabled = true,
     .checkable = true,
     .checked = true,
     .whileBusy = true},
    {.command = C::actHideSysDb,
     .menu = "View",
     .caption = "Show system databases",
     .enabled = true,
     .checkable = true,
     .checked = true,
     .whileBusy = true},
    {C::actBackward, "View", "Backward", "Ctrl+Left", false},
    {C::actForward, "View", "Forward", "Ctrl+Right", false},
    {C::actLevelUp, "View", "Level up", "", false, false},
    {C::actRefreshAll, "Database", "Refresh all", "F5", false},
    {.command = C::actHelp, .menu = "Help", .caption = "Help", .enabled = true, .whileBusy = true},
    {.command = C::actMainSite, .menu = "Help", .caption = "Orvalis homepage", .enabled = true, .whileBusy = true},
    {.command = C::actProgramSite,
     .menu = "Help",
     .caption = "Orvalis Velmora homepage",
     .enabled = true,
     .whileBusy = true},
    // Stop (the Query toolbar, Esc, beside the status bar's progress): the one command
    // that needs a running statement or connect.
    {.command = C::actStopQuery, .menu = "", .caption = "Stop", .whileBusy = true},
};

// True for a database node and the tables and views folders; together with table and view nodes,
// these are where Level up is enabled.
bool ListsTables(TNodeKind node) {
  return node == TNodeKind::Database || node == TNodeKind::TablesFolder || node == TNodeKind::ViewsFolder;
}

// No command appears in two calls, so the calls can run in any order. Example: connected, not
// busy, a Table selected, canGoBack true and canGoForward false turn Connect, Stop and Forward
// off, and turn Disconnect, Change User, Change Charset, Refresh all, Backward and Level up on.
void Rule(const TCommandState& s, TCommandSet& on) {
  // These eight are set on whatever the state.
  SetCommands(on,
              {C::actAddConnection, C::actSessions, C::actExit, C::actShowWarnings, C::actHideSysDb, C::actHelp,
               C::actMainSite, C::actProgramSite},
              true);
  // Connect and Disconnect are exclusive: exactly one of them is on at any time.
  SetCommands(on, {C::actConnect}, !s.connected);
  SetCommands(on, {C::actStopQuery}, s.busy);
  SetCommands(on, {C::actDisconnect, C::actChangeUser, C::actChangeCharset, C::actRefreshAll}, s.connected);
  const TTreeSelection& t = s.tree;
  const bool tableNode = t.node == TNodeKind::Table || t.node == TNodeKind::View;
  // Navigation needs a connection as well as history in that direction.
  SetCommands(on, {C::actBackward}, s.connected && t.canGoBack);
  SetCommands(on, {C::actForward}, s.connected && t.canGoForward);
  SetCommands(on, {C::actLevelUp}, s.connected && (ListsTables(t.node) || tableNode));
}

}  // namespace

const TAreaCommands kShellCommands{"shell", kCommands, &Rule};
