/*
 * Loads and edits the schema of one table or view, sending every statement through the owning
 * TMySQLDatabases, which runs it and keeps the last error. Columns come from two reads in a fixed
 * order: a first-row SELECT gives result descriptors, then SHOW FULL FIELDS gives the definitions
 * and the final column order. On MariaDB, an INFORMATION_SCHEMA read then settles which ambiguous
 * text defaults are expressions. Indexes, foreign keys and the status row each load once behind a
 * flag that the matching Refresh clears. Trigger changes run on the server first and only then
 * update Triggers; servers without the triggers view also keep a copy in an add-on database.
 */
#include "schema/mysql_table.h"

#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "schema/name_values.h"
#include "schema/sql_text.h"
#include "schema/statements.h"
#include "schema/type_codes.h"

namespace {

// MariaDB prints literal defaults quoted in INFORMATION_SCHEMA.COLUMNS from this version on.
constexpr unsigned long kQuotedColumnDefaults = 100207;
// MariaDB has CREATE OR REPLACE TRIGGER from this version on.
constexpr unsigned long kCreateOrReplaceTrigger = 100104;

// True for every type code whose default SHOW FULL FIELDS prints as bare text; numeric, temporal,
// bit, year and boolean codes are excluded.
bool IsTextDefaultType(int code) {
  return !(IsNumericType(code) || IsTemporalType(code) || code == TypeCodes::Bit || code == TypeCodes::Year ||
           code == TypeCodes::Bool || code == TypeCodes::Boolean);
}

// Binds a copy of the record to this table and trims and upper-cases timing and event, so " before
// " becomes "BEFORE" and compares equal to the server's words.
TStringTrigger Normalized(const TStringTrigger& trigger, const QString& database, const QString& table) {
  TStringTrigger t = trigger;
  t.Schema = database;
  t.Table = table;
  t.Timing = t.Timing.trimmed().toUpper();
  t.Event = t.Event.trimmed().toUpper();
  return t;
}

}  // namespace

// A null database leaves DatabaseName empty and makes Root and Client return nullptr.
TMySQLTable::TMySQLTable(TMySQLDatabase* database, const QString& tableName, bool isView)
    : TableName(tableName),
      DatabaseName(database ? database->DatabaseName : QString()),
      IsView(isView),
      m_database(database) {}

TMySQLDatabases* TMySQLTable::Root() const { return m_database ? m_database->Owner() : nullptr; }

TMysqlClient* TMySQLTable::Client() const { return Root() ? Root()->Client() : nullptr; }

QString TMySQLTable::QualifiedName() const { return QuoteName(DatabaseName, TableName); }

// ---- columns ------------------------------------------------------------------------

bool TMySQLTable::LoadFields() {
  // Once FieldsLoaded is set, nothing is queried again until RefreshFields clears it.
  if (FieldsLoaded) return true;
  Fields.Clear();
  FullFieldsLoaded = false;
  ReadFieldsFromSelect();
  // Runs even when the SELECT failed, because only this read builds the columns in that case; the
  // return value reflects whichever read set FieldsLoaded.
  ReadFullFields();
  return FieldsLoaded;
}

// A statement that succeeds without a result set still counts as loaded, with no columns.
bool TMySQLTable::ReadFieldsFromSelect() {
  TMySQLDatabases& root = *Root();
  std::unique_ptr<TMysqlResult> result;
  if (!root.Run(SchemaSql::SelectFirstRow(DatabaseName, TableName), &result)) {
    root.ReportError();
    return false;
  }
  FieldsLoaded = true;
  if (!result) return true;
  for (int i = 0; i < result->ColumnCount(); ++i) {
    const TMysqlColumn& c = result->Column(i);
    auto field = std::make_unique<TMySQLField>();
    field->FieldName = c.name;
    field->TableName = c.table;
    field->DefaultValue = c.defaultValue;
    field->FieldType = c.typeCode;
    field->Length = static_cast<quint32>(c.length);
    field->Max_Length = static_cast<quint32>(c.maxLength);
    field->Flags = c.flags;
    field->Decimals = c.decimals;
    field->Org_name = c.orgName;
    field->Org_table = c.orgTable;
    field->Db = c.database;
    field->Charsetnr = c.charsetNr;
    Fields.Add(std::move(field));
  }
  return true;
}

