// The database and whole-table commands in the main window: the host they ask for the
// selection and the tree's refreshes, and their actions.
#include <QAction>
#include <QTabWidget>
#include <QTreeView>

#include "ddl/database_commands.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"

namespace {

using C = TCommand;

// Answers the database commands from the main window's connection tree.
class TTreeDatabaseHost final : public TDatabaseHost {
 public:
  // Keeps the window, which gives dialogs their parent and the connection tree, and the tree's
  // view, used only to expand a database node after a rebuild.
  TTreeDatabaseHost(TForm1* window, QTreeView* view) : m_window(window), m_view(view) {}

  QWidget* DialogParent() const override { return m_window; }
  // Both selection getters answer null while the window has no connection tree.
  TMySQLDatabase* CurrentDatabase() const override { return Tree() ? Tree()->CurrentDatabase() : nullptr; }
  TMySQLTable* CurrentTable() const override { return Tree() ? Tree()->CurrentTable() : nullptr; }

  // An empty name skips the lookup, and a name not found gives an invalid index, so in both cases
  // the rebuilt tree keeps whatever selection it builds; the commands are updated either way.
  void RebuildTree(const QString& selectDatabase) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    tree->BuildConnectionTree(true);
    const QModelIndex node = selectDatabase.isEmpty() ? QModelIndex() : tree->FindDatabaseNode(selectDatabase);
    if (node.isValid()) {
      tree->SelectNode(node);
      m_view->expand(node);
    }
    m_window->UpdateCommands();
  }

  // A database with a node is read again in place; one without a node (not yet in the tree) makes
  // the whole tree rebuild with that database selected.
  void RefreshDatabase(const QString& database) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    const QModelIndex node = tree->FindDatabaseNode(database);
    if (node.isValid())
      tree->RefreshDatabaseNode(node);
    else
      RebuildTree(database);
    m_window->UpdateCommands();
  }

  void RefreshTable(const QString& database, const QString& table) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    // The page shown stays shown while the table is read again.
    QTabWidget* pages = m_window->ObjectPages();
    const int page = pages ? pages->currentIndex() : -1;
    const QModelIndex databaseNode = tree->FindDatabaseNode(database);
    const QModelIndex tableNode = tree->FindTableNode(database, table);
    // The node is read again only when both the database node and the table node are found; if
    // either is missing, or AddTableNode gives no node, the whole database is refreshed instead.
    const QModelIndex node = databaseNode.isValid() && tableNode.isValid()
                                 ? tree->AddTableNode(databaseNode, table, tableNode, true)
                                 : QModelIndex();
    if (!node.isValid()) {
      RefreshDatabase(database);
      return;
    }
    // A node that is already current is reselected, so what depends on the selection follows the
    // table that was just read again.
    if (tree->CurrentNode() == node)
      tree->Reselect();
    else
      tree->SelectNode(node);
    if (pages && page >= 0) pages->setCurrentIndex(page);
    m_window->UpdateCommands();
  }

  // The node found under the old name is passed to AddTableNode with the new name; a missing node
  // for the database or the old table makes the database be read again.
  void TableRenamed(const QString& database, const QString& oldName, const QString& newName) override {
    TConnectionTree* tree = Tree();
    if (!tree) return;
    const QModelIndex databaseNode = tree->FindDatabaseNode(database);
    const QModelIndex existing = tree->FindTableNode(database, oldName);
    const QModelIndex node = databaseNode.isValid() && existing.isValid()
                                 ? tree->AddTableNode(databaseNode, newName, existing, true)
                                 : QModelIndex();
    if (!node.isValid()) {
      RefreshDatabase(database);
      return;
    }
    if (tree->CurrentNode() == node)
      tree->Reselect();
    else
      tree->SelectNode(node);
    m_window->UpdateCommands();
  }

 private:
  // May be null, which is why each method checks it before use.
  TConnectionTree* Tree() const { return m_window->ConnectionTree(); }
  TForm1* m_window;
  QTreeView* m_view;
};

}  // namespace

void TForm1::WireDatabaseCommands() {
  // The window owns the host, and the commands get only its raw pointer, so the host is made first
  // and must outlive them.
  m_databaseHost = std::make_unique<TTreeDatabaseHost>(this, m_tree);
  m_databaseCommands = new TDatabaseCommands(m_session, this, m_databaseHost.get(), this);
  TDatabaseCommands* d = m_databaseCommands;
  // Each action's trigger is connected with the window as context, so the connections end when the
  // window is destroyed.
  auto on = [this](TCommand command, auto slot) { connect(Action(command), &QAction::triggered, this, slot); };
  on(C::actAddDatabase, [d] { d->CreateDatabase(); });
  on(C::actEditDatabase, [d] { d->DatabaseProperties(); });
  on(C::actRenameDatabase, [d] { d->RenameDatabase(); });
  on(C::actShowCreateDatabase, [d] { d->ShowCreateDatabase(); });
  on(C::actRenameTable, [d] { d->RenameTable(); });
  on(C::actRefreshTable, [d] { d->RefreshTable(); });
  on(C::actShowCreateTable, [d] { d->ShowCreateTable(); });
  on(C::actEmptyTable, [d] { d->EmptyTable(); });
  on(C::actCopyTable, [d] { d->DuplicateTable(); });
  on(C::actMoveTable, [d] { d->MoveTable(); });
}

// Gives an empty string when WireDatabaseCommands has not run yet.
QString TForm1::AskCreateDatabase() { return m_databaseCommands ? m_databaseCommands->AskCreateDatabase() : QString(); }
