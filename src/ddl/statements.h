#pragma once

#include <QString>
#include <QStringList>

#include "mysql/server_version.h"
#include "schema/index_definition.h"
#include "schema/statements.h"

// The text of every statement the structure commands send: columns, indexes, primary
// and foreign keys, tables. Plain functions: no client, no widgets. Each returns the
// statement as lines (joined with line breaks it is one statement); names go through
// QuoteName, values through the quote function given.
namespace DdlSql {

// Where a changed or added column goes: where it is, first, or after a column.
struct TColumnPosition {
  enum TKind { Keep, First, After };
  TKind kind = Keep;
  QString after;
  static TColumnPosition AtFirst() { return {First, {}}; }
  static TColumnPosition AfterColumn(const QString& name) { return {After, name}; }
};
// "", " FIRST" or " AFTER `name`".
QString PositionText(const TColumnPosition& position);

// ---- columns ----
// ALTER TABLE `db`.`table` / ADD COLUMN clause[ FIRST| AFTER `c`]
QStringList AddColumn(const QString& database, const QString& table, const QString& clause,
                      const TColumnPosition& position = {});
// ALTER TABLE `db`.`table` / CHANGE COLUMN `old` clause[ position]
QStringList ChangeColumn(const QString& database, const QString& table, const QString& oldName, const QString& clause,
                         const TColumnPosition& position = {});
// ALTER TABLE `db`.`table` / RENAME COLUMN `old` TO `new` (servers that have it).
QStringList RenameColumn(const QString& database, const QString& table, const QString& oldName, const QString& newName);
// ALTER TABLE `db`.`table` / DROP COLUMN `column`
QStringList DropColumn(const QString& database, const QString& table, const QString& column);
// MariaDB 10.5.2 and later, MySQL 8.0.3 and later know RENAME COLUMN.
bool HasRenameColumn(const TServerVersion& version);

// The column's definition as SHOW CREATE TABLE gives it, without its name and without the
// comma that ends the line ("int(11) NOT NULL DEFAULT 0 COMMENT 'x'"); empty when the
// text has no such column. Names may be quoted with backticks or double quotes.
QString ColumnDefinitionFromCreate(const QString& createText, const QString& column);
// The parts of such a definition a column record cannot hold: the generated-column part
// ("GENERATED ALWAYS AS (expr) VIRTUAL", also the short "AS (expr) STORED") and an inline
// CHECK constraint ("CHECK (expr)"); empty when absent.
struct TColumnExtras {
  QString generated;
  QString check;
  QString srid;  // a spatial column's reference system (MySQL 8): "/*!80003 SRID 4326 */"
};
TColumnExtras ColumnExtras(const QString& definition);

// ---- indexes ----
// DROP INDEX `name` ON `db`.`table`, or ALTER TABLE `db`.`table` DROP PRIMARY KEY for the
// index named exactly PRIMARY.
QStringList DropIndex(const QString& database, const QString& table, const QString& name);
// CREATE [kind ]INDEX `name` ON `db`.`table` (...)
QStringList CreateIndex(const QString& database, const QString& table, TMyIndex index);
// One statement that drops the old index and adds the new one, so a failure leaves the
// old index in place: ALTER TABLE `db`.`table` / DROP INDEX `old`, / ADD key clause
// [options] (the index options as IndexOptionsFromCreate gives them).
QStringList ReplaceIndex(const QString& database, const QString& table, const QString& oldName, const TMyIndex& index,
                         const QString& options = QString());
// What SHOW CREATE TABLE prints after the key's column list: "USING BTREE COMMENT 'x'",
// "WITH PARSER `ngram`", "IGNORED", "/*!80000 INVISIBLE */"; empty when none or when
// the text has no key of that name ("PRIMARY" for the primary key).
QString IndexOptionsFromCreate(const QString& createText, const QString& indexName);
// Index options with the method changed: the USING clause of options replaced by
// USING method (left out for an empty method).
QString IndexOptionsWithMethod(const QString& options, const QString& method);
// ALTER TABLE `db`.`table` / [DROP PRIMARY KEY, ]ADD PRIMARY KEY (`a`,`b`): one statement.
QStringList DefinePrimaryKey(const QString& database, const QString& table, bool dropExisting,
                             const QStringList& columns);

// ---- foreign keys ----
struct TForeignKeyInput {
  QString symbol;  // constraint name; empty: the server names it
  QString id;      // index name after FOREIGN KEY; empty: none
  QStringList columns;
  QString referenceDatabase;  // empty: the table's own database
  QString referenceTable;
  QStringList referenceColumns;
  QString onDelete;  // RESTRICT, CASCADE, SET NULL, NO ACTION, SET DEFAULT or empty
  QString onUpdate;
};
// The actions ON DELETE and ON UPDATE take: RESTRICT, CASCADE, SET NULL, NO ACTION,
// SET DEFAULT.
const QStringList& ReferenceActions();
// True for the actions ON DELETE / ON UPDATE take (and for empty: no clause).
bool IsReferenceAction(const QString& action);
// ALTER TABLE `db`.`table` ADD [CONSTRAINT `s` ]FOREIGN KEY[ `id`] (...) REFERENCES `rdb`.`rt` (...)
// [ON DELETE a][ON UPDATE a]; actions other than the five the server knows are left out.
QStringList AddForeignKey(const QString& database, const QString& table, const TForeignKeyInput& key);
// ALTER TABLE `db`.`table` DROP FOREIGN KEY `constraint`
QStringList DropForeignKey(const QString& database, const QString& table, const QString& constraint);

}  // namespace DdlSql

struct TMyField;

namespace DdlSql {

// Table options of CREATE TABLE and of ALTER TABLE in the table designer; an empty text
// leaves the option out ("(default)" as collation and "DEFAULT" as row format too, in
// create mode).
struct TTableOptions {
  QString engine;
  QString charset;
  QString collation;
  QString comment;
  QString rowFormat;
};

// CREATE TABLE `db`.`table` / ( / columns, PRIMARY KEY, keys / ) / options line. With no
// column only the first line and the options line. ENGINE= (TYPE= for servers of 4.0,
// version class 1).
QStringList CreateTable(const QString& database, const QString& table, const QList<TMyField>& columns,
                        const QList<TMyIndex>& indexes, const TTableOptions& options, int versionClass,
                        const TQuoteValue& quote);
// One ALTER TABLE `db`.`old` with the options that differ between before and after (a
// comment emptied counts) and, when the name changed (exact comparison), RENAME TO; empty
// when nothing changed.
QStringList AlterTableOptions(const QString& database, const QString& oldName, const QString& newName,
                              const TTableOptions& before, const TTableOptions& after, int versionClass,
                              const TQuoteValue& quote);

// The column clause of an edited column: the record's DefinitionText with every value
// quoted by quote, keeping what the record cannot hold from the column's definition as
// SHOW CREATE TABLE gave it (a generated column's expression, an inline CHECK, a spatial
// column's SRID while it stays spatial).
QString ColumnClause(const TMyField& field, const QString& createDefinition, const TQuoteValue& quote);

}  // namespace DdlSql
