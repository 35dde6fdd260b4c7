#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "schema/statements.h"

struct TMySQLStoredProc;

// The text of every statement the view, routine, trigger and UDF commands send or put
// into the SQL editor. Plain functions: no client, no widgets. Names go through
// QuoteName, values through the quote function given; view SELECT texts, routine
// bodies, parameter types and trigger bodies are the user's SQL and go in as typed.
namespace ObjectSql {

// ---- views ----
// Algorithms and check options the view statement knows, in the dialog's order.
const QStringList& ViewAlgorithms();
const QStringList& ViewCheckOptions();  // "No option" first: no WITH clause

// One ticked column of the prototype table: the qualified column and its alias.
struct TViewColumnPick {
  QString database, table, column, alias;
};

struct TViewInput {
  bool alter = false;      // ALTER instead of CREATE
  bool orReplace = false;  // CREATE OR REPLACE
  QString algorithm;       // one of ViewAlgorithms(); another text gives UNDEFINED
  QString database, name;
  bool useSelect = false;  // the typed SELECT text instead of the ticked columns
  QString selectText;
  QList<TViewColumnPick> columns;
  QString prototypeDatabase, prototypeTable;
  QString checkOption;  // one of ViewCheckOptions(); another text (or "No option") gives none
};
// SELECT `db`.`t`.`c` AS `alias`,... FROM `db`.`t`: the SELECT the ticked columns make.
QString PickedColumnsSelect(const TViewInput& view);
// [CREATE [OR REPLACE ]|ALTER ]ALGORITHM=a VIEW `db`.`v` AS ...[ WITH option]
QString CreateView(const TViewInput& view);
// The view's row of INFORMATION_SCHEMA.VIEWS.
QString SelectViewDefinition(const QString& database, const QString& view, const TQuoteValue& quote);
// The caption of the view dialog's column page while it shows the SELECT editor.
QString SelectPageCaption();
// The SELECT editor's text before the user types: SELECT *, FROM.
QString DefaultViewSelect();
// A view's SELECT text broken after the last comma outside literals and quoted names
// once a line passes 30 characters; existing line breaks stay.
QString WrapSelect(const QString& text);

// ---- routines ----
// The type names of the routine dialog's Returns and parameter Type lists.
const QStringList& RoutineTypeNames();
// Whether a length (or precision, fraction digits, value list) is written after the type.
bool TypeTakesLength(const QString& type);

struct TRoutineParam {
  QString name;
  QString type;        // a type name, as typed
  QString length;      // inside the parentheses; empty: none
  QString mode;        // IN, OUT, INOUT; empty or "<none>": none
  QString attributes;  // what follows the type (UNSIGNED, CHARSET x ...); kept as read
  bool operator==(const TRoutineParam&) const = default;
};

struct TRoutineInput {
  QString type;  // PROCEDURE or FUNCTION
  QString database, name;
  QList<TRoutineParam> params;
  // The parameter list exactly as the server gave it, written instead of params when
  // not empty (an edit that left the parameters alone); otherwise made from params.
  QString paramListText;
  QString returns, returnsLength, returnsAttributes;  // functions only
  QString language = QStringLiteral("SQL");
  bool deterministic = false;
  // CONTAINS_SQL (the server's default, not written), NO_SQL, READS_SQL_DATA or
  // MODIFIES_SQL_DATA; an edited routine keeps the one it had.
  QString dataAccess;
  QString security = QStringLiteral("DEFINER");  // DEFINER or INVOKER
  QString comment;
  QString body;
  bool operator==(const TRoutineInput&) const = default;
};

// "[mode ]`name` type[(length)][ attributes]" of each parameter, joined with ",".
QString ParameterText(const QList<TRoutineParam>& params);
// CREATE [OR REPLACE ][definer ]PROCEDURE|FUNCTION `db`.`name` (params) / [RETURNS t] /
// LANGUAGE SQL [data access ][NOT ]DETERMINISTIC SQL SECURITY s[ COMMENT 'c'] / body lines.
QStringList CreateRoutine(const TRoutineInput& routine, bool orReplace, const TQuoteValue& quote,
                          const QString& definerClause = QString());
// The routine as the server's routine table describes it, for putting it back after a
// failed replacement: parameters, returns, characteristics and body as read.
QString CreateRoutineFromRecord(const TMySQLStoredProc& routine, const TQuoteValue& quote,
                                const QString& definerClause);
// One account's rights on a routine, as a row of mysql.procs_priv gives them: the
// account (an empty host names a role) and the set of Execute, Alter Routine and Grant.
struct TRoutineGrant {
  QString user, host, privileges;
};
// The rows of mysql.procs_priv of one routine: User, Host, Proc_priv.
QString SelectRoutineGrants(const QString& type, const QString& database, const QString& name,
                            const TQuoteValue& quote);
// GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE|FUNCTION `db`.`name` TO 'user'@'host'[ WITH
// GRANT OPTION]: the grant back; empty when it holds no right a GRANT can give.
QString GrantRoutine(const QString& type, const QString& database, const QString& name, const TRoutineGrant& grant,
                     const TQuoteValue& quote);
// DROP PROCEDURE|FUNCTION `db`.`name`
QString DropRoutine(const QString& type, const QString& database, const QString& name);
// SHOW CREATE PROCEDURE|FUNCTION `db`.`name`
QString ShowCreateRoutine(const QString& type, const QString& database, const QString& name);
// The parameter list as the server gives it, split at the commas outside parentheses
// and quotes, each part read into mode, name, type, length and attributes.
QList<TRoutineParam> ParseParameters(const QString& paramList);
// A type text "decimal(10,2) unsigned" read into type (upper case), length and the rest.
void SplitTypeText(const QString& text, QString* type, QString* length, QString* attributes);
// The default body of a new routine or trigger: BEGIN, an empty line, END.
QString DefaultBody();

// ---- triggers ----
// The events and timings a trigger takes, in the dialog's order.
const QStringList& TriggerEvents();
const QStringList& TriggerTimings();

// ---- user-defined functions ----
const QStringList& UdfReturnTypes();  // STRING, INTEGER, REAL
// A library the server loads from its plugin folder: a plain file name, no path.
bool IsPlainLibraryName(const QString& library);
// CREATE [AGGREGATE ]FUNCTION `name` RETURNS type SONAME 'library'
QString CreateUdf(const QString& name, const QString& returns, const QString& library, bool aggregate,
                  const TQuoteValue& quote);
// DROP FUNCTION `name` (unqualified: the server drops the loaded function of that name)
QString DropUdf(const QString& name);

}  // namespace ObjectSql
