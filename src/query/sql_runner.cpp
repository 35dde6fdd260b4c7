#include "query/sql_runner.h"
#include "ui/wait_cursor.h"
#include "query/sql_editor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringDecoder>
#include <new>

#include "settings/app_settings.h"
#include "query/client_tool.h"
#include "mysql/mysql_client.h"
#include "core/result_data.h"
#include "query/result_pages.h"

namespace {

// The SQL-wait cursor for the length of a command, however it ends.

// One command at a time: the connection serves one statement, and a wait for the
// client tool must not start another.
class TRunningFlag {
 public:
  explicit TRunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~TRunningFlag() { m_flag = false; }
  TRunningFlag(const TRunningFlag&) = delete;
  TRunningFlag& operator=(const TRunningFlag&) = delete;

 private:
  bool& m_flag;
};

// Blanks and control characters off both ends.
QString TrimControls(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text[start].unicode() <= 0x20) ++start;
  while (end > start && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(start, end - start);
}

QString OkLine(quint64 rows) { return QStringLiteral(">SQL OK (%1 rows affected)").arg(rows); }

}  // namespace

TSqlRunner::TSqlRunner(TQueryHost host, TResultPages* pages, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_pages(pages) {
  m_displayAsTable = new QAction(QStringLiteral("Display as table"), this);
  m_displayAsTable->setObjectName(QStringLiteral("actDisplayAsTable"));
  m_displayAsTable->setToolTip(QStringLiteral("Display SQL results as a table"));
  m_displayAsTable->setCheckable(true);
  m_displayAsTable->setChecked(true);
}

void TSqlRunner::UseDisplayAsTableAction(QAction* action) {
  if (!action) return;
  action->setCheckable(true);
  action->setChecked(true);
  m_displayAsTable = action;
}

QString TSqlRunner::FormatQueryTime(qint64 ms) {
  if (ms <= 10000) return QStringLiteral("%1 ms").arg(ms);
  return QStringLiteral("%1.%2 s").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void TSqlRunner::Journal(const QString& text) const {
  if (m_host.journal) m_host.journal(text);
}

void TSqlRunner::AddToHistory() {
  // The history keeps what the editor holds, also when only a selection (or a flush
  // command's statement) ran.
  if (!m_host.addToHistory || !m_host.mainEditor) return;
  if (m_host.historyEnabled && !m_host.historyEnabled()) return;
  m_host.addToHistory(EditorText(m_host.mainEditor));
}

TSqlRunner::TRun TSqlRunner::Run(const QString& text) {
  TRun run;
  TMysqlClient* client = m_host.client;
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<TMysqlResult> result;
  run.ok = client->Query(text, TQueryMode::UseResult, &result);
  if (run.ok && result) {
    try {
      run.data = TResultData::Read(*result);
    } catch (const std::bad_alloc&) {
      run.memoryError = QStringLiteral("The result does not fit into memory (%1 rows were read); it is not shown.")
                            .arg(result->RowCount());
    }
  } else if (run.ok) {
    run.affectedRows = client->AffectedRows();
  }
  // Freeing reads what is left of the rows and the later statements' results.
  result.reset();
  run.elapsedMs = timer.elapsed();
  run.laterError = run.ok && !client->LastError().isEmpty();
  return run;
}

QStringList TSqlRunner::ValueLines(const TResultData& data) const {
  QStringList lines;
  const int columns = data.ColumnCount();
  for (qint64 r = 0; r < data.RowCount(); ++r)
    for (int c = 0; c < columns; ++c) lines.append(data.Shown(r, c));
  return lines;
}

void TSqlRunner::ExecuteSql() {
  if (!m_host.mainEditor) return;
  const QString selected = m_host.mainEditor->selectedText();
  ExecuteSQLText(selected.isEmpty() ? EditorText(m_host.mainEditor) : selected, m_displayAsTable->isChecked());
}

void TSqlRunner::ExecuteSQLText(const QString& text, bool asTable) {
  if (m_running || !m_host.client) return;
  TRunningFlag running(m_running);
  TWaitCursor wait;
  if (m_host.clearMessages) m_host.clearMessages();
  m_host.client->ClearError();

  const QString shown = TrimControls(text);
  if (shown.isEmpty()) {
    // Nothing to send: the server would only answer that the query was empty.
    Journal(QString());
    if (m_host.showJournal) m_host.showJournal();
    Journal(OkLine(0));
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(0));
    return;
  }

  const TRun run = Run(text);
  Journal(shown);
  if (!run.ok) {
    if (m_host.reportSqlError) m_host.reportSqlError(text);
    if (m_host.loadWarnings) m_host.loadWarnings();
    return;
  }
  if (!run.data && run.memoryError.isEmpty()) {
    // A statement without a result set: the server's count of changed rows.
    if (m_host.showJournal) m_host.showJournal();
    Journal(OkLine(run.affectedRows));
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.elapsedMs));
    if (run.laterError) {
      if (m_host.reportSqlError) m_host.reportSqlError(text);
      if (m_host.loadWarnings) m_host.loadWarnings();
      return;
    }
    AddToHistory();
    return;
  }
  if (!run.memoryError.isEmpty()) {
    if (m_host.reportFailure) m_host.reportFailure(run.memoryError);
  } else if (asTable) {
    m_pages->DisplayResult(run.data);
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.elapsedMs));
  } else {
    // Counted as lines, not as text: one empty value is still a line.
    const QStringList lines = ValueLines(*run.data);
    if (!lines.isEmpty()) Journal(lines.join(QLatin1Char('\n')));
    Journal(OkLine(static_cast<quint64>(run.data->RowCount())));
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.elapsedMs));
  }
  // Rows came back, but a later statement of the text (or reading the rows) failed.
  if (run.laterError && m_host.reportSqlError) m_host.reportSqlError(text);
  else if (run.memoryError.isEmpty()) AddToHistory();
  if (m_host.loadWarnings) m_host.loadWarnings();
}

