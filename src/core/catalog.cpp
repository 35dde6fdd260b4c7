/*
 * Keeps the process-wide message catalog: a fixed table of keys with built-in texts, plus the
 * current text of each key. The current texts can be replaced from a language file and reset.
 * TCatalogState, built once on first use by State, indexes the keys by name, flags the few keys
 * whose "~~" means a line break, and holds current texts with those marks already resolved. An
 * unknown key gives the key itself from Text and an empty string from BuiltInText, and
 * SetWrittenText ignores it. The dialog texts live beside the keyed entries, start from Defaults
 * and are replaced as a whole.
 */
#include "core/catalog.h"

#include <QHash>
#include <iterator>
#include <vector>

namespace {

// One table row. Both pointers refer to string literals, so the table needs no construction at run
// time. builtIn is kept as a language file writes it, with "~~" marks unresolved.
struct TEntry {
  const char* key;
  const char* builtIn;
};

// Every entry in catalog order, with its built-in text as a language file would
// write it.
const TEntry kEntries[] = {
    // Messages and questions; each "%s" is filled by the caller, in order.
    {"msgTextNotFound", "Text not found"},
    {"msgHelpNotFound", "Help file not found~~"},
    {"msgViewNotSupported", "Views are supported at MySQL Server version 5 or above"},
    {"msgStoredProcsUnsupported", "Stored procs are supported at MySQL Server version 5 or above"},
    {"msgStatusNotAvailable",
     "Disconnected~~~~Current connection status as well as process information are not available"},
    {"msgCannotOpenService", "Cannot open service %s"},
    {"msgConfirmDeleteConnection", "Delete connection %s - are you sure?"},
    {"msgNoDatabaseSelected", "No database selected"},
    {"msgNoTableSelected", "No table selected"},
    {"msgNoDatabaseOrTableSelected", "No database or table selected"},
    {"msgForeignKeysNotSupported",
     "Selected table: %s.%s, Engine: %s~~~~Foreign keys are supported for InnoDB tables olny."},
    {"msgConfirmDropForeignKey", "Drop foreign key %s - are you sure?"},
    {"msgConfirmCpt", "Confirmation"},
    {"msgConfirmDropDB", "Drop database %s - are you sure?"},
    {"msgSQLOnly", "Generate SQL only"},
    {"msgConfirmDropView", "Drop view %s.%s - are you sure?"},
    {"msgConfirmDropTable", "Drop table %s.%s - are you sure?"},
    {"msgConfirmDropField", "Drop field %s from table %s.%s - are you sure?"},
    {"msgConfirmDropIndex", "Drop index %s from table %s - are you sure?"},
    {"msgConfirmDropTrigger", "Drop trigger %s from table %s?"},
    {"msgDataWillBeLost", "Data from table %s will be lost! Continue anyway?"},
    {"msgConfirmDeleteVarType", "Delete user defined data type %s - are you sure?"},
    {"msgConfirmResetMaster", "Reset master deletes every binary log of the server - are you sure?"},
    {"msgConfirmResetSlave", "Reset slave forgets the replication position and relay logs - are you sure?"},
    {"msgConfirmKillQuery", "Kill the running statement of process %s - are you sure?"},
    {"msgConfirmKillConnection", "Kill the connection of process %s - are you sure?"},
    {"msgNoQueryCache", "The server has no query cache"},
    {"msgMaintenanceFailed", "%s failed: %s"},
    {"msgDisplayRecords", "Display %s records"},
    {"msgRecordsVisible", "Records %s - %s"},
    {"msgRecordsTotal", "Total %s"},
    {"msgCommandToolsNA",
     "MySQL Command-line tools are not available. Do you want to change configuration?~~Click Yes to "
     "display settings dialog or No to exit"},
    {"msgCannotDumpTable", "Can't dump table `%s`.`%s`"},
    {"msgCannotRestoreTable", "Can't restore table `%s`.`%s`"},
    {"msgCannotUpdateTable", "Can't update table `%s`.`%s`"},
    {"msgCannotTruncateTable", "Can't truncate table `%s`.`%s`"},
    {"msgCannotRenameTable", "Can't rename table `%s`.`%s` to `%s`"},
    {"msgSameTable", "Source and destination tables are the same.~~Data transfer aborted"},
    {"msgSameTableCopy", "Source and destination tables are the same.~~Copying aborted"},
    {"msgSameTableMove", "Source and destination tables are the same.~~Moving aborted"},
    {"msgDestinationExistsCopy", "Destination table `%s`.`%s` already exists.~~Copying aborted."},
    {"msgDestinationExistsMove", "Destination table `%s`.`%s` already exists.~~Moving aborted."},
    {"msgConfirmCopy", "Copy table %s to %s?"},
    {"msgConfirmMove", "Move table %s to %s?"},
    {"msgEmptyDatabaseOnly", "Transfer tool support DROP DATABASE only if database has no tables"},
    {"msgCannotConnecttoServiceManager", "Cannot connect to Service Manager"},
    {"msgConfirmDeleteSession", "Delete connection %s - are you sure?"},
    {"msgConfirmDropUser", "Drop user %s@%s - are you sure?"},
    {"msgReestablish",
     "Tunnel (ID %s) closed from outside of GUI, re-establish? Click Yes to reconnect or No to disconnect"},
    {"msgTunnelRequired", "Tunnel required for connection %s"},
    {"msgCannotCreateFile", "File can't be created"},
    {"msgCannotCreateFileExplained", "File %s can't be created or replaced due to unsufficient access permissions"},
    {"msgModifyDirPermissions", "Modify directory permissions (recommended)"},
    {"msgModifyDirPermissionsExplained", "Extend access for all children of %s and try again"},
    {"msgModifyFilePermissions", "Modify file permissions"},
    {"msgModifyFilePermissionsExplained", "Extend access to %s only and try again"},
    {"msgContinueOpExplained",
     "Continue current operation. If you request closing file, it will be closed without saving"},
    {"msgAbortOp", "Abort"},
    {"msgAbortOpExplained", "Abort current operation and do nothing. If you request closing file, it stays open"},
    {"msgProtectedDataDir", "Data directory is protected"},
    {"msgProtectedDataDirSubtitle", "MySQL data directory: %s is not writable"},
    {"msgProtectedDataDirHelpTextVista",
     "Directory is not writeable. Click <a href=\"%s\">here</a> to display properties dialog"},
    {"msgProtectedDataDirHelpTextXP", "Directory is not writeable"},
    {"msgModifyOp", "Modify directory permissions"},
    {"msgModufyOpExplained", "Extend access for %s and continue"},
    {"msgIgnoreOp", "Ignore"},
    {"msgIgnoreOpExplained",
     "Ignore and continue current operation. You can't perform data modifications on this server"},
    {"msgReportAllDatabases", "No database to create database report selected. Generate for all databases?"},
    {"msgReportAllTables", "No table to create database report selected. Generate for all tables in database?"},
    {"msgReportNoObject", "No database or table  selected. Select an object and try again."},
    {"msgReportProgress", "Writing report: %s"},
    {"msgPasswordOnClipboard", "The clipboard holds the code with the connection's password"},
    // Captions of windows, folders, tiles, buttons and labels.
    {"cptTableWasChecked", "Table %s was checked %s"},
    {"cptCheckTableFor", "Check table %s for errors"},
    {"cptRepairTable", "Repair table %s"},
    {"cptBackupTable", "Create backup of table %s"},
    {"cptOptimize", "Optimize"},
    {"cptConnect", "Connect"},
    {"cptDatabaseProperties", "Database properties"},
    {"cptCreateTable", "Create table"},
    {"cptAlterView", "Alter view"},
    {"cptCreateView", "Create view"},
    {"cptTableProperties", "Table properties"},
    {"cptRename", "Rename"},
    {"cptTable", "Table"},
    {"cptAddField", "Add field"},
    {"cptEditField", "Edit field"},
    {"cptEditIndex", "Edit index"},
    {"cptCreateIndex", "Create index"},
    {"cptAlterTrigger", "Alter trigger"},
    {"cptCreateTrigger", "Create trigger"},
    {"cptAddConnection", "Add connection"},
    {"cptEditConnection", "Edit connection"},
    {"cptConnectTo", "Connect to %s"},
    {"cptStopService", "Stop service"},
    {"cptStartService", "Start service"},
    {"cptSettings", "Settings"},
    {"cptExit", "Exit"},
    {"cptCreateUser", "Create user"},
    {"cptEditUser", "Edit user"},
    {"cptNewPassword", "New password"},
    {"cptCreateUDF", "Create UDF"},
    {"cptAddForeignKey", "Add foreign key"},
    {"cptCreateStoredProc", "Create stored proc"},
    {"cptLimitations", "Limitations for %s"},
    {"cptNewDatatype", "Add datatype"},
    {"cptEditDatatype", "Edit datatype"},
    {"cptCreatenewConnection", "Create new connection"},
    {"cptAddConnectionLong", "Add new conection to Session Manager"},
    {"cptConnectToServer", "Connect to MySQL server"},
    {"cptConnectLong", "Do not save connection data, connect only"},
    {"cptTransfertables", "Transfer tables"},
    {"cptTransferTablesLong", "Copy or move tables between connections"},
    {"cptSynchronizeTables", "Synchronize tables"},
    {"cptSynchronizeTablesLong", "Synchronize tables data between connections"},
    {"cptSettingsLong", "Change Orvalis Corvane settings"},
    {"cptHelp", "Help"},
    {"cptHelpLong", "Read Orvalis MySQL help file"},
    {"cptGrid", "Grid"},
    {"cptText", "Text"},
    {"cptPassword", "Password"},
    {"cptKeyFile", "Key file"},
    {"cptDatabases", "Databases"},
    {"cptStoredProcs", "Stored procedures"},
    {"cptStoredProc", "Stored procedure"},
    {"cptObjects", "Objects"},
    {"cptAllObjects", "All objects"},
    {"cptFunctions", "Functions"},
    {"cptUdfs", "User defined function"},
    {"cptVariables", "Variables"},
    {"cptUserDatatypes", "User defined datatypes"},
    {"cptTemplates", "Templates"},
    {"cptTemplate", "Template"},
    {"cptUsers", "Users"},
    {"cptUser", "User"},
    {"cptSystemVariables", "System variables"},
    {"cptSystemVariable", "Variable"},
    {"cptTablesAndViews", "Tables and Views"},
    {"cptTables", "Tables"},
    {"cptViews", "Views"},
    {"cptFields", "Fields"},
    {"cptConnection", "Connection"},
    {"cptDataType", "Data type"},
    {"cptSQLTemplate", "SQL template"},
    {"cptDatabase", "Database"},
    {"cptView", "View"},
    {"cptField", "Field"},
    {"cptDataViewer", "Data viewer"},
    {"cptNoContextForView", "* No context menu available for this view *"},
    {"cptNoContext", "* No context menu available *"},
    {"cptNoContextDetailed", "* No context menu available for detailed info view *"},
    {"cptAllowTransferTables", "Transfer tables [%s -> %s]"},
    {"cptAllowTransferTables2", "Transfer tables"},
    {"cptNotAllowed", "Not allowed"},
    {"cptCreateDatabase", "Create database"},
    {"cptNoServiceAvailable", "No MySQL services available"},
    {"cptColumns", "Columns"},
    {"cptToolbars", "Modify toolbars"},
    {"cptSQLError", "SQL error"},
    {"cptNeverShow", "Do not display dialogs by SQL error"},
    {"cptServiceName", "Service name"},
    {"cptDisplayName", "Display name"},
    {"cptServiceStatus", "Status"},
    {"cptNameColumn", "Name"},
    {"cptHostColumn", "Host"},
    {"cptPortColumn", "Port"},
    {"cptApplicationColumn", "Application"},
    {"cptAppStateColumn", "Status"},
    {"cptAppDescriptionColumn", "Description"},
    {"cptDefaultSettings", "Default settings"},
    {"cptDefaultSettingsFor", "Default settings for %s"},
    {"cptNotAvailable", "Not available"},
    {"cptCheckRepair", "Check,Repair,Analyze,Optimize"},
    {"cptCheckRepairLong", "Check, repair, analyze and optimize tables"},
    {"cptCharsetsDir", "MySQL charsets"},
    {"cptNotFound", "Not found"},
    {"cptMySqlMain", "MySQL command line tool"},
    {"cptDumpTool", "Dumping definition and data mysql database or table"},
    {"cptOK", "OK"},
    {"cptListUsername", "Username:"},
    {"cptListUmsgContinueOpername", "Continue"},
    {"cptErrorHeader", "Error"},
    {"cptMySQLErrorHeader", "MySQL Error"},
    {"cptInfoHeader", "Information"},
    {"cptFunctionUnsupported", "Unsupported function"},
    {"cptNullBytesData", "Empty data (0 bytes)"},
    {"cptUnrecognizedBinaryData", "Unrecognized binary data (%s  bytes)"},
    {"cptTextData", "Text (%s bytes)"},
    {"cptReportStop", "Stop"},
    // Column captions of the object list.
    {"colName", "Name"},
    {"colTables", "Tables"},
    {"colCharset", "Character set"},
    {"colCollation", "Collation"},
    {"colType", "Type"},
    {"colDataSize", "Data size"},
    {"colRows", "Rows"},
    {"colRowFormat", "Row format"},
    {"colCreated", "Created"},
    {"colChanged", "Changed"},
    {"colComments", "Comments"},
    {"colNull", "NULL"},
    {"colFlags", "Flags"},
    {"colKey", "Key"},
    {"colDefaultValue", "Default value"},
    {"colSpecName", "Specific name"},
    {"colLanguage", "Language"},
    {"colDataAccess", "Data access"},
    {"colDetermenistic", "Is deterministic"},
    {"colSecurityType", "Security type"},
    {"colParamList", "Parameter list"},
    {"colReturns", "Returns"},
    {"colBody", "Body"},
    {"colDefiner", "Definer"},
    {"colSQLMode", "SQL mode"},
    {"colValue", "Value"},
    {"colComponent", "Component"},
    {"colItems", "Items"},
    {"colFuncName", "Function name"},
    {"colReturnValue", "Return value"},
    {"colLibName", "Library name"},
    {"colAggregate", "Aggregate"},
    {"colFrom", "From"},
    {"colValues", "Values"},
    {"colNotNull", "Not Null"},
    {"colUnsigned", "Unsigned"},
    {"colZerofill", "Zerofill"},
    {"colShort", "Short"},
    {"colUser", "User"},
    {"colHost", "Host"},
    {"colRange", "Range"},
    // Group captions of the start page.
    {"grpTasks", "Tasks"},
    {"grpMyConnections", "My connections"},
    {"grpRemoteConnections", "Remote connections"},
    {"grpSSLConnections", "SSL connections"},
    {"grpServices", "MySQL services"},
    // Read from section "Translations": the stored-procedure window's caption when it alters a routine.
    {"user@example.com", "Change stored proc"},
    // Service tiles and service states.
    {"srvDisplayName", "Display name: %s"},
    {"statStopped", "Stopped"},
    {"statStartPending", "Start pending"},
    {"statStopPending", "Stop pending"},
    {"statRunning", "Running"},
    {"statContinuePending", "Continue pending"},
    {"statPausePending", "Pause pending"},
    {"statPaused", "Paused"},
    {"statUnknownState", "Unknown state"},
    // Entries of the maintenance list and of the settings dialog's lists.
    {"itemCheck", "Check"},
    {"itemRepair", "Repair"},
    {"itemAnalyse", "Analyze"},
    {"itemOptimize", "Optimize"},
    {"itemNotAvailable2", "<not available>"},
    {"ditemAddSession", "Add session"},
    {"ditemConnect", "Connect"},
    {"ditemSettings", "Settings"},
    {"ditemExit", "Exit"},
    {"ditemLocalSession", "Local session"},
    {"ditemRemoteSession", "Remote session"},
    {"ditemSSLSession", "SSL session"},
    {"ditemMySQLRunning", "MySQL Service - running"},
    {"ditemMySQLStopped", "MySQL Service - stopped"},
    // Query builder grid, index list, Info panel, object transfer and code generator columns.
    {"qbColumn1", "Column"},
    {"qbColumn2", "Alias"},
    {"qbColumn3", "Table"},
    {"qbColumn4", "Output"},
    {"qbColumn5", "Sort type"},
    {"qbColumn6", "Sort order"},
    {"qbColumn7", "Group by"},
    {"qbColumn8", "Criteria"},
    {"itColumnIndexName", "Index name"},
    {"itColumnNonunique", "Non unique"},
    {"itColumnColumnName", "Column name"},
    {"itColumnSubPart", "Subpart"},
    {"itColumnCollation", "Collation"},
    {"itColumnPacked", "Packed"},
    {"itColumnNULL", "NULL"},
    {"itColumnIndexType", "Index type"},
    {"itColumnComment", "Comment"},
    {"infoColumnName", "Name"},
    {"infoColumnValue", "Value/Support/Context"},
    {"infoColumnComment", "Comment"},
    {"transferCopyItem", "Copy table to another location"},
    {"transferMoveItem", "Move table (drop source table if susseccfully moved)"},
    {"genColumnName", "Name"},
    {"genColumnComment", "Comment"},
};

// Ties the table's size to Catalog::kKeyCount, so adding or removing a row without changing the
// header fails to compile.
static_assert(std::size(kEntries) == Catalog::kKeyCount, "the catalog has a fixed set of keys");

// The keys whose "~~" marks are line breaks; elsewhere "~~" is two tildes.
const char* const kLineBreakKeys[] = {
    "msgHelpNotFound",
    "msgStatusNotAvailable",
    "msgForeignKeysNotSupported",
    "msgCommandToolsNA",
    "msgSameTable",
    "msgSameTableCopy",
    "msgSameTableMove",
    "msgDestinationExistsCopy",
    "msgDestinationExistsMove",
};

// keys, lineBreaks and current are parallel arrays indexed by catalog position, and index maps
// each key name to that position.
struct TCatalogState {
  QStringList keys;
  QHash<QString, int> index;
  // lineBreaks[i] is true when the "~~" marks of key i are to become newlines.
  std::vector<bool> lineBreaks;
  // current[i] is what Text returns for key i, with marks already resolved.
  std::vector<QString> current;
  // Dialog texts are kept apart from the keyed entries and begin as Defaults.
  Catalog::TDialogTexts dialogs = Catalog::TDialogTexts::Defaults();

