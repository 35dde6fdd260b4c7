// The View menu's own parts: the panel and toolbar toggles, the "Toolbars" and "Themes"
// submenus, the theme in effect and the user toolbars (built from their file the first
// time they are needed, so stored toolbars cost start-up nothing).
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

#include <algorithm>

#include "core/catalog.h"
#include "prefs/toolbar_editor.h"
#include "settings/app_settings.h"
#include "settings/user_toolbars.h"
#include "shell/main_window.h"

namespace {

const QString kDefaultTheme = QStringLiteral("Default");
// Version stamp of the stored toolbar and dock layout.
constexpr int kLayoutVersion = 1;

// Keeps a menu toggle and a panel's own show/hide action in step both ways.
void MirrorToggle(QAction* toggle, QAction* panelToggle) {
  toggle->setChecked(panelToggle->isChecked());
  QObject::connect(panelToggle, &QAction::toggled, toggle, &QAction::setChecked);
  QObject::connect(toggle, &QAction::triggered, panelToggle, [panelToggle](bool checked) {
    if (panelToggle->isChecked() != checked) panelToggle->trigger();
  });
}

}  // namespace

void TForm1::CreateViewToggles(QMenu* view) {
  struct TToggle {
    const char* name;
    const char* caption;
  };
  // In the order of the command table; the ones whose panels are not built yet are off.
  static const TToggle kToggles[] = {
      {"actViewQuery", "Query"},
      {"actViewEditData", "Edit data"},
      {"actViewBlob", "Blob"},
      {"actViewOutput", "Output"},
      {"actViewConnection", "Connection objects"},
      {"actViewVariables", "Variables"},
      {"actViewInfopanel", "Infopanel"},
      {"actViewQueryBuilder", "Query builder"},
      {"actViewQueryOptions", "Query options"},
  };
  for (const TToggle& t : kToggles) {
    auto* toggle = view->addAction(QString::fromUtf8(t.caption));
    const QString name = QString::fromLatin1(t.name);
    toggle->setObjectName(name);
    toggle->setCheckable(true);
    toggle->setStatusTip(toggle->text());
    m_viewToggles.insert(name, toggle);
    if (name == QLatin1String("actViewOutput")) {
      MirrorToggle(toggle, m_outputDock->toggleViewAction());
    } else if (name == QLatin1String("actViewConnection")) {
      MirrorToggle(toggle, m_connectionDock->toggleViewAction());
      // The server information panel shares the left dock; it has its own toggle.
      auto* info = view->addAction(QStringLiteral("Info"));
      info->setObjectName(QStringLiteral("actViewInfo"));
      info->setCheckable(true);
      info->setStatusTip(info->text());
      MirrorToggle(info, m_infoDock->toggleViewAction());
      m_viewToggles.insert(info->objectName(), info);
    } else if (name == QLatin1String("actViewQueryBuilder")) {
      MirrorToggle(toggle, m_builderDock->toggleViewAction());
    } else if (name == QLatin1String("actViewQueryOptions")) {
      MirrorToggle(toggle, m_optionsDock->toggleViewAction());
    } else if (name == QLatin1String("actViewInfopanel")) {
      // Shown while connected and switched on.
      toggle->setChecked(true);
      connect(toggle, &QAction::triggered, this,
              [this](bool checked) { m_infoBanner->setVisible(checked && m_client->Connected()); });
    } else if (name == QLatin1String("actViewQuery")) {
      toggle->setChecked(true);
      connect(toggle, &QAction::triggered, this, [this](bool checked) {
        if (m_queryToolBar) m_queryToolBar->setVisible(checked);
      });
    } else {
      toggle->setEnabled(false);
      m_notBuiltToggles << toggle;
    }
  }
}

bool TForm1::InfoBannerWanted() const {
  const QAction* toggle = m_viewToggles.value(QStringLiteral("actViewInfopanel"));
  return !toggle || toggle->isChecked();
}

void TForm1::ApplyQueryToolbarToggle() {
  if (const QAction* toggle = m_viewToggles.value(QStringLiteral("actViewQuery")); toggle && m_queryToolBar)
    m_queryToolBar->setVisible(toggle->isChecked());
}

QAction* TForm1::ViewToggle(const QString& name) const { return m_viewToggles.value(name); }

// ---- Toolbars -------------------------------------------------------------------------

