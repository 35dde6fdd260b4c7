/*
 * Runs the structure commands of the workbench: creating and altering tables, adding, editing,
 * renaming, moving and dropping columns, and managing indexes, primary keys and foreign keys. Each
 * command reads the current table and selection from the host and stops when there is no
 * connection or no fitting target. It then fills a dialog, builds the statement lines through
 * DdlSql and runs them with RunStructure or RunStructureDialog. On success it tells the host which
 * table changed so the host can reload it. Column definitions and index options are read again
 * from SHOW CREATE TABLE, so parts a record cannot hold are sent back as the server printed them.
 */
#include "ddl/structure_commands.h"

#include <QComboBox>
#include <QMessageBox>

#include "core/catalog.h"
#include "core/commands.h"
#include "core/session.h"
#include "core/workbench.h"
#include "ddl/confirm_dialog.h"
#include "ddl/field_editor.h"
#include "ddl/foreign_key_dialog.h"
#include "ddl/index_dialog.h"
#include "ddl/primary_keys_dialog.h"
#include "ddl/rename_dialog.h"
#include "ddl/statements.h"
#include "ddl/structure_flow.h"
#include "ddl/table_designer.h"
#include "mysql/statement_flow.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/name_values.h"
#include "schema/sql_text.h"
#include "schema/statements.h"
#include "schema/type_codes.h"

namespace {

// A null table counts as not InnoDB. The engine name is trimmed and compared without case, so
// "innodb" and "InnoDB " both match.
bool IsInnoDb(const TMySQLTable* table) {
  return table && table->Status.Engine.trimmed().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
}

// Character and binary-string columns take a key-part length.
bool Prefixable(const TMySQLField* field) {
  // Relies on every type code from Char through LongText being a character type, so an inclusive
  // range check covers them; Binary and VarBinary lie outside that range and are added one by one.
  const int code = field->FieldData.TypeCode;
  return (code >= TypeCodes::Char && code <= TypeCodes::LongText) || code == TypeCodes::Binary ||
         code == TypeCodes::VarBinary;
}

// The index of that name with every key part, from the table's one-row-per-column list.
TMyIndex WholeIndex(const TMySQLTable* table, const QString& name) {
  // The first row with the name supplies the index itself (kind, method, raw row); each later row
  // only adds its key part, so the parts keep the list's order. An unknown name returns a default
  // TMyIndex.
  TMyIndex whole;
  bool first = true;
  for (const TMySQLIndex* row : table->Indexes) {
    if (row->IndexName != name) continue;
    if (first)
      whole = row->IndexData;
    else
      whole.AddPart(row->IndexData);
    first = false;
  }
  return whole;
}

// A table chosen from the database's list may not have read its columns and indexes yet.
void EnsureLoaded(TMySQLTable* table) {
  // Both lists are loaded because the index, primary key and foreign key commands read Fields and
  // Indexes right after this call.
  table->LoadFields();
  table->LoadIndexes();
}

// The index dialog's "Database" and "Table" lists: every database, the tables of the
// table's own, the table's names chosen.
void ShowPlace(TfrmIndex& dialog, const TMySQLTable& table) {
  // A table without a database leaves both lists empty; its own names are still passed as the
  // choices.
  QStringList databases;
  QStringList tables;
  if (const TMySQLDatabase* owner = table.Database()) {
    if (const TMySQLDatabases* root = owner->Owner())
      for (int i = 0; i < root->Count(); ++i) databases << root->Items(i)->DatabaseName;
    for (int i = 0; i < owner->Count(); ++i) tables << owner->Items(i)->TableName;
  }
  dialog.SetPlace(databases, table.DatabaseName, tables, table.TableName);
}

}  // namespace

// The session, workbench and host pointers are kept as given and used by every command below.
TStructureCommands::TStructureCommands(TSession* session, TWorkbench* workbench, TStructureHost* host, QObject* parent)
    : QObject(parent), m_session(session), m_workbench(workbench), m_host(host) {}

// The value quoter handed to DdlSql, ColumnClause and RequotePrintedLiterals, so every literal is
// quoted the way the session quotes it.
QString TStructureCommands::Quote(const QString& value) const { return m_session->QuoteValue(value); }

