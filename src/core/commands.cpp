#include "core/commands.h"

#include "core/command_area.h"

#include <QHash>
#include <initializer_list>
#include <vector>

namespace {

const char* const kNames[] = {
#define WENDLE_COMMAND_NAME(name) #name,
    WENDLE_COMMANDS(WENDLE_COMMAND_NAME)
#undef WENDLE_COMMAND_NAME
};
static_assert(std::size(kNames) == kCommandCount, "one name per command");

using C = TCommand;

// Commands that need no connection: on in every state.
constexpr C kAlways[] = {C::actAddConnection, C::actSessions,  C::actServices,   C::actExit,         C::actShowWarnings,
                         C::actHideSysDb,     C::actQBEnabled, C::actUseGroupBy, C::actClearHistory, C::actSettings,
                         C::actHelp,          C::actMainSite,  C::actProgramSite};

// The Edit commands: they follow the focused control (EditCommands).
constexpr C kEdit[] = {C::EditCut1, C::EditCopy1, C::EditPaste1, C::EditDelete1, C::EditSelectAll1};

// The SQL editor's search commands: on while the editor's page is shown (connected), also
// while a statement runs.
constexpr C kEditorSearch[] = {C::editFind, C::editReplace, C::editFindNext, C::editFindPrior};

// On while a connection is open, whatever the tree shows.
constexpr C kConnected[] = {C::actAddUser,
                            C::actUserManager,
                            C::actEditUser,
                            C::actDeleteUser,
                            C::actDisconnect,
                            C::actChangeUser,
                            C::actGenerateCode,
                            C::actAddDatabase,
                            C::actAddTable,
                            C::actRefreshUserVariables,
                            C::actRefreshUDFs,
                            C::actRefreshUsers,
                            C::actAddUserVariable,
                            C::actRefreshAll,
                            C::actExecSQL,
                            C::actExecSQLFile,
                            C::actFlushHosts,
                            C::actFlushLogs,
                            C::actFlushQueryCache,
                            C::actFlushPrivileges,
                            C::actFlushUserResources,
                            C::actFlushTables,
                            C::actFlushStatus,
                            C::actResetMaster,
                            C::actResetSlave,
                            C::actResetCache,
                            C::actRefreshVariables,
                            C::actFullExpand,
                            C::actFullCollapse,
                            C::actLoadSQLFromFile,
                            C::actSaveSQLToFile,
                            C::actDoAddHistory,
                            C::actChangeCharset,
                            C::actDatabaseReport,
                            C::actTableReport,
                            C::actVarReport,
                            C::actStatusReport,
                            C::actEnginesReport,
                            C::actPrivilegesReport,
                            C::actCharsetsReport,
                            C::actDetailedReport,
                            C::actAddUDF,
                            C::actDropUDF,
                            C::actNewSQLPanel};

// Commands without their work yet; see NotBuiltCommands(). Each block is one area: when
// an area is built, its block goes.
constexpr C kNotBuilt[] = {
    // Services, users, variables and user datatypes.
    C::actServices,
    C::actAddUserVariable,
    C::actEditUserVariable,
    C::actDropUserVariable,
    C::actRefreshVariables,
    C::actAddUser,
    C::actEditUser,
    C::actDeleteUser,
    C::actUserManager,
    // Flush and reset.
    C::actFlushHosts,
    C::actFlushLogs,
    C::actFlushQueryCache,
    C::actFlushPrivileges,
    C::actFlushUserResources,
    C::actFlushTables,
    C::actFlushStatus,
    C::actResetMaster,
    C::actResetSlave,
    C::actResetCache,
    // Reports, transfers, code generator, maintenance, dump and restore, settings dialog.
    C::actDatabaseReport,
    C::actTableReport,
    C::actVarReport,
    C::actStatusReport,
    C::actEnginesReport,
    C::actPrivilegesReport,
    C::actCharsetsReport,
    C::actDetailedReport,
    C::actObjectTransfer,
    C::actDataTransfer,
    C::actGenerateCode,
    C::actCheckDatabase,
    C::actRepairDatabase,
    C::actAnalyseDatabase,
    C::actOptimizeDatabase,
    C::actDumpDatabase,
    C::actRestoreDatabase,
    C::actSettings,
    // The tree's expand and collapse commands.
    C::actFullExpand,
    C::actFullCollapse,
};

class TSetter {
 public:
  explicit TSetter(TCommandSet& set) : m_set(set) {}
  void operator()(std::initializer_list<C> commands, bool on) const {
    for (C c : commands) m_set.set(static_cast<size_t>(c), on);
  }
  template <size_t N>
  void operator()(const C (&commands)[N], bool on) const {
    for (C c : commands) m_set.set(static_cast<size_t>(c), on);
  }

