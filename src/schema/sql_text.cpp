/*
 * Builds and reads the text pieces of SQL statements: names quoted with backticks, values escaped
 * with backslashes, literals read as the server prints them and requoted through a caller's
 * escape, and small string, size, bit and number conversions. RequotePrintedLiterals drives
 * ReadPrintedLiteral through a shared position. QuoteValue and the QString EscapeValue both end in
 * the byte-level EscapeValue.
 */
#include "schema/sql_text.h"

#include <QLocale>
#include <cmath>

// Doubling each backtick keeps the name a single identifier: a`b becomes `a``b`.
QString QuoteName(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('`'), QLatin1String("``"));
  return QLatin1Char('`') + quoted + QLatin1Char('`');
}

QString QuoteName(const QString& database, const QString& table) {
  return QuoteName(database) + QLatin1Char('.') + QuoteName(table);
}

QString QuoteValue(const QString& value) { return QLatin1Char('\'') + EscapeValue(value) + QLatin1Char('\''); }

QByteArray EscapeValue(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size() + bytes.size() / 8 + 2);
  for (const char c : bytes) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Only ASCII bytes are ever rewritten, so converting to UTF-8 and back keeps every non-ASCII
// character intact.
QString EscapeValue(const QString& text) { return QString::fromUtf8(EscapeValue(text.toUtf8())); }

// Example: for the text 'it''s' with pos on its first quote, this returns it's and leaves pos just
// past the last quote. An unknown escape such as \% gives the character itself.
QString ReadPrintedLiteral(const QString& text, int& pos) {
  const QChar quote = text.at(pos++);
  QString out;
  while (pos < text.size()) {
    const QChar c = text.at(pos++);
    if (c == quote) {
      if (pos < text.size() && text.at(pos) == quote) {
        out += quote;
        ++pos;
        continue;
      }
      return out;
    }
    // A backslash that is the last character of text fails this test and is kept as itself.
    if (c == QLatin1Char('\\') && pos < text.size()) {
      const QChar e = text.at(pos++);
      switch (e.unicode()) {
        case '0': out += QChar(0); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'b': out += QLatin1Char('\b'); break;
        case 'Z': out += QChar(0x1a); break;
        default: out += e; break;
      }
      continue;
    }
    out += c;
  }
  return out;
}

// Example: DEFAULT 'a\'b' is read as a'b and written back as quote("a'b"). A literal left open
// runs to the end of text.
QString RequotePrintedLiterals(const QString& text, const std::function<QString(const QString&)>& quote) {
  QString out;
  out.reserve(text.size() + 8);
  int pos = 0;
  while (pos < text.size()) {
    const QChar c = text.at(pos);
    if (c == QLatin1Char('\'')) {
      out += quote(ReadPrintedLiteral(text, pos));
      continue;
    }
    if (c == QLatin1Char('`') || c == QLatin1Char('"')) {
      // A quoted name (doubled quotes inside) goes over as it is.
      const int start = pos++;
      // A name left unclosed is copied to the end of text.
      while (pos < text.size()) {
        if (text.at(pos) == c) {
          if (pos + 1 < text.size() && text.at(pos + 1) == c) {
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        ++pos;
      }
      out += QStringView(text).mid(start, pos - start);
      continue;
    }
    out += c;
    ++pos;
  }
  return out;
}

// my_tab becomes my\_tab, so LIKE matches only that name.
QString EscapeLikePattern(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar c : text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

// Example: ReplaceAll("aaa", "aa", "b") gives "ba". An empty find returns text unchanged rather
// than matching at every position.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;
  QString out;
  int from = 0;
  for (int at = text.indexOf(find, from, Qt::CaseSensitive); at >= 0;
       at = text.indexOf(find, from, Qt::CaseSensitive)) {
    out += QStringView(text).mid(from, at - from);
    out += replacement;
    from = at + find.size();
  }
  out += QStringView(text).mid(from);
  return out;
}

// Each removal leaves index i-1 to be compared next, so any run shrinks to one blank: "a   b"
// becomes "a b". Tabs and other whitespace are left alone.
QString CollapseBlanks(const QString& text) {
  QString out = text;
  for (int i = out.size() - 1; i > 0; --i)
    if (out[i] == QLatin1Char(' ') && out[i - 1] == QLatin1Char(' ')) out.remove(i, 1);
  return out;
}

// Each search resumes after the previous match, so "aa" counts twice in "aaaa". An empty find
// counts 0.
int CountOf(const QString& find, const QString& text) {
  if (find.isEmpty()) return 0;
  int n = 0;
  for (int at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + find.size())) ++n;
  return n;
}

QString RepeatChar(QChar c, int count) { return count > 0 ? QString(count, c) : QString(); }

// The thresholds are 1024 and 1048576 bytes: 1536 gives 1.50 Kb, and 1023 gives 1,023 bytes with
// the locale's grouping.
QString FormatSize(quint64 bytes) {
  const QLocale locale;
  if (bytes < 1024) return locale.toString(bytes) + QStringLiteral(" bytes");
  if (bytes < 1048576) return locale.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" Kb");
  return locale.toString(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" Mb");
}

// Example: byte 0x05 with width 3 gives 00000101, cut to its rightmost three digits, 101. A
// negative width keeps all eight digits of every byte. Empty bytes give width zeros.
QString BitsToDigits(const QByteArray& bytes, int width) {
  if (bytes.isEmpty()) return RepeatChar(QLatin1Char('0'), width);
  QString digits;
  digits.reserve(bytes.size() * 8);
  for (const char c : bytes)
    for (int bit = 7; bit >= 0; --bit)
      digits += (static_cast<unsigned char>(c) >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
  if (width >= 0 && digits.size() > width) digits = digits.right(width);
  return digits;
}

// The nine digits 111111111 split as 1 and 11111111, giving the bytes 0x01 0xFF. Any character
// other than '1' counts as zero.
QByteArray DigitsToBits(const QString& digits) {
  QByteArray bytes;
  int end = digits.size();
  while (end > 0) {
    const int start = qMax(0, end - 8);
    unsigned char value = 0;
    for (int i = start; i < end; ++i)
      value = static_cast<unsigned char>((value << 1) | (digits[i] == QLatin1Char('1')));
    bytes.prepend(static_cast<char>(value));
    end = start;
  }
  return bytes;
}

// The C locale reads "3.5" as 3.5 whatever the user's locale, while "3,5" fails and yields
// fallback.
double DotFloat(const QString& text, double fallback) {
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? v : fallback;
}

QString DotFloat(double value) {
  if (!std::isfinite(value)) return QStringLiteral("1");
  // This prints the shortest text that reads back to the same double, so 0.1 rather than a long
  // expansion.
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
