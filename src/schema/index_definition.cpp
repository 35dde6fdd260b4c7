/*
 * Turns SHOW INDEX rows into TMyIndex values and renders them back as CREATE INDEX statements or
 * CREATE TABLE key clauses. A row is loaded by position or by column name into RawRow.
 * TakeFromRawRow then derives the name, kind, method, prefix length, order and first key part from
 * it, and AddPart appends the parts of the index's later rows. Rendering goes through ColumnPart,
 * which uses Parts while they still match Columns and otherwise builds parts from Columns, SubPart
 * and SortType.
 */
#include "schema/index_definition.h"

#include "schema/name_values.h"
#include "schema/sql_text.h"

// Names in TRawColumn order; the by-name loader looks each one up to fill the matching RawRow
// slot.
const char* const TMyIndex::RawColumnNames[TMyIndex::rcCount] = {
    "Table",       "Non_unique", "Key_name", "Seq_in_index", "Column_name", "Collation",
    "Cardinality", "Sub_part",   "Packed",   "Null",         "Index_type",  "Comment"};

QString KindWord(TCreateIndexType kind) {
  switch (kind) {
    case citUnique: return QStringLiteral("UNIQUE");
    case citFulltext: return QStringLiteral("FULLTEXT");
    case citSpatial: return QStringLiteral("SPATIAL");
    default: return QString();
  }
}

QString MethodName(TIndexType method) {
  switch (method) {
    case itBTREE: return QStringLiteral("BTREE");
    case itFULLTEXT: return QStringLiteral("FULLTEXT");
    case itHASH: return QStringLiteral("HASH");
    case itRTREE: return QStringLiteral("RTREE");
    default: return QString();
  }
}

TIndexType MethodCode(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("BTREE")) return itBTREE;
  if (t == QLatin1String("FULLTEXT")) return itFULLTEXT;
  if (t == QLatin1String("HASH")) return itHASH;
  if (t == QLatin1String("RTREE")) return itRTREE;
  return itNone;
}

void TMyIndex::LoadFromIndexRow(const QStringList& values) {
  // RawRow is rebuilt with rcCount empty texts first, so TakeFromRawRow can read every position
  // whatever the row's length.
  RawRow = QStringList();
  for (int i = 0; i < rcCount; ++i) RawRow.append(QString());
  if (values.size() >= rcCount) {
    for (int i = 0; i < rcCount; ++i) RawRow[i] = values.at(i);
  } else if (values.size() <= 9) {
    for (int i = 0; i < qMin<int>(values.size(), 8); ++i) RawRow[i] = values.at(i);
    if (values.size() == 9) RawRow[rcComment] = values.at(8);
  }
  // Positional rows carry no Expression column, so an expression from an earlier load must not
  // linger.
  Expression.clear();
  TakeFromRawRow();
}

void TMyIndex::LoadFromIndexRow(const QStringList& columnNames, const QStringList& values) {
  RawRow = QStringList();
  for (int i = 0; i < rcCount; ++i) {
    // A column the row lacks, or a value list shorter than the names, leaves that slot empty.
    const int found = ColumnIndexOf(columnNames, QLatin1String(RawColumnNames[i]));
    RawRow.append(found >= 0 && found < values.size() ? values.at(found) : QString());
  }
  const int expression = ColumnIndexOf(columnNames, QStringLiteral("Expression"));
  Expression = expression >= 0 && expression < values.size() ? values.at(expression) : QString();
  TakeFromRawRow();
}

