/*
 * Builds the column sets of the object pages' lists and holds their rows in a Qt table model the
 * views read. ListKindOf maps a tree node kind to a list kind, and ObjectListColumns turns that
 * list kind into captions, widths and alignments. SetColumns resets the model, while SetRows swaps
 * rows with remove and insert signals so the header keeps its widths. For drag and drop, mimeData
 * tags a single dragged row with this model's address and row number, and DraggedRow accepts only
 * tags from this same model. dropMimeData never changes the rows; it emits RowDropped queued,
 * after the drag is over.
 */
#include "shell/object_list.h"

#include <QMimeData>

#include "core/catalog.h"
#include "shell/tree_icons.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr int kAuto = TListColumn::kAutoWidth;
constexpr int kRest = TListColumn::kRestWidth;

// Captions are looked up in the catalog by key; the defaults are 100 pixels, left aligned.
TListColumn Col(const char* key, int width = 100, Qt::Alignment alignment = kLeft) {
  return {Catalog::Text(key), width, alignment};
}

// Unlike Col, the caption is taken as given and not looked up in the catalog.
TListColumn Plain(const char* caption, int width = 100) { return {QString::fromUtf8(caption), width, kLeft}; }

}  // namespace

int ListKindOf(TNodeKind kind) {
  switch (kind) {
    case TNodeKind::None:
    // No node and the server node both show the database list.
    case TNodeKind::Server: return lkDatabases;
    case TNodeKind::Database:
    case TNodeKind::TablesFolder:
    case TNodeKind::ViewsFolder: return lkTables;
    case TNodeKind::Table:
    case TNodeKind::View: return lkColumns;
    case TNodeKind::ProcsFolder: return lkRoutines;
    case TNodeKind::Routine: return lkRoutine;
    case TNodeKind::Objects: return lkObjects;
    case TNodeKind::Functions: return lkFunctions;
    case TNodeKind::Function: return lkFunction;
    case TNodeKind::Datatypes: return lkDatatypes;
    case TNodeKind::Datatype: return lkDatatype;
    case TNodeKind::Users: return lkUsers;
    case TNodeKind::Account: return lkAccount;
    case TNodeKind::SystemVariables: return lkVariableGroups;
    case TNodeKind::VariableScope: return lkVariables;
    case TNodeKind::Variable: return lkVariable;
    // Any node kind not listed gets lkNone, which has no columns.
    default: return lkNone;
  }
}

QList<TListColumn> ObjectListColumns(int listKind, int versionClass) {
  switch (listKind) {
    case lkDatabases: {
      QList<TListColumn> columns{Col("colName"), Col("colTables")};
      // Only version classes 2 and 3 add the two auto-width columns; any other class gives just
      // name and tables.
      if (versionClass == 2 || versionClass == 3) columns << Col("colCharset", kAuto) << Col("colCollation", kAuto);
      return columns;
    }
    case lkTables:
      return {Col("colName"),
              Col("colType"),
              Col("colDataSize", kAuto, kRight),
              Col("colRows", 100, kRight),
              Col("colRowFormat", 100, kRight),
              Col("colCreated", 100, kRight),
              Col("colChanged", 100, kRight),
              Col("colComments")};
    case lkColumns:
      return {Col("colName"), Col("colType"),         Col("colNull", 60), Col("colFlags", kAuto),
              Col("colKey"),  Col("colDefaultValue"), Plain("Comment")};
    case lkRoutines:
      return {Col("colName", 180),  Col("colType", 150),     Col("colSpecName", 180), Col("colLanguage", 100),
              Col("colDataAccess"), Col("colDetermenistic"), Col("colSecurityType"),  Col("colParamList"),
              Col("colReturns"),    Col("colBody"),          Col("colDefiner"),       Col("colCreated"),
              Col("colChanged"),    Col("colSQLMode"),       Col("colComments")};
    case lkObjects: return {Col("colComponent", 180), Col("colItems", kRest)};
    case lkFunctions:
      return {Col("colFuncName", 200), Col("colReturnValue", 150), Col("colLibName", 180),
              Col("colAggregate", 160, kCentre)};
    case lkDatatypes:
      return {Col("colName", 180), Col("colFrom", 150), Col("colDefaultValue", 180), Col("colValues", 100),
              Col("colNotNull"),   Col("colUnsigned"),  Col("colZerofill")};
    case lkUsers: return {Col("colUser", 180), Col("colHost", 150)};
    case lkVariableGroups: return {Col("colRange", 180), Col("colItems", kRest)};
    case lkRoutine:
    case lkFunction:
    case lkDatatype:
    case lkAccount:
    case lkVariables:
    // All single-object property lists share two columns: a 180-pixel name and a value that takes
    // the remaining width.
    case lkVariable: return {Col("colName", 180), Col("colValue", kRest)};
    default: return {};
  }
}

