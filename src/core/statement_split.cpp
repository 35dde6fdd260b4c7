/*
 * Splits text at top-level semicolons in one pass. Quoted parts and comments are jumped over
 * inside the loop, so their characters are never examined for ";", and flush cuts the piece
 * between the previous cut and each ";" or the end.
 */
#include "core/statement_split.h"

QStringList SplitStatements(const QString& text) {
  QStringList statements;
  qsizetype start = 0;
  const qsizetype n = text.size();
  // A piece of comments alone (a note after the last statement) is no statement.
  bool code = false;
  // A piece is kept only when it is not empty after trimming and code was seen in it; start then
  // moves past the ";". Example: "SELECT 1; -- done" gives only "SELECT 1".
  const auto flush = [&](qsizetype end) {
    const QString statement = text.mid(start, end - start).trimmed();
    if (code && !statement.isEmpty()) statements.append(statement);
    start = end + 1;
    code = false;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    const bool comment = c == QLatin1Char('#') || (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) ||
                         (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-') &&
                          (i + 2 >= n || text[i + 2].isSpace()));
    // "/*! ... */" holds code the server runs.
    if (!comment || (c == QLatin1Char('/') && i + 2 < n && text[i + 2] == QLatin1Char('!')))
      code = code || (c != QLatin1Char(';') && !c.isSpace());
    // The quote character itself sets code. An unclosed quote swallows the rest of the text, so no
    // later ";" splits it.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // A doubled quote stays inside; a backslash escapes in texts, not in names.
      for (++i; i < n; ++i) {
        if (c != QLatin1Char('`') && text[i] == QLatin1Char('\\')) {
          // The escaped character is skipped, so "\'" does not close the text.
          ++i;
        } else if (text[i] == c) {
          if (i + 1 < n && text[i + 1] == c)
            ++i;
          else
            break;
        }
      }
    } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-') &&
                                         (i + 2 >= n || text[i + 2].isSpace()))) {
      while (i < n && text[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
      const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
      // i lands on the closing "/", which the loop's ++i passes; an unclosed comment runs to the
      // end. Without "!" a comment's contents never set code.
      i = close < 0 ? n : close + 1;
    } else if (c == QLatin1Char(';')) {
      flush(i);
    }
  }
  flush(n);
  return statements;
}
