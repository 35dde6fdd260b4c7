#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/code_pages.h"
#include "data/data_statements.h"

class TResultData;

// One cell of the row edit buffer: what the user made of the current row's cell.
struct TDataField {
  bool Changed = false;
  bool IsNull = false;
  QString Value;  // the new text (BIT: its digits)
  // The new value is bytes rather than text (a BLOB or TEXT cell loaded from a file or
  // cleared): Raw holds them whole, zero bytes and all.
  bool IsBytes = false;
  QByteArray Raw;
};
using TDataList = QList<TDataField>;

// The grid's colours from the settings: key column headers, and the text of BLOB and
// TEXT cells (invalid: the palette's window text).
struct TGridColors {
  QColor primaryBg, primaryFg;
  QColor autoincBg, autoincFg;
  QColor blobFg, textFg;
};

// Row states drawn in the row indicator of the current row.
enum class TRowState { Editing = 0, Current = 1, Deleting = 2, Adding = 3, Updating = 4 };

// The grid's model: one page of rows of a table as fetched (kept compactly in a
// TResultData) plus the edit buffer of the current row. Column 0 is the row indicator;
// model column i+1 shows page column i. Owned by the data sheet's grid; holds no
// connection and sends nothing.
class TDataGridModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDataGridModel)

 public:
  // data() of a cell with this role: whether it shows NULL.
  static constexpr int NullRole = Qt::UserRole + 1;

  using TDecode = std::function<QString(const char* data, qsizetype size)>;
  using TEncode = std::function<QByteArray(const QString& text)>;

  explicit TDataGridModel(QObject* parent = nullptr);

  // A new page: its columns, rows (the first 'shown' of them) and the text codec of the
  // connection. Resets the buffer and the current row.
  void SetPage(const QList<TDataColumn>& columns, std::shared_ptr<const TResultData> rows, qint64 shown, TDecode decode,
               TEncode encode);
  void Clear();

  const QList<TDataColumn>& Columns() const { return m_columns; }
  std::shared_ptr<const TResultData> Rows() const { return m_rows; }
  // The fetched rows of the page (a new row being added is not one of them).
  int RowCount() const { return static_cast<int>(m_shown); }

  // A new row, shown after the page's rows and made current, edited in the buffer until
  // it is posted or dropped. hints: per column, what the cell shows until it is typed
  // into (the column's default, the suggested key), in grey; editText: per column, what
  // an editor opened on it starts with (the suggested key).
  void AddNewRow(const QStringList& hints, const QStringList& editTexts);
  void DropNewRow();
  bool Adding() const { return m_adding; }
  bool IsNewRow(int row) const { return m_adding && row == m_shown; }

  // The fetched cell (page column), as a value for the statement builders.
  TDataValue Fetched(int row, int column) const;
  QList<TDataValue> FetchedRow(int row) const;
  // Fetched text as the in-place editor shows it (BIT: digits); empty for NULL.
  QString FetchedText(int row, int column) const;
  bool FetchedNull(int row, int column) const;
  qint64 RowBytes(int row) const;

  // The current row and its edit buffer.
  int CurrentRow() const { return m_current; }
  void SetCurrentRow(int row);  // reloads the buffer
  const TDataList& Buffer() const { return m_buffer; }
  bool RowChanged() const;
  void SetField(int column, const QString& text);
  void SetFieldNull(int column);
  // The cell's new value as bytes (BLOB and TEXT cells: "Load data", "Clear data").
  void SetFieldBytes(int column, const QByteArray& bytes);
  // The bytes the current row's cell holds now: the buffer's when edited (text in the
  // connection's character set), else as fetched; null for NULL.
  // shallow: the page's bytes are not copied; the result is valid only until the page
  // or the buffer changes.
  QByteArray CellBytes(int column, bool shallow = false) const;
  bool CellNull(int column) const;
  // Its size in bytes (0 for NULL), without copying it.
  qint64 CellSize(int column) const;
  void CancelBuffer();
  // Writes the buffer into the cached row (after a successful post without reload).
  void ApplyBuffer();
  // Puts the first row of rows (the page's columns) in place of the page's row: the row
  // as the server stored it. False when rows do not fit.
  bool ReplaceRow(int row, const TResultData& rows);
  void SetRowState(TRowState state);
  TRowState RowState() const { return m_state; }

  // Header look.
  void SetSort(const QString& column, int orderType);
  void SetColors(const TGridColors& colors);
  void SetWritable(bool on);
  bool Writable() const { return m_writable; }
  // The code-page conversion of text cells: shown and edited converted, stored back the
  // other way.
  void SetConversion(CodePages::TConversion conversion);
  // A text column's stored text as it is shown, and what the user typed as it is stored
  // (both as they are without a conversion, and for columns that hold bytes).
  QString Converted(int column, const QString& text) const;
  QString ToStored(int column, const QString& shown) const;
  // The text a cell shows: "[type: size]" / "(type)" (no bytes) for BLOB and TEXT, CR LF
  // as a pilcrow; the buffer's text for edited cells; NullText() for NULL in every kind.
  static const QString& NullText();
  bool ShownNull(int row, int column) const;
  QString Shown(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  static bool IsLongType(int typeCode);  // BLOB and TEXT: codes 17 to 24
  static bool ReadOnlyInPlace(const TDataColumn& column);

 signals:
  // A cell of the buffer changed; changed tells whether the row has edits now.
  void BufferChanged(bool changed);

 private:
  void EmitRow(int row);
  using TRowValues = std::vector<std::optional<QByteArray>>;
  // A copy of the page in which replaced gives the rows it fills (true) and the others
  // are kept.
  void CopyRows(const std::function<bool(qint64, TRowValues*)>& replaced);

  QList<TDataColumn> m_columns;
  std::shared_ptr<const TResultData> m_rows;
  qint64 m_shown = 0;
  TDecode m_decode;
  TEncode m_encode;
  int m_current = -1;
  TDataList m_buffer;
  TRowState m_state = TRowState::Current;
  QString m_sortColumn;
  int m_sortType = 0;
  TGridColors m_colors;
  bool m_writable = false;
  bool m_adding = false;
  QStringList m_newHints, m_newEditTexts;
  CodePages::TConversion m_conversion;
  // Text as shown and edited: converted for text columns when a conversion is on.
};