bool TMySQLTable::ReadFullFields() {
  TMySQLDatabases& root = *Root();
  const QStringList charsets = root.CharsetNames();  // before the next result opens
  std::unique_ptr<TMysqlResult> result;
  if (!root.Run(SchemaSql::ShowFullFields(DatabaseName, TableName), &result)) {
    root.ReportError();
    return false;
  }
  QList<TMyField> definitions;
  if (result)
    for (; !result->Eof(); result->Next()) {
      TMyField definition;
      definition.LoadFromFullFields(RowNameValues(*result), charsets);
      definitions.append(definition);
    }
  // The result is closed before ResolveTextDefaults sends its own statement.
  result.reset();

  // The columns follow this list, in table order: SELECT * leaves out INVISIBLE
  // columns, and without the SELECT (no right to read the rows) there is nothing else.
  // A column the SELECT described keeps its result descriptor.
  TMySQLFields ordered;
  // The new list follows the definition rows, so a column that only the SELECT described is
  // dropped, and an empty SHOW FULL FIELDS result leaves no columns at all.
  for (const TMyField& definition : definitions) {
    const TMySQLField* described = FieldByName(definition.Name);
    std::unique_ptr<TMySQLField> field;
    if (described) {
      // A copy is made because assigning the new list to Fields frees the old items, including the
      // one described points to.
      field = std::make_unique<TMySQLField>(*described);
    } else {
      // FieldType and Flags stay 0 here, because only the SELECT descriptor carries them.
      field = std::make_unique<TMySQLField>();
      field->FieldName = definition.Name;
      field->TableName = TableName;
      field->Db = DatabaseName;
      field->DefaultValue = definition.Default;
      field->Length = static_cast<quint32>(definition.Length);
      field->Decimals = static_cast<quint32>(definition.Decimals);
    }
    field->FieldData = definition;
    field->HasFieldData = true;
    ordered.Add(std::move(field));
  }
  Fields = std::move(ordered);
  FieldsLoaded = true;
  FullFieldsLoaded = true;
  // FullFieldsLoaded stays true only if every field carries FieldData.
  for (TMySQLField* field : Fields)
    if (!field->HasFieldData) FullFieldsLoaded = false;
  ResolveTextDefaults();
  return true;
}

// For example, SHOW FULL FIELDS prints now() for a text column. If INFORMATION_SCHEMA gives
// 'now()', the default is a literal and DefaultIsExpression becomes false; if it gives now(), it
// becomes true.
void TMySQLTable::ResolveTextDefaults() {
  // "SHOW FULL FIELDS" gives a text column's default bare, so DEFAULT 'now()' and
  // DEFAULT now() read alike; MariaDB's INFORMATION_SCHEMA quotes the literal ones.
  TMySQLDatabases& root = *Root();
  if (!root.IsMariaDbFrom(kQuotedColumnDefaults)) return;
  QList<TMySQLField*> unsure;
  for (TMySQLField* field : Fields) {
    const TMyField& d = field->FieldData;
    // Only defaults that could be either kind are checked: non-empty text defaults on types that
    // do not already take quoted defaults, which look like an expression or hold a backtick.
    if (field->HasFieldData && IsTextDefaultType(d.TypeCode) && !d.TakesQuotedDefault() && !d.Default.isEmpty() &&
        (LooksLikeExpressionDefault(d.Default) || d.Default.contains(QLatin1Char('`'))))
      unsure.append(field);
  }
  if (unsure.isEmpty()) return;
  std::unique_ptr<TMysqlResult> result;
  const QString sql = SchemaSql::SelectColumnDefaults(DatabaseName, TableName, root.Quoter());
  // A failed read is not reported; the affected fields keep DefaultIsExpression as SHOW FULL
  // FIELDS parsing set it.
  if (!root.Run(sql, &result) || !result) return;
  for (; !result->Eof(); result->Next()) {
    // Rows whose table name is not exactly this table's are skipped, such as a name that differs
    // only in letter case.
    if (result->Value(0) != TableName) continue;
    for (TMySQLField* field : unsure)
      if (field->FieldData.Name.compare(result->Value(1), Qt::CaseInsensitive) == 0)
        field->FieldData.DefaultIsExpression = !result->Value(2).startsWith(QLatin1Char('\''));
  }
}