// Returns false without setting error when there is no schema. Otherwise error gets the schema's
// last error whenever the read fails.
bool TStructureCommands::ReadDatatypes(QList<TUserDatatype>* datatypes, QString* error) const {
  TMySQLDatabases* schema = m_session->Schema();
  if (!schema) return false;
  // A server without the add-on database has none to offer; nothing is asked then.
  if (TAddonDatabase(*schema).ReadDatatypes(datatypes)) return true;
  *error = schema->LastError();
  return false;
}

// Names come in the order of table->Fields, which MoveField and DropFieldOnto take as the column
// order.
QStringList TStructureCommands::FieldNames(const TMySQLTable* table) const {
  QStringList names;
  for (const TMySQLField* field : table->Fields) names << field->FieldName;
  return names;
}

// Matches by pointer, not by name. A null or foreign field gives -1, which StepField and EditField
// treat as "no row".
int TStructureCommands::FieldRow(const TMySQLTable* table, const TMySQLField* field) const {
  for (int i = 0; i < table->Fields.Count(); ++i)
    if (table->Field(i) == field) return i;
  return -1;
}

// The three fixed entries come first, so index 0 is "(default)", which AddField selects.
QStringList TStructureCommands::EditorCharsets() const {
  return QStringList{QStringLiteral("(default)"), QStringLiteral("[ASCII]"), QStringLiteral("[UNICODE]")} +
         m_session->Charsets();
}

// Empty when SHOW CREATE TABLE fails or has no such column; callers treat empty as a column that
// may have been dropped.
QString TStructureCommands::ColumnDefinition(const QString& database, const QString& table,
                                             const QString& column) const {
  // The server prints literals with backslash escapes whatever the sql_mode; resent as
  // printed they would change under NO_BACKSLASH_ESCAPES.
  return RequotePrintedLiterals(DdlSql::ColumnDefinitionFromCreate(CreateTableText(database, table), column),
                                [this](const QString& v) { return Quote(v); });
}

// Empty when the statement fails, returns no result set or returns no row; otherwise the text from
// column 1 of the first row.
QString TStructureCommands::CreateTableText(const QString& database, const QString& table) const {
  TStatementResult result = m_session->Flow()->Read(SchemaSql::ShowCreateTable(database, table));
  if (!result.ok() || !result.rows || result.rows->Eof()) return {};
  return result.rows->Value(1);
}

bool TStructureCommands::ReadColumn(const QString& database, const QString& table, const QString& column,
                                    TMyField* field, QString* definition) const {
  // SHOW FULL FIELDS is read fresh, so the editor starts from the server's current column rather
  // than the cached record.
  TStatementResult result = m_session->Flow()->Read(SchemaSql::ShowFullFields(database, table));
  if (!result.ok() || !result.rows) return false;
  bool found = false;
  for (; !result.rows->Eof(); result.rows->Next()) {
    const TNameValues row = RowNameValues(*result.rows);
    // The name must match exactly, case included; the first match fills the record and ends the
    // scan.
    if (NameValue(row, QStringLiteral("Field")) != column) continue;
    field->LoadFromFullFields(row, m_session->Charsets());
    found = true;
    break;
  }
  // The rows are released before ColumnDefinition sends its own statement through the same flow.
  result.rows.reset();
  if (!found) return false;
  *definition = ColumnDefinition(database, table, column);
  // A character column's default reads the same as a literal or an expression; the
  // table's own text tells them apart.
  if (!field->Default.isEmpty() && IsCharacterType(field->TypeCode) && !field->TakesQuotedDefault()) {
    // " DEFAULT " is 9 characters long, so mid(at + 9, 1) is the first character after the
    // keyword. For example "varchar(10) DEFAULT 'a'" gives "'" (a literal), while "DEFAULT uuid()"
    // gives "u" (an expression).
    const int at = definition->indexOf(QLatin1String(" DEFAULT "), 0, Qt::CaseInsensitive);
    if (at >= 0) field->DefaultIsExpression = definition->mid(at + 9, 1) != QLatin1String("'");
  }
  // The record may already be filled, but an empty definition still reports failure, because
  // ColumnClause needs it.
  return !definition->isEmpty();
}

// ---- tables ---------------------------------------------------------------------------

