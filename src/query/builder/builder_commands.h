#pragma once

#include "core/command_area.h"

// The visual query builder's commands: its two switches under SQL > Query builder. Qt
// Core: the rule is table-tested in tests/core/tst_commands.cpp with every other area's.
extern const TAreaCommands kBuilderCommands;
