#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The statements of the data sheet: the page SELECT and the row edits (UPDATE, INSERT,
// DELETE) with the conditions that find one row again. Plain functions over plain
// values: no client, no widgets. Names go through QuoteName, text values through the
// connection's quote function, bytes (binary columns) as hex literals, BIT values as
// b'digits'.

// 'value', escaped by the connection (see schema/statements.h).
using TDataQuote = std::function<QString(const QString&)>;

// One column of the table as the data sheet edits it.
struct TDataColumn {
  QString name;
  int typeCode = -1;  // TypeCodes::*, -1 when the type is not one the program knows
  QString typeWord;   // "varchar", "int" ...
  bool nullable = true;
  bool autoIncrement = false;
  bool primaryKey = false;
  bool binary = false;      // the column holds bytes, not text (binary character set)
  bool hasDefault = false;  // the server has a default for it
  int length = 0;           // display length; the digits of a BIT column
  QStringList members;      // ENUM and SET members
  // The default as a new row shows it before it is typed into: the literal text, or the
  // expression (CURRENT_TIMESTAMP); meaningful when hasDefault.
  QString defaultText;

  // A generated (VIRTUAL or STORED) column: the server computes it, so the program never
  // sends a value for it and shows it read-only.
  bool generated = false;

  // Whether the user can give the column a value (grid, record form, UPDATE, INSERT).
  bool TakesValues() const { return !generated; }
};

// One index of the table, as far as it can identify a row.
struct TDataIndex {
  QString name;
  bool primary = false;
  bool unique = false;
  QStringList columns;  // in key order
};

// How a row of the table is found again.
enum class TRowKeyKind {
  PrimaryKey,  // every column of the primary key
  UniqueKey,   // every column of the first unique key whose columns are all NOT NULL
  AllColumns,  // no such key: every comparable column, NULLs matched with <=>
};

struct TRowKey {
  TRowKeyKind kind = TRowKeyKind::AllColumns;
  QList<int> columns;  // positions in the column list
};

// One cell value: NULL, or text (typed by the user or decoded from the connection), and
// for fetched cells also the bytes as the server sent them.
struct TDataValue {
  bool isNull = false;
  QString text;
  QByteArray bytes;
  bool fetched = false;  // bytes hold the server's bytes (used for binary and BIT columns)

  static TDataValue Null() { return {true, QString(), QByteArray(), false}; }
  static TDataValue Text(const QString& text) { return {false, text, QByteArray(), false}; }
  static TDataValue Fetched(const QString& text, const QByteArray& bytes) { return {false, text, bytes, true}; }
  // New bytes for a binary column (a BLOB cell loaded from a file).
  static TDataValue Bytes(const QByteArray& bytes) { return {false, QString(), bytes, true}; }
};

// A statement that carries byte values (BLOB cells): the bytes to send, in the
// connection's character set with each byte value escaped as a binary string, and the
// text the journal shows, where each byte value is a note of its size.
struct TEncodedStatement {
  QByteArray bytes;
  QString shown;
  bool IsEmpty() const { return bytes.isEmpty(); }
};
// Text to the connection's character set.
using TDataEncode = std::function<QByteArray(const QString&)>;
// Appends bytes as a binary string literal in that character set to the statement:
// _binary'...' escaped by the connection (right for its character set and the server's
// escaping mode).
using TDataQuoteBytes = std::function<void(QByteArray* statement, const QByteArray& bytes)>;

// The state that decides the page SELECT.
struct TPageQuery {
  QString database;
  QString table;
  QString visibleColumns = QStringLiteral("*");  // "*" or names joined with ","
  QString whereClause;                           // as the user typed it, "WHERE" optional
  QString orderColumn;
  int orderType = 0;  // 0 none, 1 ascending, 2 descending
  qint64 startRow = 0;
  qint64 limit = 100;
  // The row key's columns (every column of a table without a key): they end every page
  // order, so rows that tie on the sort column keep one order from page to page and each
  // row lands on exactly one page.
  QStringList keyColumns;
  // Key-range paging (only where DataSql::RangePaging allows it): the page holds the rows
  // that lie beyond the row whose order columns (PageOrder) hold seekAfter (literals, one
  // per order column), from the first of them; startRow is not sent. A deep page then
  // costs what the first one does.
  QStringList seekAfter;
  // Backwards: the rows that lie before that row, nearest first (the comparison and the
  // order turned round); the caller shows them in reverse.
  bool seekBackward = false;
};

// One column of a page order.
struct TOrderTerm {
  QString column;
  bool descending = false;
  bool operator==(const TOrderTerm&) const = default;
};