void TStructureCommands::CreateTable() {
  // The designer gets every database of the schema, with the host's current one preselected.
  if (!m_session->IsConnected()) return;
  TDesignerContext context;
  context.version = m_session->Version();
  if (const TMySQLDatabases* schema = m_session->Schema())
    for (int i = 0; i < schema->Count(); ++i) context.databases << schema->Items(i)->DatabaseName;
  context.database = m_host->CurrentDatabase();
  context.engines = m_session->Engines();
  context.charsets = m_session->Charsets();
  context.collations = m_session->Collations();
  // User datatypes are read only when the designer asks for them, through the add-on database.
  context.datatypes = [this](QList<TUserDatatype>* d, QString* e) { return ReadDatatypes(d, e); };
  TfrmNewTab designer(TfrmNewTab::TMode::Create, context, m_host->DialogParent());
  // A statement the server refuses opens the designer again with everything typed.
  RunStructureDialog(
      *m_session, *m_workbench, designer, QStringLiteral(">Table created"),
      [&] {
        // The statement is built from whatever the designer holds when RunStructureDialog asks for
        // it. On success, TableReplaced gets an empty old name, which marks a new table.
        return DdlSql::CreateTable(designer.Database(), designer.TableName(), designer.Columns(), designer.Indexes(),
                                   designer.Options(), m_session->VersionClass(),
                                   [this](const QString& v) { return Quote(v); });
      },
      [&] { m_host->TableReplaced(designer.Database(), QString(), designer.TableName()); });
}

void TStructureCommands::TableProperties() {
  TMySQLTable* table = m_host->CurrentTable();
  // Views have no table options to edit.
  if (!m_session->IsConnected() || !table || table->IsView) return;
  // Status is refreshed first so the designer loads the current engine, charset and row format.
  table->LoadStatus();
  const QString database = table->DatabaseName;
  const QString oldName = table->TableName;
  TDesignerContext context;
  context.version = m_session->Version();
  // Only the table's own database is offered, so this dialog cannot move the table to another one.
  context.databases = QStringList{database};
  context.database = database;
  context.engines = m_session->Engines();
  context.charsets = m_session->Charsets();
  context.collations = m_session->Collations();
  // Each maintenance button is offered only when the host has the matching command enabled.
  context.canOptimize = m_host->CommandEnabled(TCommand::actOptimizeDatabase);
  context.canCheck = m_host->CommandEnabled(TCommand::actCheckDatabase);
  context.canRepair = m_host->CommandEnabled(TCommand::actRepairDatabase);
  context.canBackup = m_host->CommandEnabled(TCommand::actDumpDatabase);
  TfrmNewTab designer(TfrmNewTab::TMode::Properties, context, m_host->DialogParent());
  designer.LoadTable(*table);
  // Cancel covers both a plain close and the maintenance buttons; in either case no ALTER is sent.
  if (designer.exec() != QDialog::Accepted) {
    // A maintenance button closes the dialog as Cancel and runs its command.
    switch (designer.ChosenExtra()) {
      case TfrmNewTab::TExtra::None: break;
      case TfrmNewTab::TExtra::Optimize: m_workbench->RunCommand(TCommand::actOptimizeDatabase); break;
      case TfrmNewTab::TExtra::Check: m_workbench->RunCommand(TCommand::actCheckDatabase); break;
      case TfrmNewTab::TExtra::Repair: m_workbench->RunCommand(TCommand::actRepairDatabase); break;
      case TfrmNewTab::TExtra::Backup: m_workbench->RunCommand(TCommand::actDumpDatabase); break;
    }
    return;
  }
  const QString newName = designer.TableName();
  // Only what the user changed is sent, in one statement with the rename.
  const QStringList lines =
      designer.Changed()
          ? (DdlSql::AlterTableOptions(database, oldName, newName, designer.LoadedOptions(), designer.Options(),
                                       m_session->VersionClass(), [this](const QString& v) { return Quote(v); }))
          : QStringList();
  // With nothing to send, only the warnings are loaded.
  if (lines.isEmpty()) {
    m_workbench->LoadWarnings();
    return;
  }
  // A rename reports "Table modified"; every other change, whether engine, comment or row format,
  // reports the charset message.
  const QString success =
      newName != oldName ? QStringLiteral(">Table modified") : QStringLiteral(">Table charset modified");
  // The false argument means the statement always runs. On success the host gets both names so it
  // can replace the renamed table.
  if (RunStructure(*m_session, *m_workbench, lines, false, success)) m_host->TableReplaced(database, oldName, newName);
}

