#include "core/sql_completion.h"

#include <QRegularExpression>
#include <QSet>

#include "core/sql_keywords.h"
#include "core/sql_text_file.h"
#include "schema/sql_text.h"

namespace {

bool EndsToken(QChar c) {
  return c.isSpace() || c == QLatin1Char('=') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
         c == QLatin1Char(',') || c == QLatin1Char(';');
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The items file may carry the markup of the completion list it was written for
// (\column{}, \style{+B}, \color{...}); the list here shows plain text.
QString StripMarkup(const QString& line) {
  static const QRegularExpression markup(QStringLiteral(R"(\\(?:column|style|color|image)\{[^}]*\})"));
  QString text = line;
  text.remove(markup);
  return text;
}

// The dotted path the typed text is matched against: names without quotes.
QString PlainPath(const TCompletionObject& o) {
  switch (o.kind) {
    case TCompletionObject::Kind::Database: return o.database;
    case TCompletionObject::Kind::Table: return o.database + QLatin1Char('.') + o.table;
    case TCompletionObject::Kind::Column: return o.database + QLatin1Char('.') + o.table + QLatin1Char('.') + o.name;
    case TCompletionObject::Kind::Routine: return o.database + QLatin1Char('.') + o.name;
  }
  return QString();
}

TCompletionEntry ObjectEntry(const TCompletionObject& o, const QString& serverLabel) {
  TCompletionEntry e;
  e.isObject = true;
  const QString path = PlainPath(o);
  QString kind, where;
  switch (o.kind) {
    case TCompletionObject::Kind::Database:
      kind = QStringLiteral("Database");
      where = QStringLiteral("Database in ") + serverLabel;
      e.insert = CompletionName(o.database);
      break;
    case TCompletionObject::Kind::Table:
      kind = QStringLiteral("Table");
      where = QStringLiteral("Table in ") + o.database;
      e.insert = QuoteName(o.database, o.table);
      break;
    case TCompletionObject::Kind::Column:
      kind = QStringLiteral("Field");
      where = QStringLiteral("Field in ") + o.table;
      e.insert = QuoteName(o.database, o.table) + QLatin1Char('.') + QuoteName(o.name);
      break;
    case TCompletionObject::Kind::Routine:
      kind = QStringLiteral("Routine");
      where = QStringLiteral("Routine in ") + o.database;
      e.insert = QuoteName(o.database, o.name);
      break;
  }
  e.display = kind + QLatin1Char(' ') + path + QStringLiteral(" : ") + where;
  return e;
}

// Typed "`shop`.`or" matches the path "shop.orders": quotes do not count.
QString Unquoted(const QString& token) {
  QString t = token;
  t.remove(QLatin1Char('`'));
  return t;
}

bool PathMatches(const QString& path, const QString& typed) {
  if (typed.isEmpty()) return true;
  if (path.startsWith(typed, Qt::CaseInsensitive)) return true;
  // "ord" finds shop.orders: a match may start at any part of the path.
  return path.contains(QLatin1Char('.') + typed, Qt::CaseInsensitive);
}

}  // namespace

TCompletionContext CompletionContext(const QString& text) {
  TCompletionContext c;
  int i = text.size();
  while (i > 0 && !EndsToken(text.at(i - 1))) --i;
  c.token = text.mid(i);
  while (i > 0 && EndsToken(text.at(i - 1))) --i;
  int end = i;
  while (i > 0 && !EndsToken(text.at(i - 1))) --i;
  // Only the trailing letters, digits and underscores count: "x.from" and "`from" are "from".
  int start = end;
  while (start > i && IsWordChar(text.at(start - 1))) --start;
  c.previousWord = text.mid(start, end - start);
  return c;
}

QString CompletionName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
  if (plain.match(name).hasMatch() && !SqlKeywords::IsKnownWord(name)) return name;
  return QuoteName(name);
}

TSqlCompletion::TSqlCompletion(QObject* parent) : QObject(parent) {}

void TSqlCompletion::SetObjects(const QList<TCompletionObject>& objects, const QString& serverLabel) {
  // A new server or a rebuilt tree: every table may be asked for again. A refill from
  // the column source itself keeps the tables with nothing to give from being asked on
  // every list.
  if (serverLabel != m_serverLabel || objects.size() < m_objects.size()) m_columnsAsked.clear();
  m_objects = objects;
  m_serverLabel = serverLabel;
  emit ObjectsChanged();
}

