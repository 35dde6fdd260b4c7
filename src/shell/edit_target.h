#pragma once

#include <QString>

#include "core/commands.h"

class QAbstractItemView;
class QWidget;

// The Edit commands (Cut, Copy, Paste, Delete, Select all) on the control that has the
// keyboard focus. Text controls (the SQL editors, line edits, the journal, the result
// text) do their own; a result grid copies its selected cells as tab-separated lines and
// other grids theirs; views marked with kCopyNamesProperty (the connection tree and its
// lists) copy the names of their selected rows; other lists (Messages) their selected
// rows, columns by tabs. Used by the main window, which follows the focus.
namespace EditTarget {

// Set to true on an item view whose Copy takes the first column's text of each row.
inline constexpr char kCopyNamesProperty[] = "copyNames";

// What the control offers the Edit commands (nullptr: nothing).
TEditFocus Kind(const QWidget* focus);
// Runs one of the Edit commands on the control; commands it does not offer do nothing.
void Run(TCommand command, QWidget* focus);
// What Copy takes from an item view: its selected items, else its current one.
QString ItemsText(const QAbstractItemView* view);

}  // namespace EditTarget