// ---- columns ------------------------------------------------------------------------

void TStructureCommands::AddField() {
  TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table || table->IsView) return;
  // Loaded first so the proposed name avoids every existing column and the selected field exists
  // in Fields.
  EnsureLoaded(table);
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  // Keep, the default, adds no position clause, so the column goes last; with a selection it goes
  // right after the selected column.
  DdlSql::TColumnPosition position;
  if (const TMySQLField* selected = m_host->SelectedField())
    position = DdlSql::TColumnPosition::AfterColumn(selected->FieldName);

  TfrmFieldEditor editor(m_session->Version(), EditorCharsets(), m_session->Collations(), m_host->DialogParent());
  editor.setWindowTitle(Catalog::Text("cptAddField"));
  // ProposeName builds a "NewField_" name that none of the existing columns already has.
  editor.SetFieldName(ProposeName(QStringLiteral("NewField_"), FieldNames(table)));
  editor.SetPrimary(false, false);
  // Tells the editor whether the table already has an auto-increment column.
  editor.SetHasAutoIncrement(table->HasAutoIncrement());
  editor.SelectType(TypeCodes::TinyInt);
  // Index 0 is "(default)" (see EditorCharsets).
  editor.CharsetBox()->setCurrentIndex(0);
  editor.SetDatatypeReader([this](QList<TUserDatatype>* d, QString* e) { return ReadDatatypes(d, e); });
  TMyField field;
  RunStructureDialog(
      *m_session, *m_workbench, editor, QStringLiteral(">Field created"),
      [&] {
        // The record is reset on each build so values from an earlier refused try do not linger.
        field = TMyField();
        editor.StoreToRecord(&field);
        return DdlSql::AddColumn(database, tableName,
                                 field.DefinitionText([this](const QString& v) { return Quote(v); }), position);
      },
      [&] { m_host->TableChanged(database, tableName, TStructurePage::Fields, field.Name); });
}

void TStructureCommands::EditField() {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLField* selected = m_host->SelectedField();
  if (!m_session->IsConnected() || !table || table->IsView || !selected) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  const QString oldName = selected->FieldName;
  // The row is kept so the same column can be reselected when nothing is sent.
  const int row = FieldRow(table, selected);
  const bool primary = selected->FieldData.PrimaryKey;
  const bool otherAutoIncrement = table->HasAutoIncrement();

  TMyField field;
  QString definition;
  // A column missing from the server stops the command before the editor opens.
  if (!ReadColumn(database, tableName, oldName, &field, &definition)) {
    m_workbench->ReportFailure(QStringLiteral("The column ") + oldName +
                               QStringLiteral(" could not be read from the server; it may have been dropped."));
    return;
  }
  // The unedited copy is the baseline for the no-change test and the start of every retry.
  const TMyField loaded = field;
  TfrmFieldEditor editor(m_session->Version(), EditorCharsets(), m_session->Collations(), m_host->DialogParent());
  editor.setWindowTitle(Catalog::Text("cptEditField"));
  // True only when the table has an auto-increment column and this column is not it.
  editor.SetHasAutoIncrement(otherAutoIncrement && !field.AutoIncrement);
  editor.LoadFromRecord(field);
  editor.SetPrimary(primary, false);
  editor.SetDatatypeReader([this](QList<TUserDatatype>* d, QString* e) { return ReadDatatypes(d, e); });
  // A refused statement loops back into the editor with what the user typed.
  while (editor.exec() == QDialog::Accepted) {
    // Each try starts from the record as read, so fields the editor does not store keep the
    // server's values.
    field = loaded;
    editor.StoreToRecord(&field);
    const auto quote = [this](const QString& v) { return Quote(v); };
    // Accepted without a change: nothing is sent.
    if (field.Name == loaded.Name && field.DefinitionText(quote) == loaded.DefinitionText(quote)) break;
    // ColumnClause puts back the generated expression, inline CHECK and SRID that the record
    // cannot hold.
    const QString clause = DdlSql::ColumnClause(field, definition, quote);
    // No position is given, so the column keeps its place.
    const QStringList lines = DdlSql::ChangeColumn(database, tableName, oldName, clause);
    if (RunStructure(*m_session, *m_workbench, lines, editor.DoNotExecute(), QStringLiteral(">Field modified"))) {
      m_host->TableChanged(database, tableName, TStructurePage::Fields, field.Name);
      return;
    }
    // With "do not execute" set, a false result ends the loop instead of reopening the editor.
    if (editor.DoNotExecute()) break;
  }
  // Reached on cancel, on no change or after the break above; the previously selected row is
  // selected again.
  if (row >= 0) m_host->SelectFieldRow(row);
}

