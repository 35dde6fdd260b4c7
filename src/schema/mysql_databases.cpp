/*
 * Builds and refreshes the in-memory picture of a server: the database list, each database's
 * tables and views with their status rows, and the stored routines. Every statement goes through
 * TMySQLDatabases::Run, which calls OnQuery, sends the statement through the flow and records a
 * failure as LastError; each database reaches the connection through its owner.
 * TMySQLDatabases::Load lists the databases, keeps those that pass the hiding and filter options,
 * then loads each one. TMySQLDatabase::Load reads the creation options, the table list and then
 * the status rows. The Loaded flags make both Loads do nothing until Clear or Refresh resets them.
 */
#include "schema/mysql_databases.h"

#include <QMap>

#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/name_values.h"
#include "schema/sql_text.h"
#include "schema/statements.h"

// ---- TMySQLDatabases ---------------------------------------------------------------

TMySQLDatabases::TMySQLDatabases(TStatementFlow* flow, int versionClass) : VersionClass(versionClass), m_flow(flow) {}

// Null when the model has no flow; the callers below check before using it.
TMysqlClient* TMySQLDatabases::Client() const { return m_flow ? m_flow->Client() : nullptr; }

QString TMySQLDatabases::Quote(const QString& value) const {
  const TMysqlClient* client = Client();
  // Without a client, values are quoted by QuoteValue instead of by the connection.
  return client ? client->QuoteString(value) : QuoteValue(value);
}

std::function<QString(const QString&)> TMySQLDatabases::Quoter() const {
  // The function captures this, so it must not be kept beyond the model's lifetime.
  return [this](const QString& value) { return Quote(value); };
}

bool TMySQLDatabases::IsSystemDatabase(const QString& name) const {
  const QString lower = name.toLower();
  // Names are compared in lower case, so "MySQL" counts too. A fixed add-on name is listed besides
  // AddonDatabaseName, so it stays hidden when tests set a name of their own.
  return lower == QLatin1String("mysql") || lower == QLatin1String("information_schema") ||
         lower == QLatin1String("performance_schema") || lower == QLatin1String("sys") ||
         lower == QLatin1String("orvalis_addons") || lower == AddonDatabaseName.toLower();
}

std::optional<bool> TMySQLDatabases::ServerHasDatabase(const QString& name) const {
  if (!m_loaded) return std::nullopt;
  // Exact, case-sensitive match against the last listing plus the names added by
  // NoteServerDatabase.
  return m_serverDatabases.contains(name);
}

void TMySQLDatabases::NoteServerDatabase(const QString& name) {
  // A name already present is not added twice.
  if (!m_serverDatabases.contains(name)) m_serverDatabases.append(name);
}

void TMySQLDatabases::SetLastError(const QString& text, unsigned int number) {
  m_lastError = text;
  m_lastErrorNumber = number;
}

void TMySQLDatabases::SetLastError(const TSqlError& error) { SetLastError(error.text, error.number); }

bool TMySQLDatabases::Run(const QString& sql, std::unique_ptr<TMysqlResult>* result) {
  // OnQuery sees the statement even when there is no flow to send it through.
  if (OnQuery) OnQuery(sql);
  // Cleared first, so a failed call never leaves the caller holding rows of an earlier statement.
  if (result) result->reset();
  if (!m_flow) {
    SetLastError(QStringLiteral("No connection"));
    return false;
  }
  // Stored results: the connection is free again before any row is looked at, so a
  // notification may run statements of its own.
  TStatementOptions options;
  options.journal = false;
  options.reportError = false;
  TStatementResult outcome = m_flow->Run(sql, options);
  // Success may come without a result set, so callers test *result as well as the return value.
  if (outcome.ok()) {
    if (result) *result = std::move(outcome.rows);
    return true;
  }
  SetLastError(outcome.error);
  return false;
}

