#pragma once

#include <QList>
#include <QString>

#include "schema/name_values.h"

// One column of a view's select list as the view designer shows it.
struct TViewColumn {
  QString Database, Table, Column, Alias, Expression;
};

// A view read from one INFORMATION_SCHEMA.VIEWS row, for the view designer. A plain
// value owned by whoever read it.
struct TViewDefinition {
  QString ViewName, Schema;
  int Algorithm = 0;    // 0 undefined, 1 MERGE, 2 TEMPTABLE
  int CheckOption = 0;  // 0 none, 1 CHECK, 2 CASCADED, 3 LOCAL
  QList<TViewColumn> Columns;

  // Fills the record; *selectText receives the definition from its first "SELECT " on.
  // True when a view name was read.
  bool LoadFromViewRow(const TNameValues& row, QString* selectText);
};
