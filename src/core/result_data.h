#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

class TMysqlResult;

// One column of a result as the result pages and the exports need it.
struct TResultColumn {
  QString name;
  int typeCode = 0;        // the protocol's field type number
  unsigned int flags = 0;  // TColumnFlag bits
  unsigned int charsetNr = 0;
  unsigned long length = 0;  // declared display length: the digits of a BIT column

  // Blob columns of the binary character set are shown as "[BLOB]", never as their
  // bytes. JSON and TEXT with a _bin collation carry the BINARY flag too, but are text.
  bool ShownAsBlob() const;
  // BIT values are bytes; they are shown as their binary digits.
  bool IsBit() const;
  // Strings of the binary character set (BINARY, VARBINARY, BLOB, GEOMETRY): bytes, not
  // text. Exports write them as hex. Numbers and dates carry that character set too.
  bool IsBinaryString() const;
  // Numbers are right-aligned in the grid and in exports.
  bool IsNumeric() const;
};

// The rows of one result, read once from the server and kept compactly: every row is
// one run of bytes (per cell a length prefix and the value's bytes, NULL marked in the
// prefix) in large blocks, with one pointer per row. Texts are made only when a cell is
// asked for, so a million-row result costs little more than its bytes and any row is
// reached at once. Owned (shared) by the result page that shows it and by exports in
// progress; it does not depend on the connection, so pages outlive a disconnect.
class TResultData final {
 public:
  // The cell's bytes as the server sent them; data is null for NULL.
  struct Cell {
    const char* data = nullptr;
    qsizetype size = 0;
    bool IsNull() const { return data == nullptr; }
    QByteArray Bytes() const { return data ? QByteArray(data, size) : QByteArray(); }
  };

  TResultData() = default;
  TResultData(const TResultData&) = delete;
  TResultData& operator=(const TResultData&) = delete;

  // Takes the column descriptors of result and reads its rows from the current one to
  // the end (which, for a use-result, hands the connection back). Throws std::bad_alloc
  // when the rows do not fit into memory; the result is then left unfinished.
  static std::unique_ptr<TResultData> Read(TMysqlResult& result);
  // The same, stopping before the rows take more than budgetBytes (values and row
  // pointers); *overBudget says whether it stopped there, with the rest unread.
  static std::unique_ptr<TResultData> Read(TMysqlResult& result, qint64 budgetBytes, bool* overBudget);
  // The same into a result whose bytes live in a temporary file mapped into memory, so
  // a result larger than the memory still goes through (for exporting all of it); the
  // file goes with the result. Throws std::bad_alloc when no such file can be made.
  static std::unique_ptr<TResultData> ReadSpooled(TMysqlResult& result);
  ~TResultData();

  // Building by hand (fixtures, empty pages).
  void AddColumn(const TResultColumn& column);
  void AddRow(const std::vector<std::optional<QByteArray>>& cells);

  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  const TResultColumn& Column(int index) const { return m_columns[static_cast<size_t>(index)]; }
  qint64 RowCount() const { return static_cast<qint64>(m_rows.size()); }

  Cell At(qint64 row, int column) const;
  // Every cell of a row in one walk: out gets ColumnCount() cells.
  void RowCells(qint64 row, std::vector<Cell>* out) const;
  // The value as text (invalid UTF-8 becomes U+FFFD); a null QString for NULL.
  QString Value(qint64 row, int column) const;
  // What the grid and the exports show: "[BLOB]" for blob columns, the digits of a BIT
  // value, "" for NULL.
  QString Shown(qint64 row, int column) const;
  // The same as UTF-8 bytes, for a cell of the column; they point into the result's
  // own bytes where the value is shown as it is, so they live as long as the result.
  QByteArray ShownBytes(int column, const Cell& cell) const;

  // One line of the Text page: every shown value followed by a tab. With maxChars >= 0
  // the line stops once it holds at least that many characters, so a view can paint
  // the visible start of a line holding a huge value without building all of it.
  QString TextLine(qint64 row, qsizetype maxChars = -1) const;
  // The longest TextLine in bytes (tabs included): a bound for horizontal scrolling.
  qint64 LongestLineBytes() const { return m_longestLineBytes; }
  // Bytes held for the rows (values and prefixes).
  qint64 ValueBytes() const { return m_valueBytes; }

  static const QString& BlobText();

 private:
  char* Reserve(size_t size);
  void ReadRows(TMysqlResult& result, qint64 budgetBytes, bool* overBudget);
  const char* CellStart(qint64 row, int column, quint64* prefix) const;

  std::vector<TResultColumn> m_columns;
  std::vector<const char*> m_rows;                 // start of each row's bytes
  std::vector<std::unique_ptr<char[]>> m_blocks;   // the bytes; blocks never move
  std::vector<std::pair<void*, size_t>> m_mapped;  // spooled: mapped blocks of the file
  int m_spoolFile = -1;                            // spooled: the (unlinked) file
  qint64 m_spoolSize = 0;
  char* m_free = nullptr;  // free space of the last block
  size_t m_freeSize = 0;
  qint64 m_longestLineBytes = 0;
  qint64 m_valueBytes = 0;
};

// What the grid and the exports show of a cell of column, as UTF-8 bytes ("[BLOB]",
// BIT digits, "" for NULL, else the bytes themselves, pointing into the cell).
QByteArray ShownCellBytes(const TResultColumn& column, const TResultData::Cell& cell);

// The memory results may take when the settings leave it open: a fair share (a quarter)
// of the memory the machine has available.
qint64 DefaultResultMemoryBudget();
