/*
 * Free functions holding the query builder's rules over plain values: the fixed choice lists, keys
 * for new tables, link hints, join kinds read as two "all rows" flags, and the grid rows. The grid
 * functions change the row list in place and keep at least one row. Removing the last row empties
 * it instead, and the first real row replaces a lone empty row. Sort orders are numbers from 1 up
 * across the rows. Choosing or clearing one renumbers the others to make room or close the gap.
 */
#include "query/builder/builder_model.h"

using namespace QBText;

namespace {

// The row's sort order as a number; 0 when it has none.
int OrderNumber(const TQBGridRow& row) {
  // Text that is not a number, such as "Unsorted", and numbers below 1 both give 0.
  bool ok = false;
  const int n = row.sortOrder.toInt(&ok);
  return ok && n > 0 ? n : 0;
}

QString Quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

}  // namespace

const QStringList& LinkOperators() {
  static const QStringList kOperators = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                         QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
  return kOperators;
}

const QStringList& GroupByChoices() {
  static const QStringList kChoices = {
      kGroupBy, kCount, QStringLiteral("Sum"), QStringLiteral("Avg"), QStringLiteral("Min"), QStringLiteral("Max")};
  return kChoices;
}

// For example, "orders" with "o" and "o1" taken gives "o2". If all 255 numbered keys are taken,
// the result is "#ERROR".
QString NewTableKey(const QString& tableName, const QStringList& takenKeys) {
  const QString first = tableName.left(1);
  if (!takenKeys.contains(first)) return first;
  for (int n = 1; n <= 255; ++n) {
    const QString key = first + QString::number(n);
    if (!takenKeys.contains(key)) return key;
  }
  return QStringLiteral("#ERROR");
}

// An operator index outside the list falls back to the first operator, "=". Each name is wrapped
// in single quotes.
QString LinkHint(const QString& tableName1, const QString& field1, int operatorIndex, const QString& tableName2,
                 const QString& field2) {
  return Quoted(tableName1) + QLatin1Char('.') + Quoted(field1) + QLatin1Char(' ') +
         LinkOperators().value(operatorIndex, LinkOperators().first()) + QLatin1Char(' ') + Quoted(tableName2) +
         QLatin1Char('.') + Quoted(field2);
}

// For example, AllFromBoth with the first box ticked becomes AllFromSecond, and Inner with it
// unticked becomes AllFromFirst. ToggleAllFromSecond mirrors this.
TQBJoinKind ToggleAllFromFirst(TQBJoinKind kind, bool wasTicked) {
  if (wasTicked) return kind == TQBJoinKind::AllFromBoth ? TQBJoinKind::AllFromSecond : TQBJoinKind::Inner;
  return kind == TQBJoinKind::AllFromSecond ? TQBJoinKind::AllFromBoth : TQBJoinKind::AllFromFirst;
}

TQBJoinKind ToggleAllFromSecond(TQBJoinKind kind, bool wasTicked) {
  if (wasTicked) return kind == TQBJoinKind::AllFromBoth ? TQBJoinKind::AllFromFirst : TQBJoinKind::Inner;
  return kind == TQBJoinKind::AllFromFirst ? TQBJoinKind::AllFromBoth : TQBJoinKind::AllFromSecond;
}

TQBJoinKind KindFromChecks(bool allFromFirst, bool allFromSecond) {
  if (allFromFirst && allFromSecond) return TQBJoinKind::AllFromBoth;
  if (allFromFirst) return TQBJoinKind::AllFromFirst;
  if (allFromSecond) return TQBJoinKind::AllFromSecond;
  return TQBJoinKind::Inner;
}

bool AllFromFirst(TQBJoinKind kind) { return kind == TQBJoinKind::AllFromFirst || kind == TQBJoinKind::AllFromBoth; }
bool AllFromSecond(TQBJoinKind kind) { return kind == TQBJoinKind::AllFromSecond || kind == TQBJoinKind::AllFromBoth; }

// The two flags are swapped: AllFromFirst and AllFromSecond change places, while Inner and
// AllFromBoth stay as they are.
TQBJoinKind ReversedKind(TQBJoinKind kind) { return KindFromChecks(AllFromSecond(kind), AllFromFirst(kind)); }

// Empty rows are skipped, so a search can never match the placeholder row.
int FindGridRow(const QList<TQBGridRow>& rows, const QString& column, const QString& tableKey) {
  for (int i = 0; i < rows.size(); ++i)
    if (!rows[i].Empty() && rows[i].column == column && rows[i].tableKey == tableKey) return i;
  return -1;
}

// For a column already in the grid, the existing row index is returned unchanged. With grouping
// on, "*" gets Count and any other column gets Group By.
int AddGridRow(QList<TQBGridRow>& rows, const QString& column, const QString& tableName, const QString& tableKey,
               bool useGroupBy) {
  if (const int existing = FindGridRow(rows, column, tableKey); existing >= 0) return existing;
  TQBGridRow row;
  row.column = column;
  row.table = tableName;
  row.tableKey = tableKey;
  row.output = kShow;
  row.sortType = kUnsorted;
  row.sortOrder = kUnsorted;
  if (useGroupBy) row.groupBy = column == kAll ? kCount : kGroupBy;
  if (rows.isEmpty() || (rows.size() == 1 && rows.first().Empty())) {
    rows = {row};
    return 0;
  }
  rows.append(row);
  return rows.size() - 1;
}

