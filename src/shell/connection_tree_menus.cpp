// The context menus of the connection tree and the object list. They are built each time
// they open, from the window's commands, by the kind of node or row; the bold entry is
// the command a double-click would run.
#include <QAction>
#include <QMenu>
#include <QTreeView>
#include <optional>

#include "core/catalog.h"
#include "schema/mysql_table.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/object_list.h"
#include "ui/command_actions.h"

namespace {

// One menu entry: a command, a separator or a switched-off text line.
struct TEntry {
  // Holds the command for a command entry. An entry with no command and no text is a separator.
  // MakeMenu checks the text first, so a non-empty text always makes a switched-off line.
  std::optional<TCommand> command;
  bool bold = false;
  QString text;  // a text line instead of a command
  bool IsSeparator() const { return !command && text.isEmpty(); }
};

// A bold entry becomes the menu's default action in MakeMenu. If several entries were bold, the
// last one would win, because setDefaultAction is called for each of them.
TEntry Cmd(TCommand command, bool bold = false) { return {command, bold, {}}; }
TEntry Separator() { return {}; }
// The text is looked up in the catalog each time a menu is built.
TEntry Text(const char* key) { return {std::nullopt, false, Catalog::Text(key)}; }

// A null table gives false. The engine name is trimmed and compared without regard to case, so "
// innodb " also counts.
bool IsInnoDb(const TMySQLTable* table) {
  return table && table->Status.Engine.trimmed().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
}

// The tree passes true for bold and the object list passes false. Only the modern server class
// gets the view and stored procedure commands.
QList<TEntry> DatabaseEntries(bool bold, bool modern) {
  QList<TEntry> e{Cmd(TCommand::actRenameDatabase),
                  Cmd(TCommand::actEditDatabase, bold),
                  Cmd(TCommand::actShowCreateDatabase),
                  Cmd(TCommand::actRefreshDatabase),
                  Separator(),
                  Cmd(TCommand::actRemoveDatabase),
                  Separator(),
                  Cmd(TCommand::actAddTable)};
  if (modern) e << Cmd(TCommand::actAddView) << Cmd(TCommand::actAddStoredProc);
  return e;
}

// Add Foreign Key is offered only for InnoDB tables; a null table leaves it out.
QList<TEntry> TableEntries(bool bold, const TMySQLTable* table) {
  QList<TEntry> e{Cmd(TCommand::actEditData),
                  Separator(),
                  Cmd(TCommand::actEditTable, bold),
                  Cmd(TCommand::actRenameTable),
                  Cmd(TCommand::actShowCreateTable),
                  Cmd(TCommand::actRefreshTable),
                  Separator(),
                  Cmd(TCommand::actEmptyTable),
                  Cmd(TCommand::actRemoveTable),
                  Separator(),
                  Cmd(TCommand::actCopyTable),
                  Cmd(TCommand::actMoveTable),
                  Separator(),
                  Cmd(TCommand::actAddTrigger),
                  Cmd(TCommand::actAddField),
                  Cmd(TCommand::actCreateIndex),
                  Cmd(TCommand::actPrimaryKeys)};
  if (IsInnoDb(table)) e << Cmd(TCommand::actAddForeignKey);
  return e;
}

QList<TEntry> ViewEntries(bool bold) {
  return {Cmd(TCommand::actEditData),        Separator(), Cmd(TCommand::actEditView, bold),
          Cmd(TCommand::actShowCreateTable), Separator(), Cmd(TCommand::actRemoveTable)};
}

// Disconnect is always bold. With server false, Add Database and the separator after it are left
// out.
QList<TEntry> ServerEntries(bool server) {
  QList<TEntry> e{Cmd(TCommand::actDisconnect, true), Cmd(TCommand::actChangeUser), Separator()};
  if (server) e << Cmd(TCommand::actAddDatabase) << Separator();
  e << Cmd(TCommand::actAddUser) << Cmd(TCommand::actEditUser) << Cmd(TCommand::actDeleteUser) << Separator()
    << Cmd(TCommand::actAddUDF) << Cmd(TCommand::actDropUDF) << Separator() << Cmd(TCommand::actRefreshAll);
  return e;
}

QList<TEntry> UserEntries(bool account) {
  QList<TEntry> e{Cmd(TCommand::actUserManager), Cmd(TCommand::actRefreshUsers), Separator(),
                  Cmd(TCommand::actAddUser)};
  if (account) e << Cmd(TCommand::actEditUser) << Cmd(TCommand::actDeleteUser);
  return e;
}

QList<TEntry> FunctionEntries(bool function) {
  QList<TEntry> e{Cmd(TCommand::actRefreshUDFs), Separator(), Cmd(TCommand::actAddUDF)};
  if (function) e << Cmd(TCommand::actDropUDF);
  return e;
}

QList<TEntry> DatatypeEntries(bool datatype) {
  QList<TEntry> e{Cmd(TCommand::actRefreshUserVariables), Separator(), Cmd(TCommand::actAddUserVariable)};
  if (datatype) e << Cmd(TCommand::actEditUserVariable) << Cmd(TCommand::actDropUserVariable);
  return e;
}

// Without a variable, the menu holds only the refresh command.
QList<TEntry> VariableEntries(bool variable) {
  QList<TEntry> e{Cmd(TCommand::actRefreshSysVArs)};
  if (variable) e << Separator() << Cmd(TCommand::actEditVariable);
  return e;
}

// The returned menu belongs to the caller. Actions taken from the window's command set are only
// added to it. Fallback actions are created through the menu and go away with it.
std::unique_ptr<QMenu> MakeMenu(const QList<TEntry>& entries, const TCommandActions* actions) {
  auto menu = std::make_unique<QMenu>();
  for (const TEntry& entry : entries) {
    // Text lines are checked before separators, since IsSeparator looks only at an empty text and
    // a missing command.
    if (!entry.text.isEmpty()) {
      menu->addAction(entry.text)->setEnabled(false);
      continue;
    }
    if (entry.IsSeparator()) {
      // No separator at the top or twice in a row.
      if (!menu->actions().isEmpty() && !menu->actions().constLast()->isSeparator()) menu->addSeparator();
      continue;
    }
    // Reaching this line means the entry has a command, so the dereference below has a value even
    // when the action lookup fails.
    QAction* action = entry.command && actions ? actions->Action(*entry.command) : nullptr;
    if (!action) {
      // A tree without the window's commands (tests): the entry shows, switched off.
      const QString name = CommandName(*entry.command);
      action = menu->addAction(name);
      action->setObjectName(name);
      action->setEnabled(false);
    } else {
      menu->addAction(action);
    }
    // A switched-off fallback action can still be the default, so the bold entry keeps its place
    // in test menus.
    if (entry.bold) menu->setDefaultAction(action);
  }
  // Trailing separators are dropped. Together with the check above, a menu never shows a separator
  // first, last or twice in a row.
  while (!menu->actions().isEmpty() && menu->actions().constLast()->isSeparator())
    menu->removeAction(menu->actions().constLast());
  return menu;
}

}  // namespace

