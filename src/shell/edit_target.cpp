/*
 * Routes the Edit commands to whichever control holds the focus. Control turns a focused part (a
 * viewport, an editable combo box's line edit) into the control itself. Kind sorts that control
 * into a TEditFocus, and Run first checks the command against EditCommands(kind), then dispatches
 * by control type in the same order that Kind tests. Text controls use their own clipboard slots.
 * Item views copy ItemsText, which prefers a result page's grid text, then a table's selected
 * cells, then one line per selected row.
 */
#include "shell/edit_target.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>

#include <Qsci/qsciscintilla.h>

#include "query/result_pages.h"
#include "query/result_text_view.h"
#include "ui/selected_cells.h"

namespace {

using C = TCommand;

// The control itself where the focus sits in a part of it (a scroll area's viewport, an
// editable combo box's line edit).
QWidget* Control(QWidget* w) {
  if (!w) return nullptr;
  // Only the viewport itself maps to its scroll area; any other child of the area stays as it is.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w) return area;
  // An editable combo box is handled as its line edit. A non-editable one has none, stays itself
  // and so matches none of the control types.
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) return combo->lineEdit();
  return w;
}

// Row numbers from the top of the model down to the index: the order rows are shown in.
QList<int> Path(QModelIndex index) {
  QList<int> path;
  // Example: a row 2 under a parent at row 1 gives [1, 2]. Lists compare element by element, so
  // [1] < [1, 2] < [2], which is depth-first display order.
  for (; index.isValid(); index = index.parent()) path.prepend(index.row());
  return path;
}

// The selected rows of a view (first-column indexes), in the order they are shown; the
// current row when none is selected.
QModelIndexList SelectedRows(const QAbstractItemView* view) {
  QModelIndexList rows;
  // selectedIndexes yields one index per selected cell; mapping each to column 0 and skipping
  // repeats leaves one entry per row.
  for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
    const QModelIndex first = index.siblingAtColumn(0);
    if (!rows.contains(first)) rows << first;
  }
  if (rows.isEmpty() && view->currentIndex().isValid()) rows << view->currentIndex().siblingAtColumn(0);
  // Selection order follows clicks, not display, so the rows are sorted by their paths from the
  // root.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return Path(a) < Path(b); });
  return rows;
}

void RunOnScintilla(C command, QsciScintilla* editor) {
  switch (command) {
    case C::EditCut1: editor->cut(); break;
    case C::EditCopy1: editor->copy(); break;
    case C::EditPaste1: editor->paste(); break;
    case C::EditDelete1: editor->removeSelectedText(); break;
    case C::EditSelectAll1: editor->selectAll(); break;
    default: break;
  }
}

void RunOnLine(C command, QLineEdit* line) {
  switch (command) {
    case C::EditCut1: line->cut(); break;
    case C::EditCopy1: line->copy(); break;
    case C::EditPaste1: line->paste(); break;
    case C::EditDelete1: line->del(); break;
    case C::EditSelectAll1: line->selectAll(); break;
    default: break;
  }
}

// QTextEdit and QPlainTextEdit share these slots without a common base that has them.
template <typename TEdit>
void RunOnTextEdit(C command, TEdit* edit) {
  switch (command) {
    case C::EditCut1: edit->cut(); break;
    case C::EditCopy1: edit->copy(); break;
    case C::EditPaste1: edit->paste(); break;
    case C::EditDelete1: {
      QTextCursor cursor = edit->textCursor();
      cursor.removeSelectedText();
      edit->setTextCursor(cursor);
      break;
    }
    case C::EditSelectAll1: edit->selectAll(); break;
    default: break;
  }
}

}  // namespace

namespace EditTarget {

TEditFocus Kind(const QWidget* focus) {
  QWidget* w = Control(const_cast<QWidget*>(focus));
  if (!w) return TEditFocus::None;
  const auto text = [](bool readOnly) { return readOnly ? TEditFocus::ReadOnlyText : TEditFocus::Text; };
  if (auto* editor = qobject_cast<QsciScintilla*>(w)) return text(editor->isReadOnly());
  if (auto* line = qobject_cast<QLineEdit*>(w)) return text(line->isReadOnly());
  if (auto* edit = qobject_cast<QTextEdit*>(w)) return text(edit->isReadOnly());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return text(edit->isReadOnly());
  // The result text view is always read-only text, whatever its base class, so it is tested before
  // the item-view branch.
  if (qobject_cast<TResultTextView*>(w)) return TEditFocus::ReadOnlyText;
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // A view without a model or selection model has nothing to copy or select.
    if (!view->model() || !view->selectionModel()) return TEditFocus::None;
    const QAbstractItemView::SelectionMode mode = view->selectionMode();
    // Single and no-selection views offer a single item; every other mode offers several.
    return mode == QAbstractItemView::SingleSelection || mode == QAbstractItemView::NoSelection ? TEditFocus::SingleItem
                                                                                                : TEditFocus::Items;
  }
  return TEditFocus::None;
}

QString ItemsText(const QAbstractItemView* view) {
  if (!view || !view->model() || !view->selectionModel()) return QString();
  // The result grid knows its cells' full text (long values, NULL).
  for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
    if (auto* page = qobject_cast<TResultPage*>(w)) {
      if (page->Grid() == view) return page->SelectedGridText();
      break;
    }
  if (qobject_cast<const QTableView*>(view)) return SelectedCellsText(view);
  // With the names property set, each row gives only its first column's text.
  const bool names = view->property(kCopyNamesProperty).toBool();
  QStringList lines;
  for (const QModelIndex& row : SelectedRows(view)) {
    if (names) {
      lines << row.data().toString();
      continue;
    }
    QStringList cells;
    // The column count is asked of the row's parent, since rows under different parents of a tree
    // model may have different column counts.
    for (int column = 0; column < view->model()->columnCount(row.parent()); ++column)
      cells << row.siblingAtColumn(column).data().toString();
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void Run(TCommand command, QWidget* focus) {
  const TEditFocus kind = Kind(focus);
  // Commands the control's kind does not offer stop here, so the switches below only see offered
  // commands.
  if (!EditCommands(kind).test(static_cast<size_t>(command))) return;
  QWidget* w = Control(focus);
  if (auto* editor = qobject_cast<QsciScintilla*>(w)) return RunOnScintilla(command, editor);
  if (auto* line = qobject_cast<QLineEdit*>(w)) return RunOnLine(command, line);
  if (auto* edit = qobject_cast<QTextEdit*>(w)) return RunOnTextEdit(command, edit);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return RunOnTextEdit(command, edit);
  if (auto* view = qobject_cast<TResultTextView*>(w)) {
    if (command == C::EditCopy1) view->Copy();
    if (command == C::EditSelectAll1) view->SelectAll();
    return;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // Copy replaces the clipboard text even when no row is selected or current; the text is then
    // empty.
    if (command == C::EditCopy1) QApplication::clipboard()->setText(ItemsText(view));
    if (command == C::EditSelectAll1) view->selectAll();
  }
}

}  // namespace EditTarget
