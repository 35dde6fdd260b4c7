/*
 * Runs one client tool at a time as a QProcess prepared by TClientToolProcess. It gathers the
 * tool's output into lines, handed on in batches through Lines, and reports progress from the
 * growing result file or from how far the tool has read its input. A tool that writes a result
 * file writes a hidden temporary file beside it, which is renamed over the target only when the
 * run succeeds. Finish builds the TToolResult once per run and emits Finished; Wait blocks in a
 * local event loop until then.
 */
#include "transfer/console_runner.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <signal.h>
#include <cstdio>

namespace {

// Lines are handed on at most this often.
constexpr int kFlushIntervalMs = 100;
// Progress is sampled this often while a tool runs.
constexpr int kProgressIntervalMs = 250;
// A stopped tool that has not ended after this is killed.
constexpr int kStopGraceMs = 3000;

// How far a process has read its standard input (the file a restore runs).
qint64 InputPosition(qint64 processId) {
  // Linux procfs: the fdinfo of descriptor 0 has a line such as "pos:\t4096", which gives 4096; -1
  // when the file cannot be read, e.g. once the process has gone.
  QFile info(QStringLiteral("/proc/%1/fdinfo/0").arg(processId));
  if (!info.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : info.readAll().split('\n'))
    if (line.startsWith("pos:")) return line.mid(4).trimmed().toLongLong();
  return -1;
}

}  // namespace

TConsoleRunner::TConsoleRunner(QObject* parent) : QObject(parent) {
  // Single-shot and started by the first pending line, so output is batched for at most 100 ms.
  m_flushTimer.setSingleShot(true);
  m_flushTimer.setInterval(kFlushIntervalMs);
  connect(&m_flushTimer, &QTimer::timeout, this, &TConsoleRunner::FlushLines);
  m_progressTimer.setInterval(kProgressIntervalMs);
  connect(&m_progressTimer, &QTimer::timeout, this, &TConsoleRunner::ReportProgress);
}

TConsoleRunner::~TConsoleRunner() {
  if (m_process && m_process->state() != QProcess::NotRunning) {
    // Disconnected first, so the kill cannot reach Finish during teardown.
    m_process->disconnect(this);
    SignalGroup(SIGKILL);
    m_process->waitForFinished(kStopGraceMs);
  }
  if (!m_tempFile.isEmpty()) QFile::remove(m_tempFile);
}

bool TConsoleRunner::Start(const TToolJob& job, QString* error) {
  if (m_running) {
    *error = QStringLiteral("%1 is still running; wait until it has ended or stop it.")
                 .arg(QFileInfo(m_job.run.program).fileName());
    return false;
  }
  m_job = job;
  m_result = TToolResult();
  m_result.program = QFileInfo(job.run.program).fileName();
  m_stopped = false;
  m_tempFile.clear();
  if (!job.resultFile.isEmpty()) {
    const QFileInfo target(job.resultFile);
    // Created in the target's folder under a hidden name, so the final rename stays within one
    // file system.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // Kept after this object goes away; the tool writes it by name.
    temp.setAutoRemove(false);
    if (!temp.open()) {
      *error = QStringLiteral("Cannot write into %1: %2")
                   .arg(QDir::toNativeSeparators(target.absolutePath()), temp.errorString());
      return false;
    }
    m_tempFile = temp.fileName();
  }
  m_process = std::make_unique<QProcess>();
  m_setup = std::make_unique<TClientToolProcess>();
  TClientToolRun run = job.run;
  // The tool writes the temporary file, while the shown command line below names the real target.
  run.arguments = ToolJobArguments(job, m_tempFile);
  if (!m_setup->Prepare(*m_process, run, error, true)) {
    if (!m_tempFile.isEmpty()) QFile::remove(m_tempFile);
    m_tempFile.clear();
    return false;
  }
  m_inputSize = job.run.standardInputFile.isEmpty() ? 0 : QFileInfo(job.run.standardInputFile).size();
  connect(m_process.get(), &QProcess::readyReadStandardOutput, this,
          [this] { ReadChannel(QProcess::StandardOutput, false); });
  connect(m_process.get(), &QProcess::readyReadStandardError, this,
          [this] { ReadChannel(QProcess::StandardError, false); });
  connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    // Only a failed start ends the run here; other errors are left to finished.
    if (e == QProcess::FailedToStart) Finish(true);
  });
  connect(m_process.get(), &QProcess::finished, this, [this] { Finish(false); });

  QString shown = QLatin1Char('>') + ShownCommandLine(job.run.program, ToolJobArguments(job, job.resultFile));
  if (!job.run.standardInputFile.isEmpty())
    shown += QStringLiteral(" < ") + ShownCommandLine(job.run.standardInputFile, {});
  m_pending << shown;
  FlushLines();
  // Set before start(), because a failed start can reach Finish, which acts only while running.
  m_running = true;
  m_process->start();
  // Finish may already have reset m_setup during start().
  if (m_setup) m_setup->Started();  // the tool holds the only copy of the password's pipe now
  if (m_running) m_progressTimer.start();
  return true;
}

