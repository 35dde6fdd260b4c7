/*
 * Backs the result grid. TResultModel turns the cells of a shared TResultData into display text,
 * fonts, colours and alignment only when a view asks for them. MeasureColumnWidths sizes the
 * columns by measuring the same one-line texts on a sample of rows. Both go through ShownOnOneLine
 * and show NULL and blob columns alike, so the measured width matches what a cell draws.
 */
#include "query/result_model.h"

#include "query/control_pictures.h"

#include <QColor>
#include <QFontMetrics>
#include <algorithm>

namespace {

// Columns shown by a model without a result, so a new page still draws an empty grid.
constexpr int kEmptyPageColumns = 5;
constexpr int kWidthPadding = 16;
constexpr int kMaxColumnWidth = 800;
// A value is measured on its first characters only: no wider glyph than this many
// would fit into the widest column anyway.
constexpr qsizetype kMeasuredChars = 400;

const QString& NullText() {
  static const QString text = QStringLiteral("(NULL)");
  return text;
}

}  // namespace

// It cuts first, then replaces each control character in the kept part with its picture, then
// appends U+2026. Example: "ab\ncd" with maxChars 3 keeps "ab" and the line feed's picture, then
// adds the ellipsis because 5 characters exceed 3.
QString ShownOnOneLine(const QString& text, qsizetype maxChars) {
  const bool cut = text.size() > maxChars;
  QString shown = cut ? text.left(maxChars) : text;
  for (QChar& ch : shown)
    if (IsControl(ch.unicode())) ch = ControlPicture(ch.unicode());
  if (cut) shown += QChar(0x2026);
  return shown;
}

// NULL cells get this italic copy of the default font; other cells return no font and use the
// view's.
TResultModel::TResultModel(QObject* parent) : QAbstractTableModel(parent) { m_nullFont.setItalic(true); }

// The reset makes attached views drop their rows, columns and selection before they read the new
// counts.
void TResultModel::SetResult(std::shared_ptr<const TResultData> data) {
  beginResetModel();
  m_data = std::move(data);
  endResetModel();
}

int TResultModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The header always has one row under it, as the grid of a page without rows shows.
  const qint64 rows = ResultRowCount();
  return rows == 0 ? 1 : static_cast<int>(std::min<qint64>(rows, INT_MAX));
}

int TResultModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return m_data ? m_data->ColumnCount() : kEmptyPageColumns;
}

QVariant TResultModel::data(const QModelIndex& index, int role) const {
  // Rows at or past the result's count, such as the placeholder row of an empty result, have no
  // cell and return an empty QVariant for every role.
  if (!m_data || !index.isValid() || index.row() >= m_data->RowCount()) return QVariant();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      if (m_data->Column(column).ShownAsBlob()) return TResultData::BlobText();
      const TResultData::Cell cell = m_data->At(index.row(), column);
      if (cell.IsNull()) return NullText();
      // Only the start of a long value is decoded: the cell cannot show more.
      const QByteArray shown = m_data->ShownBytes(column, cell);
      // UTF-8 needs at most 4 bytes per character, so kShownChars * 4 bytes hold at least the
      // first kShownChars characters. The extra 4 bytes let a longer value decode past the limit,
      // so ShownOnOneLine cuts it and adds the ellipsis; with 1000 that is 4004 bytes.
      const qsizetype bytes = std::min<qsizetype>(shown.size(), qsizetype{kShownChars} * 4 + 4);
      return ShownOnOneLine(QString::fromUtf8(shown.constData(), bytes), kShownChars);
    }
    case FullTextRole:
      if (m_data->Column(column).ShownAsBlob()) return TResultData::BlobText();
      // The whole value, not cut and without pictures; NULL gives a null QVariant so a copy can
      // tell it from an empty string.
      return m_data->At(index.row(), column).IsNull() ? QVariant() : QVariant(m_data->Shown(index.row(), column));
    case NullRole: return m_data->At(index.row(), column).IsNull();
    case Qt::FontRole:
      if (m_data->At(index.row(), column).IsNull()) return m_nullFont;
      return QVariant();
    case Qt::ForegroundRole:
      if (m_data->At(index.row(), column).IsNull()) return QColor(Qt::gray);
      return QVariant();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (m_data->Column(column).IsNumeric() ? Qt::AlignRight : Qt::AlignLeft));
    default: return QVariant();
  }
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Vertical) return section + 1;
  if (!m_data || section < 0 || section >= m_data->ColumnCount()) return QString();
  return m_data->Column(section).name;
}

QVector<int> MeasureColumnWidths(const TResultData& data, const QFontMetrics& metrics, int sampleRows) {
  const int columns = data.ColumnCount();
  QVector<int> widths(columns);
  for (int c = 0; c < columns; ++c) widths[c] = metrics.horizontalAdvance(data.Column(c).name) + kWidthPadding;

  const qint64 rows = data.RowCount();
  const auto measure = [&](qint64 row) {
    for (int c = 0; c < columns; ++c) {
      QString text;
      if (data.Column(c).ShownAsBlob()) {
        text = TResultData::BlobText();
      } else {
        const TResultData::Cell cell = data.At(row, c);
        const QByteArray shown = data.ShownBytes(c, cell);
        text = cell.IsNull() ? NullText()
                             : ShownOnOneLine(QString::fromUtf8(shown.constData(),
                                                                std::min<qsizetype>(shown.size(), kMeasuredChars * 4)),
                                              kMeasuredChars);
      }
      // Clamped per value, so one very long value widens its column to 800 pixels at most.
      const int w = std::min(metrics.horizontalAdvance(text) + kWidthPadding, kMaxColumnWidth);
      if (w > widths[c]) widths[c] = w;  // columns only widen
    }
  };
  // Example with sampleRows 500 and 100000 rows: head 250, spread 250, step (100000 - 250) / 250 =
  // 399. Rows 0 to 249 are measured, then 250, 649, 1048 and on, 250 more in all; with 300 rows
  // the step falls to 1 and every row is measured.
  const qint64 head = std::min<qint64>(rows, sampleRows / 2);
  for (qint64 r = 0; r < head; ++r) measure(r);
  const qint64 spread = std::max<qint64>(sampleRows - head, 0);
  if (rows > head && spread > 0) {
    const qint64 step = std::max<qint64>(1, (rows - head) / spread);
    for (qint64 r = head; r < rows; r += step) measure(r);
  }
  return widths;
}
