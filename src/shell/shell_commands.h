#pragma once

#include "core/command_area.h"

// The shell's own commands: File (connecting, connections, exit), Edit (undo, the Edit
// commands on the focused control), View (warnings, system databases, the tree's
// navigation, refreshing everything) and Help. Qt Core: the rule is table-tested in
// tests/core/tst_commands.cpp with every other area's.
extern const TAreaCommands kShellCommands;