void TStructureCommands::RenameField() {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLField* selected = m_host->SelectedField();
  if (!m_session->IsConnected() || !table || table->IsView || !selected) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  const QString oldName = selected->FieldName;
  bool doNotExecute = false;
  QString newName;
  // AskNewName gets the existing names so it can check the new name against them.
  if (!AskNewName(m_host->DialogParent(), Catalog::Text("cptField"), &doNotExecute, &newName, oldName,
                  FieldNames(table)))
    return;
  QStringList lines;
  // RENAME COLUMN changes only the name; older servers need CHANGE COLUMN with the full
  // definition.
  if (DdlSql::HasRenameColumn(m_session->Version())) {
    lines = DdlSql::RenameColumn(database, tableName, oldName, newName);
  } else {
    // The column's own definition under the new name keeps everything else.
    const QString definition = ColumnDefinition(database, tableName, oldName);
    if (definition.isEmpty()) {
      m_workbench->ReportFailure(QStringLiteral("The column ") + oldName +
                                 QStringLiteral(" could not be read from the server; it may have been dropped."));
      return;
    }
    // For example, definition "int(11) NOT NULL" with new name b gives the clause "`b` int(11) NOT
    // NULL".
    lines = DdlSql::ChangeColumn(database, tableName, oldName, QuoteName(newName) + QLatin1Char(' ') + definition);
  }
  if (RunStructure(*m_session, *m_workbench, lines, doNotExecute, QStringLiteral(">Field renamed")))
    m_host->TableChanged(database, tableName, TStructurePage::Fields, newName);
}

void TStructureCommands::DropField() {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLField* selected = m_host->SelectedField();
  if (!m_session->IsConnected() || !table || table->IsView || !selected) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  const QString column = selected->FieldName;
  bool sqlOnly = false;
  // The message adds the loss of the column's values in the table's rows; sqlOnly lets the user
  // get the SQL without running it.
  if (!AskConfirmation(m_host->DialogParent(), Catalog::Text("msgConfirmCpt"),
                       WithLoss(Catalog::Format("msgConfirmDropField", {column, database, tableName}),
                                TableRowsLoss(table, TLoss::FieldValues)),
                       &sqlOnly,
                       Catalog::Text("msgSQLOnly")))
    return;
  if (RunStructure(*m_session, *m_workbench, DdlSql::DropColumn(database, tableName, column), sqlOnly,
                   QStringLiteral(">Field dropped")))
    m_host->TableChanged(database, tableName, TStructurePage::Fields, QString());
}

void TStructureCommands::MoveField(TMove move) {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLField* selected = m_host->SelectedField();
  if (!m_session->IsConnected() || !table || table->IsView || !selected) return;
  const QString column = selected->FieldName;
  const QStringList names = FieldNames(table);
  // -1 when the selected field is not among the names; every case then returns without a move.
  const int row = names.indexOf(column);
  const int last = names.size() - 1;
  DdlSql::TColumnPosition position;
  switch (move) {
    case TMove::Up:
      if (row <= 0) return;
      // MySQL places columns only FIRST or AFTER another one, so moving up means going after the
      // column two above. For example, with a,b,c,d, moving c (row 2) up gives AFTER a, so
      // a,c,b,d; row 1 needs FIRST.
      position = row == 1 ? DdlSql::TColumnPosition::AtFirst() : DdlSql::TColumnPosition::AfterColumn(names[row - 2]);
      break;
    case TMove::First:
      if (row <= 0) return;
      position = DdlSql::TColumnPosition::AtFirst();
      break;
    case TMove::Down:
      if (row < 0 || row >= last) return;
      // For example, with a,b,c,d, moving b (row 1) down gives AFTER c, so a,c,b,d. The last row
      // cannot go down.
      position = DdlSql::TColumnPosition::AfterColumn(names[row + 1]);
      break;
    case TMove::Last:
      if (row < 0 || row >= last) return;
      // AFTER the last column puts the moved column at the end.
      position = DdlSql::TColumnPosition::AfterColumn(names[last]);
      break;
  }
  MoveColumnTo(table, column, position);
}

