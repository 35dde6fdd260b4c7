#pragma once

#include <QString>
#include <QStringList>

#include "schema/owned_list.h"

class TMysqlClient;

// One stored routine as the server's routine table describes it. Owned by the
// TMySQLStoredProcs of the connection's TMySQLDatabases.
struct TMySQLStoredProc {
  TMysqlClient* Client = nullptr;
  QString Database, Name, Type, SpecificName, Language, SqlDataAccess, IsDeterministic, SecurityType, ParamList,
      Returns, Body, Definer, Created, Modified, SqlMode, Comment;

  // The sixteen texts in the order above.
  QStringList Texts() const;
  // The routine table's column names for the sixteen texts: "db", "name", ...
  static const QStringList& ColumnNames();
  void SetText(int index, const QString& value);
  // A function (type "FUNCTION"); anything else is a procedure.
  bool IsFunction() const;
};

using TMySQLStoredProcs = TOwnedList<TMySQLStoredProc>;
