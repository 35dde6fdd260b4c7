/*
 * Builds the texts of DDL statements (column, index, primary and foreign key, table create and
 * alter) as lists of lines, and reads parts back out of a CREATE TABLE text. The reading side
 * rests on three scanners: ReadIdentifier, GroupEnd and FindWord. ColumnDefinitionFromCreate and
 * ColumnExtras use them to recover what a column definition carries beyond its type, and
 * ColumnClause puts that back into a rebuilt definition. Most builders return a database-qualified
 * ALTER TABLE line followed by clause lines, and leave the joining to the caller. Free text goes
 * through the caller's quote function and names through QuoteName.
 */
#include "ddl/statements.h"

#include <QRegularExpression>

#include "schema/sql_text.h"

namespace DdlSql {

namespace {

QString AlterTable(const QString& database, const QString& table) {
  return QStringLiteral("ALTER TABLE ") + QuoteName(database, table);
}

QString QuotedList(const QStringList& names) {
  QStringList quoted;
  for (const QString& name : names) quoted << QuoteName(name);
  return quoted.join(QLatin1Char(','));
}

// Reads a quoted identifier at text[pos] (backtick or double quote, doubled inside);
// pos ends after it. Empty when no identifier starts there.
QString ReadIdentifier(const QString& text, int& pos) {
  if (pos >= text.size()) return {};
  const QChar quote = text.at(pos);
  if (quote != QLatin1Char('`') && quote != QLatin1Char('"')) return {};
  QString out;
  for (int i = pos + 1; i < text.size(); ++i) {
    if (text.at(i) == quote) {
      if (i + 1 < text.size() && text.at(i + 1) == quote) {
        out += quote;
        ++i;
        continue;
      }
      pos = i + 1;
      return out;
    }
    out += text.at(i);
  }
  return {};
}

// The end of the balanced parenthesis group that opens at text[open], skipping quoted
// text; -1 when it does not close.
int GroupEnd(const QString& text, int open) {
  int depth = 0;
  QChar quote;
  for (int i = open; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      if (c == QLatin1Char('\\') && quote == QLatin1Char('\'')) {
        ++i;
      } else if (c == quote) {
        quote = QChar();
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')') && --depth == 0) {
      return i;
    }
  }
  return -1;
}

// Position of the word (letter case ignored) at the top level of text, outside quotes
// and parentheses, from 'from' on; -1 when absent.
int FindWord(const QString& text, const QString& word, int from = 0) {
  QChar quote;
  int depth = 0;
  for (int i = from; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      if (c == QLatin1Char('\\') && quote == QLatin1Char('\'')) {
        ++i;
      } else if (c == quote) {
        quote = QChar();
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
      continue;
    }
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')')) --depth;
    if (depth != 0) continue;
    const bool startsWord = i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('_'));
    if (!startsWord || text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
    const int after = i + word.size();
    if (after < text.size() && (text.at(after).isLetterOrNumber() || text.at(after) == QLatin1Char('_'))) continue;
    return i;
  }
  return -1;
}

}  // namespace

// Carries its own leading space so it can be appended straight after a clause; any other kind
// gives empty, leaving the server's default position.
QString PositionText(const TColumnPosition& position) {
  switch (position.kind) {
    case TColumnPosition::First: return QStringLiteral(" FIRST");
    case TColumnPosition::After: return QStringLiteral(" AFTER ") + QuoteName(position.after);
    default: return {};
  }
}

QStringList AddColumn(const QString& database, const QString& table, const QString& clause,
                      const TColumnPosition& position) {
  return {AlterTable(database, table), QStringLiteral("ADD COLUMN ") + clause + PositionText(position)};
}

QStringList ChangeColumn(const QString& database, const QString& table, const QString& oldName, const QString& clause,
                         const TColumnPosition& position) {
  return {AlterTable(database, table),
          QStringLiteral("CHANGE COLUMN ") + QuoteName(oldName) + QLatin1Char(' ') + clause + PositionText(position)};
}

QStringList RenameColumn(const QString& database, const QString& table, const QString& oldName,
                         const QString& newName) {
  return {AlterTable(database, table),
          QStringLiteral("RENAME COLUMN ") + QuoteName(oldName) + QStringLiteral(" TO ") + QuoteName(newName)};
}

QStringList DropColumn(const QString& database, const QString& table, const QString& column) {
  return {AlterTable(database, table), QStringLiteral("DROP COLUMN ") + QuoteName(column)};
}

