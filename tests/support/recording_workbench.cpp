/*
 * Implements the recording workbench's overrides that are not written inline: each appends its
 * arguments to a public list or bumps a counter, and the two that ask return the preset answers.
 * Clear empties every record but leaves confirmAnswer, warningsAnswer and historyEnabled as set.
 */
#include "support/recording_workbench.h"

void TRecordingWorkbench::Clear() {
  journal.clear();
  errors.clear();
  failures.clear();
  shownErrors.clear();
  confirmations.clear();
  commands.clear();
  commandUpdates = 0;
  editorText.clear();
  history.clear();
  warningLoads = 0;
  journalShown = 0;
  messagesCleared = 0;
  sqlEditorShown = 0;
  statusTexts.clear();
}

// One entry per line: "a\nb" becomes two entries, and a trailing newline adds an empty last one.
void TRecordingWorkbench::Journal(const QString& text) { journal << text.split(QLatin1Char('\n')); }

void TRecordingWorkbench::ReportSqlError(const QString& statement, const TSqlError& error) {
  // Only recorded: the journal holds what the area itself wrote.
  errors << TReportedError{statement, error};
}

bool TRecordingWorkbench::LoadWarnings() {
  ++warningLoads;
  return warningsAnswer;
}

bool TRecordingWorkbench::AskConfirmation(const QString& caption, const QString& text) {
  confirmations << caption + QLatin1Char('|') + text;
  return confirmAnswer;
}

void TRecordingWorkbench::ShowStatus(int panel, const QString& text) {
  statusTexts << QString::number(panel) + QLatin1Char('|') + text;
}
