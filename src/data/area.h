#pragma once

struct TAreaDef;

// The data area as the main window's list (shell/areas.cpp) names it: its commands
// (data_commands.h) and the part that wires them in the window.
extern const TAreaDef kDataArea;
