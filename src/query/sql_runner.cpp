#include "query/sql_runner.h"
#include "query/sql_editor.h"
#include "ui/wait_cursor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringDecoder>
#include <new>

#include "core/result_data.h"
#include "core/result_export.h"
#include "core/session.h"
#include "core/sql_splitter.h"
#include "core/statement_split.h"
#include "core/workbench.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/client_tool.h"
#include "query/export_dialog.h"
#include "query/result_pages.h"
#include "settings/app_settings.h"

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

// How much of a statement names it in the journal.
constexpr int kLabelLength = 80;

QString OkLine(quint64 rows) { return QStringLiteral(">SQL OK (%1 rows affected)").arg(rows); }

}  // namespace

TSqlRunner::TSqlRunner(TSession* session, TWorkbench* workbench, TResultPages* pages, QsciScintilla* mainEditor,
                       QObject* parent)
    : QObject(parent), m_session(session), m_workbench(workbench), m_pages(pages), m_mainEditor(mainEditor) {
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

void TSqlRunner::Journal(const QString& text) const { m_workbench->Journal(text); }

void TSqlRunner::ReportError(const QString& statement, const TSqlError& error) const {
  // A stopped statement was journalled as such by the flow; a lost connection is told
  // (with the offer to reconnect) by the window: neither is an error dialog.
  if (TStatementFlow::IsStopped(error) || TStatementFlow::IsBusyRefusal(error)) return;
  if (IsConnectionLossError(error.number) && !m_session->Client()->Connected()) {
    Journal(error.text);
    return;
  }
  m_workbench->ReportSqlError(statement, error);
}

void TSqlRunner::AddToHistory() {
  // The history keeps what the editor holds, also when only a selection (or a flush
  // command's statement) ran.
  if (!m_mainEditor || !m_workbench->HistoryEnabled()) return;
  m_workbench->AddToHistory(EditorText(m_mainEditor));
}

TSqlRunner::TRun TSqlRunner::Run(const QString& text, bool journal, const QString& journalText, bool everyResult) {
  TRun run;
  TStatementOptions options;
  options.mode = TQueryMode::UseResult;
  // Only texts the user typed come here.
  options.multiStatements = true;
  options.journal = journal;
  options.journalText = journalText;
  // The outcome lines come first, the report after them: reported here, not by the flow.
  options.reportError = false;
  TStatementRun current;
  options.readRows = [&](TMysqlResult& rows) {
    // Later results are only read to their end (and dropped) unless asked for.
    if (!everyResult && !run.statements.isEmpty()) return;
    try {
      const qint64 budget = Settings().resultMemoryBudgetMb > 0 ? qint64(Settings().resultMemoryBudgetMb) << 20
                                                                : DefaultResultMemoryBudget();
      bool over = false;
      current.data = TResultData::Read(rows, budget, &over);
      if (over)
        current.budgetNote = QStringLiteral(
                                 "Only the first %1 rows are shown: the result is larger than the memory set aside for "
                                 "results (%2 MB, see the settings). The rest was not kept.")
                                 .arg(current.data->RowCount())
                                 .arg(budget >> 20);
    } catch (const std::bad_alloc&) {
      current.memoryError = QStringLiteral("The result does not fit into memory (%1 rows were read); it is not shown.")
                                .arg(rows.RowCount());
    }
  };
  const TStatementResult outcome = m_session->Flow()->RunEach(text, options, [&](const TStatementResult& one) {
    current.affectedRows = one.affectedRows;
    current.elapsedMs = one.elapsedMs;
    run.statements.append(std::move(current));
    current = TStatementRun();
  });
  // The server answers comments after the last ";" as an empty statement of their own;
  // the user wrote no statement there.
  if (outcome.ok()) {
    const qsizetype written = std::max<qsizetype>(1, SplitStatements(text).size());
    while (run.statements.size() > written && !run.statements.last().data &&
           run.statements.last().affectedRows == 0 && run.statements.last().memoryError.isEmpty())
      run.statements.removeLast();
  }
  // The first statement's outcome, as the commands that show only it expect.
  run.ok = outcome.ok() || outcome.statement > 0;
  if (!outcome.ok()) {
    run.failedStatement = outcome.statement;
    (outcome.statement == 0 ? run.error : run.laterError) = outcome.error;
  }
  if (!run.statements.isEmpty()) {
    const TStatementRun& first = run.statements.first();
    run.data = first.data;
    run.affectedRows = first.affectedRows;
    run.memoryError = first.memoryError;
    run.budgetNote = first.budgetNote;
    run.elapsedMs = first.elapsedMs;
  }
  run.totalMs = outcome.elapsedMs;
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
  if (!m_mainEditor) return;
  const QString selected = m_mainEditor->selectedText();
  ExecuteSQLText(selected.isEmpty() ? EditorText(m_mainEditor) : selected, m_displayAsTable->isChecked());
}

void TSqlRunner::ExecuteSQLText(const QString& text, bool asTable) {
  if (m_running || !m_session) return;
  TRunningFlag running(m_running);
  TWaitCursor wait;
  m_workbench->ClearMessages();

  const QString shown = TrimControls(text);
  if (shown.isEmpty()) {
    // Nothing to send: the server would only answer that the query was empty.
    Journal(QString());
    m_workbench->ShowJournal();
    Journal(OkLine(0));
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(0));
    return;
  }

  const TRun run = Run(text, true, shown, true);
  if (run.statements.size() > 1 || run.failedStatement > 0) {
    ShowEveryResult(text, run, asTable);
    return;
  }
  if (!run.ok) {
    ReportError(text, run.error);
    m_workbench->LoadWarnings();
    return;
  }
  if (!run.data && run.memoryError.isEmpty()) {
    // A statement without a result set: the server's count of changed rows.
    m_workbench->ShowJournal();
    Journal(OkLine(run.affectedRows));
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.elapsedMs));
    if (run.laterError.IsSet()) {
      ReportError(text, run.laterError);
      m_workbench->LoadWarnings();
      return;
    }
    AddToHistory();
    return;
  }
  if (!run.memoryError.isEmpty()) {
    m_workbench->ReportFailure(run.memoryError);
  } else if (asTable) {
    NoteBudget(m_pages->DisplayResult(run.data), run.budgetNote, text);
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.elapsedMs));
  } else {
    // Counted as lines, not as text: one empty value is still a line.
    const QStringList lines = ValueLines(*run.data);
    if (!lines.isEmpty()) Journal(lines.join(QLatin1Char('\n')));
    Journal(RowsReturnedLine(run.data->RowCount()));
    Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.elapsedMs));
  }
  // Rows came back, but a later statement of the text (or reading the rows) failed.
  if (run.laterError.IsSet())
    ReportError(text, run.laterError);
  else if (run.memoryError.isEmpty())
    AddToHistory();
  m_workbench->LoadWarnings();
}

