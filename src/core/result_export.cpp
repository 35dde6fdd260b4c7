/*
 * Writes one result to a file in one of nine formats. ExportResult picks a writer for the format.
 * Each writer sends its bytes through a TSink, which buffers them into a QSaveFile, and calls a
 * TTicker every kProgressRows rows so the progress callback can cancel. FinishFile then commits
 * the file or drops it, so a cancelled or failed export leaves any old file as it was. ShownBytes
 * turns a cell into what the file shows. The xlsx path loads an outside module once, builds the
 * workbook in a temporary folder and copies it into place. ExportRows writes CSV or TSV while the
 * rows are still being read, through the same WriteDelimitedRows.
 */
#include "core/result_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/result_data.h"
#include "core/xlsx/xlsx_backend.h"
#include "mysql/mysql_client.h"
#include "platform/install_paths.h"

namespace {

using Cell = TResultData::Cell;

// Size of TSink's buffer (1 MiB), and of the chunks used to copy a finished workbook into place.
constexpr qsizetype kFlushBytes = 1 << 20;
// The progress callback is asked on rows 0, 1024, 2048 and so on, so a cancel takes effect within
// 1024 rows.
constexpr qint64 kProgressRows = 1024;
// Widest a Text column gets, in characters; longer values are cut (see PutPadded).
constexpr int kTextColumnMax = 255;
// RTF, SYLK and xlsx column widths are guessed from at most this many leading rows, not the whole
// result.
constexpr int kSampleRows = 1000;
// One row of each sheet is kept for the header, whether or not a header is written.
constexpr qint64 kXlsxRowsPerSheet = WENDLE_XLSX_ROW_MAX - 1;  // under each sheet's header row
constexpr qsizetype kXlsxStringMax = WENDLE_XLSX_TEXT_MAX;

// Buffered writing to the target; remembers a failed write. The buffer is plain
// memory: the writers add a few bytes at a time, millions of times.
class TSink {
 public:
  // The buffer is allocated once, at full size, and never grows; m_used says how much of it holds
  // data.
  explicit TSink(QIODevice* device) : m_device(device), m_buffer(new char[kFlushBytes]) {}
  // Data that does not fit in the free space first empties the buffer. Data of a whole buffer or
  // more then bypasses it. Example: m_used = kFlushBytes - 10 and size 20 flushes, then copies the
  // 20 bytes; size 2 MiB flushes, then writes the 2 MiB straight to the device.
  void Add(const char* data, qsizetype size) {
    if (size > kFlushBytes - m_used) {
      Flush();
      if (size >= kFlushBytes) {
        Write(data, size);
        return;
      }
    }
    std::memcpy(m_buffer.get() + m_used, data, size_t(size));
    m_used += size;
  }
  void Add(const QByteArray& bytes) { Add(bytes.constData(), bytes.size()); }
  // Converted to UTF-8 on each call; used for titles and escaped text, not for the row bytes.
  void Add(const QString& text) { Add(text.toUtf8()); }
  // The fast path for single separators and quotes: it flushes only when the buffer is full.
  void Add(char c) {
    if (m_used == kFlushBytes) Flush();
    m_buffer[size_t(m_used++)] = c;
  }
  void Add(const char* text) { Add(text, qsizetype(qstrlen(text))); }
  // Must run before the QSaveFile is committed, or the last buffered bytes are lost; FinishFile
  // does this first.
  void Flush() {
    Write(m_buffer.get(), m_used);
    m_used = 0;
  }
  bool Failed() const { return m_failed; }

 private:
  // After the first short write every later write is skipped, so Failed() reports that failure and
  // nothing more reaches the device.
  void Write(const char* data, qsizetype size) {
    if (size > 0 && !m_failed && m_device->write(data, size) != size) m_failed = true;
  }

  QIODevice* m_device;
  std::unique_ptr<char[]> m_buffer;
  qsizetype m_used = 0;
  bool m_failed = false;
};

// Asks the progress callback every kProgressRows rows; false once it cancels.
class TTicker {
 public:
  TTicker(const TExportProgress& progress, qint64 rows) : m_progress(progress), m_rows(rows) {}
  // done is the number of rows already written. With no callback it always says go on.
  bool Row(qint64 done) {
    if (!m_progress || done % kProgressRows != 0) return true;
    return m_progress(done, m_rows);
  }
  // The final (rows, rows) report; the callback can still cancel here, and the writers return this
  // as their outcome.
  bool Done() { return !m_progress || m_progress(m_rows, m_rows); }

