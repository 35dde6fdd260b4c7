#pragma once

#include <QString>
#include <QStringList>

// The column type names the program knows, by code (-1 = not recognised), and the
// small questions every column editor, grid and size check asks about a type. Plain
// functions over a fixed table; no state.
namespace TypeCodes {
constexpr int TinyInt = 0, SmallInt = 1, MediumInt = 2, Int = 3, Integer = 4, BigInt = 5, Real = 6, Double = 7,
              Float = 8, Decimal = 9, Numeric = 10, Date = 11, Time = 12, Timestamp = 13, DateTime = 14, Char = 15,
              VarChar = 16, TinyBlob = 17, Blob = 18, MediumBlob = 19, LongBlob = 20, TinyText = 21, Text = 22,
              MediumText = 23, LongText = 24, Enum = 25, Set = 26, Bit = 27, Year = 28, Bool = 29, Boolean = 30,
              Binary = 31, VarBinary = 32;
constexpr int Count = 33;
constexpr int Unknown = -1;
}  // namespace TypeCodes

// Name of a code; empty for a code outside the table.
QString TypeName(int code);
// Code of a type word (trimmed, letter case ignored); -1 when it is not in the table.
int TypeCode(const QString& word);
// Largest value a column of this type holds, in bytes (the TEXT and BLOB types);
// 0 when the type sets no such limit.
quint64 MaxDataSize(int code);

bool IsNumericType(int code);      // TINYINT to NUMERIC
bool TypeTakesLength(int code);    // renders (length)
bool TypeTakesDecimals(int code);  // renders (length,decimals)
bool IsCharacterType(int code);    // CHAR, VARCHAR, the TEXT types: BINARY attribute allowed
bool TypeTakesCharset(int code);   // the character types and ENUM, SET
bool IsTemporalType(int code);     // DATE, TIME, TIMESTAMP, DATETIME

// Removes one leading and one trailing single quote when present.
QString Unquote(const QString& text);
// The character set a collation belongs to: the longest name of charsets that the
// collation starts with followed by "_" (or that equals it, as "binary" does); empty
// when none fits.
QString CharsetOfCollation(const QString& collation, const QStringList& charsets);
