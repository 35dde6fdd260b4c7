#include "core/sql_completion.h"

#include <QRegularExpression>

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
  m_objects = objects;
  m_serverLabel = serverLabel;
  emit ObjectsChanged();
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