void TStructureCommands::DropFieldOnto(int from, int onto) {
  TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table || table->IsView) return;
  const QStringList names = FieldNames(table);
  // Both rows must be in range; anything else does nothing.
  if (from < 0 || from >= names.size() || onto < 0 || onto >= names.size()) return;
  // Onto the row above it the column is where it would go; onto itself it has no place
  // to go after (the server refuses AFTER the column itself).
  if (from == onto || from == onto + 1) return;
  // The dragged column goes after the target row. For example, with a,b,c,d, from 0 onto 2 gives
  // b,c,a,d, and from 3 onto 0 gives a,d,b,c. A drop can never put a column first.
  MoveColumnTo(table, names[from], DdlSql::TColumnPosition::AfterColumn(names[onto]));
}

void TStructureCommands::MoveColumnTo(TMySQLTable* table, const QString& column,
                                      const DdlSql::TColumnPosition& position) {
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  // CHANGE COLUMN needs the full definition, so it is read from the server to keep type, default,
  // comment and the rest unchanged.
  const QString definition = ColumnDefinition(database, tableName, column);
  if (definition.isEmpty()) {
    m_workbench->ReportFailure(QStringLiteral("The column ") + column +
                               QStringLiteral(" could not be read from the server; it may have been dropped."));
    return;
  }
  const QStringList lines =
      DdlSql::ChangeColumn(database, tableName, column, QuoteName(column) + QLatin1Char(' ') + definition, position);
  // Moves always run; there is no "SQL only" choice here.
  if (RunStructure(*m_session, *m_workbench, lines, false, QStringLiteral(">Field moved")))
    m_host->TableChanged(database, tableName, TStructurePage::Fields, column);
}

void TStructureCommands::StepField(TStep step) {
  TMySQLTable* table = m_host->CurrentTable();
  // Only changes the selection, so no connection is needed.
  if (!table || table->Fields.Count() == 0) return;
  const int row = FieldRow(table, m_host->SelectedField());
  const int last = table->Fields.Count() - 1;
  int to = row;
  switch (step) {
    // For example, with 5 fields, Next from row 4 stays at 4, and with no selection both Next and
    // Prior go to row 0.
    case TStep::Next: to = row < 0 ? 0 : qMin(row + 1, last); break;
    case TStep::Prior: to = row < 0 ? 0 : qMax(row - 1, 0); break;
    case TStep::First: to = 0; break;
    case TStep::Last: to = last; break;
  }
  m_host->SelectFieldRow(to);
}

// ---- indexes and keys ---------------------------------------------------------------

void TStructureCommands::CreateIndex() {
  TMySQLTable* table = m_host->CurrentTable();
  // Loaded before the checks, because the field count below depends on it.
  if (table) EnsureLoaded(table);
  if (!m_session->IsConnected() || !table || table->IsView || table->Fields.Count() == 0) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  TfrmIndex dialog(m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptCreateIndex"));
  ShowPlace(dialog, *table);
  // Every column: one already in a key can start another.
  QList<bool> prefixable;
  // One flag per field, in the same order as FieldNames, so the dialog can match flags to names by
  // position.
  for (const TMySQLField* field : table->Fields) prefixable << Prefixable(field);
  dialog.SetColumns(FieldNames(table), prefixable);
  QStringList indexNames;
  // Indexes has one row per key part, so a name may appear several times; that only widens the set
  // ProposeName avoids.
  for (const TMySQLIndex* index : table->Indexes) indexNames << index->IndexName;
  dialog.SetIndexName(ProposeName(QStringLiteral("NewIndex_"), indexNames));
  // The dialog opens with no kind and no method chosen.
  dialog.SetKind(citNone);
  dialog.SetMethod(itNone);
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">Index created"),
      [&] { return DdlSql::CreateIndex(database, tableName, dialog.Index()); },
      [&] { m_host->TableChanged(database, tableName, TStructurePage::Indexes, QString()); });
}

