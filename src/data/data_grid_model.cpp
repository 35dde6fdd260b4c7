/*
 * Serves one fetched page of a table to grid views, plus an edit buffer for the current row and an
 * optional appended new row. The page is a shared, immutable TResultData. Model column 0 is the
 * row-state indicator, so model column n maps to data column n-1. Edits go through SetField,
 * SetFieldNull and SetFieldBytes into m_buffer, and every reader checks the buffer before the
 * fetched cells. ApplyBuffer and ReplaceRow swap in a copied page with one row replaced. Stored
 * bytes turn into text through the decode and encode functions given to SetPage, and shown text
 * passes through the optional code-page conversion.
 */
#include "data/data_grid_model.h"

#include <QBrush>
#include <QFont>
#include <QPalette>
#include <optional>

#include "core/result_data.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"

namespace {

// Row indicator glyphs by row state (editing, current, deleting, adding, updating).
const char16_t* const kStateGlyphs[] = {u"\u270E", u"\u25B6", u"\u2716", u"\u271A", u"\u21BB"};

}  // namespace

TDataGridModel::TDataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// This check relies on the type codes running from TinyBlob to LongText with no other types
// between them.
bool TDataGridModel::IsLongType(int typeCode) {
  return typeCode >= TypeCodes::TinyBlob && typeCode <= TypeCodes::LongText;
}

// Such columns get no ItemIsEditable flag, and setData refuses them.
bool TDataGridModel::ReadOnlyInPlace(const TDataColumn& column) {
  return column.autoIncrement || IsLongType(column.typeCode) || !column.TakesValues();
}

void TDataGridModel::SetPage(const QList<TDataColumn>& columns, std::shared_ptr<const TResultData> rows, qint64 shown,
                             TDecode decode, TEncode encode) {
  beginResetModel();
  m_columns = columns;
  m_rows = std::move(rows);
  // The shown count never exceeds the fetched rows. For example, shown = 500 with 300 fetched rows
  // gives 300, and no page gives 0.
  m_shown = m_rows ? qMin(shown, m_rows->RowCount()) : 0;
  m_decode = std::move(decode);
  m_encode = std::move(encode);
  // A new page resets the cursor, the buffer, the row state and any new row, so pending edits are
  // dropped.
  m_current = -1;
  m_buffer.clear();
  m_state = TRowState::Current;
  m_adding = false;
  m_newHints.clear();
  m_newEditTexts.clear();
  endResetModel();
}

// The new row sits at index m_shown, after every fetched row, and becomes current with an empty
// buffer. A second call while a row is being added does nothing. hints are the display texts and
// editTexts the edit texts shown until a cell is typed into.
void TDataGridModel::AddNewRow(const QStringList& hints, const QStringList& editTexts) {
  if (m_adding) return;
  const int row = static_cast<int>(m_shown);
  const int old = m_current;
  beginInsertRows(QModelIndex(), row, row);
  m_adding = true;
  m_newHints = hints;
  m_newEditTexts = editTexts;
  endInsertRows();
  m_current = row;
  m_buffer = TDataList(m_columns.size());
  m_state = TRowState::Adding;
  // The old row is repainted so its indicator glyph goes away. EmitRow ignores -1.
  EmitRow(old);
  EmitRow(row);
  emit BufferChanged(false);
}

void TDataGridModel::DropNewRow() {
  if (!m_adding) return;
  const int row = static_cast<int>(m_shown);
  beginRemoveRows(QModelIndex(), row, row);
  m_adding = false;
  m_newHints.clear();
  m_newEditTexts.clear();
  // The cursor is cleared only when it was on the new row. Otherwise the current row and its
  // buffer stay as they are.
  if (m_current == row) {
    m_current = -1;
    m_buffer = TDataList(m_columns.size());
    m_state = TRowState::Current;
  }
  endRemoveRows();
  emit BufferChanged(false);
}

const QString& TDataGridModel::NullText() {
  static const QString text = QStringLiteral("(NULL)");
  return text;
}

// A buffered change decides the result. An untouched cell of a new row never counts as NULL here:
// it shows its hint.
bool TDataGridModel::ShownNull(int row, int column) const {
  if (row == m_current && column >= 0 && column < m_buffer.size() && m_buffer[column].Changed)
    return m_buffer[column].IsNull;
  return !IsNewRow(row) && FetchedNull(row, column);
}

void TDataGridModel::Clear() { SetPage({}, nullptr, 0, {}, {}); }