void TSqlRunner::ExecuteSqlFile() {
  QWidget* parent = m_host.mainEditor ? m_host.mainEditor->window() : nullptr;
  const QString path =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Execute SQL file"), QString(),
                                   QStringLiteral("SQL files (*.sql);;Text files (*.txt);;All files (*)"));
  if (path.isEmpty()) return;
  ExecuteSqlFile(path);
}

void TSqlRunner::ExecuteSqlFile(const QString& path) {
  if (m_running || !m_host.client) return;
  if (Settings().hasClientTool) {
    RunWithClientTool(path);
    return;
  }
  TRunningFlag running(m_running);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (m_host.reportFailure)
      m_host.reportFailure(QStringLiteral("Cannot read %1: %2. Nothing was run.").arg(path, file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (m_host.reportFailure)
      m_host.reportFailure(QStringLiteral("Cannot read %1: %2. Nothing was run.").arg(path, file.errorString()));
    return;
  }
  // Sent unchanged, line breaks and all, so string literals reach the server as written;
  // bytes that are not UTF-8 would be altered on the way, so such a file is refused.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    if (m_host.reportFailure)
      m_host.reportFailure(
          QStringLiteral("%1 is not UTF-8 text, so it cannot be sent through the connection unchanged. Nothing was "
                         "run; the mysql client tool can run it.")
              .arg(path));
    return;
  }

  TWaitCursor wait;
  m_host.client->ClearError();
  const TRun run = Run(text);
  if (run.ok && run.memoryError.isEmpty()) {
    const QStringList lines = run.data ? ValueLines(*run.data) : QStringList();
    Journal(lines.isEmpty() ? QStringLiteral(">SQL OK") : lines.join(QLatin1Char('\n')));
    if (run.laterError) {
      if (m_host.reportSqlError) m_host.reportSqlError(text);
    } else {
      AddToHistory();
    }
  } else if (run.ok) {
    if (m_host.reportFailure) m_host.reportFailure(run.memoryError);
  } else if (m_host.reportSqlError) {
    m_host.reportSqlError(text);
  }
  if (m_host.loadWarnings) m_host.loadWarnings();
}

void TSqlRunner::RunWithClientTool(const QString& path) {
  TRunningFlag running(m_running);
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) {
    if (m_host.reportFailure) m_host.reportFailure(QStringLiteral("Cannot read %1. Nothing was run.").arg(path));
    return;
  }
  TMysqlClient* client = m_host.client;
  TClientToolRun run;
  run.program = Settings().ToolPath(QStringLiteral("mysql"));
  run.arguments = {QStringLiteral("--safe-updates"),
                   QStringLiteral("--quick"),
                   QStringLiteral("--force"),
                   QStringLiteral("--wait"),
                   QStringLiteral("--host=") + client->Host(),
                   QStringLiteral("--port=") + QString::number(client->Port()),
                   QStringLiteral("--user=") + client->User()};
  if (m_host.profile) run.arguments << ClientToolSslArguments(m_host.profile());
  run.password = m_host.password ? m_host.password() : QString();
  // The file goes in as the tool's input rather than by name inside a "source" command,
  // where a name holding ";" or a line break would become SQL. Its folder is the current
  // one, so "source" lines inside it still find their files.
  run.standardInputFile = info.absoluteFilePath();
  run.workingDirectory = info.absolutePath();

  TWaitCursor wait;
  if (m_host.showJournal) m_host.showJournal();
  Journal(QLatin1Char('>') + ShownCommandLine(run.program, run.arguments) + QStringLiteral(" < ") + info.fileName());
  // With --force the tool goes on after a failed statement and still ends with code 0:
  // its error lines tell that the file did not run cleanly.
  int failedStatements = 0;
  const TClientToolOutcome outcome =
      RunClientToolWithProgress(run, QStringLiteral("Executing %1...").arg(info.fileName()),
                                [&](const QString& line, bool fromError) {
    if (fromError && line.startsWith(QLatin1String("ERROR "))) ++failedStatements;
    Journal(line);
  });
  Journal(QStringLiteral(">Done"));
  if (!m_host.reportFailure) return;
  if (!outcome.Succeeded())
    m_host.reportFailure(QStringLiteral("Executing %1 failed: %2").arg(info.fileName(), outcome.error));
  else if (failedStatements > 0)
    m_host.reportFailure(QStringLiteral("Executing %1 failed: %2 statement(s) reported an error (see the journal).")
                             .arg(info.fileName())
                             .arg(failedStatements));
}

void TSqlRunner::RefreshSql() {
  if (m_running || !m_host.client || !m_pages) return;
  TResultPage* page = m_pages->ActivePage();
  if (!page) return;
  TRunningFlag running(m_running);
  TWaitCursor wait;
  QsciScintilla* box = page->SqlBox();
  Journal(EditorText(box));
  const QString selected = box->selectedText();
  const QString text = selected.isEmpty() ? EditorText(box) : selected;
  m_host.client->ClearError();
  const TRun run = Run(text);
  if (!run.ok) {
    if (m_host.reportSqlError) m_host.reportSqlError(text);
  } else if (!run.memoryError.isEmpty()) {
    if (m_host.reportFailure) m_host.reportFailure(run.memoryError);
  } else {
    if (run.data) m_pages->RefreshResult(page, run.data);
    else Journal(OkLine(run.affectedRows));
    if (run.laterError && m_host.reportSqlError) m_host.reportSqlError(text);
  }
  if (m_host.loadWarnings) m_host.loadWarnings();
}
