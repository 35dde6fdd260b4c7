// The main window's command table: every action with its caption, shortcut and
// initial state, the menus that show them, and the enabling rules.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QUrl>

#include <Qsci/qsciscintilla.h>

#include "shell/connection_tree.h"
#include "query/history_commands.h"
#include "shell/main_window.h"
#include "settings/app_settings.h"
#include "platform/install_paths.h"
#include "ui/window_translation.h"

namespace {

struct TActionDef {
  const char* name;
  const char* menu;  // menu path, "File/Change"; empty = not in a menu
  const char* caption;
  const char* shortcut;
  bool enabled;
  bool visible = true;
  bool checkable = false;
  bool checked = false;
};

// In menu order. Commands whose work comes with later parts of the program exist here
// already, so menus, shortcuts and enabling rules are complete from the start.
const TActionDef kActions[] = {
    {"actConnect", "File", "Connect", "Ctrl+Alt+C", true},
    {"actDisconnect", "File", "Disconnect", "Ctrl+Alt+D", false},
    {"actChangeUser", "File/Change", "Change User", "Ctrl+Alt+U", false},
    {"actChangeCharset", "File/Change", "Change Charset", "", false},
    {"actAddConnection", "File", "Add connection", "", true},
    {"actSessions", "File", "Connections", "", true},
    {"actServices", "File", "MySQL service(s)", "", true},
    // Ctrl+X stays with Cut; Exit takes the usual Ctrl+Q.
    {"actExit", "File", "Exit", "Ctrl+Q", true},
    {"editUndo", "Edit", "Undo", "Ctrl+Z", false},
    {"editRedo", "Edit", "Redo", "Ctrl+Alt+Z", false},
    {"EditCut1", "Edit", "Cut", "Ctrl+X", true},
    {"EditCopy1", "Edit", "Copy", "Ctrl+C", true},
    {"EditPaste1", "Edit", "Paste", "Ctrl+V", true},
    {"EditDelete1", "Edit", "Delete", "", true},
    {"EditSelectAll1", "Edit", "Select all", "Ctrl+A", true},
    {"editFind", "Edit", "Search", "Ctrl+F", true},
    {"editReplace", "Edit", "Replace", "Ctrl+R", true},
    {"editFindNext", "Edit", "Find next", "F3", true},
    {"editFindPrior", "Edit", "Find previous", "Ctrl+F3", true},
    {"actRefreshUserVariables", "Edit/User variables", "Refresh datatypes", "", false},
    {"actAddUserVariable", "Edit/User variables", "New user datatype", "", false},
    {"actEditUserVariable", "Edit/User variables", "Edit user datatype", "", false},
    {"actDropUserVariable", "Edit/User variables", "Delete user datatype", "", false},
    {"actRefreshVariables", "View", "Refresh variables", "", false},
    {"actShowWarnings", "View", "Show warnings", "", true, true, true, true},
    {"actHideSysDb", "View", "Show system databases", "", true, true, true, true},
    {"actBackward", "View", "Backward", "Ctrl+Left", false},
    {"actForward", "View", "Forward", "Ctrl+Right", false},
    {"actLevelUp", "View", "Level up", "", false, false},
    {"actAddUser", "Admin", "Add user", "", false},
    {"actEditUser", "Admin", "Edit user", "", false},
    {"actDeleteUser", "Admin", "Drop user", "", false},
    {"actUserManager", "Admin", "Users manager", "", false},
    {"actAddUDF", "Admin", "Add UDF", "", false},
    {"actDropUDF", "Admin", "Drop UDF", "", false},
    {"actFlushHosts", "Admin/Flush", "Hosts", "", false},
    {"actFlushLogs", "Admin/Flush", "Logs", "", false},
    {"actFlushQueryCache", "Admin/Flush", "Query cache", "", false},
    {"actFlushPrivileges", "Admin/Flush", "Privileges", "", false},
    {"actFlushUserResources", "Admin/Flush", "User resources", "", false, false},
    {"actFlushTables", "Admin/Flush", "Tables", "", false},
    {"actFlushStatus", "Admin/Flush", "Status", "", false},
    {"actResetMaster", "Admin/Flush", "Master", "", false},
    {"actResetSlave", "Admin/Flush", "Slave", "", false},
    {"actResetCache", "Admin/Flush", "Query cache", "", false},
    {"actAddDatabase", "Database", "Create database", "", false},
    {"actEditDatabase", "Database", "Database properties", "", false},
    {"actRemoveDatabase", "Database", "Drop database", "", false},
    {"actRenameDatabase", "Database", "Rename database", "", false},
    {"actRefreshDatabase", "Database", "Refresh database", "", false},
    {"actAddStoredProc", "Database", "Add stored proc", "", false},
    {"actEditStoredProc", "Database", "Edit stored proc", "", false},
    {"actDropStoredProc", "Database", "Drop stored proc", "", false},
    {"actShowCreateDatabase", "Database", "Show CREATE statement", "", false},
    {"actRefreshAll", "Database", "Refresh all", "F5", false},
    {"actEditData", "Table", "Edit table data", "", false},
    {"actAddTable", "Table", "Create table", "", false},
    {"actAddView", "Table", "Create view", "", false},
    {"actEditTable", "Table", "Table properties", "", false},
    {"actEditView", "Table", "View properties", "", false},
    {"actRenameTable", "Table", "Rename Table", "", false},
    {"actCopyTable", "Table", "Duplicate table", "", false},
    {"actMoveTable", "Table", "Move table", "", false},
    {"actEmptyTable", "Table", "Empty table", "", false},
    {"actRemoveTable", "Table", "Drop table or view", "", false},
    {"actAddTrigger", "Table", "Create trigger", "", true},
    {"actAlterTrigger", "Table", "Edit trigger", "", false},
    {"actDropTrigger", "Table", "Drop trigger", "", true},
    {"actRefreshTable", "Table", "Refresh table", "", false},
    {"actShowCreateTable", "Table", "Show CREATE statement", "", false},
    {"actAddField", "Fields", "Create field", "", false},
    {"actEditField", "Fields", "Field properties", "", false},
    {"actRenameField", "Fields", "Rename field", "", false},
    {"actDeleteField", "Fields", "Drop field", "", false},
    {"actFirstField", "Fields", "First field", "", false},
    {"actLastField", "Fields", "Last field", "", false},
    {"actPriorField", "Fields", "Previous field", "", false},
    {"actNextField", "Fields", "Next field", "", false, false},
    {"actMoveBottom", "Fields", "Move down", "", false},
    {"actMoveTop", "Fields", "Move up", "", false},
    {"actTopMost", "Fields", "First field", "", false},
    {"actBottomMost", "Fields", "Last field", "", false},
    {"actCreateIndex", "Indexes", "Create index", "", false},
    {"actEditIndex", "Indexes", "Edit index", "", false},
    {"actPrimaryKeys", "Indexes", "Define primary keys", "", false},
    {"actDropIndex", "Indexes", "Drop index", "", false},
    {"actAddForeignKey", "Indexes", "Add foreign key", "", false},
    {"actDropForeignKey", "Indexes", "Drop foreign key", "", false},
    {"nactDataFirst", "Data", "First record", "", false},
    {"nactDataPrev", "Data", "Previous record", "", false},
    {"nactDataNext", "Data", "Next record", "", false},
    {"nactDataLast", "Data", "Last record", "", false},
    {"nactDataEdit", "Data", "Edit", "", false},
    {"nactDataInsert", "Data", "Insert", "Ctrl+Shift+Ins", false},
    {"nactDataDelete", "Data", "Delete", "Ctrl+Shift+Del", false},
    {"nactDataPost", "Data", "Post", "Ctrl+Shift+Return", false},
    {"nactDataCancel", "Data", "Cancel", "", false},
    {"nactDataRefresh", "Data", "Refresh data", "Ctrl+F5", false},
    {"actDataPrevPage", "Data", "Previous page", "", false},
    {"actDataNextPage", "Data", "Next page", "", false},
    {"actDataPages", "Data", "Pages", "", false},
    {"nactDataLoad", "Data", "Load data", "", false},
    {"nactDataSave", "Data", "Save data", "", false},
    {"nactDataClear", "Data", "Clear data", "", false},
    {"nactDataNull", "Data", "Set Null", "", false},
    {"actExportData", "Data", "Export table data", "", false},
    {"actNewSQLPanel", "SQL", "New SQL tab", "", false},
    {"actQBEnabled", "SQL/Query builder", "Enabled", "", true, true, true, true},
    {"actUseGroupBy", "SQL/Query builder", "Use Group By", "", true, true, true, true},
    {"actExecSQL", "SQL", "Execute SQL", "Ctrl+E", false},
    {"actExecSQLFile", "SQL", "Execute SQL file", "", false},
    {"actLoadSQLFromFile", "SQL", "Load from file", "", false},
    {"actSaveSQLToFile", "SQL", "Save to file", "", false},
    {"actPriorHistory", "SQL", "Previous in History", "", false},
    {"actNextHistory", "SQL", "Next in History", "", false},
    {"actDoAddHistory", "SQL", "Add to history", "", false, true, true, true},
    {"actClearHistory", "SQL", "Clear history", "", true},
    {"actCloseAllResults", "SQL", "Close all results", "", false},
    {"actDatabaseReport", "Report", "Database", "", false},
    {"actTableReport", "Report", "Table", "", false},
    {"actVarReport", "Report", "Variables", "", false},
    {"actStatusReport", "Report", "Status", "", false},
    {"actEnginesReport", "Report", "Engines", "", false},
    {"actPrivilegesReport", "Report", "Privileges", "", false},
    {"actCharsetsReport", "Report", "Charsets", "", false},
    {"actDetailedReport", "Report", "Detailed report", "", false},
    {"actObjectTransfer", "Tools", "Transfer tables", "", false},
    {"actDataTransfer", "Tools", "Synchronize tables", "", false},
    {"actGenerateCode", "Tools", "Code generator", "", false},
    {"actCheckDatabase", "Tools", "Check", "", false},
    {"actRepairDatabase", "Tools", "Repair", "", false},
    {"actAnalyseDatabase", "Tools", "Analyze", "", false},
    {"actOptimizeDatabase", "Tools", "Optimize", "", false},
    {"actDumpDatabase", "Tools", "Backup database", "", false},
    {"actRestoreDatabase", "Tools", "Restore database", "", false},
    {"actSettings", "Tools", "Settings", "", true},
    {"actHelp", "Help", "Help", "", true},
    {"actMainSite", "Help", "Orvalis homepage", "", true},
    {"actProgramSite", "Help", "Orvalis Velmora homepage", "", true},
    // Commands of the connection tree's context menus.
    {"actRefreshUsers", "", "Refresh users", "", false},
    {"actRefreshUDFs", "", "Refresh UDFs", "", false},
    {"actFullExpand", "", "Full expand", "", false},
    {"actFullCollapse", "", "Full collapse", "", false},
};

const char* const kTopMenus[] = {"File", "Edit", "View", "Admin", "Database", "Table", "Fields",
                                 "Indexes", "Data", "SQL", "Report", "Tools", "Help"};

}  // namespace

