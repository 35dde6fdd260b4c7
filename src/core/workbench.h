#pragma once

#include <QString>

#include "mysql/statement_flow.h"

enum class TCommand : int;  // core/commands.h

// The one narrow way for an area (query, tree, data sheet, designers, ...) to reach the
// window that holds it. The main window implements it; tests use the recording double in
// tests/support/. Qt Core only: no widget crosses this interface.
// Journal, ReportSqlError and LoadWarnings come from TStatementSink, so the window is
// also where the statement flow reports.
class TWorkbench : public TStatementSink {
 public:
  // Output panel.
  // Makes the "Journal" page of the Output panel the active one.
  virtual void ShowJournal() = 0;
  // Empties the Messages list and clears the "Messages" page's image.
  virtual void ClearMessages() = 0;

  // Errors.
  // A failure that is no statement's error (a file that cannot be read, a tool that cannot
  // start, a model read that failed): journal and a message box.
  virtual void ReportFailure(const QString& message) = 0;
  // An error the user must see at once (a read of the schema that failed): the "Error"
  // task dialog with the text.
  virtual void ShowError(const QString& text) = 0;

  // Questions. True for "Yes"/"OK".
  virtual bool AskConfirmation(const QString& caption, const QString& text) = 0;

  // Commands.
  virtual void RunCommand(TCommand command) = 0;
  // The state the enabled commands depend on changed (selection, connection, busy):
  // recompute them.
  virtual void UpdateCommands() = 0;

  // The SQL editor.
  // Replaces the main SQL editor's text (one undo step) and shows its page.
  virtual void PutIntoSqlEditor(const QString& text) = 0;
  // Adds text as a line of its own at the end of the main SQL editor's text (one undo
  // step; what it held stays) and shows its page.
  virtual void AppendToSqlEditor(const QString& text) = 0;
  // Makes the fixed "SQL Editor" page the active one.
  virtual void ShowSqlEditor() = 0;
  // "Add to history" checked, and the history addition itself.
  virtual bool HistoryEnabled() const = 0;
  virtual void AddToHistory(const QString& text) = 0;

  // Status bar panel (0 = selected object, 1 = hint, ...).
  virtual void ShowStatus(int panel, const QString& text) = 0;
};
