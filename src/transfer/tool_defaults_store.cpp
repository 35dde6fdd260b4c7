/*
 * Loads and saves the dump and restore dialogs' options as registry values, one value per option.
 * Three tables pair each stored value name with a member pointer, so loading and saving walk the
 * same list and a new option needs only a new table row. Loading starts from a default-constructed
 * options struct, so each box falls back to its initializer.
 */
#include "transfer/tool_defaults_store.h"

#include <QList>

namespace {

TRegistryKey DumpKey() { return TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\SQL\\sqlcheck\\Dump")); }
TRegistryKey RestoreKey() {
  return TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\SQL\\sqlcheck\\Restore"));
}

// A stored value name and the dump-options check box it holds; member pointers let one loop read
// or write every box.
struct TBoolValue {
  const char* name;
  bool TDumpOptions::*field;
};
const TBoolValue kDumpBoxes[] = {
    {"DropTable", &TDumpOptions::dropTable},
    {"AddLocks", &TDumpOptions::addLocks},
    {"AllowKeywords", &TDumpOptions::allowKeywords},
    {"AdditionalInfo", &TDumpOptions::additionalInfo},
    {"CompleteInsertStatement", &TDumpOptions::completeInsert},
    {"UseCompression", &TDumpOptions::useCompression},
    {"LockAllTables", &TDumpOptions::lockAllTables},
    {"IgnoreErrors", &TDumpOptions::ignoreErrors},
    {"VerboseAll", &TDumpOptions::verboseAll},
    {"DumpXML", &TDumpOptions::dumpXml},
    {"DumpHex", &TDumpOptions::dumpHex},
    {"QuoteNames", &TDumpOptions::quoteNames},
};

struct TTextValue {
  const char* name;
  QString TDumpOptions::*field;
};
const TTextValue kDumpDelimiters[] = {
    {"FieldsTerminatedBy", &TDumpOptions::fieldsTerminatedBy},   {"FieldsEnclosedBy", &TDumpOptions::fieldsEnclosedBy},
    {"FieldsOptEnclosedBy", &TDumpOptions::fieldsOptEnclosedBy}, {"FieldsEscapedBy", &TDumpOptions::fieldsEscapedBy},
    {"LinesTerminatedBy", &TDumpOptions::linesTerminatedBy},
};

struct TRestoreValue {
  const char* name;
  bool TRestoreOptions::*field;
};
// The force box is stored under the name IgnoreErrors; it lives under the restore key, so it does
// not meet the dump's value of the same name.
const TRestoreValue kRestoreBoxes[] = {
    {"SafeUpdates", &TRestoreOptions::safeUpdates},
    {"QuickMode", &TRestoreOptions::quick},
    {"NoAutoRehash", &TRestoreOptions::noAutoRehash},
    {"IgnoreErrors", &TRestoreOptions::force},
    {"WaitRetry", &TRestoreOptions::wait},
};

}  // namespace

TDumpOptions LoadDumpOptions(const QString& registryFile) {
  const TRegistry registry(registryFile);
  TDumpOptions options;
  for (const TBoolValue& v : kDumpBoxes)
    options.*v.field = registry.ReadBool(DumpKey(), QString::fromLatin1(v.name), options.*v.field);
  for (const TTextValue& v : kDumpDelimiters)
    options.*v.field = registry.ReadString(DumpKey(), QString::fromLatin1(v.name));
  return options;
}

TRegistryStatus SaveDumpOptions(const QString& registryFile, const TDumpOptions& options) {
  QList<TRegistryValue> values;
  for (const TBoolValue& v : kDumpBoxes)
    values << TRegistryValue::Boolean(QString::fromLatin1(v.name), options.*v.field);
  for (const TTextValue& v : kDumpDelimiters)
    values << TRegistryValue::String(QString::fromLatin1(v.name), options.*v.field);
  // All values go to the key in one WriteValues call, whose status is the caller's to report.
  TRegistry registry(registryFile);
  return registry.WriteValues(DumpKey(), values);
}

TRestoreOptions LoadRestoreOptions(const QString& registryFile) {
  const TRegistry registry(registryFile);
  TRestoreOptions options;
  for (const TRestoreValue& v : kRestoreBoxes)
    options.*v.field = registry.ReadBool(RestoreKey(), QString::fromLatin1(v.name), options.*v.field);
  return options;
}

TRegistryStatus SaveRestoreOptions(const QString& registryFile, const TRestoreOptions& options) {
  QList<TRegistryValue> values;
  for (const TRestoreValue& v : kRestoreBoxes)
    values << TRegistryValue::Boolean(QString::fromLatin1(v.name), options.*v.field);
  TRegistry registry(registryFile);
  return registry.WriteValues(RestoreKey(), values);
}
