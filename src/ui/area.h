#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/command_area.h"
#include "ui/command_actions.h"

class QMenu;
class QWidget;
class TSession;
class TWorkbench;
class TMySQLDatabase;
class TMySQLTable;

// The connection tree's selected node as an area sees it: its kind and the names along
// its path (empty where the node has none).
struct TSelectedNode {
  TNodeKind kind = TNodeKind::None;
  QString database;  // the database the node is in (Database, Table, View, Routine, ...)
  QString object;    // table, view, routine, account ("user@host"), variable, datatype
  QString scope;     // a variable's group ("GLOBAL" or "LOCAL")
};

// What an area may ask of the main window. The window implements it; an area never sees
// the window's own class.
class TAreaHost : public TCommandActions {
 public:
  virtual TWorkbench& Workbench() = 0;
  // The window's connection (open or not) and what is known about it.
  virtual TSession* Session() const = 0;
  // Parent for the area's dialogs and tool windows.
  virtual QWidget* DialogParent() const = 0;
  // The tree's selection, and its schema objects where the node stands for one.
  virtual TSelectedNode SelectedNode() const = 0;
  virtual TMySQLDatabase* CurrentDatabase() const = 0;
  virtual TMySQLTable* CurrentTable() const = 0;
  // Reads a branch of the tree again (Users, Functions, Datatypes, SystemVariables; a
  // Database kind rebuilds the databases).
  virtual void RefreshBranch(TNodeKind kind) = 0;
  // The create-database dialog; the name created, empty when cancelled or refused.
  virtual QString AskCreateDatabase() = 0;
};

// The window half of an area: made once when the window is built (after every action
// exists); it connects its commands' actions to its handlers and lives as long as the
// window. The host outlives it.
class TArea : public QObject {
  Q_OBJECT
 public:
  explicit TArea(TAreaHost& host) : m_host(host) {}
  // The connection opened or closed: drop what belonged to the old one.
  virtual void ConnectionChanged(bool /*connected*/) {}
  // Adds the area's entries to the context menu of a tree node (after the window's own).
  virtual void AddTreeMenuEntries(QMenu* /*menu*/, const TSelectedNode& /*node*/) {}

 protected:
  TAreaHost& Host() const { return m_host; }

 private:
  TAreaHost& m_host;
};

// An area as the window's list names it. An area without a window half of its own yet
// (create null) declares its commands, and the window wires them.
struct TAreaDef {
  const TAreaCommands& commands;
  std::unique_ptr<TArea> (*create)(TAreaHost& host) = nullptr;
};
