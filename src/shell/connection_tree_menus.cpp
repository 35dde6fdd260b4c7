// The context menus of the connection tree and the object list. They are built each time
// they open, from the window's commands, by the kind of node or row; the bold entry is
// the command a double-click would run.
#include <QAction>
#include <QMenu>
#include <QTreeView>

#include "core/catalog.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "schema/mysql_table.h"
#include "shell/object_list.h"
#include "shell/tree_icons.h"

namespace {

// Commands the menus offer that belong to parts of the window not there yet: the entry
// shows, switched off, under its usual caption.
QString PendingCaption(const QString& name) {
  if (name == QLatin1String("actRefreshSysVArs")) return QStringLiteral("Refresh system variables");
  if (name == QLatin1String("actEditVariable")) return QStringLiteral("Edit variable");
  return name;
}

// One menu entry: a command name, a separator (empty name) or a switched-off text line.
struct TEntry {
  QString name;
  bool bold = false;
  QString text;  // a text line instead of a command
};

TEntry Cmd(const char* name, bool bold = false) { return {QString::fromLatin1(name), bold, {}}; }
TEntry Separator() { return {}; }
TEntry Text(const char* key) { return {{}, false, Catalog::Text(key)}; }

bool IsInnoDb(const TMySQLTable* table) {
  return table && table->Status.Engine.trimmed().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
}

QList<TEntry> DatabaseEntries(bool bold, bool modern) {
  QList<TEntry> e{Cmd("actRenameDatabase"),
                  Cmd("actEditDatabase", bold),
                  Cmd("actShowCreateDatabase"),
                  Cmd("actRefreshDatabase"),
                  Separator(),
                  Cmd("actRemoveDatabase"),
                  Separator(),
                  Cmd("actAddTable")};
  if (modern) e << Cmd("actAddView") << Cmd("actAddStoredProc");
  return e;
}

QList<TEntry> TableEntries(bool bold, const TMySQLTable* table) {
  QList<TEntry> e{Cmd("actEditData"),
                  Separator(),
                  Cmd("actEditTable", bold),
                  Cmd("actRenameTable"),
                  Cmd("actShowCreateTable"),
                  Cmd("actRefreshTable"),
                  Separator(),
                  Cmd("actEmptyTable"),
                  Cmd("actRemoveTable"),
                  Separator(),
                  Cmd("actCopyTable"),
                  Cmd("actMoveTable"),
                  Separator(),
                  Cmd("actAddTrigger"),
                  Cmd("actAddField"),
                  Cmd("actCreateIndex"),
                  Cmd("actPrimaryKeys")};
  if (IsInnoDb(table)) e << Cmd("actAddForeignKey");
  return e;
}

QList<TEntry> ViewEntries(bool bold) {
  return {Cmd("actEditData"),        Separator(), Cmd("actEditView", bold),
          Cmd("actShowCreateTable"), Separator(), Cmd("actRemoveTable")};
}

QList<TEntry> ServerEntries(bool server) {
  QList<TEntry> e{Cmd("actDisconnect", true), Cmd("actChangeUser"), Separator()};
  if (server) e << Cmd("actAddDatabase") << Separator();
  e << Cmd("actAddUser") << Cmd("actEditUser") << Cmd("actDeleteUser") << Separator() << Cmd("actAddUDF")
    << Cmd("actDropUDF") << Separator() << Cmd("actRefreshAll");
  return e;
}

QList<TEntry> UserEntries(bool account) {
  QList<TEntry> e{Cmd("actUserManager"), Cmd("actRefreshUsers"), Separator(), Cmd("actAddUser")};
  if (account) e << Cmd("actEditUser") << Cmd("actDeleteUser");
  return e;
}

QList<TEntry> FunctionEntries(bool function) {
  QList<TEntry> e{Cmd("actRefreshUDFs"), Separator(), Cmd("actAddUDF")};
  if (function) e << Cmd("actDropUDF");
  return e;
}

QList<TEntry> DatatypeEntries(bool datatype) {
  QList<TEntry> e{Cmd("actRefreshUserVariables"), Separator(), Cmd("actAddUserVariable")};
  if (datatype) e << Cmd("actEditUserVariable") << Cmd("actDropUserVariable");
  return e;
}

QList<TEntry> VariableEntries(bool variable) {
  QList<TEntry> e{Cmd("actRefreshSysVArs")};
  if (variable) e << Separator() << Cmd("actEditVariable");
  return e;
}

std::unique_ptr<QMenu> MakeMenu(const QList<TEntry>& entries, const std::function<QAction*(const QString&)>& lookup) {
  auto menu = std::make_unique<QMenu>();
  for (const TEntry& entry : entries) {
    if (!entry.text.isEmpty()) {
      menu->addAction(entry.text)->setEnabled(false);
      continue;
    }
    if (entry.name.isEmpty()) {
      // No separator at the top or twice in a row.
      if (!menu->actions().isEmpty() && !menu->actions().constLast()->isSeparator()) menu->addSeparator();
      continue;
    }
    QAction* action = lookup ? lookup(entry.name) : nullptr;
    if (!action) {
      action = menu->addAction(PendingCaption(entry.name));
      action->setObjectName(entry.name);
      action->setEnabled(false);
    } else {
      menu->addAction(action);
    }
    if (entry.bold) menu->setDefaultAction(action);
  }
  while (!menu->actions().isEmpty() && menu->actions().constLast()->isSeparator())
    menu->removeAction(menu->actions().constLast());
  return menu;
}

}  // namespace

