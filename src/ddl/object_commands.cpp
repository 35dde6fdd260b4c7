#include "ddl/object_commands.h"

#include <Qsci/qsciscintilla.h>
#include <QMessageBox>

#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/session.h"
#include "core/workbench.h"
#include "ddl/confirm_dialog.h"
#include "ddl/object_statements.h"
#include "ddl/routine_dialogs.h"
#include "ddl/structure_flow.h"
#include "ddl/trigger_dialog.h"
#include "ddl/udf_dialogs.h"
#include "ddl/view_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/name_values.h"
#include "schema/sql_text.h"
#include "schema/statements.h"
#include "schema/view_definition.h"

namespace {

// MariaDB replaces a routine in one statement from 10.1.3 on.
constexpr unsigned long kCreateOrReplaceRoutine = 100103;

}  // namespace

TObjectCommands::TObjectCommands(TSession* session, TWorkbench* workbench, TObjectHost* host, QObject* parent)
    : QObject(parent), m_session(session), m_workbench(workbench), m_host(host) {}

bool TObjectCommands::Modern(bool views) const {
  if (m_session->VersionClass() == 3) return true;
  if (views)
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptFunctionUnsupported"),
                             Catalog::Text("msgViewNotSupported"));
  else
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptInfoHeader"),
                             Catalog::Text("msgStoredProcsUnsupported"));
  return false;
}

QStringList TObjectCommands::DatabaseNames() const {
  QStringList names;
  if (const TMySQLDatabases* schema = m_session->Schema())
    for (int i = 0; i < schema->Count(); ++i) names << schema->Items(i)->DatabaseName;
  return names;
}

bool TObjectCommands::Send(const QString& sql, const QString& successLine, bool journal) {
  if (!m_session->IsConnected()) return false;
  TStatementOptions options;
  options.journal = journal;
  options.reportError = true;
  options.loadWarnings = true;
  options.successLine = successLine;
  return m_session->Flow()->Run(sql, options).ok();
}

// ---- views --------------------------------------------------------------------------

void TObjectCommands::CreateView() {
  if (!m_session->IsConnected() || !Modern(true)) return;
  TMySQLDatabases* schema = m_session->Schema();
  if (!schema) return;
  TfrmCreateView::TSchemaLookup lookup;
  const auto tablesOf = [schema](const QString& name, bool withViews) {
    QStringList names;
    if (TMySQLDatabase* database = schema->DatabaseByName(name); database && database->Load(true))
      for (int i = 0; i < database->Count(); ++i)
        if (withViews || !database->Items(i)->IsView) names << database->Items(i)->TableName;
    return names;
  };
  lookup.baseTables = [tablesOf](const QString& database) { return tablesOf(database, false); };
  lookup.allTables = [tablesOf](const QString& database) { return tablesOf(database, true); };
  lookup.columns = [schema](const QString& databaseName, const QString& tableName) {
    QStringList names;
    TMySQLDatabase* database = schema->DatabaseByName(databaseName);
    TMySQLTable* table = database ? database->TableByName(tableName) : nullptr;
    if (table && table->LoadFields())
      for (const TMySQLField* field : table->Fields) names << field->FieldName;
    return names;
  };
  TfrmCreateView dialog(DatabaseNames(), lookup, m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptCreateView"));
  dialog.SetForCreate(m_host->CurrentDatabase());
  // The connection goes back to the database the user left it in once the view is made.
  const QString before = m_session->CurrentDatabase();
  bool switched = false;
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">View created"),
      [&] {
        // The SELECT runs in the view's database: unqualified names are found there.
        const ObjectSql::TViewInput input = dialog.Input();
        if (!dialog.DoNotExecute() && !input.database.isEmpty() && input.database != before) {
          m_session->Flow()->SelectDatabase(input.database);
          switched = true;
        }
        return QStringList{ObjectSql::CreateView(input)};
      },
      [&] {
        const ObjectSql::TViewInput input = dialog.Input();
        m_host->ViewChanged(input.database, input.name, !input.alter);
      });
  if (switched && !before.isEmpty() && m_session->IsConnected()) m_session->Flow()->SelectDatabase(before);
}