QList<TListColumn> IndexListColumns() {
  QList<TListColumn> columns;
  for (const char* key :
       {"itColumnIndexName", "itColumnNonunique", "itColumnColumnName", "itColumnSubPart", "itColumnCollation",
        "itColumnPacked", "itColumnNULL", "itColumnIndexType", "itColumnComment"})
    columns << Col(key, key == QLatin1String("itColumnIndexName") ? 150 : 100);
  return columns;
}

QList<TListColumn> ForeignKeyListColumns() {
  return {Plain("Constraint", 150),       Plain("ID"),        Plain("Fields", 150), Plain("Reference table", 150),
          Plain("Reference fields", 150), Plain("On Update"), Plain("On Delete")};
}

QList<TListColumn> TriggerListColumns() {
  return {Plain("Trigger name", 150), Plain("Action"),   Plain("Time"),
          Plain("Body", 300),         Plain("SQL Mode"), Plain("Definer", 150)};
}

// ---- TObjectListModel ---------------------------------------------------------------

TObjectListModel::TObjectListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TObjectListModel::SetColumns(const QList<TListColumn>& columns) {
  // A full reset drops the rows as well, since rows built for the old columns would not line up
  // with the new ones.
  beginResetModel();
  m_columns = columns;
  m_rows.clear();
  endResetModel();
}

void TObjectListModel::SetCaptions(const QStringList& captions) {
  // Only as many captions as both lists have are applied, so extra captions are ignored and
  // surplus columns keep their old text.
  for (int i = 0; i < m_columns.size() && i < captions.size(); ++i) m_columns[i].caption = captions[i];
  // No signal is sent when there are no columns, since a section range of 0 to -1 would be
  // invalid.
  if (!m_columns.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
}

void TObjectListModel::SetRows(QList<TListRow> rows) {
  // Row signals rather than a reset: a reset would give the header its default widths.
  if (!m_rows.isEmpty()) {
    // Removal signals are only sent when there are rows; for an empty list the range would end at
    // -1.
    beginRemoveRows(QModelIndex(), 0, RowCount() - 1);
    m_rows.clear();
    endRemoveRows();
  }
  // An empty new list leaves the model empty without an insert signal.
  if (rows.isEmpty()) return;
  beginInsertRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
  m_rows = std::move(rows);
  endInsertRows();
}

// Drops columns as well as rows; rows set afterwards show no cells until SetColumns is called
// again.
void TObjectListModel::Clear() {
  beginResetModel();
  m_rows.clear();
  m_columns.clear();
  endResetModel();
}

const TListRow* TObjectListModel::Row(int row) const {
  return row >= 0 && row < RowCount() ? &m_rows.at(row) : nullptr;
}

// A flat table: only the invisible root has rows, and no row has children.
int TObjectListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int TObjectListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TObjectListModel::data(const QModelIndex& index, int role) const {
  const TListRow* row = Row(index.row());
  // Invalid or out-of-range indexes give an empty value. A row with fewer cells than columns shows
  // empty text, because value() returns an empty string past the end.
  if (!row || index.column() < 0 || index.column() >= m_columns.size()) return {};
  switch (role) {
    case Qt::DisplayRole: return row->cells.value(index.column());
    case Qt::ToolTipRole: {
      // Long values (bodies, definitions) are cut by the column; the hint shows them whole.
      const QString text = row->cells.value(index.column());
      // The hint only appears past 40 characters: a 41-character body gets a tooltip, a
      // 40-character one does not.
      return text.size() > 40 ? text : QVariant();
    }
    // The row's icon is drawn in the first column only.
    case Qt::DecorationRole: return index.column() == 0 ? TreeIcon::Icon(row->icon) : QVariant();
    case Qt::TextAlignmentRole: return static_cast<int>(m_columns.at(index.column()).alignment);
    default: return {};
  }
}

QVariant TObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The vertical header has no captions.
  if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size()) return {};
  if (role == Qt::DisplayRole) return m_columns.at(section).caption;
  if (role == Qt::TextAlignmentRole) return static_cast<int>(m_columns.at(section).alignment);
  return {};
}

