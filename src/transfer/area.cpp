/*
 * Turns the Tools menu's backup and restore into runs of the client tools and lets dump files be
 * dragged out of the connection tree and dropped onto it. Every run goes through StartJob, which
 * stores a failure prefix and a completion callback that the runner's Finished handler reports and
 * then consumes; only one run can be active. BackupDatabase and RestoreDatabase ask through
 * dialogs and start a run in the background. Drag and drop instead use RunAndWait, which blocks in
 * a local event loop. An event filter on the tree's viewport turns a long enough mouse move into a
 * dump-and-drag, and dropped local files into DropFiles.
 */
#include "transfer/area.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "core/session.h"
#include "core/sql_text_file.h"
#include "core/workbench.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "settings/app_settings.h"
#include "transfer/database_choice_dialog.h"
#include "transfer/dump_dialog.h"
#include "transfer/restore_dialog.h"
#include "transfer/tool_connection.h"
#include "transfer/tool_defaults_store.h"
#include "transfer/tool_status.h"
#include "transfer/transfer_commands.h"
#include "ui/tool_defaults.h"
#include "ui/wait_cursor.h"

namespace {

// Registered below as the settings editor for mysqldump: the dump dialog in settings mode, seeded
// with the saved options and given no databases or tables; true only when the dialog is accepted
// and the options are saved.
bool EditDumpDefaults(QWidget* parent) {
  const QString registry = TDataFolders::RegistryFile();
  TDumpDialog dialog(TDumpDialog::TMode::Settings, LoadDumpOptions(registry), {}, {}, {}, {}, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveDumpOptions(registry, dialog.Options()).ok;
}

// The same for the mysql client's restore options.
bool EditRestoreDefaults(QWidget* parent) {
  const QString registry = TDataFolders::RegistryFile();
  TRestoreDialog dialog(TRestoreDialog::TMode::Settings, LoadRestoreOptions(registry), {}, {}, {}, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  return SaveRestoreOptions(registry, dialog.Options()).ok;
}

// Only for these kinds is the node's object handed to the dump dialog as the preselected table.
bool IsTableKind(TNodeKind kind) { return kind == TNodeKind::Table || kind == TNodeKind::View; }

// A drag out of the tree starts once the mouse moved this far on either axis.
constexpr int kDragDistance = 10;

// The local files among dropped URLs; empty when any is something else.
QStringList LocalFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls()) {
    // One non-local URL empties the whole list, so a drop of a local file together with a web link
    // is refused as a whole and left to the tree.
    if (!url.isLocalFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

}  // namespace

TTransferArea::TTransferArea(TAreaHost& host) : TArea(host) {
  QWidget* window = Host().DialogParent();
  // The runner hangs on the window when there is one, so it can outlive the area; the destructor
  // therefore cuts its connections.
  m_runner = new TConsoleRunner(window ? static_cast<QObject*>(window) : this);
  m_status = new TToolStatus(*m_runner);
  // Outside a main window the status widget only becomes a child of the dialog parent.
  if (auto* main = qobject_cast<QMainWindow*>(window))
    main->statusBar()->addPermanentWidget(m_status);
  else
    m_status->setParent(window);
  connect(m_runner, &TConsoleRunner::Lines, this, [this](const QStringList& lines) {
    for (const QString& line : lines) Host().Workbench().Journal(line);
  });
  // Runs on every end of a run, including the synchronous ones of RunAndWait. The callback is
  // taken out of m_done before it is called, so a callback that starts another run keeps that
  // run's new callback.
  connect(m_runner, &TConsoleRunner::Finished, this, [this](const TToolResult& result) {
    if (!result.Succeeded()) {
      // Journal and error log, and a dialog: a run in the background may end unwatched.
      Host().Workbench().ReportFailure(m_failureText + result.error);
      Host().Workbench().ShowError(m_failureText + result.error);
    }
    if (TDone done = std::exchange(m_done, {})) done(result);
  });
  // Either action may be missing from the host; only the existing ones are wired.
  if (QAction* a = Host().Action(TCommand::actDumpDatabase))
    connect(a, &QAction::triggered, this, &TTransferArea::BackupDatabase);
  if (QAction* a = Host().Action(TCommand::actRestoreDatabase))
    connect(a, &QAction::triggered, this, &TTransferArea::RestoreDatabase);
  RegisterToolDefaultsEditor(QStringLiteral("mysqldump"), &EditDumpDefaults);
  RegisterToolDefaultsEditor(QStringLiteral("mysql"), &EditRestoreDefaults);
  // Called here and on every connection change, because the tree view may only exist after the
  // first connection.
  WatchTree();
}

void TTransferArea::ConnectionChanged(bool /*connected*/) { WatchTree(); }

// Dump files are dragged out of the tree and dropped onto it. The window makes its tree
// with the first connection.
void TTransferArea::WatchTree() {
  QAbstractItemView* tree = Host().TreeView();
  // The same viewport is skipped, so the filter is never installed twice.
  if (!tree || tree->viewport() == m_treeViewport) return;
  // The old viewport stops feeding this filter before the new one is taken.
  if (m_treeViewport) m_treeViewport->removeEventFilter(this);
  m_treeViewport = tree->viewport();
  tree->setAcceptDrops(true);
  m_treeViewport->setAcceptDrops(true);
  m_treeViewport->installEventFilter(this);
}

TTransferArea::~TTransferArea() {
  // The runner may belong to the window, which outlives the area: it must not call back.
  if (m_runner) m_runner->disconnect(this);
  if (m_treeViewport) m_treeViewport->removeEventFilter(this);
  // The last dragged dump would otherwise stay in the temporary folder.
  if (!m_dragFile.isEmpty()) QFile::remove(m_dragFile);
}

TToolConnection TTransferArea::Connection() const {
  const TSession* session = Host().Session();
  // Without a session the tools get a default-constructed connection.
  return session ? ToolConnectionOf(*session, Settings().toolsFolder) : TToolConnection();
}

QStringList TTransferArea::DatabaseNames() const {
  QStringList names;
  const TSession* session = Host().Session();
  const TMySQLDatabases* schema = session ? session->Schema() : nullptr;
  if (!schema) return names;
  // Taken from the schema already loaded in the session; empty without a session or schema.
  for (int i = 0; i < schema->Count(); ++i) names << schema->Items(i)->DatabaseName;
  return names;
}

QStringList TTransferArea::TableNames(const QString& database) const {
  QStringList names;
  const TSession* session = Host().Session();
  const TMySQLDatabases* schema = session ? session->Schema() : nullptr;
  TMySQLDatabase* db = schema ? schema->DatabaseByName(database) : nullptr;
  if (!db) return names;
  // Load(true) may have to query the server, hence the wait cursor; a failed load yields no names.
  TWaitCursor wait;
  if (!db->Load(true)) return names;
  for (int i = 0; i < db->Count(); ++i) names << db->Items(i)->TableName;
  return names;
}

bool TTransferArea::StartJob(const TToolJob& job, const QString& caption, const QString& failureText, TDone done) {
  // A second run is refused while one is active; this goes to the journal and error log only, not
  // to a dialog.
  if (m_runner->Running()) {
    Host().Workbench().ReportFailure(failureText + QStringLiteral("another tool is still running"));
    return false;
  }
  // Set before the start: a tool that cannot be started ends the run at once.
  m_failureText = failureText;
  m_done = std::move(done);
  QString error;
  if (!m_runner->Start(job, &error)) {
    // The callback is dropped so it cannot fire for a later run; no Finished follows a failed
    // Start.
    m_done = {};
    Host().Workbench().ReportFailure(failureText + error);
    return false;
  }
  // The run can already be over when Start returns, with Finished handled, so the status bar shows
  // a caption only while the tool still runs.
  if (m_runner->Running()) m_status->Begin(caption);
  return true;
}

TToolResult TTransferArea::RunAndWait(const TToolJob& job, const QString& caption) {
  TToolResult result;
  // The failure prefix is made from the caption, e.g. "Restore" gives "Restore failed: ".
  if (!StartJob(job, caption, caption + QStringLiteral(" failed: "))) {
    result.error = QStringLiteral("not started");
    return result;
  }
  // The area's Finished handler was connected first, so a failure is reported before Wait returns.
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
  // A suffix is added only with the first filter: "backup" under the SQL filter becomes
  // "backup.sql", while under "Any file" it stays "backup".
  if (dialog.selectedNameFilter() == first && QFileInfo(file).suffix().isEmpty()) file += QLatin1Char('.') + extension;
  return file;
}

void TTransferArea::BackupDatabase() {
  const TSelectedNode node = Host().SelectedNode();
  const QString registry = TDataFolders::RegistryFile();
  const TSession* session = Host().Session();
  // The preselected database is the node's database, or else the session's current one, or else
  // none.
  const QString current = !node.database.isEmpty() ? node.database : session ? session->CurrentDatabase() : QString();
  TDumpDialog dialog(
      TDumpDialog::TMode::Dump, LoadDumpOptions(registry), DatabaseNames(), current,
      IsTableKind(node.kind) ? node.object : QString(),
      [this](const QString& database) { return TableNames(database); }, Host().DialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const TDumpTarget target = dialog.Target();
  const TDumpOptions options = dialog.Options();
  TWorkbench& bench = Host().Workbench();
  // The dialog can be accepted with nothing chosen; this is only noted, and no tool runs.
  if (target.IsEmpty()) {
    bench.Journal(QStringLiteral("> Note: nothing was dumped: choose tables, or tick the box for all of them"));
    return;
  }
  bench.ShowJournal();
  const QString folder = dialog.OutputFolder();
  QString file;
  // A file is asked for only when DumpTabMode says no; otherwise file stays empty and the job gets
  // only the folder.
  if (!DumpTabMode(options, folder)) {
    file = AskDumpFile(options.dumpXml);
    // Cancelling the file dialog ends here, with the journal already shown.
    if (file.isEmpty()) return;
  }
  StartJob(DumpDialogJob(Connection(), options, folder, target, file), QStringLiteral("Backup"),
           QStringLiteral("Backup failed: "), [this, file](const TToolResult& result) {
             // Runs in the background; the status message needs both success and a single target
             // file.
             if (result.Succeeded() && !file.isEmpty())
               Host().Workbench().ShowStatus(1, QStringLiteral("Backup written to ") + file);
           });
}

void TTransferArea::RestoreDatabase() {
  const TSession* session = Host().Session();
  QString current = Host().SelectedNode().database;
  if (current.isEmpty() && session) current = session->CurrentDatabase();
  // The database list and database creation are passed as callbacks, so the dialog reads them only
  // when it needs them.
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
             // The callback runs on failure as well, since a partly run file may already have made
             // objects.
             if (s && s->IsConnected() && s->Flow() && !s->Flow()->Busy()) Host().RefreshBranch(TNodeKind::Database);
           });
}

void TTransferArea::RunAction(TCommand command) {
  // Commands are updated first, so the enabled state reflects the refreshed session before the
  // action is triggered.
  Host().Workbench().UpdateCommands();
  QAction* action = Host().Action(command);
  if (action && action->isEnabled()) action->trigger();
}

void TTransferArea::DropFiles(const QStringList& files, const QString& databaseAtDrop) {
  TWorkbench& bench = Host().Workbench();
  for (const QString& file : files) {
    const QFileInfo info(file);
    // Folders and missing paths are skipped silently.
    if (!info.isFile()) continue;
    const QString name = info.fileName();
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("sql")) {
      QString text;
      QString error;
      bool fallback = false;
      if (ReadSqlFile(file, &text, &error, &fallback))
        bench.PutIntoSqlEditor(text);
      else
        bench.ReportFailure(error);
    } else if (extension == QLatin1String("dbd")) {
      bench.ShowJournal();
      // A database dump runs without a target database. After a successful one the whole tree is
      // refreshed and the remaining files are not handled; after a failure the next file is tried.
      if (RunAndWait(SourceFile(Connection(), file), QStringLiteral("Restore")).Succeeded()) {
        RunAction(TCommand::actRefreshAll);
        return;
      }
    } else if (extension == QLatin1String("tbd")) {
      QString database = databaseAtDrop;
      // The database under the drop point comes first; only when there is none is the user asked.
      if (database.isEmpty()) database = AskDatabase(DatabaseNames(), Host().DialogParent());
      if (database.isEmpty()) {
        bench.Journal(QStringLiteral("> Note: File ") + name + QStringLiteral(" ignored (no database selected)"));
        continue;
      }
      bench.ShowJournal();
      if (RunAndWait(SourceIntoDatabase(Connection(), file, database), QStringLiteral("Restore")).Succeeded()) {
        // The database is selected before its refresh, so the restored tables show under it.
        Host().SelectDatabase(database);
        RunAction(TCommand::actRefreshDatabase);
        return;
      }
    } else {
      bench.Journal(QStringLiteral("> Note: File ") + name +
                    QStringLiteral(" ignored while extension is not accepted from Corvane"));
      bench.Journal(
          QStringLiteral("> Note: Accepted file extensions: *.dbd (Database dump); *.tbd (Table dump); *.sql"));
    }
  }
}

QString TTransferArea::MakeDragFile(const TSelectedNode& node) {
  const bool database = node.kind == TNodeKind::Database;
  QString caption = database ? node.database : node.object;
  // The caption is the file's name: a "/" in it would make it a path.
  caption.replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString file = TDataFolders::TempFolder() + QLatin1Char('/') + caption +
                       (database ? QStringLiteral(".dbd") : QStringLiteral(".tbd"));
  // Only one drag dump is kept: the previous one is removed before the new one is made.
  if (!m_dragFile.isEmpty()) QFile::remove(m_dragFile);
  m_dragFile.clear();
  TWaitCursor wait;
  const TToolJob job = database ? DumpDatabaseFile(Connection(), node.database, file)
                                : DumpTableFile(Connection(), node.database, node.object, file);
  // The dump runs to its end before the drag starts; a failure leaves m_dragFile empty.
  if (!RunAndWait(job, QStringLiteral("Dump")).Succeeded()) return QString();
  m_dragFile = file;
  return file;
}

void TTransferArea::StartFileDrag(const TSelectedNode& node) {
  auto* view = qobject_cast<QAbstractItemView*>(m_treeViewport ? m_treeViewport->parentWidget() : nullptr);
  // A drag would need a synchronous dump, and a second run is refused while one is active.
  if (!view || m_runner->Running()) return;
  // What the tree's own drag carries (the names, for the SQL editors), and the file.
  QMimeData* mime = nullptr;
  // The mime data comes from the tree model for the current index, so SQL editors still get the
  // names.
  if (view->model() && view->currentIndex().isValid()) mime = view->model()->mimeData({view->currentIndex()});
  const QString file = MakeDragFile(node);
  if (file.isEmpty()) {
    // No QDrag took this mime data, so it is freed here.
    delete mime;
    return;
  }
  if (!mime) mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(file)});
  auto* drag = new QDrag(view);
  // The drag takes ownership of the mime data; exec returns only when the drop has ended.
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
  drag->deleteLater();
}