void TSqlRunner::ShowEveryResult(const QString& text, const TRun& run, bool asTable) {
  // A statement is named by its text when the split agrees with what the server ran
  // (a compound statement with ";" inside would not), else by its number.
  const QStringList texts = SplitStatements(text);
  const int ran = int(run.statements.size()) + (run.failedStatement >= 0 ? 1 : 0);
  const bool named = run.failedStatement >= 0 ? texts.size() >= ran : texts.size() == ran;
  const auto label = [&](int index) {
    const QString number = QStringLiteral("Statement %1").arg(index + 1);
    if (!named) return number;
    QString statement = texts.at(index).simplified();
    if (statement.size() > kLabelLength) statement = statement.left(kLabelLength) + QStringLiteral("...");
    return number + QStringLiteral(": ") + statement;
  };
  m_workbench->ShowJournal();
  QStringList memoryErrors;
  for (int i = 0; i < run.statements.size(); ++i) {
    const TStatementRun& one = run.statements.at(i);
    QString count;
    if (!one.memoryError.isEmpty()) {
      memoryErrors << label(i) + QStringLiteral(": ") + one.memoryError;
      count = QStringLiteral("not shown");
    } else if (one.data) {
      count = QStringLiteral("%1 rows returned").arg(one.data->RowCount());
      if (asTable) {
        const QString sql = named ? texts.at(i) : text;
        NoteBudget(m_pages->DisplayResult(one.data, &sql, false), one.budgetNote, sql);
      } else {
        const QStringList lines = ValueLines(*one.data);
        if (!lines.isEmpty()) Journal(lines.join(QLatin1Char('\n')));
      }
    } else {
      count = QStringLiteral("%1 rows affected").arg(one.affectedRows);
    }
    Journal(QLatin1Char('>') + label(i) + QStringLiteral(" (") + count + QStringLiteral(", ") +
            FormatQueryTime(one.elapsedMs) + QLatin1Char(')'));
  }
  Journal(QStringLiteral("Query processing time: ") + FormatQueryTime(run.totalMs));
  for (const QString& error : std::as_const(memoryErrors)) m_workbench->ReportFailure(error);
  if (run.failedStatement >= 0) {
    const TSqlError& error = run.failedStatement == 0 ? run.error : run.laterError;
    Journal(QLatin1Char('>') + label(run.failedStatement) +
            (TStatementFlow::IsStopped(error) ? QStringLiteral(" was cancelled; the statements after it did not run.")
                                              : QStringLiteral(" failed; the statements after it did not run.")));
    ReportError(named ? texts.at(run.failedStatement) : text, error);
  } else if (memoryErrors.isEmpty()) {
    AddToHistory();
  }
  m_workbench->LoadWarnings();
}

