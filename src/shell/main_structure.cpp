// The structure commands (columns, indexes, keys) in the main window: the host they ask
// for the selection and the refresh, and their actions.
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

#include "data/data_tree.h"
#include "data/data_window.h"
#include "ddl/structure_commands.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "shell/object_list.h"

namespace {

using C = TCommand;

// Answers the structure commands from the main window's connection tree.
class TTreeStructureHost final : public TStructureHost {
 public:
  // Only the window is kept; the tree is fetched through it on every call, so the host never holds
  // a tree pointer that may have been deleted.
  explicit TTreeStructureHost(TForm1* window) : m_window(window) {}

  QWidget* DialogParent() const override { return m_window; }
  // Each of these queries answers null, or an empty name, while the window has no connection tree,
  // so the commands must cope with there being no selection.
  TMySQLTable* CurrentTable() const override { return Tree() ? Tree()->CurrentTable() : nullptr; }
  QString CurrentDatabase() const override {
    const TMySQLDatabase* database = Tree() ? Tree()->CurrentDatabase() : nullptr;
    return database ? database->DatabaseName : QString();
  }
  TMySQLField* SelectedField() const override { return Tree() ? Tree()->SelectedField() : nullptr; }
  TMySQLIndex* SelectedIndex() const override { return Tree() ? Tree()->SelectedIndex() : nullptr; }
  TMySQLForeignKey* SelectedForeignKey() const override { return Tree() ? Tree()->SelectedForeignKey() : nullptr; }

  void SelectFieldRow(int row) override {
    TConnectionTree* tree = Tree();
    // A negative row or one past the object list's last row leaves the selection untouched, as
    // does a missing tree.
    if (!tree || row < 0 || row >= tree->ObjectList()->RowCount()) return;
    QTreeView* view = tree->ObjectListView();
    const QModelIndex at = view->model()->index(row, 0);
    // ClearAndSelect with Rows replaces any earlier selection with the whole row, and scrollTo
    // brings that row into view.
    view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(at);
  }

  void TableChanged(const QString& database, const QString& table, TStructurePage page,
                    const QString& column) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    // The table is read again from the server and its node takes the new object.
    const QModelIndex databaseNode = tree->FindDatabaseNode(database);
    const QModelIndex tableNode = tree->FindTableNode(database, table);
    // A database or table that is no longer in the tree stops the update here, leaving pages and
    // commands as they were.
    if (!databaseNode.isValid() || !tableNode.isValid()) return;
    const QModelIndex node = tree->AddTableNode(databaseNode, table, tableNode, true);
    // If the table cannot be read into a node, the whole database node is reloaded instead, and
    // the page, column and command steps are skipped.
    if (!node.isValid()) {
      tree->RefreshDatabaseNode(databaseNode);
      return;
    }
    // The new node may already be the current one; it is then reselected instead of selected.
    if (tree->CurrentNode() == node)
      tree->Reselect();
    else
      tree->SelectNode(node);
    QTabWidget* pages = m_window->ObjectPages();
    // The pages are found by the object names BuildLayout gives them; any page value other than
    // Fields opens the indexes page. The indexOf check makes sure the widget is still one of the
    // tabs.
    QWidget* shown = pages->findChild<QWidget*>(page == TStructurePage::Fields ? QStringLiteral("tsFields")
                                                                               : QStringLiteral("tsIndexes"));
    if (shown && pages->indexOf(shown) >= 0) pages->setCurrentWidget(shown);
    if (page == TStructurePage::Fields && !column.isEmpty()) {
      TObjectListModel* list = tree->ObjectList();
      // The first row whose first cell equals the column name exactly is selected; if no row
      // matches, the selection stays where the reselection left it.
      for (int i = 0; i < list->RowCount(); ++i)
        if (list->Row(i) && list->Row(i)->cells.value(0) == column) {
          SelectFieldRow(i);
          break;
        }
    }
    m_window->UpdateCommands();
  }

  bool CommandEnabled(TCommand command) const override {
    // A command with no action in the window reads as disabled.
    const QAction* action = m_window->Action(command);
    return action && action->isEnabled();
  }