bool TTransferArea::FromTree(const QDropEvent* event) const {
  const QObject* source = event->source();
  // Qt reports either the viewport or the view itself as the source.
  return source && m_treeViewport && (source == m_treeViewport || source == m_treeViewport->parent());
}

bool TTransferArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_treeViewport) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The press is only recorded and passed on, so the tree still selects the node.
      m_pressPoint = mouse->position().toPoint();
      m_pressed = true;
      return false;
    }
    case QEvent::MouseButtonRelease: m_pressed = false; return false;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const Qt::MouseButtons buttons = mouse->buttons();
      // Only the left button alone, or the right alone, can start a drag.
      if (!m_pressed || (buttons != Qt::LeftButton && buttons != Qt::RightButton)) return false;
      const QPoint moved = mouse->position().toPoint() - m_pressPoint;
      // A move of (6, 9) from the press stays below the threshold; (12, 3) crosses it on the x
      // axis.
      if (qAbs(moved.x()) < kDragDistance && qAbs(moved.y()) < kDragDistance) return false;
      const TSelectedNode node = Host().SelectedNode();
      // Views are not dumped this way, only databases and tables.
      const bool dumpable = (node.kind == TNodeKind::Database && !node.database.isEmpty()) ||
                            (node.kind == TNodeKind::Table && !node.object.isEmpty());
      const TSession* session = Host().Session();
      if (!dumpable || !session || !session->IsConnected() || !Settings().hasDumpTool) return false;
      // Cleared so that further moves in the same press start no second drag.
      m_pressed = false;
      StartFileDrag(node);
      // The move is consumed, so the tree starts no drag of its own.
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Files from elsewhere; a dump dragged out of the tree is not dropped back onto it.
      if (FromTree(drag) || LocalFiles(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = FromTree(drop) ? QStringList() : LocalFiles(drop->mimeData());
      if (files.isEmpty()) return false;
      drop->acceptProposedAction();
      // Taken now, while the event's position is valid; the deferred call only gets the name.
      const QString database = Host().DatabaseAt(drop->position().toPoint());
      // After the drop has ended: a restore takes a while, the dragging program waits for none.
      QTimer::singleShot(0, this, [this, files, database] {
        const TSession* session = Host().Session();
        // The connection may have ended before the timer fires.
        if (session && session->IsConnected()) DropFiles(files, database);
      });
      return true;
    }
    default: return false;
  }
}

namespace {

std::unique_ptr<TArea> CreateTransferArea(TAreaHost& host) { return std::make_unique<TTransferArea>(host); }

}  // namespace

const TAreaDef& TransferArea() {
  // Built once, on the first call.
  static const TAreaDef kArea{TransferCommands(), &CreateTransferArea};
  return kArea;
}