TDataValue TDataGridModel::Fetched(int row, int column) const {
  // Anything outside the page, including a missing page, reads as NULL.
  if (!m_rows || row < 0 || row >= m_shown || column < 0 || column >= m_rows->ColumnCount()) return TDataValue::Null();
  const TResultData::Cell cell = m_rows->At(row, column);
  if (cell.IsNull()) return TDataValue::Null();
  const QByteArray bytes = cell.Bytes();
  // BLOB bytes are never read as text (and a large one would cost twice its size).
  if (column < m_columns.size() && m_columns[column].binary && IsLongType(m_columns[column].typeCode))
    return TDataValue::Fetched(QStringLiteral(""), bytes);
  const QString text = m_decode ? m_decode(cell.data, cell.size) : QString::fromUtf8(bytes);
  // A non-NULL cell always has non-null text, so an empty value stays distinct from NULL.
  return TDataValue::Fetched(text.isNull() ? QStringLiteral("") : text, bytes);
}

QList<TDataValue> TDataGridModel::FetchedRow(int row) const {
  QList<TDataValue> values;
  for (int c = 0; c < m_columns.size(); ++c) values << Fetched(row, c);
  return values;
}

bool TDataGridModel::FetchedNull(int row, int column) const { return Fetched(row, column).isNull; }

QString TDataGridModel::FetchedText(int row, int column) const {
  const TDataValue v = Fetched(row, column);
  if (v.isNull) return QString();
  if (column < m_columns.size() && m_columns[column].typeCode == TypeCodes::Bit)
    return BitsToDigits(v.bytes, m_columns[column].length > 0 ? m_columns[column].length : -1);
  return v.text;
}

// Buffered cells count their new size: 0 for NULL, the raw size for bytes, and the encoded size
// for text. Untouched cells count their fetched size, except on a new row, where they count
// nothing.
qint64 TDataGridModel::RowBytes(int row) const {
  if (!m_rows || row < 0 || row >= rowCount()) return 0;
  qint64 total = 0;
  for (int c = 0; c < m_rows->ColumnCount(); ++c) {
    if (row == m_current && c < m_buffer.size() && m_buffer[c].Changed) {
      const TDataField& f = m_buffer[c];
      total += f.IsNull ? 0 : f.IsBytes ? f.Raw.size() : (m_encode ? m_encode(f.Value).size() : f.Value.size());
      continue;
    }
    if (!IsNewRow(row)) total += m_rows->At(row, c).size;
  }
  return total;
}

void TDataGridModel::SetCurrentRow(int row) {
  const int old = m_current;
  // An index outside the rows clears the cursor. The buffer is always emptied, so callers must
  // post or cancel edits before moving.
  m_current = row >= 0 && row < rowCount() ? row : -1;
  m_buffer = TDataList(m_columns.size());
  m_state = TRowState::Current;
  EmitRow(old);
  EmitRow(m_current);
}

bool TDataGridModel::RowChanged() const {
  for (const TDataField& f : m_buffer)
    if (f.Changed) return true;
  return false;
}

void TDataGridModel::SetField(int column, const QString& text) {
  if (m_current < 0 || column < 0 || column >= m_buffer.size()) return;
  m_buffer[column] = {true, false, text, false, {}};
  m_state = TRowState::Editing;
  EmitRow(m_current);
  emit BufferChanged(true);
}

void TDataGridModel::SetFieldNull(int column) {
  if (m_current < 0 || column < 0 || column >= m_buffer.size()) return;
  m_buffer[column] = {true, true, QString(), false, {}};
  m_state = TRowState::Editing;
  EmitRow(m_current);
  emit BufferChanged(true);
}

void TDataGridModel::SetFieldBytes(int column, const QByteArray& bytes) {
  if (m_current < 0 || column < 0 || column >= m_buffer.size()) return;
  TDataField f;
  f.Changed = true;
  f.IsBytes = true;
  // A null array is stored as an empty but non-null one. CellBytes uses a null array to mean NULL.
  f.Raw = bytes.isNull() ? QByteArray("") : bytes;
  m_buffer[column] = f;
  m_state = TRowState::Editing;
  EmitRow(m_current);
  emit BufferChanged(true);
}

bool TDataGridModel::CellNull(int column) const {
  // With no current row, every cell reads as NULL. An untouched cell of a new row is NULL as well.
  if (m_current < 0 || column < 0) return true;
  if (column < m_buffer.size() && m_buffer[column].Changed) return m_buffer[column].IsNull;
  return IsNewRow(m_current) || FetchedNull(m_current, column);
}

