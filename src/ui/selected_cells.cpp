/*
 * Builds the copy text of a grid selection by taking the bounding rectangle of all selected ranges
 * and walking it row by row. Only cells the selection actually contains get text.
 */
#include "ui/selected_cells.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>
#include <climits>

QString SelectedCellsText(const QAbstractItemView* view, int role, int rowCount) {
  const QItemSelection selection = view->selectionModel()->selection();
  if (selection.isEmpty()) {
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.data(role).toString() : QString();
  }
  // Any gaps between ranges come out as empty cells. For example, rows 1–2 in column 0 plus row 4
  // in columns 2–3 give rows 1–4 by columns 0–3.
  int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
  for (const QItemSelectionRange& r : selection) {
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
    left = std::min(left, r.left());
    right = std::max(right, r.right());
  }
  // Clips at the row count: with rowCount 3 and a selection down to row 5, rows 3–5 are dropped.
  if (rowCount >= 0) bottom = std::min(bottom, rowCount - 1);
  const QAbstractItemModel* model = view->model();
  QString text;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (column > left) text += QLatin1Char('\t');
      const QModelIndex index = model->index(row, column);
      if (selection.contains(index)) text += index.data(role).toString();
    }
    text += QLatin1Char('\n');
  }
  return text;
}