void TStructureCommands::EditIndex() {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLIndex* selected = m_host->SelectedIndex();
  if (!m_session->IsConnected() || !table || table->IsView || !selected || table->Fields.Count() == 0) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  const QString oldName = selected->IndexName;
  const TMyIndex old = WholeIndex(table, oldName);
  // A part with no column name is a key part on an expression.
  for (const TIndexPart& part : old.Parts)
    if (part.Column.isEmpty()) {
      // A key part on an expression is kept as the server has it, never rewritten here.
      m_workbench->ReportFailure(QStringLiteral("The index ") + oldName +
                                 QStringLiteral(" has a key part on an expression and cannot be edited here."));
      return;
    }
  TfrmIndex dialog(m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptEditIndex"));
  ShowPlace(dialog, *table);
  QList<bool> prefixable;
  for (const TMySQLField* field : table->Fields) prefixable << Prefixable(field);
  dialog.SetColumns(FieldNames(table), prefixable);
  dialog.SetIndexName(oldName);
  // The kind as the server has it: a FULLTEXT or SPATIAL key stays one.
  dialog.SetKind(old.Kind);
  // The method comes from the index-type column of the raw row read from the server.
  dialog.SetMethod(MethodCode(old.RawRow.value(TMyIndex::rcIndexType)));
  dialog.TickColumns(old.Columns);
  // A prefix length is shown only for a one-part index.
  if (old.Parts.size() == 1) dialog.SetSubPart(old.Parts.first().SubPart);
  // COMMENT, USING, WITH PARSER and the visibility are kept as the server printed them.
  const QString options = RequotePrintedLiterals(DdlSql::IndexOptionsFromCreate(CreateTableText(database, tableName), oldName),
                                                 [this](const QString& v) { return Quote(v); });
  // The baseline the chosen method and prefix are compared with.
  const TIndexType oldMethod = MethodCode(old.RawRow.value(TMyIndex::rcIndexType));
  const int oldSubPart = old.Parts.size() == 1 ? old.Parts.first().SubPart : 0;
  // Returns an empty list when name, kind, method, columns and, for a one-part index, prefix are
  // all unchanged.
  const auto replacement = [&] {
    TMyIndex index = old;
    const TMyIndex chosen = dialog.Index();
    if (chosen.Name == oldName && chosen.Kind == old.Kind && chosen.Method == oldMethod &&
        chosen.Columns == old.Columns && (old.Parts.size() != 1 || chosen.SubPart == oldSubPart))
      return QStringList();
    index.Name = chosen.Name;
    index.Kind = chosen.Kind;
    index.SubPart = chosen.SubPart;
    // A one-part index keeps its sort order; with several parts the per-part orders live in Parts.
    index.SortType = old.Parts.size() == 1 ? old.Parts.first().SortType : isNone;
    // The parts as read (prefixes, descending order) stay while the columns are the same.
    if (chosen.Columns != old.Columns || (old.Parts.size() == 1 && old.Parts.first().SubPart != chosen.SubPart))
      index.Parts.clear();
    index.Columns = chosen.Columns;
    // When the method changed, the USING clause in the printed options is replaced; otherwise the
    // options go back unchanged.
    return DdlSql::ReplaceIndex(
        database, tableName, oldName, index,
        chosen.Method == oldMethod ? options : DdlSql::IndexOptionsWithMethod(options, MethodName(chosen.Method)));
  };
  RunStructureDialog(*m_session, *m_workbench, dialog, QStringLiteral(">Index changed"), replacement,
                     [&] { m_host->TableChanged(database, tableName, TStructurePage::Indexes, QString()); });
}

void TStructureCommands::DropIndex() {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLIndex* selected = m_host->SelectedIndex();
  if (!m_session->IsConnected() || !table || !selected) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  const QString name = selected->IndexName;
  bool sqlOnly = false;
  if (!AskConfirmation(m_host->DialogParent(), Catalog::Text("msgConfirmCpt"),
                       Catalog::Format("msgConfirmDropIndex", {name, tableName}), &sqlOnly,
                       Catalog::Text("msgSQLOnly")))
    return;
  // DdlSql::DropIndex turns an index named exactly PRIMARY into DROP PRIMARY KEY.
  if (RunStructure(*m_session, *m_workbench, DdlSql::DropIndex(database, tableName, name), sqlOnly,
                   QStringLiteral(">Index removed")))
    m_host->TableChanged(database, tableName, TStructurePage::Indexes, QString());
}

void TStructureCommands::PrimaryKeys() {
  TMySQLTable* table = m_host->CurrentTable();
  if (table) EnsureLoaded(table);
  if (!m_session->IsConnected() || !table || table->IsView || table->Fields.Count() == 0) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  QStringList primary;
  bool hasPrimary = false;
  // Every row named PRIMARY (any case) adds its column, so a composite key gives all of its
  // columns in the list's order.
  for (const TMySQLIndex* index : table->Indexes)
    if (index->IndexName.toUpper() == QLatin1String("PRIMARY")) {
      hasPrimary = true;
      primary << index->FieldName;
    }
  TfrmPrimaryKeys dialog(FieldNames(table), primary, m_host->DialogParent());
  // Dropping and adding in one statement: a refused key leaves the old one in place.
  while (dialog.exec() == QDialog::Accepted && !dialog.Ticked().isEmpty()) {
    // hasPrimary adds DROP PRIMARY KEY to the same statement, so a refused new key leaves the old
    // one.
    if (RunStructure(*m_session, *m_workbench,
                     DdlSql::DefinePrimaryKey(database, tableName, hasPrimary, dialog.Ticked()), dialog.DoNotExecute(),
                     QStringLiteral(">Primary keys added"))) {
      m_host->TableChanged(database, tableName, TStructurePage::Indexes, QString());
      return;
    }
    // With "do not execute" set, a false result ends the command instead of reopening the dialog.
    if (dialog.DoNotExecute()) return;
  }
}

void TStructureCommands::AddForeignKey() {
  TMySQLTable* table = m_host->CurrentTable();
  if (table) EnsureLoaded(table);
  // The reference list below needs the owning database.
  if (!m_session->IsConnected() || !table || table->IsView || !table->Database()) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  // Only InnoDB tables can take a foreign key here; other engines get a message naming the engine.
  if (!IsInnoDb(table)) {
    QMessageBox::information(
        m_host->DialogParent(), Catalog::Text("cptAddForeignKey"),
        Catalog::Format("msgForeignKeysNotSupported", {database, tableName, table->Status.Engine}));
    return;
  }
  TMySQLDatabase* owner = table->Database();
  QStringList references;
  // Only InnoDB tables of the same database are offered, the table itself included, so a
  // self-reference is possible.
  for (int i = 0; i < owner->Count(); ++i)
    if (IsInnoDb(owner->Items(i))) references << owner->Items(i)->TableName;
  TfrmAddForeignKey dialog(
      FieldNames(table), references,
      [owner](const QString& name) {
        QStringList names;
        if (TMySQLTable* other = owner->TableByName(name); other && other->LoadFields())
          for (const TMySQLField* field : other->Fields) names << field->FieldName;
        return names;
      },
      m_host->DialogParent());
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">Foreign key added"),
      [&] { return DdlSql::AddForeignKey(database, tableName, dialog.Key()); },
      [&] { m_host->TableChanged(database, tableName, TStructurePage::Indexes, QString()); });
}

void TStructureCommands::DropForeignKey() {
  TMySQLTable* table = m_host->CurrentTable();
  const TMySQLForeignKey* key = m_host->SelectedForeignKey();
  if (!m_session->IsConnected() || !table || !key) return;
  // The key's own database and table win when set; otherwise the current table's are used.
  const QString database = key->DatabaseName.isEmpty() ? table->DatabaseName : key->DatabaseName;
  const QString tableName = key->TableName.isEmpty() ? table->TableName : key->TableName;
  const QString constraint = key->Constraint;
  // The workbench's confirmation has no "SQL only" choice, so the drop always runs once confirmed.
  if (!m_workbench->AskConfirmation(Catalog::Text("msgConfirmCpt"),
                                    Catalog::Format("msgConfirmDropForeignKey", {constraint})))
    return;
  if (RunStructure(*m_session, *m_workbench, DdlSql::DropForeignKey(database, tableName, constraint), false,
                   QStringLiteral(">Foreign key dropped")))
    m_host->TableChanged(database, tableName, TStructurePage::Indexes, QString());
}
