#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the bytes of a BLOB or TEXT cell are, told by their leading bytes: archives,
// images, executables, rich text and documents. Plain functions over bytes (Qt Core).
namespace BlobContent {

enum TCategory { Unrecognised = 0, Empty = 1, Archive = 2, Image = 3, Executable = 4, RichText = 5, Document = 6 };

// Content codes: 0 unrecognised, 1 empty, 3-23 archives (even/odd pairs: the archive
// and its self-extracting form), 24 BMP, 25 JPEG, 26 GIF, 27 PNG, 28 PE executable,
// 29 RTF, 30 PDF.
enum TCode {
  kUnsupported = 0,
  kEmpty = 1,
  kRar = 3,
  kRarSfx = 4,
  kZoo = 5,
  kSqueeze = 6,
  kSqueezeSfx = 7,
  kHyper = 8,
  kZip = 9,
  kZipSfx = 10,
  kGzip = 11,
  kCab = 12,
  kArj = 13,
  kArjSfx = 14,
  kArc = 15,
  kArcSfx = 16,
  kPak = 17,
  kPakSfx = 18,
  kAce = 21,
  kBmp = 24,
  kJpeg = 25,
  kGif = 26,
  kPng = 27,
  kExe = 28,
  kRtf = 29,
  kPdf = 30,
};

struct TDetected {
  int code = kUnsupported;
  TCategory category = Unrecognised;
};

// Looks at the first 131072 bytes at most. Signatures of two bytes ("BM", "MZ", "Ra",
// ARJ's and ARC's) count only at the start of the value: within text or another
// format's data they are found by chance.
TDetected Detect(const QByteArray& bytes);
TCategory CategoryOf(int code);
// ".zip" ...; empty for code 2 and for codes outside the table.
QString Extension(int code);
QString Description(int code);
// The DOS, PE file and PE optional headers of an executable, one field a line.
QStringList HeaderDump(const QByteArray& bytes);
// The text of a rich-text document: control words, groups that are no text (font and
// colour tables, pictures ...) and braces dropped; \par and \line end lines; \'hh and
// \uN give their characters (\'hh read as Windows-1252).
QString RichTextToPlain(const QByteArray& rtf);
// Whether an image's bytes end as a whole file of its format does (JPEG's end marker,
// GIF's trailer, PNG's IEND chunk); a cut-off picture is not shown as one.
bool ImageComplete(int code, const QByteArray& bytes);

// File dialog filters (Qt's form: "Name (*.ext);;...") for loading and saving a cell
// whose present content was detected as code; textColumn: the cell is of a TEXT column.
QString LoadFilter(int code);
QString SaveFilter(int code, bool textColumn, QString* defaultSuffix);

// 16 bytes a line: offset, hexadecimal bytes, printable characters. At most maxBytes
// are shown (a note says how many more there are).
QString HexDump(const QByteArray& bytes, qsizetype maxBytes);

}  // namespace BlobContent
