// The "SQL Editor" page: the editor with its toolbar, history, completion and search,
// and the statement runner with its result pages.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/sql_completion.h"
#include "data/code_pages.h"
#include "data/data_grid_model.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "query/editor_settings.h"
#include "query/history_box.h"
#include "query/history_commands.h"
#include "query/query_toolbar.h"
#include "query/result_pages.h"
#include "query/search_commands.h"
#include "query/server_help_panel.h"
#include "query/sql_editor.h"
#include "query/sql_file.h"
#include "query/sql_lexer.h"
#include "query/sql_runner.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"

// Only the empty page with its margin-less vertical layout is made here; EnsureSqlPage fills it
// later and casts that layout back to QVBoxLayout.
QWidget* TForm1::BuildSqlPage() {
  m_sqlPage = new QWidget;
  m_sqlPage->setObjectName(QStringLiteral("tsSQLEditor"));
  auto* layout = new QVBoxLayout(m_sqlPage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return m_sqlPage;
}

// The editor, its helpers and the result pages are made when first needed (at the first
// connect, or when a command asks for them), not at start-up: the page is hidden until
// a connection exists.
void TForm1::EnsureSqlPage() {
  // m_sqlEditor marks the page as filled, so every accessor can call this repeatedly at no cost.
  if (m_sqlEditor) return;
  QWidget* page = m_sqlPage;
  // The cast relies on BuildSqlPage having given the page a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  m_queryToolBar = new QToolBar(QStringLiteral("Query"), page);
  m_queryToolBar->setObjectName(QStringLiteral("ToolbarQuery"));
  m_queryToolBar->setIconSize(QSize(16, 16));
  layout->addWidget(m_queryToolBar);
  ApplyQueryToolbarToggle();
  m_sqlEditor = new TSqlEditor(page);
  m_sqlEditor->setObjectName(QStringLiteral("SQLBox"));
  layout->addWidget(m_sqlEditor, 1);
  // WireSqlPage needs the editor and the query toolbar to exist already, and it creates m_history,
  // which the next lines use.
  WireSqlPage();
  ApplySqlEditorSettings();
  // The page may be made after connecting, so the history is told the current state here.
  m_history->SetConnected(m_client->Connected());
}

void TForm1::WireSqlPage() {
  m_completion = new TSqlCompletion(this);
  // The completion asks the window to load the columns of the tables it names.
  m_completion->SetColumnSource([this](const QList<TCompletionObject>& tables) { LoadCompletionColumns(tables); });
  FeedCompletion();
  m_completion->LoadFileLists(TDataFolders::DataFolder());
  m_sqlEditor->SetCompletion(m_completion);
  m_sqlEditor->SetContextActions({Action(QStringLiteral("actNewSQLPanel")), nullptr, Action(QStringLiteral("editUndo")),
                                  Action(QStringLiteral("editRedo")), nullptr, Action(QStringLiteral("EditCut1")),
                                  Action(QStringLiteral("EditCopy1")), Action(QStringLiteral("EditPaste1")),
                                  Action(QStringLiteral("EditDelete1")), Action(QStringLiteral("EditSelectAll1")),
                                  nullptr, Action(QStringLiteral("editFind")), Action(QStringLiteral("editReplace")),
                                  nullptr, Action(QStringLiteral("editFindNext")),
                                  Action(QStringLiteral("editFindPrior"))});
  // Undo and redo follow only the main editor's state.
  connect(m_sqlEditor, &TSqlEditor::UndoAvailable, Action(QStringLiteral("editUndo")), &QAction::setEnabled);
  connect(m_sqlEditor, &TSqlEditor::RedoAvailable, Action(QStringLiteral("editRedo")), &QAction::setEnabled);
  connect(m_sqlEditor, &TSqlEditor::HelpRequested, this, &TForm1::ShowHelpOnWord);

  m_historyBox = new TSqlHistoryBox(m_queryToolBar);
  m_historyBox->setAccessibleName(QStringLiteral("SQL history"));
  m_history = new TSqlHistoryCommands(TDataFolders::HistoryFile(), m_sqlEditor, m_historyBox,
                                      Action(QStringLiteral("actPriorHistory")),
                                      Action(QStringLiteral("actNextHistory")), this);
  connect(Action(QStringLiteral("actPriorHistory")), &QAction::triggered, m_history, &TSqlHistoryCommands::Previous);
  connect(Action(QStringLiteral("actNextHistory")), &QAction::triggered, m_history, &TSqlHistoryCommands::Next);
  // Told once: a history found unreadable at start is not told again here.
  connect(m_history, &TSqlHistoryCommands::Failed, this, [this](const QString& error) {
    // The first report is compared with the error stored at start and clears it. For example, with
    // m_historyError "X", a first Failed("X") is dropped and a second Failed("X") is reported.
    if (error != std::exchange(m_historyError, QString())) ReportFailure(error);
  });
  connect(m_history, &TSqlHistoryCommands::Notice, this, &TForm1::AddJournal);

  m_search = new TSqlSearchCommands(m_sqlEditor, this);
  // Each search action first brings the editor's page forward, then runs the command with the
  // window as parent.
  auto searchCommand = [this](const char* name, void (TSqlSearchCommands::*command)(QWidget*)) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, command] {
      m_objectPages->setCurrentWidget(m_sqlEditor->parentWidget());
      (m_search->*command)(this);
    });
  };
  searchCommand("editFind", &TSqlSearchCommands::Search);
  searchCommand("editReplace", &TSqlSearchCommands::Replace);
  searchCommand("editFindNext", &TSqlSearchCommands::FindNext);
  searchCommand("editFindPrior", &TSqlSearchCommands::FindPrevious);
  connect(m_search, &TSqlSearchCommands::NotFound, this,
          [this] { m_statusPanels[2]->setText(Catalog::Text("msgTextNotFound")); });

  // Extra SQL boxes on the result pages share the main editor's completion and help handling and
  // take the current settings.
  auto createSqlBox = [this](QWidget* parent) -> QsciScintilla* {
    auto* box = new TSqlEditor(parent);
    box->SetCompletion(m_completion);
    connect(box, &TSqlEditor::HelpRequested, this, &TForm1::ShowHelpOnWord);
    box->ApplySettings();
    return box;
  };
  m_resultPages = new TResultPages(m_objectPages, 4, this, m_sqlEditor, createSqlBox, this);
  m_resultPages->UseCommandActions(
      Action(QStringLiteral("actNewSQLPanel")), Action(QStringLiteral("actCloseAllResults")),
      Action(QStringLiteral("actLoadSQLFromFile")), Action(QStringLiteral("actSaveSQLToFile")));
  m_runner = new TSqlRunner(m_session, this, m_resultPages, m_sqlEditor, this);
  connect(m_resultPages, &TResultPages::RefreshRequested, m_runner, &TSqlRunner::RefreshSql);
  connect(Action(QStringLiteral("actExecSQL")), &QAction::triggered, m_runner, &TSqlRunner::ExecuteSql);
  connect(Action(QStringLiteral("actExecSQLFile")), &QAction::triggered, m_runner,
          qOverload<>(&TSqlRunner::ExecuteSqlFile));
  connect(Action(QStringLiteral("actLoadSQLFromFile")), &QAction::triggered, this,
          [this] { LoadSqlFromFileCommand(this, m_resultPages->ActiveSqlBox()); });
  connect(Action(QStringLiteral("actSaveSQLToFile")), &QAction::triggered, this,
          [this] { SaveSqlToFileCommand(this, m_resultPages->ActiveSqlBox()); });

  // The runner's action is registered under this name so that Action("actDisplayAsTable") finds
  // it, as FillQueryToolBar looks actions up by name.
  m_runner->DisplayAsTableAction()->setObjectName(QStringLiteral("actDisplayAsTable"));
  m_actions.insert(QStringLiteral("actDisplayAsTable"), m_runner->DisplayAsTableAction());
  FillQueryToolBar(
      m_queryToolBar, [this](const QString& name) { return Action(name); }, m_historyBox);
  m_queryToolBar->addAction(m_stopAction);
  // Started last, after its Failed and Notice signals are connected, so nothing it reports at
  // start is lost.
  m_history->Start();
}

