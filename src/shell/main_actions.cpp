// The main window's command table: every action with its caption, shortcut and
// initial state, and the menus that show them. Which are enabled is decided in one place:
// EnabledCommands (core/commands.h), applied by TForm1::UpdateCommands.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "core/command_area.h"
#include "core/commands.h"
#include "platform/install_paths.h"
#include "query/history_commands.h"
#include "settings/app_settings.h"
#include "shell/edit_target.h"
#include "shell/main_window.h"
#include "ui/window_translation.h"

namespace {

using C = TCommand;

using TActionDef = TCommandDef;

// In menu order. Commands whose work comes with later parts of the program exist here
// already, so menus, shortcuts and enabling rules are complete from the start.
const TActionDef kActions[] = {
    {C::actConnect, "File", "Connect", "Ctrl+Alt+C", true},
    {C::actDisconnect, "File", "Disconnect", "Ctrl+Alt+D", false},
    {C::actChangeUser, "File/Change", "Change User", "Ctrl+Alt+U", false},
    {C::actChangeCharset, "File/Change", "Change Charset", "", false},
    {C::actAddConnection, "File", "Add connection", "", true},
    {C::actSessions, "File", "Connections", "", true},
    {C::actServices, "File", "MySQL service(s)", "", true},
    // Ctrl+X stays with Cut; Exit takes the usual Ctrl+Q.
    {C::actExit, "File", "Exit", "Ctrl+Q", true},
    {C::editUndo, "Edit", "Undo", "Ctrl+Z", false},
    {C::editRedo, "Edit", "Redo", "Ctrl+Alt+Z", false},
    // The Edit commands follow the focused control (EditCommands).
    {C::EditCut1, "Edit", "Cut", "Ctrl+X", false},
    {C::EditCopy1, "Edit", "Copy", "Ctrl+C", false},
    {C::EditPaste1, "Edit", "Paste", "Ctrl+V", false},
    {C::EditDelete1, "Edit", "Delete", "", false},
    {C::EditSelectAll1, "Edit", "Select all", "Ctrl+A", false},
    {C::editFind, "Edit", "Search", "Ctrl+F", false},
    {C::editReplace, "Edit", "Replace", "Ctrl+R", false},
    {C::editFindNext, "Edit", "Find next", "F3", false},
    {C::editFindPrior, "Edit", "Find previous", "Ctrl+F3", false},
    {C::actRefreshUserVariables, "Edit/User variables", "Refresh datatypes", "", false},
    {C::actAddUserVariable, "Edit/User variables", "New user datatype", "", false},
    {C::actEditUserVariable, "Edit/User variables", "Edit user datatype", "", false},
    {C::actDropUserVariable, "Edit/User variables", "Delete user datatype", "", false},
    {C::actRefreshVariables, "View", "Refresh variables", "", false},
    {C::actShowWarnings, "View", "Show warnings", "", true, true, true, true},
    {C::actHideSysDb, "View", "Show system databases", "", true, true, true, true},
    {C::actBackward, "View", "Backward", "Ctrl+Left", false},
    {C::actForward, "View", "Forward", "Ctrl+Right", false},
    {C::actLevelUp, "View", "Level up", "", false, false},
    {C::actAddUser, "Admin", "Add user", "", false},
    {C::actEditUser, "Admin", "Edit user", "", false},
    {C::actDeleteUser, "Admin", "Drop user", "", false},
    {C::actUserManager, "Admin", "Users manager", "", false},
    {C::actAddUDF, "Admin", "Add UDF", "", false},
    {C::actDropUDF, "Admin", "Drop UDF", "", false},
    {C::actFlushHosts, "Admin/Flush", "Hosts", "", false},
    {C::actFlushLogs, "Admin/Flush", "Logs", "", false},
    {C::actFlushQueryCache, "Admin/Flush", "Query cache", "", false},
    {C::actFlushPrivileges, "Admin/Flush", "Privileges", "", false},
    {C::actFlushUserResources, "Admin/Flush", "User resources", "", false, false},
    {C::actFlushTables, "Admin/Flush", "Tables", "", false},
    {C::actFlushStatus, "Admin/Flush", "Status", "", false},
    {C::actResetMaster, "Admin/Flush", "Master", "", false},
    {C::actResetSlave, "Admin/Flush", "Slave", "", false},
    {C::actResetCache, "Admin/Flush", "Query cache", "", false},
    {C::actProcesses, "Admin", "Processes", "", false},
    {C::actAddDatabase, "Database", "Create database", "", false},
    {C::actEditDatabase, "Database", "Database properties", "", false},
    {C::actRemoveDatabase, "Database", "Drop database", "", false},
    {C::actRenameDatabase, "Database", "Rename database", "", false},
    {C::actRefreshDatabase, "Database", "Refresh database", "", false},
    {C::actAddStoredProc, "Database", "Add stored proc", "", false},
    {C::actEditStoredProc, "Database", "Edit stored proc", "", false},
    {C::actDropStoredProc, "Database", "Drop stored proc", "", false},
    {C::actShowCreateStoredProc, "Database", "Show CREATE stored proc", "", false},
    {C::actShowCreateDatabase, "Database", "Show CREATE statement", "", false},
    {C::actRefreshAll, "Database", "Refresh all", "F5", false},
    {C::actEditData, "Table", "Edit table data", "", false, true, true},
    {C::actAddTable, "Table", "Create table", "", false},
    {C::actAddView, "Table", "Create view", "", false},
    {C::actEditTable, "Table", "Table properties", "", false},
    {C::actEditView, "Table", "View properties", "", false},
    {C::actRenameTable, "Table", "Rename Table", "", false},
    {C::actCopyTable, "Table", "Duplicate table", "", false},
    {C::actMoveTable, "Table", "Move table", "", false},
    {C::actEmptyTable, "Table", "Empty table", "", false},
    {C::actRemoveTable, "Table", "Drop table or view", "", false},
    {C::actAddTrigger, "Table", "Create trigger", "", false},
    {C::actAlterTrigger, "Table", "Edit trigger", "", false},
    {C::actDropTrigger, "Table", "Drop trigger", "", false},
    {C::actRefreshTable, "Table", "Refresh table", "", false},
    {C::actShowCreateTable, "Table", "Show CREATE statement", "", false},
    {C::actAddField, "Fields", "Create field", "", false},
    {C::actEditField, "Fields", "Field properties", "", false},
    {C::actRenameField, "Fields", "Rename field", "", false},
    {C::actDeleteField, "Fields", "Drop field", "", false},
    // Stepping through the column list only selects; it stays out of the Fields menu,
    // where "First field" and "Last field" move the column.
    {C::actFirstField, "", "First field", "", false},
    {C::actLastField, "", "Last field", "", false},
    {C::actPriorField, "", "Previous field", "", false},
    {C::actNextField, "", "Next field", "", false, false},
    {C::actMoveBottom, "Fields", "Move down", "", false},
    {C::actMoveTop, "Fields", "Move up", "", false},
    {C::actTopMost, "Fields", "First field", "", false},
    {C::actBottomMost, "Fields", "Last field", "", false},
    {C::actCreateIndex, "Indexes", "Create index", "", false},
    {C::actEditIndex, "Indexes", "Edit index", "", false},
    {C::actPrimaryKeys, "Indexes", "Define primary keys", "", false},
    {C::actDropIndex, "Indexes", "Drop index", "", false},
    {C::actAddForeignKey, "Indexes", "Add foreign key", "", false},
    {C::actDropForeignKey, "Indexes", "Drop foreign key", "", false},
    {C::nactDataFirst, "Data", "First record", "", false},
    {C::nactDataPrev, "Data", "Previous record", "", false},
    {C::nactDataNext, "Data", "Next record", "", false},
    {C::nactDataLast, "Data", "Last record", "", false},
    {C::nactDataEdit, "Data", "Edit", "", false, true, true},
    {C::nactDataInsert, "Data", "Insert", "Ctrl+Shift+Ins", false},
    {C::nactDataDelete, "Data", "Delete", "Ctrl+Shift+Del", false},
    {C::nactDataPost, "Data", "Post", "Ctrl+Shift+Return", false},
    {C::nactDataCancel, "Data", "Cancel", "", false},
    {C::nactDataRefresh, "Data", "Refresh data", "Ctrl+F5", false},
    {C::actDataPrevPage, "Data", "Previous page", "Ctrl+Shift+PgUp", false},
    {C::actDataNextPage, "Data", "Next page", "Ctrl+Shift+PgDown", false},
    {C::actDataPages, "Data", "Pages", "", false},
    {C::nactDataLoad, "Data", "Load data", "", false},
    {C::nactDataSave, "Data", "Save data", "", false},
    {C::nactDataClear, "Data", "Clear data", "", false},
    {C::nactDataNull, "Data", "Set Null", "", false},
    {C::actExportData, "Data", "Export table data", "", false},
    {C::actNewSQLPanel, "SQL", "New SQL tab", "", false},
    {C::actQBEnabled, "SQL/Query builder", "Enabled", "", true, true, true, true},
    {C::actUseGroupBy, "SQL/Query builder", "Use Group By", "", true, true, true, true},
    {C::actExecSQL, "SQL", "Execute SQL", "Ctrl+E", false},
    {C::actExecSQLFile, "SQL", "Execute SQL file", "", false},
    {C::actLoadSQLFromFile, "SQL", "Load from file", "", false},
    {C::actSaveSQLToFile, "SQL", "Save to file", "", false},
    {C::actPriorHistory, "SQL", "Previous in History", "", false},
    {C::actNextHistory, "SQL", "Next in History", "", false},
    {C::actDoAddHistory, "SQL", "Add to history", "", false, true, true, true},
    {C::actClearHistory, "SQL", "Clear history", "", true},
    {C::actCloseAllResults, "SQL", "Close all results", "", false},
    {C::actDatabaseReport, "Report", "Database", "", false},
    {C::actTableReport, "Report", "Table", "", false},
    {C::actVarReport, "Report", "Variables", "", false},
    {C::actStatusReport, "Report", "Status", "", false},
    {C::actEnginesReport, "Report", "Engines", "", false},
    {C::actPrivilegesReport, "Report", "Privileges", "", false},
    {C::actCharsetsReport, "Report", "Charsets", "", false},
    {C::actDetailedReport, "Report", "Detailed report", "", false},
    {C::actObjectTransfer, "Tools", "Transfer tables", "", false},
    {C::actDataTransfer, "Tools", "Synchronize tables", "", false},
    {C::actGenerateCode, "Tools", "Code generator", "", false},
    {C::actCheckDatabase, "Tools", "Check", "", false},
    {C::actRepairDatabase, "Tools", "Repair", "", false},
    {C::actAnalyseDatabase, "Tools", "Analyze", "", false},
    {C::actOptimizeDatabase, "Tools", "Optimize", "", false},
    {C::actDumpDatabase, "Tools", "Backup database", "", false},
    {C::actRestoreDatabase, "Tools", "Restore database", "", false},
    {C::actSettings, "Tools", "Settings", "", true},
    {C::actHelp, "Help", "Help", "", true},
    {C::actMainSite, "Help", "Orvalis homepage", "", true},
    {C::actProgramSite, "Help", "Orvalis Velmora homepage", "", true},
    // Commands of the connection tree's context menus.
    {C::actRefreshUsers, "", "Refresh users", "", false},
    {C::actRefreshUDFs, "", "Refresh UDFs", "", false},
    {C::actFullExpand, "", "Full expand", "", false},
    {C::actFullCollapse, "", "Full collapse", "", false},
    {C::actRefreshSysVArs, "", "Refresh system variables", "", false},
    {C::actEditVariable, "", "Edit variable", "", false},
};

static_assert(std::size(kActions) == kCommandCount, "one command table entry per command");

// The command table with each area's own declarations in place of the window's entries,
// in menu order (the order of TCommand).
std::array<const TCommandDef*, kCommandCount> CommandDefs() {
  std::array<const TCommandDef*, kCommandCount> defs{};
  for (const TActionDef& def : kActions) defs[static_cast<size_t>(def.command)] = &def;
  for (const TAreaCommands* area : CommandAreas())
    for (const TCommandDef& def : area->commands) defs[static_cast<size_t>(def.command)] = &def;
  return defs;
}

const char* const kTopMenus[] = {"File",    "Edit", "View", "Admin",  "Database", "Table", "Fields",
                                 "Indexes", "Data", "SQL",  "Report", "Tools",    "Help"};

}  // namespace

