/*
 * Reads a view from one row of name/value pairs. The name, schema, check option and algorithm come
 * from their columns, while the select list is cut out of the definition text and split into
 * columns. Three local scanners walk the characters while tracking the open quote and the
 * parenthesis depth, so commas, dots and keywords inside quoted text or nested expressions are
 * passed over. LoadFromViewRow calls FindTopLevel to find the end of the select list and the last
 * AS of each item, SplitTopLevel to cut the items, and NameChain to test whether an expression is
 * a plain column reference.
 */
#include "schema/view_definition.h"

namespace {

// Splits at sep outside quotes, backticks and parentheses.
QStringList SplitTopLevel(const QString& text, QChar sep) {
  QStringList parts;
  QString current;
  QChar quote;
  int depth = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      // Inside single or double quotes a backslash takes the next character with it, so an escaped
      // quote does not end the quoted text; backticks have no such escape.
      if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < text.size()) {
        current += c;
        current += text.at(++i);
        continue;
      }
      // A doubled quote closes the quoted text and at once reopens it, so it needs no case of its
      // own.
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      --depth;
    } else if (c == sep && depth == 0) {
      parts.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // The last part is appended even when empty: "" yields one empty part, and "a," yields "a" plus
  // an empty part.
  parts.append(current);
  return parts;
}

// First (or last) occurrence of word outside quotes and parentheses, letter case
// ignored; -1 when none.
int FindTopLevel(const QString& text, const QString& word, bool last) {
  int found = -1;
  QChar quote;
  int depth = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
      quote = c;
    else if (c == QLatin1Char('('))
      ++depth;
    else if (c == QLatin1Char(')'))
      --depth;
    else if (depth == 0 && QStringView(text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
      // With last set the scan goes on and keeps the latest top-level match.
      found = i;
      if (!last) break;
    }
  }
  return found;
}

// "`db`.`t`.`c`" as its parts without backticks; empty when the text is not a plain
// chain of names.
QStringList NameChain(const QString& text) {
  QStringList parts;
  for (const QString& raw : SplitTopLevel(text.trimmed(), QLatin1Char('.'))) {
    const QString part = raw.trimmed();
    // Doubled backticks in a backticked part become one: "`a``b`" gives "a`b".
    if (part.size() >= 2 && part.startsWith(QLatin1Char('`')) && part.endsWith(QLatin1Char('`'))) {
      parts.append(part.mid(1, part.size() - 2).replace(QLatin1String("``"), QLatin1String("`")));
      continue;
    }
    // An unquoted part may hold only letters, digits, "_" and "$"; "`t`.`c` + 1" fails here on the
    // space and yields an empty list.
    for (const QChar c : part)
      if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('$')) return {};
    // Reached for "a..b" or a trailing dot, where the empty part rejects the whole chain.
    if (part.isEmpty()) return {};
    parts.append(part);
  }
  return parts;
}

}  // namespace

bool TViewDefinition::LoadFromViewRow(const TNameValues& row, QString* selectText) {
  ViewName = NameValue(row, QStringLiteral("TABLE_NAME"));
  Schema = NameValue(row, QStringLiteral("TABLE_SCHEMA"));

  // The three prefixes do not overlap, so at most one test matches; any other text leaves 0.
  const QString check = NameValue(row, QStringLiteral("CHECK_OPTION")).toUpper();
  CheckOption = 0;
  if (check.startsWith(QLatin1String("CHECK"))) CheckOption = 1;
  if (check.startsWith(QLatin1String("CASCADED"))) CheckOption = 2;
  if (check.startsWith(QLatin1String("LOCAL"))) CheckOption = 3;

  const QString definition = NameValue(row, QStringLiteral("VIEW_DEFINITION"));
  // Today's servers keep the algorithm in a column of its own; old ones wrote it into
  // the definition.
  QString algorithm = NameValue(row, QStringLiteral("ALGORITHM"));
  const int marker = definition.indexOf(QLatin1String("ALGORITHM="), 0, Qt::CaseInsensitive);
  if (marker >= 0) {
    const int from = marker + 10;
    const int end = definition.indexOf(QLatin1String("*/"), from);
    algorithm = definition.mid(from, end < 0 ? -1 : end - from);
  }
  algorithm = algorithm.trimmed().toUpper();
  // Any other text, empty included, gives 0.
  Algorithm = algorithm == QLatin1String("MERGE") ? 1 : algorithm == QLatin1String("TEMPTABLE") ? 2 : 0;

  // This is the first "SELECT " anywhere in the definition; without one, selectPart and
  // *selectText are empty and no columns are read.
  const int select = definition.indexOf(QLatin1String("SELECT "), 0, Qt::CaseInsensitive);
  const QString selectPart = select >= 0 ? definition.mid(select) : QString();
  if (selectText) *selectText = selectPart;

  Columns.clear();
  const QString text = selectPart.trimmed();
  // FindTopLevel gives the index of the space before FROM, so from is the index of the F and is 0
  // only when there is no top-level FROM. The select list is then text.mid(7, from - 7), after the
  // 7 characters of "SELECT ".
  const int from = FindTopLevel(text, QStringLiteral(" FROM "), false) + 1;
  if (text.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive) && from > 0) {
    for (const QString& raw : SplitTopLevel(text.mid(7, from - 7), QLatin1Char(','))) {
      const QString item = raw.trimmed();
      // The last top-level " AS " splits the expression from the alias; items with no AS, or with
      // an empty alias, are left out of Columns.
      const int as = FindTopLevel(item, QStringLiteral(" AS "), true);
      if (as < 0) continue;
      TViewColumn column;
      // Every backtick is removed from the alias, not only the enclosing pair.
      column.Alias = item.mid(as + 4).trimmed().remove(QLatin1Char('`'));
      if (column.Alias.isEmpty()) continue;
      column.Expression = item.left(as);
      const QStringList chain = NameChain(column.Expression);
      // One name gives no table or column; two are table and column; three or more give their
      // first three as database, table and column.
      if (chain.size() == 2) {
        column.Table = chain.at(0);
        column.Column = chain.at(1);
      } else if (chain.size() >= 3) {
        column.Database = chain.at(0);
        column.Table = chain.at(1);
        column.Column = chain.at(2);
      }
      Columns.append(column);
    }
  }
  // Columns and the other fields are filled even when no name was read.
  return !ViewName.isEmpty();
}
