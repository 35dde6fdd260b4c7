#pragma once

#include <initializer_list>
#include <span>

#include "core/commands.h"

// One command as its area declares it: the caption and shortcut of its action, the menu
// that shows it, and its state before the first enabling rule ran. The action's object
// name stays CommandName(command): toolbars and language files refer to it.
struct TCommandDef {
  TCommand command;
  const char* menu;     // menu path ("Admin/Flush"); empty: in no menu of the menu bar
  const char* caption;  // English; language files translate it by the action's name
  const char* shortcut = "";
  bool enabled = false;
  bool visible = true;
  bool checkable = false;
  bool checked = false;
  // Stays as the rule sets it while a statement runs (commands that need no connection,
  // or work on a connection of their own).
  bool whileBusy = false;
};

// An area's part of the enabling rule: sets (on or off) its own commands for a state and
// leaves every other bit alone. Pure, so the area's tests table-test it.
using TCommandRule = void (*)(const TCommandState& state, TCommandSet& on);

// The Qt Core half of an area's command set: what the area declares and how its commands
// are enabled. The window half (handlers, context menus) is TAreaDef in ui/area.h.
struct TAreaCommands {
  const char* name;  // "admin", "transfer", ...
  std::span<const TCommandDef> commands;
  TCommandRule rule = nullptr;
};

// Switches each of the commands on or off in a set: how a rule writes its bits.
inline void SetCommands(TCommandSet& set, std::initializer_list<TCommand> commands, bool on) {
  for (TCommand command : commands) set.set(static_cast<size_t>(command), on);
}

// The commands an area declares, as a set.
TCommandSet CommandsOf(const TAreaCommands& area);

// The areas the window is made of. The window registers them once, before it makes its
// actions; from then on CommandsByState applies their rules (after the window's own, then
// holding back while a statement runs every area command not marked whileBusy), and their
// commands no longer count as not built. Registering again replaces the list.
void RegisterCommandAreas(std::span<const TAreaCommands* const> areas);
std::span<const TAreaCommands* const> CommandAreas();