void TObjectCommands::ViewProperties() {
  TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table || !table->IsView || !Modern(true)) return;
  const QString database = table->DatabaseName;
  const QString name = table->TableName;
  const QString query =
      ObjectSql::SelectViewDefinition(database, name, [this](const QString& v) { return m_session->QuoteValue(v); });
  TStatementOptions options;
  options.loadWarnings = false;
  TStatementResult result = m_session->Flow()->Run(query, options);
  if (!result.ok()) {
    m_workbench->LoadWarnings();
    return;
  }
  TViewDefinition view;
  QString selectText;
  if (!result.rows || result.rows->Eof() || !view.LoadFromViewRow(RowNameValues(*result.rows), &selectText)) {
    m_workbench->ReportFailure(QStringLiteral("The view ") + name +
                               QStringLiteral(" could not be read from the server; it may have been dropped."));
    return;
  }
  result.rows.reset();
  TfrmCreateView dialog(DatabaseNames(), {}, m_host->DialogParent());
  // The server prints the SELECT's literals with backslash escapes whatever the mode;
  // shown and sent, they are written the way the session's mode reads them.
  dialog.LoadView(view, RequotePrintedLiterals(selectText, [this](const QString& v) { return m_session->QuoteValue(v); }));
  dialog.setWindowTitle(Catalog::Text("cptAlterView"));
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">View modified"),
      [&] { return dialog.Changed() ? QStringList{ObjectSql::CreateView(dialog.Input())} : QStringList(); },
      [&] { m_host->ViewChanged(database, name, false); });
}

// ---- routines -----------------------------------------------------------------------

void TObjectCommands::AddStoredProc() {
  if (!m_session->IsConnected() || !Modern(false)) return;
  TfrmStoredprocs dialog(DatabaseNames(), m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptCreateStoredProc"));
  dialog.SetForCreate(m_host->CurrentDatabase());
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">Stored proc added"),
      [&] { return ObjectSql::CreateRoutine(dialog.Input(), false, quote); }, [&] { m_host->RoutinesChanged(); });
}

void TObjectCommands::EditStoredProc() {
  const TMySQLStoredProc* current = m_host->CurrentRoutine();
  if (!m_session->IsConnected() || !current || !Modern(false) || !m_session->Schema()) return;
  // A copy: the routine list is read again after every change.
  const TMySQLStoredProc old = *current;
  // The server hides the body from an account that may not see it (an empty editor
  // accepted would replace the routine with nothing), and the routine view gives it with
  // its literals resolved (sent back, C:\new would gain a line break). SHOW CREATE ends
  // with the body as written: only a body that is that text is edited.
  TStatementResult shown =
      m_session->Flow()->Read(ObjectSql::ShowCreateRoutine(old.Type, old.Database, old.Name));
  const QString create =
      shown.ok() && shown.rows && !shown.rows->Eof() && shown.rows->ColumnCount() > 2 ? shown.rows->Value(2) : QString();
  shown.rows.reset();
  if (old.Body.isEmpty() || create.isEmpty() || !create.endsWith(old.Body)) {
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptInfoHeader"),
                             QStringLiteral("The server does not show the body of ") + old.Name +
                                 QStringLiteral(" to this account as it was written, so it cannot be edited here."));
    return;
  }
  TfrmStoredprocs dialog(DatabaseNames(), m_host->DialogParent());
  dialog.LoadRoutine(old);
  const ObjectSql::TRoutineInput unchanged = dialog.Input();
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  const bool canReplace = m_oneStatementReplace.value_or(m_session->Schema()->IsMariaDbFrom(kCreateOrReplaceRoutine));
  while (dialog.exec() == QDialog::Accepted) {
    const ObjectSql::TRoutineInput input = dialog.Input();
    const bool sameRoutine = input.name.compare(old.Name, Qt::CaseInsensitive) == 0 &&
                             input.type.compare(old.Type, Qt::CaseInsensitive) == 0;
    const bool orReplace = sameRoutine && canReplace;
    if (dialog.DoNotExecute()) {
      // What would run, in the order it would run.
      const QString drop = ObjectSql::DropRoutine(old.Type, old.Database, old.Name) + QLatin1Char(';');
      QStringList text = ObjectSql::CreateRoutine(input, orReplace, quote, SchemaSql::DefinerClause(old.Definer, quote));
      if (!orReplace) {
        if (sameRoutine)
          text.prepend(drop);
        else
          text << QStringLiteral(";") << drop;
      }
      m_workbench->PutIntoSqlEditor(text.join(QLatin1Char('\n')));
      return;
    }
    // Nothing changed: nothing is sent.
    if (input == unchanged) return;
    if (ReplaceRoutine(old, input, orReplace, sameRoutine)) {
      m_host->RoutinesChanged();
      return;
    }
  }
}

