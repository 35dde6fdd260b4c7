#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TMysqlResult;

// One result row as (column name, value) pairs in column order. A null value stands for
// SQL NULL, so a NULL default and an empty-text default stay apart.
using TNameValues = QList<QPair<QString, QString>>;

// Value of the first pair with that name (letter case ignored); a null QString when
// there is none.
QString NameValue(const TNameValues& row, const QString& name);
// The current row of a result as pairs.
TNameValues RowNameValues(const TMysqlResult& result);
// The current row's values in column order (SQL NULL as a null QString).
QStringList RowValues(const TMysqlResult& result);
// The current row's column names in order.
QStringList ColumnNames(const TMysqlResult& result);
// Position of a column name in names: the exact name first, then ignoring letter case;
// -1 when absent.
int ColumnIndexOf(const QStringList& names, const QString& name);
// "name=value" lines, SQL NULL as an empty value: the form the object lists show.
QStringList NameValueLines(const TNameValues& row);
