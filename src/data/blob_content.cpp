/*
 * Recognises what a binary column value holds and offers views of it. Detect searches the value's
 * first bytes for known signatures and returns a code. The code indexes kTable for Extension and
 * Description, and CategoryOf maps it to a category. The category drives LoadFilter and
 * SaveFilter, which build file-dialog filter strings. HeaderDump, RichTextToPlain and HexDump turn
 * a value into text to show, and ImageComplete tells whether an image value seems to reach its
 * end.
 */
#include "data/blob_content.h"

#include <QStringDecoder>
#include <QtEndian>
#include <cstring>

namespace BlobContent {

namespace {

// Only the first 128 KiB of a value are searched, so a long value costs at most that much
// scanning.
constexpr qsizetype kWindow = 131072;

// One row of kTable: the extension offered when saving, dot included, and the text shown for the
// type.
struct TEntry {
  const char* extension;
  const char* description;
};

// By code; code 2 ("Error opening stream") has no extension.
const TEntry kTable[] = {
    {".xxx", "Unsupported binary type"},
    {".xxx", "Empty data"},
    {"", "Error opening stream"},
    {".rar", "RAR by Eugene Roshal"},
    {".exe", "RAR, SFX by Eugene Roshal"},
    {".zoo", "ZOO by Rahul Dhesi"},
    {".sqz", "SQUEEZE by Jonas Hammarberg"},
    {".exe", "SQUEEZE, SFX by Jonas Hammarberg"},
    {".hyp", "HYPER by Peter Sawatzki and Klaus Peter Nischke"},
    {".zip", "ZIP by PkWare Int."},
    {".exe", "ZIP, SFX by PkWare Int."},
    {".gz", "GZIP"},
    {".cab", "CAB by Microsoft"},
    {".arj", "ARJ by Robert K. Jung"},
    {".exe", "ARJ, SFX by Robert K. Jung"},
    {".arc", "ARC  by System Enhancement Associates, Inc."},
    {".exe", "ARC, SFX by System Enhancement Associates, Inc."},
    {".pak", "PAK by NoGate Consulting"},
    {".exe", "PAK, SFX by NoGate Consulting"},
    {".lha", "LHA by Haruyasu Yoshizaki"},
    {".exe", "LHA, SFX by Haruyasu Yoshizaki"},
    {".ace", "ACE by Marcel Lemke"},
    {".exe", "ACE, SFX by Marcel Lemke"},
    {".tar", "TAR"},
    {".bmp", "BMP Microsoft Windows Bitmap"},
    {".jpg", "JPG JPEG-Bitmap"},
    {".gif", "GIF Graphic Interchange Format"},
    {".png", "PNG Portable Network Graphic"},
    {".exe", "Win32 PE executable"},
    {".rtf", "RTF Rich Text Format"},
    {".pdf", "PDF Portable Document Format"},
};
// Codes 0 to kCodes - 1 are valid; Extension and Description return an empty string for any other.
constexpr int kCodes = int(sizeof(kTable) / sizeof(kTable[0]));

// True when the len bytes of signature sit at p and end within n. The end check comes first, so no
// read passes the window.
bool At(const QByteArray& bytes, qsizetype p, qsizetype n, const char* signature, qsizetype len) {
  return p + len <= n && std::memcmp(bytes.constData() + p, signature, size_t(len)) == 0;
}

}  // namespace

TCategory CategoryOf(int code) {
  if (code == kEmpty) return Empty;
  // Codes 3 to 23 are the archive rows of kTable, from the first RAR row to TAR, so this range
  // must follow the table. Codes 0 and 2 and unknown codes fall through to Unrecognised.
  if (code >= 3 && code <= 23) return Archive;
  if (code >= kBmp && code <= kPng) return Image;
  if (code == kExe) return Executable;
  if (code == kRtf) return RichText;
  if (code == kPdf) return Document;
  return Unrecognised;
}

TDetected Detect(const QByteArray& bytes) {
  // An empty value is reported without scanning.
  if (bytes.isEmpty()) return {kEmpty, Empty};
  // A short value's last byte is not looked at by itself: every signature is longer.
  const qsizetype n = bytes.size() >= kWindow ? kWindow : bytes.size();
  const auto hit = [](int code) { return TDetected{code, CategoryOf(code)}; };
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  // Each offset is tried in turn, and at each offset the signatures in the order below. The first
  // hit wins, so the earliest position decides, and at one position the order of the checks
  // decides. Checks guarded by start only count at offset 0.
  for (qsizetype p = 0; p + 1 < n; ++p) {
    const bool start = p == 0;
    if (At(bytes, p, n, "**ACE**", 7)) return hit(kAce);
    // The same signature found after the start gives the self-extracting variant. Example:
    // "PK\x03\x04" at offset 0 gives kZip, and after an unrecognised prefix it gives kZipSfx. The
    // SQUEEZE and RAR checks below work the same way.
    if (At(bytes, p, n, "PK\x03\x04", 4)) return hit(start ? kZip : kZipSfx);
    if (start && b[0] == 0x60 && b[1] == 0xEA) return hit(kArj);
    if (start && At(bytes, p, n, "ZOO", 3)) return hit(kZoo);
    if (b[p] == 0x1A) {
      if (At(bytes, p + 1, n, "HP", 2) || At(bytes, p + 1, n, "ST", 2)) return hit(kHyper);
      if (start && (b[1] == 0x0B || b[1] == 0x0A)) return hit(kPak);
      if (start && b[1] == 0x08) return hit(kArc);
    }
    if (At(bytes, p, n, "MSCF", 4)) return hit(kCab);
    if (At(bytes, p, n, "HLSQZ", 5)) return hit(start ? kSqueeze : kSqueezeSfx);
    if (start && b[0] == 0x1F && b[1] == 0x8B) return hit(kGzip);
    if (At(bytes, p, n, "Rar!", 4)) return hit(start ? kRar : kRarSfx);
    if (start && b[0] == 'B' && b[1] == 'M') return hit(kBmp);
    if (At(bytes, p, n, "GIF8", 4)) return hit(kGif);
    // "JFIF" is looked for six bytes past the current offset, so at p = 0 it finds a JPEG by its
    // marker at offset 6; the three-byte check applies only at the start.
    if (At(bytes, p + 6, n, "JFIF", 4) || (start && At(bytes, 0, n, "\xFF\xD8\xFF", 3))) return hit(kJpeg);
    if (At(bytes, p, n, "\x89PNG\r\n\x1A\n", 8)) return hit(kPng);
    if (start && b[0] == 'M' && b[1] == 'Z') return hit(kExe);
    if (At(bytes, p, n, "{\\rtf", 5)) return hit(kRtf);
    if (At(bytes, p, n, "%PDF", 4)) return hit(kPdf);
  }
  // No signature within the window gives kUnsupported.
  return {kUnsupported, Unrecognised};
}

QString Extension(int code) {
  if (code < 0 || code >= kCodes) return QString();
  return QString::fromLatin1(kTable[code].extension);
}

QString Description(int code) {
  if (code < 0 || code >= kCodes) return QString();
  return QString::fromLatin1(kTable[code].description);
}

namespace {

// Pads the label to 37 characters so the values form a column. A longer label is not cut, and the
// value then follows it directly.
QString Line(const char* label, qint64 value) {
  QString text = QString::fromLatin1(label);
  if (text.size() < 37) text = text.leftJustified(37, QLatin1Char(' '));
  return text + QString::number(value);
}

// Uppercase hex without leading zeros: 8450 gives "0x2102".
QString HexLine(const char* label, quint64 value) {
  QString text = QString::fromLatin1(label).leftJustified(37, QLatin1Char(' '));
  return text + QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// W and D read 16- and 32-bit little-endian values. They return 0 when the field would pass the
// end of the value, so the dump prints 0 instead of reading outside it.
quint16 W(const QByteArray& b, qsizetype at) {
  return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 D(const QByteArray& b, qsizetype at) {
  return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// An unknown value is shown as four lowercase hex digits: 452 gives "Unknown (0x01c4)".
QString MachineName(quint16 machine) {
  switch (machine) {
    case 0x14C: return QStringLiteral("Intel 386");
    case 0x8664: return QStringLiteral("AMD64");
    case 0x1C0: return QStringLiteral("ARM");
    case 0xAA64: return QStringLiteral("ARM64");
    case 0x200: return QStringLiteral("Intel Itanium");
    default: return QStringLiteral("Unknown (0x%1)").arg(machine, 4, 16, QLatin1Char('0'));
  }
}

}  // namespace

QStringList HeaderDump(const QByteArray& bytes) {
  QStringList out;
  // At least 64 bytes are needed, because the last field read here, the double word at offset 60,
  // ends there.
  if (bytes.size() < 64 || W(bytes, 0) != 23117) return {QStringLiteral("Invalid DOS file header")};
  out << QStringLiteral("# Dump of DOS file header") << QStringLiteral("Name                                 Value")
      << QString(43, QLatin1Char('-'));
  static const char* const kDos[] = {"Magic number:",
                                     "Bytes on last page of file:",
                                     "Pages in file:",
                                     "Relocations:",
                                     "Size of header in paragraphs:",
                                     "Minimum extra paragraphs needed:",
                                     "Maximum extra paragraphs needed:",
                                     "Initial (relative) SS value:",
                                     "Initial SP value:",
                                     "Checksum:",
                                     "Initial IP value:",
                                     "Initial (relative) CS value:",
                                     "File address of relocation table:",
                                     "Overlay number:"};
  // The first 14 fields are consecutive 16-bit words at offsets 0 to 26, in the order of kDos.
  for (int i = 0; i < 14; ++i) out << Line(kDos[i], W(bytes, i * 2));
  // e_res[4] lies between the overlay number and the OEM fields.
  out << Line("OEM identifier (for e_oeminfo):", W(bytes, 36));
  out << Line("OEM information; e_oemid specific:", W(bytes, 38));
  // The double word at offset 60 is the file offset of the next header. It is printed before it is
  // checked.
  const quint32 peAt = D(bytes, 60);
  out << Line("File address of new exe header:", peAt) << QString();
  // That header is read only when 24 bytes at its offset fit in the value and its first 4 bytes
  // match; otherwise the dump ends after the DOS part.
  if (qint64(peAt) + 24 > bytes.size() || D(bytes, peAt) != 17744) {
    out << QStringLiteral("Invalid PE header");
    return out;
  }
  // f skips the 4-byte signature. The file header's fields lie at f to f + 18, and the optional
  // header starts 20 bytes later, at o.
  const qsizetype f = qsizetype(peAt) + 4;
  const quint16 characteristics = W(bytes, f + 18);
  out << QStringLiteral("# Dump of PE file header") << QStringLiteral("Name                                 Value")
      << QString(43, QLatin1Char('-'));
  // The DLL flag wins over the executable flag; with neither flag no line is written.
  if (characteristics & 0x2000)
    out << QStringLiteral("File is a DLL");
  else if (characteristics & 0x0002)
    out << QStringLiteral("File is a executable program");
  out << QStringLiteral("Machine:").leftJustified(37, QLatin1Char(' ')) + MachineName(W(bytes, f));
  out << Line("Number of sections:", W(bytes, f + 2));
  out << Line("Time date stamp:", D(bytes, f + 4));
  out << Line("Pointer to symbol table:", D(bytes, f + 8));
  out << Line("Number of symbols:", D(bytes, f + 12));
  const quint16 optionalSize = W(bytes, f + 16);
  out << Line("Size of optional header:", optionalSize);
  out << HexLine("Characteristics:", characteristics) << QString();
  // Without an optional header the dump ends after the file header.
  if (optionalSize == 0) return out;
  const qsizetype o = f + 20;
  // Only min(size, 96) bytes must be present, which spans the fields read below. Fields past the
  // value's end then read as 0 through W and D.
  if (o + qMin<qsizetype>(optionalSize, 96) > bytes.size()) {
    out << QStringLiteral("Optional header cut off");
    return out;
  }
  const quint16 magic = W(bytes, o);
  const bool plus = magic == 0x20B;  // PE32+: 64-bit fields from the image base on
  out << QStringLiteral("# Dump of PE optional header") << QStringLiteral("Name                                 Value")
      << QString(43, QLatin1Char('-'));
  out << HexLine("Magic:", magic);
  out << Line("Linker version:", bytes.at(o + 2)) + QLatin1Char('.') + QString::number(quint8(bytes.at(o + 3)));
  out << Line("Size of code:", D(bytes, o + 4));
  out << Line("Size of initialized data:", D(bytes, o + 8));
  out << Line("Size of uninitialized data:", D(bytes, o + 12));
  out << HexLine("Address of entry point:", D(bytes, o + 16));
  out << HexLine("Base of code:", D(bytes, o + 20));
  // In PE32+ the image base is eight bytes at o + 24, low half first; in PE32 it is the four bytes
  // at o + 28. The fields from o + 32 on sit at the same offsets in both forms, so one set of
  // reads serves both.
  const quint64 imageBase = plus ? (quint64(D(bytes, o + 28)) << 32) | D(bytes, o + 24) : D(bytes, o + 28);
  out << HexLine("Image base:", imageBase);
  out << Line("Section alignment:", D(bytes, o + 32));
  out << Line("File alignment:", D(bytes, o + 36));
  out << Line("Operating system version:", W(bytes, o + 40)) + QLatin1Char('.') + QString::number(W(bytes, o + 42));
  out << Line("Image version:", W(bytes, o + 44)) + QLatin1Char('.') + QString::number(W(bytes, o + 46));
  out << Line("Subsystem version:", W(bytes, o + 48)) + QLatin1Char('.') + QString::number(W(bytes, o + 50));
  out << Line("Size of image:", D(bytes, o + 56));
  out << Line("Size of headers:", D(bytes, o + 60));
  out << HexLine("Checksum:", D(bytes, o + 64));
  out << Line("Subsystem:", W(bytes, o + 68));
  out << HexLine("DLL characteristics:", W(bytes, o + 70));
  return out;
}

QString RichTextToPlain(const QByteArray& rtf) {
  QString out;
  QStringDecoder ansi("Windows-1252");
  struct TGroup {
    bool skip = false;
  };
  // The stack starts with one root group that '}' never removes, so unbalanced braces cannot empty
  // it.
  QList<TGroup> groups{{}};
  int ucSkip = 1;  // characters after \uN that stand in for it
  int pendingSkip = 0;
  const qsizetype n = rtf.size();
  qsizetype i = 0;
  const auto put = [&](const QString& s) {
    if (!groups.last().skip) out += s;
  };
  while (i < n) {
    const char c = rtf.at(i);
    if (c == '{') {
      // A new group copies the enclosing one, so groups inside a skipped group stay skipped.
      groups << groups.last();
      ++i;
    } else if (c == '}') {
      if (groups.size() > 1) groups.removeLast();
      ++i;
    } else if (c == '\\') {
      ++i;
      if (i >= n) break;
      const char d = rtf.at(i);
      if (d == '\\' || d == '{' || d == '}') {
        if (pendingSkip > 0)
          --pendingSkip;
        else
          put(QString(QLatin1Char(d)));
        ++i;
      } else if (d == '\'') {
        // The two hex digits are decoded as one Windows-1252 byte. Invalid digits produce nothing,
        // but the three characters are consumed anyway.
        const QByteArray hex = rtf.mid(i + 1, 2);
        i += 3;
        if (pendingSkip > 0) {
          --pendingSkip;
          continue;
        }
        bool ok = false;
        const char byte = char(hex.toInt(&ok, 16));
        if (ok) put(ansi.decode(QByteArray(1, byte)));
      } else if (d == '*') {
        // A destination marked by "\*" hides the rest of its group.
        groups.last().skip = true;
        ++i;
      } else if (QChar::isLetter(uchar(d))) {
        qsizetype j = i;
        while (j < n && QChar::isLetter(uchar(rtf.at(j)))) ++j;
        const QByteArray word = rtf.mid(i, j - i);
        qsizetype k = j;
        // A parameter is an optional minus sign followed by digits. One space after it ends the
        // control word and is consumed, not output.
        if (k < n && (rtf.at(k) == '-' || QChar::isDigit(uchar(rtf.at(k))))) ++k;
        while (k < n && QChar::isDigit(uchar(rtf.at(k)))) ++k;
        const QByteArray number = rtf.mid(j, k - j);
        if (k < n && rtf.at(k) == ' ') ++k;
        i = k;
        pendingSkip = 0;
        if (word == "par" || word == "line" || word == "row")
          put(QStringLiteral("\n"));
        else if (word == "tab" || word == "cell")
          put(QStringLiteral("\t"));
        else if (word == "uc")
          ucSkip = number.toInt();
        else if (word == "u") {
          int code = number.toInt();
          if (code < 0) code += 65536;
          put(QString(QChar(char16_t(code))));
          pendingSkip = ucSkip;
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
                   word == "pict" || word == "header" || word == "footer" || word == "object")
          groups.last().skip = true;
      } else {
        ++i;  // a control symbol such as \~ or \-
        // Of the control symbols only \~ produces output, a space; others such as \- are dropped.
        if (d == '~') put(QStringLiteral(" "));
      }
    } else {
      ++i;
      // Raw line breaks in the source are not text and do not count as fallback characters.
      if (c == '\r' || c == '\n') continue;
      if (pendingSkip > 0) {
        --pendingSkip;
        continue;
      }
      put(QString(QLatin1Char(c)));
    }
  }
  return out;
}

// Judges by code whether an image value plausibly reaches its end; any other code counts as
// complete.
bool ImageComplete(int code, const QByteArray& bytes) {
  switch (code) {
    case kJpeg: {
      // The end-of-image marker, possibly followed by padding.
      const qsizetype at = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
      // The last end marker must lie within the final 4096 bytes.
      return at >= 0 && bytes.size() - at <= 4096;
    }
    // A GIF needs more than 13 bytes and a ';' among its last 16.
    case kGif: return bytes.size() > 13 && bytes.lastIndexOf(';') >= bytes.size() - 16;
    case kPng: return bytes.lastIndexOf(QByteArrayView("IEND", 4)) >= 0;
    // The file size stated at offset 2 must not exceed the bytes present: a header stating 1000
    // with 800 bytes present is incomplete.
    case kBmp: return bytes.size() >= 14 && D(bytes, 2) <= quint32(bytes.size());
    default: return true;
  }
}

namespace {

const char kImages[] = "Supported images (*.bmp *.jpg *.jpeg *.gif *.png)";
const char kArchives[] = "Archives (*.rar *.zoo *.sqz *.hyp *.zip *.gz *.cab *.arj *.pak *.ace *.tar *.lha *.exe)";
const char kAll[] = "All files (*)";

// The first filter names the detected image type; PNG is offered for any other code.
QString ImageFirst(int code, bool save) {
  switch (code) {
    case kBmp: return QStringLiteral("Windows bitmap (*.bmp)");
    case kJpeg: return QStringLiteral("JPEG bitmap (*.jpg *.jpeg)");
    case kGif: return QStringLiteral("Graphic Interchange Format (*.gif)");
    default:
      return save ? QStringLiteral("Portable Network Graphic (*.png)")
                  : QStringLiteral("Portable Network Graphic  (*.png)");
  }
}

}  // namespace

// Filters are joined with ";;", the separator Qt file dialogs use, and the first one matches the
// detected type. An archive's filter is built from the table: code 11 gives "GZIP  (*.gz)".
QString LoadFilter(int code) {
  const QStringList all{QString::fromLatin1(kAll)};
  switch (CategoryOf(code)) {
    case Image:
      return QStringList{ImageFirst(code, false), QString::fromLatin1(kImages), QString::fromLatin1(kAll)}.join(
          QStringLiteral(";;"));
    case Archive:
      return QStringList{Description(code) + QStringLiteral("  (*") + Extension(code) + QLatin1Char(')'),
                         QString::fromLatin1(kArchives), QString::fromLatin1(kAll)}
          .join(QStringLiteral(";;"));
    default: return QString::fromLatin1(kAll);
  }
}

QString SaveFilter(int code, bool textColumn, QString* defaultSuffix) {
  // defaultSuffix must not be null. It gets the table extension without its dot, so ".png" becomes
  // "png", or it stays empty.
  defaultSuffix->clear();
  switch (CategoryOf(code)) {
    case Image:
      *defaultSuffix = Extension(code).mid(1);
      return QStringList{ImageFirst(code, true), QString::fromLatin1(kImages), QString::fromLatin1(kAll)}.join(
          QStringLiteral(";;"));
    case Archive:
      *defaultSuffix = Extension(code).mid(1);
      return QStringList{Description(code) + QStringLiteral(" (*") + Extension(code) + QLatin1Char(')'),
                         QString::fromLatin1(kArchives), QString::fromLatin1(kAll)}
          .join(QStringLiteral(";;"));
    // For unknown or empty content the column's kind decides: a text column offers .txt first.
    case Unrecognised:
    case Empty:
      if (textColumn) {
        *defaultSuffix = QStringLiteral("txt");
        return QStringLiteral("Text file (*.txt);;Any file (*)");
      }
      return QStringLiteral("Any file (*)");
    // Executables, rich text and PDF get their suffix but an empty filter string.
    default: *defaultSuffix = Extension(code).mid(1); return QString();
  }
}

// Prints up to maxBytes in lines of 16 bytes: an 8-digit uppercase offset, the bytes as hex pairs
// with an extra space after the eighth, then the printable ASCII characters, with '.' for the
// rest.
QString HexDump(const QByteArray& bytes, qsizetype maxBytes) {
  const qsizetype shown = qMin(bytes.size(), maxBytes);
  QString out;
  out.reserve(shown / 16 * 78 + 80);
  static const char kDigits[] = "0123456789ABCDEF";
  for (qsizetype at = 0; at < shown; at += 16) {
    out += QStringLiteral("%1  ").arg(at, 8, 16, QLatin1Char('0')).toUpper();
    QString chars;
    for (int i = 0; i < 16; ++i) {
      if (at + i < shown) {
        const uchar b = uchar(bytes.at(at + i));
        out += QLatin1Char(kDigits[b >> 4]);
        out += QLatin1Char(kDigits[b & 15]);
        out += QLatin1Char(' ');
        chars += b >= 32 && b < 127 ? QLatin1Char(char(b)) : QLatin1Char('.');
      } else {
        // A short last line gets three spaces per missing byte, so its character column lines up
        // with the lines above.
        out += QStringLiteral("   ");
      }
      if (i == 7) out += QLatin1Char(' ');
    }
    out += QLatin1Char(' ') + chars + QLatin1Char('\n');
  }
  // A value longer than maxBytes ends with a line counting the bytes left out.
  if (bytes.size() > shown) out += QStringLiteral("... %1 more bytes not shown\n").arg(bytes.size() - shown);
  return out;
}

}  // namespace BlobContent
