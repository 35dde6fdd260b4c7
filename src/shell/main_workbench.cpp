// The main window as the workbench every area reports to.
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/catalog.h"
#include "query/history_commands.h"
#include "query/sql_editor.h"
#include "shell/main_window.h"

void TForm1::Journal(const QString& text) { AddJournal(text); }

void TForm1::ShowJournal() { m_outputPages->setCurrentWidget(m_journal); }

void TForm1::ClearMessages() {
  m_messages->clear();
  SetMessagesImage(-1);
}

void TForm1::ReportFailure(const QString& message) { ReportUnhandledError(message); }

bool TForm1::AskConfirmation(const QString& caption, const QString& text) {
  return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void TForm1::RunCommand(TCommand) {
  // Typed commands land with the command table's enum.
}

void TForm1::UpdateCommands() {}

void TForm1::PutIntoSqlEditor(const QString& text) {
  EnsureSqlPage();
  ReplaceEditorText(m_sqlEditor, text);
  ShowSqlEditor();
}

void TForm1::ShowSqlEditor() {
  EnsureSqlPage();
  m_objectPages->setCurrentWidget(m_sqlEditor->parentWidget());
}

bool TForm1::HistoryEnabled() const {
  QAction* add = Action(QStringLiteral("actDoAddHistory"));
  return add && add->isChecked();
}

void TForm1::AddToHistory(const QString& text) {
  if (m_history) m_history->AddText(text);
}

void TForm1::ShowStatus(int panel, const QString& text) {
  if (QLabel* label = StatusPanel(panel)) label->setText(text);
}