void TForm1::CreateActions() {
  for (const TActionDef& def : kActions) {
    auto* action = new QAction(QString::fromUtf8(def.caption), this);
    const QString name = QString::fromLatin1(def.name);
    action->setObjectName(name);
    if (*def.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
    action->setEnabled(def.enabled);
    action->setVisible(def.visible);
    action->setCheckable(def.checkable);
    action->setChecked(def.checked);
    // A hint that says nothing more than the caption is still better than none.
    if (action->statusTip().isEmpty()) action->setStatusTip(action->text());
    m_actions.insert(name, action);
    m_actionOrder << name;
    addAction(action);  // shortcuts work even while the menu bar is hidden
  }
}

void TForm1::CreateMenus() {
  for (const char* top : kTopMenus) {
    const QString name = QString::fromLatin1(top);
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&") + name);
    menu->setObjectName(QStringLiteral("mnu") + name);
    m_menus.insert(name, menu);
    if (name == QLatin1String("View")) {
      QMenu* toolbars = menu->addMenu(QStringLiteral("Toolbars"));
      toolbars->setObjectName(QStringLiteral("mnuToolbars"));
      m_menus.insert(QStringLiteral("View/Toolbars"), toolbars);
      menu->addAction(m_outputDock->toggleViewAction());
      menu->addAction(m_connectionDock->toggleViewAction());
      menu->addAction(m_infoDock->toggleViewAction());
      auto* banner = menu->addAction(QStringLiteral("Infopanel"));
      banner->setObjectName(QStringLiteral("actViewInfopanel"));
      banner->setCheckable(true);
      banner->setChecked(true);
      connect(banner, &QAction::toggled, m_infoBanner, &QWidget::setVisible);
      menu->addSeparator();
    }
  }
  for (const TActionDef& def : kActions) {
    const QString path = QString::fromLatin1(def.menu);
    if (path.isEmpty()) continue;
    QMenu* menu = m_menus.value(path);
    if (!menu) {
      const int slash = path.lastIndexOf(QLatin1Char('/'));
      QMenu* parent = m_menus.value(path.left(slash));
      menu = parent->addMenu(path.mid(slash + 1));
      menu->setObjectName(QStringLiteral("mnu") + path.mid(slash + 1).remove(QLatin1Char(' ')));
      m_menus.insert(path, menu);
    }
    menu->addAction(m_actions.value(QString::fromLatin1(def.name)));
  }
  QMenu* view = m_menus.value(QStringLiteral("View"));
  QMenu* themes = view->addMenu(QStringLiteral("Themes"));
  themes->setObjectName(QStringLiteral("mnuThemes"));
  QMenu* language = view->addMenu(QStringLiteral("Language"));
  language->setObjectName(QStringLiteral("mnuLanguage"));
  m_menus.insert(QStringLiteral("View/Themes"), themes);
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
      LoadStartPage();
      ApplyCatalogCaptions();
    });
  });
}

