/*
 * TForm1 is the main window. The constructor creates the session, builds the central pages, docks
 * and status bar, wires the command actions and loads the language file, all before the window
 * shows. The first showEvent finishes start-up: it applies the stored theme, user toolbars and
 * dock layout, fills the start page, restores the placement and queues any command-line tile.
 * While the window runs, command hints go to the second status panel, and a normal window's
 * geometry is remembered on each move and resize. Closing during a running statement stops the
 * statement and refuses the close; otherwise the connection is closed and placement, editor,
 * toolbar and layout settings are saved.
 */
#include "shell/main_window.h"
#include "admin/service_dialogs.h"
#include "core/server_statements.h"
#include "ddl/database_commands.h"
#include "ddl/object_commands.h"
#include "ddl/structure_commands.h"
#include "mysql/statement_flow.h"
#include "query/builder/query_builder.h"
#include "ui/area.h"
#include "ui/follow_end.h"
#include "ui/list_columns.h"
#include "ui/task_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <QScreen>
#include "core/catalog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "core/sql_history.h"
#include "platform/data_folders.h"
#include "platform/install_paths.h"
#include "query/result_pages.h"
#include "query/sql_editor.h"
#include "settings/app_settings.h"
#include "settings/user_toolbars.h"
#include "settings/window_placement.h"
#include "shell/connection_tree.h"
#include "shell/info_panel.h"
#include "shell/start_page.h"
#include "ui/window_translation.h"

namespace {

// The constructor puts a space in front of this text when it sets the window title.
const char* const kBaseCaption = "Corvane (Disconnected)";

// The client-state button's pictures, one per client state number.
QIcon ClientStateIcon(int state) {
  // One colour for each of the states 0 to 3.
  static const QColor colours[] = {Qt::gray, QColor(230, 180, 0), QColor(0, 160, 60), QColor(30, 110, 220)};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The state is clamped into 0..3 before indexing the colours, so state 7 draws the fourth colour
  // and -1 draws the first.
  p.setBrush(colours[qBound(0, state, 3)]);
  p.setPen(Qt::darkGray);
  p.drawEllipse(2, 2, 12, 12);
  return QIcon(pixmap);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QLatin1Char(' ') + QString::fromLatin1(kBaseCaption));
  // The window is the session's parent, and m_client is the session's client, used without being
  // owned.
  m_session = new TSession(this);
  m_client = m_session->Client();
  // The statement flow reports to the window from here on; the destructor detaches it again.
  m_session->Flow()->SetSink(this);

  BuildLayout();
  RegisterAreas();
  CreateActions();
  CreateMenus();
  WireActions();
  WireDataActions();
  WireStructureCommands();
  CreateQueryBuilder();
  WireDatabaseCommands();
  WireObjectCommands();
  CreateAreas();
  BuildStatusBar();
  BuildBusyParts();
  connect(m_client, &TMysqlClient::StateChanged, this, &TForm1::OnClientState);
  connect(m_client, &TMysqlClient::StatusMessage, this, &TForm1::AddJournal);
  // A popup menu's own event loop would hold a finished statement until the menu closes.
  connect(m_client, &TMysqlClient::AnswerHeldByNestedLoop, this, [] {
    // Each active popup is closed in turn. If closing did not change which popup is active, the
    // loop stops, so one popup that stays open cannot spin it forever.
    QWidget* closed = nullptr;
    while (QWidget* popup = QApplication::activePopupWidget()) {
      if (popup == closed) break;
      closed = popup;
      popup->close();
    }
  });
  // The language file replaces catalog texts and window texts before anything shows them.
  QString languageError;
  MarkNotBuiltCommands();  // first, so the language file translates the hint too
  if (!StartLanguage(this, InstallPaths::LanguageFolder(), &languageError)) AddJournal(languageError);
  MarkNotBuiltCommands();
  ApplyCatalogCaptions();

  // The help pages travel beside the program.
  const QString helpIndex = TDataFolders::HelpFolder() + QStringLiteral("/index.html");
  // A missing help index is reported once at start, with its full path appended to the message.
  if (!QFileInfo::exists(helpIndex))
    ShowMessage(this, QMessageBox::Information, Catalog::Text("msgHelpNotFound") + helpIndex);

