/*
 * Defines the data area's commands (menu group, caption, shortcut and flags, in menu order) and
 * the rule that turns them on or off from the application's command state. kDataCommands bundles
 * the area name "data", the table and the rule. "Edit table data" follows the tree selection, and
 * the sheet's commands follow whether the sheet is shown and which command bits its grid reports
 * as available.
 */
#include "data/data_commands.h"

namespace {

using C = TCommand;

// In menu order (the order of TCommand).
constexpr TCommandDef kCommands[] = {
    {C::actEditData, "Table", "Edit table data", "", false, true, true},
    {C::nactDataFirst, "Data", "First record", "", false},
    {C::nactDataPrev, "Data", "Previous record", "", false},
    {C::nactDataNext, "Data", "Next record", "", false},
    {C::nactDataLast, "Data", "Last record", "", false},
    {C::nactDataEdit, "Data", "Edit", "", false, true, true},
    {C::nactDataInsert, "Data", "Insert", "Ctrl+Shift+Ins", false},
    {C::nactDataDelete, "Data", "Delete", "Ctrl+Shift+Del", false},
    {C::nactDataPost, "Data", "Post", "Ctrl+Shift+Return", false},
    {C::nactDataCancel, "Data", "Cancel", "", false},
    {C::nactDataRefresh, "Data", "Refresh data", "Ctrl+F5", false},
    {C::actDataPrevPage, "Data", "Previous page", "Ctrl+Shift+PgUp", false},
    {C::actDataNextPage, "Data", "Next page", "Ctrl+Shift+PgDown", false},
    {C::actDataPages, "Data", "Pages", "", false},
    {C::nactDataLoad, "Data", "Load data", "", false},
    {C::nactDataSave, "Data", "Save data", "", false},
    {C::nactDataClear, "Data", "Clear data", "", false},
    {C::nactDataNull, "Data", "Set Null", "", false},
    {C::actExportData, "Data", "Export table data", "", false},
};

// Each call sets every command of the table on or off, so nothing stays on from an earlier state.
void Rule(const TCommandState& s, TCommandSet& on) {
  const TTreeSelection& t = s.tree;
  // "Edit table data" opens the sheet for the selected table or view: its node, or (once
  // the object list was handled) its row.
  const bool tableNode = t.node == TNodeKind::Table || t.node == TNodeKind::View;
  const bool tableRow = t.listHandled && (t.row == TNodeKind::Table || t.row == TNodeKind::View);
  SetCommands(on, {C::actEditData}, s.connected && (tableNode || tableRow));

  // The sheet's commands follow its grid.
  const TDataSheetState& d = s.data;
  // A sheet that is not shown, or no connection, turns all bit-driven commands off, whatever bits
  // are still set in available.
  const auto bit = [&](quint16 b) { return s.connected && d.shown && (d.available & b) != 0; };
  SetCommands(on, {C::nactDataFirst}, bit(DataCommandBits::First));
  SetCommands(on, {C::nactDataPrev}, bit(DataCommandBits::Prior));
  SetCommands(on, {C::nactDataNext}, bit(DataCommandBits::Next));
  SetCommands(on, {C::nactDataLast}, bit(DataCommandBits::Last));
  SetCommands(on, {C::nactDataEdit}, bit(DataCommandBits::Edit));
  SetCommands(on, {C::nactDataInsert}, bit(DataCommandBits::Insert));
  SetCommands(on, {C::nactDataDelete}, bit(DataCommandBits::Delete));
  SetCommands(on, {C::nactDataPost}, bit(DataCommandBits::Post));
  SetCommands(on, {C::nactDataCancel}, bit(DataCommandBits::Cancel));
  // Export has no bit of its own; it is on exactly when Refresh is.
  SetCommands(on, {C::nactDataRefresh, C::actExportData}, bit(DataCommandBits::Refresh));
  SetCommands(on, {C::nactDataNull}, bit(DataCommandBits::SetNull));
  SetCommands(on, {C::nactDataLoad}, bit(DataCommandBits::LoadData));
  SetCommands(on, {C::nactDataSave}, bit(DataCommandBits::SaveData));
  SetCommands(on, {C::nactDataClear}, bit(DataCommandBits::ClearData));
  // Paging follows the sheet's own page flags, not the command bits.
  SetCommands(on, {C::actDataPrevPage}, s.connected && d.shown && d.priorPage);
  SetCommands(on, {C::actDataNextPage}, s.connected && d.shown && d.nextPage);
  SetCommands(on, {C::actDataPages}, s.connected && d.shown && d.severalPages);
}

}  // namespace

// The rule is passed by address and run over each new command state.
const TAreaCommands kDataCommands{"data", kCommands, &Rule};