QList<TCompletionObject> TSqlCompletion::TablesNamedIn(const QString& text) const {
  // The identifiers of the text in order, each with the one before it when a dot joins
  // them: `a`.`b`, a.b, `a b`, b.
  struct TName {
    QString name, qualifier;
  };
  QList<TName> names;
  QString previous;
  bool dotBefore = false;
  // A bare SQL word ("select", "status") names a table only where a table stands: after
  // FROM, JOIN, UPDATE, INTO or TABLE, or after a comma in such a list of tables.
  static const QStringList kBeforeTables{QStringLiteral("from"), QStringLiteral("join"), QStringLiteral("update"),
                                         QStringLiteral("into"), QStringLiteral("table")};
  bool tablePlace = false;  // the next name stands where a table does
  bool tableList = false;   // a comma would start another such place
  for (int i = 0; i < text.size();) {
    const QChar c = text.at(i);
    QString name;
    bool quoted = false;
    if (c == QLatin1Char('`')) {
      quoted = true;
      int j = i + 1;
      for (; j < text.size(); ++j) {
        if (text.at(j) != QLatin1Char('`')) {
          name += text.at(j);
        } else if (j + 1 < text.size() && text.at(j + 1) == QLatin1Char('`')) {
          name += QLatin1Char('`');
          ++j;
        } else {
          break;
        }
      }
      i = j + 1;
    } else if (IsWordChar(c) || c == QLatin1Char('$')) {
      int j = i;
      while (j < text.size() && (IsWordChar(text.at(j)) || text.at(j) == QLatin1Char('$'))) ++j;
      name = text.mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Strings name nothing.
      int j = i + 1;
      while (j < text.size() && text.at(j) != c) j += text.at(j) == QLatin1Char('\\') ? 2 : 1;
      i = j + 1;
      previous.clear();
      dotBefore = false;
      tablePlace = tableList = false;
      continue;
    } else {
      dotBefore = c == QLatin1Char('.') && !previous.isEmpty();
      if (!dotBefore) previous.clear();
      if (c == QLatin1Char(','))
        tablePlace = tableList;
      else if (!c.isSpace() && !dotBefore)
        tablePlace = tableList = false;
      ++i;
      continue;
    }
    const bool qualified = dotBefore;
    const bool word = !quoted && SqlKeywords::IsKnownWord(name);
    if (!word || qualified || tablePlace) names << TName{name, qualified ? previous : QString()};
    if (!quoted && kBeforeTables.contains(name, Qt::CaseInsensitive)) {
      tablePlace = tableList = true;
    } else if (word && !tablePlace && !qualified) {
      tableList = false;  // WHERE, ON, ...: the list of tables ended
    } else {
      tablePlace = false;  // the table's name (or its alias) came
    }
    previous = name;
    dotBefore = false;
  }

  QList<TCompletionObject> tables;
  for (const TCompletionObject& o : m_objects) {
    if (o.kind != TCompletionObject::Kind::Table) continue;
    for (const TName& n : std::as_const(names)) {
      if (n.name.compare(o.table, Qt::CaseInsensitive) != 0) continue;
      if (!n.qualifier.isEmpty() && n.qualifier.compare(o.database, Qt::CaseInsensitive) != 0) continue;
      tables << o;
      break;
    }
  }
  return tables;
}

void TSqlCompletion::SetColumnSource(std::function<void(const QList<TCompletionObject>& tables)> source) {
  m_columnSource = std::move(source);
}

void TSqlCompletion::PrepareFor(const QString& text) {
  if (!m_columnSource) return;
  QSet<QString> withColumns;
  for (const TCompletionObject& o : std::as_const(m_objects))
    if (o.kind == TCompletionObject::Kind::Column) withColumns.insert(o.database + QLatin1Char('.') + o.table);
  QList<TCompletionObject> wanted;
  for (const TCompletionObject& table : TablesNamedIn(text)) {
    const QString key = table.database + QLatin1Char('.') + table.table;
    if (withColumns.contains(key) || m_columnsAsked.contains(key)) continue;
    m_columnsAsked << key;
    wanted << table;
  }
  m_columnSource(wanted);
}

QStringList TSqlCompletion::TableNames() const {
  QStringList names;
  for (const TCompletionObject& o : m_objects)
    if (o.kind == TCompletionObject::Kind::Table) names << o.table;
  return names;
}

void TSqlCompletion::LoadFileLists(const QString& folder) {
  auto lines = [](const QString& path) {
    QString text;
    if (!ReadSqlFile(path, &text, nullptr, nullptr)) return QStringList();
    QStringList list = text.split(QLatin1Char('\n'));
    if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
    return list;
  };
  SetFileLists(lines(folder + QStringLiteral("/items.txt")), lines(folder + QStringLiteral("/inserts.txt")));
}

void TSqlCompletion::SetFileLists(const QStringList& items, const QStringList& inserts) {
  m_items = items;
  m_inserts = inserts;
}

QList<TCompletionEntry> TSqlCompletion::Proposals(const QString& textBeforeCaret) const {
  const TCompletionContext context = CompletionContext(textBeforeCaret);
  const QString typed = Unquoted(context.token);
  const bool afterFrom = context.previousWord.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0;

  QList<TCompletionEntry> list;
  for (const TCompletionObject& o : m_objects) {
    // Routines cannot follow FROM.
    if (afterFrom && o.kind == TCompletionObject::Kind::Routine) continue;
    if (PathMatches(PlainPath(o), typed)) list << ObjectEntry(o, m_serverLabel);
  }
  if (afterFrom) return list;
  for (int i = 0; i < m_items.size(); ++i) {
    TCompletionEntry e;
    e.display = StripMarkup(m_items.at(i));
    e.insert = i < m_inserts.size() ? m_inserts.at(i) : e.display;
    if (e.display.trimmed().isEmpty() && e.insert.trimmed().isEmpty()) continue;
    if (!typed.isEmpty() && !e.display.startsWith(context.token, Qt::CaseInsensitive) &&
        !e.insert.startsWith(context.token, Qt::CaseInsensitive))
      continue;
    list << e;
  }
  return list;
}