bool TMySQLDatabases::RunUnderSqlMode(const QString& sqlMode, const std::function<bool()>& work, bool* ran) {
  if (ran) *ran = false;
  // Only a null string means the session's mode. An empty but non-null sqlMode is still sent,
  // which sets an empty sql_mode.
  if (sqlMode.isNull()) {
    if (ran) *ran = true;
    return work();
  }
  if (!Run(SchemaSql::SaveAndSetSqlMode(sqlMode, Quoter()))) return false;
  if (ran) *ran = true;
  const bool ok = work();
  // Kept across the restore: a failed restore must not hide why work failed, nor make a
  // change that was made look refused.
  const QString error = m_lastError;
  const unsigned int number = m_lastErrorNumber;
  // The restore's own outcome is not checked. When work succeeded, a restore failure stays in
  // LastError while true is returned.
  Run(SchemaSql::RestoreSqlMode());
  if (!ok) SetLastError(error, number);
  return ok;
}

void TMySQLDatabases::ReportError() {
  if (OnError) OnError(m_lastError);
}

bool TMySQLDatabases::IsMariaDbFrom(unsigned long version) const {
  const TMysqlClient* client = Client();
  return client && client->ServerVersion().contains(QLatin1String("MariaDB"), Qt::CaseInsensitive) &&
         client->ServerVersionNumber() >= version;
}

const QStringList& TMySQLDatabases::CharsetNames() {
  // m_charsetsRead limits the read to one attempt, even when it fails or yields nothing; servers
  // of version class 1 are never asked.
  if (Charsets.isEmpty() && !m_charsetsRead && VersionClass >= 2) {
    m_charsetsRead = true;
    std::unique_ptr<TMysqlResult> result;
    if (Run(SchemaSql::ShowCharacterSet(), &result) && result) {
      // Falls back to the first column when no Charset column is found.
      const int column = qMax(0, result->ColumnIndex(QStringLiteral("Charset")));
      for (; !result->Eof(); result->Next()) Charsets.append(result->Value(column));
    }
  }
  return Charsets;
}

bool TMySQLDatabases::Load() {
  if (m_loaded) return true;
  QStringList filter;
  // Example: " db1, ,Db2 " gives [db1, Db2]; these entries are then matched against names ignoring
  // letter case.
  for (const QString& entry : DatabaseFilter.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!entry.trimmed().isEmpty()) filter.append(entry.trimmed());

  std::unique_ptr<TMysqlResult> result;
  if (!Run(SchemaSql::ShowDatabases(), &result)) return false;
  // The model counts as loaded from here on, even if a database below fails to load its tables; a
  // failed SHOW DATABASES leaves it unloaded.
  m_loaded = true;
  QStringList names;
  if (result)
    for (; !result->Eof(); result->Next()) names.append(result->Value(0));
  result.reset();
  // Keeps every listed name, hidden and filtered ones included, for ServerHasDatabase.
  m_serverDatabases = names;

  for (const QString& name : names) {
    if (HideSystemDatabases && IsSystemDatabase(name)) continue;
    if (!filter.isEmpty() && !filter.contains(name, Qt::CaseInsensitive)) continue;
    m_databases.Add(std::make_unique<TMySQLDatabase>(this, name));
  }
  // Only version class 3 gets full table listings, which include the table-or-view kind.
  for (TMySQLDatabase* database : m_databases) database->Load(VersionClass == 3);
  return true;
}

bool TMySQLDatabases::Refresh() {
  Clear();
  return Load();
}

void TMySQLDatabases::Clear() {
  m_databases.Clear();
  // m_serverDatabases is kept, but ServerHasDatabase answers nullopt until the next Load.
  m_loaded = false;
}

TMySQLDatabase* TMySQLDatabases::DatabaseByName(const QString& name) const {
  for (TMySQLDatabase* database : m_databases)
    if (database->DatabaseName == name) return database;
  return nullptr;
}

