#pragma once

#include <QString>
#include <bitset>
#include <optional>

// Every command of the main window, in the order of its command table. The enumerator is
// the command's action name, which stays the QAction's objectName (toolbars and language
// files refer to it).
// clang-format off
#define WENDLE_COMMANDS(X) \
  X(actConnect) \
  X(actDisconnect) \
  X(actChangeUser) \
  X(actChangeCharset) \
  X(actAddConnection) \
  X(actSessions) \
  X(actServices) \
  X(actExit) \
  X(editUndo) \
  X(editRedo) \
  X(EditCut1) \
  X(EditCopy1) \
  X(EditPaste1) \
  X(EditDelete1) \
  X(EditSelectAll1) \
  X(editFind) \
  X(editReplace) \
  X(editFindNext) \
  X(editFindPrior) \
  X(actRefreshUserVariables) \
  X(actAddUserVariable) \
  X(actEditUserVariable) \
  X(actDropUserVariable) \
  X(actRefreshVariables) \
  X(actShowWarnings) \
  X(actHideSysDb) \
  X(actBackward) \
  X(actForward) \
  X(actLevelUp) \
  X(actAddUser) \
  X(actEditUser) \
  X(actDeleteUser) \
  X(actUserManager) \
  X(actAddUDF) \
  X(actDropUDF) \
  X(actFlushHosts) \
  X(actFlushLogs) \
  X(actFlushQueryCache) \
  X(actFlushPrivileges) \
  X(actFlushUserResources) \
  X(actFlushTables) \
  X(actFlushStatus) \
  X(actResetMaster) \
  X(actResetSlave) \
  X(actResetCache) \
  X(actProcesses) \
  X(actAddDatabase) \
  X(actEditDatabase) \
  X(actRemoveDatabase) \
  X(actRenameDatabase) \
  X(actRefreshDatabase) \
  X(actAddStoredProc) \
  X(actEditStoredProc) \
  X(actDropStoredProc) \
  X(actShowCreateStoredProc) \
  X(actShowCreateDatabase) \
  X(actRefreshAll) \
  X(actEditData) \
  X(actAddTable) \
  X(actAddView) \
  X(actEditTable) \
  X(actEditView) \
  X(actRenameTable) \
  X(actCopyTable) \
  X(actMoveTable) \
  X(actEmptyTable) \
  X(actRemoveTable) \
  X(actAddTrigger) \
  X(actAlterTrigger) \
  X(actDropTrigger) \
  X(actRefreshTable) \
  X(actShowCreateTable) \
  X(actAddField) \
  X(actEditField) \
  X(actRenameField) \
  X(actDeleteField) \
  X(actFirstField) \
  X(actLastField) \
  X(actPriorField) \
  X(actNextField) \
  X(actMoveBottom) \
  X(actMoveTop) \
  X(actTopMost) \
  X(actBottomMost) \
  X(actCreateIndex) \
  X(actEditIndex) \
  X(actPrimaryKeys) \
  X(actDropIndex) \
  X(actAddForeignKey) \
  X(actDropForeignKey) \
  X(nactDataFirst) \
  X(nactDataPrev) \
  X(nactDataNext) \
  X(nactDataLast) \
  X(nactDataEdit) \
  X(nactDataInsert) \
  X(nactDataDelete) \
  X(nactDataPost) \
  X(nactDataCancel) \
  X(nactDataRefresh) \
  X(actDataPrevPage) \
  X(actDataNextPage) \
  X(actDataPages) \
  X(nactDataLoad) \
  X(nactDataSave) \
  X(nactDataClear) \
  X(nactDataNull) \
  X(actExportData) \
  X(actNewSQLPanel) \
  X(actQBEnabled) \
  X(actUseGroupBy) \
  X(actExecSQL) \
  X(actExecSQLFile) \
  X(actLoadSQLFromFile) \
  X(actSaveSQLToFile) \
  X(actPriorHistory) \
  X(actNextHistory) \
  X(actDoAddHistory) \
  X(actClearHistory) \
  X(actCloseAllResults) \
  X(actDatabaseReport) \
  X(actTableReport) \
  X(actVarReport) \
  X(actStatusReport) \
  X(actEnginesReport) \
  X(actPrivilegesReport) \
  X(actCharsetsReport) \
  X(actDetailedReport) \
  X(actObjectTransfer) \
  X(actDataTransfer) \
  X(actGenerateCode) \
  X(actCheckDatabase) \
  X(actRepairDatabase) \
  X(actAnalyseDatabase) \
  X(actOptimizeDatabase) \
  X(actDumpDatabase) \
  X(actRestoreDatabase) \
  X(actSettings) \
  X(actHelp) \
  X(actMainSite) \
  X(actProgramSite) \
  X(actRefreshUsers) \
  X(actRefreshUDFs) \
  X(actFullExpand) \
  X(actFullCollapse) \
  X(actRefreshSysVArs) \
  X(actEditVariable) \
  X(actStopQuery)
