// The areas the window is made of (shell/areas.cpp lists them): the host they ask for the
// connection, the tree's selection and the window's dialogs, and making each of them.
#include <QAction>
#include <QDockWidget>
#include <QTreeView>

#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "shell/areas.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/main_window.h"
#include "shell/object_list.h"
#include "shell/session_manager.h"
#include "shell/start_page.h"
#include "ui/area.h"

namespace {

// The database node itself, or the one a table, view or folder sits under.
QString NodeDatabase(const TTreeNode* node) {
  // Walks up from the node through its parents and returns the name from the first one, the node
  // itself included, that has a database; a server node, or any node with no database above it,
  // gives an empty string.
  for (const TTreeNode* n = node; n; n = n->parent)
    if (const TMySQLDatabase* database = n->Database()) return database->DatabaseName;
  return {};
}

// Hands the areas what the window has: each call goes to the window or its connection tree. When
// the tree does not exist, reading calls give an empty or null result and changing calls do
// nothing.
class TWindowAreaHost final : public TAreaHost {
 public:
  explicit TWindowAreaHost(TForm1* window) : m_window(window) {}

  QAction* Action(TCommand command) const override { return m_window->Action(command); }
  TWorkbench& Workbench() override { return *m_window; }
  TSession* Session() const override { return m_window->Session(); }
  QWidget* DialogParent() const override { return m_window; }

  TSelectedNode SelectedNode() const override {
    TSelectedNode selected;
    TConnectionTree* tree = m_window->ConnectionTree();
    // No tree, or no current node, leaves the default selection: no kind, database, values, object
    // or scope.
    const TTreeNode* node = tree ? tree->TreeModel()->Node(tree->CurrentNode()) : nullptr;
    if (!node) return selected;
    selected.kind = node->kind;
    selected.database = NodeDatabase(node);
    selected.values = node->values;
    // Folder and group nodes fill neither object nor scope. A scope node fills only scope. A
    // variable fills object with its own text and scope with its parent's text. Every other kind,
    // such as a table or view, fills object with its text.
    switch (node->kind) {
      case TNodeKind::Server:
      case TNodeKind::Database:
      case TNodeKind::TablesFolder:
      case TNodeKind::ViewsFolder:
      case TNodeKind::ProcsFolder:
      case TNodeKind::Objects:
      case TNodeKind::Users:
      case TNodeKind::Functions:
      case TNodeKind::Datatypes:
      case TNodeKind::SystemVariables: break;
      case TNodeKind::VariableScope: selected.scope = node->text; break;
      case TNodeKind::Variable:
        selected.object = node->text;
        if (node->parent) selected.scope = node->parent->text;
        break;
      default: selected.object = node->text; break;
    }
    return selected;
  }

  TMySQLDatabase* CurrentDatabase() const override {
    TConnectionTree* tree = m_window->ConnectionTree();
    return tree ? tree->CurrentDatabase() : nullptr;
  }
  TMySQLTable* CurrentTable() const override {
    TConnectionTree* tree = m_window->ConnectionTree();
    return tree ? tree->CurrentTable() : nullptr;
  }
  void RefreshBranch(TNodeKind kind) override {
    TConnectionTree* tree = m_window->ConnectionTree();
    if (!tree) return;
    // A database change rebuilds the whole tree, while any other kind refreshes only that branch.
    // Either way the commands are then re-enabled to match the tree's new state.
    if (kind == TNodeKind::Database)
      tree->BuildConnectionTree(true);
    else
      tree->RefreshBranch(kind);
    m_window->UpdateCommands();
  }
  QString AskCreateDatabase() override { return m_window->AskCreateDatabase(); }
  QAbstractItemView* TreeView() const override {
    TConnectionTree* tree = m_window->ConnectionTree();
    return tree ? tree->TreeView() : nullptr;
  }
  QString DatabaseAt(const QPoint& viewportPoint) const override {
    TConnectionTree* tree = m_window->ConnectionTree();
    if (!tree) return {};
    // The point is in the tree view's viewport coordinates, the ones mouse events on the viewport
    // carry.
    return NodeDatabase(tree->TreeModel()->Node(tree->TreeView()->indexAt(viewportPoint)));
  }
  void SelectDatabase(const QString& name) override {
    if (TConnectionTree* tree = m_window->ConnectionTree()) tree->SelectNode(tree->FindDatabaseNode(name));
  }

