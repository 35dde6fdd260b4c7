#include "core/result_data.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "mysql/mysql_client.h"
#include "schema/sql_text.h"

namespace {

// Rows are packed into blocks of this size; a larger row gets a block of its own.
constexpr size_t kBlockSize = size_t{4} << 20;

// Cell prefix: the value's length + 1 as an unsigned LEB128 number; 0 is NULL.
inline size_t PrefixSize(quint64 v) {
  size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

inline char* PutPrefix(char* p, quint64 v) {
  while (v >= 0x80) {
    *p++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<char>(v);
  return p;
}

inline const char* GetPrefix(const char* p, quint64* v) {
  quint64 value = 0;
  int shift = 0;
  for (;;) {
    const auto byte = static_cast<unsigned char>(*p++);
    value |= static_cast<quint64>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
    shift += 7;
  }
  *v = value;
  return p;
}

// The protocol's binary character set and BIT field type.
constexpr unsigned int kBinaryCharset = 63;
constexpr int kTypeBit = 16;

// A BIT value's digits: the column's width, or every bit when the width is unknown.
QByteArray BitDigits(const TResultColumn& column, const char* data, qsizetype size) {
  const QByteArray bytes = QByteArray::fromRawData(data, size);
  const int width = column.length ? static_cast<int>(column.length) : static_cast<int>(size * 8);
  return BitsToDigits(bytes, width).toLatin1();
}

// Bytes of the shown form of a value of size bytes (for the longest line).
qint64 ShownSize(const TResultColumn& column, qsizetype size, bool null) {
  if (column.ShownAsBlob()) return 6;
  if (column.IsBit() && !null)
    return column.length ? static_cast<qint64>(column.length) : static_cast<qint64>(size) * 8;
  return static_cast<qint64>(size);
}

}  // namespace

bool TResultColumn::ShownAsBlob() const { return (flags & TColumnFlag::Blob) && charsetNr == kBinaryCharset; }

bool TResultColumn::IsBit() const { return typeCode == kTypeBit; }

bool TResultColumn::IsBinaryString() const {
  // VARCHAR, TINY/MEDIUM/LONG/BLOB, VAR_STRING, STRING, GEOMETRY.
  static constexpr int kStringTypes[] = {15, 249, 250, 251, 252, 253, 254, 255};
  return charsetNr == kBinaryCharset && std::find(std::begin(kStringTypes), std::end(kStringTypes), typeCode) !=
                                            std::end(kStringTypes);
}

// A BIT value's digits are text: as a number "0101" would lose its leading zero.
bool TResultColumn::IsNumeric() const { return (flags & TColumnFlag::Numeric) && !IsBit(); }

const QString& TResultData::BlobText() {
  static const QString text = QStringLiteral("[BLOB]");
  return text;
}

std::unique_ptr<TResultData> TResultData::Read(TMysqlResult& result) {
  auto data = std::make_unique<TResultData>();
  data->ReadRows(result, std::numeric_limits<qint64>::max(), nullptr);
  return data;
}

std::unique_ptr<TResultData> TResultData::Read(TMysqlResult& result, qint64 budgetBytes, bool* overBudget) {
  auto data = std::make_unique<TResultData>();
  data->ReadRows(result, budgetBytes, overBudget);
  return data;
}

std::unique_ptr<TResultData> TResultData::ReadSpooled(TMysqlResult& result) {
  auto data = std::make_unique<TResultData>();
  const QByteArray folder = QDir::tempPath().toLocal8Bit();
  data->m_spoolFile = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (data->m_spoolFile < 0) throw std::bad_alloc();
  data->ReadRows(result, std::numeric_limits<qint64>::max(), nullptr);
  return data;
}

TResultData::~TResultData() {
  for (const auto& [address, size] : m_mapped) ::munmap(address, size);
  if (m_spoolFile >= 0) ::close(m_spoolFile);
}

void TResultData::ReadRows(TMysqlResult& result, qint64 budgetBytes, bool* overBudget) {
  if (overBudget) *overBudget = false;
  const int columns = result.ColumnCount();
  m_columns.reserve(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    const TMysqlColumn& col = result.Column(c);
    m_columns.push_back({col.name, col.typeCode, col.flags, col.charsetNr, col.length});
  }
  // Columns whose Text-page form is not their bytes ("[BLOB]", BIT digits) are the
  // exception: the walk over a row's cells asks only for them.
  std::vector<int> shownOtherwise;
  for (int c = 0; c < columns; ++c)
    if (m_columns[size_t(c)].ShownAsBlob() || m_columns[size_t(c)].IsBit()) shownOtherwise.push_back(c);
  if (result.IsStored()) m_rows.reserve(static_cast<size_t>(result.RowCount()));
  const size_t columnCount = static_cast<size_t>(columns);
  for (; !result.Eof(); result.Next()) {
    const char* const* values = result.RowValues();
    const unsigned long* lengths = result.RowLengths();
    size_t need = 0;
    qint64 lineBytes = columns;  // the tabs
    for (size_t c = 0; c < columnCount; ++c) {
      // NULL has length 0 and prefix 0, a value its length + 1.
      const size_t length = values[c] ? lengths[c] : 0;
      need += (values[c] ? PrefixSize(quint64{length} + 1) : 1) + length;
      lineBytes += static_cast<qint64>(length);
    }
    for (const int c : shownOtherwise) {
      const size_t length = values[c] ? lengths[c] : 0;
      lineBytes += ShownSize(m_columns[size_t(c)], static_cast<qsizetype>(length), !values[c]) -
                   static_cast<qint64>(length);
    }
    if (m_valueBytes + qint64(need) + qint64(sizeof(char*)) * (RowCount() + 1) > budgetBytes) {
      if (overBudget) *overBudget = true;
      return;
    }
    char* p = Reserve(need);
    m_rows.push_back(p);
    for (size_t c = 0; c < columnCount; ++c) {
      if (!values[c]) {
        *p++ = 0;
        continue;
      }
      const size_t length = lengths[c];
      p = PutPrefix(p, quint64{length} + 1);
      std::memcpy(p, values[c], length);
      p += length;
    }
    m_valueBytes += static_cast<qint64>(need);
    m_longestLineBytes = std::max(m_longestLineBytes, lineBytes);
  }
}

qint64 DefaultResultMemoryBudget() {
  // A quarter of what the machine has available now, at least 64 MB.
  qint64 availableKb = 0;
  QFile meminfo(QStringLiteral("/proc/meminfo"));
  if (meminfo.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
      if (line.startsWith("MemAvailable:")) {
        availableKb = line.mid(13).trimmed().split(' ').value(0).toLongLong();
        break;
      }
    }
  }
  constexpr qint64 kFloor = 64LL << 20;
  return availableKb > 0 ? std::max(kFloor, availableKb * 1024 / 4) : 1LL << 30;
}

void TResultData::AddColumn(const TResultColumn& column) { m_columns.push_back(column); }

void TResultData::AddRow(const std::vector<std::optional<QByteArray>>& cells) {
  const int columns = ColumnCount();
  size_t need = 0;
  qint64 lineBytes = columns;
  for (int c = 0; c < columns; ++c) {
    const auto& cell = c < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(c)] : std::nullopt;
    const size_t length = cell ? static_cast<size_t>(cell->size()) : 0;
    need += PrefixSize(cell ? length + 1 : 0) + length;
    lineBytes += ShownSize(Column(c), static_cast<qsizetype>(length), !cell);
  }
  char* p = Reserve(need);
  m_rows.push_back(p);
  for (int c = 0; c < columns; ++c) {
    const auto& cell = c < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(c)] : std::nullopt;
    p = PutPrefix(p, cell ? static_cast<quint64>(cell->size()) + 1 : 0);
    if (cell && !cell->isEmpty()) {
      std::memcpy(p, cell->constData(), static_cast<size_t>(cell->size()));
      p += cell->size();
    }
  }
  m_valueBytes += static_cast<qint64>(need);
  m_longestLineBytes = std::max(m_longestLineBytes, lineBytes);
}