 private:
  // Held by reference: the callback passed to the export must outlive the ticker, which it does
  // because both live for one export call.
  const TExportProgress& m_progress;
  qint64 m_rows;
};

// The export date, in the current locale's short format.
QString DateText(const TExportOptions& options) {
  return QStringLiteral("Exported ") + QLocale().toString(options.date, QLocale::ShortFormat);
}

// The cell as the file gets it, as bytes: a binary string as hex ("0x" and two digits
// a byte, as the mysql client's --binary-as-hex writes it), the digits of a BIT value,
// the text of anything else, nothing for NULL.
QByteArray ShownBytes(const TResultColumn& column, const Cell& cell) {
  // Example: the bytes 01 AB give "0x01AB". A NULL binary value gives an empty array, as NULL does
  // elsewhere.
  if (column.IsBinaryString()) return cell.IsNull() ? QByteArray() : "0x" + cell.Bytes().toHex().toUpper();
  return ShownCellBytes(column, cell);
}

QByteArray ShownBytes(const TResultData& data, int column, const Cell& cell) {
  return ShownBytes(data.Column(column), cell);
}

// NULL stays a null QString, so the HTML, RTF and DIF writers write an empty cell for it.
QString ShownText(const TResultData& data, int column, const Cell& cell) {
  return cell.IsNull() ? QString() : QString::fromUtf8(ShownBytes(data, column, cell));
}

// Characters of UTF-8 bytes (continuation bytes not counted).
qsizetype CharCount(const QByteArray& bytes) {
  qsizetype n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx). Example: "é" is C3 A9 and counts
  // 1.
  for (const char c : bytes) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A number a double holds exactly as written: at most 15 significant digits.
bool ExactNumber(const QByteArray& text, double* value) {
  // More than 40 bytes is never taken as a number.
  if (text.isEmpty() || text.size() > 40) return false;
  // digits counts the significant digits before any exponent. Leading zeros are skipped even after
  // the point, and trailing zeros count. Examples: "0.00123" gives 3; "-12.50" gives 4.
  int digits = 0;
  bool leading = true;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (c != '0') leading = false;
      if (!leading) ++digits;
    } else if (c == 'e' || c == 'E') {
      break;
    } else if (c != '-' && c != '+' && c != '.') {
      // Any other character (spaces, letters, commas) keeps the value as text.
      return false;
    }
  }
  // More than 15 significant digits could come back changed from a double, so such values go out
  // as text.
  if (digits > 15) return false;
  bool ok = false;
  *value = text.toDouble(&ok);
  // Values that parse to infinity or NaN stay text.
  return ok && std::isfinite(*value);
}

// --- CSV and TSV ---------------------------------------------------------------------

// The bytes that make a delimited field need quotes. Fields are looked at eight bytes
// at a time: a word holding none of the separator, the quote and the control bytes up
// to CR is passed at once; only a word holding one of them is looked at byte by byte.
class TQuoteBytes {
 public:
  // Each of these two words holds the byte repeated in all eight lanes, so XOR with a word of the
  // field turns every matching byte into zero. m_special marks the four bytes that really force
  // quotes.
  explicit TQuoteBytes(char separator)
      : m_separator(kOnes * static_cast<unsigned char>(separator)), m_quote(kOnes * static_cast<unsigned char>('"')) {
    for (const char c : {separator, '"', '\n', '\r'}) m_special[static_cast<unsigned char>(c)] = true;
  }
  // The word test may flag a word that holds no special byte, for example one with a tab in a CSV
  // field. AnySpecial then checks that word byte by byte, so the answer is exact.
  bool NeedsQuotes(const char* p, qsizetype n) const {
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
      quint64 word;
      std::memcpy(&word, p + i, 8);
      if (Suspect(word) && AnySpecial(p + i, 8)) return true;
    }
    // n was a multiple of 8: every byte has been checked.
    if (i == n) return false;
    // Fewer than 8 bytes: no whole word exists, so the bytes are scanned directly.
    if (n < 8) return AnySpecial(p, n);
    // The last bytes as one word too, overlapping the ones looked at already.
    quint64 word;
    // Example: with n = 13 the loop checked bytes 0 to 7, and this word checks bytes 5 to 12.
    std::memcpy(&word, p + n - 8, 8);
    return Suspect(word) && AnySpecial(p + n - 8, 8);
  }

 private:
  static constexpr quint64 kOnes = 0x0101010101010101ULL;
  static constexpr quint64 kHighs = 0x8080808080808080ULL;
  // Nonzero exactly when some byte of v is zero. HasByteBelow is nonzero when some byte is below
  // limit (here '\r' + 1, so the bytes 0 to 13).
  static quint64 HasZeroByte(quint64 v) { return (v - kOnes) & ~v & kHighs; }
  static quint64 HasByteBelow(quint64 v, unsigned char limit) { return (v - kOnes * limit) & ~v & kHighs; }
  // The word may hold a byte that needs quotes (exact for the separator and the quote;
  // any control byte up to CR counts).
  bool Suspect(quint64 word) const {
    return HasZeroByte(word ^ m_separator) | HasZeroByte(word ^ m_quote) | HasByteBelow(word, '\r' + 1);
  }
  // The exact test: only the separator, '"', LF and CR count; other control bytes do not.
  bool AnySpecial(const char* p, qsizetype n) const {
    for (qsizetype i = 0; i < n; ++i)
      if (m_special[static_cast<unsigned char>(p[i])]) return true;
    return false;
  }

  quint64 m_separator;
  quint64 m_quote;
  bool m_special[256] = {};
};

// NULL writes nothing, while an empty string writes "" so that the two stay apart in the file.
void PutDelimited(TSink& out, const char* p, qsizetype n, bool null, const TQuoteBytes& special) {
  if (null) return;
  if (n == 0) {
    out.Add("\"\"", 2);
    return;
  }
  if (!special.NeedsQuotes(p, n)) {
    out.Add(p, n);
    return;
  }
  // Quoted fields double every '"': each run is copied up to and including the quote, then one
  // more quote is added. Example: a"b becomes "a""b".
  out.Add('"');
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] == '"') {
      out.Add(p + start, i + 1 - start);
      out.Add('"');
      start = i + 1;
    }
  }
  out.Add(p + start, n - start);
  out.Add('"');
}

