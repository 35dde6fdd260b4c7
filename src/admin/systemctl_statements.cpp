/*
 * Builds the argument lists handed to systemctl as plain strings, so they can be checked without a
 * service manager. Suspend and resume map to systemd's freeze and thaw verbs.
 */
#include "admin/systemctl_statements.h"

QString SystemctlVerb(TServiceControl control) {
  switch (control) {
    case TServiceControl::Start: return QStringLiteral("start");
    case TServiceControl::Stop: return QStringLiteral("stop");
    case TServiceControl::Suspend: return QStringLiteral("freeze");
    case TServiceControl::Resume: return QStringLiteral("thaw");
  }
  // Reached only for a value outside the enum, which gets an empty verb.
  return QString();
}

QStringList SystemctlListArguments(bool unitFiles) {
  QStringList arguments = unitFiles ? QStringList{QStringLiteral("list-unit-files")}
                                    : QStringList{QStringLiteral("list-units"), QStringLiteral("--all")};
  return arguments << QStringLiteral("--type=service") << QStringLiteral("--plain") << QStringLiteral("--no-legend")
                   << QStringLiteral("--no-pager") << QStringLiteral("--full");
}

QStringList SystemctlShowArguments(const QStringList& units) {
  // The "--" ends systemctl's options, so a unit name that begins with a dash is read as a name;
  // the control arguments end the same way.
  return QStringList{QStringLiteral("show"),
                     QStringLiteral("--property=Id,Description,LoadState,ActiveState,FreezerState"),
                     QStringLiteral("--")} +
         units;
}

QStringList SystemctlControlArguments(TServiceControl control, const QString& unit, bool noBlock) {
  QStringList arguments{SystemctlVerb(control)};
  if (noBlock) arguments << QStringLiteral("--no-block");
  return arguments << QStringLiteral("--") << unit;
}
