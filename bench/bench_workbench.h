#pragma once

// A workbench for the query benchmarks: keeps the first failure, drops everything else.

#include <QString>

#include "core/workbench.h"

class TBenchWorkbench final : public TWorkbench {
 public:
  QString error;       // the first statement error or failure, empty when none
  int statements = 0;  // statements journalled (success lines, which begin with ">", left out)

  void Journal(const QString& text) override {
    if (!text.startsWith(QLatin1Char('>'))) ++statements;
  }
  void ReportSqlError(const QString&, const TSqlError& failure) override { Keep(failure.text); }
  bool LoadWarnings() override { return false; }
  void ShowJournal() override {}
  void ClearMessages() override {}
  void ReportFailure(const QString& message) override { Keep(message); }
  void ShowError(const QString& text) override { Keep(text); }
  bool AskConfirmation(const QString&, const QString&) override { return false; }
  void RunCommand(TCommand) override {}
  void UpdateCommands() override {}
  void PutIntoSqlEditor(const QString&) override {}
  void AppendToSqlEditor(const QString&) override {}
  void ShowSqlEditor() override {}
  bool HistoryEnabled() const override { return false; }
  void AddToHistory(const QString&) override {}
  void ShowStatus(int, const QString&) override {}

 private:
  void Keep(const QString& text) {
    if (error.isEmpty()) error = text.isEmpty() ? QStringLiteral("failed") : text;
  }
};
