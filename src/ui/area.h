#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/command_area.h"
#include "ui/command_actions.h"

class QAbstractItemView;
class QMenu;
class QTreeWidget;
class QPoint;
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
  QStringList values;  // the node's own values as the server gave them (an account: user, host)
};

// What an area may ask of the main window. The window implements it; an area never sees
// the window's own class. The methods after AskCreateDatabase are what single areas need;
// their defaults answer "nothing there" for hosts without a tree.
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
  // The object list's selected row as a node (kind None when no row is selected): a
  // variable row's object is "name=value" and its scope the group it belongs to.
  virtual TSelectedNode SelectedListRow() const { return {}; }
  // A variable's node caption becomes name=value (the node of that name in the scope's
  // group), and the object list shows it.
  virtual void SetVariableNode(const QString& /*scope*/, const QString& /*name*/, const QString& /*value*/) {}
  // The Info panel, and reading it again (the panel shown, the grants line journalled).
  virtual QTreeWidget* InfoPanel() const { return nullptr; }
  virtual void ReloadServerInfo() {}
  // The connection tree's view (for dragging out of it and dropping onto it); nullptr
  // while the window has none.
  virtual QAbstractItemView* TreeView() const { return nullptr; }
  // The database of the tree node at a point of the tree view's viewport: the database
  // node there, or the database that holds the object or folder there; empty elsewhere.
  virtual QString DatabaseAt(const QPoint& /*viewportPoint*/) const { return {}; }
  // Selects the database's node in the tree (nothing when it has none).
  virtual void SelectDatabase(const QString& /*name*/) {}
  // The column chosen in the table's field list; empty when none is.
  virtual QString SelectedFieldName() const { return {}; }
  // For the Settings dialog: the Session manager's profile list as a panel (its changes
  // are stored at once and shown on the start page), a start-page tile icon, and putting
  // changed settings on the window (tool commands, SQL editors and highlighter, start
  // page, data window).
  virtual QWidget* CreateProfilesPanel(QWidget* /*parent*/) { return nullptr; }
  virtual QIcon StartPageIcon(int /*icon*/) const { return QIcon(); }
  virtual void ApplySettings() {}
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
