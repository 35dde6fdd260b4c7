#pragma once

#include <QString>
#include <QStringList>

// One table's "SHOW TABLE STATUS" row as texts (NULL reads as empty). Read by column
// name, so the twenty-column rows of today's servers and the fifteen-column rows of the
// oldest ones (which call the engine "Type") both fill it. Owned by its TMySQLTable.
struct TMyStatus {
  QString Name, Engine, Version, Row_format, Rows, Avg_row_length, Data_length, Max_data_length, Index_length,
      Data_free, Auto_increment, Create_time, Update_time, Check_time, Collation, Checksum, Create_options, Comment;

  void LoadFromStatusRow(const QStringList& columnNames, const QStringList& values);
  // The eighteen texts in the order above.
  QStringList Texts() const;
  static const QStringList& ColumnNames();
};
