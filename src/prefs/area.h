#pragma once

#include "core/command_area.h"

struct TAreaDef;

// The preferences area: the "Settings" command (Tools menu and the start page's tile).
const TAreaCommands& PrefsCommands();
const TAreaDef& PrefsArea();
