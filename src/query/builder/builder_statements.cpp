#include "query/builder/builder_statements.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

#include "schema/sql_text.h"

using namespace QBText;

namespace BuilderSql {

namespace {

// The largest row count the servers take: LIMIT with an offset alone.
constexpr char kAllRows[] = "18446744073709551615";

bool IsWholeNumber(const QString& text) {
  static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,20}$"));
  return kDigits.match(text).hasMatch();
}

int OrderNumber(const QString& sortOrder) {
  bool ok = false;
  const int n = sortOrder.toInt(&ok);
  return ok && n > 0 ? n : std::numeric_limits<int>::max();
}

const TQBTableData* TableByKey(const QList<TQBTableData>& tables, const QString& key) {
  for (const TQBTableData& t : tables)
    if (t.key == key) return &t;
  return nullptr;
}

// The join between two tables made of every link between them: its kind as seen from
// t1, its conditions, and a join column of each side (of an outer link's condition).
struct TJoin {
  const TQBTableData* t1 = nullptr;
  const TQBTableData* t2 = nullptr;
  TQBJoinKind kind = TQBJoinKind::Inner;
  QStringList on;
  QString column1;
  QString column2;
};

// The link's condition: first column, operator, second column.
QString Condition(const TQBLinkData& link, const TQBTableData& t1, const TQBTableData& t2, const QString& database) {
  return ColumnReference(t1, link.field1, database) + LinkOperators().value(link.operatorIndex, QStringLiteral("=")) +
         ColumnReference(t2, link.field2, database);
}

}  // namespace

QString TableReference(const TQBTableData& table, const QString& defaultDatabase) {
  if (table.database.isEmpty() || table.database == defaultDatabase) return QuoteName(table.tableName);
  return QuoteName(table.database, table.tableName);
}

QString ColumnReference(const TQBTableData& table, const QString& column, const QString& defaultDatabase) {
  return TableReference(table, defaultDatabase) + QLatin1Char('.') + (column == kAll ? kAll : QuoteName(column));
}

