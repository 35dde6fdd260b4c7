#include "ddl/area.h"

#include "ddl/ddl_commands.h"
#include "ui/area.h"

// The window still wires these commands itself (shell/main_*.cpp): no window half yet.
const TAreaDef kDdlArea{kDdlCommands, nullptr};