// The exact name is tried first, then a match ignoring letter case. With columns "a" and "A",
// asking for "A" finds "A", not the first column.
TMySQLField* TMySQLTable::FieldByName(const QString& name) const {
  for (TMySQLField* field : Fields)
    if (field->FieldName == name) return field;
  for (TMySQLField* field : Fields)
    if (field->FieldName.compare(name, Qt::CaseInsensitive) == 0) return field;
  return nullptr;
}

// ---- indexes, foreign keys, status --------------------------------------------------

bool TMySQLTable::LoadIndexes() {
  // Each SHOW INDEX row becomes one item, and the raw values also go to the OnRow callback when
  // one is set.
  if (IndexesLoaded) return true;
  TMySQLDatabases& root = *Root();
  std::unique_ptr<TMysqlResult> result;
  if (!root.Run(SchemaSql::ShowIndex(DatabaseName, TableName), &result)) {
    root.ReportError();
    return false;
  }
  // The flag is set before the list is cleared, so a statement without a result set leaves an
  // empty but loaded list.
  IndexesLoaded = true;
  Indexes.Clear();
  if (!result) return true;
  const QStringList names = ColumnNames(*result);
  for (; !result->Eof(); result->Next()) {
    const QStringList values = RowValues(*result);
    auto index = std::make_unique<TMySQLIndex>();
    index->IndexData.LoadFromIndexRow(names, values);
    index->IndexData.Database = DatabaseName;
    if (root.OnRow) root.OnRow(values);
    const TMyIndex& d = index->IndexData;
    index->IndexName = d.Name;
    index->TableName = d.Table;
    index->CreateIndexType = d.Kind;
    index->IndexType = d.Method;
    index->DatabaseName = DatabaseName;
    // Takes the first column of the parsed row; QList::value gives an empty string when Columns is
    // empty.
    index->FieldName = d.Columns.value(0);
    index->MaxLen = d.SubPart;
    index->IndexSortType = d.SortType;
    index->Table = this;
    Indexes.Add(std::move(index));
  }
  return true;
}

// Foreign keys are parsed one line at a time from the text of SHOW CREATE TABLE; lines that
// ParseForeignKeyLine rejects are skipped.
bool TMySQLTable::LoadForeignKeys() {
  if (ForeignKeysLoaded) return true;
  TMySQLDatabases& root = *Root();
  std::unique_ptr<TMysqlResult> result;
  if (!root.Run(SchemaSql::ShowCreateTable(DatabaseName, TableName), &result)) {
    root.ReportError();
    return false;
  }
  ForeignKeysLoaded = true;
  ForeignKeys.Clear();
  // The second column holds the CREATE statement. With no row, or fewer than two columns, the text
  // is empty and the list stays empty but loaded.
  const QString text = result && !result->Eof() && result->ColumnCount() > 1 ? result->Value(1) : QString();
  result.reset();
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    TMySQLForeignKey key;
    if (!ParseForeignKeyLine(line, &key)) continue;
    key.TableName = TableName;
    key.DatabaseName = DatabaseName;
    ForeignKeys.Add(std::make_unique<TMySQLForeignKey>(key));
  }
  return true;
}

bool TMySQLTable::LoadStatus() {
  if (StatusLoaded) return true;
  TMySQLDatabases& root = *Root();
  std::unique_ptr<TMysqlResult> result;
  const QString sql = SchemaSql::ShowTableStatusLike(DatabaseName, TableName, root.Quoter());
  if (!root.Run(sql, &result)) {
    root.ReportError();
    return false;
  }
  StatusLoaded = true;
  if (!result) return true;
  const QStringList names = ColumnNames(*result);
  // If there is no "Name" column, ColumnIndexOf returns -1, which qMax turns into 0, so the first
  // column is compared instead.
  const int nameColumn = qMax(0, ColumnIndexOf(names, QStringLiteral("Name")));
  for (; !result->Eof(); result->Next()) {
    // LIKE may ignore letter case; only this table's own row counts.
    if (result->Value(nameColumn) != TableName) continue;
    const QStringList values = RowValues(*result);
    Status.LoadFromStatusRow(names, values);
    Collation = Status.Collation;
    if (root.OnRow) root.OnRow(values);
  }
  return true;
}

