/*
 * Stores, loads and translates the maintenance options. Each operation has its own registry key,
 * whose last part comes from kKeyNames by the enum's value. LoadMaintenanceOptions falls back to
 * the struct's defaults for missing values and bounds the two radio indexes.
 * SaveMaintenanceOptions writes all seven values in one call. MaintenanceArguments turns options
 * and targets into the tool's argument list.
 */
#include "admin/maintenance_options.h"

#include "platform/registry.h"

namespace {

// The four tables are indexed by TMaintenanceOp's value or by the radio index, so their order must
// match the enum and the dialog's captions. An empty flag means the tool's default and adds no
// argument.
const char* const kKeyNames[] = {"Check", "Repair", "Analyse", "Optimize"};
const char* const kOperationFlags[] = {"-c", "-r", "-a", "-o"};
const char* const kOutputFlags[] = {"", "-s", "-v"};
const char* const kAmountFlags[] = {"", "-q", "-m", "-e"};

int Index(TMaintenanceOp op) { return static_cast<int>(op); }

TRegistryKey Key(TMaintenanceOp op) { return TRegistryKey::FromPath(MaintenanceKeyPath(op)); }

}  // namespace

QString MaintenanceKeyPath(TMaintenanceOp op) {
  return QStringLiteral("\\Software\\Brambleway\\SQL\\sqlcheck\\") + QLatin1String(kKeyNames[Index(op)]);
}

TMaintenanceOptions LoadMaintenanceOptions(const TRegistry& registry, TMaintenanceOp op) {
  const TRegistryKey key = Key(op);
  TMaintenanceOptions o;
  o.ignoreErrors = registry.ReadBool(key, QStringLiteral("IgnoreErrors"), o.ignoreErrors);
  o.autoFix = registry.ReadBool(key, QStringLiteral("AutoFix"), o.autoFix);
  o.useCompression = registry.ReadBool(key, QStringLiteral("UseCompression"), o.useCompression);
  o.changedTablesOnly = registry.ReadBool(key, QStringLiteral("ChangedTablesOnly"), o.changedTablesOnly);
  o.useFrmFile = registry.ReadBool(key, QStringLiteral("UseFrmFile"), o.useFrmFile);
  // Out-of-range stored numbers are bounded, e.g. 7 becomes 2 and -1 becomes 0, so they stay
  // inside the flag tables.
  o.outputControl = qBound(0, registry.ReadInteger(key, QStringLiteral("OutputControl"), 0), 2);
  o.checkAmount = qBound(0, registry.ReadInteger(key, QStringLiteral("CheckAmount"), 0), 3);
  return o;
}

bool SaveMaintenanceOptions(TRegistry& registry, TMaintenanceOp op, const TMaintenanceOptions& o, QString* error) {
  const TRegistryStatus status =
      registry.WriteValues(Key(op), {TRegistryValue::Boolean(QStringLiteral("IgnoreErrors"), o.ignoreErrors),
                                     TRegistryValue::Boolean(QStringLiteral("AutoFix"), o.autoFix),
                                     TRegistryValue::Boolean(QStringLiteral("UseCompression"), o.useCompression),
                                     TRegistryValue::Boolean(QStringLiteral("ChangedTablesOnly"), o.changedTablesOnly),
                                     TRegistryValue::Boolean(QStringLiteral("UseFrmFile"), o.useFrmFile),
                                     TRegistryValue::Integer(QStringLiteral("OutputControl"), o.outputControl),
                                     TRegistryValue::Integer(QStringLiteral("CheckAmount"), o.checkAmount)});
  // error may be null. On failure the status's text is copied into it.
  if (!status && error) *error = status.error;
  return status.ok;
}

QStringList MaintenanceArguments(TMaintenanceOp op, const TMaintenanceOptions& o, const TMaintenanceTargets& t) {
  QStringList args;
  if (o.ignoreErrors) args << QStringLiteral("-f");
  if (o.autoFix) args << QStringLiteral("--auto-repair");
  if (o.useCompression) args << QStringLiteral("--compress");
  // The tool refuses it with every other operation.
  if (o.changedTablesOnly && op == TMaintenanceOp::Check) args << QStringLiteral("--check-only-changed");
  // Bounded again because the options need not come from LoadMaintenanceOptions. For example,
  // outputControl 2 adds -v, and 0 picks the empty flag, which is skipped.
  if (const char* flag = kOutputFlags[qBound(0, o.outputControl, 2)]; *flag) args << QLatin1String(flag);
  if (const char* flag = kAmountFlags[qBound(0, o.checkAmount, 3)]; *flag) args << QLatin1String(flag);
  if (o.useFrmFile && op == TMaintenanceOp::Repair) args << QStringLiteral("--use-frm");
  // The operation flag follows the options. Repair with default options gives -f --auto-repair
  // --compress -r, since --check-only-changed is only for Check.
  args << QLatin1String(kOperationFlags[Index(op)]);
  // With one database and no tables the arguments end in -- and the database name.
  if (t.allDatabases) {
    args << QStringLiteral("--all-databases");
  } else {
    // A name that begins with "-" must not be taken for an option.
    args << QStringLiteral("--") << t.database << t.tables;
  }
  return args;
}