// RENAME COLUMN is taken as present from 8.0.3 in the 8 line, in all of 9, from 10.5.2 in the 10
// line, and in 11 and up. For example 8.0.2 and 10.4.9 give false, and 10.5.2 gives true. Any
// major below 8 is false.
bool HasRenameColumn(const TServerVersion& v) {
  if (v.major >= 11) return true;
  if (v.major == 10) return v.minor > 5 || (v.minor == 5 && v.release >= 2);
  if (v.major == 8) return v.minor > 0 || v.release >= 3;
  return v.major == 9;
}

// Takes the first line whose leading quoted identifier equals column exactly, with letter case
// counted. Lines opening with a keyword such as KEY or PRIMARY give pos 0 and are skipped. For "
// `id` int NOT NULL," and "id" the result is "int NOT NULL". Empty when no line matches.
QString ColumnDefinitionFromCreate(const QString& createText, const QString& column) {
  for (const QString& rawLine : createText.split(QLatin1Char('\n'))) {
    const QString line = rawLine.trimmed();
    int pos = 0;
    const QString name = ReadIdentifier(line, pos);
    if (pos == 0 || name != column) continue;
    QString rest = line.mid(pos).trimmed();
    if (rest.endsWith(QLatin1Char(','))) rest.chop(1);
    return rest.trimmed();
  }
  return {};
}

// CHECK takes the first '(' after the word and its whole balanced group. The result stays empty
// when the group does not close.
TColumnExtras ColumnExtras(const QString& definition) {
  TColumnExtras extras;
  int check = FindWord(definition, QStringLiteral("CHECK"));
  if (check >= 0) {
    const int open = definition.indexOf(QLatin1Char('('), check);
    const int close = open >= 0 ? GroupEnd(definition, open) : -1;
    if (close > open) extras.check = QStringLiteral("CHECK ") + definition.mid(open, close - open + 1);
  }
  // MySQL prints the SRID in a versioned comment right after the type.
  static const QRegularExpression kSrid(QStringLiteral("\\bSRID\\s+(\\d+)"), QRegularExpression::CaseInsensitiveOption);
  // FindWord does not treat comments specially, so it finds SRID inside the versioned comment too.
  // The regex must match exactly at that spot, and it is rebuilt in the same versioned form.
  const int srid = FindWord(definition, QStringLiteral("SRID"));
  if (srid >= 0)
    if (const QRegularExpressionMatch m = kSrid.match(definition, srid); m.hasMatch() && m.capturedStart() == srid)
      extras.srid = QStringLiteral("/*!80003 SRID ") + m.captured(1) + QStringLiteral(" */");
  // The AS search starts at GENERATED when that word is present, and at 0 otherwise, so a bare "AS
  // (expr)" is also taken. The result is always rewritten as GENERATED ALWAYS AS with the
  // expression group. The first storage word after it is appended when one follows.
  int start = FindWord(definition, QStringLiteral("GENERATED"));
  int as = FindWord(definition, QStringLiteral("AS"), start >= 0 ? start : 0);
  if (as >= 0) {
    const int open = definition.indexOf(QLatin1Char('('), as);
    const int close = open >= 0 ? GroupEnd(definition, open) : -1;
    if (close > open) {
      QString generated = QStringLiteral("GENERATED ALWAYS AS ") + definition.mid(open, close - open + 1);
      const QString tail = definition.mid(close + 1).trimmed();
      for (const char* kind : {"VIRTUAL", "STORED", "PERSISTENT"})
        if (tail.startsWith(QLatin1String(kind), Qt::CaseInsensitive))
          generated += QLatin1Char(' ') + QLatin1String(kind);
      extras.generated = generated;
    }
  }
  return extras;
}

QStringList DropIndex(const QString& database, const QString& table, const QString& name) {
  // The name PRIMARY is treated as the primary key and dropped through ALTER TABLE. Any other name
  // becomes a single DROP INDEX ... ON statement.
  if (name == QLatin1String("PRIMARY")) return {AlterTable(database, table) + QStringLiteral(" DROP PRIMARY KEY")};
  return {QStringLiteral("DROP INDEX ") + QuoteName(name) + QStringLiteral(" ON ") + QuoteName(database, table)};
}

// index is taken by value, so setting its database and table here leaves the caller's object
// untouched.
QStringList CreateIndex(const QString& database, const QString& table, TMyIndex index) {
  index.Database = database;
  index.Table = table;
  return {index.CreateIndexText()};
}