char* TResultData::Reserve(size_t size) {
  if (size > m_freeSize) {
    // Whole pages, so every block of a spool file starts where a mapping may.
    const size_t blockSize = (std::max(size, kBlockSize) + 4095) & ~size_t{4095};
    if (m_spoolFile >= 0) {
      // Spooled: the block is a new stretch of the file; the kernel writes its pages out
      // and drops them from memory as it needs.
      if (::ftruncate(m_spoolFile, m_spoolSize + qint64(blockSize)) != 0) throw std::bad_alloc();
      void* address = ::mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_SHARED, m_spoolFile, m_spoolSize);
      if (address == MAP_FAILED) throw std::bad_alloc();
      m_mapped.emplace_back(address, blockSize);
      m_spoolSize += qint64(blockSize);
      m_free = static_cast<char*>(address);
    } else {
      // The block is not filled in: pages the rows never reach cost no memory.
      m_blocks.emplace_back(new char[blockSize]);
      m_free = m_blocks.back().get();
    }
    m_freeSize = blockSize;
  }
  char* p = m_free;
  m_free += size;
  m_freeSize -= size;
  return p;
}

const char* TResultData::CellStart(qint64 row, int column, quint64* prefix) const {
  const char* p = m_rows[static_cast<size_t>(row)];
  for (int c = 0;; ++c) {
    p = GetPrefix(p, prefix);
    if (c == column) return p;
    if (*prefix) p += *prefix - 1;
  }
}

