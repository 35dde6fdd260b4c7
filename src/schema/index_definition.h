#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum TCreateIndexType : int { citNone = 0, citUnique = 1, citFulltext = 2, citSpatial = 3 };
enum TIndexType : int { itNone = 0, itBTREE = 1, itFULLTEXT = 2, itHASH = 3, itRTREE = 4 };
enum TIndexSortType : int { isNone = 0, isAsc = 1, isDesc = 2 };

// One key part as the server describes it: a column with its prefix length and order,
// or (Column empty) an expression.
struct TIndexPart {
  QString Column;
  QString Expression;  // a functional key part as the server shows it; rendered in parentheses
  int SubPart = 0;     // prefix length in characters; 0 = whole column
  TIndexSortType SortType = isNone;
  // `col`, `col`(10), `col` DESC, (expr) ...
  QString Text() const;
};

// One entry of an index (one "SHOW INDEX" row, that is one indexed column), or a whole
// index the index dialog and the table designer build. Renders CREATE INDEX and the key
// clause of CREATE TABLE. A plain value; the model's TMySQLIndex owns the one it loaded.
struct TMyIndex {
  // Positions in RawRow: the "SHOW INDEX" columns the program reads.
  enum TRawColumn {
    rcTable,
    rcNonUnique,
    rcKeyName,
    rcSeqInIndex,
    rcColumnName,
    rcCollation,
    rcCardinality,
    rcSubPart,
    rcPacked,
    rcNull,
    rcIndexType,
    rcComment,
    rcCount
  };
  static const char* const RawColumnNames[rcCount];

  QString Name;  // "PRIMARY" for the primary key
  TCreateIndexType Kind = citNone;
  TIndexType Method = itNone;
  QString Table;
  QString Database;     // empty: the statement names the table alone
  QStringList Columns;  // indexed column names, in key order
  int SubPart = 0;      // key-part length in characters; 0 = whole column
  TIndexSortType SortType = isNone;
  QString Expression;  // functional key part (Columns then holds one empty name)
  // The key parts as read, one per "SHOW INDEX" row (AddPart adds the later rows). They
  // are rendered while they name the entries of Columns; an index built by hand, or
  // whose Columns were changed, renders from Columns, SubPart and SortType.
  QList<TIndexPart> Parts;
  QStringList RawRow;  // rcCount texts

  // The row's values in column order: twelve or more values fill RawRow from the first
  // twelve; nine or fewer (oldest servers) fill Table..Sub_part and Comment; ten or
  // eleven fill nothing.
  void LoadFromIndexRow(const QStringList& values);
  // The row by column name, as today's servers (fourteen or fifteen columns) give it.
  // An "Expression" column (servers with functional key parts) is read when present.
  void LoadFromIndexRow(const QStringList& columnNames, const QStringList& values);
  // Adds the key part of next, a later "SHOW INDEX" row of the same index.
  void AddPart(const TMyIndex& next);
  // CREATE [UNIQUE |FULLTEXT |SPATIAL ]INDEX `name` ON [`db`.]`table` (`col`[(n)],...)
  QString CreateIndexText() const;
  // KEY `name` (...), UNIQUE KEY, FULLTEXT KEY, SPATIAL KEY; PRIMARY KEY (...) for PRIMARY.
  QString KeyClauseText() const;
  // " (`a`,`b`)" or, for one column with a SubPart, " (`a`(10))"; from Parts when they
  // fit: " (`a`(10) DESC,`b`,(`c` + 1))". A SPATIAL key never takes a prefix length.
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
