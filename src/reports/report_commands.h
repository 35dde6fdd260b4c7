#pragma once

#include "core/command_area.h"

// The Report menu and the code generator: their commands and enabling rule.
const TAreaCommands& ReportCommands();
// Every report command and the code generator are on while connected.
void ReportCommandRule(const TCommandState& state, TCommandSet& on);