  TSelectedNode SelectedListRow() const override {
    TSelectedNode selected;
    TConnectionTree* tree = m_window->ConnectionTree();
    if (!tree) return selected;
    const TTreeNode* node = tree->TreeModel()->Node(tree->CurrentNode());
    const QModelIndex current = tree->ObjectListView()->currentIndex();
    // A row is looked up only when the object list has a current index, and an empty selection
    // comes back unless there is both a tree node and a row.
    const TListRow* row = current.isValid() ? tree->ObjectList()->Row(current.row()) : nullptr;
    if (!node || !row) return selected;
    selected.kind = row->kind;
    selected.object = row->cells.value(0);
    // A variable row's object becomes "name=value" from its first two cells, for example
    // "wait_timeout=600". The scope comes from the tree: the current node's parent when a variable
    // is selected, otherwise the node itself, and it is set only when that group is a scope node.
    if (row->kind == TNodeKind::Variable) {
      selected.object += QLatin1Char('=') + row->cells.value(1);
      const TTreeNode* group = node->kind == TNodeKind::Variable ? node->parent : node;
      if (group && group->kind == TNodeKind::VariableScope) selected.scope = group->text;
    }
    return selected;
  }

  void SetVariableNode(const QString& scope, const QString& name, const QString& value) override {
    TConnectionTree* tree = m_window->ConnectionTree();
    if (!tree) return;
    TConnectionTreeModel* model = tree->TreeModel();
    // Only the first scope node whose text equals scope exactly is used; when there is none,
    // nothing changes and the tree is not reselected.
    TTreeNode* group = model->FindNode(
        [&scope](const TTreeNode& n) { return n.kind == TNodeKind::VariableScope && n.text == scope; });
    if (!group) return;
    // Children are matched on the text before the first '=', trimmed, so "wait_timeout = 28800"
    // matches "wait_timeout" and becomes "wait_timeout=600". Only the first match is changed, and
    // the tree is reselected even when no child matched.
    for (const auto& child : group->children)
      if (child->text.section(QLatin1Char('='), 0, 0).trimmed() == name) {
        model->SetText(child.get(), name + QLatin1Char('=') + value);
        break;
      }
    tree->Reselect();
  }

  QTreeWidget* InfoPanel() const override { return m_window->InfoPanel(); }
  void ReloadServerInfo() override {
    // The info dock is made visible and raised before the reload, so the fresh server information
    // is in view.
    m_window->InfoDock()->setVisible(true);
    m_window->InfoDock()->raise();
    m_window->LoadServerInfo(true);
  }
  QString SelectedFieldName() const override {
    TConnectionTree* tree = m_window->ConnectionTree();
    const TMySQLField* field = tree ? tree->SelectedField() : nullptr;
    return field ? field->FieldName : QString();
  }
  QWidget* CreateProfilesPanel(QWidget* parent) override {
    TfrmSessions* panel = TfrmSessions::CreatePanel(parent);
    // Any change the panel reports to its sessions reloads the window's start page.
    QObject::connect(panel, &TfrmSessions::SessionsChanged, m_window, &TForm1::LoadStartPage);
    return panel;
  }
  QIcon StartPageIcon(int icon) const override { return ::StartPageIcon(icon); }
  void ApplySettings() override { m_window->ApplyChangedSettings(); }

 private:
  TForm1* m_window;
};

}  // namespace

void TForm1::RegisterAreas() {
  std::vector<const TAreaCommands*> commands;
  // Null entries in the area list are skipped, and every other area's command declarations are
  // registered, including those of areas that have no create function.
  for (const TAreaDef* area : WindowAreas())
    if (area) commands.push_back(&area->commands);
  RegisterCommandAreas(commands);
}

void TForm1::CreateAreas() {
  // The host is made before any area, because each area's create function receives a reference to
  // it. The window owns both the host and the areas.
  m_areaHost = std::make_unique<TWindowAreaHost>(this);
  for (const TAreaDef* area : WindowAreas())
    if (area && area->create) m_areas.push_back(area->create(*m_areaHost));
}

void TForm1::TellAreasConnection(bool connected) {
  // Each created area is told of the change, in the order the areas were created.
  for (const std::unique_ptr<TArea>& area : m_areas) area->ConnectionChanged(connected);
}
