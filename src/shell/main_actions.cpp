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

// The window's own entries: every command no area of shell/areas.cpp declares yet (an
// area's declaration takes the place of the window's entry). Commands whose work comes
// with later areas exist here already, so menus, shortcuts and enabling rules are
// complete from the start. In menu order.
const TActionDef kActions[] = {
    {C::actServices, "File", "MySQL service(s)", "", true},
    {C::actRefreshUserVariables, "Edit/User variables", "Refresh datatypes", "", false},
    {C::actAddUserVariable, "Edit/User variables", "New user datatype", "", false},
    {C::actEditUserVariable, "Edit/User variables", "Edit user datatype", "", false},
    {C::actDropUserVariable, "Edit/User variables", "Delete user datatype", "", false},
    {C::actRefreshVariables, "View", "Refresh variables", "", false},
    {C::actAddUser, "Admin", "Add user", "", false},
    {C::actEditUser, "Admin", "Edit user", "", false},
    {C::actDeleteUser, "Admin", "Drop user", "", false},
    {C::actUserManager, "Admin", "Users manager", "", false},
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
    // Commands of the connection tree's context menus.
    {C::actRefreshUsers, "", "Refresh users", "", false},
    {C::actFullExpand, "", "Full expand", "", false},
    {C::actFullCollapse, "", "Full collapse", "", false},
    {C::actRefreshSysVArs, "", "Refresh system variables", "", false},
    {C::actEditVariable, "", "Edit variable", "", false},
};

// The command table with each area's own declarations in place of the window's entries,
// in menu order (the order of TCommand).
std::array<const TCommandDef*, kCommandCount> CommandDefs() {
  std::array<const TCommandDef*, kCommandCount> defs{};
  for (const TActionDef& def : kActions) defs[static_cast<size_t>(def.command)] = &def;
  for (const TAreaCommands* area : CommandAreas())
    for (const TCommandDef& def : area->commands) defs[static_cast<size_t>(def.command)] = &def;
  // Every command is declared once: by an area or by the window.
  for (const TCommandDef* def : defs) Q_ASSERT(def);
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
