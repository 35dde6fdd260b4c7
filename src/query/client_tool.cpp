#include "query/client_tool.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <memory>

namespace {

// Splits what a process wrote into lines; a last line without its line break waits
// for the rest unless flushed.
class TLineSplitter {
 public:
  TLineSplitter(const TToolLine& onLine, bool fromError) : m_onLine(onLine), m_fromError(fromError) {}

  void Add(const QByteArray& bytes) {
    m_pending += bytes;
    qsizetype start = 0;
    for (;;) {
      const qsizetype end = m_pending.indexOf('\n', start);
      if (end < 0) break;
      Emit(m_pending.mid(start, end - start));
      start = end + 1;
    }
    m_pending.remove(0, start);
  }
  void Flush() {
    if (!m_pending.isEmpty()) Emit(m_pending);
    m_pending.clear();
  }

 private:
  void Emit(QByteArray line) {
    if (line.endsWith('\r')) line.chop(1);
    if (m_onLine) m_onLine(QString::fromUtf8(line), m_fromError);
  }
  const TToolLine& m_onLine;
  bool m_fromError;
  QByteArray m_pending;
};

}  // namespace

QString OptionFilePasswordLine(const QString& password) {
  QString value;
  value.reserve(password.size() + 8);
  for (const QChar ch : password) {
    switch (ch.unicode()) {
      case '\\': value += QLatin1String("\\\\"); break;
      case '"': value += QLatin1String("\\\""); break;
      case '\'': value += QLatin1String("\\'"); break;
      case '\n': value += QLatin1String("\\n"); break;
      case '\r': value += QLatin1String("\\r"); break;
      case '\t': value += QLatin1String("\\t"); break;
      default: value += ch;
    }
  }
  return QStringLiteral("password=\"") + value + QLatin1Char('"');
}

QString ShownCommandLine(const QString& program, const QStringList& arguments) {
  QString line = program;
  for (const QString& a : arguments) {
    line += QLatin1Char(' ');
    if (a.isEmpty() || a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('"')) || a.contains(QLatin1Char('\''))) {
      QString quoted = a;
      quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
      line += QLatin1Char('"') + quoted + QLatin1Char('"');
    } else {
      line += a;
    }
  }
  return line;
}

TClientToolOutcome RunClientTool(const TClientToolRun& run, const TToolLine& onLine) {
  TClientToolOutcome outcome;
  // mkdtemp: a folder only this user can enter, removed with everything in it.
  QTemporaryDir folder;
  if (!folder.isValid()) {
    outcome.error = QStringLiteral("Cannot create a private temporary folder: %1").arg(folder.errorString());
    return outcome;
  }
  const QString optionFile = folder.filePath(QStringLiteral("client.cnf"));
  {
    QFile f(optionFile);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write((QStringLiteral("[client]\n") + OptionFilePasswordLine(run.password) + QLatin1Char('\n')).toUtf8()) < 0 ||
        !f.flush()) {
      outcome.error = QStringLiteral("Cannot write the option file for %1: %2").arg(run.program, f.errorString());
      return outcome;
    }
  }

  QProcess process;
  process.setProgram(run.program);
  // The option file must come first: the tools read --defaults-extra-file only there.
  process.setArguments(QStringList{QStringLiteral("--defaults-extra-file=") + optionFile} + run.arguments);
  if (!run.workingDirectory.isEmpty()) process.setWorkingDirectory(run.workingDirectory);
  if (!run.standardInputFile.isEmpty()) process.setStandardInputFile(run.standardInputFile);
  else process.setStandardInputFile(QProcess::nullDevice());

  TLineSplitter out(onLine, false), err(onLine, true);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                   [&] { out.Add(process.readAllStandardOutput()); });
  QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                   [&] { err.Add(process.readAllStandardError()); });
  bool failedToStart = false;
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  std::unique_ptr<QProgressDialog> progress;
  bool cancelled = false;
  if (!run.progressText.isEmpty()) {
    // Application-modal: nothing else starts while the tool runs, but Cancel works.
    progress = std::make_unique<QProgressDialog>(run.progressText, QStringLiteral("Cancel"), 0, 0);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(1000);
    progress->setValue(0);  // starts the one-second clock
    QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
      cancelled = true;
      process.kill();
    });
  }
  process.start();
  if (process.state() != QProcess::NotRunning) loop.exec();
  progress.reset();
  if (failedToStart) {
    outcome.error = QStringLiteral("%1 could not be started: %2").arg(run.program, process.errorString());
    return outcome;
  }
  out.Add(process.readAllStandardOutput());
  err.Add(process.readAllStandardError());
  out.Flush();
  err.Flush();
  outcome.started = true;
  outcome.crashed = process.exitStatus() == QProcess::CrashExit;
  outcome.cancelled = cancelled;
  outcome.exitCode = process.exitCode();
  if (cancelled) outcome.error = QStringLiteral("%1 was stopped").arg(run.program);
  else if (outcome.crashed) outcome.error = QStringLiteral("%1 ended abnormally").arg(run.program);
  else if (outcome.exitCode != 0)
    outcome.error = QStringLiteral("%1 ended with exit code %2").arg(run.program).arg(outcome.exitCode);
  return outcome;
}