// Each Refresh empties its collection and flag before loading again, so a false return leaves that
// collection empty and not loaded.
bool TMySQLTable::RefreshFields() {
  Fields.Clear();
  FieldsLoaded = FullFieldsLoaded = false;
  return LoadFields();
}

bool TMySQLTable::RefreshIndexes() {
  Indexes.Clear();
  IndexesLoaded = false;
  return LoadIndexes();
}

bool TMySQLTable::RefreshForeignKeys() {
  ForeignKeys.Clear();
  ForeignKeysLoaded = false;
  return LoadForeignKeys();
}

bool TMySQLTable::RefreshStatus() {
  Status = TMyStatus();
  StatusLoaded = false;
  return LoadStatus();
}

// The results are ignored, so a failed step does not stop the steps after it.
void TMySQLTable::RefreshAll() {
  RefreshFields();
  RefreshIndexes();
  RefreshForeignKeys();
  RefreshStatus();
}

// ---- questions about the columns ----------------------------------------------------

bool TMySQLTable::HasAutoIncrement() const {
  // Reads FieldData, so only columns whose definition was read can report auto-increment.
  for (TMySQLField* field : Fields)
    if (field->FieldData.AutoIncrement) return true;
  return false;
}

// Compares column by column in order; names are not compared.
bool TMySQLTable::SameColumns(const TMySQLTable& other) const {
  if (Fields.Count() != other.Fields.Count()) return false;
  for (int i = 0; i < Fields.Count(); ++i)
    if (Fields.Item(i)->FieldType != other.Fields.Item(i)->FieldType ||
        Fields.Item(i)->Length != other.Fields.Item(i)->Length)
      return false;
  return true;
}

// For example, "`a`,`b``c`" gives ["a", "b`c"]. Characters outside backticks, including the
// commas, are skipped, and a name whose closing backtick is missing is dropped.
QStringList VisibleColumnNames(const QString& text, const QStringList& known) {
  const QString trimmed = text.trimmed();
  QStringList names;
  if (trimmed.isEmpty() || trimmed == QLatin1String("*")) return names;
  if (trimmed.startsWith(QLatin1Char('`'))) {
    // `a`,`b``c`: a backtick doubled inside a name stands for one.
    QString name;
    bool inside = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
      const QChar ch = trimmed[i];
      if (!inside) {
        if (ch == QLatin1Char('`')) {
          inside = true;
          name.clear();
        }
        continue;
      }
      if (ch == QLatin1Char('`')) {
        if (i + 1 < trimmed.size() && trimmed[i + 1] == QLatin1Char('`')) {
          name += ch;
          ++i;
        } else {
          inside = false;
          names << name;
        }
        continue;
      }
      name += ch;
    }
    return names;
  }
  // Legacy form, for example with known ["x", "a,b"] and text "a,b,x". At the first piece, "a,b,x"
  // is not known but "a,b" is, so two pieces are taken. The lone "x" is then checked on its own,
  // since runs need at least two pieces. Result: ["a,b", "x"].
  const QStringList pieces = trimmed.split(QLatin1Char(','));
  const auto isKnown = [&known](const QString& name) { return known.contains(name, Qt::CaseInsensitive); };
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    // The longest run of pieces that names a known column.
    qsizetype taken = 0;
    for (qsizetype n = pieces.size() - i; n > 1 && taken == 0; --n)
      if (isKnown(pieces.mid(i, n).join(QLatin1Char(',')).trimmed())) taken = n;
    if (taken > 0) {
      names << pieces.mid(i, taken).join(QLatin1Char(',')).trimmed();
      i += taken - 1;
    } else if (!pieces[i].trimmed().isEmpty() && (known.isEmpty() || isKnown(pieces[i].trimmed()))) {
      names << pieces[i].trimmed();
    }
  }
  return names;
}