bool TObjectCommands::UnderSqlMode(const QString& sqlMode, const std::function<bool()>& work) {
  TMySQLDatabases* schema = m_session->Schema();
  bool ran = false;
  const bool ok = schema->RunUnderSqlMode(sqlMode, work, &ran);
  if (!ran)
    m_workbench->ReportFailure(QStringLiteral("The routine's sql_mode could not be set, so nothing was changed: ") +
                               schema->LastError());
  return ok;
}

bool TObjectCommands::ReadRoutineGrants(const TMySQLStoredProc& routine, QList<ObjectSql::TRoutineGrant>* grants) {
  TStatementResult result = m_session->Flow()->Read(ObjectSql::SelectRoutineGrants(
      routine.Type, routine.Database, routine.Name, [this](const QString& v) { return m_session->QuoteValue(v); }));
  if (!result.ok()) {
    m_workbench->ReportFailure(QStringLiteral("The grants on ") + routine.Name +
                               QStringLiteral(" could not be read (") + result.error.text +
                               QStringLiteral("); the routine was not replaced, so that none is lost."));
    return false;
  }
  for (; result.rows && !result.rows->Eof(); result.rows->Next())
    *grants << ObjectSql::TRoutineGrant{result.rows->Value(0), result.rows->Value(1), result.rows->Value(2)};
  return true;
}