QStringList ReplaceIndex(const QString& database, const QString& table, const QString& oldName, const TMyIndex& index,
                         const QString& options) {
  // Three lines: ALTER TABLE, the drop ending in a comma, then the add. The trimmed options are
  // appended only when not blank.
  const QString drop = oldName == QLatin1String("PRIMARY") ? QStringLiteral("DROP PRIMARY KEY,")
                                                           : QStringLiteral("DROP INDEX ") + QuoteName(oldName) + ',';
  QString add = QStringLiteral("ADD ") + index.KeyClauseText();
  if (!options.trimmed().isEmpty()) add += QLatin1Char(' ') + options.trimmed();
  return {AlterTable(database, table), drop, add};
}

// Returns what follows an index's column group on its line, without the trailing comma. Trace for
// "UNIQUE KEY `u` (`a`) USING BTREE,": UNIQUE sets pos 7, "KEY " follows, and pos moves past the
// next space to 11. ReadIdentifier then gives "u", the group (`a`) is skipped, and "USING BTREE"
// is returned. The result is empty if the name is missing, if no '(' follows the name, or if the
// group does not close.
QString IndexOptionsFromCreate(const QString& createText, const QString& indexName) {
  static const QStringList kKinds{QStringLiteral("UNIQUE"), QStringLiteral("FULLTEXT"), QStringLiteral("SPATIAL"),
                                  QStringLiteral("VECTOR")};
  for (const QString& rawLine : createText.split(QLatin1Char('\n'))) {
    QString line = rawLine.trimmed();
    QString name;
    int pos = 0;
    if (line.startsWith(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)) {
      name = QStringLiteral("PRIMARY");
      pos = 11;
    } else {
      for (const QString& kind : kKinds)
        if (line.startsWith(kind + QLatin1Char(' '), Qt::CaseInsensitive)) pos = static_cast<int>(kind.size()) + 1;
      if (!QStringView(line).mid(pos).startsWith(QLatin1String("KEY "), Qt::CaseInsensitive) &&
          !QStringView(line).mid(pos).startsWith(QLatin1String("INDEX "), Qt::CaseInsensitive))
        continue;
      pos = static_cast<int>(line.indexOf(QLatin1Char(' '), pos)) + 1;
      name = ReadIdentifier(line, pos);
      if (name.isEmpty()) continue;
    }
    if (name != indexName) continue;
    while (pos < line.size() && line.at(pos).isSpace()) ++pos;
    if (pos >= line.size() || line.at(pos) != QLatin1Char('(')) return {};
    const int close = GroupEnd(line, pos);
    if (close < 0) return {};
    QString rest = line.mid(close + 1).trimmed();
    if (rest.endsWith(QLatin1Char(','))) rest.chop(1);
    return rest.trimmed();
  }
  return {};
}

// Removes the first top-level USING and the word after it, then puts the new method in front. For
// example, "KEY_BLOCK_SIZE=8 USING HASH" with "BTREE" gives "USING BTREE KEY_BLOCK_SIZE=8". An
// empty method only removes the old one.
QString IndexOptionsWithMethod(const QString& options, const QString& method) {
  QString rest = options;
  const int at = FindWord(rest, QStringLiteral("USING"));
  if (at >= 0) {
    int end = at + 5;
    while (end < rest.size() && rest.at(end).isSpace()) ++end;
    while (end < rest.size() && (rest.at(end).isLetterOrNumber() || rest.at(end) == QLatin1Char('_'))) ++end;
    rest = (rest.left(at).trimmed() + QLatin1Char(' ') + rest.mid(end).trimmed()).trimmed();
  }
  if (method.isEmpty()) return rest;
  return (QStringLiteral("USING ") + method + QLatin1Char(' ') + rest).trimmed();
}

QStringList DefinePrimaryKey(const QString& database, const QString& table, bool dropExisting,
                             const QStringList& columns) {
  QStringList lines{AlterTable(database, table)};
  // The trailing comma joins the drop to the ADD line within one ALTER TABLE.
  if (dropExisting) lines << QStringLiteral("DROP PRIMARY KEY,");
  lines << QStringLiteral("ADD PRIMARY KEY (") + QuotedList(columns) + QLatin1Char(')');
  return lines;
}

