// The main window as the workbench every area reports to.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/catalog.h"
#include "core/commands.h"
#include "platform/data_folders.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/builder/query_builder.h"
#include "query/history_commands.h"
#include "query/sql_editor.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "ui/task_dialog.h"

void TForm1::Journal(const QString& text) { AddJournal(text); }

void TForm1::ShowJournal() { m_outputPages->setCurrentWidget(m_journal); }

void TForm1::ClearMessages() {
  m_messages->clear();
  // The image is reset in the same step as the text, so the messages page never shows an image for
  // a list that is now empty.
  SetMessagesImage(-1);
}

// A failure the program tells on purpose (a file it cannot read, a refusal) says what it
// is; only errors no command handled are "unexpected".
void TForm1::ReportFailure(const QString& message) {
  // Undoes the override cursor a running command may have set, so a failure does not leave the
  // busy cursor showing while the message is read.
  QApplication::restoreOverrideCursor();
  AddJournal(message);
  WriteErrorLog(QString(), 0, message);
}

// Both files are written even when the first fails. Each error is collected, so two failures give
// one text such as "The settings were not saved: A; B". That text goes to the journal, the error
// log and a warning box, and the result is false.
bool TForm1::SaveSettingsAtExit() {
  QStringList errors;
  QString error;
  if (!Settings().Save(TDataFolders::SettingsFile(), &error)) errors << error;
  // The shared error string is only appended after a failed call, so a message left from the first
  // save is never counted twice.
  if (!Settings().SaveToolPaths(TDataFolders::RegistryFile(), &error)) errors << error;
  if (errors.isEmpty()) return true;
  const QString text = QStringLiteral("The settings were not saved: %1").arg(errors.join(QStringLiteral("; ")));
  ReportFailure(text);
  ShowMessage(this, QMessageBox::Warning, text);
  return false;
}

void TForm1::ShowError(const QString& text) {
  // Both headers come from the catalog, and the caller's text is the body of a critical task
  // dialog.
  ShowTaskDialog(this, Catalog::Text("cptErrorHeader"), Catalog::Text("cptMySQLErrorHeader"), text,
                 QMessageBox::Critical);
}

bool TForm1::AskConfirmation(const QString& caption, const QString& text) {
  // No is the default button, so pressing Enter declines. Only an explicit Yes returns true.
  return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void TForm1::RunCommand(TCommand command) {
  // A command runs only where its action would: enabled commands only.
  if (QAction* action = Action(command); action && action->isEnabled()) action->trigger();
}

// Gathers everything EnabledCommands needs into one value. The tree selection, the data-sheet
// state and the query-cache flag are only filled while connected, so a disconnected window never
// reports a selection left over from the last session.
TCommandState TForm1::CommandState() const {
  TCommandState state;
  state.connected = m_client->Connected();
  state.versionClass = VersionClass();
  state.busy = ConnectionBusy();
  const TAppSettings& s = Settings();
  state.hasCheckTool = s.hasCheckTool;
  state.hasDumpTool = s.hasDumpTool;
  state.hasClientTool = s.hasClientTool;
  state.hasQueryCache = state.connected && m_session->Captures().hasQueryCache;
  if (m_connectionTree && state.connected) state.tree = m_connectionTree->Selection();
  if (state.connected) state.data = DataSheetState();
  return state;
}

void TForm1::ApplyCommands(const TCommandSet& enabled) {
  // Commands in the area's own set are skipped here, so whoever owns them keeps their enabled
  // state. Slots without an action are skipped too.
  const TCommandSet area = AreaCommands();
  for (int i = 0; i < kCommandCount; ++i)
    if (QAction* action = m_commands[static_cast<size_t>(i)]; action && !area.test(static_cast<size_t>(i)))
      action->setEnabled(enabled.test(static_cast<size_t>(i)));
}

// The one place the window's commands are switched on and off.
void TForm1::UpdateCommands() {
  // The state is built once and used for the command set, the history and the query builder, so
  // all three see the same moment.
  const TCommandState state = CommandState();
  ApplyCommands(EnabledCommands(state));
  // History stepping also depends on where the history stands.
  if (m_history) m_history->SetConnected(state.connected);
  // The builder is only treated as connected while the connection is idle.
  if (m_queryBuilder) m_queryBuilder->SetConnected(state.connected && !state.busy);
}

void TForm1::PutIntoSqlEditor(const QString& text) {
  // EnsureSqlPage runs first, so m_sqlEditor is in place before its text is touched.
  EnsureSqlPage();
  ReplaceEditorText(m_sqlEditor, text);
  ShowSqlEditor();
}

void TForm1::AppendToSqlEditor(const QString& text) {
  EnsureSqlPage();
  AppendEditorLine(m_sqlEditor, text);
  ShowSqlEditor();
}

void TForm1::ShowSqlEditor() {
  EnsureSqlPage();
  // The tab shown is the editor's parent widget, the page that holds it, not the editor itself.
  m_objectPages->setCurrentWidget(m_sqlEditor->parentWidget());
}

bool TForm1::HistoryEnabled() const {
  // Whether history is recorded follows the check state of the add-history action; a missing
  // action counts as off.
  QAction* add = Action(TCommand::actDoAddHistory);
  return add && add->isChecked();
}

void TForm1::AddToHistory(const QString& text) {
  if (m_history) m_history->AddText(text);
}

void TForm1::ShowStatus(int panel, const QString& text) {
  // A panel number with no label is ignored.
  if (QLabel* label = StatusPanel(panel)) label->setText(text);
}