bool TObjectCommands::ReplaceRoutine(const TMySQLStoredProc& old, const ObjectSql::TRoutineInput& input,
                                     bool orReplace, bool sameRoutine) {
  const QString success = QStringLiteral(">Stored proc modified");
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  // Built and sent under the routine's own sql_mode (its body and comment mean what they
  // meant when it was made), naming its own definer.
  const auto create = [&](bool replace) {
    return ObjectSql::CreateRoutine(input, replace, quote, SchemaSql::DefinerClause(old.Definer, quote))
        .join(QLatin1Char('\n'));
  };
  // One statement that keeps the routine's grants, or fails as a whole.
  if (orReplace) return UnderSqlMode(old.SqlMode, [&] { return Send(create(true), success); });

  // A dropped routine takes its grants along: they are given back to what takes its place.
  QList<ObjectSql::TRoutineGrant> grants;
  if (!ReadRoutineGrants(old, &grants)) return false;
  const auto regrant = [&](const QString& type, const QString& name) {
    for (const ObjectSql::TRoutineGrant& grant : grants)
      if (const QString sql = ObjectSql::GrantRoutine(type, old.Database, name, grant, quote); !sql.isEmpty())
        Send(sql, QString());
  };
  const QString drop = ObjectSql::DropRoutine(old.Type, old.Database, old.Name);
  if (!sameRoutine) {
    // Another name or kind: the new routine first, so a refusal leaves the old one alone.
    if (!UnderSqlMode(old.SqlMode, [&] {
          if (!Send(create(false), QString())) return false;
          regrant(input.type, input.name);
          return true;
        }))
      return false;
    Send(drop, success);
    return true;
  }
  // No one-statement replacement on this server: drop, create, and put the old one back
  // (under its own sql_mode and definer, with its grants) when the create fails.
  bool dropped = false, created = false, restored = false;
  UnderSqlMode(old.SqlMode, [&] {
    dropped = Send(drop, QString());
    if (!dropped) return false;
    created = Send(create(false), success);
    if (!created) {
      TStatementOptions quiet;
      quiet.reportError = false;
      // Quoted only now: the routine's mode decides how its comment is escaped.
      const QString definer = SchemaSql::DefinerClause(old.Definer, quote);
      restored = m_session->Flow()->Run(ObjectSql::CreateRoutineFromRecord(old, quote, definer), quiet).ok();
      // Naming another definer needs a privilege the account may lack.
      if (!restored && !definer.isEmpty())
        restored = m_session->Flow()->Run(ObjectSql::CreateRoutineFromRecord(old, quote, QString()), quiet).ok();
    }
    if (created || restored) regrant(old.Type, old.Name);
    return created;
  });
  if (created) return true;
  if (!dropped) return false;
  m_workbench->ReportFailure(restored ? QStringLiteral("The changed routine was refused; the old routine ") + old.Name +
                                            QStringLiteral(" was put back as it was.")
                                      : QStringLiteral("The changed routine was refused and the old routine ") +
                                            old.Name + QStringLiteral(" could not be put back."));
  // The list follows the server, whatever is there now.
  if (!restored) m_host->RoutinesChanged();
  return false;
}

void TObjectCommands::DropStoredProc() {
  if (!m_session->IsConnected() || !Modern(false)) return;
  TMySQLDatabases* schema = m_session->Schema();
  if (!schema) return;
  const TMySQLStoredProc* current = m_host->CurrentRoutine();
  const QString currentName = current ? current->Name : QString();
  const QString currentDatabase = current ? current->Database : QString();
  // The server's list as it is now, not as the tree last read it; the tree's routine
  // nodes follow the list read again.
  m_host->RoutinesChanged();
  QList<TfrmDropProc::TEntry> entries;
  int selected = -1;
  for (const TMySQLStoredProc* routine : schema->Routines) {
    if (selected < 0 && routine->Name.compare(currentName, Qt::CaseInsensitive) == 0 &&
        routine->Database == currentDatabase)
      selected = static_cast<int>(entries.size());
    entries << TfrmDropProc::TEntry{routine->Database, routine->Name, routine->Type};
  }
  if (entries.isEmpty()) {
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptInfoHeader"),
                             QStringLiteral("No stored procs available to drop"));
    return;
  }
  TfrmDropProc dialog(entries, selected < 0 ? 0 : selected, m_host->DialogParent());
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">Stored proc dropped"),
      [&] {
        const TfrmDropProc::TEntry entry = dialog.Selected();
        return QStringList{ObjectSql::DropRoutine(entry.type, entry.database, entry.name)};
      },
      [&] { m_host->RoutinesChanged(); });
}

void TObjectCommands::ShowCreateStoredProc() {
  const TMySQLStoredProc* routine = m_host->CurrentRoutine();
  if (!m_session->IsConnected() || !routine) return;
  TStatementOptions options;
  options.loadWarnings = true;
  options.successLine = QStringLiteral(">SQL OK");
  TStatementResult result =
      m_session->Flow()->Run(ObjectSql::ShowCreateRoutine(routine->Type, routine->Database, routine->Name), options);
  if (!result.ok() || !result.rows) return;
  // The third column holds the statement ("Create Procedure" / "Create Function"); it is
  // empty when the account may not see the routine's body.
  const int column = result.rows->ColumnCount() > 2 ? 2 : 0;
  const QString text = result.rows->Eof() ? QString() : result.rows->Value(column);
  if (text.isEmpty()) {
    m_workbench->ReportFailure(QStringLiteral("The server did not show the definition of ") + routine->Name +
                               QStringLiteral(": the account may lack the right to see it."));
    return;
  }
  m_workbench->PutIntoSqlEditor(text);
}

