/*
 * Backs the query options grid: TQBGridModel keeps the rows as a list, TQBGridDelegate supplies
 * the drop-down and line editors, and TGSCQBGrid is the view that takes column drops and keys.
 * Each change is made on a copy of the rows by the builder_model.h helpers, put back through
 * Reset, and then raises Changed, which the view forwards as its own Changed. A column dropped on
 * the grid is not added as a row here; it is ticked in its table window, whose tick handling
 * reports to the work area. Drops are refused until a work area is bound with SetWorkArea.
 */
#include "query/builder/query_grid.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>

#include "core/catalog.h"
#include "query/builder/table_window.h"
#include "query/builder/work_area.h"

using namespace QBText;

// ---- TQBGridModel ----------------------------------------------------------------------

TQBGridModel::TQBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// With an unchanged row count the rows are swapped in and every cell is reported changed instead
// of resetting the model: a reset would drop the view's current index and close an open editor,
// and the line editors commit on every key. A different count, e.g. after a row is added or
// removed, takes a full reset.
void TQBGridModel::Reset(const QList<TQBGridRow>& rows) {
  if (rows.size() == m_rows.size()) {
    m_rows = rows;
    if (!m_rows.isEmpty()) emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, ColumnCount - 1));
    return;
  }
  beginResetModel();
  m_rows = rows;
  endResetModel();
}

// A repeated setting does nothing. Otherwise the helper regroups a copy of the rows before it is
// put back, so the Group by cells follow the switch.
void TQBGridModel::SetUseGroupBy(bool on) {
  if (m_useGroupBy == on) return;
  m_useGroupBy = on;
  QList<TQBGridRow> rows = m_rows;
  SetGrouping(rows, on);
  Reset(rows);
  emit Changed();
}

// The lookup comes first because AddGridRow gives an index for an existing row too. Only a new row
// puts the copy back and raises Changed; either way the index returned is AddGridRow's.
int TQBGridModel::AddRow(const QString& column, const QString& tableName, const QString& tableKey) {
  QList<TQBGridRow> rows = m_rows;
  const int existing = FindGridRow(rows, column, tableKey);
  const int i = AddGridRow(rows, column, tableName, tableKey, m_useGroupBy);
  if (existing < 0) {
    Reset(rows);
    emit Changed();
  }
  return i;
}

void TQBGridModel::RemoveRow(const QString& column, const QString& tableKey) {
  QList<TQBGridRow> rows = m_rows;
  // RemoveGridRow reports whether a row went; when none matched, the rows stay as they are and no
  // Changed is raised.
  if (!RemoveGridRow(rows, column, tableKey)) return;
  Reset(rows);
  emit Changed();
}

void TQBGridModel::RemoveTableRows(const QString& tableKey) {
  QList<TQBGridRow> rows = m_rows;
  ::RemoveTableRows(rows, tableKey);
  // The helper's effect is found by comparing the copy with the current rows, so a key with no
  // rows raises nothing.
  if (rows == m_rows) return;
  Reset(rows);
  emit Changed();
}

QStringList TQBGridModel::Choices(const QModelIndex& index) const {
  // Out-of-range and empty rows offer no list. Group by offers one only while grouping is on,
  // matching flags(), which leaves that cell read-only otherwise.
  if (!index.isValid() || index.row() >= m_rows.size() || m_rows[index.row()].Empty()) return {};
  const TQBGridRow& row = m_rows[index.row()];
  switch (index.column()) {
    case SortType: return SortTypeChoices(row);
    // Unlike the other two, sort order choices are worked out from the whole list together with
    // the row's index.
    case SortOrder: return SortOrderChoices(m_rows, index.row());
    case GroupBy: return m_useGroupBy ? GroupByChoicesFor(row) : QStringList();
    default: return {};
  }
}

int TQBGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TQBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TQBGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const TQBGridRow& r = m_rows[index.row()];
  // Output shows as a check box only, checked when the stored text equals kShow; empty rows get no
  // check box.
  if (role == Qt::CheckStateRole && index.column() == Output && !r.Empty())
    return r.output == kShow ? Qt::Checked : Qt::Unchecked;
  // While grouping is off, the Group by column is painted in the button colour as a cue that it
  // takes no edits.
  if (role == Qt::BackgroundRole && index.column() == GroupBy && !m_useGroupBy)
    return QPalette().brush(QPalette::Button);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case ColumnName: return r.column;
    case Alias: return r.alias;
    case Table: return r.table;
    // Display gives nothing for Output, so no text is drawn beside the check box; EditRole still
    // hands over the stored text.
    case Output: return role == Qt::EditRole ? QVariant(r.output) : QVariant();
    case SortType: return r.sortType;
    case SortOrder: return r.sortOrder;
    case GroupBy: return r.groupBy;
    case Criteria: return r.criteria;
    default: return {};
  }
}