  void TableReplaced(const QString& database, const QString& oldName, const QString& newName) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    const QModelIndex databaseNode = tree->FindDatabaseNode(database);
    if (!databaseNode.isValid()) return;
    // An empty old name means a table that is new to the tree, so there is no node to replace and
    // existing stays an invalid index.
    const QModelIndex existing = oldName.isEmpty() ? QModelIndex() : tree->FindTableNode(database, oldName);
    // The data sheet showing a renamed table lets go of it (saving its page state), so the
    // selection of the table under its new name shows it again instead of closing it.
    TfrmExtraTable* data = m_window->DataWindow();
    // The sheet is closed only for a real rename, where the old and new names differ, and only
    // when its grid shows exactly that database and old table.
    if (data && !oldName.isEmpty() && oldName != newName && data->Grid()->DatabaseName() == database &&
        data->Grid()->TableName() == oldName)
      data->CloseTable();
    // A rename whose old node cannot be found reloads the whole database node rather than adding a
    // second node.
    if (!oldName.isEmpty() && !existing.isValid()) {
      tree->RefreshDatabaseNode(databaseNode);
      return;
    }
    const QModelIndex node = tree->AddTableNode(databaseNode, newName, existing, true);
    if (!node.isValid()) {
      tree->RefreshDatabaseNode(databaseNode);
      return;
    }
    if (tree->CurrentNode() == node)
      tree->Reselect();
    else
      tree->SelectNode(node);
    m_window->UpdateCommands();
  }

 private:
  // Null before the window creates its tree and after the destructor deletes it; every caller
  // checks for that.
  TConnectionTree* Tree() const { return m_window->ConnectionTree(); }
  TForm1* m_window;
};

}  // namespace

void TForm1::WireStructureCommands() {
  // The window owns the host through a unique_ptr. The command object receives both the host and
  // the window, and is created with the window as its last argument.
  m_structureHost = std::make_unique<TTreeStructureHost>(this);
  m_structure = new TStructureCommands(m_session, this, m_structureHost.get(), this);
  TStructureCommands* s = m_structure;
  using M = TStructureCommands::TMove;
  using S = TStructureCommands::TStep;
  // Each action's triggered signal is connected with the window as context, so no slot runs once
  // the window is gone. Every command listed must have an action.
  auto on = [this](TCommand command, auto slot) { connect(Action(command), &QAction::triggered, this, slot); };
  on(C::actAddTable, [s] { s->CreateTable(); });
  on(C::actEditTable, [s] { s->TableProperties(); });
  on(C::actAddField, [s] { s->AddField(); });
  on(C::actEditField, [s] { s->EditField(); });
  on(C::actRenameField, [s] { s->RenameField(); });
  on(C::actDeleteField, [s] { s->DropField(); });
  // The move commands map by name: actMoveTop to Up, actMoveBottom to Down, actTopMost to First
  // and actBottomMost to Last.
  on(C::actMoveTop, [s] { s->MoveField(M::Up); });
  on(C::actMoveBottom, [s] { s->MoveField(M::Down); });
  on(C::actTopMost, [s] { s->MoveField(M::First); });
  on(C::actBottomMost, [s] { s->MoveField(M::Last); });
  on(C::actNextField, [s] { s->StepField(S::Next); });
  on(C::actPriorField, [s] { s->StepField(S::Prior); });
  on(C::actFirstField, [s] { s->StepField(S::First); });
  on(C::actLastField, [s] { s->StepField(S::Last); });
  on(C::actCreateIndex, [s] { s->CreateIndex(); });
  on(C::actEditIndex, [s] { s->EditIndex(); });
  on(C::actDropIndex, [s] { s->DropIndex(); });
  on(C::actPrimaryKeys, [s] { s->PrimaryKeys(); });
  on(C::actAddForeignKey, [s] { s->AddForeignKey(); });
  on(C::actDropForeignKey, [s] { s->DropForeignKey(); });
}

void TForm1::WireStructureLists() {
  TConnectionTree* tree = m_connectionTree;
  // Without a connection tree there are no lists to wire.
  if (!tree) return;
  // The index and foreign-key lists offer the key commands where they are.
  auto menuFor = [this](QTreeView* view, const QList<TCommand>& commands) {
    connect(view, &QWidget::customContextMenuRequested, this, [this, view, commands](const QPoint& pos) {
      // A right-click on a row makes that row current before UpdateCommands runs, so the menu's
      // enabled states match the clicked key. A click on empty space keeps the current row.
      const QModelIndex at = view->indexAt(pos);
      if (at.isValid())
        view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      UpdateCommands();
      QMenu menu;
      for (TCommand command : commands) {
        // C::Count is no command; the lists use it to mark where a separator goes.
        if (command == C::Count)
          menu.addSeparator();
        else
          menu.addAction(Action(command));
      }
      // exec runs its own event loop until the menu closes; the constructor's
      // AnswerHeldByNestedLoop handler closes such popups.
      menu.exec(view->viewport()->mapToGlobal(pos));
    });
  };
  // Columns dragged onto another column of the list go after it.
  connect(tree->ObjectList(), &TObjectListModel::RowDropped, this,
          [this](int from, int onto) { m_structure->DropFieldOnto(from, onto); });
  // The index list gets its three commands, then a separator, then the primary-key command.
  menuFor(tree->IndexListView(), {C::actCreateIndex, C::actEditIndex, C::actDropIndex, C::Count, C::actPrimaryKeys});
  menuFor(tree->ForeignKeyListView(), {C::actAddForeignKey, C::actDropForeignKey});
}