  // The error log describes one run only.
  QFile::remove(TDataFolders::ErrorLogFile());
  // A history that cannot be read is told now, not when the first statement would add
  // to it.
  if (!TSqlHistory::FileReadable(TDataFolders::HistoryFile(), &m_historyError)) ReportFailure(m_historyError);

  // The object pages open on their first tab, the Fields page.
  m_objectPages->setCurrentIndex(0);
}

TForm1::~TForm1() {
  // The session outlives this part of the window: nothing may report to it any more.
  m_session->Flow()->SetSink(nullptr);
  // The builder asks the window for columns and the SQL box: it lets go first.
  ReleaseQueryBuilder();
  // The tree controller talks to views inside the docks: it goes before they do.
  delete m_connectionTree;
  // Reset so that code which checks m_connectionTree, such as ApplyCatalogCaptions, sees no tree
  // after this point.
  m_connectionTree = nullptr;
}

void TForm1::BuildLayout() {
  m_centre = new QWidget(this);
  auto* layout = new QVBoxLayout(m_centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The central widget stacks the start page, the hidden info banner and the hidden object pages
  // from top to bottom.
  m_startPage = new TStartPage(m_centre);
  connect(m_startPage, &TStartPage::TileActivated, this, &TForm1::OnTileActivated);
  connect(m_startPage, &TStartPage::EmptyActivated, this, &TForm1::AddConnection);
  connect(m_startPage, &TStartPage::TileContextMenu, this, &TForm1::ShowTileMenu);
  layout->addWidget(m_startPage);

  m_infoBanner = new QLabel(m_centre);
  m_infoBanner->setObjectName(QStringLiteral("InfoBanner"));
  m_infoBanner->setFixedHeight(34);
  m_infoBanner->setIndent(8);
  m_infoBanner->setVisible(false);
  layout->addWidget(m_infoBanner);

  m_objectPages = new QTabWidget(m_centre);
  m_objectPages->setObjectName(QStringLiteral("PageControl1"));
  for (const char* page : {"Fields", "Indexes", "Data"}) {
    auto* w = new QWidget;
    // The tabs are named "tsFields", "tsIndexes" and "tsData"; the structure host finds its pages
    // by these names.
    w->setObjectName(QStringLiteral("ts") + QString::fromLatin1(page));
    m_objectPages->addTab(w, QString::fromLatin1(page));
  }
  m_objectPages->addTab(BuildSqlPage(), QStringLiteral("SQL Editor"));
  m_objectPages->setVisible(false);
  // The pages are the only part with a stretch factor, so they take all the spare height.
  layout->addWidget(m_objectPages, 1);
  setCentralWidget(m_centre);

  m_connectionDock = new QDockWidget(QStringLiteral("Connection"), this);
  m_connectionDock->setObjectName(QStringLiteral("dpConnection"));
  m_tree = new QTreeView(m_connectionDock);
  m_tree->setObjectName(QStringLiteral("DBTree"));
  m_tree->setAccessibleName(QStringLiteral("Connection objects"));
  m_tree->setHeaderHidden(true);
  m_connectionDock->setWidget(m_tree);
  addDockWidget(Qt::LeftDockWidgetArea, m_connectionDock);

  m_infoDock = new QDockWidget(QStringLiteral("Info"), this);
  m_infoDock->setObjectName(QStringLiteral("dpInfo"));
  auto* infoPanel = new TInfoPanel(m_infoDock);
  m_infoPanel = infoPanel;
  m_infoPanel->setAccessibleName(QStringLiteral("Server information"));
  // A double-click inserts into the SQL box in front: the editor's page or a result page.
  connect(infoPanel, &TInfoPanel::InsertRequested, this, [this](const QString& text) {
    if (!m_resultPages) return;
    QWidget* current = m_objectPages->currentWidget();
    // The text is inserted only while the SQL editor page or one of the result pages is in front;
    // any other page ignores the double-click.
    if (current != m_sqlPage && !m_resultPages->Pages().contains(qobject_cast<TResultPage*>(current))) return;
    InsertIntoSqlBox(m_resultPages->ActiveSqlBox(), text);
  });
  m_infoPanel->setObjectName(QStringLiteral("InfoTree"));
  m_infoPanel->setColumnCount(3);
  m_infoPanel->setUniformRowHeights(true);
  FitListColumns(m_infoPanel, QStringLiteral("InfoTree"), &Settings().columnWidths);
  m_infoDock->setWidget(m_infoPanel);
  addDockWidget(Qt::LeftDockWidgetArea, m_infoDock);
  // Info and connection share one tabbed dock area; raise puts the connection tab in front.
  tabifyDockWidget(m_connectionDock, m_infoDock);
  m_connectionDock->raise();

  m_outputDock = new QDockWidget(QStringLiteral("Output"), this);
  m_outputDock->setObjectName(QStringLiteral("dpOutput"));
  m_outputPages = new QTabWidget(m_outputDock);
  m_outputPages->setObjectName(QStringLiteral("OutputPages"));
  m_journal = new QPlainTextEdit;
  m_journal->setObjectName(QStringLiteral("Journal"));
  m_journal->setAccessibleName(QStringLiteral("Journal"));
  m_journal->setReadOnly(true);
  m_journal->setUndoRedoEnabled(false);
  m_journal->setLineWrapMode(QPlainTextEdit::NoWrap);
  FollowEnd(m_journal);
  m_outputPages->addTab(m_journal, QStringLiteral("Journal"));
  m_messages = new QTreeWidget;
  m_messages->setObjectName(QStringLiteral("MessagesList"));
  m_messages->setAccessibleName(QStringLiteral("Messages"));
  m_messages->setHeaderLabels({QStringLiteral("Level"), QStringLiteral("Code"), QStringLiteral("Message")});
  m_messages->setRootIsDecorated(false);
  m_messages->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_messages->setSelectionMode(QAbstractItemView::ExtendedSelection);  // Copy takes the rows chosen
  m_messages->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_messages->header()->setSectionsClickable(false);
  m_messages->setColumnWidth(0, 120);
  m_messages->setColumnWidth(1, 80);
  FitListColumns(m_messages, QStringLiteral("MessagesList"), &Settings().columnWidths);
  // A right-click shows the list's own actions, which are only Clear messages.
  m_messages->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* clearMessages = new QAction(QStringLiteral("Clear messages"), m_messages);
  clearMessages->setObjectName(QStringLiteral("actClearMessages"));
  connect(clearMessages, &QAction::triggered, m_messages, &QTreeWidget::clear);
  m_messages->addAction(clearMessages);
  m_outputPages->addTab(m_messages, QStringLiteral("Messages"));
  m_outputDock->setWidget(m_outputPages);
  addDockWidget(Qt::BottomDockWidgetArea, m_outputDock);

  // The query builder's panels; their contents come with the builder's actions.
  m_builderDock = new QDockWidget(QStringLiteral("Query builder"), this);
  m_builderDock->setObjectName(QStringLiteral("dpQueryBuilder"));
  addDockWidget(Qt::BottomDockWidgetArea, m_builderDock);
  m_optionsDock = new QDockWidget(QStringLiteral("Query options"), this);
  m_optionsDock->setObjectName(QStringLiteral("dpQueryOptions"));
  addDockWidget(Qt::BottomDockWidgetArea, m_optionsDock);
  // The options dock is placed below the builder dock; both start hidden until the builder needs
  // them.
  splitDockWidget(m_builderDock, m_optionsDock, Qt::Vertical);
  m_builderDock->setVisible(false);
  m_optionsDock->setVisible(false);

  m_connectionDock->setVisible(false);
  m_infoDock->setVisible(false);
  m_outputDock->setVisible(false);
}

void TForm1::BuildStatusBar() {
  // Three fixed-width panels, indexed 0 to 2, in the order of these widths; panel 1 receives the
  // hints.
  for (int width : {160, 250, 250}) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(m_statusPanels.size()));
    panel->setMinimumWidth(width);
    panel->setMaximumWidth(width);
    statusBar()->addWidget(panel);
    m_statusPanels << panel;
  }
  m_clientStateButton = new QToolButton(this);
  m_clientStateButton->setObjectName(QStringLiteral("ClientStateButton"));
  m_clientStateButton->setAccessibleName(QStringLiteral("Client state"));
  m_clientStateButton->setAutoRaise(true);
  m_clientStateButton->setFixedSize(22, 20);
  m_clientStateButton->setToolTip(QStringLiteral("Get client status"));
  m_clientStateButton->setIcon(ClientStateIcon(csDisconnected));
  connect(m_clientStateButton, &QToolButton::clicked, this, &TForm1::ShowClientStatus);
  statusBar()->addPermanentWidget(m_clientStateButton);
  // Hints of commands and controls go to the second panel, not over the others.
  // An empty hint (the mouse left the control) clears the panel.
  auto forwarding = std::make_shared<bool>(false);
  // clearMessage emits messageChanged again with an empty text. The shared flag makes that second
  // call return at once, so the hint just written to panel 1 is not wiped. The flag is shared
  // because the lambda holds its own copy of the pointer.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this, forwarding](const QString& text) {
    if (*forwarding) return;
    m_statusPanels[1]->setText(text);
    if (text.isEmpty()) return;
    *forwarding = true;
    statusBar()->clearMessage();
    *forwarding = false;
  });
}