TToolResult TConsoleRunner::Wait() {
  if (m_running) {
    QEventLoop loop;
    connect(this, &TConsoleRunner::Finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Without a running tool this is the previous run's result.
  return m_result;
}

void TConsoleRunner::Stop() {
  if (!m_running || !m_process || m_process->state() == QProcess::NotRunning) return;
  m_stopped = true;
  SignalGroup(SIGTERM);
  QTimer::singleShot(kStopGraceMs, this, [this, process = m_process.get()] {
    // Comparing the process pointer keeps a later run from being killed.
    if (m_process.get() == process && m_running) SignalGroup(SIGKILL);
  });
}

void TConsoleRunner::SignalGroup(int signal) {
  const qint64 pid = m_process ? m_process->processId() : 0;
  // A negative pid sends the signal to the process group with that number.
  if (pid > 0) ::kill(-pid_t(pid), signal);
}

void TConsoleRunner::ReadChannel(QProcess::ProcessChannel channel, bool atEnd) {
  m_process->setReadChannel(channel);
  const bool fromError = channel == QProcess::StandardError;
  while (m_process->canReadLine()) {
    QByteArray line = m_process->readLine();
    // canReadLine guarantees the line ends in a newline; a CR before it is dropped too.
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    AddLine(QString::fromUtf8(line), fromError);
  }
  // At the end the unterminated rest of the output counts as one more line.
  if (atEnd) {
    const QByteArray rest = m_process->readAll();
    if (!rest.isEmpty()) AddLine(QString::fromUtf8(rest), fromError);
  }
}

void TConsoleRunner::AddLine(const QString& line, bool fromError) {
  if (fromError) {
    // Only stderr counts: lines beginning "ERROR " when the job asks for it, and the last
    // non-blank line that is not a "-- " comment.
    if (m_job.countsErrorLines && line.startsWith(QLatin1String("ERROR "))) ++m_result.errorLines;
    if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("-- "))) m_result.lastErrorLine = line;
  }
  m_pending << line;
  if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void TConsoleRunner::FlushLines() {
  m_flushTimer.stop();
  if (m_pending.isEmpty()) return;
  const QStringList lines = std::exchange(m_pending, {});
  emit Lines(lines);
}

void TConsoleRunner::ReportProgress() {
  if (!m_running || !m_process) return;
  if (!m_tempFile.isEmpty()) {
    // A dump reports its size so far with a total of 0; a restore reports its read position
    // against the input file's size.
    emit Progress(QFileInfo(m_tempFile).size(), 0);
  } else if (!m_job.run.standardInputFile.isEmpty()) {
    const qint64 pos = InputPosition(m_process->processId());
    if (pos >= 0) emit Progress(pos, m_inputSize);
  }
}

bool TConsoleRunner::CommitResultFile(QString* error) {
  const QFileInfo target(m_job.resultFile);
  // A replaced file keeps who may read it; a new one stays private to its owner.
  if (target.exists()) QFile::setPermissions(m_tempFile, QFile::permissions(m_job.resultFile));
  // The rename replaces any existing target in one step.
  if (std::rename(QFile::encodeName(m_tempFile).constData(), QFile::encodeName(m_job.resultFile).constData()) != 0) {
    *error = QStringLiteral("The dump could not be renamed to %1").arg(m_job.resultFile);
    return false;
  }
  // Cleared so Finish does not remove the renamed file.
  m_tempFile.clear();
  return true;
}

void TConsoleRunner::Finish(bool failedToStart) {
  // Both errorOccurred and finished can arrive; only the first call counts.
  if (!m_running) return;
  m_running = false;
  m_progressTimer.stop();
  TClientToolOutcome& o = m_result.outcome;
  if (failedToStart) {
    o.error = QStringLiteral("%1 could not be started: %2").arg(m_job.run.program, m_process->errorString());
  } else {
    // The remaining output is read before the result is built.
    ReadChannel(QProcess::StandardOutput, true);
    ReadChannel(QProcess::StandardError, true);
    o.started = true;
    o.cancelled = m_stopped;
    o.crashed = m_process->exitStatus() == QProcess::CrashExit;
    o.exitCode = m_process->exitCode();
    if (m_stopped)
      o.error = QStringLiteral("%1 was stopped").arg(m_result.program);
    else if (o.crashed)
      o.error = QStringLiteral("%1 ended abnormally").arg(m_result.program);
    else if (o.exitCode != 0)
      o.error = QStringLiteral("%1 ended with exit code %2").arg(m_result.program).arg(o.exitCode);
  }
  QString error = o.error;
  // A clean exit with failed statements still fails, e.g. "mysql reported 2 failed statement(s): "
  // followed by the last error line.
  if (error.isEmpty() && m_result.errorLines > 0)
    error = QStringLiteral("%1 reported %2 failed statement(s)").arg(m_result.program).arg(m_result.errorLines);
  if (!error.isEmpty() && !m_result.lastErrorLine.isEmpty() && !m_stopped)
    error += QStringLiteral(": ") + m_result.lastErrorLine;
  // The result file is committed only when there is no error; otherwise it is removed.
  if (error.isEmpty() && !m_tempFile.isEmpty()) CommitResultFile(&error);
  if (!m_tempFile.isEmpty()) QFile::remove(m_tempFile);
  m_tempFile.clear();
  m_result.error = error;
  m_pending << QStringLiteral(">Done");
  FlushLines();
  m_process->disconnect(this);
  // Deleted later, because Finish runs inside one of this process's own signals.
  m_process.release()->deleteLater();
  m_setup.reset();
  // Emitted after all state is reset, so a handler may start the next run.
  emit Finished(m_result);
}
