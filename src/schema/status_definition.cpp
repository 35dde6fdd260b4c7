/*
 * Fills a TMyStatus from one SHOW TABLE STATUS row by column name and hands its fields back as a
 * list. ColumnNames, Field and Texts each list the eighteen fields in one shared order, so index i
 * means the same column in all three, and adding or moving a field means changing all three
 * together. LoadFromStatusRow walks that order, looks each name up among the row's own column
 * names and copies the matching value.
 */
#include "schema/status_definition.h"

#include "schema/name_values.h"

namespace {

// Index i must lie in 0 to 17. LoadFromStatusRow passes only indices of ColumnNames, which has
// exactly as many entries as this array.
QString* Field(TMyStatus& s, int i) {
  QString* const fields[] = {&s.Name,           &s.Engine,         &s.Version,         &s.Row_format,   &s.Rows,
                             &s.Avg_row_length, &s.Data_length,    &s.Max_data_length, &s.Index_length, &s.Data_free,
                             &s.Auto_increment, &s.Create_time,    &s.Update_time,     &s.Check_time,   &s.Collation,
                             &s.Checksum,       &s.Create_options, &s.Comment};
  return fields[i];
}

}  // namespace

const QStringList& TMyStatus::ColumnNames() {
  static const QStringList names{QStringLiteral("Name"),           QStringLiteral("Engine"),
                                 QStringLiteral("Version"),        QStringLiteral("Row_format"),
                                 QStringLiteral("Rows"),           QStringLiteral("Avg_row_length"),
                                 QStringLiteral("Data_length"),    QStringLiteral("Max_data_length"),
                                 QStringLiteral("Index_length"),   QStringLiteral("Data_free"),
                                 QStringLiteral("Auto_increment"), QStringLiteral("Create_time"),
                                 QStringLiteral("Update_time"),    QStringLiteral("Check_time"),
                                 QStringLiteral("Collation"),      QStringLiteral("Checksum"),
                                 QStringLiteral("Create_options"), QStringLiteral("Comment")};
  return names;
}

void TMyStatus::LoadFromStatusRow(const QStringList& columnNames, const QStringList& values) {
  const QStringList& names = ColumnNames();
  for (int i = 0; i < names.size(); ++i) {
    // A negative index from ColumnIndexOf means the row has no such column. A missing column, or
    // an index past the values given, leaves the field empty.
    int at = ColumnIndexOf(columnNames, names.at(i));
    if (at < 0 && i == 1) at = ColumnIndexOf(columnNames, QStringLiteral("Type"));  // before 4.1
    *Field(*this, i) = at >= 0 && at < values.size() ? values.at(at) : QString();
  }
}

QStringList TMyStatus::Texts() const {
  return {Name,        Engine,          Version,      Row_format, Rows,           Avg_row_length,
          Data_length, Max_data_length, Index_length, Data_free,  Auto_increment, Create_time,
          Update_time, Check_time,      Collation,    Checksum,   Create_options, Comment};
}
