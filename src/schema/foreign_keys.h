#pragma once

#include <QString>
#include <QStringList>

#include "schema/owned_list.h"

// One foreign key of a table, read from its CREATE TABLE text. Owned by the table's
// TMySQLForeignKeys.
struct TMySQLForeignKey {
  QString Constraint;
  QString TableName;
  QString ID;  // the index name written after FOREIGN KEY, when there is one
  QString ReferenceTable;
  QString ReferenceDatabase;  // set when the key names the referenced table's database
  QString DatabaseName;
  QString FieldNames;       // column names joined with ","
  QString ReferenceFields;  // column names joined with ","
  QStringList FieldList;    // the same names as a list (names may hold commas)
  QStringList ReferenceFieldList;
  QString OnUpdate;  // RESTRICT, CASCADE, SET NULL, NO ACTION, SET DEFAULT or empty
  QString OnDelete;
};

using TMySQLForeignKeys = TOwnedList<TMySQLForeignKey>;

// Reads one line of a CREATE TABLE text. False (and *key untouched) when the line is not
// a foreign-key clause; a clause that lacks a part leaves that part empty. Names may be
// quoted with backticks (doubled inside) or bare.
bool ParseForeignKeyLine(const QString& line, TMySQLForeignKey* key);