  // The index is built first, because flagging line breaks looks keys up through it.
  TCatalogState() {
    const int count = static_cast<int>(std::size(kEntries));
    keys.reserve(count);
    index.reserve(count);
    lineBreaks.assign(count, false);
    current.resize(count);
    for (int i = 0; i < count; ++i) {
      keys << QString::fromLatin1(kEntries[i].key);
      // If a key appeared twice, insert would keep the later position, so lookups would only ever
      // reach the later row.
      index.insert(keys.last(), i);
    }
    // Every listed key has to be in kEntries. index.value yields 0 for a missing key, which would
    // flag the first entry instead.
    for (const char* key : kLineBreakKeys) lineBreaks[index.value(QString::fromLatin1(key))] = true;
    // Fills current from the built-in texts, resolving marks only for the flagged keys.
    ResetTexts();
  }

  // Only flagged keys change. For msgSameTable, "Source and destination tables are the same.~~Data
  // transfer aborted" becomes two lines joined by a newline. In an unflagged key such as
  // msgTextNotFound, any "~~" would stay as two tildes.
  QString Resolved(int i, const QString& written) const {
    if (!lineBreaks[i]) return written;
    // A copy is needed because replace works in place and written is const.
    QString text = written;
    return text.replace(QLatin1String("~~"), QLatin1String("\n"));
  }

