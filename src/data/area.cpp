#include "data/area.h"

#include "data/data_commands.h"
#include "ui/area.h"

// The window still wires these commands itself (shell/main_*.cpp): no window half yet.
const TAreaDef kDataArea{kDataCommands, nullptr};