void TSqlRunner::NoteBudget(TResultPage* page, const QString& note, const QString& sql) {
  if (note.isEmpty()) return;
  Journal(QLatin1Char('>') + note);
  if (page) page->ShowNotice(note, [this, sql] { ExportWholeResult(sql); });
}

void TSqlRunner::ExportWholeResult(const QString& text) {
  if (m_running || !m_session) return;
  // The file is chosen first and the statement runs then: CSV and tab-separated files
  // are written as the rows arrive, one row in memory at a time; the other formats
  // size their columns from every row, so the rows are kept in a temporary file first.
  const auto write = [this, text](TExportFormat format, const QString& path,
                                  const TExportOptions& exportOptions) -> TExportOutcome {
    TExportOutcome outcome;
    if (m_running) {
      outcome.error = QStringLiteral("Another command is running.");
      return outcome;
    }
    TRunningFlag running(m_running);
    const bool streamed = format == TExportFormat::Csv || format == TExportFormat::Tsv;
    std::shared_ptr<TResultData> data;
    bool haveRows = false;
    qint64 rowCount = 0;
    TStatementOptions options;
    options.mode = TQueryMode::UseResult;
    options.multiStatements = true;  // the text as the user typed it
    options.journalText = QStringLiteral("Export the whole result of: ") + TrimControls(text);
    options.reportError = false;
    options.readRows = [&](TMysqlResult& rows) {
      if (haveRows) return;
      haveRows = true;
      if (streamed) {
        outcome = ExportRows(rows, format, path, exportOptions);
        rowCount = qint64(rows.RowCount());
        return;
      }
      try {
        data = TResultData::ReadSpooled(rows);
        rowCount = data->RowCount();
      } catch (const std::bad_alloc&) {
        outcome.error = QStringLiteral("The rows could not be kept for the export (no room for a temporary file).");
      }
    };
    const TStatementResult result = m_session->Flow()->Run(text, options);
    if (!result.ok()) {
      if (!TStatementFlow::IsStopped(result.error) && !TStatementFlow::IsBusyRefusal(result.error))
        outcome.error = result.error.text;
      else
        outcome.cancelled = true;
      outcome.ok = false;
      return outcome;
    }
    if (!haveRows) {
      outcome.error = QStringLiteral("The statement returned no rows to export.");
      return outcome;
    }
    if (data) outcome = ExportResult(*data, format, path, exportOptions);
    if (outcome.ok) Journal(QStringLiteral(">%1 rows written to %2").arg(rowCount).arg(path));
    return outcome;
  };
  TExportDialog dialog(write, m_mainEditor ? m_mainEditor->window() : nullptr);
  dialog.exec();
}