// The inverse of VisibleColumnNames: an empty list becomes "*", otherwise each name is passed
// through QuoteName and the results are joined with commas.
QString VisibleColumnsText(const QStringList& names) {
  if (names.isEmpty()) return QStringLiteral("*");
  QStringList quoted;
  for (const QString& name : names) quoted << QuoteName(name);
  return quoted.join(QLatin1Char(','));
}

// A position outside Fields is not visible. No known names are passed, so a legacy bare selection
// is split at every comma.
bool TMySQLTable::IsColumnVisible(int i) const {
  const TMySQLField* field = Fields.Item(i);
  if (!field) return false;
  const QStringList names = VisibleColumnNames(VisibleColumns);
  return names.isEmpty() || names.contains(field->FieldName, Qt::CaseInsensitive);
}

// Each call runs DESCRIBE again and steps forward to row i. A failed statement, a negative i or an
// i past the last row gives an empty list, and no error is reported.
QStringList TMySQLTable::DescribeRow(int i) {
  std::unique_ptr<TMysqlResult> result;
  if (!Root()->Run(SchemaSql::Describe(DatabaseName, TableName), &result) || !result) return {};
  for (int row = 0; !result->Eof(); result->Next(), ++row)
    if (row == i) return RowValues(*result);
  return {};
}

// Same stepping as DescribeRow, but returns "name=value" lines.
QStringList TMySQLTable::FullFieldsRow(int i) {
  std::unique_ptr<TMysqlResult> result;
  if (!Root()->Run(SchemaSql::ShowFullFields(DatabaseName, TableName), &result) || !result) return {};
  for (int row = 0; !result->Eof(); result->Next(), ++row)
    if (row == i) return NameValueLines(RowNameValues(*result));
  return {};
}

// ---- triggers -----------------------------------------------------------------------

int TMySQLTable::LoadTriggers(bool reload) {
  // Without reload, this returns the current count and sends no query.
  if (!reload) return Triggers.Count();
  Triggers.Clear();
  TriggersLoaded = false;
  TMySQLDatabases& root = *Root();
  std::unique_ptr<TMysqlResult> result;
  if (root.TriggersViewSupported) {
    const QString sql = SchemaSql::SelectTriggers(DatabaseName, TableName, root.Quoter());
    // A failed query returns 0 with the list already emptied and TriggersLoaded left false;
    // nothing is reported here.
    if (!root.Run(sql, &result)) return 0;
    TriggersLoaded = true;
    if (!result) return 0;
    for (; !result->Eof(); result->Next()) {
      TStringTrigger t;
      t.Name = result->Value(QStringLiteral("TRIGGER_NAME"));
      t.Schema = result->Value(QStringLiteral("EVENT_OBJECT_SCHEMA"));
      t.Table = result->Value(QStringLiteral("EVENT_OBJECT_TABLE"));
      // The view compares names without letter case; keep this table's own triggers.
      if (t.Schema != DatabaseName || t.Table != TableName) continue;
      t.Event = result->Value(QStringLiteral("EVENT_MANIPULATION"));
      t.Timing = result->Value(QStringLiteral("ACTION_TIMING"));
      t.Statement = result->Value(QStringLiteral("ACTION_STATEMENT"));
      t.SqlMode = result->Value(QStringLiteral("SQL_MODE"));
      t.Definer = result->Value(QStringLiteral("DEFINER"));
      Triggers.Add(t);
    }
  } else {
    // Add-on rows carry no sql_mode or definer, so those fields stay empty.
    const QString sql = SchemaSql::SelectAddonTriggers(root.AddonDatabaseName, DatabaseName, TableName, root.Quoter());
    if (!root.Run(sql, &result)) return 0;
    TriggersLoaded = true;
    if (!result) return 0;
    for (; !result->Eof(); result->Next()) {
      TStringTrigger t;
      t.Name = result->Value(QStringLiteral("Trigger_name"));
      t.Schema = result->Value(QStringLiteral("Db_name"));
      t.Table = result->Value(QStringLiteral("Table_name"));
      t.Event = result->Value(QStringLiteral("Trigger_event"));
      t.Timing = result->Value(QStringLiteral("Trigger_time"));
      t.Statement = result->Value(QStringLiteral("Trigger_body"));
      Triggers.Add(t);
    }
  }
  return Triggers.Count();
}

