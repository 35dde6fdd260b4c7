#pragma once

#include <QByteArray>
#include <QString>

// The words the SQL editors colour, for today's MySQL and MariaDB servers: lower case,
// separated by single blanks, as the editor's lexer takes them. A word belongs to one
// list only; where the servers use a word both ways (LEFT, REPLACE, CHAR) the keyword
// list or the type list has it.
namespace SqlKeywords {

const QByteArray& Keywords();    // statements, clauses, options
const QByteArray& Functions();   // built-in functions
const QByteArray& DataTypes();   // column types and their attributes
const QByteArray& Exceptions();  // handler conditions

// True for a word of any of the lists (letter case ignored): a name spelled like one
// is quoted when the program inserts it.
bool IsKnownWord(const QString& word);

}  // namespace SqlKeywords