// clang-format on

enum class TCommand : int {
#define WENDLE_COMMAND_ENUM(name) name,
  WENDLE_COMMANDS(WENDLE_COMMAND_ENUM)
#undef WENDLE_COMMAND_ENUM
      Count
};

constexpr int kCommandCount = static_cast<int>(TCommand::Count);

using TCommandSet = std::bitset<kCommandCount>;

// "actConnect" for TCommand::actConnect.
QString CommandName(TCommand command);
// The command with that action name (exact letter case); nothing for another name.
std::optional<TCommand> CommandFromName(const QString& name);

// What a node of the connection tree, or a row of its object list, stands for.
enum class TNodeKind : int {
  None,
  Server,
  Database,
  TablesFolder,
  ViewsFolder,
  ProcsFolder,
  Table,
  View,
  Routine,
  Objects,
  Users,
  Account,
  Functions,
  Function,
  Datatypes,
  Datatype,
  SystemVariables,
  VariableScope,
  Variable,
  // Rows only.
  Field,
  Property,
};

// The connection tree's selection as far as the commands depend on it.
struct TTreeSelection {
  TNodeKind node = TNodeKind::None;
  // The selected table or view node's engine is InnoDB.
  bool nodeInnoDb = false;
  // The object list's row handling ran since the node was selected (a row was chosen or
  // the list's menu opened); until then the node alone decides.
  bool listHandled = false;
  // The selected object-list row: its kind, place and (table rows) engine.
  TNodeKind row = TNodeKind::None;
  int rowIndex = -1;
  int rowCount = 0;
  bool rowInnoDb = false;
  bool indexSelected = false;
  bool indexIsPrimary = false;
  bool triggerSelected = false;
  bool foreignKeySelected = false;
  bool canGoBack = false;
  bool canGoForward = false;
};

// The data sheet grid's available commands: a bit set the grid reports after every
// cursor or data change; the window's data commands follow it.
namespace DataCommandBits {
constexpr quint16 First = 0x0001, Prior = 0x0002, Next = 0x0004, Last = 0x0008, Edit = 0x0010, Insert = 0x0020,
                  Delete = 0x0040, Post = 0x0080, Cancel = 0x0100, Refresh = 0x0200, LoadData = 0x0400,
                  SaveData = 0x0800, ClearData = 0x1000, SetNull = 0x2000;
}  // namespace DataCommandBits

// The data sheet as far as the commands depend on it.
struct TDataSheetState {
  bool shown = false;         // the data window shows a table
  quint16 available = 0;      // DataCommandBits of its grid
  bool priorPage = false;     // "Previous page" has somewhere to go
  bool nextPage = false;      // "Next page" has somewhere to go
  bool severalPages = false;  // the "Pages" submenu has entries
};

// Everything the enabled commands depend on. Commands whose enabling follows their own
// area's state (Undo/Redo: the editor; history stepping: the history; Close all results:
// the result pages) are not decided here: see AreaCommands().
struct TCommandState {
  bool connected = false;
  int versionClass = 0;
  // The connection runs a statement: every command that needs it is off (Disconnect stays).
  bool busy = false;
  // The tools folder has mysqlcheck, mysqldump, mysql.
  bool hasCheckTool = false;
  bool hasDumpTool = false;
  bool hasClientTool = false;
  // The connected server has a query cache (FLUSH QUERY CACHE, RESET QUERY CACHE).
  bool hasQueryCache = false;
  TTreeSelection tree;
  TDataSheetState data;
};

// The commands whose enabling their area sets (the window leaves them alone).
TCommandSet AreaCommands();

// What the control with the keyboard focus offers the Edit commands (Cut, Copy, Paste,
// Delete, Select all), which act on that control: text that can change, text to read,
// a grid or list whose selected items are copied (several at once, or one).
enum class TEditFocus { None, Text, ReadOnlyText, Items, SingleItem };
// The Edit commands enabled for a focused control (a part of AreaCommands: the window
// applies it whenever the focus moves).
TCommandSet EditCommands(TEditFocus focus);

// The enabled commands for a state. Pure: the window applies the result to its actions.
// CommandsByState applies the window's own rule, then the rule of every registered area
// (core/command_area.h) and holds back what waits while a statement runs; EnabledCommands
// is that less the commands not built yet.
TCommandSet EnabledCommands(const TCommandState& state);
TCommandSet CommandsByState(const TCommandState& state);

// Commands whose work the program does not do yet: they stay in the menus (so menus,
// shortcuts and language files are complete) but are never enabled, and their tool tip
// says they are not available yet. The one list of them: the window, its start page and
// the tests all ask here.
TCommandSet NotBuiltCommands();
bool IsNotBuilt(TCommand command);
