#pragma once

#include "core/command_area.h"

// The server administration's commands (variables, user datatypes, maintenance, flush
// and reset, processes) as the area declares them, and its part of the enabling rule.
const TAreaCommands& ServerAreaCommands();
// Pure: sets the area's commands on or off for a state and leaves every other bit alone.
void ServerCommandRule(const TCommandState& state, TCommandSet& on);
