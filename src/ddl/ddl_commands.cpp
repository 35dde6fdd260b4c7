#include "ddl/ddl_commands.h"

namespace {

using C = TCommand;

// In menu order (the order of TCommand).
constexpr TCommandDef kCommands[] = {
    {C::actAddUDF, "Admin", "Add UDF", "", false},
    {C::actDropUDF, "Admin", "Drop UDF", "", false},
    {C::actAddDatabase, "Database", "Create database", "", false},
    {C::actEditDatabase, "Database", "Database properties", "", false},
    {C::actRemoveDatabase, "Database", "Drop database", "", false},
    {C::actRenameDatabase, "Database", "Rename database", "", false},
    {C::actRefreshDatabase, "Database", "Refresh database", "", false},
    {C::actAddStoredProc, "Database", "Add stored proc", "", false},
    {C::actEditStoredProc, "Database", "Edit stored proc", "", false},
    {C::actDropStoredProc, "Database", "Drop stored proc", "", false},
    {C::actShowCreateStoredProc, "Database", "Show CREATE stored proc", "", false},
    {C::actShowCreateDatabase, "Database", "Show CREATE statement", "", false},
    {C::actAddTable, "Table", "Create table", "", false},
    {C::actAddView, "Table", "Create view", "", false},
    {C::actEditTable, "Table", "Table properties", "", false},
    {C::actEditView, "Table", "View properties", "", false},
    {C::actRenameTable, "Table", "Rename Table", "", false},
    {C::actCopyTable, "Table", "Duplicate table", "", false},
    {C::actMoveTable, "Table", "Move table", "", false},
    {C::actEmptyTable, "Table", "Empty table", "", false},
    {C::actRemoveTable, "Table", "Drop table or view", "", false},
    {C::actAddTrigger, "Table", "Create trigger", "", false},
    {C::actAlterTrigger, "Table", "Edit trigger", "", false},
    {C::actDropTrigger, "Table", "Drop trigger", "", false},
    {C::actRefreshTable, "Table", "Refresh table", "", false},
    {C::actShowCreateTable, "Table", "Show CREATE statement", "", false},
    {C::actAddField, "Fields", "Create field", "", false},
    {C::actEditField, "Fields", "Field properties", "", false},
    {C::actRenameField, "Fields", "Rename field", "", false},
    {C::actDeleteField, "Fields", "Drop field", "", false},
    // Stepping through the column list only selects; it stays out of the Fields menu,
    // where "First field" and "Last field" move the column.
    {C::actFirstField, "", "First field", "", false},
    {C::actLastField, "", "Last field", "", false},
    {C::actPriorField, "", "Previous field", "", false},
    {C::actNextField, "", "Next field", "", false, false},
    {C::actMoveBottom, "Fields", "Move down", "", false},
    {C::actMoveTop, "Fields", "Move up", "", false},
    {C::actTopMost, "Fields", "First field", "", false},
    {C::actBottomMost, "Fields", "Last field", "", false},
    {C::actCreateIndex, "Indexes", "Create index", "", false},
    {C::actEditIndex, "Indexes", "Edit index", "", false},
    {C::actPrimaryKeys, "Indexes", "Define primary keys", "", false},
    {C::actDropIndex, "Indexes", "Drop index", "", false},
    {C::actAddForeignKey, "Indexes", "Add foreign key", "", false},
    {C::actDropForeignKey, "Indexes", "Drop foreign key", "", false},
    // Of the connection tree's context menu of the UDFs.
    {C::actRefreshUDFs, "", "Refresh UDFs", "", false},
};

bool OneOf(TNodeKind kind, std::initializer_list<TNodeKind> kinds) {
  for (TNodeKind k : kinds)
    if (k == kind) return true;
  return false;
}

// The object list shows tables (and views) for these nodes.
bool ListsTables(TNodeKind node) {
  return OneOf(node, {TNodeKind::Database, TNodeKind::TablesFolder, TNodeKind::ViewsFolder});
}

// Nodes inside a database's branch.
bool InDatabase(TNodeKind node) {
  return OneOf(node, {TNodeKind::Database, TNodeKind::TablesFolder, TNodeKind::ViewsFolder, TNodeKind::ProcsFolder,
                      TNodeKind::Table, TNodeKind::View, TNodeKind::Routine});
}

void Rule(const TCommandState& s, TCommandSet& on) {
  const auto set = [&on](std::initializer_list<C> commands, bool v) { SetCommands(on, commands, v); };
  // Everything starts off: what follows switches on what the state offers.
  for (const TCommandDef& def : kCommands) on.reset(static_cast<size_t>(def.command));
  if (!s.connected) return;

  const bool modern = s.versionClass == 3;
  set({C::actAddDatabase, C::actAddTable, C::actRefreshUDFs, C::actAddUDF, C::actDropUDF}, true);
  set({C::actAddView, C::actAddStoredProc, C::actDropStoredProc}, modern);
  // Editing and showing a routine need one: its node, or its row in the object list.
  const bool routine = s.tree.node == TNodeKind::Routine || (s.tree.listHandled && s.tree.row == TNodeKind::Routine);
  set({C::actEditStoredProc, C::actShowCreateStoredProc}, modern && routine);

  const TTreeSelection& t = s.tree;
  const TNodeKind node = t.node;
  const bool tableNode = node == TNodeKind::Table || node == TNodeKind::View;
  const auto databaseCommands = [&](bool v) {
    set({C::actRemoveDatabase, C::actShowCreateDatabase, C::actRefreshDatabase, C::actRenameDatabase}, v);
    set({C::actEditDatabase}, v && (s.versionClass == 2 || s.versionClass == 3));
  };
  const auto tableCommands = [&](bool v) {
    set({C::actEditTable, C::actEditView, C::actRemoveTable, C::actRenameTable, C::actRefreshTable,
         C::actShowCreateTable, C::actCopyTable, C::actMoveTable, C::actEmptyTable},
        v);
    set({C::actAddTrigger}, v && modern);
  };

  // What the selected node offers.
  databaseCommands(ListsTables(node));
  if (tableNode) {
    const bool table = node == TNodeKind::Table;
    set({C::actRemoveTable, C::actRefreshTable, C::actShowCreateTable}, true);
    // A view has no columns, indexes or keys of its own to change.
    set({C::actCopyTable, C::actMoveTable, C::actEmptyTable, C::actEditTable, C::actRenameTable, C::actAddField,
         C::actCreateIndex, C::actPrimaryKeys},
        table);
    set({C::actEditView}, !table);
    set({C::actAddTrigger}, table && modern);
    set({C::actAddForeignKey}, t.nodeInnoDb);
  }

  // Once a row of the object list was handled, the row decides: its database and table
  // commands apply to the row's object, or to the node's when the row has none.
  if (t.listHandled) {
    const bool fieldCommands = t.row == TNodeKind::Field && node == TNodeKind::Table;
    set({C::actEditField, C::actRenameField, C::actDeleteField}, fieldCommands);
    set({C::actMoveTop, C::actTopMost, C::actFirstField, C::actPriorField}, fieldCommands && t.rowIndex > 0);
    set({C::actMoveBottom, C::actBottomMost, C::actNextField, C::actLastField},
        fieldCommands && t.rowIndex < t.rowCount - 1);
    databaseCommands(InDatabase(node) || t.row == TNodeKind::Database);
    tableCommands(tableNode || t.row == TNodeKind::Table || t.row == TNodeKind::View);
    // Table properties, duplicating, moving, emptying and triggers are a table's, never a view's.
    if (node == TNodeKind::View || (ListsTables(node) && t.row == TNodeKind::View))
      set({C::actEditTable, C::actCopyTable, C::actMoveTable, C::actEmptyTable, C::actAddTrigger}, false);
    // View properties change a view, never a table.
    if (node == TNodeKind::Table || (ListsTables(node) && t.row == TNodeKind::Table)) set({C::actEditView}, false);
    if (ListsTables(node)) {
      const bool tableRow = t.row == TNodeKind::Table;
      set({C::actAddField, C::actCreateIndex}, tableRow);
      set({C::actAddTrigger}, tableRow && modern);
      set({C::actAddForeignKey}, tableRow && t.rowInnoDb);
    }
  }

  // The table's own lists.
  set({C::actDropIndex}, t.indexSelected);
  set({C::actEditIndex}, t.indexSelected && !t.indexIsPrimary);
  set({C::actDropTrigger, C::actAlterTrigger}, node == TNodeKind::Table && modern && t.triggerSelected);
  set({C::actDropForeignKey}, t.foreignKeySelected);
}

}  // namespace

const TAreaCommands kDdlCommands{"ddl", kCommands, &Rule};