// Writes delimited records for columns; next fills the cells of the next row and says
// whether there was one. Cells of columns shown as they are go out straight from the
// row's bytes; only hex, BIT digits and "[BLOB]" are made on the way.
bool WriteDelimitedRows(const std::vector<TResultColumn>& columns, TSink& out, const TExportOptions& options,
                        TTicker& tick, char separator, const std::function<bool(std::vector<Cell>*)>& next) {
  // The quote detector is built once for all rows of the export.
  const TQuoteBytes special(separator);
  const size_t count = columns.size();
  if (options.headerRow) {
    for (size_t c = 0; c < count; ++c) {
      if (c) out.Add(separator);
      const QByteArray name = columns[c].name.toUtf8();
      PutDelimited(out, name.constData(), name.size(), false, special);
    }
    out.Add("\r\n", 2);
  }
  // Marks the columns whose cells go out as their raw bytes, with no converted copy.
  std::vector<char> plain(count);
  for (size_t c = 0; c < count; ++c)
    plain[c] = !columns[c].IsBinaryString() && !columns[c].ShownAsBlob() && !columns[c].IsBit();
  std::vector<Cell> cells;
  // The ticker is asked before each row is fetched, so a cancel stops at a row boundary and r is
  // the number of rows written so far.
  for (qint64 r = 0;; ++r) {
    if (!tick.Row(r)) return false;
    if (!next(&cells)) break;
    for (size_t c = 0; c < count; ++c) {
      if (c) out.Add(separator);
      const Cell& cell = cells[c];
      if (plain[c]) {
        // Written straight from the cell's bytes, with no copy.
        PutDelimited(out, cell.data, cell.size, cell.IsNull(), special);
      } else {
        const QByteArray shown = ShownBytes(columns[c], cell);
        // The NULL flag comes from the cell, not from the shown bytes: a NULL cell of a blob or
        // BIT column writes nothing, not "".
        PutDelimited(out, shown.constData(), shown.size(), cell.IsNull(), special);
      }
    }
    out.Add("\r\n", 2);
  }
  return tick.Done();
}

// Copies the descriptors so the in-memory path and ExportRows share WriteDelimitedRows. The lambda
// hands out the rows in order and stops after the last one.
bool WriteDelimited(const TResultData& data, TSink& out, const TExportOptions& options, TTicker& tick, char separator) {
  std::vector<TResultColumn> columns;
  for (int c = 0; c < data.ColumnCount(); ++c) columns.push_back(data.Column(c));
  qint64 row = 0;
  return WriteDelimitedRows(columns, out, options, tick, separator, [&](std::vector<Cell>* cells) {
    if (row >= data.RowCount()) return false;
    data.RowCells(row++, cells);
    return true;
  });
}

// --- Text ----------------------------------------------------------------------------

QByteArray OneLine(QByteArray bytes) {
  // Control bytes and DEL become blanks so that every row stays on one line and the column
  // alignment holds. Bytes of 0x80 and above (UTF-8 sequences) are left alone.
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return bytes;
}

// The first chars characters of UTF-8 bytes.
QByteArray FirstChars(const QByteArray& bytes, qsizetype chars) {
  // Cuts just before the first byte of character chars + 1, so no UTF-8 sequence is split.
  // Example: "aéb" with chars 2 gives "aé".
  qsizetype seen = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) continue;
    if (seen++ == chars) return bytes.left(i);
  }
  return bytes;
}

// Columns are at most kTextColumnMax wide, so a longer value is cut to the width (but
// for the last column, which nothing follows): every column of a row then starts where
// its header does.
void PutPadded(TSink& out, const QByteArray& text, int width, bool right, bool last = false) {
  // Widths are in characters, not bytes. Example: width 5, numeric "42" gives "   42"; text "ab"
  // gives "ab   ".
  const qsizetype chars = CharCount(text);
  if (chars > width) {
    out.Add(last ? text : FirstChars(text, width));
    return;
  }
  const qsizetype pad = width - chars;
  if (right) out.Add(QByteArray(pad, ' '));
  out.Add(text);
  if (!right) out.Add(QByteArray(pad, ' '));
}

// Two passes: the first measures every row, with no progress calls, so a cancel is seen only once
// writing starts; the second writes.
bool WriteText(const TResultData& data, TSink& out, const TExportOptions& options, TTicker& tick) {
  const int columns = data.ColumnCount();
  // Widths start at 1, or at the header length capped at kTextColumnMax when a header row is
  // written.
  std::vector<int> widths(size_t(columns), 1);
  if (options.headerRow)
    for (int c = 0; c < columns; ++c)
      widths[size_t(c)] = int(std::min<qsizetype>(data.Column(c).name.size(), kTextColumnMax));
  std::vector<Cell> cells;
  for (qint64 r = 0; r < data.RowCount(); ++r) {
    data.RowCells(r, &cells);
    for (int c = 0; c < columns; ++c) {
      int& w = widths[size_t(c)];
      // A column already at the cap needs no more measuring.
      if (w >= kTextColumnMax) continue;
      w = int(std::min<qsizetype>(std::max<qsizetype>(w, CharCount(ShownBytes(data, c, cells[size_t(c)]))),
                                  kTextColumnMax));
    }
  }
  if (!options.title.isEmpty()) {
    out.Add(options.title);
    out.Add("\r\n\r\n");
  }
  if (options.headerRow) {
    for (int c = 0; c < columns; ++c) {
      if (c) out.Add("  ");
      PutPadded(out, OneLine(data.Column(c).name.toUtf8()), widths[size_t(c)], data.Column(c).IsNumeric(),
                c == columns - 1);
    }
    out.Add("\r\n");
    // A line of dashes, each as wide as its column, under the header.
    for (int c = 0; c < columns; ++c) {
      if (c) out.Add("  ");
      out.Add(QByteArray(widths[size_t(c)], '-'));
    }
    out.Add("\r\n");
  }
  // Only this writing pass ticks and can be cancelled.
  for (qint64 r = 0; r < data.RowCount(); ++r) {
    if (!tick.Row(r)) return false;
    data.RowCells(r, &cells);
    for (int c = 0; c < columns; ++c) {
      if (c) out.Add("  ");
      PutPadded(out, OneLine(ShownBytes(data, c, cells[size_t(c)])), widths[size_t(c)], data.Column(c).IsNumeric(),
                c == columns - 1);
    }
    out.Add("\r\n");
  }
  // The date follows a blank line after the last row.
  if (options.exportDate) {
    out.Add("\r\n");
    out.Add(DateText(options));
    out.Add("\r\n");
  }
  return tick.Done();
}

