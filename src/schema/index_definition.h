#pragma once

#include <QString>
#include <QStringList>

enum TCreateIndexType : int { citNone = 0, citUnique = 1, citFulltext = 2, citSpatial = 3 };
enum TIndexType : int { itNone = 0, itBTREE = 1, itFULLTEXT = 2, itHASH = 3, itRTREE = 4 };
enum TIndexSortType : int { isNone = 0, isAsc = 1, isDesc = 2 };

// One entry of an index (one "SHOW INDEX" row, that is one indexed column), or a whole
// index the index dialog and the table designer build. Renders CREATE INDEX and the key
// clause of CREATE TABLE. A plain value; the model's TMySQLIndex owns the one it loaded.
struct TMyIndex {
  // Positions in RawRow: the "SHOW INDEX" columns the program reads.
  enum TRawColumn {
    rcTable, rcNonUnique, rcKeyName, rcSeqInIndex, rcColumnName, rcCollation,
    rcCardinality, rcSubPart, rcPacked, rcNull, rcIndexType, rcComment, rcCount
  };
  static const char* const RawColumnNames[rcCount];

  QString Name;  // "PRIMARY" for the primary key
  TCreateIndexType Kind = citNone;
  TIndexType Method = itNone;
  QString Table;
  QString Database;    // empty: the statement names the table alone
  QStringList Columns;  // indexed column names, in key order
  int SubPart = 0;      // key-part length in characters; 0 = whole column
  TIndexSortType SortType = isNone;
  QStringList RawRow;  // rcCount texts

  // The row's values in column order: twelve or more values fill RawRow from the first
  // twelve; nine or fewer (oldest servers) fill Table..Sub_part and Comment; ten or
  // eleven fill nothing.
  void LoadFromIndexRow(const QStringList& values);
  // The row by column name, as today's servers (fourteen or fifteen columns) give it.
  void LoadFromIndexRow(const QStringList& columnNames, const QStringList& values);
  // CREATE [UNIQUE |FULLTEXT |SPATIAL ]INDEX `name` ON [`db`.]`table` (`col`[(n)],...)
  QString CreateIndexText() const;
  // KEY `name` (...), UNIQUE KEY, FULLTEXT KEY, SPATIAL KEY; PRIMARY KEY (...) for PRIMARY.
  QString KeyClauseText() const;
  // " (`a`,`b`)" or, for one column with a SubPart, " (`a`(10))".
  QString ColumnPart() const;
  bool IsPrimary() const { return Name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0; }

 private:
  void TakeFromRawRow();
};

// "", "UNIQUE", "FULLTEXT", "SPATIAL".
QString KindWord(TCreateIndexType kind);
// "", "BTREE", "FULLTEXT", "HASH", "RTREE".
QString MethodName(TIndexType method);
// Method of an index type text (trimmed, letter case ignored); itNone when unknown.
TIndexType MethodCode(const QString& text);
