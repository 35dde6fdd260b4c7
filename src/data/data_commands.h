#pragma once

#include "core/command_area.h"

// The data sheet's commands: opening it for a table, moving through and editing its rows,
// its pages, BLOB cells and exporting its data. Qt Core: the rule is table-tested in
// tests/core/tst_commands.cpp with every other area's.
extern const TAreaCommands kDataCommands;