void TForm1::ApplySqlEditorSettings() {
  // Does nothing before the page is filled.
  if (!m_sqlEditor) return;
  ApplyHighlighterColors(m_sqlEditor->SqlLexer());
  m_sqlEditor->ApplySettings();
}

void TForm1::ApplyChangedSettings() {
  UpdateCommands();
  // Every SQL editor of the window: the main one and the result pages' SQL boxes.
  for (TSqlEditor* editor : findChildren<TSqlEditor*>()) {
    ApplyHighlighterColors(editor->SqlLexer());
    editor->ApplySettings();
  }
  // The data window is touched only when it exists; the grid's conversion is rebuilt from the
  // encoding settings and its viewport repainted.
  if (m_dataWindow) {
    m_dataWindow->ApplyPresentationFont();
    const TAppSettings& s = Settings();
    m_dataWindow->Grid()->Model()->SetConversion(
        CodePages::TConversion::FromSettings(s.defaultEncodingFrom, s.defaultEncodingTo));
    m_dataWindow->Grid()->viewport()->update();
  }
  LoadStartPage();
}

void TForm1::StoreSqlEditorSettings() {
  if (m_sqlEditor) StoreHighlighterColors(m_sqlEditor->SqlLexer());
}

// Each accessor fills the page first, so callers never see these members null.
QsciScintilla* TForm1::ActiveSqlBox() {
  EnsureSqlPage();
  return m_resultPages->ActiveSqlBox();
}

TSqlEditor* TForm1::SqlEditor() {
  EnsureSqlPage();
  return m_sqlEditor;
}

TResultPages* TForm1::ResultPages() {
  EnsureSqlPage();
  return m_resultPages;
}

TSqlRunner* TForm1::Runner() {
  EnsureSqlPage();
  return m_runner;
}

void TForm1::ShowHelpOnWord(const QString& topic, const QString& word) {
  // A shipped page first; otherwise what the connected server knows about the word.
  if (QFileInfo::exists(TDataFolders::HelpFolder() + QLatin1Char('/') + topic)) {
    ShowHelpTopic(topic);
    return;
  }
  // With no connection, or while the flow is busy, only the status panel is told.
  if (!m_client->Connected() || m_session->Flow()->Busy()) {
    m_statusPanels[2]->setText(QStringLiteral("No help page for ") + word);
    return;
  }
  const TStatementResult result =
      m_session->Flow()->Read(ServerSql::Help(word, [this](const QString& v) { return m_client->QuoteString(v); }));
  QStringList columns;
  QList<QStringList> rows;
  if (TMysqlResult* r = result.rows.get()) {
    // Column names and every row's values are copied out as strings for the panel.
    for (int i = 0; i < r->ColumnCount(); ++i) columns << r->Column(i).name;
    for (; !r->Eof(); r->Next()) {
      QStringList row;
      for (int i = 0; i < r->ColumnCount(); ++i) row << r->Value(i);
      rows << row;
    }
  }
  // The panel is made and docked on the right at first use, then reused.
  if (!m_serverHelp) {
    m_serverHelp = new TServerHelpPanel(this);
    addDockWidget(Qt::RightDockWidgetArea, m_serverHelp);
  }
  m_serverHelp->ShowHelp(word, columns, rows);
}