QLabel* TForm1::StatusPanel(int index) const {
  // An index outside the panel list gives null.
  return index >= 0 && index < m_statusPanels.size() ? m_statusPanels[index] : nullptr;
}

QAction* TForm1::Action(const QString& name) const { return m_actions.value(name); }
QAction* TForm1::Action(TCommand command) const {
  const int i = static_cast<int>(command);
  // Any value outside 0..kCommandCount-1 gives null instead of reading past the command table.
  return i >= 0 && i < kCommandCount ? m_commands[static_cast<size_t>(i)] : nullptr;
}
QStringList TForm1::ActionNames() const { return m_actionOrder; }

void TForm1::ApplyCatalogCaptions() {
  // The tree's captions are renewed only once the tree exists.
  if (m_connectionTree) m_connectionTree->ApplyCatalogCaptions();
  m_infoPanel->setHeaderLabels(
      {Catalog::Text("infoColumnName"), Catalog::Text("infoColumnValue"), Catalog::Text("infoColumnComment")});
}

void TForm1::OnClientState(int state) {
  m_clientStateButton->setIcon(ClientStateIcon(state));
  // repaint draws the new picture at once, without waiting for the event loop.
  m_clientStateButton->repaint();
}

void TForm1::ShowClientStatus() {
  if (!m_client->Connected()) {
    ShowMessage(this, QMessageBox::Information, Catalog::Text("msgStatusNotAvailable"));
    return;
  }
  QString text = m_session->Flow()->Statistics();
  // The statement, not the protocol's process-list command, which newer servers dropped.
  const TStatementResult list = m_session->Flow()->Read(ServerSql::ShowProcessList());
  if (TMysqlResult* processes = list.rows.get()) {
    // Each process row adds one "column: value" line per column, so two rows of eight columns add
    // sixteen lines.
    for (; !processes->Eof(); processes->Next()) {
      for (int c = 0; c < processes->ColumnCount(); ++c)
        text += QLatin1Char('\n') + processes->Column(c).name + QStringLiteral(": ") + processes->Value(c);
    }
  }
  ShowMessage(this, QMessageBox::Information, text);
}