void TForm1::FillToolbarsMenu(QMenu* menu) {
  menu->clear();
  QAction* modify = menu->addAction(Catalog::Text("cptToolbars"));
  modify->setObjectName(QStringLiteral("actModifyToolbars"));
  connect(modify, &QAction::triggered, this, &TForm1::ModifyUserToolbars);
  menu->addSeparator();
  // The window's own toolbars (names starting with "Toolbar"), then the user toolbars in
  // their file's order, whether built yet or not.
  QList<QToolBar*> own;
  for (QToolBar* bar : findChildren<QToolBar*>())
    if (bar->objectName().startsWith(QLatin1String("Toolbar")) && !m_userToolbarNames.contains(bar->objectName()))
      own << bar;
  for (QToolBar* bar : std::as_const(own)) {
    QAction* a = menu->addAction(bar->windowTitle());
    a->setCheckable(true);
    a->setChecked(!bar->isHidden());
    connect(a, &QAction::triggered, bar, &QWidget::setVisible);
  }
  for (int i = 0; i < m_userToolbars.size(); ++i) {
    QToolBar* bar = i < m_userToolbarBars.size() ? m_userToolbarBars[i] : nullptr;
    QAction* a = menu->addAction(m_userToolbars[i].caption);
    a->setCheckable(true);
    a->setChecked(bar && !bar->isHidden());
    connect(a, &QAction::triggered, this, [this, i](bool checked) { ShowUserToolbar(i, checked); });
  }
}

QMenu* TForm1::createPopupMenu() {
  auto* menu = new QMenu(this);
  FillToolbarsMenu(menu);
  return menu;
}

QToolBar* TForm1::BuildUserToolbar(const TUserToolbar& def) {
  auto* bar = new QToolBar(def.caption, this);
  bar->setObjectName(def.name);
  bar->setToolButtonStyle(def.state == 0   ? Qt::ToolButtonIconOnly
                          : def.state == 1 ? Qt::ToolButtonTextUnderIcon
                                           : Qt::ToolButtonTextBesideIcon);
  // Font sizes of the file: small 82 %, normal, large 118 % of the window's font.
  if (def.font != 1) {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * (def.font == 0 ? 0.82 : 1.18));
    bar->setFont(f);
  }
  for (const TUserToolbarButton& button : def.buttons) {
    if (button.IsSeparator())
      bar->addSeparator();
    else if (QAction* a = Action(button.action))
      bar->addAction(a);
  }
  return bar;
}

void TForm1::ShowUserToolbar(int index, bool show) {
  if (index < 0 || index >= m_userToolbars.size()) return;
  if (m_userToolbarBars.size() < m_userToolbars.size()) m_userToolbarBars.resize(m_userToolbars.size());
  QToolBar*& bar = m_userToolbarBars[index];
  if (!bar) {
    if (!show) return;  // never built, so not shown
    bar = BuildUserToolbar(m_userToolbars[index]);
    addToolBar(bar);
  }
  bar->setVisible(show);
}

namespace {

// Every command of the window, for the toolbar editor, by caption.
QList<TToolbarCommand> ToolbarCommands(const TForm1& window) {
  QList<TToolbarCommand> commands;
  for (int i = 0; i < kCommandCount; ++i) {
    const QAction* a = window.Action(static_cast<TCommand>(i));
    if (!a) continue;
    QString caption = a->text();
    caption.remove(QLatin1Char('&'));
    commands << TToolbarCommand{a->objectName(), caption, a->icon()};
  }
  std::sort(commands.begin(), commands.end(), [](const TToolbarCommand& a, const TToolbarCommand& b) {
    return a.caption.localeAwareCompare(b.caption) < 0;
  });
  return commands;
}

}  // namespace

void TForm1::ModifyUserToolbars() {
  TfrmToolbars editor(m_userToolbars, ToolbarCommands(*this), this);
  if (editor.exec() == QDialog::Accepted) ReplaceUserToolbars(editor.Toolbars());
}