// --- HTML and Word -------------------------------------------------------------------

QString XmlEscaped(const QString& text) {
  // Tab and LF are kept as they are. Other control characters below U+0020 become their Control
  // Pictures: U+0001 becomes U+2401. U+FFFE and U+FFFF become U+FFFD.
  QString out;
  out.reserve(text.size() + 16);
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    switch (u) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      case '\t':
      case '\n': out += ch; break;
      case '\r': out += QLatin1String("&#13;"); break;  // a raw one would be read as a line feed
      default:
        // XML cannot carry the other control characters: their pictures stand in.
        if (u < 0x20)
          out += QChar(0x2400 + u);
        else if (u == 0xFFFE || u == 0xFFFF)
          out += QChar(0xFFFD);
        else
          out += ch;
    }
  }
  return out;
}

// One XHTML layout for both formats: word only adds the Office namespaces and a ProgId meta to the
// head. Cells use white-space pre-wrap so line breaks and runs of spaces inside values survive.
bool WriteHtml(const TResultData& data, TSink& out, const TExportOptions& options, TTicker& tick, bool word) {
  const int columns = data.ColumnCount();
  out.Add("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
  if (word) {
    out.Add(
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:w=\"urn:schemas-microsoft-com:office:word\">\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\r\n"
        "<meta name=\"ProgId\" content=\"Word.Document\"/>\r\n");
  } else {
    out.Add(
        "<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\r\n");
  }
  out.Add("<title>");
  // Always written, empty when there is no title; the visible h3 below is written only for a
  // non-empty title.
  out.Add(XmlEscaped(options.title));
  out.Add(
      "</title>\r\n<style type=\"text/css\">\r\n"
      "table { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\r\n"
      "th, td { border: 1px solid #999; padding: 2px 6px; white-space: pre-wrap; vertical-align: top; }\r\n"
      "th { background: #ddd; text-align: left; }\r\n"
      ".num { text-align: right; }\r\n"
      "</style>\r\n</head>\r\n<body>\r\n");
  if (!options.title.isEmpty()) {
    out.Add("<h3>");
    out.Add(XmlEscaped(options.title));
    out.Add("</h3>\r\n");
  }
  out.Add("<table>\r\n");
  if (options.headerRow) {
    out.Add("<thead><tr>");
    for (int c = 0; c < columns; ++c) {
      // The num class right-aligns numeric columns in the header and in the cells.
      out.Add(data.Column(c).IsNumeric() ? "<th class=\"num\">" : "<th>");
      out.Add(XmlEscaped(data.Column(c).name));
      out.Add("</th>");
    }
    out.Add("</tr></thead>\r\n");
  }
  out.Add("<tbody>\r\n");
  std::vector<Cell> cells;
  for (qint64 r = 0; r < data.RowCount(); ++r) {
    if (!tick.Row(r)) return false;
    data.RowCells(r, &cells);
    out.Add("<tr>");
    for (int c = 0; c < columns; ++c) {
      out.Add(data.Column(c).IsNumeric() ? "<td class=\"num\">" : "<td>");
      // A NULL cell becomes an empty td.
      out.Add(XmlEscaped(ShownText(data, c, cells[size_t(c)])));
      out.Add("</td>");
    }
    out.Add("</tr>\r\n");
  }
  out.Add("</tbody>\r\n</table>\r\n");
  if (options.exportDate) {
    out.Add("<p>");
    out.Add(XmlEscaped(DateText(options)));
    out.Add("</p>\r\n");
  }
  out.Add("</body>\r\n</html>\r\n");
  return tick.Done();
}

// --- RTF -----------------------------------------------------------------------------

QByteArray RtfEscaped(const QString& text) {
  // Backslash and braces are escaped; LF becomes \line and tab becomes \tab. Other control
  // characters become blanks. ASCII goes out as it is.
  QByteArray out;
  out.reserve(text.size() + 8);
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u < 0x20 || u == 0x7F) {
      out += ' ';
    } else if (u < 0x80) {
      out += char(u);
    } else {
      // \uN takes a signed 16-bit number; characters beyond take their two halves.
      out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
    }
  }
  return out;
}