// Checks run on the normalized copy, so " after " passes, while the error message shows the text
// exactly as given. The Triggers list is not touched.
bool TMySQLTable::CreateTrigger(const TStringTrigger& trigger, bool orReplace, const QString& definerClause) {
  TMySQLDatabases& root = *Root();
  const TStringTrigger t = Normalized(trigger, DatabaseName, TableName);
  // Timing and event go into the statement as words: only the server's words pass.
  if (t.Timing != QLatin1String("BEFORE") && t.Timing != QLatin1String("AFTER")) {
    root.SetLastError(QStringLiteral("The trigger time must be BEFORE or AFTER, not \"%1\"").arg(trigger.Timing));
    return false;
  }
  if (t.Event != QLatin1String("INSERT") && t.Event != QLatin1String("UPDATE") && t.Event != QLatin1String("DELETE")) {
    root.SetLastError(
        QStringLiteral("The trigger event must be INSERT, UPDATE or DELETE, not \"%1\"").arg(trigger.Event));
    return false;
  }
  if (t.Name.isEmpty()) {
    root.SetLastError(QStringLiteral("The trigger has no name"));
    return false;
  }
  // Servers without the triggers view name triggers per table, without a database.
  const QString sql =
      SchemaSql::CreateTrigger(DatabaseName, TableName, t, root.TriggersViewSupported, orReplace, definerClause);
  return root.Run(sql);
}

// The normalized record is appended only after the server created the trigger. On servers without
// the view, the result is then that of the add-on insert.
bool TMySQLTable::AddTrigger(const TStringTrigger& trigger, const QString& definerClause) {
  TMySQLDatabases& root = *Root();
  if (!CreateTrigger(trigger, false, definerClause)) return false;
  const TStringTrigger t = Normalized(trigger, DatabaseName, TableName);
  Triggers.Add(t);
  if (root.TriggersViewSupported) return true;
  return root.Run(SchemaSql::InsertAddonTrigger(root.AddonDatabaseName, t, root.Quoter()));
}

// Find matches on database, table and name. Without the triggers view, the stored text is already
// the text as written, so the record is left unchanged.
bool TMySQLTable::ReadTriggerSource(const QString& name) {
  TMySQLDatabases& root = *Root();
  const int index = Triggers.Find(DatabaseName, TableName, name);
  if (index < 0) {
    root.SetLastError(QStringLiteral("Trigger \"%1\" not found on table \"%2\"").arg(name, TableName));
    return false;
  }
  // Servers without the triggers view keep the text as written in the add-on database.
  if (!root.TriggersViewSupported) return true;
  TStringTrigger trigger = Triggers.Get(index);
  std::unique_ptr<TMysqlResult> result;
  if (!root.Run(SchemaSql::ShowCreateTrigger(DatabaseName, trigger.Name), &result)) return false;
  // The third column of SHOW CREATE TRIGGER holds the CREATE statement, from which
  // TriggerBodyOfCreate takes the body.
  const QString body =
      result && !result->Eof() && result->ColumnCount() > 2 ? SchemaSql::TriggerBodyOfCreate(result->Value(2)) : QString();
  if (body.isEmpty()) {
    root.SetLastError(QStringLiteral("The server did not show how trigger \"%1\" was written").arg(trigger.Name));
    return false;
  }
  trigger.Statement = body;
  Triggers.Set(index, trigger);
  return true;
}