qint64 TDataGridModel::CellSize(int column) const {
  if (m_current < 0 || column < 0 || column >= m_columns.size() || !m_rows) return 0;
  if (column < m_buffer.size() && m_buffer[column].Changed) {
    const TDataField& f = m_buffer[column];
    // Text is measured after encoding, or as UTF-8 when no encoder is set.
    return f.IsNull ? 0 : f.IsBytes ? f.Raw.size() : (m_encode ? m_encode(f.Value).size() : f.Value.toUtf8().size());
  }
  return IsNewRow(m_current) ? 0 : m_rows->At(m_current, column).size;
}

QByteArray TDataGridModel::CellBytes(int column, bool shallow) const {
  if (m_current < 0 || column < 0 || column >= m_columns.size() || !m_rows) return QByteArray();
  if (column < m_buffer.size() && m_buffer[column].Changed) {
    const TDataField& f = m_buffer[column];
    if (f.IsNull) return QByteArray();
    if (f.IsBytes) return f.Raw;
    const QByteArray text = m_encode ? m_encode(f.Value) : f.Value.toUtf8();
    return text.isNull() ? QByteArray("") : text;
  }
  if (IsNewRow(m_current)) return QByteArray();
  const TResultData::Cell cell = m_rows->At(m_current, column);
  if (cell.IsNull()) return QByteArray();
  // With shallow set, the array points into the page's memory without copying. It must not outlive
  // the page currently held in m_rows, which ApplyBuffer and ReplaceRow replace.
  const QByteArray bytes = shallow && cell.data ? QByteArray::fromRawData(cell.data, cell.size) : cell.Bytes();
  return bytes.isNull() ? QByteArray("") : bytes;
}

void TDataGridModel::CancelBuffer() {
  m_buffer = TDataList(m_columns.size());
  m_state = TRowState::Current;
  EmitRow(m_current);
  emit BufferChanged(false);
}

// The page is shared and const, so a change builds a full copy. For each row, the callback either
// fills in replacement values and returns true, or returns false so the fetched cells are copied
// unchanged. Views holding the old page keep it.
void TDataGridModel::CopyRows(const std::function<bool(qint64, TRowValues*)>& replaced) {
  auto copy = std::make_shared<TResultData>();
  for (int c = 0; c < m_rows->ColumnCount(); ++c) copy->AddColumn(m_rows->Column(c));
  std::vector<TResultData::Cell> cells;
  TRowValues row;
  for (qint64 r = 0; r < m_rows->RowCount(); ++r) {
    row.clear();
    if (!replaced(r, &row)) {
      m_rows->RowCells(r, &cells);
      for (const TResultData::Cell& cell : cells)
        row.emplace_back(cell.IsNull() ? std::optional<QByteArray>() : std::optional<QByteArray>(cell.Bytes()));
    }
    copy->AddRow(row);
  }
  m_rows = copy;
}

void TDataGridModel::ApplyBuffer() {
  // A new row's buffer is not applied here, because it has no fetched row to replace.
  if (!m_rows || m_current < 0 || IsNewRow(m_current)) return;
  CopyRows([this](qint64 r, TRowValues* row) {
    if (r != m_current) return false;
    std::vector<TResultData::Cell> cells;
    m_rows->RowCells(r, &cells);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      if (c < m_buffer.size() && m_buffer[c].Changed) {
        const TDataField& f = m_buffer[c];
        // For each buffered cell: raw bytes are stored as they are, and the text "NULL" is stored
        // as NULL just like a NULL field. BIT digits become bytes, and any other text is encoded.
        if (f.IsBytes)
          row->emplace_back(f.Raw);
        else if (f.IsNull || (f.Value == QLatin1String("NULL")))
          row->emplace_back(std::nullopt);
        else if (c < m_columns.size() && m_columns[c].typeCode == TypeCodes::Bit)
          row->emplace_back(DigitsToBits(f.Value));
        else
          row->emplace_back(m_encode ? m_encode(f.Value) : f.Value.toUtf8());
        continue;
      }
      row->emplace_back(cells[c].IsNull() ? std::optional<QByteArray>() : std::optional<QByteArray>(cells[c].Bytes()));
    }
    return true;
  });
  // Once merged into the page, the buffer is emptied and the row state goes back to Current.
  m_buffer = TDataList(m_columns.size());
  m_state = TRowState::Current;
  EmitRow(m_current);
  emit BufferChanged(false);
}