 private:
  TCommandSet& m_set;
};

bool OneOf(TNodeKind kind, std::initializer_list<TNodeKind> kinds) {
  for (TNodeKind k : kinds)
    if (k == kind) return true;
  return false;
}

// The object list shows tables (and views) for these nodes.
bool ListsTables(TNodeKind node) {
  return OneOf(node, {TNodeKind::Database, TNodeKind::TablesFolder, TNodeKind::ViewsFolder});
}

// Nodes inside a database's branch.
bool InDatabase(TNodeKind node) {
  return OneOf(node, {TNodeKind::Database, TNodeKind::TablesFolder, TNodeKind::ViewsFolder, TNodeKind::ProcsFolder,
                      TNodeKind::Table, TNodeKind::View, TNodeKind::Routine});
}

}  // namespace

QString CommandName(TCommand command) {
  const int i = static_cast<int>(command);
  return i >= 0 && i < kCommandCount ? QString::fromLatin1(kNames[i]) : QString();
}

std::optional<TCommand> CommandFromName(const QString& name) {
  static const QHash<QString, TCommand> kByName = [] {
    QHash<QString, TCommand> byName;
    for (int i = 0; i < kCommandCount; ++i) byName.insert(QString::fromLatin1(kNames[i]), static_cast<TCommand>(i));
    return byName;
  }();
  const auto it = kByName.constFind(name);
  if (it == kByName.constEnd()) return std::nullopt;
  return *it;
}

TCommandSet AreaCommands() {
  TCommandSet area;
  const TSetter set(area);
  set({C::editUndo, C::editRedo, C::actPriorHistory, C::actNextHistory, C::actCloseAllResults}, true);
  set(kEdit, true);
  return area;
}

TCommandSet EditCommands(TEditFocus focus) {
  TCommandSet on;
  const TSetter set(on);
  switch (focus) {
    case TEditFocus::None: break;
    case TEditFocus::Text: set(kEdit, true); break;
    case TEditFocus::ReadOnlyText:
    case TEditFocus::Items: set({C::EditCopy1, C::EditSelectAll1}, true); break;
    case TEditFocus::SingleItem: set({C::EditCopy1}, true); break;
  }
  return on;
}

namespace {

// The areas the window is made of (RegisterCommandAreas); their commands are built.
std::vector<const TAreaCommands*>& RegisteredAreas() {
  static std::vector<const TAreaCommands*> areas;
  return areas;
}

TCommandSet& AreaBuiltCommands() {
  static TCommandSet set;
  return set;
}

}  // namespace

void RegisterCommandAreas(std::span<const TAreaCommands* const> areas) {
  RegisteredAreas().assign(areas.begin(), areas.end());
  TCommandSet built;
  for (const TAreaCommands* area : areas) built |= CommandsOf(*area);
  AreaBuiltCommands() = built;
}

std::span<const TAreaCommands* const> CommandAreas() { return RegisteredAreas(); }

TCommandSet NotBuiltCommands() {
  static const TCommandSet kSet = [] {
    TCommandSet set;
    for (C c : kNotBuilt) set.set(static_cast<size_t>(c));
    return set;
  }();
  return kSet & ~AreaBuiltCommands();
}

