#pragma once

struct TAreaDef;

// The ddl area as the main window's list (shell/areas.cpp) names it: its commands
// (ddl_commands.h) and the part that wires them in the window.
extern const TAreaDef kDdlArea;