bool TDataGridModel::ReplaceRow(int row, const TResultData& rows) {
  // Only the first row of the given data is used, and its column count must match the page's. The
  // buffer is kept, and BufferChanged reports whether it still holds changes.
  if (!m_rows || row < 0 || row >= m_shown || rows.RowCount() < 1 || rows.ColumnCount() != m_rows->ColumnCount())
    return false;
  std::vector<TResultData::Cell> cells;
  rows.RowCells(0, &cells);
  CopyRows([&](qint64 r, TRowValues* values) {
    if (r != row) return false;
    for (const TResultData::Cell& cell : cells)
      values->emplace_back(cell.IsNull() ? std::optional<QByteArray>() : std::optional<QByteArray>(cell.Bytes()));
    return true;
  });
  EmitRow(row);
  emit BufferChanged(RowChanged());
  return true;
}

void TDataGridModel::SetRowState(TRowState state) {
  m_state = state;
  EmitRow(m_current);
}

void TDataGridModel::SetSort(const QString& column, int orderType) {
  m_sortColumn = column;
  m_sortType = orderType;
  // A sort type of 1 shows an up arrow in the header, a larger value shows a down arrow, and 0 or
  // less shows none.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TDataGridModel::SetColors(const TGridColors& colors) {
  m_colors = colors;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TDataGridModel::SetWritable(bool on) {
  if (m_writable == on) return;
  beginResetModel();
  m_writable = on;
  endResetModel();
}

QString TDataGridModel::Shown(int row, int column) const {
  if (column < 0 || column >= m_columns.size()) return QString();
  const TDataColumn& c = m_columns[column];
  const bool edited = row == m_current && column < m_buffer.size() && m_buffer[column].Changed;
  // A new row's cells show their default until they are typed into.
  if (!edited && IsNewRow(row)) return m_newHints.value(column);
  if (ShownNull(row, column)) return NullText();
  if (IsLongType(c.typeCode)) {
    // Long types show a size, not their content. An unedited cell reads the page directly, so the
    // row must be a fetched row.
    const TDataField* f = edited ? &m_buffer[column] : nullptr;
    const qint64 size = !f           ? m_rows->At(row, column).size
                        : f->IsBytes ? f->Raw.size()
                                     : (m_encode ? m_encode(f->Value).size() : f->Value.toUtf8().size());
    // A cell that holds no bytes shows the type alone.
    if (size == 0) return QLatin1Char('(') + c.typeWord + QLatin1Char(')');
    return QLatin1Char('[') + c.typeWord + QStringLiteral(": ") + FormatSize(static_cast<quint64>(size)) +
           QLatin1Char(']');
  }
  QString text = edited ? m_buffer[column].Value : FetchedText(row, column);
  text = Converted(column, text);
  // A CRLF line break is shown as a pilcrow and a space, which keeps the cell on one line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\u00B6 "));
  return text;
}

void TDataGridModel::SetConversion(CodePages::TConversion conversion) {
  beginResetModel();
  m_conversion = conversion;
  endResetModel();
}

QString TDataGridModel::Converted(int column, const QString& text) const {
  // Binary columns, and everything while conversion is off, are passed through unchanged. ToStored
  // below follows the same rule.
  if (!m_conversion.On() || column < 0 || column >= m_columns.size() || m_columns[column].binary) return text;
  return CodePages::ToShown(text, m_conversion.from, m_conversion.to);
}

QString TDataGridModel::ToStored(int column, const QString& shown) const {
  if (!m_conversion.On() || column < 0 || column >= m_columns.size() || m_columns[column].binary) return shown;
  return CodePages::ToStored(shown, m_conversion.from, m_conversion.to);
}

int TDataGridModel::rowCount(const QModelIndex& parent) const {
  // The row being added counts as one extra row after the shown page rows.
  return parent.isValid() ? 0 : static_cast<int>(m_shown) + (m_adding ? 1 : 0);
}

int TDataGridModel::columnCount(const QModelIndex& parent) const {
  // The extra column is the row-state indicator in model column 0.
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size()) + 1;
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  if (index.column() == 0) {
    // The glyph is picked by indexing the array with the row state, so the array's order must
    // follow TRowState. Only the current row shows a glyph.
    if (role == Qt::DisplayRole && row == m_current) return QString::fromUtf16(kStateGlyphs[static_cast<int>(m_state)]);
    if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
    return {};
  }
  const int column = index.column() - 1;
  const TDataColumn& c = m_columns[column];
  const bool edited = row == m_current && column < m_buffer.size() && m_buffer[column].Changed;
  switch (role) {
    case Qt::DisplayRole: return Shown(row, column);
    case Qt::EditRole: {
      // A buffered NULL edits as empty text, and a buffered text is shown converted.
      if (edited) return m_buffer[column].IsNull ? QString() : Converted(column, m_buffer[column].Value);
      if (IsNewRow(row)) return m_newEditTexts.value(column);
      return Converted(column, FetchedText(row, column));
    }
    case Qt::ToolTipRole: return ShownNull(row, column) ? QStringLiteral("NULL") : QVariant();
    case NullRole: return ShownNull(row, column);
    case Qt::FontRole:
      if (ShownNull(row, column)) {
        QFont italic;
        italic.setItalic(true);
        return italic;
      }
      return {};
    case Qt::TextAlignmentRole:
      // This right-aligns every type code from 0 to Numeric, which relies on the numeric types
      // having the lowest codes.
      if (c.typeCode >= 0 && c.typeCode <= TypeCodes::Numeric)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
      if (IsLongType(c.typeCode)) return static_cast<int>(Qt::AlignCenter);
      return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      // NULL and a new row's defaults are grey, as in the query results.
      if (ShownNull(row, column) || (!edited && IsNewRow(row))) return QBrush(Qt::gray);
      if (c.typeCode >= TypeCodes::TinyBlob && c.typeCode <= TypeCodes::LongBlob && m_colors.blobFg.isValid())
        return QBrush(m_colors.blobFg);
      if (c.typeCode >= TypeCodes::TinyText && c.typeCode <= TypeCodes::LongText && m_colors.textFg.isValid())
        return QBrush(m_colors.textFg);
      return {};
    case Qt::BackgroundRole:
      if (row == m_current && column < m_buffer.size() && m_buffer[column].Changed)
        return QBrush(QColor(255, 255, 200));
      // Rows without a buffered change alternate between two background colours by even and odd
      // index.
      return QBrush(row % 2 ? QColor(0xF9, 0xF8, 0xF9) : QColor(0xFF, 0xFC, 0xF9));
    default: return {};
  }
}