TResultData::Cell TResultData::At(qint64 row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
  quint64 prefix = 0;
  const char* p = CellStart(row, column, &prefix);
  if (!prefix) return {};
  return {p, static_cast<qsizetype>(prefix - 1)};
}

void TResultData::RowCells(qint64 row, std::vector<Cell>* out) const {
  out->resize(static_cast<size_t>(ColumnCount()));
  if (row < 0 || row >= RowCount()) {
    std::fill(out->begin(), out->end(), Cell());
    return;
  }
  const char* p = m_rows[static_cast<size_t>(row)];
  for (Cell& cell : *out) {
    quint64 prefix = 0;
    p = GetPrefix(p, &prefix);
    if (prefix) {
      cell = {p, static_cast<qsizetype>(prefix - 1)};
      p += prefix - 1;
    } else {
      cell = Cell();
    }
  }
}

QString TResultData::Value(qint64 row, int column) const {
  const Cell cell = At(row, column);
  if (cell.IsNull()) return QString();
  if (cell.size == 0) return QStringLiteral("");  // empty, not NULL
  return QString::fromUtf8(cell.data, cell.size);
}

QString TResultData::Shown(qint64 row, int column) const {
  if (column < 0 || column >= ColumnCount()) return QStringLiteral("");
  if (Column(column).ShownAsBlob()) return BlobText();
  const QByteArray bytes = ShownBytes(column, At(row, column));
  return bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
}

QByteArray TResultData::ShownBytes(int column, const Cell& cell) const { return ShownCellBytes(Column(column), cell); }

QByteArray ShownCellBytes(const TResultColumn& c, const TResultData::Cell& cell) {
  if (c.ShownAsBlob()) return QByteArrayLiteral("[BLOB]");
  if (cell.IsNull()) return QByteArray();
  if (c.IsBit()) return BitDigits(c, cell.data, cell.size);
  return QByteArray::fromRawData(cell.data, cell.size);
}

QString TResultData::TextLine(qint64 row, qsizetype maxChars) const {
  QString line;
  if (row < 0 || row >= RowCount()) return line;
  const char* p = m_rows[static_cast<size_t>(row)];
  for (int c = 0; c < ColumnCount(); ++c) {
    quint64 prefix = 0;
    p = GetPrefix(p, &prefix);
    const qsizetype size = prefix ? static_cast<qsizetype>(prefix - 1) : 0;
    if (Column(c).ShownAsBlob()) {
      line += BlobText();
    } else if (Column(c).IsBit()) {
      if (prefix) line += QString::fromLatin1(BitDigits(Column(c), p, size));
    } else if (maxChars < 0) {
      line += QString::fromUtf8(p, size);
    } else {
      // A character takes at most four bytes: this many bytes give enough characters,
      // and a sequence cut at the end lands beyond maxChars.
      const qsizetype need = std::max<qsizetype>(0, maxChars - line.size());
      line += QString::fromUtf8(p, std::min(size, need * 4 + 4));
    }
    line += QLatin1Char('\t');
    p += size;
    if (maxChars >= 0 && line.size() >= maxChars) {
      line.truncate(maxChars);
      break;
    }
  }
  return line;
}
