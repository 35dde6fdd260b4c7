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

// The Edit commands: they follow the focused control (EditCommands).
constexpr C kEdit[] = {C::EditCut1, C::EditCopy1, C::EditPaste1, C::EditDelete1, C::EditSelectAll1};

// The window's own commands: those no area of shell/areas.cpp declares yet. Each area's
// rule sets its own commands (see RegisterCommandAreas); what is left here goes as the
// areas still to come claim their commands.

// Commands that need no connection: on in every state.
constexpr C kAlways[] = {C::actServices, C::actSettings};

// On while a connection is open, whatever the tree shows.
constexpr C kConnected[] = {C::actAddUser,
                            C::actUserManager,
                            C::actEditUser,
                            C::actDeleteUser,
                            C::actGenerateCode,
                            C::actRefreshUserVariables,
                            C::actRefreshUsers,
                            C::actAddUserVariable,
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
                            C::actDatabaseReport,
                            C::actTableReport,
                            C::actVarReport,
                            C::actStatusReport,
                            C::actEnginesReport,
                            C::actPrivilegesReport,
                            C::actCharsetsReport,
                            C::actDetailedReport};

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
    // The system variables' menu commands (the tree's and the object list's).
    C::actRefreshSysVArs,
    C::actEditVariable,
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

namespace {

// The window's part of the rules: its own commands only.
TCommandSet WindowCommandsByState(const TCommandState& s) {
  TCommandSet on;
  const TSetter set(on);
  set(kAlways, true);
  set({C::actObjectTransfer, C::actDataTransfer}, s.hasDumpTool && s.hasClientTool);
  if (!s.connected) return on;

  set(kConnected, true);
  set({C::actCheckDatabase, C::actRepairDatabase, C::actAnalyseDatabase, C::actOptimizeDatabase}, s.hasCheckTool);
  set({C::actDumpDatabase}, s.hasDumpTool);
  set({C::actRestoreDatabase}, s.hasClientTool);

  const TTreeSelection& t = s.tree;
  if (t.node == TNodeKind::Datatype) set({C::actEditUserVariable, C::actDropUserVariable}, true);
  if (t.listHandled && t.node == TNodeKind::Datatypes)
    set({C::actEditUserVariable, C::actDropUserVariable}, t.row != TNodeKind::None);

  // One statement at a time: while one runs, only what needs no connection stays.
  if (s.busy) {
    TCommandSet keep;
    const TSetter keepOn(keep);
    keepOn(kAlways, true);
    keepOn({C::actObjectTransfer, C::actDataTransfer}, true);
    on &= keep;
  }
  return on;
}

}  // namespace

TCommandSet CommandsByState(const TCommandState& state) {
  TCommandSet on = WindowCommandsByState(state);
  for (const TAreaCommands* area : RegisteredAreas()) {
    if (area->rule) area->rule(state, on);
    // One statement at a time here too: an area's command that needs the connection waits.
    if (state.busy)
      for (const TCommandDef& def : area->commands)
        if (!def.whileBusy) on.reset(static_cast<size_t>(def.command));
  }
  return on;
}

TCommandSet EnabledCommands(const TCommandState& state) { return CommandsByState(state) & ~NotBuiltCommands(); }

TCommandSet CommandsOf(const TAreaCommands& area) {
  TCommandSet set;
  for (const TCommandDef& def : area.commands) set.set(static_cast<size_t>(def.command));
  return set;
}
