#pragma once

#include <span>

struct TAreaDef;

// Every area the main window is made of, in the order they are built. The one place that
// names them: adding an area is its folder plus one line in areas.cpp.
std::span<const TAreaDef* const> WindowAreas();
