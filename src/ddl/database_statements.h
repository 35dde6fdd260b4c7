#pragma once

#include <QString>
#include <QStringList>

#include "schema/statements.h"

// The text of the statements of the database and whole-table commands: create, change,
// rename and show databases; rename, duplicate and move tables; the reads they need
// first. Plain functions: no client, no widgets. Names go through QuoteName, values
// through the quote function given.
namespace DdlSql {

// The character set and collation of CREATE and ALTER DATABASE. An empty text (or
// "<default>") leaves the clause out; "Default" writes DEFAULT before the word.
struct TDatabaseOptions {
  QString charset;
  bool defaultCharset = false;
  QString collation;
  bool defaultCollation = false;
};

// " [DEFAULT ]CHARACTER SET cs[ [DEFAULT ]COLLATE co]"; empty without either. The names
// are server words, never quoted: a name with anything but letters, digits and "_" is
// left out.
QString DatabaseOptionsClause(const TDatabaseOptions& options);
// CREATE DATABASE `name` + options clause
QString CreateDatabase(const QString& name, const TDatabaseOptions& options);
// ALTER DATABASE `name` + options clause
QString AlterDatabase(const QString& name, const TDatabaseOptions& options);
// The database's own character set and collation (INFORMATION_SCHEMA.SCHEMATA).
QString SelectDatabaseDefaults(const QString& database, const TQuoteValue& quote);
// Every object the database holds, as rows of kind and name, tables first: kinds
// "TABLE" (also sequences), "VIEW", "PROCEDURE", "FUNCTION" (and the server's other
// routine kinds), "TRIGGER", "EVENT".
QString SelectDatabaseObjects(const QString& database, const TQuoteValue& quote);

// RENAME TABLE `db`.`table` TO `toDb`.`toTable`
QString RenameTable(const QString& database, const QString& table, const QString& toDatabase, const QString& toTable);
// "ALTER TABLE `db`.`old`", "   RENAME TO `db`.`new`": the new name stays in the same
// database whatever the connection's current one is.
QStringList AlterTableRename(const QString& database, const QString& oldName, const QString& newName);

// CREATE TABLE `toDb`.`to` LIKE `db`.`table`: the columns, keys, defaults and options of
// the source; refused when the target exists.
QString CreateTableLike(const QString& toDatabase, const QString& toTable, const QString& database,
                        const QString& table);
// INSERT INTO `toDb`.`to` (`a`,`b`) SELECT `a`,`b` FROM `db`.`table`, with the columns
// given (generated columns left out by the caller; invisible ones named, so they are
// copied too); "*" forms without columns.
QString CopyRows(const QString& toDatabase, const QString& toTable, const QString& database, const QString& table,
                 const QStringList& columns);
// Keeps the session's sql_mode (SchemaSql::RestoreSqlMode puts it back) and adds
// NO_AUTO_VALUE_ON_ZERO, so a copied 0 in an auto-increment column stays 0.
QString KeepZeroAutoIncrement();
// The table's columns in order with their EXTRA text (generated columns say so there).
QString SelectCopyColumns(const QString& database, const QString& table, const TQuoteValue& quote);
// True for an EXTRA text of a generated column: the server computes it, a copy must not
// write it.
bool IsGeneratedExtra(const QString& extra);

// The SQL-only text of "Rename database": the new database with the old one's
// character set and collation, one RENAME TABLE per table, DROP DATABASE of the old one,
// each ending in ";".
QStringList RenameDatabaseScript(const QString& oldName, const QString& newName, const TDatabaseOptions& options,
                                 const QStringList& tables);

// The head of "Show CREATE statement" of a database: the server's CREATE DATABASE text
// (or a plain one when it gave none) and USE, each ending in ";".
QStringList CreateDatabaseScriptHead(const QString& database, const QString& serverCreateText);

}  // namespace DdlSql
