#pragma once

#include "ui/area.h"

// The Report menu (the single-page reports and the detailed report) and the code
// generator, as an area of the main window.
const TAreaDef& ReportsArea();
