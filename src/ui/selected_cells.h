#pragma once

#include <QString>
#include <Qt>

class QAbstractItemView;

// The selected cells of a grid as a block of text, as Copy puts it on the clipboard:
// rows by line feeds, columns by tabs, cells left out of the selection empty; the
// current cell alone when nothing is selected. role is the text each cell gives; rows
// from rowCount on are left out (a negative rowCount: none).
QString SelectedCellsText(const QAbstractItemView* view, int role = Qt::DisplayRole, int rowCount = -1);
