#pragma once

#include <QString>
#include <QStringList>

#include "admin/service_watcher.h"

// The command lines the service watcher gives systemctl: plain builders, like the SQL
// builders, so their text is table-tested without a service manager.

// The systemctl verb of a control ("start", "stop", "freeze", "thaw").
QString SystemctlVerb(TServiceControl control);
// "list-units --all ..." (units systemd has loaded) or "list-unit-files ..." (installed).
QStringList SystemctlListArguments(bool unitFiles);
// "show" with the properties the watcher reads, for the units named.
QStringList SystemctlShowArguments(const QStringList& units);
// The control verb ("start", "stop", "freeze", "thaw") for the unit; noBlock returns
// at once and leaves the waiting to the polls.
QStringList SystemctlControlArguments(TServiceControl control, const QString& unit, bool noBlock);