const QStringList& ReferenceActions() {
  static const QStringList kActions{QStringLiteral("RESTRICT"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                    QStringLiteral("NO ACTION"), QStringLiteral("SET DEFAULT")};
  return kActions;
}

bool IsReferenceAction(const QString& action) {
  // Empty counts as valid, meaning no action clause. Other values are compared trimmed and
  // upper-cased against the list.
  return action.isEmpty() || ReferenceActions().contains(action.trimmed().toUpper());
}

// A symbol adds a CONSTRAINT name, and id names the key after FOREIGN KEY. The referenced table
// defaults to the table's own database. Actions that are not in the list are left out without any
// error, and the statement is a single line.
QStringList AddForeignKey(const QString& database, const QString& table, const TForeignKeyInput& key) {
  QString clause = key.symbol.isEmpty()
                       ? QStringLiteral("ADD FOREIGN KEY")
                       : QStringLiteral("ADD CONSTRAINT ") + QuoteName(key.symbol) + QStringLiteral(" FOREIGN KEY");
  if (!key.id.isEmpty()) clause += QLatin1Char(' ') + QuoteName(key.id);
  const QString reference =
      QuoteName(key.referenceDatabase.isEmpty() ? database : key.referenceDatabase, key.referenceTable);
  clause += QStringLiteral(" (") + QuotedList(key.columns) + QStringLiteral(") REFERENCES ") + reference +
            QStringLiteral(" (") + QuotedList(key.referenceColumns) + QLatin1Char(')');
  const QString onDelete = key.onDelete.trimmed().toUpper();
  const QString onUpdate = key.onUpdate.trimmed().toUpper();
  if (!onDelete.isEmpty() && IsReferenceAction(onDelete)) clause += QStringLiteral(" ON DELETE ") + onDelete;
  if (!onUpdate.isEmpty() && IsReferenceAction(onUpdate)) clause += QStringLiteral(" ON UPDATE ") + onUpdate;
  return {AlterTable(database, table) + QLatin1Char(' ') + clause};
}

QStringList DropForeignKey(const QString& database, const QString& table, const QString& constraint) {
  return {AlterTable(database, table) + QStringLiteral(" DROP FOREIGN KEY ") + QuoteName(constraint)};
}

}  // namespace DdlSql

#include "schema/field_definition.h"

namespace DdlSql {

// Extras come from the definition as read from the server, so the rebuilt clause keeps what
// TMyField does not hold: the generation expression, CHECK and SRID.
QString ColumnClause(const TMyField& field, const QString& createDefinition, const TQuoteValue& quote) {
  const TColumnExtras extras = ColumnExtras(createDefinition);
  QString text;
  if (!extras.generated.isEmpty()) {
    // A generated column takes no NULL, default, auto-increment or ON UPDATE.
    TMyField typeOnly = field;
    typeOnly.AllowNull = true;
    typeOnly.Default.clear();
    typeOnly.DefaultIsExpression = typeOnly.DefaultIsEmptyText = false;
    typeOnly.AutoIncrement = false;
    typeOnly.OnUpdate.clear();
    typeOnly.Comment.clear();
    typeOnly.Invisible = false;
    text = typeOnly.DefinitionText(quote);
    // The type-only copy may end in " NULL", which is cut so the generated clause follows the type
    // directly. INVISIBLE and COMMENT are then put back after the expression, in that order.
    if (text.endsWith(QLatin1String(" NULL"))) text.chop(5);
    text += QLatin1Char(' ') + extras.generated;
    if (field.Invisible) text += QStringLiteral(" INVISIBLE");
    if (!field.Comment.isEmpty()) text += QStringLiteral(" COMMENT ") + quote(field.Comment);
  } else {
    text = field.DefinitionText(quote);
  }
  if (!extras.check.isEmpty()) text += QLatin1Char(' ') + extras.check;
  // The SRID stays with a column that stays spatial (a type without a code, named as read).
  static const QStringList kSpatial{QStringLiteral("geometry"),      QStringLiteral("point"),
                                    QStringLiteral("linestring"),    QStringLiteral("polygon"),
                                    QStringLiteral("multipoint"),    QStringLiteral("multilinestring"),
                                    QStringLiteral("multipolygon"),  QStringLiteral("geometrycollection"),
                                    QStringLiteral("geomcollection")};
  const QString typeText = field.TypeText.trimmed();
  const QString typed = QuoteName(field.Name) + QLatin1Char(' ') + typeText;
  if (!extras.srid.isEmpty() && field.TypeCode < 0 && kSpatial.contains(typeText.toLower()) && text.startsWith(typed))
    text.insert(typed.size(), QLatin1Char(' ') + extras.srid);
  return text;
}

}  // namespace DdlSql