// A null node, from an invalid index, is handled as K::None. The modern flag is true only when
// VersionClass() is 3.
std::unique_ptr<QMenu> TConnectionTree::BuildTreeMenu(const QModelIndex& index) const {
  using K = TNodeKind;
  const TTreeNode* node = m_model->Node(index);
  const bool modern = VersionClass() == 3;
  QList<TEntry> entries;
  switch (node ? node->kind : K::None) {
    // On empty space, the server menu without Add Database is shown if a schema is set; otherwise
    // one switched-off line is shown.
    case K::None: entries = Schema() ? ServerEntries(false) : QList<TEntry>{Text("cptNoContext")}; break;
    case K::Server: entries = ServerEntries(true); break;
    case K::Database: entries = DatabaseEntries(true, modern); break;
    case K::TablesFolder: entries = {Cmd(TCommand::actAddTable, true), Cmd(TCommand::actRefreshDatabase)}; break;
    // Below the modern server class, the views and procedures folders offer only the database
    // refresh.
    case K::ViewsFolder:
      if (modern) entries << Cmd(TCommand::actAddView);
      entries << Cmd(TCommand::actRefreshDatabase);
      break;
    case K::ProcsFolder:
      if (modern) entries << Cmd(TCommand::actAddStoredProc);
      entries << Cmd(TCommand::actRefreshDatabase);
      break;
    case K::Table: entries = TableEntries(true, node->Table()); break;
    case K::View: entries = ViewEntries(true); break;
    case K::Routine:
      entries = {Cmd(TCommand::actEditStoredProc), Cmd(TCommand::actShowCreateStoredProc),
                 Cmd(TCommand::actDropStoredProc)};
      break;
    // The folder and the item share one builder; the drop or edit commands appear only for the
    // item itself.
    case K::Functions:
    case K::Function: entries = FunctionEntries(node->kind == K::Function); break;
    case K::Datatypes:
    case K::Datatype: entries = DatatypeEntries(node->kind == K::Datatype); break;
    case K::Users:
    case K::Account: entries = UserEntries(node->kind == K::Account); break;
    case K::SystemVariables:
    case K::VariableScope:
    case K::Variable: entries = VariableEntries(node->kind == K::Variable); break;
    default: entries = {Text("cptNoContext")}; break;
  }
  return MakeMenu(entries, m_actions);
}

