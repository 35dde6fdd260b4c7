// The view, routine, trigger and UDF commands in the main window: the host they ask for
// the selection and the refreshes, their actions, and the trigger list's menu.
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

#include "ddl/object_commands.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"

namespace {

using C = TCommand;

// Answers the object commands from the main window's connection tree.
class TTreeObjectHost final : public TObjectHost {
 public:
  explicit TTreeObjectHost(TForm1* window) : m_window(window) {}

  QWidget* DialogParent() const override { return m_window; }
  QString CurrentDatabase() const override {
    const TMySQLDatabase* database = Tree() ? Tree()->CurrentDatabase() : nullptr;
    return database ? database->DatabaseName : QString();
  }
  TMySQLTable* CurrentTable() const override { return Tree() ? Tree()->CurrentTable() : nullptr; }
  TMySQLStoredProc* CurrentRoutine() const override { return Tree() ? Tree()->SelectedRoutine() : nullptr; }
  bool SelectedTrigger(TStringTrigger* trigger) const override { return Tree() && Tree()->SelectedTrigger(trigger); }
  QString CurrentFunction() const override { return Tree() ? Tree()->SelectedFunction() : QString(); }

  void RoutinesChanged() override {
    if (Tree()) Tree()->RefreshRoutineNodes();
    m_window->UpdateCommands();
  }
  void FunctionsChanged() override {
    if (Tree()) Tree()->RefreshBranch(TNodeKind::Functions);
    m_window->UpdateCommands();
  }
  void ViewChanged(const QString& database, const QString& view, bool created) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    const QModelIndex databaseNode = tree->FindDatabaseNode(database);
    if (!databaseNode.isValid()) return;
    const QModelIndex existing = tree->FindTableNode(database, view);
    // An altered view without its node, or a created one the server does not list:
    // the database is read again.
    if (!created && !existing.isValid()) {
      tree->RefreshDatabaseNode(databaseNode);
      return;
    }
    const QModelIndex node = tree->AddTableNode(databaseNode, view, existing, false);
    if (!node.isValid()) {
      tree->RefreshDatabaseNode(databaseNode);
      return;
    }
    tree->TreeView()->expand(databaseNode);
    if (tree->CurrentNode() == node)
      tree->Reselect();
    else
      tree->SelectNode(node);
    m_window->UpdateCommands();
  }
  void TriggersChanged() override {
    if (Tree()) Tree()->Reselect();
    m_window->UpdateCommands();
  }

 private:
  TConnectionTree* Tree() const { return m_window->ConnectionTree(); }
  TForm1* m_window;
};

}  // namespace

void TForm1::WireObjectCommands() {
  m_objectHost = std::make_unique<TTreeObjectHost>(this);
  m_objects = new TObjectCommands(m_session, this, m_objectHost.get(), this);
  TObjectCommands* o = m_objects;
  auto on = [this](TCommand command, auto slot) { connect(Action(command), &QAction::triggered, this, slot); };
  on(C::actAddView, [o] { o->CreateView(); });
  on(C::actEditView, [o] { o->ViewProperties(); });
  on(C::actAddStoredProc, [o] { o->AddStoredProc(); });
  on(C::actEditStoredProc, [o] { o->EditStoredProc(); });
  on(C::actDropStoredProc, [o] { o->DropStoredProc(); });
  on(C::actShowCreateStoredProc, [o] { o->ShowCreateStoredProc(); });
  on(C::actAddTrigger, [o] { o->CreateTrigger(); });
  on(C::actAlterTrigger, [o] { o->EditTrigger(); });
  on(C::actDropTrigger, [o] { o->DropTrigger(); });
  on(C::actAddUDF, [o] { o->AddUdf(); });
  on(C::actDropUDF, [o] { o->DropUdf(); });
}

void TForm1::WireObjectLists() {
  TConnectionTree* tree = m_connectionTree;
  if (!tree) return;
  QTreeView* view = tree->TriggerListView();
  // The trigger list offers the trigger commands.
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
    const QModelIndex at = view->indexAt(pos);
    if (at.isValid())
      view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    UpdateCommands();
    QMenu menu;
    menu.addAction(Action(C::actAddTrigger));
    menu.addSeparator();
    menu.addAction(Action(C::actAlterTrigger));
    menu.addAction(Action(C::actDropTrigger));
    menu.exec(view->viewport()->mapToGlobal(pos));
  });
  // A double-click edits the trigger: the tree runs "Edit trigger" for it, once.
}
