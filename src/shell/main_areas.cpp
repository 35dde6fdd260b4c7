// The areas the window is made of (shell/areas.cpp lists them): the host they ask for the
// connection, the tree's selection and the window's dialogs, and making each of them.
#include <QAction>

#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "shell/areas.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/main_window.h"
#include "ui/area.h"

namespace {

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
    const TTreeNode* node = tree ? tree->TreeModel()->Node(tree->CurrentNode()) : nullptr;
    if (!node) return selected;
    selected.kind = node->kind;
    if (const TMySQLDatabase* database = node->Database()) selected.database = database->DatabaseName;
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
    if (kind == TNodeKind::Database)
      tree->BuildConnectionTree(true);
    else
      tree->RefreshBranch(kind);
    m_window->UpdateCommands();
  }
  QString AskCreateDatabase() override { return m_window->AskCreateDatabase(); }

 private:
  TForm1* m_window;
};

}  // namespace

void TForm1::RegisterAreas() {
  std::vector<const TAreaCommands*> commands;
  for (const TAreaDef* area : WindowAreas())
    if (area) commands.push_back(&area->commands);
  RegisterCommandAreas(commands);
}

void TForm1::CreateAreas() {
  m_areaHost = std::make_unique<TWindowAreaHost>(this);
  for (const TAreaDef* area : WindowAreas())
    if (area && area->create) m_areas.push_back(area->create(*m_areaHost));
}

void TForm1::TellAreasConnection(bool connected) {
  for (const std::unique_ptr<TArea>& area : m_areas) area->ConnectionChanged(connected);
}