bool IsNotBuilt(TCommand command) {
  const int i = static_cast<int>(command);
  return i >= 0 && i < kCommandCount && NotBuiltCommands().test(static_cast<size_t>(i));
}

TCommandSet CommandsByState(const TCommandState& s) {
  TCommandSet on;
  const TSetter set(on);
  set(kAlways, true);
  set({C::actObjectTransfer, C::actDataTransfer}, s.hasDumpTool && s.hasClientTool);
  set({C::actConnect}, !s.connected);
  if (!s.connected) return on;

  const bool modern = s.versionClass == 3;
  set(kConnected, true);
  set(kEditorSearch, true);
  set({C::actAddView, C::actAddStoredProc, C::actDropStoredProc}, modern);
  // Editing and showing a routine need one: its node, or its row in the object list.
  const bool routine = s.tree.node == TNodeKind::Routine || (s.tree.listHandled && s.tree.row == TNodeKind::Routine);
  set({C::actEditStoredProc, C::actShowCreateStoredProc}, modern && routine);
  set({C::actCheckDatabase, C::actRepairDatabase, C::actAnalyseDatabase, C::actOptimizeDatabase}, s.hasCheckTool);
  set({C::actDumpDatabase}, s.hasDumpTool);
  set({C::actRestoreDatabase}, s.hasClientTool);

  const TTreeSelection& t = s.tree;
  const TNodeKind node = t.node;
  const bool tableNode = node == TNodeKind::Table || node == TNodeKind::View;
  const auto databaseCommands = [&](bool v) {
    set({C::actRemoveDatabase, C::actShowCreateDatabase, C::actRefreshDatabase, C::actRenameDatabase}, v);
    set({C::actEditDatabase}, v && (s.versionClass == 2 || s.versionClass == 3));
  };
  const auto tableCommands = [&](bool v) {
    set({C::actEditTable, C::actEditView, C::actRemoveTable, C::actRenameTable, C::actRefreshTable,
         C::actShowCreateTable, C::actCopyTable, C::actMoveTable, C::actEmptyTable, C::actEditData},
        v);
    set({C::actAddTrigger}, v && modern);
  };

  // What the selected node offers.
  set({C::actBackward}, t.canGoBack);
  set({C::actForward}, t.canGoForward);
  set({C::actLevelUp}, ListsTables(node) || tableNode);
  databaseCommands(ListsTables(node));
  if (tableNode) {
    const bool table = node == TNodeKind::Table;
    set({C::actRemoveTable, C::actRefreshTable, C::actShowCreateTable, C::actEditData}, true);
    // A view has no columns, indexes or keys of its own to change.
    set({C::actCopyTable, C::actMoveTable, C::actEmptyTable, C::actEditTable, C::actRenameTable, C::actAddField,
         C::actCreateIndex, C::actPrimaryKeys},
        table);
    set({C::actEditView}, !table);
    set({C::actAddTrigger}, table && modern);
    set({C::actAddForeignKey}, t.nodeInnoDb);
  }
  if (node == TNodeKind::Datatype) set({C::actEditUserVariable, C::actDropUserVariable}, true);

  // Once a row of the object list was handled, the row decides: its database and table
  // commands apply to the row's object, or to the node's when the row has none.
  if (t.listHandled) {
    const bool fieldCommands = t.row == TNodeKind::Field && node == TNodeKind::Table;
    set({C::actEditField, C::actRenameField, C::actDeleteField}, fieldCommands);
    set({C::actMoveTop, C::actTopMost, C::actFirstField, C::actPriorField}, fieldCommands && t.rowIndex > 0);
    set({C::actMoveBottom, C::actBottomMost, C::actNextField, C::actLastField},
        fieldCommands && t.rowIndex < t.rowCount - 1);
    databaseCommands(InDatabase(node) || t.row == TNodeKind::Database);
    tableCommands(tableNode || t.row == TNodeKind::Table || t.row == TNodeKind::View);
    // Table properties, duplicating, moving, emptying and triggers are a table's, never a view's.
    if (node == TNodeKind::View || (ListsTables(node) && t.row == TNodeKind::View))
      set({C::actEditTable, C::actCopyTable, C::actMoveTable, C::actEmptyTable, C::actAddTrigger}, false);
    // View properties change a view, never a table.
    if (node == TNodeKind::Table || (ListsTables(node) && t.row == TNodeKind::Table)) set({C::actEditView}, false);
    if (ListsTables(node)) {
      const bool tableRow = t.row == TNodeKind::Table;
      set({C::actAddField, C::actCreateIndex}, tableRow);
      set({C::actAddTrigger}, tableRow && modern);
      set({C::actAddForeignKey}, tableRow && t.rowInnoDb);
    }
    if (node == TNodeKind::Datatypes) set({C::actEditUserVariable, C::actDropUserVariable}, t.row != TNodeKind::None);
  }

  // The table's own lists.
  set({C::actDropIndex}, t.indexSelected);
  set({C::actEditIndex}, t.indexSelected && !t.indexIsPrimary);
  set({C::actDropTrigger, C::actAlterTrigger}, node == TNodeKind::Table && modern && t.triggerSelected);
  set({C::actDropForeignKey}, t.foreignKeySelected);

  // The data sheet's commands follow its grid.
  const TDataSheetState& d = s.data;
  const auto bit = [&](quint16 b) { return d.shown && (d.available & b) != 0; };
  set({C::nactDataFirst}, bit(DataCommandBits::First));
  set({C::nactDataPrev}, bit(DataCommandBits::Prior));
  set({C::nactDataNext}, bit(DataCommandBits::Next));
  set({C::nactDataLast}, bit(DataCommandBits::Last));
  set({C::nactDataEdit}, bit(DataCommandBits::Edit));
  set({C::nactDataInsert}, bit(DataCommandBits::Insert));
  set({C::nactDataDelete}, bit(DataCommandBits::Delete));
  set({C::nactDataPost}, bit(DataCommandBits::Post));
  set({C::nactDataCancel}, bit(DataCommandBits::Cancel));
  set({C::nactDataRefresh, C::actExportData}, bit(DataCommandBits::Refresh));
  set({C::nactDataNull}, bit(DataCommandBits::SetNull));
  set({C::nactDataLoad}, bit(DataCommandBits::LoadData));
  set({C::nactDataSave}, bit(DataCommandBits::SaveData));
  set({C::nactDataClear}, bit(DataCommandBits::ClearData));
  set({C::actDataPrevPage}, d.shown && d.priorPage);
  set({C::actDataNextPage}, d.shown && d.nextPage);
  set({C::actDataPages}, d.shown && d.severalPages);

  // One statement at a time: while one runs, only what needs no connection (and the way
  // out of it) stays.
  if (s.busy) {
    TCommandSet keep;
    const TSetter keepOn(keep);
    keepOn(kAlways, true);
    keepOn(kEditorSearch, true);
    keepOn({C::actDisconnect, C::actObjectTransfer, C::actDataTransfer}, true);
    on &= keep;
  }
  return on;
}

TCommandSet EnabledCommands(const TCommandState& state) {
  TCommandSet on = CommandsByState(state);
  for (const TAreaCommands* area : RegisteredAreas()) {
    if (area->rule) area->rule(state, on);
    // One statement at a time here too: an area's command that needs the connection waits.
    if (state.busy)
      for (const TCommandDef& def : area->commands)
        if (!def.whileBusy) on.reset(static_cast<size_t>(def.command));
  }
  return on & ~NotBuiltCommands();
}

TCommandSet CommandsOf(const TAreaCommands& area) {
  TCommandSet set;
  for (const TCommandDef& def : area.commands) set.set(static_cast<size_t>(def.command));
  return set;
}
