/*
 * Maps one stored routine's sixteen text fields to positions 0 to 15, so a row of the routine
 * table can be copied into the struct field by field and read back as a list. ColumnNames, Texts
 * and SetText each spell the same order, and position i in one means position i in the others.
 */
#include "schema/stored_procs.h"

const QStringList& TMySQLStoredProc::ColumnNames() {
  // Built once on the first call and shared after that; entry 9 is "returns", which matches
  // Returns at position 9 of Texts and SetText.
  static const QStringList names{QStringLiteral("db"),
                                 QStringLiteral("name"),
                                 QStringLiteral("type"),
                                 QStringLiteral("specific_name"),
                                 QStringLiteral("language"),
                                 QStringLiteral("sql_data_access"),
                                 QStringLiteral("is_deterministic"),
                                 QStringLiteral("security_type"),
                                 QStringLiteral("param_list"),
                                 QStringLiteral("returns"),
                                 QStringLiteral("body"),
                                 QStringLiteral("definer"),
                                 QStringLiteral("created"),
                                 QStringLiteral("modified"),
                                 QStringLiteral("sql_mode"),
                                 QStringLiteral("comment")};
  return names;
}

QStringList TMySQLStoredProc::Texts() const {
  return {Database,  Name,    Type, SpecificName, Language, SqlDataAccess, IsDeterministic, SecurityType,
          ParamList, Returns, Body, Definer,      Created,  Modified,      SqlMode,         Comment};
}

void TMySQLStoredProc::SetText(int index, const QString& value) {
  // The pointers follow the same order as Texts, so SetText(9, "INT") sets Returns; an index
  // outside 0 to 15 changes nothing.
  QString* const fields[] = {&Database,        &Name,         &Type,      &SpecificName, &Language, &SqlDataAccess,
                             &IsDeterministic, &SecurityType, &ParamList, &Returns,      &Body,     &Definer,
                             &Created,         &Modified,     &SqlMode,   &Comment};
  if (index >= 0 && index < 16) *fields[index] = value;
}

// Letter case is ignored, so "function" also counts.
bool TMySQLStoredProc::IsFunction() const { return Type.compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0; }