Qt::ItemFlags TObjectListModel::flags(const QModelIndex& index) const {
  // The area outside any row gets no flags, so nothing can be dropped there; this matches
  // canDropMimeData, which requires a row.
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_dragEnabled) f |= Qt::ItemIsDragEnabled;
  if (m_rowDropEnabled) f |= Qt::ItemIsDropEnabled;
  return f;
}

namespace {
// The row a drag carries, with the list it came from.
const QString kRowFormat = QStringLiteral("application/x-wendle-list-row");
}  // namespace

// Plain text comes first, so drops into other widgets get the captions.
QStringList TObjectListModel::mimeTypes() const { return {QStringLiteral("text/plain"), kRowFormat}; }

QMimeData* TObjectListModel::mimeData(const QModelIndexList& indexes) const {
  QStringList captions;
  QList<int> seen;
  for (const QModelIndex& index : indexes) {
    // The view passes one index per selected cell, so rows are counted once. A three-column row
    // gives three indexes but one caption.
    if (seen.contains(index.row())) continue;
    seen << index.row();
    if (const TListRow* row = Row(index.row())) captions << row->cells.value(0);
  }
  auto* mime = new QMimeData;
  mime->setText(captions.join(QStringLiteral(", ")));
  // The row tag is only added for a single row, so dragging two rows carries text only and cannot
  // be dropped as a row. The tag is the model's address and the row, for example "<address> 4".
  if (seen.size() == 1)
    mime->setData(kRowFormat,
                  QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' + QByteArray::number(seen.first()));
  return mime;
}

int TObjectListModel::DraggedRow(const QMimeData* data) const {
  if (!data || !data->hasFormat(kRowFormat)) return -1;
  const QList<QByteArray> parts = data->data(kRowFormat).split(' ');
  // The address must be this model's, so a row dragged from another list is refused even though it
  // carries the same format.
  if (parts.size() != 2 || parts[0] != QByteArray::number(reinterpret_cast<quintptr>(this))) return -1;
  bool ok = false;
  const int row = parts[1].toInt(&ok);
  // The number is checked against the current row count, because the rows may have been replaced
  // since the drag began.
  return ok && row >= 0 && row < RowCount() ? row : -1;
}

bool TObjectListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex& parent) const {
  // Only onto a row (parent is the row dropped on), only a row of this list.
  return m_rowDropEnabled && parent.isValid() && DraggedRow(data) >= 0;
}

bool TObjectListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  const int from = DraggedRow(data);
  // The target is the row dropped on; the row and column arguments are not used.
  const int onto = parent.row();
  // The list itself does not change: whoever acts on the drop reads it anew. That runs
  // once the drag has ended.
  QMetaObject::invokeMethod(
      this, [this, from, onto] { emit RowDropped(from, onto); }, Qt::QueuedConnection);
  // Returns false even though RowDropped is scheduled, because the drop itself does not change the
  // model's rows.
  return false;
}
