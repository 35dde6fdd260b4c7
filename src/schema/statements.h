#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "schema/addon_database.h"
#include "schema/triggers.h"

// Puts a value between single quotes, escaped the way the receiving connection reads
// it. Builders take it instead of escaping themselves, so the escape can follow the
// connection (its character set and sql_mode) without touching any builder.
using TQuoteValue = std::function<QString(const QString&)>;

// The text of every statement the schema model and the add-on database send. Plain
// functions: no client, no widgets. Names always go through QuoteName, values through
// the quote function given, LIKE patterns built from a name through EscapeLikePattern.
namespace SchemaSql {

// ---- server-wide lists ----
QString ShowDatabases();
QString ShowCharacterSet();
// SELECT * FROM `database`.`table`
QString SelectAll(const QString& database, const QString& table);
// Parameters of every routine, in order, for servers without `mysql`.`proc`.
QString SelectRoutineParameters();

// ---- one database ----
QString ShowCreateDatabase(const QString& database);
QString CreateDatabaseIfNotExists(const QString& database);
// SHOW [FULL] TABLES FROM `database`; FULL adds the table type (servers of 5.0 on).
QString ShowTables(const QString& database, bool full);
// The same, narrowed to one name (a LIKE pattern matching that name only).
QString ShowTablesLike(const QString& database, bool full, const QString& table, const TQuoteValue& quote);
QString ShowTableStatus(const QString& database);
QString ShowTableStatusLike(const QString& database, const QString& table, const TQuoteValue& quote);

// ---- one table ----
// One row, for the result's column descriptions.
QString SelectFirstRow(const QString& database, const QString& table);
QString ShowFullFields(const QString& database, const QString& table);
QString Describe(const QString& database, const QString& table);
QString ShowIndex(const QString& database, const QString& table);
QString ShowCreateTable(const QString& database, const QString& table);
// The columns' defaults as INFORMATION_SCHEMA.COLUMNS gives them.
QString SelectColumnDefaults(const QString& database, const QString& table, const TQuoteValue& quote);
QString DropTableIfExists(const QString& database, const QString& table);
QString DropDatabase(const QString& database);
QString DropTable(const QString& database, const QString& table);
QString DropViewIfExists(const QString& database, const QString& view);
QString TruncateTable(const QString& database, const QString& table);

// ---- triggers ----
// The table's rows of INFORMATION_SCHEMA.TRIGGERS.
QString SelectTriggers(const QString& database, const QString& table, const TQuoteValue& quote);
// "DEFINER='user'@'host'" of a "user@host" text (split at its last "@"); empty when the
// text names no host.
QString DefinerClause(const QString& userAtHost, const TQuoteValue& quote);
// CREATE [OR REPLACE] [definer] TRIGGER on `database`.`table` with the trigger's name,
// timing, event and body (the trigger's own Schema and Table are not used). Servers with
// the triggers view name a trigger within its database (nameInDatabase); older ones
// name it bare. Timing and event go in as words: the caller accepts only the server's.
QString CreateTrigger(const QString& database, const QString& table, const TStringTrigger& trigger, bool nameInDatabase,
                      bool orReplace, const QString& definerClause = QString());
// SHOW CREATE TRIGGER `database`.`name`: its third column holds the statement as it was
// written, literals untouched (the triggers view gives the body with them resolved).
QString ShowCreateTrigger(const QString& database, const QString& name);
// The body of a CREATE TRIGGER text: what follows FOR EACH ROW (and a FOLLOWS or PRECEDES
// clause), outside quoted names and comments; empty when there is none.
QString TriggerBodyOfCreate(const QString& create);
// Servers with the triggers view drop `database`.`name`; older ones `table`.`name`.
QString DropTrigger(const QString& database, const QString& table, const QString& name, bool nameInDatabase);
// Keeps the session's sql_mode in a user variable and sets another one for the next
// statements; RestoreSqlMode puts the kept one back.
QString SaveAndSetSqlMode(const QString& sqlMode, const TQuoteValue& quote);
QString RestoreSqlMode();

// ---- the add-on database ----
// Table options of the add-on tables: names and bodies are the user's text, so utf8mb4
// where the server has it (5.5.3 on).
QString AddonTableOptions(unsigned long serverVersion);
QString CreateRawTriggersTable(const QString& addonDatabase);
QString CreateAddonTriggersTable(const QString& addonDatabase, const QString& tableOptions);
QString CreateTemplatesTable(const QString& addonDatabase, const QString& tableOptions);
// `Type_from` is an ENUM of the prototypes.
QString CreateDatatypesTable(const QString& addonDatabase, const QStringList& prototypes, const QString& tableOptions,
                             const TQuoteValue& quote);
// The add-on trigger records of one table.
QString SelectAddonTriggers(const QString& addonDatabase, const QString& database, const QString& table,
                            const TQuoteValue& quote);
// One trigger record from the trigger's Schema, Table, Name, Timing, Event and Statement.
QString InsertAddonTrigger(const QString& addonDatabase, const TStringTrigger& trigger, const TQuoteValue& quote);
QString DeleteAddonTrigger(const QString& addonDatabase, const QString& database, const QString& table,
                           const QString& name, const TQuoteValue& quote);
QString SelectDatatype(const QString& addonDatabase, const QString& name, const TQuoteValue& quote);
QString InsertDatatype(const QString& addonDatabase, const TUserDatatype& datatype, const TQuoteValue& quote);
// Rewrites the row oldName in one statement (the name may change too).
QString UpdateDatatype(const QString& addonDatabase, const QString& oldName, const TUserDatatype& datatype,
                       const TQuoteValue& quote);
QString DeleteDatatype(const QString& addonDatabase, const QString& name, const TQuoteValue& quote);
QString SelectTemplate(const QString& addonDatabase, const QString& name, const TQuoteValue& quote);
// Loads a server-side trigger definition file into `raw_triggers`, one row per piece.
QString LoadTriggerFile(const QString& addonDatabase, const QString& file, const TQuoteValue& quote);

}  // namespace SchemaSql