QVariant TQBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < Indicator || section >= ColumnCount)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (section == Indicator) return QString();
  // Captions come from the catalog by column number: Alias, section 2, reads the text under
  // qbColumn2. ApplyCatalogCaptions makes the header read them again.
  return Catalog::Text(QStringLiteral("qbColumn%1").arg(section));
}

Qt::ItemFlags TQBGridModel::flags(const QModelIndex& index) const {
  // The area below the last row still takes drops.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  // Empty rows can be selected but have no editable or checkable cell.
  if (index.row() >= m_rows.size() || m_rows[index.row()].Empty()) return f;
  switch (index.column()) {
    case Alias:
    case Criteria:
    case SortType:
    case SortOrder: f |= Qt::ItemIsEditable; break;
    case GroupBy:
      if (m_useGroupBy) f |= Qt::ItemIsEditable;
      break;
    case Output: f |= Qt::ItemIsUserCheckable; break;
    default: break;
  }
  return f;
}

bool TQBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Edits go to a copy of the rows, so a refused value leaves the model untouched; empty rows
  // refuse every edit.
  if (!index.isValid() || index.row() >= m_rows.size() || m_rows[index.row()].Empty()) return false;
  QList<TQBGridRow> rows = m_rows;
  TQBGridRow& r = rows[index.row()];
  const QString text = value.toString();
  if (role == Qt::CheckStateRole) {
    if (index.column() != Output) return false;
    // Checking stores kShow and unchecking an empty text, the same two values the EditRole branch
    // accepts for Output.
    r.output = value.toInt() == Qt::Checked ? kShow : QString();
  } else if (role == Qt::EditRole) {
    switch (index.column()) {
      case Alias: r.alias = text; break;
      case Criteria: r.criteria = text; break;
      case Output: r.output = text == kShow ? kShow : QString(); break;
      case SortType:
        // A sort type or sort order outside the cell's current choices is refused before the
        // helper applies it to the list.
        if (!SortTypeChoices(r).contains(text)) return false;
        ChooseSortType(rows, index.row(), text);
        break;
      case SortOrder:
        if (!SortOrderChoices(rows, index.row()).contains(text)) return false;
        ChooseSortOrder(rows, index.row(), text);
        break;
      case GroupBy:
        if (!m_useGroupBy) return false;
        // Typed Group by text is kept trimmed of surrounding blanks, and only while grouping is
        // on.
        r.groupBy = text.trimmed();
        break;
      default: return false;
    }
  } else {
    return false;
  }
  // An accepted edit that changes nothing returns true without a reset or a Changed signal.
  if (rows == m_rows) return true;
  Reset(rows);
  emit Changed();
  return true;
}

// ---- TQBGridDelegate -------------------------------------------------------------------

QWidget* TQBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  // Cells other than Sort type, Sort order and Group by, and every cell of another model, get the
  // default editor.
  const auto* model = qobject_cast<const TQBGridModel*>(index.model());
  const int column = index.column();
  if (!model ||
      (column != TQBGridModel::SortType && column != TQBGridModel::SortOrder && column != TQBGridModel::GroupBy)) {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Alias and criteria reach the statement with every key, not only when the cell is left.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      if (model) line->setAccessibleName(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
      // commitData is a signal and this method is const, hence the cast. Each commit goes through
      // setData, whose Reset keeps the editor open as long as the row count stays the same.
      connect(line, &QLineEdit::textEdited, this,
              [this, line] { emit const_cast<TQBGridDelegate*>(this)->commitData(line); });
    }
    return editor;
  }
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("GridDropDown"));
  box->setAccessibleName(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  box->addItems(model->Choices(index));
  box->setMaxVisibleItems(7);
  // Only Group by is editable, so typed text is possible there alone; the other two accept list
  // items only.
  box->setEditable(column == TQBGridModel::GroupBy);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // A list to choose from opens at once, below the cell (above it when there is no room);
  // Group by, which also takes typed text, opens with Alt+Down or its arrow.
  if (!box->isEditable())
    QTimer::singleShot(0, box, [box] {
      // The popup opens one event loop turn later, once the view has placed and shown the editor.
      // The visibility test skips it when the editor was hidden first, and with the box as the
      // timer's context the call is dropped if the box is gone.
      if (box->isVisible()) box->showPopup();
    });
  // A choice counts once it is made, not when the editor loses focus.
  connect(box, &QComboBox::activated, this, [this, box] {
    auto* self = const_cast<TQBGridDelegate*>(this);
    emit self->commitData(box);
    emit self->closeEditor(box);
  });
  return box;
}

void TQBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    const QString value = index.data(Qt::EditRole).toString();
    // An unknown value leaves a list box on the item addItems made current; an editable box shows
    // the value as typed text.
    const int i = box->findText(value);
    if (i >= 0)
      box->setCurrentIndex(i);
    else if (box->isEditable())
      box->setEditText(value);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TQBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // The combo's text goes in as EditRole, where the model checks it against the choices and may
    // refuse it.
    model->setData(index, box->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

// ---- TGSCQBGrid ------------------------------------------------------------------------

TGSCQBGrid::TGSCQBGrid(QWidget* parent) : QTableView(parent), m_model(new TQBGridModel(this)) {
  setObjectName(QStringLiteral("QBGrid"));
  setAccessibleName(QStringLiteral("Query options grid"));
  setModel(m_model);
  setItemDelegate(new TQBGridDelegate(this));
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Any key starts an edit, so typing on a cell opens its editor at once.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(20);
  // One width in pixels per model column, in the enum's order from the indicator to Criteria; the
  // array must stay ColumnCount long.
  const int widths[] = {11, 66, 44, 62, 48, 66, 80, 82, 80};
  for (int i = 0; i < TQBGridModel::ColumnCount; ++i) setColumnWidth(i, widths[i]);
  connect(m_model, &TQBGridModel::Changed, this, &TGSCQBGrid::Changed);
}

void TGSCQBGrid::SetWorkArea(TGSCQBWorkArea* workArea) {
  if (m_workArea == workArea) return;
  m_workArea = workArea;
  // Each side is bound only when not bound yet, so binding from either end stops after one call
  // each way.
  if (workArea && workArea->FieldGrid() != this) workArea->SetFieldGrid(this);
}

void TGSCQBGrid::SetUseGroupBy(bool on) {
  m_model->SetUseGroupBy(on);
  viewport()->update();
}

void TGSCQBGrid::AddRow(const QString& column, const QString& tableName, const QString& tableKey) {
  const int row = m_model->AddRow(column, tableName, tableKey);
  // The index also holds for a row that was already there, so adding an existing column just moves
  // the cursor to its row.
  setCurrentIndex(m_model->index(row, TQBGridModel::ColumnName));
}

void TGSCQBGrid::RemoveRow(const QString& column, const QString& tableKey) { m_model->RemoveRow(column, tableKey); }

void TGSCQBGrid::ApplyCatalogCaptions() {
  emit m_model->headerDataChanged(Qt::Horizontal, 0, TQBGridModel::ColumnCount - 1);
}

void TGSCQBGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(kQBColumnMimeType)))
    AcceptQBColumnDrop(event);
  else
    event->ignore();
}

void TGSCQBGrid::dragMoveEvent(QDragMoveEvent* event) {
  // Drops over the indicator column are refused while the cursor is there, the same rule dropEvent
  // applies.
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kQBColumnMimeType)) ||
      columnAt(event->position().toPoint().x()) == TQBGridModel::Indicator) {
    event->ignore();
    return;
  }
  AcceptQBColumnDrop(event);
}

void TGSCQBGrid::dropEvent(QDropEvent* event) {
  QString key;
  QString column;
  if (!m_workArea || !ReadQBColumnMimeData(event->mimeData(), &key, &column) ||
      columnAt(event->position().toPoint().x()) == TQBGridModel::Indicator) {
    event->ignore();
    return;
  }
  AcceptQBColumnDrop(event);
  // The grid row isn't added here: the entry is ticked in its table window, and the tick goes
  // through that table to the work area. An unknown column gives index -1, which ticks nothing.
  if (TGSCQBTable* table = m_workArea->TableByKey(key)) table->SetTicked(table->FieldIndex(column), true);
}

void TGSCQBGrid::keyPressEvent(QKeyEvent* event) {
  // Space switches the Output cell like a click.
  const QModelIndex current = currentIndex();
  // Space on the Output cell, outside editing, flips its check; setData refuses it on an empty
  // row.
  if (event->key() == Qt::Key_Space && current.column() == TQBGridModel::Output && state() != EditingState) {
    const bool shown = current.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_model->setData(current, shown ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return;
  }
  QTableView::keyPressEvent(event);
}

// The grid shows no menu itself; its owner builds one at the global point.
void TGSCQBGrid::contextMenuEvent(QContextMenuEvent* event) { emit ContextMenuWanted(event->globalPos()); }