void TForm1::WireActions() {
  auto on = [this](const char* name, auto slot) {
    connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, slot);
  };
  on("actConnect", [this] { OpenDirectConnection(); });
  on("actDisconnect", [this] { CloseConnection(); });
  on("actChangeUser", [this] { ChangeUser(); });
  on("actChangeCharset", [this] { ChangeCharset(); });
  on("actExit", [this] { close(); });
  on("actAddConnection", [this] { AddConnection(); });
  on("actSessions", [this] { ShowSessionManager(); });
  on("actHelp", [this] { ShowHelpTopic(QStringLiteral("index.html")); });
  on("actMainSite", [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://orvalis.example/"))); });
  on("actProgramSite", [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://orvalis.example/velmora/"))); });
  on("actShowWarnings", [](bool checked) { Settings().doShowWarnings = checked; });
  on("actHideSysDb", [](bool checked) { Settings().hideSysDB = !checked; });
  on("actQBEnabled", [](bool checked) { Settings().doBuilderEnabled = checked; });
  on("actUseGroupBy", [](bool checked) { Settings().doUseGroupBy = checked; });

  // Standard edit commands act on whatever has the focus.
  auto forward = [this](const char* name, const char* method) {
    connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, [method] {
      if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, method);
    });
  };
  forward("EditCut1", "cut");
  forward("EditCopy1", "copy");
  forward("EditPaste1", "paste");
  forward("EditSelectAll1", "selectAll");
  forward("editUndo", "undo");
  forward("editRedo", "redo");
  on("EditDelete1", [] {
    if (auto* editor = qobject_cast<QsciScintilla*>(QApplication::focusWidget()))
      editor->removeSelectedText();
    else if (QWidget* w = QApplication::focusWidget())
      QMetaObject::invokeMethod(w, "del");
  });
}

void TForm1::SetEnabled(std::initializer_list<const char*> names, bool on) {
  for (const char* name : names)
    if (QAction* a = m_actions.value(QString::fromLatin1(name))) a->setEnabled(on);
}

void TForm1::SetConnectedActions(bool connected) {
  SetEnabled({"actAddUser", "actUserManager", "actEditUser", "actDeleteUser", "actDisconnect", "actChangeUser",
              "actGenerateCode", "actAddDatabase", "actAddTable", "actRefreshUserVariables", "actRefreshUDFs",
              "actRefreshUsers", "actAddUserVariable", "actRefreshAll", "actExecSQL", "actExecSQLFile",
              "actFlushHosts", "actFlushLogs", "actFlushQueryCache", "actFlushPrivileges", "actFlushUserResources",
              "actFlushTables", "actFlushStatus", "actResetMaster", "actResetSlave", "actResetCache",
              "actRefreshVariables", "actFullExpand", "actFullCollapse", "actLoadSQLFromFile", "actSaveSQLToFile",
              "actPriorHistory", "actNextHistory", "actDoAddHistory", "actChangeCharset", "actDatabaseReport",
              "actTableReport", "actVarReport", "actStatusReport", "actEnginesReport", "actPrivilegesReport",
              "actCharsetsReport", "actDetailedReport", "actAddUDF", "actDropUDF", "actNewSQLPanel"},
             connected);
  SetEnabled({"actConnect"}, !connected);
  SetEnabled({"actAddView", "actAddStoredProc", "actEditStoredProc", "actDropStoredProc"},
             connected && VersionClass() == 3);
  // History stepping also depends on where the history stands.
  if (m_history) m_history->SetConnected(connected);
}

void TForm1::SetDatabaseActions(bool on) {
  SetEnabled({"actRemoveDatabase", "actShowCreateDatabase", "actRefreshDatabase", "actRenameDatabase"}, on);
  SetEnabled({"actEditDatabase"}, on && (VersionClass() == 2 || VersionClass() == 3));
}

void TForm1::SetTableActions(bool on) {
  SetEnabled({"actEditTable", "actEditView", "actRemoveTable", "actRenameTable", "actRefreshTable",
              "actShowCreateTable", "actCopyTable", "actMoveTable", "actEmptyTable", "actEditData"},
             on);
  SetEnabled({"actAddTrigger"}, on && VersionClass() == 3);
  const bool triggerSelected = m_connectionTree && m_connectionTree->SelectedTrigger(nullptr);
  SetEnabled({"actDropTrigger", "actAlterTrigger"}, on && VersionClass() == 3 && triggerSelected);
}

void TForm1::SetIndexActions(bool on) { SetEnabled({"actDropIndex", "actEditIndex"}, on); }
