#include "transfer/area.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

#include "core/session.h"
#include "core/workbench.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "settings/app_settings.h"
#include "transfer/dump_dialog.h"
#include "transfer/restore_dialog.h"
#include "transfer/tool_connection.h"
#include "transfer/tool_defaults_store.h"
#include "transfer/tool_status.h"
#include "transfer/transfer_commands.h"
#include "ui/tool_defaults.h"
#include "ui/wait_cursor.h"

namespace {

bool EditDumpDefaults(QWidget* parent) {
  const QString registry = TDataFolders::RegistryFile();
  TDumpDialog dialog(TDumpDialog::TMode::Settings, LoadDumpOptions(registry), {}, {}, {}, {}, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveDumpOptions(registry, dialog.Options()).ok;
}

bool EditRestoreDefaults(QWidget* parent) {
  const QString registry = TDataFolders::RegistryFile();
  TRestoreDialog dialog(TRestoreDialog::TMode::Settings, LoadRestoreOptions(registry), {}, {}, {}, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveRestoreOptions(registry, dialog.Options()).ok;
}

bool IsTableKind(TNodeKind kind) { return kind == TNodeKind::Table || kind == TNodeKind::View; }

}  // namespace

TTransferArea::TTransferArea(TAreaHost& host) : TArea(host) {
  QWidget* window = Host().DialogParent();
  m_runner = new TConsoleRunner(window ? static_cast<QObject*>(window) : this);
  m_status = new TToolStatus(*m_runner);
  if (auto* main = qobject_cast<QMainWindow*>(window))
    main->statusBar()->addPermanentWidget(m_status);
  else
    m_status->setParent(window);
  connect(m_runner, &TConsoleRunner::Lines, this, [this](const QStringList& lines) {
    for (const QString& line : lines) Host().Workbench().Journal(line);
  });
  connect(m_runner, &TConsoleRunner::Finished, this, [this](const TToolResult& result) {
    if (!result.Succeeded()) {
      // Journal and error log, and a dialog: a run in the background may end unwatched.
      Host().Workbench().ReportFailure(m_failureText + result.error);
      Host().Workbench().ShowError(m_failureText + result.error);
    }
    if (TDone done = std::exchange(m_done, {})) done(result);
  });
  if (QAction* a = Host().Action(TCommand::actDumpDatabase))
    connect(a, &QAction::triggered, this, &TTransferArea::BackupDatabase);
  if (QAction* a = Host().Action(TCommand::actRestoreDatabase))
    connect(a, &QAction::triggered, this, &TTransferArea::RestoreDatabase);
  RegisterToolDefaultsEditor(QStringLiteral("mysqldump"), &EditDumpDefaults);
  RegisterToolDefaultsEditor(QStringLiteral("mysql"), &EditRestoreDefaults);
}

TTransferArea::~TTransferArea() {
  // The runner may belong to the window, which outlives the area: it must not call back.
  if (m_runner) m_runner->disconnect(this);
}

TToolConnection TTransferArea::Connection() const {
  const TSession* session = Host().Session();
  return session ? ToolConnectionOf(*session, Settings().toolsFolder) : TToolConnection();
}

QStringList TTransferArea::DatabaseNames() const {
  QStringList names;
  const TSession* session = Host().Session();
  const TMySQLDatabases* schema = session ? session->Schema() : nullptr;
  if (!schema) return names;
  for (int i = 0; i < schema->Count(); ++i) names << schema->Items(i)->DatabaseName;
  return names;
}

QStringList TTransferArea::TableNames(const QString& database) const {
  QStringList names;
  const TSession* session = Host().Session();
  const TMySQLDatabases* schema = session ? session->Schema() : nullptr;
  TMySQLDatabase* db = schema ? schema->DatabaseByName(database) : nullptr;
  if (!db) return names;
  TWaitCursor wait;
  if (!db->Load(true)) return names;
  for (int i = 0; i < db->Count(); ++i) names << db->Items(i)->TableName;
  return names;
}

bool TTransferArea::StartJob(const TToolJob& job, const QString& caption, const QString& failureText, TDone done) {
  QString error;
  if (!m_runner->Start(job, &error)) {
    Host().Workbench().ReportFailure(failureText + error);
    return false;
  }
  m_failureText = failureText;
  m_done = std::move(done);
  if (m_runner->Running()) m_status->Begin(caption);
  return true;
}

TToolResult TTransferArea::RunAndWait(const TToolJob& job, const QString& caption) {
  TToolResult result;
  if (!StartJob(job, caption, caption + QStringLiteral(" failed: "))) {
    result.error = QStringLiteral("not started");
    return result;
  }
  return m_runner->Wait();
}

QString TTransferArea::AskDumpFile(bool xml) {
  const QString first = xml ? QStringLiteral("XML file (*.xml)") : QStringLiteral("SQL file (*.sql)");
  const QString extension = xml ? QStringLiteral("xml") : QStringLiteral("sql");
  QFileDialog dialog(Host().DialogParent(), QStringLiteral("Save dump as"));
  dialog.setObjectName(QStringLiteral("dlgSaveDump"));
  dialog.setAccessibleName(QStringLiteral("Save dump as"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({first, QStringLiteral("Any file (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  QString file = dialog.selectedFiles().first();
  if (dialog.selectedNameFilter() == first && QFileInfo(file).suffix().isEmpty())
    file += QLatin1Char('.') + extension;
  return file;
}

void TTransferArea::BackupDatabase() {
  const TSelectedNode node = Host().SelectedNode();
  const QString registry = TDataFolders::RegistryFile();
  const TSession* session = Host().Session();
  const QString current = !node.database.isEmpty() ? node.database : session ? session->CurrentDatabase() : QString();
  TDumpDialog dialog(TDumpDialog::TMode::Dump, LoadDumpOptions(registry), DatabaseNames(), current,
                     IsTableKind(node.kind) ? node.object : QString(),
                     [this](const QString& database) { return TableNames(database); }, Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const TDumpTarget target = dialog.Target();
  const TDumpOptions options = dialog.Options();
  TWorkbench& bench = Host().Workbench();
  if (target.IsEmpty()) {
    bench.Journal(QStringLiteral("> Note: nothing was dumped: choose tables, or tick the box for all of them"));
    return;
  }
  bench.ShowJournal();
  const QString folder = dialog.OutputFolder();
  QString file;
  if (!DumpTabMode(options, folder)) {
    file = AskDumpFile(options.dumpXml);
    if (file.isEmpty()) return;
  }
  StartJob(DumpDialogJob(Connection(), options, folder, target, file), QStringLiteral("Backup"),
           QStringLiteral("Backup failed: "), [this, file](const TToolResult& result) {
             if (result.Succeeded() && !file.isEmpty())
               Host().Workbench().ShowStatus(1, QStringLiteral("Backup written to ") + file);
           });
}

void TTransferArea::RestoreDatabase() {
  const TSession* session = Host().Session();
  QString current = Host().SelectedNode().database;
  if (current.isEmpty() && session) current = session->CurrentDatabase();
  TRestoreDialog dialog(
      TRestoreDialog::TMode::Restore, LoadRestoreOptions(TDataFolders::RegistryFile()),
      [this] { return DatabaseNames(); }, current, [this] { return Host().AskCreateDatabase(); },
      Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  Host().Workbench().ShowJournal();
  StartJob(RestoreJob(Connection(), dialog.File(), dialog.Database(), dialog.Options()), QStringLiteral("Restore"),
           QStringLiteral("Restore failed: "), [this](const TToolResult&) {
             // What the file made shows in the tree, unless the connection is busy now.
             const TSession* s = Host().Session();
             if (s && s->IsConnected() && s->Flow() && !s->Flow()->Busy()) Host().RefreshBranch(TNodeKind::Database);
           });
}

namespace {

std::unique_ptr<TArea> CreateTransferArea(TAreaHost& host) { return std::make_unique<TTransferArea>(host); }

}  // namespace

const TAreaDef& TransferArea() {
  static const TAreaDef kArea{TransferCommands(), &CreateTransferArea};
  return kArea;
}
