/*
 * Lists the area definitions in build order and hands them out as a span over one static array.
 */
#include "shell/areas.h"

#include "data/area.h"
#include "ddl/area.h"
#include "query/area.h"
#include "query/builder/area.h"
#include "shell/shell_area.h"
#include "admin/server_area.h"
#include "transfer/area.h"
#include "reports/area.h"
#include "prefs/area.h"
#include "admin/services_area.h"
#include "admin/users_area.h"
#include "ui/area.h"

// One line per area: its folder's area.h and its definition.

namespace {

// Some entries take the address of a global object, others the address of the reference a function
// returns.
const TAreaDef* const kAreas[] = {
    &kShellArea, &kQueryArea, &kBuilderArea, &kDataArea, &kDdlArea,
    &ServerArea(),
    &TransferArea(),
    &ReportsArea(),
    &PrefsArea(),
    &ServicesArea(),
    &UsersArea(),
};

}  // namespace

std::span<const TAreaDef* const> WindowAreas() { return kAreas; }