bool TMySQLTable::DropTrigger(const QString& name) {
  TMySQLDatabases& root = *Root();
  const int index = Triggers.Find(DatabaseName, TableName, name);
  if (index < 0) {
    root.SetLastError(QStringLiteral("Trigger \"%1\" not found on table \"%2\"").arg(name, TableName));
    return false;
  }
  // The name is sent as stored in the list, not as passed in.
  const QString serverName = Triggers.Get(index).Name;
  const QString sql = SchemaSql::DropTrigger(DatabaseName, TableName, serverName, root.TriggersViewSupported);
  if (!root.Run(sql)) return false;
  // Removed from the list only after the server dropped the trigger; the add-on row is deleted
  // last.
  Triggers.Delete(index);
  if (root.TriggersViewSupported) return true;
  return root.Run(
      SchemaSql::DeleteAddonTrigger(root.AddonDatabaseName, DatabaseName, TableName, serverName, root.Quoter()));
}

bool TMySQLTable::ReplaceTrigger(const QString& oldName, const TStringTrigger& trigger) {
  TMySQLDatabases& root = *Root();
  const int index = Triggers.Find(DatabaseName, TableName, oldName);
  if (index < 0) {
    root.SetLastError(QStringLiteral("Trigger \"%1\" not found on table \"%2\"").arg(oldName, TableName));
    return false;
  }
  const TStringTrigger old = Triggers.Get(index);
  // The old trigger's definer and sql_mode go with the new body.
  TStringTrigger changed = trigger;
  changed.Definer = old.Definer;
  changed.SqlMode = old.SqlMode;
  // Quoted under the trigger's mode, which the statement is sent under.
  const auto definer = [&] { return SchemaSql::DefinerClause(old.Definer, root.Quoter()); };

  // Same name on a server that can replace in one statement: it fails as a whole.
  if (root.TriggersViewSupported && old.Name.compare(trigger.Name, Qt::CaseInsensitive) == 0 &&
      root.IsMariaDbFrom(kCreateOrReplaceTrigger)) {
    if (!root.RunUnderSqlMode(old.SqlMode, [&] { return CreateTrigger(changed, true, definer()); })) return false;
    Triggers.Set(index, Normalized(changed, DatabaseName, TableName));
    return true;
  }

  // Two-step path: dropped records whether the old trigger is gone. If the drop fails, nothing has
  // changed and the drop's error stands.
  bool dropped = false;
  const bool added = root.RunUnderSqlMode(old.SqlMode, [&] {
    dropped = DropTrigger(old.Name);
    return dropped && AddTrigger(changed, definer());
  });
  if (added) return true;
  if (!dropped) return false;
  // The error and number are saved before RestoreTrigger, which may overwrite them.
  const QString error = root.LastError();
  const unsigned int number = root.LastErrorNumber();
  if (RestoreTrigger(old)) {
    // Back where it was in the list, as it is on the server.
    Triggers.Delete(Triggers.Count() - 1);
    Triggers.Insert(index, old);
    root.SetLastError(error, number);
  } else {
    root.SetLastError(
        error + QStringLiteral(" (the old trigger \"%1\" could not be put back: %2)").arg(old.Name, root.LastError()),
        number);
  }
  return false;
}

// Without the triggers view, this goes through AddTrigger, with no definer and no sql_mode.
// Otherwise the old record is created again under its own sql_mode, without OR REPLACE, and
// appended to Triggers on success.
bool TMySQLTable::RestoreTrigger(const TStringTrigger& old) {
  TMySQLDatabases& root = *Root();
  if (!root.TriggersViewSupported) return AddTrigger(old);

  return root.RunUnderSqlMode(old.SqlMode, [&] {
    // Quoted only now: the trigger's mode may add or drop NO_BACKSLASH_ESCAPES, and the
    // literal must be written for the mode it is sent under.
    const QString definer = SchemaSql::DefinerClause(old.Definer, root.Quoter());
    bool ok = root.Run(SchemaSql::CreateTrigger(DatabaseName, TableName, old, true, false, definer));
    // Naming another definer needs a privilege the account may lack: the trigger itself
    // matters more than its definer.
    if (!ok && !definer.isEmpty()) ok = root.Run(SchemaSql::CreateTrigger(DatabaseName, TableName, old, true, false));
    if (ok) Triggers.Add(old);
    return ok;
  });
}
