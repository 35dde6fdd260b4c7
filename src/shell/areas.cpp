#include "shell/areas.h"

#include "prefs/area.h"
#include "ui/area.h"

// One line per area: its folder's area.h and its definition.

namespace {

const TAreaDef* const kAreas[] = {
    &PrefsArea(),
};

}  // namespace

std::span<const TAreaDef* const> WindowAreas() { return kAreas; }
