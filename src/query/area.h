#pragma once

struct TAreaDef;

// The query area as the main window's list (shell/areas.cpp) names it: its commands
// (query_commands.h) and the part that wires them in the window.
extern const TAreaDef kQueryArea;