// Column widths come from the names and the first kSampleRows rows, at least 4 and at most 40
// characters each.
bool WriteRtf(const TResultData& data, TSink& out, const TExportOptions& options, TTicker& tick) {
  const int columns = data.ColumnCount();
  // Widths from a sample, in twips (a character about 110).
  std::vector<int> chars(size_t(columns), 4);
  for (int c = 0; c < columns; ++c) chars[size_t(c)] = std::max<int>(4, int(data.Column(c).name.size()));
  std::vector<Cell> cells;
  for (qint64 r = 0; r < std::min<qint64>(data.RowCount(), kSampleRows); ++r) {
    data.RowCells(r, &cells);
    for (int c = 0; c < columns; ++c)
      chars[size_t(c)] = std::max<int>(chars[size_t(c)],
                                       int(std::min<qsizetype>(CharCount(ShownBytes(data, c, cells[size_t(c)])), 40)));
  }
  // RTF tables repeat the row definition before every row, so it is built once here and written
  // for the header and each data row.
  QByteArray rowStart = "\\trowd\\trgaph60\\trleft0";
  int x = 0;
  for (int c = 0; c < columns; ++c) {
    // \cellx takes the right edge of each cell, so x adds up. Example: two columns of 10
    // characters give edges 1340 and 2680.
    x += std::min(chars[size_t(c)], 40) * 110 + 240;
    rowStart += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(x);
  }
  rowStart += "\r\n";

  out.Add("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18\r\n");
  if (!options.title.isEmpty()) {
    out.Add("{\\pard\\b ");
    out.Add(RtfEscaped(options.title));
    out.Add("\\b0\\par}\r\n");
  }
  if (options.headerRow) {
    out.Add(rowStart);
    for (int c = 0; c < columns; ++c) {
      // The header cells are bold, and numeric columns are right-aligned (\qr), as in the data
      // rows.
      out.Add(data.Column(c).IsNumeric() ? "\\pard\\intbl\\qr{\\b " : "\\pard\\intbl\\ql{\\b ");
      out.Add(RtfEscaped(data.Column(c).name));
      out.Add("}\\cell\r\n");
    }
    out.Add("\\row\r\n");
  }
  for (qint64 r = 0; r < data.RowCount(); ++r) {
    if (!tick.Row(r)) return false;
    data.RowCells(r, &cells);
    out.Add(rowStart);
    for (int c = 0; c < columns; ++c) {
      out.Add(data.Column(c).IsNumeric() ? "\\pard\\intbl\\qr " : "\\pard\\intbl\\ql ");
      out.Add(RtfEscaped(ShownText(data, c, cells[size_t(c)])));
      out.Add("\\cell\r\n");
    }
    out.Add("\\row\r\n");
  }
  // A plain paragraph closes the table before the date.
  out.Add("\\pard\\par\r\n");
  if (options.exportDate) {
    out.Add("{\\pard ");
    out.Add(RtfEscaped(DateText(options)));
    out.Add("\\par}\r\n");
  }
  out.Add("}\r\n");
  return tick.Done();
}

// --- DIF and SYLK --------------------------------------------------------------------

// One-line text for the line-based formats: line breaks become blanks.
QByteArray FlatBytes(const QString& text) {
  // Every character below U+0020, tab included, becomes a blank.
  QString flat = text;
  for (QChar& ch : flat)
    if (ch.unicode() < 0x20) ch = QLatin1Char(' ');
  return flat.toUtf8();
}

// A DIF string value: the "1,0" line, then the text quoted, with quotes doubled.
void PutDifString(TSink& out, const QString& text) {
  out.Add("1,0\r\n\"");
  QByteArray bytes = FlatBytes(text);
  bytes.replace('"', "\"\"");
  out.Add(bytes);
  out.Add("\"\r\n");
}

// The header gives the column count as VECTORS and the row count as TUPLES, with the header row
// counted when one is written. Each row starts with "-1,0" and BOT, and EOD ends the data.
bool WriteDif(const TResultData& data, TSink& out, const TExportOptions& options, TTicker& tick) {
  const int columns = data.ColumnCount();
  const qint64 tuples = data.RowCount() + (options.headerRow ? 1 : 0);
  out.Add("TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,");
  out.Add(QByteArray::number(columns));
  out.Add("\r\n\"\"\r\nTUPLES\r\n0,");
  out.Add(QByteArray::number(tuples));
  out.Add("\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n");
  if (options.headerRow) {
    out.Add("-1,0\r\nBOT\r\n");
    for (int c = 0; c < columns; ++c) PutDifString(out, data.Column(c).name);
  }
  std::vector<Cell> cells;
  for (qint64 r = 0; r < data.RowCount(); ++r) {
    if (!tick.Row(r)) return false;
    data.RowCells(r, &cells);
    out.Add("-1,0\r\nBOT\r\n");
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = cells[size_t(c)];
      double number = 0;
      // Only numeric columns whose text a double holds exactly become DIF numbers ("0,value" then
      // V). All other cells, NULL included, become strings.
      if (data.Column(c).IsNumeric() && !cell.IsNull() && ExactNumber(ShownBytes(data, c, cell), &number)) {
        out.Add("0,");
        out.Add(ShownBytes(data, c, cell));
        out.Add("\r\nV\r\n");
      } else {
        PutDifString(out, ShownText(data, c, cell));
      }
    }
  }
  out.Add("-1,0\r\nEOD\r\n");
  return tick.Done();
}

// Writes one C record: Y is the row and X the column, both counting from 1. Numbers go raw; text
// is quoted, with '"' and ';' doubled. Example: a;b in row 2, column 3 gives C;Y2;X3;K"a;;b".
void PutSylkCell(TSink& out, qint64 row, int column, const QByteArray& value, bool number) {
  out.Add("C;Y");
  out.Add(QByteArray::number(row));
  out.Add(";X");
  out.Add(QByteArray::number(column));
  out.Add(";K");
  if (number) {
    out.Add(value);
  } else {
    QByteArray text = value;
    text.replace('"', "\"\"").replace(';', ";;");
    out.Add('"');
    out.Add(text);
    out.Add('"');
  }
  out.Add("\r\n");
}

