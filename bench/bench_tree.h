#pragma once

// The connection tree with the widgets the main window gives it, for the tree benchmarks.
// Journal lines are kept; Statements() gives the ones the tree sent to the server.

#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>
#include <memory>

#include "shell/connection_tree.h"
#include "mysql/mysql_client.h"
#include "mysql/server_version.h"
#include "mysql/statement_flow.h"

struct TBenchTree {
  QWidget window;
  QTreeView* treeView = new QTreeView(&window);
  QTabWidget* pages = new QTabWidget(&window);
  QLabel* banner = new QLabel(&window);
  std::unique_ptr<TStatementFlow> flow;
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
    TConnectionTreeHost host;
    host.tree = treeView;
    host.objectPages = pages;
    host.infoBanner = banner;
    host.journal = [this](const QString& line) { journal << line; };
    host.showError = [this](const QString& error) { errors << error; };
    tree = std::make_unique<TConnectionTree>(host);
  }

  void Open(TMysqlClient& client, const QString& filter) {
    const TServerVersion version = ParseServerVersion(client.ServerVersion());
    TTreeConnection c;
    flow = std::make_unique<TStatementFlow>(&client);
    c.client = &client;
    c.flow = flow.get();
    c.versionClass = version.versionClass;
    c.triggersViewSupported = version.triggersViewSupported;
    c.databaseFilter = filter;
    tree->Open(c);
  }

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
