#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/commands.h"
#include "core/session.h"
#include "core/session_profile.h"
#include "core/workbench.h"
#include "mysql/server_version.h"
#include "settings/user_toolbars.h"
#include "ui/command_actions.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTimer;
class QsciScintilla;
class QToolBar;
class TResultPages;
class TSqlCompletion;
class TSqlEditor;
class TSqlHistoryBox;
class TSqlHistoryCommands;
class TSqlRunner;
class TSqlSearchCommands;
class TServerHelpPanel;
class TMysqlClient;
class TSshTunnel;
class TStartPage;
class TDatabaseCommands;
class TDatabaseHost;
class TObjectCommands;
class TObjectHost;
class TStructureCommands;
class TStructureHost;
class TConnectionTree;
class TfrmExtraTable;
class TMySQLTable;
class TQueryBuilder;
class TQueryBuilderHost;
class TArea;
class TAreaHost;
struct TStartTile;
struct TCompletionObject;

// Opens a page of the shipped help (a path below the help folder) in the desktop's
// viewer. Dialogs call it whoever opened them.
void ShowHelpPage(const QString& topic);

// Which way a connect was asked for; decides how a failure is reported.
enum class TConnectEntry { ProfileTile, SessionManager, Direct };

// The main window: every other part of the program lives in it. Owns the session (the
// one server connection and what is known about it), the start page, the docks (connection tree, server information,
// output) and the object pages. Connection handling lives in main_connection.cpp, the command table in
// main_actions.cpp; which commands are enabled is EnabledCommands' (core/commands.h), applied by UpdateCommands.
class TForm1 final : public QMainWindow, public TWorkbench, public TCommandActions {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TForm1)

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Commands, by their action names ("actConnect"); nullptr for an unknown name.
  QAction* Action(const QString& name) const;
  QAction* Action(TCommand command) const override;
  QStringList ActionNames() const;
  // What the enabled commands depend on now (connection, version, tools, busy, the tree's
  // selection), and setting the actions from a set (the area commands stay as they are).
  TCommandState CommandState() const;
  void ApplyCommands(const TCommandSet& enabled);

  TSession* Session() const { return m_session; }
  TMysqlClient* Client() const { return m_client; }
  TConnectionTree* ConnectionTree() const { return m_connectionTree; }
  // The create-database dialog and statement (the restore dialog creates its target so):
  // the name created, empty when cancelled, SQL only or refused.
  QString AskCreateDatabase();
  QPlainTextEdit* Journal() const { return m_journal; }
  QTreeWidget* InfoPanel() const { return m_infoPanel; }
  TStartPage* StartPage() const { return m_startPage; }
  QTabWidget* ObjectPages() const { return m_objectPages; }
  // The data window (nullptr until "Edit table data" first opens it).
  TfrmExtraTable* DataWindow() const { return m_dataWindow; }
  // "Edit table data": opens the data sheet for the selected table, or closes it.
  void EditTableData();
  QDockWidget* ConnectionDock() const { return m_connectionDock; }
  QDockWidget* InfoDock() const { return m_infoDock; }
  QDockWidget* OutputDock() const { return m_outputDock; }
  QTreeView* TreeView() const { return m_tree; }
  // The visual query builder and its docks ("Query builder", "Query options").
  // Made when first asked for (its panels shown).
  TQueryBuilder* QueryBuilder();
  QDockWidget* QueryBuilderDock() const { return m_builderDock; }
  QDockWidget* QueryOptionsDock() const { return m_optionsDock; }
  QLabel* StatusPanel(int index) const;
  QToolButton* ClientStateButton() const { return m_clientStateButton; }

  // Appends one line to the journal.
  void AddJournal(const QString& line);
  QStringList JournalLines() const;

  // Connection state other parts read; the session holds it.
  int VersionClass() const { return m_session->VersionClass(); }
  const TServerVersion& ServerVersionInfo() const { return m_session->Version(); }
  bool TriggersViewSupported() const { return m_session->TriggersViewSupported(); }
  QString CurrentSessionName() const { return m_session->SessionName(); }
  bool HasAllPrivileges() const { return m_session->HasAllPrivileges(); }
  qint64 TunnelProcessId() const { return m_tunnelProcessId; }
  QString DatabaseFilter() const { return m_session->DatabaseFilter(); }
  const QStringList& ServerCharsets() const { return m_session->Charsets(); }
  const QStringList& ServerCollations() const { return m_session->Collations(); }
  const QStringList& ServerEngines() const { return m_session->Engines(); }

  // Connecting and disconnecting.
  void OpenDirectConnection();
  // Connects with a stored profile; asks for passwords the secret store cannot give.
  bool OpenSession(const QString& name, TConnectEntry entry = TConnectEntry::ProfileTile);
  void AddConnection();
  void ShowSessionManager();
  bool ConnectWith(const TSessionProfile& profile, const QString& sessionName, TConnectEntry entry);
  // Test seam: called with the name of each step after the connection opened
  // ("statistics", "tree", "server info", "charset"), before the step runs.
  void SetConnectStepHook(std::function<void(const QString& step)> hook) { m_connectStepHook = std::move(hook); }
  void CloseConnection();
  void LoadServerInfo(bool withGrantsLine);
  void ChangeUser();
  void ChangeCharset();
  void ShowClientStatus();
  // Fills the Messages page from the server's warnings of the last statement; true
  // when the list has rows.
  bool LoadWarnings() override;
  // TWorkbench (main_workbench.cpp).
  void Journal(const QString& text) override;
  void ReportSqlError(const QString& statement, const TSqlError& error) override;
  void ShowJournal() override;
  void ClearMessages() override;
  void ReportFailure(const QString& message) override;
  void ShowError(const QString& text) override;
  bool AskConfirmation(const QString& caption, const QString& text) override;
  void RunCommand(TCommand command) override;
  void UpdateCommands() override;
  void PutIntoSqlEditor(const QString& text) override;
  void AppendToSqlEditor(const QString& text) override;
  void ShowSqlEditor() override;
  bool HistoryEnabled() const override;
  void AddToHistory(const QString& text) override;
  void ShowStatus(int panel, const QString& text) override;
  // An error no command handled: it goes to the journal and the error log, never lost.
  void ReportUnhandledError(const QString& what);
  // Writes the settings file and the tool folders when the program ends; a file that
  // cannot be written is told (journal, error log, message) instead of lost silently.
  bool SaveSettingsAtExit();
  QTreeWidget* MessagesList() const { return m_messages; }
  QTabWidget* OutputPages() const { return m_outputPages; }
  qint64 MaxAllowedPacket() const { return m_session->MaxAllowedPacket(); }

  // The active result page's SQL box, or the main SQL editor.
  QsciScintilla* ActiveSqlBox();
  TSqlEditor* SqlEditor();
  TResultPages* ResultPages();
  TSqlRunner* Runner();

  // main_busy.cpp: the busy state, Stop, progress and lost connections.
  // "Stop" (Query toolbar, Esc in the SQL editor and result pages, beside the status
  // bar's progress): on only while a statement or connect runs.
  QAction* StopAction() const { return m_stopAction; }
  void StopStatement();
  // A statement or connect is running on the session's connection.
  bool ConnectionBusy() const;

  void LoadStartPage();
  // After the Settings dialog's OK: the tool commands, the SQL editors and highlighter,
  // the data window and the start page follow the settings.
  void ApplyChangedSettings();
  // Acts as a double-click on the first tile whose caption is exactly 'caption'.
  bool ActivateTileByCaption(const QString& caption);
  void ApplyCatalogCaptions();
  void ShowHelpTopic(const QString& topic);
  // F1 in an SQL box: the word's help page, else the server's help in the Help panel.
  void ShowHelpOnWord(const QString& topic, const QString& word);
  // The Help panel with the server's help; nullptr until F1 first needed it.
  TServerHelpPanel* ServerHelpPanel() const { return m_serverHelp; }

  // View menu (main_view.cpp): its toggles by name ("actViewOutput"), the themes ("Default"
  // first, then the styles Qt offers) and applying one (false for an unknown theme), and
  // showing a user toolbar by its place in the user toolbars file (built when first shown).
  QAction* ViewToggle(const QString& name) const;
  static QStringList ThemeNames();
  bool ApplyTheme(const QString& theme);
  void ShowUserToolbar(int index, bool show);
  // View > Toolbars > "Modify toolbars": edits the user toolbars and rebuilds them.
  void ModifyUserToolbars();
  void ReplaceUserToolbars(const QList<TUserToolbar>& toolbars);
  const QList<TUserToolbar>& UserToolbars() const { return m_userToolbars; }
  QList<QToolBar*> UserToolbarsBuilt() const { return m_userToolbarBars; }
  // How many user toolbars are built and placed at start-up; the others wait in the
  // Toolbars menu.
  static constexpr int kUserToolbarsBuiltAtStart = 32;

 protected:
  QMenu* createPopupMenu() override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // main_window.cpp
  void BuildLayout();
  void BuildStatusBar();
  void FinishStartup();
  void LoadUserToolbarsAndLayout();
  void SaveUserToolbarsAndLayout();
  void RestorePlacement();
  void RememberPlacement();
  void SavePlacement();
  void OnTileActivated(const TStartTile& tile);
  void OnClientState(int state);
  void RunCommandLineArgument();

  // main_view.cpp
  void CreateViewToggles(QMenu* view);
  void FillToolbarsMenu(QMenu* menu);
  void FillThemesMenu(QMenu* menu);
  QToolBar* BuildUserToolbar(const TUserToolbar& def);
  void ApplyQueryToolbarToggle();
  bool InfoBannerWanted() const;

  // main_actions.cpp
  void CreateActions();
  void CreateMenus();
  void WireActions();
  // Cut, Copy, Paste, Delete and Select all for the control that has the focus.
  void UpdateEditCommands();
  // Commands whose work is not built yet: off, with a tool tip saying so.
  void MarkNotBuiltCommands();
  QString NotBuiltHint() const;

  // main_structure.cpp
  void WireStructureCommands();
  // The index and foreign-key lists' context menus, once the tree exists.
  void WireStructureLists();
  // main_objects.cpp: views, routines, triggers and UDFs; the trigger list's menu.
  void WireObjectCommands();
  void WireObjectLists();

  // main_database.cpp
  void WireDatabaseCommands();

  // main_areas.cpp: the areas of shell/areas.cpp. Their commands are registered before
  // the actions are made; the areas themselves once every action is wired.
  void RegisterAreas();
  void CreateAreas();
  void TellAreasConnection(bool connected);

  // main_sql.cpp
  QWidget* BuildSqlPage();
  void EnsureSqlPage();
  void WireSqlPage();
  void ApplySqlEditorSettings();
  void StoreSqlEditorSettings();

  // main_builder.cpp
  void CreateQueryBuilder();
  void ReleaseQueryBuilder();

  // main_sessions.cpp
  void AddProfileTiles();
  void ShowTileMenu(int index, const QPoint& globalPos);

  // main_journal.cpp
  void WriteErrorLog(const QString& statement, unsigned int errorNumber, const QString& errorText);
  QString m_historyError;  // the SQL history's read failure, told at start
  void SetMessagesImage(int image);

  // main_tree.cpp
  void CreateConnectionTree();
  void FeedCompletion();
  // The completion's column source: reads the columns of the tables the editor names.
  void LoadCompletionColumns(const QList<TCompletionObject>& tables);

  // main_busy.cpp
  void BuildBusyParts();
  void OnBusyChanged();
  void UpdateProgress();
  void OnConnectionLost();
  // main_data.cpp
  void WireDataActions();
  void ShowDataTable(TMySQLTable* table);
  void CloseDataSheet(bool saveState);
  void DataSheetLetGo();
  void DataSheetSchemaCheck();
  TDataSheetState DataSheetState() const;

  // main_connection.cpp
  // False when the connection was lost during one of its steps.
  bool AfterConnect(const TSessionProfile& profile);
  bool StartTunnel(const TSessionProfile& profile, QString* error);
  void StopTunnel();
  void OnTunnelWatch();
  void ReportConnectFailure(TConnectEntry entry, const QString& error);
  void ShowMainState(bool connected);
  void ApplyToolsFolderFromServer();

  TSession* m_session = nullptr;
  TMysqlClient* m_client = nullptr;  // the session's
  std::unique_ptr<TAreaHost> m_areaHost;
  std::vector<std::unique_ptr<TArea>> m_areas;
  TConnectionTree* m_connectionTree = nullptr;
  std::unique_ptr<TStructureHost> m_structureHost;
  TStructureCommands* m_structure = nullptr;
  std::unique_ptr<TDatabaseHost> m_databaseHost;
  TDatabaseCommands* m_databaseCommands = nullptr;
  std::unique_ptr<TObjectHost> m_objectHost;
  TObjectCommands* m_objects = nullptr;
  QTimer* m_tunnelWatch = nullptr;  // notices the session's tunnel ending
  qint64 m_tunnelProcessId = 0;     // of the tunnel the watch looks after
  QHash<QString, QAction*> m_actions;
  std::array<QAction*, kCommandCount> m_commands{};
  QStringList m_actionOrder;
  QHash<QString, QMenu*> m_menus;
  QList<TUserToolbar> m_userToolbars;
  QAction* m_notBuiltHint = nullptr;  // its text is the "not available yet" tool tip
  QHash<QString, QAction*> m_viewToggles;
  QList<QAction*> m_notBuiltToggles;
  QList<QToolBar*> m_userToolbarBars;  // per m_userToolbars entry; nullptr until built
  QSet<QString> m_userToolbarNames;
  bool m_userToolbarsChanged = false;  // edited since they were read from their file

  TStartPage* m_startPage = nullptr;
  QWidget* m_centre = nullptr;
  QTabWidget* m_objectPages = nullptr;
  QLabel* m_infoBanner = nullptr;
  QWidget* m_sqlPage = nullptr;
  TSqlEditor* m_sqlEditor = nullptr;
  QToolBar* m_queryToolBar = nullptr;
  TSqlCompletion* m_completion = nullptr;
  TSqlHistoryBox* m_historyBox = nullptr;
  TSqlHistoryCommands* m_history = nullptr;
  TSqlSearchCommands* m_search = nullptr;
  TServerHelpPanel* m_serverHelp = nullptr;
  TResultPages* m_resultPages = nullptr;
  TSqlRunner* m_runner = nullptr;
  QDockWidget* m_connectionDock = nullptr;
  QDockWidget* m_infoDock = nullptr;
  QDockWidget* m_outputDock = nullptr;
  QDockWidget* m_builderDock = nullptr;
  QDockWidget* m_optionsDock = nullptr;
  std::unique_ptr<TQueryBuilderHost> m_builderHost;
  TQueryBuilder* m_queryBuilder = nullptr;
  QTreeView* m_tree = nullptr;
  QTreeWidget* m_infoPanel = nullptr;
  QTabWidget* m_outputPages = nullptr;
  QPlainTextEdit* m_journal = nullptr;
  QTreeWidget* m_messages = nullptr;
  QList<QLabel*> m_statusPanels;
  QToolButton* m_clientStateButton = nullptr;

  QAction* m_stopAction = nullptr;
  QLabel* m_progressLabel = nullptr;
  QToolButton* m_progressStop = nullptr;
  QTimer* m_progressTimer = nullptr;
  QElapsedTimer m_busyClock;
  QObject* m_inputGuard = nullptr;  // keeps clicks off the tree and its lists while busy
  bool m_shownBusy = false;
  bool m_closeAfterStop = false;       // the window closes once the statement ended
  bool m_disconnectAfterStop = false;  // the connection closes once the statement ended
  bool m_lossPending = false;          // a lost connection waits to be reported
  QString m_lossText;
  TfrmExtraTable* m_dataWindow = nullptr;
  bool m_dataShown = false;
  QString m_dataHeldDatabase, m_dataHeldTable;  // the sheet's table while the schema is read again

  bool m_firstShowDone = false;
  std::function<void(const QString& step)> m_connectStepHook;
};