// Widths come from a sample of the rows (8 to 60 characters, plus 2) and go out as one F;W record
// per column. Rows count from 1, after the header when one is written.
bool WriteSylk(const TResultData& data, TSink& out, const TExportOptions& options, TTicker& tick) {
  const int columns = data.ColumnCount();
  out.Add("ID;PWENDLE;N;E\r\n");
  std::vector<Cell> cells;
  std::vector<int> chars(size_t(columns), 8);
  for (int c = 0; c < columns; ++c) chars[size_t(c)] = std::max<int>(8, int(data.Column(c).name.size()));
  for (qint64 r = 0; r < std::min<qint64>(data.RowCount(), kSampleRows); ++r) {
    data.RowCells(r, &cells);
    for (int c = 0; c < columns; ++c)
      chars[size_t(c)] = std::max<int>(chars[size_t(c)],
                                       int(std::min<qsizetype>(CharCount(ShownBytes(data, c, cells[size_t(c)])), 60)));
  }
  for (int c = 0; c < columns; ++c)
    out.Add("F;W" + QByteArray::number(c + 1) + ' ' + QByteArray::number(c + 1) + ' ' +
            QByteArray::number(chars[size_t(c)] + 2) + "\r\n");
  qint64 y = 1;
  if (options.headerRow) {
    for (int c = 0; c < columns; ++c) PutSylkCell(out, y, c + 1, FlatBytes(data.Column(c).name), false);
    ++y;
  }
  for (qint64 r = 0; r < data.RowCount(); ++r, ++y) {
    if (!tick.Row(r)) return false;
    data.RowCells(r, &cells);
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = cells[size_t(c)];
      // NULL cells get no record, so they stay empty.
      if (cell.IsNull()) continue;
      double number = 0;
      const QByteArray shown = ShownBytes(data, c, cell);
      const bool isNumber = data.Column(c).IsNumeric() && ExactNumber(shown, &number);
      PutSylkCell(out, y, c + 1, isNumber ? shown : FlatBytes(QString::fromUtf8(shown)), isNumber);
    }
  }
  out.Add("E\r\n");
  return tick.Done();
}

// --- Excel ---------------------------------------------------------------------------

// Text for a sheet cell: valid UTF-8 without zero bytes (the library takes C strings),
// cut to Excel's limit.
QByteArray XlsxText(const QString& text, bool* cut) {
  // The cut counts UTF-16 units. A high surrogate left at the end is dropped so the UTF-8 stays
  // valid. cut is only ever set to true, so the caller must start it at false.
  QString t = text;
  if (t.size() > kXlsxStringMax) {
    t.truncate(kXlsxStringMax);
    if (t.back().isHighSurrogate()) t.chop(1);
    *cut = true;
  }
  t.replace(QChar(0), QChar(0x2400));
  return t.toUtf8();
}

// The Excel writer module (xlsx/xlsx_backend.h), loaded from the program's folder on the
// first Excel export and kept for the rest of the run.
struct TXlsxModule {
  // Each pointer has the type of the function declared in the header, so the calls are checked at
  // compile time even though the functions are found at run time.
  decltype(&wendle_xlsx_begin) begin = nullptr;
  decltype(&wendle_xlsx_add_sheet) addSheet = nullptr;
  decltype(&wendle_xlsx_write_number) writeNumber = nullptr;
  decltype(&wendle_xlsx_write_text) writeText = nullptr;
  decltype(&wendle_xlsx_close) close = nullptr;
  decltype(&wendle_xlsx_discard) discard = nullptr;
  decltype(&wendle_xlsx_error_text) errorText = nullptr;
  QString problem;  // why it is not available; empty when it is

  // Valid only when problem is empty, since errorText is null otherwise.
  QString ErrorText(int error) const { return QString::fromUtf8(errorText(error)); }
};

const TXlsxModule& XlsxModule() {
  // A function-local static, so the module is loaded and resolved once, on the first call. A
  // failure is remembered too and is not retried.
  static const TXlsxModule module = [] {
    TXlsxModule m;
    const QString file = InstallPaths::ModuleFile(QStringLiteral(WENDLE_XLSX_MODULE));
    if (!QFileInfo::exists(file)) {
      m.problem = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(file));
      return m;
    }
    QLibrary library(file);
    if (!library.load()) {
      m.problem = library.errorString();
      return m;
    }
    bool complete = true;
    // Tries every symbol and records the first that is missing; complete then stays false.
    const auto resolve = [&](auto* function, const char* name) {
      *function = reinterpret_cast<std::remove_pointer_t<decltype(function)>>(library.resolve(name));
      if (!*function && complete) {
        complete = false;
        m.problem = QStringLiteral("%1 lacks %2").arg(library.fileName(), QLatin1String(name));
      }
    };
    resolve(&m.begin, "wendle_xlsx_begin");
    resolve(&m.addSheet, "wendle_xlsx_add_sheet");
    resolve(&m.writeNumber, "wendle_xlsx_write_number");
    resolve(&m.writeText, "wendle_xlsx_write_text");
    resolve(&m.close, "wendle_xlsx_close");
    resolve(&m.discard, "wendle_xlsx_discard");
    resolve(&m.errorText, "wendle_xlsx_error_text");
    // A module that lacks any function is unloaded, and its non-empty problem makes WriteXlsx
    // refuse.
    if (!complete) library.unload();
    return m;  // a loaded library stays loaded: QLibrary's destructor does not unload
  }();
  return module;
}

