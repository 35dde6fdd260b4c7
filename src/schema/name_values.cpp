/*
 * Copies the current row of a TMysqlResult into plain Qt lists (values, column names or name/value
 * pairs), turns pairs into text lines, and looks names up in these lists.
 */
#include "schema/name_values.h"

#include "mysql/mysql_client.h"

// The first match wins, so a later duplicate name is never returned.
QString NameValue(const TNameValues& row, const QString& name) {
  for (const auto& pair : row)
    if (pair.first.compare(name, Qt::CaseInsensitive) == 0) return pair.second;
  return QString();
}

TNameValues RowNameValues(const TMysqlResult& result) {
  TNameValues row;
  row.reserve(result.ColumnCount());
  for (int i = 0; i < result.ColumnCount(); ++i) row.append({result.Column(i).name, result.Value(i)});
  return row;
}

QStringList RowValues(const TMysqlResult& result) {
  QStringList values;
  values.reserve(result.ColumnCount());
  for (int i = 0; i < result.ColumnCount(); ++i) values.append(result.Value(i));
  return values;
}

QStringList ColumnNames(const TMysqlResult& result) {
  QStringList names;
  names.reserve(result.ColumnCount());
  for (int i = 0; i < result.ColumnCount(); ++i) names.append(result.Column(i).name);
  return names;
}

QStringList NameValueLines(const TNameValues& row) {
  QStringList lines;
  lines.reserve(row.size());
  // A null value joins as empty text, so SQL NULL gives "name=".
  for (const auto& pair : row) lines.append(pair.first + QLatin1Char('=') + pair.second);
  return lines;
}

// The exact match comes first, so among "name" and "Name", asking for "Name" finds "Name".
int ColumnIndexOf(const QStringList& names, const QString& name) {
  const int exact = names.indexOf(name);
  if (exact >= 0) return exact;
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