void TSqlRunner::ExecuteSqlFile() {
  QWidget* parent = m_mainEditor ? m_mainEditor->window() : nullptr;
  const QString path =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Execute SQL file"), QString(),
                                   QStringLiteral("SQL files (*.sql);;Text files (*.txt);;All files (*)"));
  if (path.isEmpty()) return;
  ExecuteSqlFile(path);
}

void TSqlRunner::ExecuteSqlFile(const QString& path) {
  if (m_running || !m_session) return;
  if (Settings().hasClientTool) {
    RunWithClientTool(path);
    return;
  }
  TRunningFlag running(m_running);
  // Files of any size are read in blocks and run statement by statement, so memory holds
  // one statement and one block, never the file.
  constexpr qint64 kBlock = 64 * 1024;
  QFile file(path);
  const auto cannotRead = [&] {
    m_workbench->ReportFailure(QStringLiteral("Cannot read %1: %2. Nothing was run.").arg(path, file.errorString()));
  };
  if (!file.open(QIODevice::ReadOnly)) return cannotRead();
  // Statements are sent unchanged, so string literals reach the server as written;
  // bytes that are not UTF-8 would be altered on the way, so such a file is refused
  // before any of it runs.
  {
    QStringDecoder check(QStringDecoder::Utf8);
    while (!file.atEnd() && !check.hasError()) {
      const QByteArray block = file.read(kBlock);
      if (block.isEmpty() && file.error() != QFileDevice::NoError) return cannotRead();
      const QString checked = check.decode(block);
    }
    if (file.error() != QFileDevice::NoError) return cannotRead();
    if (check.hasError()) {
      m_workbench->ReportFailure(
          QStringLiteral("%1 is not UTF-8 text, so it cannot be sent through the connection unchanged. Nothing was "
                         "run; the mysql client tool can run it.")
              .arg(path));
      return;
    }
  }
  if (!file.seek(0)) return cannotRead();

  TWaitCursor wait;
  const QString name = QFileInfo(path).fileName();
  // A statement longer than the server takes in one packet would only be refused (and,
  // held whole, could take any amount of memory).
  TSqlSplitter splitter(qMax<qint64>(m_session->MaxAllowedPacket(), 1024));
  QStringDecoder decoder(QStringDecoder::Utf8);
  QStringList firstValues;  // the values of the first result, shown when the file ran
  bool haveValues = false;
  // Runs what the splitter has ready; false at the first failure (already reported).
  const auto runReady = [&]() -> bool {
    while (splitter.HasStatement()) {
      const TSqlStatement statement = splitter.TakeStatement();
      // The file's text is not journalled: it can be long, and its outcome says what ran.
      const TRun run = Run(statement.text, false);
      if (!run.ok || run.laterError.IsSet()) {
        Journal(QStringLiteral(">Stopped at line %1 of %2").arg(statement.line).arg(name));
        ReportError(statement.text, run.ok ? run.laterError : run.error);
        return false;
      }
      if (!run.memoryError.isEmpty()) {
        Journal(QStringLiteral(">Stopped at line %1 of %2").arg(statement.line).arg(name));
        m_workbench->ReportFailure(run.memoryError);
        return false;
      }
      if (run.data && !haveValues) {
        firstValues = ValueLines(*run.data);
        haveValues = true;
      }
    }
    if (splitter.Failed()) {
      m_workbench->ReportFailure(QStringLiteral("%1 in %2 (the server takes at most %3 bytes in one statement). "
                                                "Nothing from that line on was run.")
                                     .arg(splitter.Error(), name)
                                     .arg(m_session->MaxAllowedPacket()));
      return false;
    }
    return true;
  };
  bool ok = true;
  while (ok && !file.atEnd()) {
    const QByteArray block = file.read(kBlock);
    if (block.isEmpty() && file.error() != QFileDevice::NoError) {
      cannotRead();
      ok = false;
      break;
    }
    const QString text = decoder.decode(block);
    splitter.Feed(text);
    ok = runReady();
  }
  if (ok) {
    splitter.Finish();
    ok = runReady();
  }
  if (ok) {
    Journal(firstValues.isEmpty() ? QStringLiteral(">SQL OK") : firstValues.join(QLatin1Char('\n')));
    AddToHistory();
  }
  m_workbench->LoadWarnings();
}