bool TMySQLDatabases::LoadRoutines() {
  Routines.Clear();
  // Older version classes have no routine list to read; the list stays empty and true is returned.
  if (VersionClass != 3) return true;
  // MySQL 8 has no mysql.proc, and an account may not read it: the standard view then
  // lists the routines the account may see.
  bool ok = ReadRoutinesFromProc();
  if (!ok) {
    // Rows the failed read may have added are dropped before the fallback.
    Routines.Clear();
    ok = ReadRoutinesFromSchema();
  }
  // The server lists them in no useful order: by database, then name (letter case
  // ignored), a procedure before a function of the same name.
  Routines.Sort([](const TMySQLStoredProc& a, const TMySQLStoredProc& b) {
    // Database names compare with letter case kept and routine names without it. Returning false
    // for equal entries keeps the ordering strict.
    if (const int c = QString::compare(a.Database, b.Database); c != 0) return c < 0;
    if (const int c = QString::compare(a.Name, b.Name, Qt::CaseInsensitive); c != 0) return c < 0;
    return !a.IsFunction() && b.IsFunction();
  });
  return ok;
}

bool TMySQLDatabases::ReadRoutinesFromProc() {
  std::unique_ptr<TMysqlResult> result;
  if (!Run(SchemaSql::SelectAll(QStringLiteral("mysql"), QStringLiteral("proc")), &result)) return false;
  // No result set means no rows: the outcome is an empty list, not a failure.
  if (!result) return true;
  const QStringList& names = TMySQLStoredProc::ColumnNames();
  QList<int> columns;
  // Column positions are looked up once. A name the table lacks (negative position) leaves that
  // field unset.
  for (const QString& name : names) columns.append(result->ColumnIndex(name));
  for (; !result->Eof(); result->Next()) {
    auto proc = std::make_unique<TMySQLStoredProc>();
    proc->Client = Client();
    for (int i = 0; i < columns.size(); ++i)
      if (columns.at(i) >= 0) proc->SetText(i, result->Value(columns.at(i)));
    Routines.Add(std::move(proc));
  }
  return true;
}

bool TMySQLDatabases::ReadRoutinesFromSchema() {
  // Parameter lists first, keyed by schema, routine type and name.
  QMap<QString, QStringList> parameters;
  std::unique_ptr<TMysqlResult> result;
  // A failed parameter read is not fatal: the routines are still listed, with empty parameter
  // lists.
  if (Run(SchemaSql::SelectRoutineParameters(), &result) && result) {
    for (; !result->Eof(); result->Next()) {
      // NUL separates the three parts so no combination can be mistaken for another. The type is
      // upper-cased here and again in the lookup below, so letter case never breaks the match.
      const QString key = result->Value(0) + QChar(0) + result->Value(2).toUpper() + QChar(0) + result->Value(1);
      QString parameter;
      // Value 3, when set, prefixes a procedure's parameter but never a function's. Example: "IN",
      // "x" and "INT" give "IN `x` INT".
      if (!result->Value(3).isEmpty() && result->Value(2).compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) != 0)
        parameter = result->Value(3) + QLatin1Char(' ');
      parameter += QuoteName(result->Value(4)) + QLatin1Char(' ') + result->Value(5);
      parameters[key].append(parameter);
    }
  }
  result.reset();

  if (!Run(SchemaSql::SelectAll(QStringLiteral("INFORMATION_SCHEMA"), QStringLiteral("ROUTINES")), &result))
    return false;
  if (!result) return true;
  // Reads the named column from the result's current row.
  const auto value = [&](const char* name) { return result->Value(QLatin1String(name)); };
  for (; !result->Eof(); result->Next()) {
    auto proc = std::make_unique<TMySQLStoredProc>();
    proc->Client = Client();
    proc->Database = value("ROUTINE_SCHEMA");
    proc->Name = value("ROUTINE_NAME");
    proc->Type = value("ROUTINE_TYPE");
    proc->SpecificName = value("SPECIFIC_NAME");
    proc->Language = value("ROUTINE_BODY");
    // The routine table spells these with "_" where the view has a blank.
    proc->SqlDataAccess = value("SQL_DATA_ACCESS").replace(QLatin1Char(' '), QLatin1Char('_'));
    proc->IsDeterministic = value("IS_DETERMINISTIC");
    proc->SecurityType = value("SECURITY_TYPE");
    // Looked up by SPECIFIC_NAME, the same key the parameter rows were filed under; a routine
    // without parameters gets an empty text.
    proc->ParamList = parameters.value(proc->Database + QChar(0) + proc->Type.toUpper() + QChar(0) + proc->SpecificName)
                          .join(QStringLiteral(", "));
    // Only a function gets a return type.
    if (proc->Type.compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0)
      proc->Returns = value("DTD_IDENTIFIER");
    proc->Body = value("ROUTINE_DEFINITION");
    proc->Definer = value("DEFINER");
    proc->Created = value("CREATED");
    proc->Modified = value("LAST_ALTERED");
    proc->SqlMode = value("SQL_MODE");
    proc->Comment = value("ROUTINE_COMMENT");
    Routines.Add(std::move(proc));
  }
  return true;
}