QString Criteria(const QString& column, const QString& criteria, const TQuoteValue& quote) {
  static const QRegularExpression kComparison(
      QStringLiteral("^\\s*([=<>!]|(LIKE|NOT|IN|IS|BETWEEN|REGEXP|RLIKE|SOUNDS)(?![A-Za-z0-9_$]))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kNull(QStringLiteral("^\\s*(NOT\\s+)?NULL\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
  // Text the user wrote as SQL: a quoted literal or name, a number, a parenthesis.
  static const QRegularExpression kOperand(QStringLiteral("^\\s*(['\"`(0-9]|[-+.][0-9])"));
  const QString text = criteria.trimmed();
  if (const QRegularExpressionMatch null = kNull.match(text); null.hasMatch())
    return column + (null.capturedLength(1) > 0 ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
  if (kComparison.match(text).hasMatch()) return column + QLatin1Char(' ') + text;
  // Not with a ";" in it (whether a quote holds it depends on the server's sql_mode): the
  // text could end the statement, so it stays a value.
  if (kOperand.match(text).hasMatch() && !text.contains(QLatin1Char(';'))) return column + QStringLiteral(" = ") + text;
  return column + QStringLiteral(" = ") + quote(text);
}

QString LimitLine(const QString& offset, const QString& rowCount) {
  const QString o = offset.trimmed();
  const QString c = rowCount.trimmed();
  if (!IsWholeNumber(o)) return QString();
  return QStringLiteral("LIMIT ") + o + QStringLiteral(", ") + (IsWholeNumber(c) ? c : QString::fromLatin1(kAllRows));
}

TGenerated Select(const TQBQuery& q, const TQuoteValue& quote) {
  TGenerated out;
  if (q.tables.isEmpty()) return out;
  const QString& db = q.defaultDatabase;
  QStringList where;

  // Links: the links between the same two tables are one join, whose kind is that of
  // its outer links (inner ones add their conditions to it); with no outer link they are
  // conditions, as is a link within one table (it has no other side to keep rows of).
  // Two outer links of one pair that keep different rows cannot be one join.
  QList<TJoin> joins;
  bool conflicting = false;
  auto joinOf = [&joins](const TQBTableData* t1, const TQBTableData* t2) {
    return std::find_if(joins.begin(), joins.end(),
                        [&](const TJoin& j) { return (j.t1 == t1 && j.t2 == t2) || (j.t1 == t2 && j.t2 == t1); });
  };
  for (const TQBLinkData& link : q.links) {
    const TQBTableData* t1 = TableByKey(q.tables, link.table1);
    const TQBTableData* t2 = TableByKey(q.tables, link.table2);
    if (!t1 || !t2 || t1 == t2) continue;
    auto join = joinOf(t1, t2);
    if (join == joins.end()) {
      TJoin added;
      added.t1 = t1;
      added.t2 = t2;
      joins.append(added);
      join = joins.end() - 1;
    }
    join->on << Condition(link, *t1, *t2, db);
    if (link.kind == TQBJoinKind::Inner) continue;
    const bool along = join->t1 == t1;
    const TQBJoinKind kind = along ? link.kind : ReversedKind(link.kind);
    if (join->kind == TQBJoinKind::Inner) {
      join->kind = kind;
      join->column1 = ColumnReference(*join->t1, along ? link.field1 : link.field2, db);
      join->column2 = ColumnReference(*join->t2, along ? link.field2 : link.field1, db);
    } else if (join->kind != kind) {
      conflicting = true;
    }
  }
  if (conflicting) {
    out.lines << QStringLiteral(
        "-- Not written: links between the same two tables keep different rows. Tick the same \"All rows "
        "from\" boxes on each.");
    out.refused = true;
    return out;
  }
  for (const TQBLinkData& link : q.links) {
    const TQBTableData* t1 = TableByKey(q.tables, link.table1);
    const TQBTableData* t2 = TableByKey(q.tables, link.table2);
    if (t1 && t2 && (t1 == t2 || joinOf(t1, t2)->kind == TQBJoinKind::Inner)) where << Condition(link, *t1, *t2, db);
  }
  QList<const TJoin*> outer;
  for (const TJoin& join : std::as_const(joins))
    if (join.kind != TQBJoinKind::Inner) outer << &join;

  // FROM: tables in the order added. Each group of outer-joined tables is one item, a
  // chain of joins from its first table: every outer link adds the table at its far end,
  // and a link between two tables already in the chain adds its condition to the ON of
  // the join that brought the later one in, where both are in reach. So every ON names
  // only tables of its own item, whatever order the links were made in.
  // A link keeping all rows from both tables has no join of its own on these servers:
  // it is written as a LEFT join united with the RIGHT join's rows that found no
  // partner. Its join text holds a mark until the two halves are written.
  static const QString kFullMark = QStringLiteral("\x01");
  QStringList fromItems;
  QSet<QString> placed;
  QSet<const TJoin*> used;
  int fullLinks = 0;
  bool fullNotLast = false;
  QString unmatched;  // the left side's join column, NULL only on the right join's extra rows
  for (const TQBTableData& start : q.tables) {
    if (placed.contains(start.key)) continue;
    placed.insert(start.key);
    QSet<QString> chain = {start.key};
    QString item = TableReference(start, db);
    bool grew = true;
    while (grew) {
      grew = false;
      for (const TJoin* link : std::as_const(outer)) {
        if (used.contains(link)) continue;
        const bool has1 = chain.contains(link->t1->key);
        const bool has2 = chain.contains(link->t2->key);
        if (has1 == has2) continue;
        const TQBTableData& added = has1 ? *link->t2 : *link->t1;
        // Rows kept from the chain's side are a LEFT join, from the added side a RIGHT one.
        QString join;
        if (item.contains(kFullMark)) fullNotLast = true;
        if (link->kind == TQBJoinKind::AllFromBoth) {
          join = QLatin1Char(' ') + kFullMark + QStringLiteral(" OUTER JOIN ");
          ++fullLinks;
          unmatched = has1 ? link->column1 : link->column2;
        } else if ((link->kind == TQBJoinKind::AllFromFirst) == has1)
          join = QStringLiteral(" LEFT OUTER JOIN ");
        else
          join = QStringLiteral(" RIGHT OUTER JOIN ");
        QString on = link->on.join(QStringLiteral(" AND "));
        used.insert(link);
        chain.insert(added.key);
        placed.insert(added.key);
        // Joins that close a circle within the chain join on this ON as well.
        for (const TJoin* other : std::as_const(outer)) {
          if (used.contains(other) || !chain.contains(other->t1->key) || !chain.contains(other->t2->key)) continue;
          used.insert(other);
          on += QStringLiteral(" AND ") + other->on.join(QStringLiteral(" AND "));
        }
        item += QLatin1Char('\n') + join.mid(1) + TableReference(added, db) + QStringLiteral(" ON ") + on;
        grew = true;
        break;
      }
    }
    fromItems << item;
  }

  // Select items, ORDER BY and criteria: tables in the order added, ticked columns in
  // list order.
  QString select;
  QStringList groupBy;
  QStringList sortedHidden;  // grouped columns that sort without being shown
  QStringList having;
  bool aggregated = false;
  struct TOrderItem {
    int rank;
    int seq;
    QString text;
  };
  QList<TOrderItem> order;
  for (const TQBTableData& t : q.tables) {
    for (int i = 0; i < t.fields.size(); ++i) {
      if (!t.ticked.value(i)) continue;
      const QString& field = t.fields[i];
      const int r = FindGridRow(q.rows, field, t.key);
      if (r < 0) {
        out.error = QStringLiteral("The column %1 of %2 has no row in the grid").arg(field, t.tableName);
        out.lines.clear();
        return out;
      }
      const TQBGridRow& row = q.rows[r];
      const bool all = field == kAll;
      const QString column = ColumnReference(t, field, db);
      const bool aggregate = q.useGroupBy && !row.groupBy.isEmpty() && row.groupBy != kGroupBy;
      const bool shown = row.output == kShow;
      if (aggregate && shown) aggregated = true;
      QString expression = column;
      if (aggregate)
        expression = row.groupBy + (all ? QStringLiteral("(*)") : QLatin1Char('(') + column + QLatin1Char(')'));
      const bool named = !row.alias.isEmpty() && (q.useGroupBy || !all);
      if (shown) {
        if (!select.isEmpty()) select += QStringLiteral(", ");
        select += expression;
        if (named) select += QStringLiteral(" AS ") + QuoteName(row.alias);
        if (q.useGroupBy && !aggregate && !all) groupBy << column;
      }
      if (row.sortType != kUnsorted && !row.sortType.isEmpty() && !all) {
        // A shown row sorts by its output (its alias when it has one).
        const QString key = shown && named ? QuoteName(row.alias) : expression;
        order << TOrderItem{OrderNumber(row.sortOrder), static_cast<int>(order.size()),
                            key + (row.sortType == kAscending ? QString() : QStringLiteral(" desc"))};
        if (!shown && q.useGroupBy && !aggregate) sortedHidden << column;
      }
      // An aggregate's criteria test the groups; a column's, the rows.
      if (!row.criteria.trimmed().isEmpty()) {
        if (aggregate)
          having << Criteria(expression, row.criteria, quote);
        else if (!all)
          where << Criteria(column, row.criteria, quote);
      }
    }
  }
  // A grouped query can only sort by what it groups by (or aggregates).
  if (aggregated || !groupBy.isEmpty()) groupBy << sortedHidden;
  std::stable_sort(order.begin(), order.end(),
                   [](const TOrderItem& a, const TOrderItem& b) { return a.rank < b.rank; });

  if (fullLinks > 0) {
    QStringList why;
    if (fullLinks > 1) why << QStringLiteral("more than one such link");
    if (fullNotLast) why << QStringLiteral("an outer join after it");
    if (aggregated || !groupBy.isEmpty() || !having.isEmpty()) why << QStringLiteral("grouping");
    if (!order.isEmpty()) why << QStringLiteral("sorting");
    if (!q.optionsClause.isEmpty() || !q.closingClause.isEmpty()) why << QStringLiteral("query options");
    if (!why.isEmpty()) {
      out.lines << FullJoinRefusal(why.join(QStringLiteral(", ")));
      out.refused = true;
      return out;
    }
  }

  out.lines << QStringLiteral("SELECT ") + q.optionsClause + (select.isEmpty() ? kAll : select);
  // Plain tables share a line; a chain of joins has a line per join.
  QString fromText = QStringLiteral("FROM ");
  for (int i = 0; i < fromItems.size(); ++i) {
    if (i > 0)
      fromText += fromItems[i - 1].contains(QLatin1Char('\n')) || fromItems[i].contains(QLatin1Char('\n'))
                      ? QStringLiteral(",\n")
                      : QStringLiteral(", ");
    fromText += fromItems[i];
  }
  const QStringList from = fromText.split(QLatin1Char('\n'));
  for (int i = 0; i < from.size(); ++i) out.lines << (i == 0 ? from[i] : QStringLiteral("  ") + from[i]);
  if (!where.isEmpty()) out.lines << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
  if (!groupBy.isEmpty()) out.lines << QStringLiteral("GROUP BY ") + groupBy.join(QStringLiteral(", "));
  if (!having.isEmpty()) out.lines << QStringLiteral("HAVING ") + having.join(QStringLiteral(" AND "));
  if (!order.isEmpty()) {
    QStringList items;
    for (const TOrderItem& o : std::as_const(order)) items << o.text;
    out.lines << QStringLiteral("ORDER BY ") + items.join(QStringLiteral(", "));
  }
  if (!q.closingClause.isEmpty()) out.lines << q.closingClause;
  if (fullLinks == 0) return out;

  // Both halves: every row of the left join, then the right join's rows whose left side
  // found no partner (a matched row's join column is never NULL: the condition would fail).
  out.united = true;
  QStringList left, right;
  for (const QString& line : std::as_const(out.lines)) {
    left << QString(line).replace(kFullMark, QStringLiteral("LEFT"));
    right << QString(line).replace(kFullMark, QStringLiteral("RIGHT"));
  }
  const QString isNull = unmatched + QStringLiteral(" IS NULL");
  const qsizetype whereLine = right.indexOf(QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")));
  if (where.isEmpty() || whereLine < 0)
    right << QStringLiteral("WHERE ") + isNull;
  else
    right[whereLine] =
        QStringLiteral("WHERE (") + where.join(QStringLiteral(" AND ")) + QStringLiteral(") AND ") + isNull;
  out.lines = left + QStringList{QStringLiteral("UNION ALL")} + right;
  return out;
}

QString FullJoinRefusal(const QString& reason) {
  return QStringLiteral("-- Not written: a link keeping all rows from both tables cannot be combined with ") + reason +
         QStringLiteral(" here. Untick one of its \"All rows from\" boxes.");
}

QStringList WithLimit(const TGenerated& generated, const QString& limitLine) {
  if (limitLine.isEmpty() || generated.refused) return generated.lines;
  if (generated.united) return {FullJoinRefusal(QStringLiteral("a row limit"))};
  return generated.lines + QStringList{limitLine};
}

}  // namespace BuilderSql
