#include "query/area.h"

#include "query/query_commands.h"
#include "ui/area.h"

// The window still wires these commands itself (shell/main_*.cpp): no window half yet.
const TAreaDef kQueryArea{kQueryCommands, nullptr};