// ---- TMySQLDatabase ----------------------------------------------------------------

TMySQLDatabase::TMySQLDatabase(TMySQLDatabases* owner, const QString& name) : DatabaseName(name), m_owner(owner) {}

TMysqlClient* TMySQLDatabase::Client() const { return m_owner->Client(); }

bool TMySQLDatabase::Load(bool full) {
  if (Loaded) return true;
  TMySQLDatabases& root = *m_owner;
  std::unique_ptr<TMysqlResult> result;

  // Cleared first, so an older server or a failed read leaves the options empty.
  CreateOptions.clear();
  if (root.VersionClass == 2 || root.VersionClass == 3) {
    if (root.Run(SchemaSql::ShowCreateDatabase(DatabaseName), &result) && result && !result->Eof() &&
        result->ColumnCount() > 1) {
      const QString text = result->Value(1);
      // Keeps the text from the first version comment on; without one, the whole statement text is
      // kept.
      const int comment = text.indexOf(QLatin1String("/*"));
      CreateOptions = comment >= 0 ? text.mid(comment) : text;
    }
    result.reset();
  }

  if (!root.Run(SchemaSql::ShowTables(DatabaseName, full), &result)) return false;
  // Set once the list is read; status rows that fail to load do not undo it.
  Loaded = true;
  if (result)
    for (; !result->Eof(); result->Next()) {
      // Without the full listing, every entry counts as a table.
      const bool isView =
          full && result->ColumnCount() > 1 && result->Value(1).trimmed().toUpper() == QLatin1String("VIEW");
      m_tables.Add(std::make_unique<TMySQLTable>(this, result->Value(0), isView));
    }
  result.reset();
  ReadStatusRows();
  return true;
}

void TMySQLDatabase::ReadStatusRows() {
  TMySQLDatabases& root = *m_owner;
  std::unique_ptr<TMysqlResult> result;
  if (!root.Run(SchemaSql::ShowTableStatus(DatabaseName), &result) || !result) return;
  const QStringList names = ColumnNames(*result);
  // Status columns are matched by name, and the name column falls back to the first column when
  // none is called Name.
  const int nameColumn = qMax(0, ColumnIndexOf(names, QStringLiteral("Name")));
  for (; !result->Eof(); result->Next()) {
    TMySQLTable* table = TableByName(result->Value(nameColumn));
    // Status rows for names not in the list are skipped, so OnRow sees only rows of listed tables.
    if (!table) continue;
    const QStringList values = RowValues(*result);
    table->Status.LoadFromStatusRow(names, values);
    table->StatusLoaded = true;
    // The table's collation is taken from its status row.
    table->Collation = table->Status.Collation;
    if (root.OnRow) root.OnRow(values);
  }
}

bool TMySQLDatabase::Refresh() {
  Clear();
  // The table list is rebuilt, with the table-or-view kind read only for version class 3.
  return Load(m_owner->VersionClass == 3);
}