void ShowHelpPage(const QString& topic) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(TDataFolders::HelpFolder() + QLatin1Char('/') + topic));
}

void TForm1::ShowHelpTopic(const QString& topic) { ShowHelpPage(topic); }

void TForm1::LoadStartPage() {
  const TAppSettings& s = Settings();
  // The page is cleared and rebuilt from the settings on every call, so it can be called again
  // after any change.
  m_startPage->Clear();
  m_startPage->DefineGroup(tgTasks, Catalog::Text("grpTasks"));
  m_startPage->DefineGroup(tgMyConnections, Catalog::Text("grpMyConnections"));
  m_startPage->DefineGroup(tgServices, Catalog::Text("grpServices"));
  if (s.displayCommonTasks) {
    const TStartTile tasks[] = {
        {Catalog::Text("cptAddConnection"), Catalog::Text("cptCreatenewConnection"),
         Catalog::Text("cptAddConnectionLong"), tiAddConnection, tgTasks, QString()},
        {Catalog::Text("cptConnect"), Catalog::Text("cptConnectToServer"), Catalog::Text("cptConnectLong"), tiConnect,
         tgTasks, QString()},
        {Catalog::Text("cptTransfertables"), Catalog::Text("cptTransferTablesLong"), QString(), tiTransfer, tgTasks,
         QString()},
        {Catalog::Text("cptSynchronizeTables"), Catalog::Text("cptSynchronizeTablesLong"), QString(), tiSynchronize,
         tgTasks, QString()},
        {Catalog::Text("cptSettings"), Catalog::Text("cptSettingsLong"), QString(), tiSettings, tgTasks, QString()},
        {Catalog::Text("cptHelp"), Catalog::Text("cptHelpLong"), QString(), tiHelp, tgTasks, QString()},
    };
    // Each tile is copied, so setting its unavailable text leaves the array unchanged.
    for (TStartTile t : tasks) {
      const std::optional<TCommand> command = t.icon == tiTransfer      ? std::optional(TCommand::actObjectTransfer)
                                              : t.icon == tiSynchronize ? std::optional(TCommand::actDataTransfer)
                                              : t.icon == tiSettings    ? std::optional(TCommand::actSettings)
                                                                        : std::nullopt;
      // Only the transfer, synchronize and settings tiles are tied to commands. While such a
      // command is disabled, its tooltip becomes the tile's unavailable text.
      if (command && !Action(*command)->isEnabled()) t.unavailable = Action(*command)->toolTip();
      m_startPage->AddTile(t);
    }
  }
  if (s.displayMyConnections) AddProfileTiles();
  QList<TStartTile> services;
  for (const TServiceTile& service : ServiceTiles())
    services << TStartTile{service.name, service.line1, service.line2,
                           service.running ? tiServiceRunning : tiServiceStopped, tgServices, QString()};
  m_startPage->AddTiles(services);
}

