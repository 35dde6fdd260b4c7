/*
 * Connects the server area's workbench actions to handlers for system variables, user datatypes,
 * flush and reset statements, maintenance runs of an external check tool, and the processes
 * window. Each handler reads the host's session and selection when it fires, and returns quietly
 * when they are missing. SQL statements go through RunStructure together with a journal text.
 * Editors for the maintenance settings are registered for the Settings dialog during static
 * initialisation. The processes window is created on demand and reused while m_processes holds it.
 */
#include "admin/server_area.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "admin/datatype_dialog.h"
#include "admin/maintenance_dialog.h"
#include "admin/processes_window.h"
#include "admin/server_commands.h"
#include "admin/server_statements.h"
#include "admin/variables_dialog.h"
#include "core/catalog.h"
#include "core/client_tool.h"
#include "core/session.h"
#include "core/workbench.h"
#include "ddl/confirm_dialog.h"
#include "ddl/structure_flow.h"
#include "mysql/mysql_client.h"
#include "platform/registry.h"
#include "query/client_tool.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/statements.h"
#include "settings/app_settings.h"
#include "ui/tool_defaults.h"
#include "ui/wait_cursor.h"

namespace {

using C = TCommand;

std::unique_ptr<TArea> MakeArea(TAreaHost& host) { return std::make_unique<TServerArea>(host); }

// The area definition pairs the server commands with the factory that builds a TServerArea for a
// host.
const TAreaDef kAreaDef{ServerAreaCommands(), &MakeArea};

// Both arrays follow TMaintenanceOp's order, because indexes 0 to 3 are cast to it. For example,
// index 2 is actAnalyseDatabase, "Analyze" and TMaintenanceOp(2).
const C kMaintenance[] = {C::actCheckDatabase, C::actRepairDatabase, C::actAnalyseDatabase, C::actOptimizeDatabase};
const char* const kOperationNames[] = {"Check", "Repair", "Analyze", "Optimize"};

bool SameDatatype(const TUserDatatype& a, const TUserDatatype& b) {
  // Field-by-field equality, which EditDatatype uses to skip sending an unchanged record.
  return a.Name == b.Name && a.From == b.From && a.Default == b.Default && a.Values == b.Values &&
         a.NotNull == b.NotNull && a.Unsigned == b.Unsigned && a.Zerofill == b.Zerofill;
}

// Registers the maintenance dialog's settings mode for the Settings dialog: "mysqlcheck"
// (Check) and "mysqlcheck <operation>" for each operation.
[[maybe_unused]] const bool kDefaultsRegistered = [] {
  for (int i = 0; i < 4; ++i) {
    const auto op = static_cast<TMaintenanceOp>(i);
    // The op is captured by value, so each registered name opens the editor for its own operation.
    const TToolDefaultsEditor editor = [op](QWidget* parent) { return TServerArea::EditMaintenanceDefaults(op, parent); };
    RegisterToolDefaultsEditor(QStringLiteral("mysqlcheck ") + QLatin1String(kOperationNames[i]), editor);
    if (i == 0) RegisterToolDefaultsEditor(QStringLiteral("mysqlcheck"), editor);
  }
  return true;
}();

}  // namespace

const TAreaDef& ServerArea() { return kAreaDef; }

TServerArea::TServerArea(TAreaHost& host) : TArea(host) {
  // Commands the host has no action for are skipped without error.
  const auto on = [this](C command, auto slot) {
    if (QAction* a = Host().Action(command)) connect(a, &QAction::triggered, this, slot);
  };
  // "Refresh datatypes" is the tree's own (it refills its branch).
  on(C::actRefreshSysVArs, [this] { Host().RefreshBranch(TNodeKind::SystemVariables); });
  on(C::actEditVariable, [this] { EditVariable(); });
  on(C::actFullExpand, [this] { Host().InfoPanel()->expandAll(); });
  on(C::actFullCollapse, [this] { Host().InfoPanel()->collapseAll(); });
  on(C::actRefreshVariables, [this] { Host().ReloadServerInfo(); });
  // The ...UserVariable commands drive the datatype handlers.
  on(C::actAddUserVariable, [this] { AddDatatype(); });
  on(C::actEditUserVariable, [this] { EditDatatype(); });
  on(C::actDropUserVariable, [this] { DropDatatype(); });
  // Each flush entry's command is captured by value for its own handler.
  for (const AdminSql::TFlushCommand& f : AdminSql::FlushCommands())
    on(f.command, [this, command = f.command] { Flush(command); });
  // Index i maps to the matching maintenance command and TMaintenanceOp.
  for (int i = 0; i < 4; ++i) on(kMaintenance[i], [this, i] { RunMaintenance(static_cast<TMaintenanceOp>(i)); });
  on(C::actProcesses, [this] { ShowProcesses(); });

  if (QTreeWidget* info = Host().InfoPanel()) {
    info->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(info, &QWidget::customContextMenuRequested, this, &TServerArea::ShowInfoMenu);
  }
}

