#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "schema/name_values.h"

// One column definition: parsed from a "SHOW FULL FIELDS" row by the schema model,
// built and edited by the column editor and the table designer, and rendered back into
// the column clause of CREATE TABLE and ALTER TABLE. A plain value; the model's column
// (TMySQLField) owns the one it loaded.
struct TMyField {
  QString Name;
  int TypeCode = 0;  // TypeCodes::*, -1 = not recognised (TypeText is rendered then)
  bool PrimaryKey = false;
  // Default value without surrounding quotes; empty = none.
  QString Default;
  // The default is an expression (CURRENT_TIMESTAMP, NULL, a function, b'101') and is
  // rendered unquoted; otherwise it is a literal and rendered quoted and escaped.
  bool DefaultIsExpression = false;
  // The default is the empty text '' (told apart from "no default").
  bool DefaultIsEmptyText = false;
  QString Comment;
  bool AllowNull = false;
  bool AutoIncrement = false;
  int Length = 0;            // display length or size; 0 = none
  bool LengthGiven = false;  // the type text had a length, so a zero one counts: char(0)
  int Decimals = 0;
  bool Unsigned = false;
  bool Zerofill = false;
  bool BinaryFlag = false;
  QStringList Values;      // ENUM or SET members, unquoted
  QString TypeText;        // the server's full type text as read
  QString KeyText;         // "PRI", "UNI", "MUL" or empty
  QString Charset;         // character set, "(default)", "[ASCII]", "[UNICODE]" or empty
  QString Collation;       // collation, "(default)" or empty
  QString OnUpdate;        // ON UPDATE expression (CURRENT_TIMESTAMP), empty = none
  bool Invisible = false;  // left out of SELECT *; still a column of the table
  bool Generated = false;  // VIRTUAL or STORED (PERSISTENT) generated column, read from Extra

  // Fills the record from one "SHOW FULL FIELDS" row; charsets is the server's list of
  // character-set names (for Charset).
  void LoadFromFullFields(const TNameValues& row, const QStringList& charsets);
  // Sets TypeCode, Length, Decimals, Unsigned, Zerofill, BinaryFlag and Values from a
  // type text such as "int(11) unsigned zerofill", "decimal(10,2)", "enum('a','b c')".
  void ParseType(const QString& typeText);
  // The new column of the column editor: an unsigned INT auto-increment primary key "id".
  void SetDefaults();
  // The column clause: `name` TYPE(len) attributes NULL/NOT NULL DEFAULT ... COMMENT '...'.
  QString DefinitionText() const;
  // The same with every value quoted by quote (the connection's escape, for statements
  // that reach a server).
  QString DefinitionText(const std::function<QString(const QString&)>& quote) const;
  // BLOB, TEXT and JSON: types whose default MariaDB shows quoted when it is a literal.
  bool TakesQuotedDefault() const;
  // The members as the column editor shows them: each quoted, a comma between.
  QString ValuesText() const;
};

// ENUM or SET members as one line the user can edit: 'a,b','it''s' (quotes doubled; a
// backslash is itself).
QString MemberListText(const QStringList& members);
// The members of such a line. Quoted members keep their commas and blanks; bare ones
// (typed as a,b,c) end at the next comma and are trimmed.
QStringList ParseMemberList(const QString& text);

// True for default texts that only make sense as expressions: NULL, CURRENT_TIMESTAMP
// and its synonyms, function calls, parenthesised expressions, b'..'/x'..' literals.
bool LooksLikeExpressionDefault(const QString& text);