void TForm1::OnTileActivated(const TStartTile& tile) {
  switch (tile.icon) {
    case tiAddConnection: AddConnection(); break;
    case tiConnect: OpenDirectConnection(); break;
    case tiLocalProfile:
    case tiRemoteProfile:
    case tiSslProfile: OpenSession(tile.caption, TConnectEntry::ProfileTile); break;
    case tiTransfer:
      // The transfer and synchronize tiles run their command only when it exists and is enabled;
      // settings and help are triggered without that check.
      if (QAction* a = Action(QStringLiteral("actObjectTransfer")); a && a->isEnabled()) a->trigger();
      break;
    case tiSynchronize:
      if (QAction* a = Action(QStringLiteral("actDataTransfer")); a && a->isEnabled()) a->trigger();
      break;
    case tiSettings: Action(QStringLiteral("actSettings"))->trigger(); break;
    case tiHelp: Action(QStringLiteral("actHelp"))->trigger(); break;
    case tiServiceRunning:
    case tiServiceStopped:
      ToggleServiceTile(this, tile.caption, tile.icon == tiServiceRunning);
      // The page is rebuilt, so the service tile shows the state the toggle left.
      LoadStartPage();
      break;
    default: break;
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, such as restoring from minimized, skip the start-up steps.
  if (m_firstShowDone) return;
  m_firstShowDone = true;
  const TAppSettings& s = Settings();
  m_infoPanel->setFont(font());
  Action(QStringLiteral("actUseGroupBy"))->setChecked(s.doUseGroupBy);
  Action(QStringLiteral("actQBEnabled"))->setChecked(s.doBuilderEnabled);
  // The check mark is the inverse of hideSysDB: checked means system databases are shown.
  Action(QStringLiteral("actHideSysDb"))->setChecked(!s.hideSysDB);
  Action(QStringLiteral("actShowWarnings"))->setChecked(s.doShowWarnings);
  // The transfers follow the tools folder.
  UpdateCommands();
  FinishStartup();
}

void TForm1::FinishStartup() {
  // The stored theme; an unknown one leaves the program's own style.
  ApplyTheme(Settings().theme);
  LoadUserToolbarsAndLayout();
  // The stored layout may have shown docks; they are hidden again here, so every dock starts
  // hidden whatever layout was saved.
  m_connectionDock->setVisible(false);
  m_infoDock->setVisible(false);
  m_outputDock->setVisible(false);
  m_builderDock->setVisible(false);
  m_optionsDock->setVisible(false);
  LoadStartPage();
  RestorePlacement();
  // An action with no tooltip of its own, or one equal to its caption, shows its caption as
  // tooltip.
  for (QAction* a : std::as_const(m_actions))
    if (a->toolTip().isEmpty() || a->toolTip() == a->text()) a->setToolTip(a->text());
  // Let the window appear before a command-line connect starts.
  QTimer::singleShot(0, this, &TForm1::RunCommandLineArgument);
}

void TForm1::RunCommandLineArgument() {
  const QStringList args = QApplication::arguments();
  // Only the first argument after the program counts. It is ignored when empty or when it starts
  // with "--"; otherwise it is taken as a tile caption, so the arguments {program, "Local"}
  // activate a tile captioned "Local".
  if (args.size() < 2 || args[1].isEmpty() || args[1].startsWith(QLatin1String("--"))) return;
  ActivateTileByCaption(args[1]);
}

bool TForm1::ActivateTileByCaption(const QString& caption) {
  const QList<TStartTile> tiles = m_startPage->Tiles();
  for (int i = 0; i < tiles.size(); ++i) {
    // Captions are compared exactly and case-sensitively, and the first matching tile wins; with
    // no match nothing is activated.
    if (tiles[i].caption == caption) {
      m_startPage->ActivateTile(i);
      return true;
    }
  }
  return false;
}

void TForm1::RestorePlacement() {
  const TAppSettings& s = Settings();
  // A placement from a screen that is gone would leave the window out of reach.
  QList<QRect> screens;
  // The primary screen's area comes first in the list, followed by every other screen's.
  if (QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
  setGeometry(PlacementOnScreen(s.placement, screens));
  // The normal geometry is set before maximizing, so un-maximizing returns to the stored
  // placement.
  if (s.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::RememberPlacement() {
  // Only a normal window's placement is worth keeping; a maximized one keeps the last.
  if (!m_firstShowDone || isMaximized() || isMinimized() || isFullScreen()) return;
  Settings().placement = geometry();
}

void TForm1::SavePlacement() {
  Settings().maximized = isMaximized();
  RememberPlacement();
}

bool TForm1::event(QEvent* event) {
  // Hints go to their status panel, the empty one (the mouse left) too: the status bar
  // would ignore an empty hint after a shown one.
  if (event->type() == QEvent::StatusTip && !m_statusPanels.isEmpty()) {
    // The event is consumed here and never reaches QMainWindow or the status bar.
    m_statusPanels[1]->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Off to a dialog or back from it: the hint of the control that opened it is stale.
  if (event->type() == QEvent::ActivationChange && !m_statusPanels.isEmpty()) m_statusPanels[1]->clear();
  // The maximized flag is kept up to date on every state change, not only at close.
  if (event->type() == QEvent::WindowStateChange) Settings().maximized = isMaximized();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  RememberPlacement();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RememberPlacement();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (ConnectionBusy()) {
    // The statement is stopped first; the window closes once it has ended.
    m_closeAfterStop = true;
    StopStatement();
    // Ignoring the event keeps the window open; m_closeAfterStop records that a close is wanted
    // once the statement has ended.
    event->ignore();
    return;
  }
  // The connection is closed first, then placement, editor settings and the toolbars with their
  // layout are stored before the close is accepted.
  CloseConnection();
  SavePlacement();
  StoreSqlEditorSettings();
  SaveUserToolbarsAndLayout();
  event->accept();
}
