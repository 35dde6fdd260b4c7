#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The query builder's picture as plain values: the table windows with their column
// lists, the links between columns and the rows of the query grid. The widgets of the
// builder keep these values and call the functions here for every rule of the grid
// and the links, so the rules and the statement text are tested without a window.

namespace QBText {
inline const QString kAll = QStringLiteral("*");
inline const QString kShow = QStringLiteral("Show");
inline const QString kAscending = QStringLiteral("Ascending");
inline const QString kDescending = QStringLiteral("Descending");
inline const QString kUnsorted = QStringLiteral("Unsorted");
inline const QString kGroupBy = QStringLiteral("Group By");
inline const QString kCount = QStringLiteral("Count");
}  // namespace QBText

// One table window: its key (the alias that is unique on the work area), its table and
// the column list with "*" first, each entry ticked or not.
struct TQBTableData {
  QString key;
  QString database;
  QString tableName;
  QStringList fields;
  QList<bool> ticked;
};

// How a link joins its two tables.
enum class TQBJoinKind : int { Inner = 0, AllFromFirst = 1, AllFromSecond = 2, AllFromBoth = 3 };

// A link from a column of the first table to a column of the second (tables by key).
struct TQBLinkData {
  QString table1;
  QString field1;
  QString table2;
  QString field2;
  int operatorIndex = 0;  // into LinkOperators()
  TQBJoinKind kind = TQBJoinKind::Inner;
};

// One row of the query grid; a row whose column is empty is the empty row an empty grid
// shows.
struct TQBGridRow {
  QString column;
  QString alias;
  QString table;     // the table's name as shown
  QString tableKey;  // the table window's key
  QString output;    // "Show" or empty
  QString sortType;
  QString sortOrder;  // a number from 1 up, or "Unsorted"
  QString groupBy;
  QString criteria;
  bool Empty() const { return column.isEmpty(); }
  bool operator==(const TQBGridRow& other) const = default;
};

// The whole picture the statement is made from.
struct TQBQuery {
  QList<TQBTableData> tables;  // in the order added
  QList<TQBLinkData> links;    // in the order made
  QList<TQBGridRow> rows;
  bool useGroupBy = false;
  // Tables of this database are written without the database.
  QString defaultDatabase;
  QString optionsClause;  // put right before the first select item
  QString closingClause;  // the last line when not empty
};

// "=", "<", ">", "<=", ">=", "<>".
const QStringList& LinkOperators();
// The aggregate choices of the Group by column: "Group By", "Count", "Sum", "Avg", "Min", "Max".
const QStringList& GroupByChoices();

// A key for a new table: its first character, else that character with the first free
// number from 1 to 255, else "#ERROR".
QString NewTableKey(const QString& tableName, const QStringList& takenKeys);

// The link's hint: 'table1'.'column1' op 'table2'.'column2'.
QString LinkHint(const QString& tableName1, const QString& field1, int operatorIndex, const QString& tableName2,
                 const QString& field2);
// "All rows from" the first (second) table switched, from its tick before the switch.
TQBJoinKind ToggleAllFromFirst(TQBJoinKind kind, bool wasTicked);
TQBJoinKind ToggleAllFromSecond(TQBJoinKind kind, bool wasTicked);
// The kind the two "All rows from" boxes stand for, and back.
TQBJoinKind KindFromChecks(bool allFromFirst, bool allFromSecond);
bool AllFromFirst(TQBJoinKind kind);
bool AllFromSecond(TQBJoinKind kind);
// The same join seen from the other table.
TQBJoinKind ReversedKind(TQBJoinKind kind);

// ---- the grid's rules; rows always holds at least the one (possibly empty) row ----

// The row of the column of the table, or -1.
int FindGridRow(const QList<TQBGridRow>& rows, const QString& column, const QString& tableKey);
// The row for the column (an existing one, the empty first row, or a new one at the end).
int AddGridRow(QList<TQBGridRow>& rows, const QString& column, const QString& tableName, const QString& tableKey,
               bool useGroupBy);
// Removes the row (the only row is emptied instead); false when there was none.
bool RemoveGridRow(QList<TQBGridRow>& rows, const QString& column, const QString& tableKey);
// Removes every row of the table.
void RemoveTableRows(QList<TQBGridRow>& rows, const QString& tableKey);

// What the drop-downs of a row offer.
QStringList SortTypeChoices(const TQBGridRow& row);
QStringList SortOrderChoices(const QList<TQBGridRow>& rows, int row);
QStringList GroupByChoicesFor(const TQBGridRow& row);

// Choosing a value in a row's drop-down, with what it does to the other rows.
void ChooseSortType(QList<TQBGridRow>& rows, int row, const QString& sortType);
void ChooseSortOrder(QList<TQBGridRow>& rows, int row, const QString& sortOrder);
// Grouping switched on or off for every filled row.
void SetGrouping(QList<TQBGridRow>& rows, bool on);