// ---- triggers -----------------------------------------------------------------------

void TObjectCommands::CreateTrigger() {
  TMySQLTable* table = m_host->CurrentTable();
  if (!m_session->IsConnected() || !table || table->IsView || m_session->VersionClass() != 3) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  // Servers without the triggers view name a trigger by its table, not its database.
  const bool inDatabase = table->Root()->TriggersViewSupported;
  TfrmAddTrigger dialog(QuoteName(database, tableName), m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptCreateTrigger"));
  if (m_retry) {
    TStringTrigger again;
    again.Name = m_retryTrigger.Name;
    again.Statement = m_retryTrigger.Statement;
    dialog.LoadTrigger(again);
  }
  while (dialog.exec() == QDialog::Accepted) {
    TStringTrigger trigger = dialog.Trigger();
    trigger.Schema = database;
    trigger.Table = tableName;
    if (dialog.DoNotExecute()) {
      m_workbench->PutIntoSqlEditor(
          SchemaSql::CreateTrigger(database, tableName, trigger, inDatabase, false).trimmed());
      return;
    }
    m_retryTrigger = trigger;
    // The table may have been read again while the dialog was open.
    table = m_host->CurrentTable();
    if (!table || table->DatabaseName != database || table->TableName != tableName) return;
    TMySQLDatabases* root = table->Root();
    if (table->AddTrigger(trigger)) {
      m_retry = false;
      m_workbench->Journal(QStringLiteral(">Trigger created"));
      m_host->TriggersChanged();
      return;
    }
    m_retry = true;
    m_workbench->ReportSqlError(QStringLiteral("No SQL available for this error"),
                                TSqlError{root->LastErrorNumber(), QString(), root->LastError()});
  }
}

void TObjectCommands::EditTrigger() {
  TMySQLTable* table = m_host->CurrentTable();
  TStringTrigger old;
  if (!m_session->IsConnected() || !table || table->IsView || !m_host->SelectedTrigger(&old)) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  // The body as it was written: sent back under the trigger's mode, it means the same.
  if (!table->ReadTriggerSource(old.Name) || !m_host->SelectedTrigger(&old)) {
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptInfoHeader"),
                             QStringLiteral("The trigger cannot be edited here: ") + table->Root()->LastError());
    return;
  }
  // Servers without the triggers view name a trigger by its table, not its database.
  const bool inDatabase = table->Root()->TriggersViewSupported;
  TfrmAddTrigger dialog(QuoteName(database, tableName), m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptAlterTrigger"));
  dialog.LoadTrigger(old);
  const TStringTrigger unchanged = dialog.Trigger();
  while (dialog.exec() == QDialog::Accepted) {
    TStringTrigger trigger = dialog.Trigger();
    if (dialog.DoNotExecute()) {
      const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
      m_workbench->PutIntoSqlEditor(SchemaSql::DropTrigger(database, tableName, old.Name, inDatabase) +
                                    QStringLiteral(";\n") +
                                    SchemaSql::CreateTrigger(database, tableName, trigger, inDatabase, false,
                                                             SchemaSql::DefinerClause(old.Definer, quote))
                                        .trimmed());
      return;
    }
    // Nothing changed: nothing is sent.
    if (trigger == unchanged) return;
    trigger.Schema = database;
    trigger.Table = tableName;
    table = m_host->CurrentTable();
    if (!table || table->DatabaseName != database || table->TableName != tableName) return;
    TMySQLDatabases* root = table->Root();
    // One statement where the server can; otherwise the old trigger is put back when the
    // new one is refused, from its body as written (the list may have been read again).
    if (table->ReadTriggerSource(old.Name) && table->ReplaceTrigger(old.Name, trigger)) {
      m_workbench->Journal(QStringLiteral(">Trigger modified"));
      m_host->TriggersChanged();
      return;
    }
    m_workbench->ReportSqlError(QStringLiteral("No SQL available for this error"),
                                TSqlError{root->LastErrorNumber(), QString(), root->LastError()});
    m_workbench->LoadWarnings();
    m_host->TriggersChanged();
  }
}

void TObjectCommands::DropTrigger() {
  TMySQLTable* table = m_host->CurrentTable();
  TStringTrigger trigger;
  if (!m_session->IsConnected() || !table || table->IsView || !m_host->SelectedTrigger(&trigger)) return;
  const QString database = table->DatabaseName;
  const QString tableName = table->TableName;
  // Servers without the triggers view name a trigger by its table, not its database.
  const bool inDatabase = table->Root()->TriggersViewSupported;
  bool sqlOnly = false;
  if (!AskConfirmation(m_host->DialogParent(), Catalog::Text("msgConfirmCpt"),
                       Catalog::Format("msgConfirmDropTrigger", {trigger.Name, tableName}), &sqlOnly,
                       Catalog::Text("msgSQLOnly")))
    return;
  if (sqlOnly) {
    // Added at the end: several triggers can be collected into one script.
    m_workbench->AppendToSqlEditor(SchemaSql::DropTrigger(database, tableName, trigger.Name, inDatabase));
    return;
  }
  table = m_host->CurrentTable();
  if (!table || table->DatabaseName != database || table->TableName != tableName) return;
  TMySQLDatabases* root = table->Root();
  if (table->DropTrigger(trigger.Name)) {
    m_workbench->Journal(QStringLiteral(">Trigger dropped"));
    m_host->TriggersChanged();
    return;
  }
  m_workbench->ReportSqlError(QString(), TSqlError{root->LastErrorNumber(), QString(), root->LastError()});
  m_workbench->LoadWarnings();
}

// ---- user-defined functions ---------------------------------------------------------

void TObjectCommands::AddUdf() {
  if (!m_session->IsConnected()) return;
  TftmAddUDF dialog(m_host->DialogParent());
  dialog.setWindowTitle(Catalog::Text("cptCreateUDF"));
  const auto quote = [this](const QString& v) { return m_session->QuoteValue(v); };
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">Function added"),
      [&] {
        return QStringList{ObjectSql::CreateUdf(dialog.FunctionName(), dialog.ReturnType(), dialog.Library(),
                                                dialog.Aggregate(), quote)};
      },
      [&] { m_host->FunctionsChanged(); });
}

void TObjectCommands::DropUdf() {
  if (!m_session->IsConnected()) return;
  const QString current = m_host->CurrentFunction();
  TStatementResult result = m_session->Flow()->Read(ServerSql::SelectFunctions());
  if (!result.ok()) {
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptInfoHeader"), result.error.text);
    return;
  }
  QStringList names;
  if (result.rows) {
    const int column = result.rows->ColumnIndex(QStringLiteral("name"));
    for (; column >= 0 && !result.rows->Eof(); result.rows->Next()) names << result.rows->Value(column);
  }
  result.rows.reset();
  if (names.isEmpty()) {
    QMessageBox::information(m_host->DialogParent(), Catalog::Text("cptInfoHeader"),
                             QStringLiteral("No UDFs available to drop"));
    return;
  }
  TfrmDropUDF dialog(names, current, m_host->DialogParent());
  RunStructureDialog(
      *m_session, *m_workbench, dialog, QStringLiteral(">UDF deleted"),
      [&] { return QStringList{ObjectSql::DropUdf(dialog.FunctionName())}; }, [&] { m_host->FunctionsChanged(); });
}
