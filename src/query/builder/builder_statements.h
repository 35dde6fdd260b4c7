#pragma once

#include <QString>
#include <QStringList>

#include "query/builder/builder_model.h"
#include "schema/statements.h"

// The SELECT statement the query builder writes from its picture, and its LIMIT line.
// Plain functions: no widgets, no connection (values are quoted by the function given).
namespace BuilderSql {

// The statement as lines, or an error (a ticked column without its grid row). No lines
// and no error when there is no table to select from. Criteria of aggregated rows go to
// HAVING; a hidden sorted column of a grouped query joins GROUP BY. The links between
// two tables are one join: where their "All rows from" choices differ, the lines are
// one comment saying so ('refused').
// A link keeping all rows from both tables is written as two SELECTs joined by UNION ALL
// ('united'); where the rest of the query cannot be split that way (grouping, sorting,
// options, a second such link) the lines are one comment saying why.
struct TGenerated {
  QStringList lines;
  QString error;
  bool united = false;
  bool refused = false;
};
TGenerated Select(const TQBQuery& query, const TQuoteValue& quote);

// `database`.`table`, or `table` alone for the default database.
QString TableReference(const TQBTableData& table, const QString& defaultDatabase);
// The column of the table ("*" stays bare).
QString ColumnReference(const TQBTableData& table, const QString& column, const QString& defaultDatabase);
// A criteria cell for the column (or aggregate): NULL (NOT NULL) tests IS (NOT) NULL;
// text starting with a comparison (an operator sign, or LIKE, NOT, IN, IS, BETWEEN,
// REGEXP, RLIKE, SOUNDS) follows the column as typed; text that is SQL already (a
// quoted literal or name, a number, a parenthesis; no ";") is what the column must
// equal, as typed; any other text is such a value too, quoted as a literal.
QString Criteria(const QString& column, const QString& criteria, const TQuoteValue& quote);

// "LIMIT offset, count"; an offset alone reads every row after it; no offset (or text
// that is not a whole number) gives no line.
QString LimitLine(const QString& offset, const QString& rowCount);
// The statement with its LIMIT line; a united statement takes none (the refusal comment
// instead), as a limit would have to span both halves.
QStringList WithLimit(const TGenerated& generated, const QString& limitLine);
// The comment line put in place of a statement that keeps all rows from both tables.
QString FullJoinRefusal(const QString& reason);

}  // namespace BuilderSql
