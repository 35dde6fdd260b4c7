#pragma once

#include "core/command_area.h"

// The query area's commands: the SQL editor's search, SQL tabs, executing SQL and SQL
// files, loading and saving the editor's text, the history and the result pages. Qt
// Core: the rule is table-tested in tests/core/tst_commands.cpp with every other area's.
extern const TAreaCommands kQueryCommands;
