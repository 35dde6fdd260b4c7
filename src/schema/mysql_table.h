#pragma once

#include <QString>
#include <QStringList>

#include "schema/field_definition.h"
#include "schema/foreign_keys.h"
#include "schema/index_definition.h"
#include "schema/owned_list.h"
#include "schema/status_definition.h"
#include "schema/table_rows.h"
#include "schema/triggers.h"

class TMysqlClient;
class TMySQLDatabase;
class TMySQLDatabases;
class TMySQLTable;

// The data sheet's choice of columns ("VisibleColumns" of a table's page state): "*" for
// every column, else the chosen names, each in backticks (doubled inside) and joined
// with commas, so that a name may hold a comma. VisibleColumnNames gives the names, an
// empty list for "*". It also reads the older form, bare names joined with commas: there
// pieces are joined again where they make a name of known, the table's columns.
QStringList VisibleColumnNames(const QString& text, const QStringList& known = {});
QString VisibleColumnsText(const QStringList& names);

// One column of a table: the result column descriptor of the table's SELECT and, once
// "SHOW FULL FIELDS" was read, its parsed definition. Owned by the table's TMySQLFields.
struct TMySQLField {
  QString FieldName;
  QString TableName;
  QString DefaultValue;
  int FieldType = 0;  // the protocol's type number
  quint32 Length = 0;
  quint32 Max_Length = 0;
  quint32 Flags = 0;  // TColumnFlag bits
  quint32 Decimals = 0;
  QString Org_name, Org_table, Db, Catalog;
  quint32 Charsetnr = 0;
  TMyField FieldData;
  bool HasFieldData = false;  // FieldData was read from the server
};
using TMySQLFields = TOwnedList<TMySQLField>;

// One "SHOW INDEX" row of a table (one indexed column). A multi-column index gives one
// item per column, with the same IndexName, in key order. Owned by TMySQLIndexes.
struct TMySQLIndex {
  QString IndexName;
  QString TableName;
  TCreateIndexType CreateIndexType = citNone;
  TIndexType IndexType = itNone;
  QString DatabaseName;
  QString FieldName;
  int MaxLen = 0;  // key-part length, 0 = whole column
  TIndexSortType IndexSortType = isNone;
  TMyIndex IndexData;
  TMySQLTable* Table = nullptr;
};
using TMySQLIndexes = TOwnedList<TMySQLIndex>;

// One table or view of a database with its columns, indexes, foreign keys, status row,
// triggers and the rows of the data sheet's current page. Each collection loads once,
// on first use, and again only through its Refresh. Owned by its TMySQLDatabase.
// Statements go through the owning TMySQLDatabases (OnQuery, OnError, OnRow).
class TMySQLTable {
 public:
  TMySQLTable(TMySQLDatabase* database, const QString& tableName, bool isView = false);
  TMySQLTable(const TMySQLTable&) = delete;
  TMySQLTable& operator=(const TMySQLTable&) = delete;

  TMySQLDatabase* Database() const { return m_database; }
  TMySQLDatabases* Root() const;
  TMysqlClient* Client() const;

  QString TableName;
  QString DatabaseName;
  bool IsView = false;
  QString Collation;  // from the status row

  TMySQLFields Fields;
  TMySQLIndexes Indexes;
  TMySQLForeignKeys ForeignKeys;
  TMyStatus Status;
  TTriggers Triggers;
  bool StatusLoaded = false;
  bool FieldsLoaded = false;
  bool FullFieldsLoaded = false;  // every column carries FieldData
  bool IndexesLoaded = false;
  bool ForeignKeysLoaded = false;
  bool TriggersLoaded = false;

  // State of the data sheet's page; the page operations live with the data sheet.
  TMySQLRows Rows;
  bool Loaded = false;
  QString LastRefreshString;
  qint32 Limit = 100;
  qint32 StartRow = 0;
  bool AtEnd = false;
  bool AtStart = true;
  qint32 RowsFetched = 0;
  QString OrderColumnName;
  int OrderType = 0;  // 0 none, 1 ascending, 2 descending
  QString VisibleColumns = QStringLiteral("*");
  QString WhereClause;

  // Each returns whether the collection is loaded afterwards.
  bool LoadFields();
  bool LoadIndexes();
  bool LoadForeignKeys();
  bool LoadStatus();
  bool RefreshFields();
  bool RefreshIndexes();
  bool RefreshForeignKeys();
  bool RefreshStatus();
  void RefreshAll();

  TMySQLField* Field(int i) const { return Fields.Item(i); }
  TMySQLIndex* Index(int i) const { return Indexes.Item(i); }
  TMySQLForeignKey* ForeignKey(int i) const { return ForeignKeys.Item(i); }
  // Column by name, letter case ignored; nullptr when none.
  TMySQLField* FieldByName(const QString& name) const;

  bool HasAutoIncrement() const;
  // Same number of columns, and pairwise the same wire type and length.
  bool SameColumns(const TMySQLTable& other) const;
  bool IsColumnVisible(int i) const;
  // The values of row i of DESCRIBE, one per line; empty when there is no such row.
  QStringList DescribeRow(int i);
  // Row i of SHOW FULL FIELDS as "name=value" lines.
  QStringList FullFieldsRow(int i);

  // Reads the triggers again when reload is set; returns their number.
  int LoadTriggers(bool reload);
  // Creates the trigger on this table; the record's schema and table are this table's.
  // definerClause names its definer ("DEFINER=..."); empty: the account's own.
  bool AddTrigger(const TStringTrigger& trigger, const QString& definerClause = QString());
  bool DropTrigger(const QString& name);
  // Puts the trigger's body as it was written (SHOW CREATE TRIGGER) into its record, in
  // place of the triggers view's, whose literals are resolved already; an edit sends it
  // back under the trigger's mode. False when the server does not show it.
  bool ReadTriggerSource(const QString& name);
  // Replaces the trigger oldName by trigger. The new one keeps the old one's definer and
  // is made under the old one's sql_mode, so its body means what it meant. The old
  // trigger is never lost: the change is one statement where the server allows it,
  // otherwise the old trigger is put back when the new one fails. The failure stays in
  // Root()->LastError().
  bool ReplaceTrigger(const QString& oldName, const TStringTrigger& trigger);

 private:
  bool ReadFieldsFromSelect();
  bool ReadFullFields();
  void ResolveTextDefaults();
  bool CreateTrigger(const TStringTrigger& trigger, bool orReplace, const QString& definerClause);
  bool RestoreTrigger(const TStringTrigger& old);
  QString QualifiedName() const;

  TMySQLDatabase* m_database;
};