namespace DdlSql {

namespace {

// versionClass 1 gives TYPE=, any other value gives ENGINE=.
QString EngineOption(const QString& engine, int versionClass) {
  return (versionClass == 1 ? QStringLiteral("TYPE=") : QStringLiteral("ENGINE=")) + engine;
}

// Engine and row-format words go in bare: only letters, digits and "_" pass.
bool IsWord(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

}  // namespace

// Layout: the header line, "  (", one part per line with commas on all but the last, "  )", then
// one line of options joined by spaces. The options line is added even when it is empty. Primary
// key columns are gathered in column order from their flags and placed before the other indexes.
// With no columns, no parentheses are written at all.
QStringList CreateTable(const QString& database, const QString& table, const QList<TMyField>& columns,
                        const QList<TMyIndex>& indexes, const TTableOptions& options, int versionClass,
                        const TQuoteValue& quote) {
  QStringList lines{QStringLiteral("CREATE TABLE ") + QuoteName(database, table)};
  if (!columns.isEmpty()) {
    QStringList parts;
    QStringList primary;
    for (const TMyField& column : columns) {
      parts << QStringLiteral("    ") + column.DefinitionText(quote);
      if (column.PrimaryKey) primary << QuoteName(column.Name);
    }
    if (!primary.isEmpty()) parts << QStringLiteral("    PRIMARY KEY (") + primary.join(QLatin1Char(',')) + ')';
    for (const TMyIndex& index : indexes) parts << QStringLiteral("    ") + index.KeyClauseText();
    lines << QStringLiteral("  (");
    for (int i = 0; i < parts.size(); ++i)
      lines << parts.at(i) + (i + 1 < parts.size() ? QStringLiteral(",") : QString());
    lines << QStringLiteral("  )");
  }
  QStringList words;
  if (IsWord(options.engine)) words << EngineOption(options.engine, versionClass);
  if (!options.comment.isEmpty()) words << QStringLiteral("COMMENT=") + quote(options.comment);
  if (!options.charset.isEmpty()) words << QStringLiteral("CHARACTER SET=") + QuoteName(options.charset);
  // "(default)" means no explicit collation, so no COLLATE is written.
  if (!options.collation.isEmpty() && options.collation != QLatin1String("(default)"))
    words << QStringLiteral("COLLATE ") + QuoteName(options.collation);
  if (IsWord(options.rowFormat) && options.rowFormat.toUpper() != QLatin1String("DEFAULT"))
    words << QStringLiteral("ROW_FORMAT=") + options.rowFormat;
  lines << words.join(QLatin1Char(' '));
  return lines;
}

// Each option is emitted only when it changed. Engine and row format are compared ignoring case. A
// charset or collation cleared to empty is not emitted, while a cleared comment is emitted as an
// empty COMMENT=.
QStringList AlterTableOptions(const QString& database, const QString& oldName, const QString& newName,
                              const TTableOptions& before, const TTableOptions& after, int versionClass,
                              const TQuoteValue& quote) {
  QStringList changes;
  if (after.charset != before.charset && !after.charset.isEmpty())
    changes << QStringLiteral("DEFAULT CHARACTER SET ") + QuoteName(after.charset);
  if (after.collation != before.collation && !after.collation.isEmpty() &&
      after.collation != QLatin1String("(default)"))
    changes << QStringLiteral("COLLATE ") + QuoteName(after.collation);
  if (after.engine.compare(before.engine, Qt::CaseInsensitive) != 0 && IsWord(after.engine))
    changes << EngineOption(after.engine, versionClass);
  if (after.rowFormat.compare(before.rowFormat, Qt::CaseInsensitive) != 0 && IsWord(after.rowFormat))
    changes << QStringLiteral("ROW_FORMAT=") + after.rowFormat;
  if (after.comment != before.comment) changes << QStringLiteral("COMMENT=") + quote(after.comment);
  QStringList parts;
  if (!changes.isEmpty()) parts << changes.join(QLatin1Char(' '));
  if (newName != oldName) parts << QStringLiteral("RENAME TO ") + QuoteName(database, newName);
  // Nothing changed and no rename gives an empty list. Otherwise it is one line, with the option
  // changes separated by spaces and ", RENAME TO" after them.
  if (parts.isEmpty()) return {};
  return {QStringLiteral("ALTER TABLE ") + QuoteName(database, oldName) + QLatin1Char(' ') +
          parts.join(QStringLiteral(", "))};
}

}  // namespace DdlSql