  void ResetTexts() {
    // Rebuilds every current text from kEntries, so any text set earlier by SetWrittenText is
    // discarded.
    for (int i = 0; i < keys.size(); ++i) current[i] = Resolved(i, QString::fromUtf8(kEntries[i].builtIn));
  }

  // Returns -1 for an unknown key; every caller tests for that value.
  int IndexOf(const QString& key) const { return index.value(key, -1); }
};

// A function-local static, built on the first call, so the tables exist before any lookup whatever
// the order of static initialisation.
TCatalogState& State() {
  static TCatalogState state;
  return state;
}

}  // namespace

namespace Catalog {

// Falls back to the key so a missing entry still shows something: Text("noSuchKey") gives
// "noSuchKey".
QString Text(const QString& key) {
  const TCatalogState& s = State();
  const int i = s.IndexOf(key);
  return i < 0 ? key : s.current[i];
}

// The Latin-1 conversion matches how the state built its key strings.
QString Text(const char* key) { return Text(QString::fromLatin1(key)); }

// Walks the pattern from mark to mark, copying the text between marks and then the next argument.
// Arguments are appended and never scanned, so a "%s" inside one stays. With msgConfirmDropTable
// and {"shop","orders"}, the result is "Drop table shop.orders - are you sure?". With only
// {"shop"}, the result is "Drop table shop. - are you sure?". Extra arguments are never used.
QString Format(const char* key, const QStringList& args) {
  const QString pattern = Text(key);
  QString text;
  text.reserve(pattern.size());
  int next = 0;
  int from = 0;
  // Each search restarts at from, just past the last mark, so the loop ends once no mark remains.
  for (int at = pattern.indexOf(QLatin1String("%s")); at >= 0; at = pattern.indexOf(QLatin1String("%s"), from)) {
    text += QStringView(pattern).mid(from, at - from);
    // next still advances after the arguments run out, so each later mark also becomes empty.
    if (next < args.size()) text += args[next];
    ++next;
    from = at + 2;
  }
  // Appends the tail after the last mark, or the whole pattern when it has no mark.
  text += QStringView(pattern).mid(from);
  return text;
}

// The list is in kEntries order, built once.
const QStringList& Keys() { return State().keys; }

bool Contains(const QString& key) { return State().IndexOf(key) >= 0; }

// Reads the table row itself, so the result keeps "~~" marks and ignores any text set by
// SetWrittenText.
QString BuiltInText(const QString& key) {
  const int i = State().IndexOf(key);
  return i < 0 ? QString() : QString::fromUtf8(kEntries[i].builtIn);
}

QString FileDefaultText(const QString& key) {
  if (key == QLatin1String("cptStoredProcs")) return QStringLiteral("Stored Procs");
  return BuiltInText(key);
}

// False for unknown keys as well as for unflagged ones.
bool HasLineBreaks(const QString& key) {
  const TCatalogState& s = State();
  const int i = s.IndexOf(key);
  return i >= 0 && s.lineBreaks[i];
}

// The written text is resolved with the key's own flag. A "~~" in a translation of
// msgCommandToolsNA becomes a newline, while the same marks in cptOK stay literal.
void SetWrittenText(const QString& key, const QString& written) {
  TCatalogState& s = State();
  const int i = s.IndexOf(key);
  if (i >= 0) s.current[i] = s.Resolved(i, written);
}

// Only the keyed texts return to built-in; DialogTexts keeps whatever SetDialogTexts last stored.
void Reset() { State().ResetTexts(); }

// Each literal array is listed in its enum's order, so the loops assign by index: dcWarning gets
// "Warning" and dbNoToAll gets "No to all". The arrays hold exactly kDialogCaptionCount and
// kDialogButtonCount items.
TDialogTexts TDialogTexts::Defaults() {
  TDialogTexts t;
  t.cancelCap = QStringLiteral("Cancel");
  const char* const captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  for (int i = 0; i < kDialogCaptionCount; ++i) t.captions[i] = QString::fromLatin1(captions[i]);
  const char* const buttons[] = {"Yes",    "No",  "OK",        "Cancel",     "Abort", "Retry",
                                 "Ignore", "All", "No to all", "Yes to all", "Help"};
  for (int i = 0; i < kDialogButtonCount; ++i) t.buttons[i] = QString::fromLatin1(buttons[i]);
  return t;
}

// Compares all three parts field by field; the first difference found ends the comparison.
bool TDialogTexts::operator==(const TDialogTexts& other) const {
  if (cancelCap != other.cancelCap) return false;
  for (int i = 0; i < kDialogCaptionCount; ++i)
    if (captions[i] != other.captions[i]) return false;
  for (int i = 0; i < kDialogButtonCount; ++i)
    if (buttons[i] != other.buttons[i]) return false;
  return true;
}

const TDialogTexts& DialogTexts() { return State().dialogs; }

// Replaces every dialog text at once, and any reference obtained from DialogTexts sees the new
// values from then on.
void SetDialogTexts(const TDialogTexts& texts) { State().dialogs = texts; }

}  // namespace Catalog
