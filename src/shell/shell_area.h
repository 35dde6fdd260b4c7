#pragma once

struct TAreaDef;

// The shell's own commands as the main window's list (shell/areas.cpp) names them.
extern const TAreaDef kShellArea;