std::unique_ptr<QMenu> TConnectionTree::BuildTreeMenu(const QModelIndex& index) const {
  using namespace TreeIcon;
  const TTreeNode* node = m_model->Node(index);
  const bool modern = m_connection.versionClass == 3;
  QList<TEntry> entries;
  switch (node ? node->icon : -1) {
    case -1:
      entries = Schema() ? ServerEntries(false) : QList<TEntry>{Text("cptNoContext")};
      break;
    case Server:
      entries = ServerEntries(true);
      break;
    case Database:
      entries = DatabaseEntries(true, modern);
      break;
    case TablesFolder:
      entries = {Cmd("actAddTable", true), Cmd("actRefreshDatabase")};
      break;
    case ViewsFolder:
      if (modern) entries << Cmd("actAddView");
      entries << Cmd("actRefreshDatabase");
      break;
    case ProcsFolder:
      if (modern) entries << Cmd("actAddStoredProc");
      entries << Cmd("actRefreshDatabase");
      break;
    case Table:
      entries = TableEntries(true, node->Table());
      break;
    case View:
      entries = ViewEntries(true);
      break;
    case Routine:
      entries = {Cmd("actEditStoredProc"), Cmd("actDropStoredProc")};
      break;
    case Functions:
    case Function:
      entries = FunctionEntries(node->icon == Function);
      break;
    case Datatypes:
    case Datatype:
      entries = DatatypeEntries(node->icon == Datatype);
      break;
    case Users:
    case Account:
      entries = UserEntries(node->icon == Account);
      break;
    case SystemVariables:
    case VariableScope:
    case Variable:
      entries = VariableEntries(node->icon == Variable);
      break;
    default:
      entries = {Text("cptNoContext")};
      break;
  }
  return MakeMenu(entries, m_host.action);
}

std::unique_ptr<QMenu> TConnectionTree::BuildListMenu(int rowNumber) const {
  using namespace TreeIcon;
  const TListRow* row = m_list->Row(rowNumber);
  const bool modern = m_connection.versionClass == 3;
  QList<TEntry> entries;
  if (!row) {
    switch (m_listKind) {
      case lkDatabases:
        entries = {Cmd("actAddDatabase")};
        break;
      case lkTables:
        entries = {Cmd("actAddTable")};
        break;
      case lkColumns:
        entries = {Cmd("actAddField")};
        break;
      case lkRoutines:
      case lkRoutine:
        entries = {Cmd("actAddStoredProc")};
        break;
      case lkFunctions:
      case lkFunction:
        entries = {Cmd("actAddUDF")};
        break;
      case lkUsers:
      case lkAccount:
        entries = {Cmd("actAddUser")};
        break;
      default:
        entries = {Text("cptNoContext")};
        break;
    }
    return MakeMenu(entries, m_host.action);
  }
  const TTreeNode* node = m_model->Node(m_host.tree->currentIndex());
  switch (row->icon) {
    case Database:
      entries = DatabaseEntries(false, modern);
      break;
    case Table: {
      const auto* table = std::get_if<TMySQLTable*>(&row->data);
      entries = TableEntries(false, table ? *table : nullptr);
      break;
    }
    case View:
      entries = ViewEntries(false);
      break;
    case Routine:
      entries = {Cmd("actAddStoredProc"), Cmd("actEditStoredProc"), Cmd("actDropStoredProc")};
      break;
    case Field:
    case PrimaryField:
      if (node && node->Table() && node->Table()->IsView)
        entries = {Text("cptNoContextForView")};
      else
        entries = {Cmd("actAddField"), Cmd("actEditField"), Cmd("actRenameField"), Cmd("actDeleteField"),
                   Separator(),        Cmd("actMoveTop"),   Cmd("actMoveBottom")};
      break;
    case Property:
      entries = {Text("cptNoContextDetailed")};
      break;
    case FunctionSelected:
      entries = FunctionEntries(true);
      break;
    case DatatypeSelected:
      entries = DatatypeEntries(true);
      break;
    case Account:
      entries = UserEntries(true);
      break;
    case VariableScope:
      entries = VariableEntries(false);
      break;
    case Variable:
      entries = VariableEntries(true);
      break;
    default:
      entries = {Text("cptNoContext")};
      break;
  }
  return MakeMenu(entries, m_host.action);
}

void TConnectionTree::ShowTreeMenu(const QPoint& pos) {
  QTreeView* tree = m_host.tree;
  // The commands act on the selection, so the node under the mouse becomes selected.
  const QModelIndex at = tree->indexAt(pos);
  if (at.isValid() && at != tree->currentIndex()) SelectNode(at);
  std::unique_ptr<QMenu> menu = BuildTreeMenu(at);
  menu->exec(tree->viewport()->mapToGlobal(pos));
}

void TConnectionTree::ShowListMenu(const QPoint& pos) {
  const QModelIndex at = m_listView->indexAt(pos);
  if (at.isValid()) {
    m_listView->setCurrentIndex(at);
  } else {
    m_listView->clearSelection();
  }
  OnListCurrentChanged();
  std::unique_ptr<QMenu> menu = BuildListMenu(at.isValid() ? at.row() : -1);
  menu->exec(m_listView->viewport()->mapToGlobal(pos));
}
