#include "shell/areas.h"

#include "data/area.h"
#include "ddl/area.h"
#include "query/area.h"
#include "query/builder/area.h"
#include "shell/shell_area.h"
#include "ui/area.h"

// One line per area: its folder's area.h and its definition.

namespace {

const TAreaDef* const kAreas[] = {
    &kShellArea, &kQueryArea, &kBuilderArea, &kDataArea, &kDdlArea,
};

}  // namespace

std::span<const TAreaDef* const> WindowAreas() { return kAreas; }
