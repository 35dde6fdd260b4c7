/*
 * Answers questions about column types by code. Each code is an index into one table of type
 * names, and the category tests compare a code with single codes or with contiguous ranges of that
 * table. Two helpers strip quotes from text and find the character set a collation belongs to.
 */
#include "schema/type_codes.h"

namespace {

// A name's position must equal its code in TypeCodes, because the range tests read, for example,
// TinyInt to Numeric as codes 0 to 10; reordering either side breaks them.
const char* const kTypeNames[TypeCodes::Count] = {
    "TINYINT", "SMALLINT",   "MEDIUMINT", "INT",      "INTEGER",   "BIGINT",     "REAL",     "DOUBLE",  "FLOAT",
    "DECIMAL", "NUMERIC",    "DATE",      "TIME",     "TIMESTAMP", "DATETIME",   "CHAR",     "VARCHAR", "TINYBLOB",
    "BLOB",    "MEDIUMBLOB", "LONGBLOB",  "TINYTEXT", "TEXT",      "MEDIUMTEXT", "LONGTEXT", "ENUM",    "SET",
    "BIT",     "YEAR",       "BOOL",      "BOOLEAN",  "BINARY",    "VARBINARY"};

}  // namespace

QString TypeName(int code) {
  if (code < 0 || code >= TypeCodes::Count) return QString();
  return QLatin1String(kTypeNames[code]);
}

int TypeCode(const QString& word) {
  // " int " becomes "INT" and matches code 3; the match is exact, so "INTEGER" gives 4, not 3.
  const QString wanted = word.trimmed().toUpper();
  for (int code = 0; code < TypeCodes::Count; ++code)
    if (wanted == QLatin1String(kTypeNames[code])) return code;
  return TypeCodes::Unknown;
}

quint64 MaxDataSize(int code) {
  using namespace TypeCodes;
  switch (code) {
    case TinyBlob:
    case TinyText: return 255;
    case Blob:
    case Text: return 65535;
    case MediumBlob:
    case MediumText: return 16777215;
    case LongBlob:
    case LongText: return 4294967295ull;
    default: return 0;
  }
}

bool IsNumericType(int code) { return code >= TypeCodes::TinyInt && code <= TypeCodes::Numeric; }

bool TypeTakesLength(int code) {
  using namespace TypeCodes;
  // TIME, TIMESTAMP and DATETIME carry their fractional-second digits in parentheses.
  return IsNumericType(code) || code == Time || code == Timestamp || code == DateTime || code == Char ||
         code == VarChar || code == Blob || code == Text || code == Bit || code == Year || code == Binary ||
         code == VarBinary;
}

bool TypeTakesDecimals(int code) {
  using namespace TypeCodes;
  return code == Real || code == Double || code == Float || code == Decimal || code == Numeric;
}

bool IsCharacterType(int code) {
  using namespace TypeCodes;
  // TinyText to LongText are codes 21 to 24.
  return code == Char || code == VarChar || (code >= TinyText && code <= LongText);
}

bool TypeTakesCharset(int code) { return IsCharacterType(code) || code == TypeCodes::Enum || code == TypeCodes::Set; }

bool IsTemporalType(int code) { return code >= TypeCodes::Date && code <= TypeCodes::DateTime; }

QString Unquote(const QString& text) {
  QString out = text;
  // Each quote is removed on its own: "'abc'" gives "abc", "'abc" gives "abc", and a lone "'"
  // gives empty text.
  if (out.startsWith(QLatin1Char('\''))) out.remove(0, 1);
  if (out.endsWith(QLatin1Char('\''))) out.chop(1);
  return out;
}

QString CharsetOfCollation(const QString& collation, const QStringList& charsets) {
  QString best;
  for (const QString& charset : charsets) {
    // Only a longer name can replace best, so the longest fit wins whatever the list order; names
    // of equal length keep the first.
    if (charset.isEmpty() || charset.size() <= best.size()) continue;
    // For "utf8mb4_general_ci" with "utf8" and "utf8mb4", "utf8" is followed by "m" rather than
    // "_" and fails, while "utf8mb4" fits.
    const bool fits = collation.compare(charset, Qt::CaseInsensitive) == 0 ||
                      (collation.startsWith(charset, Qt::CaseInsensitive) && collation.size() > charset.size() &&
                       collation.at(charset.size()) == QLatin1Char('_'));
    if (fits) best = charset;
  }
  return best;
}