void TForm1::CreateActions() {
  for (const TCommandDef* entry : CommandDefs()) {
    const TCommandDef& def = *entry;
    auto* action = new QAction(QString::fromUtf8(def.caption), this);
    const QString name = CommandName(def.command);
    action->setObjectName(name);
    if (*def.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
    action->setEnabled(def.enabled && !IsNotBuilt(def.command));
    action->setVisible(def.visible);
    action->setCheckable(def.checkable);
    action->setChecked(def.checked);
    // A hint that says nothing more than the caption is still better than none.
    if (action->statusTip().isEmpty()) action->setStatusTip(action->text());
    Q_ASSERT(!m_commands[static_cast<size_t>(def.command)]);
    m_commands[static_cast<size_t>(def.command)] = action;
    m_actions.insert(name, action);
    m_actionOrder << name;
    addAction(action);  // shortcuts work even while the menu bar is hidden
  }
}

void TForm1::MarkNotBuiltCommands() {
  if (!m_notBuiltHint) {
    // Not in any menu: it carries the text, so language files translate it like a caption.
    m_notBuiltHint = new QAction(QStringLiteral("Not available yet"), this);
    m_notBuiltHint->setObjectName(QStringLiteral("NotAvailableYet"));
  }
  for (int i = 0; i < kCommandCount; ++i) {
    if (!IsNotBuilt(static_cast<TCommand>(i))) continue;
    QAction* action = m_commands[static_cast<size_t>(i)];
    action->setEnabled(false);
    action->setToolTip(action->text().remove(QLatin1Char('&')) + QStringLiteral(": ") + m_notBuiltHint->text());
  }
  for (QAction* toggle : std::as_const(m_notBuiltToggles))
    toggle->setToolTip(toggle->text().remove(QLatin1Char('&')) + QStringLiteral(": ") + m_notBuiltHint->text());
}

QString TForm1::NotBuiltHint() const { return m_notBuiltHint ? m_notBuiltHint->text() : QString(); }

void TForm1::CreateMenus() {
  for (const char* top : kTopMenus) {
    const QString name = QString::fromLatin1(top);
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&") + name);
    menu->setObjectName(QStringLiteral("mnu") + name);
    // Disabled commands tell why in their tool tip.
    menu->setToolTipsVisible(true);
    m_menus.insert(name, menu);
    if (name == QLatin1String("View")) {
      QMenu* toolbars = menu->addMenu(QStringLiteral("Toolbars"));
      toolbars->setObjectName(QStringLiteral("mnuToolbars"));
      m_menus.insert(QStringLiteral("View/Toolbars"), toolbars);
      // Rebuilt at every opening: toolbars come and go.
      connect(toolbars, &QMenu::aboutToShow, this, [this, toolbars] { FillToolbarsMenu(toolbars); });
      CreateViewToggles(menu);
      menu->addSeparator();
    }
  }
  for (const TCommandDef* entry : CommandDefs()) {
    const TCommandDef& def = *entry;
    const QString path = QString::fromLatin1(def.menu);
    if (path.isEmpty()) continue;
    QMenu* menu = m_menus.value(path);
    if (!menu) {
      const int slash = path.lastIndexOf(QLatin1Char('/'));
      QMenu* parent = m_menus.value(path.left(slash));
      menu = parent->addMenu(path.mid(slash + 1));
      menu->setObjectName(QStringLiteral("mnu") + path.mid(slash + 1).remove(QLatin1Char(' ')));
      menu->setToolTipsVisible(true);
      m_menus.insert(path, menu);
    }
    menu->addAction(Action(def.command));
  }
  QMenu* view = m_menus.value(QStringLiteral("View"));
  QMenu* themes = view->addMenu(QStringLiteral("Themes"));
  themes->setObjectName(QStringLiteral("mnuThemes"));
  QMenu* language = view->addMenu(QStringLiteral("Language"));
  language->setObjectName(QStringLiteral("mnuLanguage"));
  m_menus.insert(QStringLiteral("View/Themes"), themes);
  connect(themes, &QMenu::aboutToShow, this, [this, themes] { FillThemesMenu(themes); });
  m_menus.insert(QStringLiteral("View/Language"), language);
  connect(language, &QMenu::aboutToShow, this, [this, language] {
    FillLanguageMenu(language, InstallPaths::LanguageFolder(), LanguageFilePath(), [this](const QString& file) {
      QString error;
      if (!SwitchLanguage(file, &error)) {
        AddJournal(error);
        return;
      }
      Settings().lang = file;
      TranslateWindow(this, file);
      MarkNotBuiltCommands();
      LoadStartPage();
      ApplyCatalogCaptions();
    });
  });
}

void TForm1::WireActions() {
  auto on = [this](TCommand command, auto slot) { connect(Action(command), &QAction::triggered, this, slot); };
  on(C::actConnect, [this] { OpenDirectConnection(); });
  on(C::actDisconnect, [this] { CloseConnection(); });
  on(C::actChangeUser, [this] { ChangeUser(); });
  on(C::actChangeCharset, [this] { ChangeCharset(); });
  on(C::actExit, [this] { close(); });
  on(C::actAddConnection, [this] { AddConnection(); });
  on(C::actSessions, [this] { ShowSessionManager(); });
  on(C::actHelp, [this] { ShowHelpTopic(QStringLiteral("index.html")); });
  // No site of the program's own to send anyone to: both open the start page of the help it ships.
  on(C::actMainSite, [this] { ShowHelpTopic(QStringLiteral("index.html")); });
  on(C::actProgramSite, [this] { ShowHelpTopic(QStringLiteral("index.html")); });
  // The history lives in its file from start-up on: clearing it needs no connection.
  on(C::actClearHistory, [this] {
    EnsureSqlPage();
    m_history->Clear();
  });
  on(C::actShowWarnings, [](bool checked) { Settings().doShowWarnings = checked; });
  on(C::actHideSysDb, [](bool checked) { Settings().hideSysDB = !checked; });
  on(C::actQBEnabled, [](bool checked) { Settings().doBuilderEnabled = checked; });
  on(C::actUseGroupBy, [](bool checked) { Settings().doUseGroupBy = checked; });

  // The edit commands act on whatever has the focus; Cut, Copy, Paste, Delete and Select
  // all are on where that control has work for them.
  for (const C command : {C::EditCut1, C::EditCopy1, C::EditPaste1, C::EditDelete1, C::EditSelectAll1})
    on(command, [command] { EditTarget::Run(command, QApplication::focusWidget()); });
  auto forward = [this](TCommand command, const char* method) {
    connect(Action(command), &QAction::triggered, this, [method] {
      if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, method);
    });
  };
  forward(C::editUndo, "undo");
  forward(C::editRedo, "redo");
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEditCommands(); });
}

void TForm1::UpdateEditCommands() {
  // Focus in a dialog or nowhere (the window inactive) leaves the commands as they were.
  QWidget* focus = QApplication::focusWidget();
  bool here = false;
  for (QWidget* w = focus; w && !here; w = w->parentWidget()) here = w == this;
  if (!here) return;
  const TCommandSet on = EditCommands(EditTarget::Kind(focus));
  for (const C command : {C::EditCut1, C::EditCopy1, C::EditPaste1, C::EditDelete1, C::EditSelectAll1})
    Action(command)->setEnabled(on.test(static_cast<size_t>(command)));
}