namespace DataSql {

// The words of the order types 0 (none: "----"), 1 and 2, as the filter dialog lists them.
QStringList OrderWords();
// The column list of a visible-columns text: "*" stays, names are quoted one by one.
QString SelectList(const QString& visibleColumns);
// The order of the page: the sort column, then the key columns it does not name, all in
// the sort's direction (ascending when unsorted).
QList<TOrderTerm> PageOrder(const TPageQuery& query);
// SELECT <columns> FROM `database`.`table` [WHERE ...] [ORDER BY <page order>] LIMIT
// start,rows; with seekAfter the range condition joins the filter and start is 0. rows is
// query.limit plus extra (the data sheet asks for one row more than it shows, to know
// whether a further page exists).
QString BuildSelect(const TPageQuery& query, qint64 extra = 0);
// The rows beyond (backward: before) the row whose order columns hold the literals, in
// the order given: "`a` > 1" for one column, "`a` >= 1 AND (`a` > 1 OR `a` = 1 AND `b` >
// 'x')" for more. Empty when the counts differ.
QString RangeCondition(const QList<TOrderTerm>& order, const QStringList& literals, bool backward);
// SELECT <columns of the page> FROM `database`.`table` WHERE <condition> LIMIT 1: one row
// of the page read again (the filter and the order do not apply).
QString BuildReadRow(const TPageQuery& query, const QString& condition);
// SELECT COUNT(*) FROM `database`.`table` [WHERE filter]: the exact row count of the
// table or of what its filter lets through.
QString BuildCountPage(const TPageQuery& query);

// Whether the server's comparison (<, >) orders the column's values as its ORDER BY
// does, for every value: integers, exact decimals, YEAR, DATE, TIME, DATETIME, and the
// short string types (a collation sorts and compares alike). Not ENUM and SET (sorted by
// member number, compared as text), floating point (the text shown is not the value),
// TIMESTAMP (compared in the session's time zone, sorted in UTC), BIT, long types
// (ORDER BY reads only a prefix) and types the program does not know.
bool OrdersAsItCompares(const TDataColumn& column);
// Whether pages can be read by key range: the row key is a primary key or a unique key
// of NOT NULL columns, each of which orders as it compares, and the page order is made
// of the key's columns alone (unsorted, or sorted by a key column).
bool RangePaging(const QList<TDataColumn>& columns, const TRowKey& key, const QString& orderColumn, int orderType);
// The columns that end every page order: the row key's, or every column without a key.
QStringList OrderKey(const QList<TDataColumn>& columns, const TRowKey& key);

// Whether a column can take part in a keyless row condition.
bool IsComparable(const TDataColumn& column);
// The key that identifies a row: the whole primary key, else the first unique key of
// NOT NULL columns (every column of the key, whatever its type: the server compares a
// UUID or INET6 key with its text), else every comparable column that is not generated.
TRowKey ChooseRowKey(const QList<TDataColumn>& columns, const QList<TDataIndex>& indexes);

// A value as an SQL literal for the column: NULL, b'digits' (BIT), X'hex' (fetched bytes
// of a binary column) or the quoted text.
QString Literal(const TDataColumn& column, const TDataValue& value, const TDataQuote& quote);
// The condition that finds the fetched row: "`a` = 1 AND `b` = 'x'"; with AllColumns
// every comparison is <=> so that NULLs match. Floating-point columns are compared by
// their text, the form the server printed them in. Empty when the key has no column.
QString RowCondition(const QList<TDataColumn>& columns, const TRowKey& key, const QList<TDataValue>& fetched,
                     const TDataQuote& quote);

// UPDATE `database`.`table` SET `c`=value, ... WHERE <row condition> LIMIT 1. changes holds
// one value per column; only the columns in changed are set. Empty when nothing changed
// or the row cannot be identified.
QString BuildUpdate(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                    const TRowKey& key, const QList<TDataValue>& fetched, const QList<int>& changed,
                    const QList<TDataValue>& changes, const TDataQuote& quote);
// The same UPDATE as the bytes to send: the new values of binary columns go in as
// quoteBytes makes them, never as text; the journal's text shows them as a size note.
TEncodedStatement BuildUpdateEncoded(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                                     const TRowKey& key, const QList<TDataValue>& fetched, const QList<int>& changed,
                                     const QList<TDataValue>& changes, const TDataQuote& quote,
                                     const TDataEncode& encode, const TDataQuoteBytes& quoteBytes);
// DELETE FROM `database`.`table` WHERE <row condition> [LIMIT 1].
QString BuildDelete(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                    const TRowKey& key, const QList<TDataValue>& fetched, bool limitOne, const TDataQuote& quote);
// SELECT COUNT(*) FROM `database`.`table` WHERE <row condition>.
QString BuildCountRows(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                       const TRowKey& key, const QList<TDataValue>& fetched, const TDataQuote& quote);

// SELECT MAX(`column`) FROM `database`.`table`: the base of a suggested key value.
QString BuildMaxOf(const QString& database, const QString& table, const QString& column);
QString BuildLastInsertId();
// The next key value after the largest one (text of SELECT MAX), by the column's type;
// empty when there is no suggestion. now gives the date and time suggestions.
QString SuggestKey(const TDataColumn& column, const QString& largest, const QDateTime& now);
// INSERT INTO `database`.`table` (`a`, ...) VALUES (...) for a new row: the columns in
// given take their value from values (one per column; bytes of binary columns as the
// UPDATE sends them), every other column DEFAULT.
TEncodedStatement BuildInsertEncoded(const QString& database, const QString& table, const QList<TDataColumn>& columns,
                                     const QList<int>& given, const QList<TDataValue>& values,
                                     const TDataQuote& quote, const TDataEncode& encode,
                                     const TDataQuoteBytes& quoteBytes);

}  // namespace DataSql
