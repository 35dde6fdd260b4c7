#include "shell/areas.h"

#include "admin/server_area.h"
#include "transfer/area.h"
#include "reports/area.h"
#include "prefs/area.h"
#include "admin/services_area.h"
#include "admin/users_area.h"
#include "ui/area.h"

// One line per area: its folder's area.h and its definition.

namespace {

const TAreaDef* const kAreas[] = {
    nullptr,  // keeps the list non-empty until the first area joins; skipped by the window
    &ServerArea(),
    &TransferArea(),
    &ReportsArea(),
    &PrefsArea(),
    &ServicesArea(),
    &UsersArea(),
};

}  // namespace

std::span<const TAreaDef* const> WindowAreas() { return kAreas; }
