#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TMysqlResult;
class TResultData;

// The file formats a result page exports to, in the export dialog's order.
enum class TExportFormat { Html, Excel, Word, Text, Csv, Tsv, Rtf, Dif, Sylk };

struct TExportFormatInfo {
  TExportFormat format;
  QString name;    // shown in the dialog
  QString suffix;  // without the dot
};
const QList<TExportFormatInfo>& ExportFormats();
const TExportFormatInfo& ExportFormatInfo(TExportFormat format);

struct TExportOptions {
  bool headerRow = true;   // the column names as the first row
  bool exportDate = true;  // the date on the footer line (formats with room for text)
  // The header line above the table (formats with room for text); empty for none.
  QString title = QStringLiteral("Export data view");
  QDateTime date = QDateTime::currentDateTime();
};

// Called now and then with the rows written so far; returning false cancels.
using TExportProgress = std::function<bool(qint64 rowsDone, qint64 rows)>;

struct TExportOutcome {
  bool ok = false;
  bool cancelled = false;
  QString error;      // why the file could not be written
  QStringList notes;  // what the format could not carry (Excel's limits)
};

// Writes the result's rows to path as the grid shows them, except binary strings
// (BINARY, VARBINARY, BLOB, GEOMETRY), which go out as hex ("0x0102"; the grid shows a
// blob as "[BLOB]"); BIT values as digits.
// The file is replaced in one step once it is complete; a failed or cancelled export
// leaves any earlier file as it was.
//  - CSV (RFC 4180) and TSV: fields quoted when they hold the separator, a quote or a
//    line break, quotes doubled, CR LF between records; NULL is an empty unquoted field
//    and an empty value "" (so the two stay apart); values go out byte for byte.
//  - HTML and Word (an HTML document Word opens): well-formed XHTML.
//  - Excel: .xlsx; numbers as numbers where a double holds them exactly; a sheet holds
//    at most 1,048,575 rows under its header, further rows go on to further sheets.
//  - Text: columns padded to their width (at most 255; a longer value is cut but in the
//    last column), numbers right-aligned.
//  - RTF, DIF, SYLK: a table, numbers right-aligned or as numbers.
TExportOutcome ExportResult(const TResultData& data, TExportFormat format, const QString& path,
                            const TExportOptions& options = TExportOptions(),
                            const TExportProgress& progress = TExportProgress());

// CSV or TSV (as above) of the rows of a result as they come from the server: one row
// is held at a time, so a result of any size goes out in bounded memory. Reads rows
// from the current one on; a cancelled or failed export leaves the rest unread (the
// result's owner frees it). The other formats take a TResultData (they size columns
// from every row first).
TExportOutcome ExportRows(TMysqlResult& rows, TExportFormat format, const QString& path,
                          const TExportOptions& options = TExportOptions(),
                          const TExportProgress& progress = TExportProgress());
