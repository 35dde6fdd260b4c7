#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/workbench.h"

// A workbench for tests: it records what an area asks of the window instead of showing
// it. Journal texts are split into lines as the window's journal would show them (a
// reported error is recorded in errors only, not journalled as the window does);
// confirmations are answered with confirmAnswer. LoadWarnings records the call and
// answers warningsAnswer.
class TRecordingWorkbench : public TWorkbench {
 public:
  struct TReportedError {
    QString statement;
    TSqlError error;
  };

  QStringList journal;
  QList<TReportedError> errors;  // ReportSqlError calls
  QStringList failures;          // ReportFailure calls
  QStringList shownErrors;       // ShowError calls
  QStringList confirmations;     // "caption|text" of each AskConfirmation
  bool confirmAnswer = true;
  QList<int> commands;  // RunCommand calls, as numbers
  int commandUpdates = 0;
  QString editorText;   // the SQL editor's text as PutIntoSqlEditor and AppendToSqlEditor left it
  QStringList history;  // AddToHistory calls
  bool historyEnabled = true;
  int warningLoads = 0;
  bool warningsAnswer = false;
  int journalShown = 0;
  int messagesCleared = 0;
  int sqlEditorShown = 0;
  QStringList statusTexts;  // "panel|text" of each ShowStatus

  // Forgets everything recorded (the answers stay).
  void Clear();

  void Journal(const QString& text) override;
  void ReportSqlError(const QString& statement, const TSqlError& error) override;
  bool LoadWarnings() override;
  void ShowJournal() override { ++journalShown; }
  void ClearMessages() override { ++messagesCleared; }
  void ReportFailure(const QString& message) override { failures << message; }
  void ShowError(const QString& text) override { shownErrors << text; }
  bool AskConfirmation(const QString& caption, const QString& text) override;
  void RunCommand(TCommand command) override { commands << static_cast<int>(command); }
  void UpdateCommands() override { ++commandUpdates; }
  void PutIntoSqlEditor(const QString& text) override { editorText = text; }
  // Appended as the window does: on a line of its own after what editorText held.
  void AppendToSqlEditor(const QString& text) override {
    if (!editorText.isEmpty() && !editorText.endsWith(QLatin1Char('\n'))) editorText += QLatin1Char('\n');
    editorText += text;
  }
  void ShowSqlEditor() override { ++sqlEditorShown; }
  bool HistoryEnabled() const override { return historyEnabled; }
  void AddToHistory(const QString& text) override { history << text; }
  void ShowStatus(int panel, const QString& text) override;
};
