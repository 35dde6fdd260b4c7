#pragma once

struct TAreaDef;

// The builder area as the main window's list (shell/areas.cpp) names it: its commands
// (builder_commands.h) and the part that wires them in the window.
extern const TAreaDef kBuilderArea;