void TSqlRunner::RunWithClientTool(const QString& path) {
  TRunningFlag running(m_running);
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) {
    m_workbench->ReportFailure(QStringLiteral("Cannot read %1. Nothing was run.").arg(path));
    return;
  }
  const TMysqlClient* client = m_session->Client();
  TClientToolRun run;
  run.program = Settings().ToolPath(QStringLiteral("mysql"));
  run.arguments = {QStringLiteral("--safe-updates"),
                   QStringLiteral("--quick"),
                   QStringLiteral("--force"),
                   QStringLiteral("--wait"),
                   QStringLiteral("--host=") + client->Host(),
                   QStringLiteral("--port=") + QString::number(client->Port()),
                   QStringLiteral("--user=") + client->User()};
  run.arguments << ClientToolSslArguments(m_session->Profile());
  run.password = m_session->Profile().password;
  // The file goes in as the tool's input rather than by name inside a "source" command,
  // where a name holding ";" or a line break would become SQL. Its folder is the current
  // one, so "source" lines inside it still find their files.
  run.standardInputFile = info.absoluteFilePath();
  run.workingDirectory = info.absolutePath();

  TWaitCursor wait;
  m_workbench->ShowJournal();
  Journal(QLatin1Char('>') + ShownCommandLine(run.program, run.arguments) + QStringLiteral(" < ") + info.fileName());
  // With --force the tool goes on after a failed statement and still ends with code 0:
  // its error lines tell that the file did not run cleanly.
  int failedStatements = 0;
  const TClientToolOutcome outcome = RunClientToolWithProgress(
      run, QStringLiteral("Executing %1...").arg(info.fileName()), [&](const QString& line, bool fromError) {
        if (fromError && line.startsWith(QLatin1String("ERROR "))) ++failedStatements;
        Journal(line);
      });
  Journal(QStringLiteral(">Done"));
  if (!outcome.Succeeded())
    m_workbench->ReportFailure(QStringLiteral("Executing %1 failed: %2").arg(info.fileName(), outcome.error));
  else if (failedStatements > 0)
    m_workbench->ReportFailure(
        QStringLiteral("Executing %1 failed: %2 statement(s) reported an error (see the journal).")
            .arg(info.fileName())
            .arg(failedStatements));
}

void TSqlRunner::RefreshSql() {
  if (m_running || !m_session || !m_pages) return;
  TResultPage* page = m_pages->ActivePage();
  if (!page) return;
  TRunningFlag running(m_running);
  TWaitCursor wait;
  QsciScintilla* box = page->SqlBox();
  const QString selected = box->selectedText();
  const QString text = selected.isEmpty() ? EditorText(box) : selected;
  const TRun run = Run(text, true, EditorText(box));
  if (!run.ok) {
    ReportError(text, run.error);
  } else if (!run.memoryError.isEmpty()) {
    m_workbench->ReportFailure(run.memoryError);
  } else {
    if (run.data)
      m_pages->RefreshResult(page, run.data);
    else
      Journal(OkLine(run.affectedRows));
    if (run.laterError.IsSet()) ReportError(text, run.laterError);
  }
  m_workbench->LoadWarnings();
}