// rowNumber is -1 for a click on empty space. A missing row gives only the add command that
// matches the list's kind.
std::unique_ptr<QMenu> TConnectionTree::BuildListMenu(int rowNumber) const {
  using K = TNodeKind;
  const TListRow* row = m_list->Row(rowNumber);
  const bool modern = VersionClass() == 3;
  QList<TEntry> entries;
  if (!row) {
    switch (m_listKind) {
      case lkDatabases: entries = {Cmd(TCommand::actAddDatabase)}; break;
      case lkTables: entries = {Cmd(TCommand::actAddTable)}; break;
      case lkColumns: entries = {Cmd(TCommand::actAddField)}; break;
      case lkRoutines:
      case lkRoutine: entries = {Cmd(TCommand::actAddStoredProc)}; break;
      case lkFunctions:
      case lkFunction: entries = {Cmd(TCommand::actAddUDF)}; break;
      case lkUsers:
      case lkAccount: entries = {Cmd(TCommand::actAddUser)}; break;
      default: entries = {Text("cptNoContext")}; break;
    }
    return MakeMenu(entries, m_actions);
  }
  // The tree's current node tells whether the listed fields belong to a view, which then gets a
  // notice line instead of field commands.
  const TTreeNode* node = m_model->Node(m_treeView->currentIndex());
  switch (row->kind) {
    case K::Database: entries = DatabaseEntries(false, modern); break;
    case K::Table: {
      // If the row holds another kind of data, table is null. TableEntries then gets nullptr and
      // leaves out the foreign key command.
      const auto* table = std::get_if<TMySQLTable*>(&row->data);
      entries = TableEntries(false, table ? *table : nullptr);
      break;
    }
    case K::View: entries = ViewEntries(false); break;
    case K::Routine:
      entries = {Cmd(TCommand::actAddStoredProc), Cmd(TCommand::actEditStoredProc),
                 Cmd(TCommand::actShowCreateStoredProc), Cmd(TCommand::actDropStoredProc)};
      break;
    case K::Field:
      if (node && node->Table() && node->Table()->IsView)
        entries = {Text("cptNoContextForView")};
      else
        entries = {Cmd(TCommand::actAddField),
                   Cmd(TCommand::actEditField),
                   Cmd(TCommand::actRenameField),
                   Cmd(TCommand::actDeleteField),
                   Separator(),
                   Cmd(TCommand::actMoveTop),
                   Cmd(TCommand::actMoveBottom)};
      break;
    // Property rows get a notice line instead of commands.
    case K::Property: entries = {Text("cptNoContextDetailed")}; break;
    case K::Function: entries = FunctionEntries(true); break;
    case K::Datatype: entries = DatatypeEntries(true); break;
    case K::Account: entries = UserEntries(true); break;
    // A scope row gets only the refresh command; editing is offered for variable rows alone.
    case K::VariableScope: entries = VariableEntries(false); break;
    case K::Variable: entries = VariableEntries(true); break;
    default: entries = {Text("cptNoContext")}; break;
  }
  return MakeMenu(entries, m_actions);
}

// The menu runs modally at the cursor and is destroyed when the unique_ptr leaves scope. An
// invalid index still builds a menu, through the K::None branch.
void TConnectionTree::ShowTreeMenu(const QPoint& pos) {
  QTreeView* tree = m_treeView;
  // The commands act on the selection, so the node under the mouse becomes selected.
  const QModelIndex at = tree->indexAt(pos);
  if (at.isValid() && at != tree->currentIndex()) SelectNode(at);
  std::unique_ptr<QMenu> menu = BuildTreeMenu(at);
  menu->exec(tree->viewport()->mapToGlobal(pos));
}

// A click on empty space clears the selection, so the menu for the list kind alone is built.
void TConnectionTree::ShowListMenu(const QPoint& pos) {
  const QModelIndex at = m_listView->indexAt(pos);
  if (at.isValid()) {
    m_listView->setCurrentIndex(at);
  } else {
    m_listView->clearSelection();
  }
  // It runs in both branches, so whatever it takes from the list's current row is brought up to
  // date before the menu is built, even when the clicked row was already current.
  OnListCurrentChanged();
  std::unique_ptr<QMenu> menu = BuildListMenu(at.isValid() ? at.row() : -1);
  menu->exec(m_listView->viewport()->mapToGlobal(pos));
}