TExportOutcome WriteXlsx(const TResultData& data, const QString& path, const TExportOptions& options,
                         const TExportProgress& progress) {
  TExportOutcome outcome;
  const TXlsxModule& xlsx = XlsxModule();
  if (!xlsx.problem.isEmpty()) {
    outcome.error = QStringLiteral("Excel export is not available: %1").arg(xlsx.problem);
    return outcome;
  }
  // The folder and all it holds are removed when work leaves scope, so the workbook is gone on
  // every return once it has been copied.
  QTemporaryDir work;  // private: the library's temporary files and the workbook
  if (!work.isValid()) {
    outcome.error = QStringLiteral("Cannot create a temporary folder: %1").arg(work.errorString());
    return outcome;
  }
  const QByteArray workbookPath = QFile::encodeName(work.filePath(QStringLiteral("export.xlsx")));
  // Zip64 is asked for once the values pass 1 GiB. Example: 1.5 GiB of values gives true.
  const bool zip64 = data.ValueBytes() > (qint64{1} << 30);
  wendle_xlsx_book* book = xlsx.begin(workbookPath.constData(), QFile::encodeName(work.path()).constData(), zip64,
                                      options.title.toUtf8().constData(), options.date.toSecsSinceEpoch());
  if (!book) {
    outcome.error = QStringLiteral("Cannot create the workbook");
    return outcome;
  }

  const int columns = data.ColumnCount();
  // Widths are in characters: the name plus 2, at least 8, widened by the sampled values up to 60.
  std::vector<double> widths(size_t(columns), 8);
  std::vector<Cell> cells;
  for (int c = 0; c < columns; ++c) widths[size_t(c)] = std::max<double>(8, double(data.Column(c).name.size()) + 2);
  for (qint64 r = 0; r < std::min<qint64>(data.RowCount(), kSampleRows); ++r) {
    data.RowCells(r, &cells);
    for (int c = 0; c < columns; ++c)
      widths[size_t(c)] = std::max<double>(
          widths[size_t(c)], std::min<double>(double(CharCount(ShownBytes(data, c, cells[size_t(c)]))) + 2, 60));
  }

  TTicker tick(progress, data.RowCount());
  int error = 0;
  int cutValues = 0;
  bool cancelled = false;
  qint64 row = 0;
  int sheetNumber = 0;
  // The do-while writes at least one sheet, so an empty result still gives a workbook with its
  // header. row runs across sheets; y restarts on each sheet.
  do {
    ++sheetNumber;
    // "Result", then "Result (2)", "Result (3)" and so on.
    const QByteArray name =
        sheetNumber == 1 ? QByteArrayLiteral("Result") : "Result (" + QByteArray::number(sheetNumber) + ')';
    error = xlsx.addSheet(book, name.constData(), widths.data(), columns);
    if (error) break;
    uint32_t y = 0;
    if (options.headerRow) {
      for (int c = 0; c < columns && !error; ++c) {
        bool cut = false;
        error = xlsx.writeText(book, y, uint16_t(c), XlsxText(data.Column(c).name, &cut).constData(),
                               data.Column(c).IsNumeric() ? WENDLE_XLSX_BOLD_RIGHT : WENDLE_XLSX_BOLD);
      }
      ++y;
    }
    // At most kXlsxRowsPerSheet rows per sheet. Example: with a header, each sheet holds one
    // header row plus kXlsxRowsPerSheet rows.
    const qint64 end = std::min(data.RowCount(), row + kXlsxRowsPerSheet);
    for (; row < end && !error; ++row, ++y) {
      if (!tick.Row(row)) {
        cancelled = true;
        break;
      }
      data.RowCells(row, &cells);
      for (int c = 0; c < columns && !error; ++c) {
        const Cell& cell = cells[size_t(c)];
        if (cell.IsNull()) continue;
        const bool numeric = data.Column(c).IsNumeric();
        double number = 0;
        // Numbers a double holds exactly become numeric cells. Other values of numeric columns
        // stay right-aligned text.
        if (numeric && ExactNumber(ShownBytes(data, c, cell), &number)) {
          error = xlsx.writeNumber(book, y, uint16_t(c), number);
        } else {
          bool cut = false;
          error = xlsx.writeText(book, y, uint16_t(c), XlsxText(ShownText(data, c, cell), &cut).constData(),
                                 numeric ? WENDLE_XLSX_RIGHT : WENDLE_XLSX_PLAIN);
          cutValues += cut;
        }
      }
    }
  } while (!error && !cancelled && row < data.RowCount());

  // Discarding leaves the target untouched; a cancel is reported as such, and an error with the
  // module's text.
  if (cancelled || error) {
    xlsx.discard(book);
    outcome.cancelled = cancelled;
    if (error) outcome.error = QStringLiteral("Cannot write the workbook: %1").arg(xlsx.ErrorText(error));
    return outcome;
  }
  // The final progress report can still cancel, after every row was written but before the
  // workbook is finished.
  if (!tick.Done()) {
    xlsx.discard(book);
    outcome.cancelled = true;
    return outcome;
  }
  // Only close produces the finished workbook file.
  error = xlsx.close(book);
  if (error) {
    outcome.error = QStringLiteral("Cannot write the workbook: %1").arg(xlsx.ErrorText(error));
    return outcome;
  }
  if (cutValues)
    outcome.notes << QStringLiteral("%1 values were cut to %2 characters, the most an Excel cell holds.")
                         .arg(cutValues)
                         .arg(kXlsxStringMax);
  if (sheetNumber > 1)
    outcome.notes << QStringLiteral("The rows fill %1 sheets: an Excel sheet holds at most %2 rows.")
                         .arg(sheetNumber)
                         .arg(WENDLE_XLSX_ROW_MAX);

  // Into place in one step, as the other formats.
  QFile built(QFile::decodeName(workbookPath));
  // As with the other formats, the target is replaced only by commit, so a failure partway leaves
  // the old file.
  QSaveFile target(path);
  if (!built.open(QIODevice::ReadOnly)) {
    outcome.error = QStringLiteral("Cannot read the workbook: %1").arg(built.errorString());
    return outcome;
  }
  if (!target.open(QIODevice::WriteOnly)) {
    outcome.error = QStringLiteral("Cannot write %1: %2").arg(path, target.errorString());
    return outcome;
  }
  while (!built.atEnd()) {
    const QByteArray chunk = built.read(kFlushBytes);
    // An empty chunk before the end counts as a failed read.
    if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
      target.cancelWriting();
      outcome.error = QStringLiteral("Cannot write %1: %2").arg(path, target.errorString());
      return outcome;
    }
  }
  if (!target.commit()) {
    outcome.error = QStringLiteral("Cannot write %1: %2").arg(path, target.errorString());
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

// Flushes out and puts the file in place once the rows are all written; a cancelled or
// failed export (incomplete says why the rows are not all there) leaves the old file.
TExportOutcome FinishFile(QSaveFile& file, TSink& out, bool completed, const QString& path,
                          const QString& incomplete = QString()) {
  TExportOutcome outcome;
  out.Flush();
  if (!completed) {
    file.cancelWriting();
    outcome.cancelled = true;
    return outcome;
  }
  if (!incomplete.isEmpty()) {
    file.cancelWriting();
    outcome.error = incomplete;
    return outcome;
  }
  if (out.Failed() || !file.commit()) {
    outcome.error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return outcome;
  }
  outcome.ok = true;
  return outcome;
}

}  // namespace