// Deleting the window also releases its own server connection, since its destructor resets the
// client.
TServerArea::~TServerArea() { delete m_processes; }

TProcessesWindow* TServerArea::Processes() const { return m_processes; }

void TServerArea::ConnectionChanged(bool connected) {
  // The processes window reads with the account of the connection that opened it.
  if (!connected) delete m_processes;
  // When disconnected, or connected with a query cache, the two cache actions show their own text
  // as tooltip. When connected without a query cache, they show msgNoQueryCache.
  const bool cache = connected && Host().Session() && Host().Session()->Captures().hasQueryCache;
  for (C c : {C::actFlushQueryCache, C::actResetCache})
    if (QAction* a = Host().Action(c)) a->setToolTip(cache || !connected ? a->text() : Catalog::Text("msgNoQueryCache"));
}

// ---- system variables ----------------------------------------------------------------

void TServerArea::EditVariable() {
  TSelectedNode node = Host().SelectedNode();
  // The tree's selected node is preferred and the selected list row is the fallback. Either one
  // needs a variable kind and a scope.
  if (node.kind != TNodeKind::Variable) node = Host().SelectedListRow();
  if (node.kind != TNodeKind::Variable || node.scope.isEmpty()) return;
  const AdminSql::TVariableText variable = AdminSql::SplitVariable(node.object);
  TfrmEditVariable dialog(variable.name, node.scope, variable.value, Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const QString value = dialog.NewValue();
  const QString statement = AdminSql::SetVariable(node.scope, variable.name, value);
  // When SetVariable gives no statement, nothing runs and the tree is left untouched.
  if (statement.isEmpty()) return;
  TSession* session = Host().Session();
  // The tree node takes the new value only when RunStructure reports success. DoNotExecute is
  // passed on as its flag.
  if (RunStructure(*session, Host().Workbench(), {statement}, dialog.DoNotExecute(),
                   QStringLiteral(">Variable ") + variable.name + QStringLiteral(" modified")))
    Host().SetVariableNode(node.scope, variable.name, value);
}

void TServerArea::ShowInfoMenu(const QPoint& at) {
  QTreeWidget* info = Host().InfoPanel();
  QMenu menu(info);
  // "Edit variable" is the tree's; here it only shows where it lives.
  QAction* edit = menu.addAction(Host().Action(C::actEditVariable)->text());
  edit->setEnabled(false);
  menu.addSeparator();
  // These are the host's own actions, so choosing one runs the slots connected to them.
  for (C c : {C::actFullExpand, C::actFullCollapse, C::actRefreshVariables}) menu.addAction(Host().Action(c));
  // Click positions arrive in viewport coordinates, hence the mapping before the blocking exec.
  menu.exec(info->viewport()->mapToGlobal(at));
}

// ---- user datatypes ------------------------------------------------------------------

QString TServerArea::SelectedDatatype() const {
  const TSelectedNode node = Host().SelectedNode();
  if (node.kind == TNodeKind::Datatype) return node.object;
  // On the Datatypes branch itself the list's selected row is used. Any other node gives an empty
  // name.
  if (node.kind != TNodeKind::Datatypes) return QString();
  const TSelectedNode row = Host().SelectedListRow();
  return row.kind == TNodeKind::Datatype ? row.object : QString();
}

void TServerArea::ReportModelFailure(const QString& statement) {
  // The error number and text come from the schema's last error. The statement may be empty when
  // none applies.
  TMySQLDatabases* schema = Host().Session()->Schema();
  TSqlError error;
  error.number = schema->LastErrorNumber();
  error.text = schema->LastError();
  Host().Workbench().ReportSqlError(statement, error);
  Host().Workbench().LoadWarnings();
}

void TServerArea::AddDatatype() {
  TMySQLDatabases* schema = Host().Session() ? Host().Session()->Schema() : nullptr;
  if (!schema) return;
  TfrmUserVariable dialog(TUserDatatype(), false, Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const TUserDatatype record = dialog.Record();
  TAddonDatabase addons(*schema);
  if (!addons.AddDatatype(record)) {
    // The reported statement is the insert text for the same record.
    ReportModelFailure(addons.DatatypeInsertText(record));
    return;
  }
  Host().Workbench().Journal(QStringLiteral(">New user datatype created"));
  Host().RefreshBranch(TNodeKind::Datatypes);
}

void TServerArea::EditDatatype() {
  TMySQLDatabases* schema = Host().Session() ? Host().Session()->Schema() : nullptr;
  const QString name = SelectedDatatype();
  if (!schema || name.isEmpty()) return;
  TAddonDatabase addons(*schema);
  TUserDatatype old;
  if (!addons.ReadDatatype(name, &old)) {
    // A failed read is reported only when the schema has error text. Otherwise the edit ends
    // silently.
    if (!schema->LastError().isEmpty()) ReportModelFailure(QString());
    return;
  }
  TfrmUserVariable dialog(old, true, Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const TUserDatatype record = dialog.Record();
  if (SameDatatype(record, old)) return;  // nothing changed: nothing is sent
  // One statement rewrites the row, so a refused change keeps the datatype as it was.
  if (!addons.ChangeDatatype(old.Name, record)) {
    // The reported statement is rebuilt from the database name, the old name and the new record.
    ReportModelFailure(SchemaSql::UpdateDatatype(addons.DatabaseName(), old.Name, record, schema->Quoter()));
    return;
  }
  Host().Workbench().Journal(QStringLiteral(">User datatype: \"") + old.Name + QStringLiteral("\" modified"));
  Host().RefreshBranch(TNodeKind::Datatypes);
}

void TServerArea::DropDatatype() {
  TMySQLDatabases* schema = Host().Session() ? Host().Session()->Schema() : nullptr;
  const QString name = SelectedDatatype();
  if (!schema || name.isEmpty()) return;
  // The confirmation's SQL-only choice lands in sqlOnly and is passed to RunStructure.
  bool sqlOnly = false;
  if (!AskConfirmation(Host().DialogParent(), Catalog::Text("msgConfirmCpt"),
                       Catalog::Format("msgConfirmDeleteVarType", {name}), &sqlOnly, Catalog::Text("msgSQLOnly")))
    return;
  const QString statement = TAddonDatabase(*schema).DatatypeDeleteText(name);
  if (RunStructure(*Host().Session(), Host().Workbench(), {statement}, sqlOnly,
                   QStringLiteral(">User datatype ") + name + QStringLiteral(" deleted")))
    Host().RefreshBranch(TNodeKind::Datatypes);
}

// ---- flush and reset -----------------------------------------------------------------

void TServerArea::Flush(TCommand command) {
  const AdminSql::TFlushCommand* flush = AdminSql::FlushCommand(command);
  TSession* session = Host().Session();
  if (!flush || !session) return;
  // Only destroying commands ask first. actResetMaster gets its own text, and any other destroying
  // command gets the msgConfirmResetSlave text.
  if (flush->destroys) {
    const char* key = command == C::actResetMaster ? "msgConfirmResetMaster" : "msgConfirmResetSlave";
    if (!Host().Workbench().AskConfirmation(Catalog::Text("msgConfirmCpt"), Catalog::Text(key))) return;
  }
  // The statement text is Latin-1 and runs with the SQL-only flag false.
  RunStructure(*session, Host().Workbench(), {QString::fromLatin1(flush->statement)}, false, QStringLiteral(">SQL OK"));
}

// ---- maintenance ---------------------------------------------------------------------

bool TServerArea::EditMaintenanceDefaults(TMaintenanceOp op, QWidget* parent) {
  // Edits the stored defaults with no database lists. The options are saved only when the dialog
  // is accepted, and the result is whether saving succeeded.
  TRegistry registry;
  TfrmMaintenance dialog(op, LoadMaintenanceOptions(registry, op), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveMaintenanceOptions(registry, op, dialog.Options());
}

void TServerArea::RunMaintenance(TMaintenanceOp op) {
  TSession* session = Host().Session();
  TMySQLDatabases* schema = session ? session->Schema() : nullptr;
  if (!schema) return;
  QStringList databases;
  // All known database names, the current database and any selected table or view are passed to
  // the dialog.
  for (int i = 0; i < schema->Count(); ++i) databases << schema->Items(i)->DatabaseName;
  const TMySQLDatabase* current = Host().CurrentDatabase();
  const TSelectedNode node = Host().SelectedNode();
  const QString table = node.kind == TNodeKind::Table || node.kind == TNodeKind::View ? node.object : QString();
  // Tables are listed only when the dialog asks for a database. A database that is unknown or
  // fails to load gives an empty list.
  const auto tablesOf = [schema](const QString& name) {
    QStringList tables;
    TMySQLDatabase* database = schema->DatabaseByName(name);
    if (!database || !database->Load(true)) return tables;
    for (int i = 0; i < database->Count(); ++i) tables << database->Items(i)->TableName;
    return tables;
  };
  TRegistry registry;
  TfrmMaintenance dialog(op, LoadMaintenanceOptions(registry, op), databases,
                         current ? current->DatabaseName : QString(), tablesOf, table, Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const TMaintenanceTargets targets = dialog.Targets();
  // Nothing chosen means no run.
  if (targets.Empty()) return;

  const TMysqlClient* client = session->Client();
  TClientToolRun run;
  // Host, port and user come from the session's live client. The password travels in run.password,
  // not among the arguments that the journal line shows.
  run.program = Settings().ToolPath(QStringLiteral("mysqlcheck"));
  run.arguments = {QStringLiteral("--host=") + client->Host(), QStringLiteral("--port=") + QString::number(client->Port()),
                   QStringLiteral("--user=") + client->User()};
  run.arguments << ClientToolSslArguments(session->Profile());
  run.arguments << MaintenanceArguments(op, dialog.Options(), targets);
  run.password = session->Profile().password;

  TWorkbench& workbench = Host().Workbench();
  TWaitCursor wait;
  workbench.ShowJournal();
  workbench.Journal(QLatin1Char('>') + ShownCommandLine(run.program, run.arguments));
  const QString title = MaintenanceTitle(op, false);
  // A table the tool cannot open is an "Error:" line on its error output, yet the tool
  // still ends with code 0.
  int errorLines = 0;
  const TClientToolOutcome outcome =
      RunClientToolWithProgress(run, title + QStringLiteral("..."), [&](const QString& line, bool fromError) {
        // For example, two "Error: ..." lines with exit code 0 report "2 error(s), see the
        // journal".
        if (fromError && line.startsWith(QLatin1String("Error"), Qt::CaseInsensitive)) ++errorLines;
        workbench.Journal(line);
      });
  // A failed run takes precedence over counted error lines, and only a clean run journals ">Done".
  if (!outcome.Succeeded()) {
    workbench.ReportFailure(Catalog::Format("msgMaintenanceFailed", {title, outcome.error}));
  } else if (errorLines > 0) {
    workbench.ReportFailure(Catalog::Format(
        "msgMaintenanceFailed", {title, QString::number(errorLines) + QStringLiteral(" error(s), see the journal")}));
  } else {
    workbench.Journal(QStringLiteral(">Done"));
  }
}

// ---- processes -----------------------------------------------------------------------

void TServerArea::ShowProcesses() {
  TSession* session = Host().Session();
  if (!session) return;
  // The window is created once and reused while m_processes holds it. WA_DeleteOnClose deletes it
  // when it is closed.
  if (!m_processes) {
    m_processes = new TProcessesWindow(*session, Host().Workbench(), Host().DialogParent());
    m_processes->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_processes->show();
  m_processes->raise();
  m_processes->activateWindow();
  // Each call reads the list again after the window is on screen, so its status line shows the
  // outcome.
  m_processes->Refresh();
}