void TMySQLDatabase::Clear() {
  m_tables.Clear();
  Loaded = false;
}

bool TMySQLDatabase::Put(int i, std::unique_ptr<TMySQLTable> table) { return m_tables.Put(i, std::move(table)); }

TMySQLTable* TMySQLDatabase::AddTable(std::unique_ptr<TMySQLTable> table) { return m_tables.Add(std::move(table)); }

void TMySQLDatabase::RemoveTable(TMySQLTable* table) { m_tables.Delete(m_tables.IndexOf(table)); }

TMySQLTable* TMySQLDatabase::TableByName(const QString& name) const {
  for (TMySQLTable* table : m_tables)
    if (table->TableName == name) return table;
  return nullptr;
}

std::unique_ptr<TMySQLTable> TMySQLDatabase::FetchTable(const QString& name) {
  TMySQLDatabases& root = *m_owner;
  const bool full = root.VersionClass == 3;
  std::unique_ptr<TMysqlResult> result;
  const QString sql = SchemaSql::ShowTablesLike(DatabaseName, full, name, root.Quoter());
  // Also null when the statement ran but returned no result set.
  if (!root.Run(sql, &result) || !result) return nullptr;
  std::unique_ptr<TMySQLTable> table;
  // LIKE ignores letter case on some systems: take the row that names the table exactly.
  for (; !result->Eof(); result->Next())
    if (result->Value(0) == name) {
      const bool isView =
          full && result->ColumnCount() > 1 && result->Value(1).trimmed().toUpper() == QLatin1String("VIEW");
      table = std::make_unique<TMySQLTable>(this, name, isView);
    }
  result.reset();
  // Status is read only for a table that was found, after the listing's result has been released;
  // with no exact match, nullptr is returned.
  if (table) table->LoadStatus();
  return table;
}

bool TMySQLDatabase::Select(bool on) {
  // Turning off only clears the flag and returns false; nothing is sent.
  if (!on) {
    Selected = false;
    return false;
  }
  // Every database is deselected first, so at most one stays selected. Selected becomes true even
  // when the flow is missing or the server refuses the database.
  for (int i = 0; i < m_owner->Count(); ++i) m_owner->Items(i)->Selected = false;
  Selected = true;
  TStatementFlow* flow = m_owner->Flow();
  if (!flow) return false;
  const TSqlError error = flow->SelectDatabase(DatabaseName);
  // The server's error goes to LastError; no notification is raised.
  if (!error.IsSet()) return true;
  m_owner->SetLastError(error);
  return false;
}

bool TMySQLDatabase::CharsetAndCollation(QString* charset, QString* collation) const {
  // Returns false only when there are no options. Otherwise it returns true even when neither
  // clause is found, and outputs for missing clauses keep their old values.
  if (CreateOptions.isEmpty()) return false;
  QString text = CollapseBlanks(CreateOptions);
  const int blank = text.indexOf(QLatin1Char(' '));
  text = blank >= 0 ? text.mid(blank + 1) : QString();
  const int close = text.indexOf(QLatin1String("*/"));
  if (close >= 0) text.remove(close, 2);
  text = text.trimmed();
  const auto firstWord = [](const QString& rest) {
    const int end = rest.indexOf(QLatin1Char(' '));
    return end >= 0 ? rest.left(end) : rest;
  };
  const int set = text.indexOf(QLatin1String("CHARACTER SET"), 0, Qt::CaseInsensitive);
  if (set >= 0) {
    // 13 here and 7 below are the lengths of "CHARACTER SET" and "COLLATE". Once a character set
    // is found, COLLATE is looked for only in the text after it.
    text = text.mid(set + 13).trimmed();
    if (charset) *charset = firstWord(text);
  }
  const int collate = text.indexOf(QLatin1String("COLLATE"), 0, Qt::CaseInsensitive);
  // The collation ends at the next blank: newer servers put a COMMENT after it.
  if (collate >= 0 && collation) *collation = firstWord(text.mid(collate + 7).trimmed());
  return true;
}
