#pragma once

#include "core/command_area.h"

// The designers' commands: databases, tables and views, routines, triggers, UDFs, and a
// table's columns, indexes and foreign keys. Qt Core: the rule is table-tested in
// tests/core/tst_commands.cpp with every other area's.
extern const TAreaCommands kDdlCommands;
