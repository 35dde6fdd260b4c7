#pragma once

#include <QString>
#include <QStringList>

class TMysqlClient;

// The round-trip corpus of tables and views: every column kind, ENUM members with commas
// and quotes
// (SET members with quotes and backslashes; the server takes no comma there), comments
// and defaults with backslashes, quotes and line breaks,
// generated and invisible columns, ON UPDATE, index comments, methods and visibility,
// binary collations, FLOAT(M,D), views with quoted names holding commas, literals with
// backslashes and a SELECT long enough to be wrapped. Editor tests open every object and
// accept it unchanged; SHOW CREATE must not move. The objects are made under the sql_mode
// the caller gives, so a test can hold both kinds (made with and without
// NO_BACKSLASH_ESCAPES) side by side. Routines and triggers have their own file here.
namespace AwkwardCorpus {

// 'value' written for a statement run under sqlMode: quotes doubled, and backslashes
// too unless the mode has NO_BACKSLASH_ESCAPES; line breaks stay as they are.
QString Literal(const QString& value, const QString& sqlMode);

// The CREATE TABLE statements (names qualified with db) for a session in sqlMode.
QStringList TableStatements(const QString& db, const QString& sqlMode = QString());
// The table the server may lack a feature for (FULLTEXT WITH PARSER): made when it can be.
QStringList OptionalTableStatements(const QString& db, const QString& sqlMode = QString());
// The CREATE VIEW statements; the views read the corpus's tables.
QStringList ViewStatements(const QString& db, const QString& sqlMode = QString());

// Makes the corpus in the (existing) database db through client: SET SESSION sql_mode,
// the tables, the optional tables the server accepts, the views; the session's former
// sql_mode is put back. False with the failing statement and the server's text in *error.
bool Create(TMysqlClient& client, const QString& db, const QString& sqlMode, QString* error);

// The names of the corpus's tables and views (the optional ones when made).
QStringList Tables();
QStringList Views();

}  // namespace AwkwardCorpus