bool TDataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the current row can be edited in place, and never the indicator column.
  if (role != Qt::EditRole || !index.isValid() || index.column() == 0 || index.row() != m_current) return false;
  const int column = index.column() - 1;
  if (!m_writable || ReadOnlyInPlace(m_columns[column])) return false;
  // What the editor shows is converted; the cell keeps the stored form.
  const QString text = ToStored(column, value.toString());
  // An unchanged text leaves the cell as it was fetched.
  if (!(column < m_buffer.size() && m_buffer[column].Changed) && !IsNewRow(index.row()) &&
      !FetchedNull(index.row(), column) && text == FetchedText(index.row(), column))
    return true;
  SetField(column, text);
  return true;
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  if (section == 0) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  const int column = section - 1;
  if (column >= m_columns.size()) return {};
  const TDataColumn& c = m_columns[column];
  // Columns are matched to the sort column by name.
  const bool sorted = m_sortType > 0 && c.name == m_sortColumn;
  switch (role) {
    case Qt::DisplayRole:
      return sorted ? c.name + (m_sortType == 1 ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC")) : c.name;
    case Qt::ForegroundRole:
      if (sorted) return QBrush(Qt::blue);
      if (c.autoIncrement && m_colors.autoincFg.isValid()) return QBrush(m_colors.autoincFg);
      if (c.primaryKey && m_colors.primaryFg.isValid()) return QBrush(m_colors.primaryFg);
      return {};
    case Qt::BackgroundRole:
      if (c.autoIncrement && m_colors.autoincBg.isValid()) return QBrush(m_colors.autoincBg);
      if (c.primaryKey && m_colors.primaryBg.isValid()) return QBrush(m_colors.primaryBg);
      return {};
    case Qt::ToolTipRole: return c.typeWord;
    default: return {};
  }
}

Qt::ItemFlags TDataGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Cells are selectable everywhere, but editable only in data columns of a writable grid that are
  // not read-only in place.
  if (index.column() > 0 && m_writable && !ReadOnlyInPlace(m_columns[index.column() - 1])) f |= Qt::ItemIsEditable;
  return f;
}

void TDataGridModel::EmitRow(int row) {
  // The check drops -1 and any stale index, so callers may pass the previous cursor without
  // checking it. The repaint covers the indicator column too.
  if (row < 0 || row >= rowCount()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