// Built once. The first entry is also what ExportFormatInfo returns for an unknown format.
const QList<TExportFormatInfo>& ExportFormats() {
  static const QList<TExportFormatInfo> formats = {
      {TExportFormat::Html, QStringLiteral("HTML"), QStringLiteral("html")},
      {TExportFormat::Excel, QStringLiteral("Excel"), QStringLiteral("xlsx")},
      {TExportFormat::Word, QStringLiteral("Word"), QStringLiteral("doc")},
      {TExportFormat::Text, QStringLiteral("Text"), QStringLiteral("txt")},
      {TExportFormat::Csv, QStringLiteral("Comma-separated (CSV)"), QStringLiteral("csv")},
      {TExportFormat::Tsv, QStringLiteral("Tab-separated"), QStringLiteral("tsv")},
      {TExportFormat::Rtf, QStringLiteral("RTF"), QStringLiteral("rtf")},
      {TExportFormat::Dif, QStringLiteral("DIF"), QStringLiteral("dif")},
      {TExportFormat::Sylk, QStringLiteral("SYLK"), QStringLiteral("slk")},
  };
  return formats;
}

const TExportFormatInfo& ExportFormatInfo(TExportFormat format) {
  for (const TExportFormatInfo& info : ExportFormats())
    if (info.format == format) return info;
  return ExportFormats().front();
}

TExportOutcome ExportResult(const TResultData& data, TExportFormat format, const QString& path,
                            const TExportOptions& options, const TExportProgress& progress) {
  // The module writes its own file, so the xlsx path skips TSink and this QSaveFile.
  if (format == TExportFormat::Excel) return WriteXlsx(data, path, options, progress);
  TExportOutcome outcome;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    outcome.error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return outcome;
  }
  TSink out(&file);
  // The total is known here, so the callback gets (done, RowCount()).
  TTicker tick(progress, data.RowCount());
  bool completed = false;
  switch (format) {
    case TExportFormat::Csv: completed = WriteDelimited(data, out, options, tick, ','); break;
    case TExportFormat::Tsv: completed = WriteDelimited(data, out, options, tick, '\t'); break;
    case TExportFormat::Text: completed = WriteText(data, out, options, tick); break;
    case TExportFormat::Html: completed = WriteHtml(data, out, options, tick, false); break;
    case TExportFormat::Word: completed = WriteHtml(data, out, options, tick, true); break;
    case TExportFormat::Rtf: completed = WriteRtf(data, out, options, tick); break;
    case TExportFormat::Dif: completed = WriteDif(data, out, options, tick); break;
    case TExportFormat::Sylk: completed = WriteSylk(data, out, options, tick); break;
    case TExportFormat::Excel: break;
  }
  return FinishFile(file, out, completed, path);
}

TExportOutcome ExportRows(TMysqlResult& rows, TExportFormat format, const QString& path, const TExportOptions& options,
                          const TExportProgress& progress) {
  TExportOutcome outcome;
  // Every other writer reads a TResultData; only the delimited writer works through one row at a
  // time.
  if (format != TExportFormat::Csv && format != TExportFormat::Tsv) {
    outcome.error = QStringLiteral("Only CSV and tab-separated files are written while the rows are read.");
    return outcome;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    outcome.error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return outcome;
  }
  std::vector<TResultColumn> columns;
  for (int c = 0; c < rows.ColumnCount(); ++c) {
    const TMysqlColumn& col = rows.Column(c);
    // The descriptors are copied into TResultColumn so that the same shown-value rules (hex, BIT
    // digits, blobs) apply as for a stored result.
    columns.push_back({col.name, col.typeCode, col.flags, col.charsetNr, col.length});
  }
  TSink out(&file);
  // The callback gets (done, 0) for each row and (0, 0) at the end.
  TTicker tick(progress, 0);  // the count is known only at the end
  bool first = true;
  const bool completed = WriteDelimitedRows(
      columns, out, options, tick, format == TExportFormat::Csv ? ',' : '\t', [&](std::vector<Cell>* cells) {
        // The current row is the first one; each later call moves on.
        if (!first && !rows.Eof()) rows.Next();
        first = false;
        if (rows.Eof()) return false;
        const char* const* values = rows.RowValues();
        const unsigned long* lengths = rows.RowLengths();
        cells->resize(columns.size());
        for (size_t c = 0; c < columns.size(); ++c)
          (*cells)[c] = values[c] ? Cell{values[c], qsizetype(lengths[c])} : Cell();
        return true;
      });
  // Stopped or broken off: a file with part of the rows must not pass for the result.
  return FinishFile(file, out, completed, path,
                    rows.ReadToEnd() ? QString()
                                     : QStringLiteral("Not every row could be read; %1 was not written.").arg(path));
}
