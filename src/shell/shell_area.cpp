#include "shell/shell_area.h"

#include "shell/shell_commands.h"
#include "ui/area.h"

// The window wires its own commands (main_actions.cpp): no window half of its own.
const TAreaDef kShellArea{kShellCommands, nullptr};