void TMyIndex::TakeFromRawRow() {
  Name = RawRow.at(rcKeyName);
  Table = RawRow.at(rcTable);
  // A named column gives one part. An expression-only part gives one empty name, the single empty
  // Columns entry the Expression field describes. Neither gives no columns and, below, no parts.
  if (!RawRow.at(rcColumnName).isEmpty())
    Columns = QStringList{RawRow.at(rcColumnName)};
  else if (!Expression.isEmpty())
    Columns = QStringList{QString()};
  else
    Columns = QStringList();
  Method = MethodCode(RawRow.at(rcIndexType));
  // toInt yields 0 for an empty or non-numeric Sub_part, which means the whole column.
  SubPart = RawRow.at(rcSubPart).toInt();
  // MariaDB 10.8 and MySQL 8 keep descending parts and show them as 'D'.
  const QString order = RawRow.at(rcCollation).trimmed().toUpper();
  SortType = order == QLatin1String("D") ? isDesc : order == QLatin1String("A") ? isAsc : isNone;
  // The kind follows from the row, so a loaded entry renders as the index it came from.
  const QString type = RawRow.at(rcIndexType).trimmed().toUpper();
  // Example: Index_type "BTREE" with Non_unique "0" gives citUnique (and Method itBTREE);
  // Index_type "FULLTEXT" gives citFulltext whatever Non_unique says.
  if (type == QLatin1String("FULLTEXT"))
    Kind = citFulltext;
  else if (type == QLatin1String("SPATIAL"))
    Kind = citSpatial;
  else if (RawRow.at(rcNonUnique).trimmed() == QLatin1String("0"))
    Kind = citUnique;
  else
    Kind = citNone;
  // The server reports a SPATIAL key's length (32) but refuses one when it is given.
  if (Kind == citSpatial) SubPart = 0;
  Parts.clear();
  // Only this row's column enters Parts; the later rows of the same index arrive through AddPart.
  if (!Columns.isEmpty()) Parts.append(TIndexPart{Columns.at(0), Expression, SubPart, SortType});
}

void TMyIndex::AddPart(const TMyIndex& next) {
  // Parts and Columns grow together, which keeps them aligned so ColumnPart goes on rendering from
  // Parts.
  Parts += next.Parts;
  Columns += next.Columns;
}

QString TIndexPart::Text() const {
  QString text =
      Column.isEmpty() && !Expression.isEmpty() ? QLatin1Char('(') + Expression + QLatin1Char(')') : QuoteName(Column);
  if (SubPart > 0 && !Column.isEmpty()) text += QLatin1Char('(') + QString::number(SubPart) + QLatin1Char(')');
  if (SortType == isDesc) text += QLatin1String(" DESC");
  return text;
}

QString TMyIndex::ColumnPart() const {
  QStringList texts;
  // Parts are used only when each one names the Columns entry at the same position. Example: if
  // Columns was changed from [a,b] to [a,c], the check fails and the result is " (`a`,`c`)",
  // without per-part lengths or orders.
  bool fromParts = !Parts.isEmpty() && Parts.size() == Columns.size();
  for (int i = 0; fromParts && i < Parts.size(); ++i) fromParts = Parts.at(i).Column == Columns.at(i);
  if (fromParts) {
    for (TIndexPart part : Parts) {
      // part is a copy, so zeroing its length here leaves Parts unchanged.
      if (Kind == citSpatial) part.SubPart = 0;
      texts.append(part.Text());
    }
  } else {
    // SubPart and SortType belong to the whole index, so they are applied only when it has a
    // single column.
    const bool single = Columns.size() == 1;
    for (const QString& column : Columns)
      texts.append(
          TIndexPart{column, QString(), single && Kind != citSpatial ? SubPart : 0, single ? SortType : isNone}.Text());
  }
  return QLatin1String(" (") + texts.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TMyIndex::CreateIndexText() const {
  const QString kind = KindWord(Kind);
  const QString table = Database.isEmpty() ? QuoteName(Table) : QuoteName(Database, Table);
  return QLatin1String("CREATE ") + (kind.isEmpty() ? QString() : kind + QLatin1Char(' ')) + QLatin1String("INDEX ") +
         QuoteName(Name) + QLatin1String(" ON ") + table + ColumnPart();
}

QString TMyIndex::KeyClauseText() const {
  // PRIMARY KEY is written without a name or kind word; IsPrimary ignores letter case.
  if (IsPrimary()) return QLatin1String("PRIMARY KEY") + ColumnPart();
  const QString kind = KindWord(Kind);
  return (kind.isEmpty() ? QString() : kind + QLatin1Char(' ')) + QLatin1String("KEY ") + QuoteName(Name) +
         ColumnPart();
}