void TForm1::ReplaceUserToolbars(const QList<TUserToolbar>& toolbars) {
  // Toolbars shown now stay shown under their names; new ones are shown.
  QSet<QString> shown;
  QSet<QString> old;
  for (int i = 0; i < m_userToolbars.size(); ++i) {
    old.insert(m_userToolbars[i].name);
    QToolBar* bar = i < m_userToolbarBars.size() ? m_userToolbarBars[i] : nullptr;
    if (bar && !bar->isHidden()) shown.insert(m_userToolbars[i].name);
    if (bar) {
      removeToolBar(bar);
      bar->deleteLater();
    }
  }
  m_userToolbars = toolbars;
  m_userToolbarsChanged = true;
  m_userToolbarNames.clear();
  for (const TUserToolbar& def : std::as_const(m_userToolbars)) m_userToolbarNames.insert(def.name);
  m_userToolbarBars.clear();
  m_userToolbarBars.resize(m_userToolbars.size());
  for (int i = 0; i < m_userToolbars.size(); ++i) {
    const QString& name = m_userToolbars[i].name;
    if (shown.contains(name) || !old.contains(name)) ShowUserToolbar(i, true);
  }
}

void TForm1::LoadUserToolbarsAndLayout() {
  m_userToolbars = LoadUserToolbars(UserToolbarsFile());
  m_userToolbarNames.clear();
  for (const TUserToolbar& def : std::as_const(m_userToolbars)) m_userToolbarNames.insert(def.name);
  m_userToolbarBars.clear();
  m_userToolbarBars.resize(m_userToolbars.size());
  // Qt lays out every toolbar of the window again for each one added, so thousands of
  // them would take minutes. Only the toolbars shown when the window last closed (the
  // first kUserToolbarsBuiltAtStart on a first start) are built and placed by the stored
  // layout; the others wait in the Toolbars menu and are built when shown.
  const TAppSettings& s = Settings();
  const QSet<QString> shown(s.shownUserToolbars.cbegin(), s.shownUserToolbars.cend());
  for (int i = 0; i < m_userToolbars.size(); ++i) {
    const bool build =
        s.shownUserToolbarsKnown ? shown.contains(m_userToolbars[i].name) : i < kUserToolbarsBuiltAtStart;
    if (!build) continue;
    m_userToolbarBars[i] = BuildUserToolbar(m_userToolbars[i]);
    addToolBar(m_userToolbarBars[i]);
  }
  if (!Settings().toolbarLayout.isEmpty()) restoreState(Settings().toolbarLayout, kLayoutVersion);
}

void TForm1::SaveUserToolbarsAndLayout() {
  TAppSettings& s = Settings();
  s.toolbarLayout = saveState(kLayoutVersion);
  if (!m_userToolbars.isEmpty()) {
    s.shownUserToolbars.clear();
    for (QToolBar* bar : std::as_const(m_userToolbarBars))
      if (bar && !bar->isHidden()) s.shownUserToolbars << bar->objectName();
    s.shownUserToolbarsKnown = true;
  }
  // An edited list is written even when it became empty.
  if (m_userToolbars.isEmpty() && !m_userToolbarsChanged) return;
  QString error;
  if (!SaveUserToolbars(UserToolbarsFile(), m_userToolbars, &error)) AddJournal(error);
}

// ---- Themes ---------------------------------------------------------------------------

QStringList TForm1::ThemeNames() {
  QStringList names{kDefaultTheme};
  for (const QString& key : QStyleFactory::keys())
    if (key.compare(kDefaultTheme, Qt::CaseInsensitive) != 0) names << key;
  return names;
}

bool TForm1::ApplyTheme(const QString& theme) {
  // "Default" is the style the program started with.
  static const QString kStartStyle = QApplication::style()->name();
  const bool isDefault = theme.isEmpty() || theme.compare(kDefaultTheme, Qt::CaseInsensitive) == 0;
  const QString styleName = isDefault ? kStartStyle : theme;
  if (!isDefault && !QStyleFactory::keys().contains(theme, Qt::CaseInsensitive)) return false;
  if (QApplication::style()->name().compare(styleName, Qt::CaseInsensitive) == 0) return true;
  QStyle* style = QStyleFactory::create(styleName);
  if (!style) return false;
  QApplication::setStyle(style);
  return true;
}

void TForm1::FillThemesMenu(QMenu* menu) {
  menu->clear();
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  const QString current = Settings().theme;
  bool any = false;
  for (const QString& name : ThemeNames()) {
    QAction* a = menu->addAction(name);
    a->setObjectName(QStringLiteral("actTheme") + name);
    a->setCheckable(true);
    a->setActionGroup(group);
    const bool on = name.compare(current, Qt::CaseInsensitive) == 0;
    a->setChecked(on);
    any = any || on;
    connect(a, &QAction::triggered, this, [this, name] {
      if (ApplyTheme(name)) Settings().theme = name;
    });
  }
  if (!any && !menu->actions().isEmpty()) menu->actions().first()->setChecked(true);
}
