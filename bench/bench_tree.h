#pragma once

// The connection tree with the widgets the main window gives it, for the tree benchmarks.
// Journal lines are kept; Statements() gives the ones the tree sent to the server.

#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>
#include <memory>

#include "core/session.h"
#include "core/workbench.h"
#include "mysql/mysql_client.h"
#include "mysql/server_version.h"
#include "mysql/statement_flow.h"
#include "shell/connection_tree.h"

// The tree reports to this workbench, which keeps the journal and the failures.
struct TBenchTree final : TWorkbench {
  QWidget window;
  QTreeView* treeView = new QTreeView(&window);
  QTabWidget* pages = new QTabWidget(&window);
  QLabel* banner = new QLabel(&window);
  TSession session;
  std::unique_ptr<TConnectionTree> tree;
  QStringList journal;
  QStringList errors;

  TBenchTree() {
    for (const char* page : {"tsFields", "tsIndexes", "tsData", "SQLBox"}) {
      auto* w = new QWidget;
      w->setObjectName(QLatin1String(page));
      pages->addTab(w, QLatin1String(page));
    }
    window.resize(1200, 800);
    session.Flow()->SetSink(this);
    tree = std::make_unique<TConnectionTree>(&session, this, nullptr, treeView, pages, banner);
  }
  ~TBenchTree() override { tree.reset(); }

  // After the session's client connected.
  void Open(const QString& filter) {
    session.SetVersion(ParseServerVersion(session.Client()->ServerVersion()));
    TSessionProfile profile;
    profile.databases = filter;
    session.SetProfile(profile, QString());
    tree->Open();
  }

  void Journal(const QString& text) override { journal << text; }
  void ReportSqlError(const QString&, const TSqlError& error) override { errors << error.text; }
  bool LoadWarnings() override { return false; }
  void ShowJournal() override {}
  void ClearMessages() override {}
  void ReportFailure(const QString& message) override { errors << message; }
  void ShowError(const QString& text) override { errors << text; }
  bool AskConfirmation(const QString&, const QString&) override { return false; }
  void RunCommand(TCommand) override {}
  void UpdateCommands() override {}
  void PutIntoSqlEditor(const QString&) override {}
  void AppendToSqlEditor(const QString&) override {}
  void ShowSqlEditor() override {}
  bool HistoryEnabled() const override { return false; }
  void AddToHistory(const QString&) override {}
  void ShowStatus(int, const QString&) override {}

  // The journal without the tree's own progress lines.
  QStringList Statements() const {
    QStringList sql;
    for (const QString& line : journal)
      if (!line.startsWith(QLatin1String("Database: ")) && !line.startsWith(QLatin1String("Reading ")) &&
          !line.startsWith(QLatin1String("   Table: ")))
        sql << line;
    return sql;
  }
};
