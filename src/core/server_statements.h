#pragma once

#include <QString>

#include "schema/statements.h"

// The text of the statements that set up a connection and read the server's own
// information: status, variables, engines, character sets, privileges, accounts and
// functions. Plain functions: no client, no widgets. System variable and character-set
// names are bare words (the server takes no quotes there); callers pass only names from
// the server's own lists or the program's fixed ones.
namespace ServerSql {

// SET CHARACTER SET name
QString SetCharacterSet(const QString& charset);
// SET @@global.variable=charset; or SET @@local.variable=charset;
QString SetCharsetVariable(const QString& variable, bool global, const QString& charset);
// SELECT @@global.variable or SELECT @@session.variable
QString SelectVariable(const QString& variable, bool global);
// A statement that does nothing: it proves the connection is alive.
QString Ping();
// SELECT DATABASE(): the session's current database.
QString SelectCurrentDatabase();

QString ShowStatus();
QString ShowEngines();
QString ShowPrivileges();
QString ShowCollation();
// SHOW VARIABLES narrowed to the one variable name.
QString ShowVariablesLike(const QString& name, const TQuoteValue& quote);
QString ShowGlobalVariables();
QString ShowLocalVariables();
QString ShowGrants();
QString ShowWarnings();
QString ShowProcessList();

// Accounts and user-defined functions as the grant tables hold them.
QString SelectAccounts();
QString SelectAccount(const QString& user, const QString& host, const TQuoteValue& quote);
QString SelectFunctions();
QString SelectFunction(const QString& name, const TQuoteValue& quote);

// The server's own help on a word (HELP 'word'), the word quoted as a value.
QString Help(const QString& word, const TQuoteValue& quote);

}  // namespace ServerSql