// Emptying the only row keeps the grid at one row.
bool RemoveGridRow(QList<TQBGridRow>& rows, const QString& column, const QString& tableKey) {
  const int i = FindGridRow(rows, column, tableKey);
  if (i < 0) return false;
  if (rows.size() == 1)
    rows[0] = TQBGridRow();
  else
    rows.removeAt(i);
  return true;
}

// The loop runs backwards so that a removal does not shift rows not yet visited.
void RemoveTableRows(QList<TQBGridRow>& rows, const QString& tableKey) {
  for (int i = rows.size() - 1; i >= 0; --i)
    if (!rows[i].Empty() && rows[i].tableKey == tableKey) RemoveGridRow(rows, rows[i].column, tableKey);
}

QStringList SortTypeChoices(const TQBGridRow& row) {
  if (row.column == kAll) return {kUnsorted};
  return {kAscending, kDescending, kUnsorted};
}

// For example, with 3 filled rows of which 1 is sorted, an unsorted row is offered "2", "1",
// "Unsorted", and the sorted row only "1", "Unsorted".
QStringList SortOrderChoices(const QList<TQBGridRow>& rows, int row) {
  if (row < 0 || row >= rows.size() || rows[row].column == kAll) return {kUnsorted};
  int sorted = 0;
  int filled = 0;
  for (const TQBGridRow& r : rows) {
    if (r.Empty()) continue;
    ++filled;
    if (r.sortType != kUnsorted) ++sorted;
  }
  int n = sorted;
  if (rows[row].sortOrder == kUnsorted && sorted < filled) ++n;
  QStringList choices;
  for (int i = n; i >= 1; --i) choices << QString::number(i);
  choices << kUnsorted;
  return choices;
}

QStringList GroupByChoicesFor(const TQBGridRow& row) {
  if (row.column == kAll) return {kCount};
  return GroupByChoices();
}

// A row newly given a sort type takes the count of sorted rows, itself included, as its order; a
// row that already has an order keeps it.
void ChooseSortType(QList<TQBGridRow>& rows, int row, const QString& sortType) {
  if (row < 0 || row >= rows.size() || rows[row].Empty()) return;
  TQBGridRow& r = rows[row];
  r.sortType = sortType;
  if (sortType != kUnsorted) {
    if (OrderNumber(r) == 0) {
      int sorted = 0;
      for (const TQBGridRow& other : rows)
        if (!other.Empty() && other.sortType != kUnsorted) ++sorted;
      r.sortOrder = QString::number(qMax(sorted, 1));
    }
    return;
  }
  // Clearing closes the gap. For example, with orders 1, 2 and 3, clearing 2 turns 3 into 2.
  if (const int own = OrderNumber(r); own > 0)
    for (TQBGridRow& other : rows)
      if (const int n = OrderNumber(other); n > own) other.sortOrder = QString::number(n - 1);
  r.sortOrder = kUnsorted;
}

// If another row holds order k, that row takes this row's old order when there is one; otherwise
// every order from k up moves up by 1. For example, with orders 1 and 2, choosing 1 for an
// unsorted row makes them 2 and 3. A non-number choice clears the row and closes the gap.
void ChooseSortOrder(QList<TQBGridRow>& rows, int row, const QString& sortOrder) {
  if (row < 0 || row >= rows.size() || rows[row].Empty()) return;
  const int own = OrderNumber(rows[row]);
  bool isNumber = false;
  const int k = sortOrder.toInt(&isNumber);
  if (isNumber && k > 0) {
    int holder = -1;
    for (int i = 0; i < rows.size(); ++i)
      if (i != row && OrderNumber(rows[i]) == k) holder = i;
    if (holder >= 0) {
      if (own > 0) {
        rows[holder].sortOrder = QString::number(own);
      } else {
        for (int i = 0; i < rows.size(); ++i)
          if (const int n = OrderNumber(rows[i]); i != row && n >= k) rows[i].sortOrder = QString::number(n + 1);
      }
    }
    rows[row].sortOrder = QString::number(k);
    // A row given an order needs a sort type, so Unsorted becomes Ascending.
    if (rows[row].sortType == kUnsorted) rows[row].sortType = kAscending;
    return;
  }
  if (own > 0)
    for (TQBGridRow& other : rows)
      if (const int n = OrderNumber(other); n > own) other.sortOrder = QString::number(n - 1);
  rows[row].sortOrder = kUnsorted;
  rows[row].sortType = kUnsorted;
}

// Only filled rows change. Turning grouping on gives "*" Count and drops its alias; turning it off
// clears every row's choice.
void SetGrouping(QList<TQBGridRow>& rows, bool on) {
  for (TQBGridRow& r : rows) {
    if (r.Empty()) continue;
    if (!on) {
      r.groupBy.clear();
    } else if (r.column == kAll) {
      r.groupBy = kCount;
      r.alias.clear();
    } else {
      r.groupBy = kGroupBy;
    }
  }
}
