/*
 * Builds the SQL text for the database and whole-table commands as plain strings. Identifiers go
 * through QuoteName and values through the caller's quote function. Character-set and collation
 * names are checked as bare words and written unquoted. Single statements come back without ";".
 * The script builders add ";" to each line and compose the single builders, for example
 * CreateDatabase and RenameTable inside RenameDatabaseScript.
 */
#include "ddl/database_statements.h"

#include <QRegularExpression>

#include "schema/sql_text.h"

namespace DdlSql {

namespace {

// Character-set and collation names are server words; anything else never reaches a
// statement unquoted.
bool IsServerWord(const QString& name) {
  // The anchors and "+" demand the whole name and at least one character, so an empty name or
  // "utf8 mb4" fails.
  static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
  return word.match(name).hasMatch();
}

// A name that fails silently drops its clause instead of raising an error.
bool Given(const QString& name) { return !name.isEmpty() && name != QLatin1String("<default>") && IsServerWord(name); }

// Joined with "," and no space: a and b give `a`,`b`.
QString QuotedList(const QStringList& names) {
  QStringList quoted;
  for (const QString& name : names) quoted << QuoteName(name);
  return quoted.join(QLatin1Char(','));
}

}  // namespace

// Example: charset utf8mb4 with Default, collation utf8mb4_bin without gives " DEFAULT CHARACTER
// SET utf8mb4 COLLATE utf8mb4_bin"; the leading space lets it follow the quoted name directly.
QString DatabaseOptionsClause(const TDatabaseOptions& options) {
  QString clause;
  if (Given(options.charset))
    clause += (options.defaultCharset ? QLatin1String(" DEFAULT CHARACTER SET ") : QLatin1String(" CHARACTER SET ")) +
              options.charset;
  if (Given(options.collation))
    clause += (options.defaultCollation ? QLatin1String(" DEFAULT COLLATE ") : QLatin1String(" COLLATE ")) +
              options.collation;
  return clause;
}

QString CreateDatabase(const QString& name, const TDatabaseOptions& options) {
  return QLatin1String("CREATE DATABASE ") + QuoteName(name) + DatabaseOptionsClause(options);
}

QString AlterDatabase(const QString& name, const TDatabaseOptions& options) {
  return QLatin1String("ALTER DATABASE ") + QuoteName(name) + DatabaseOptionsClause(options);
}

QString SelectDatabaseDefaults(const QString& database, const TQuoteValue& quote) {
  return QLatin1String(
             "SELECT `DEFAULT_CHARACTER_SET_NAME`, `DEFAULT_COLLATION_NAME` FROM `INFORMATION_SCHEMA`.`SCHEMATA` "
             "WHERE `SCHEMA_NAME` = ") +
         quote(database);
}

QString SelectDatabaseObjects(const QString& database, const TQuoteValue& quote) {
  // Quoted once and reused in all five selects.
  const QString db = quote(database);
  // The first select counts every TABLE_TYPE except 'VIEW' as a table. Routine kinds come straight
  // from ROUTINE_TYPE.
  return QLatin1String(
             "SELECT 'TABLE' AS `KIND`, `TABLE_NAME` AS `NAME` FROM `INFORMATION_SCHEMA`.`TABLES` "
             "WHERE `TABLE_SCHEMA` = ") +
         db + QLatin1String(" AND `TABLE_TYPE` <> 'VIEW'") +
         QLatin1String(
             " UNION ALL SELECT 'VIEW', `TABLE_NAME` FROM `INFORMATION_SCHEMA`.`TABLES` WHERE `TABLE_SCHEMA` = ") +
         db + QLatin1String(" AND `TABLE_TYPE` = 'VIEW'") +
         QLatin1String(
             " UNION ALL SELECT `ROUTINE_TYPE`, `ROUTINE_NAME` FROM `INFORMATION_SCHEMA`.`ROUTINES` "
             "WHERE `ROUTINE_SCHEMA` = ") +
         db +
         QLatin1String(
             " UNION ALL SELECT 'TRIGGER', `TRIGGER_NAME` FROM `INFORMATION_SCHEMA`.`TRIGGERS` "
             "WHERE `TRIGGER_SCHEMA` = ") +
         db +
         QLatin1String(
             " UNION ALL SELECT 'EVENT', `EVENT_NAME` FROM `INFORMATION_SCHEMA`.`EVENTS` WHERE `EVENT_SCHEMA` = ") +
         db;
}

// Both sides are database-qualified, so the same text both renames and moves a table between
// databases.
QString RenameTable(const QString& database, const QString& table, const QString& toDatabase, const QString& toTable) {
  return QLatin1String("RENAME TABLE ") + QuoteName(database, table) + QLatin1String(" TO ") +
         QuoteName(toDatabase, toTable);
}

QStringList AlterTableRename(const QString& database, const QString& oldName, const QString& newName) {
  return {QLatin1String("ALTER TABLE ") + QuoteName(database, oldName),
          QLatin1String("   RENAME TO ") + QuoteName(database, newName)};
}

QString CreateTableLike(const QString& toDatabase, const QString& toTable, const QString& database,
                        const QString& table) {
  return QLatin1String("CREATE TABLE ") + QuoteName(toDatabase, toTable) + QLatin1String(" LIKE ") +
         QuoteName(database, table);
}

QString CopyRows(const QString& toDatabase, const QString& toTable, const QString& database, const QString& table,
                 const QStringList& columns) {
  const QString into = QLatin1String("INSERT INTO ") + QuoteName(toDatabase, toTable);
  // Without columns both sides use table order, so every column, generated ones too, is written by
  // position.
  if (columns.isEmpty()) return into + QLatin1String(" SELECT * FROM ") + QuoteName(database, table);
  // The same list appears on both sides, so columns pair by name and not by position.
  const QString list = QuotedList(columns);
  return into + QLatin1String(" (") + list + QLatin1String(") SELECT ") + list + QLatin1String(" FROM ") +
         QuoteName(database, table);
}

QString KeepZeroAutoIncrement() {
  // Saves the mode in a session variable that RestoreSqlMode reads back, so both must run on the
  // same connection. NULLIF turns an empty mode into NULL, which CONCAT_WS skips: an empty mode
  // gives "NO_AUTO_VALUE_ON_ZERO", not ",NO_AUTO_VALUE_ON_ZERO".
  return QStringLiteral(
      "SET @wendle_saved_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',', "
      "NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')");
}

QString SelectCopyColumns(const QString& database, const QString& table, const TQuoteValue& quote) {
  // ORDER BY keeps the table's column order for CopyRows.
  return QLatin1String("SELECT `COLUMN_NAME`, `EXTRA` FROM `INFORMATION_SCHEMA`.`COLUMNS` WHERE `TABLE_SCHEMA` = ") +
         quote(database) + QLatin1String(" AND `TABLE_NAME` = ") + quote(table) +
         QLatin1String(" ORDER BY `ORDINAL_POSITION`");
}

bool IsGeneratedExtra(const QString& extra) {
  // MySQL and newer MariaDB: "VIRTUAL GENERATED", "STORED GENERATED"; older MariaDB:
  // "VIRTUAL", "PERSISTENT".
  static const QRegularExpression generated(QStringLiteral("\\b(GENERATED|VIRTUAL|PERSISTENT|STORED)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  // The word boundaries keep "DEFAULT_GENERATED" from matching, because "_" is a word character,
  // so a column with only an expression default is still copied.
  return generated.match(extra).hasMatch();
}

QStringList RenameDatabaseScript(const QString& oldName, const QString& newName, const TDatabaseOptions& options,
                                 const QStringList& tables) {
  // The order is create first, then one rename per table, then the drop. An empty table list gives
  // just the create and the drop.
  QStringList lines{CreateDatabase(newName, options) + QLatin1Char(';')};
  for (const QString& table : tables) lines << RenameTable(oldName, table, newName, table) + QLatin1Char(';');
  lines << SchemaSql::DropDatabase(oldName) + QLatin1Char(';');
  return lines;
}

QStringList CreateDatabaseScriptHead(const QString& database, const QString& serverCreateText) {
  // The server's text is trimmed and used when it is not blank. Otherwise the plain statement has
  // no character set or collation.
  const QString create = serverCreateText.trimmed().isEmpty() ? QLatin1String("CREATE DATABASE ") + QuoteName(database)
                                                              : serverCreateText.trimmed();
  return {create + QLatin1Char(';'), QLatin1String("USE ") + QuoteName(database) + QLatin1Char(';')};
}

}  // namespace DdlSql
