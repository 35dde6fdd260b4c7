#pragma once

#include <QString>

// Hides the password literals of a statement before it reaches the journal, the error
// log or the SQL history. The text is lexed the way the server reads it (quoted strings,
// backtick names, "-- ", "#" and "/* */" comments, with the code inside "/*! */"
// version comments read as code), so a keyword inside a string means nothing and a
// comment between keywords does not hide the literal after them. A literal becomes '***'
// when it follows IDENTIFIED ... BY|AS|USING|REPLACE, PASSWORD / OLD_PASSWORD (as a
// function, "SET PASSWORD [FOR account] =", "PASSWORD = " or "PASSWORD 'x'" in server
// options), or any ..._PASSWORD option (MASTER_PASSWORD, SOURCE_PASSWORD). A literal
// left open at the end is masked too, and commented-out statements are masked inside
// their comment. Everything else is kept character for character.
QString MaskPasswords(const QString& text);

// A server's message about a statement, with the statement's password literals hidden
// wherever the message quotes them: whole, cut short by the server, or quoted again with
// doubled quotes or backslashes. Each becomes ***; the rest of the text is kept.
QString MaskPasswordsIn(const QString& text, const QString& statement);

// True when the text may hold a password: it names IDENTIFIED or PASSWORD anywhere
// (the mysql client's history rule) or the masker finds a literal to hide.
bool MayHoldPassword(const QString& text);

// A statement as the journal keeps it: masked and, when longer than maxChars, cut with
// a note saying how much was left out.
QString JournalText(const QString& text, qsizetype maxChars = 256 * 1024);
