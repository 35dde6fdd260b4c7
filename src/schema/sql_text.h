#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Text operations shared by every statement builder. Every name placed in a statement
// goes through QuoteName and every quoted value through EscapeValue or QuoteValue.

// `name`, with backticks inside doubled.
QString QuoteName(const QString& name);
// `database`.`table`
QString QuoteName(const QString& database, const QString& table);
// 'value', with the value escaped.
QString QuoteValue(const QString& value);
// Escapes NUL, TAB, LF, CR, ", ' and \ with a backslash; every other byte passes.
QByteArray EscapeValue(const QByteArray& bytes);
QString EscapeValue(const QString& text);
// Reads the quoted string that starts at text[pos] (its quote) the way the server prints
// literals in SHOW CREATE and in view definitions, whatever the session's sql_mode: a
// doubled quote or a backslash escape stands for one character. pos ends after the
// closing quote (at the end of text when it does not close).
QString ReadPrintedLiteral(const QString& text, int& pos);
// The server's printed SQL text (a column definition, an index's options, a view's
// SELECT) with every '...' literal outside quoted names read as the server prints it and
// written again by quote (the connection's escape), so the text means the same under the
// session's sql_mode (NO_BACKSLASH_ESCAPES takes a backslash as itself). Names in
// backticks or double quotes and everything outside literals stay as they are.
QString RequotePrintedLiterals(const QString& text, const std::function<QString(const QString&)>& quote);
// Escapes % and _ (and the escape character) for a LIKE pattern built from a name;
// the result still needs EscapeValue/QuoteValue.
QString EscapeLikePattern(const QString& text);
// Every occurrence replaced, left to right, case-sensitive, inserted text not rescanned.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);
// Scanning from the end, one blank of every pair of adjacent blanks is deleted.
QString CollapseBlanks(const QString& text);
// Non-overlapping occurrences of find in text.
int CountOf(const QString& find, const QString& text);
QString RepeatChar(QChar c, int count);
// "1,023 bytes", "1.50 Kb", "12.00 Mb" with the user's locale separators.
QString FormatSize(quint64 bytes);
// Binary digits of the bytes, most significant first, cut or padded to width digits.
QString BitsToDigits(const QByteArray& bytes, int width);
// Groups of 8 digits from the right, each one byte.
QByteArray DigitsToBits(const QString& digits);
// Number conversions with "." as the decimal separator whatever the locale.
double DotFloat(const QString& text, double fallback);
QString DotFloat(double value);
