/*
 * Runs a MySQL client tool as a child process and hands it the password through a pipe rather than
 * the command line. TClientToolProcess makes a close-on-exec pipe, writes a one-line option file
 * into it, closes the writing end and names the reading end to the tool as /dev/fd/N. A
 * child-process modifier clears close-on-exec on that end in the child only. RunClientTool
 * prepares a QProcess that way and turns a local event loop that splits output into lines and
 * polls the watch callback. Started() must be called once the process has started, so that the
 * parent's copy of the read end closes.
 */
#include "core/client_tool.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "core/session_profile.h"

namespace {

// Splits what a process wrote into lines; a last line without its line break waits
// for the rest unless flushed.
class TLineSplitter {
 public:
  // m_onLine is kept by reference, so the callback must outlive the splitter; in RunClientTool
  // both live in the same scope.
  TLineSplitter(const TToolLine& onLine, bool fromError) : m_onLine(onLine), m_fromError(fromError) {}

  void Add(const QByteArray& bytes) {
    m_pending += bytes;
    qsizetype start = 0;
    for (;;) {
      // Example: pending "a\r\nb" emits "a" (Emit drops the "\r"), start becomes 3, and the remove
      // below keeps "b" until more bytes or Flush arrive.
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

// Writes the whole option file into the pipe before the tool starts: it is far smaller
// than a pipe holds, so the write never waits for a reader.
bool FillPipe(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    // Short writes are resumed from done; EINTR retries; a zero or failed write ends with false.
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

constexpr int kWatchIntervalMs = 100;
// What a pipe holds without a reader on every Linux system.
constexpr qsizetype kMaxOptionFileBytes = 4096;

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
  // Example: the password a"b gives password="a\"b".
  return QStringLiteral("password=\"") + value + QLatin1Char('"');
}

QString ShownCommandLine(const QString& program, const QStringList& arguments) {
  QString line = program;
  for (const QString& a : arguments) {
    line += QLatin1Char(' ');
    // Example: an empty argument shows as "" and --where=a b as "--where=a b"; only double quotes
    // are escaped inside the quotes.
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

// Closes whatever Prepare left open, for instance when the process was never started.
TClientToolProcess::~TClientToolProcess() { Started(); }

void TClientToolProcess::Started() {
  // Resets both ends to -1, so repeated calls do nothing more; Prepare calls it first to drop an
  // earlier pipe.
  for (int& fd : m_fds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool TClientToolProcess::Prepare(QProcess& process, const TClientToolRun& run, QString* error, bool ownProcessGroup) {
  const QByteArray optionFile =
      (QStringLiteral("[client]\n") + OptionFilePasswordLine(run.password) + QLatin1Char('\n')).toUtf8();
  // FillPipe writes before any reader exists, so a larger file could block the write forever.
  if (optionFile.size() > kMaxOptionFileBytes) {
    *error = QStringLiteral("The password is too long to hand to %1").arg(run.program);
    return false;
  }
  Started();
  // O_CLOEXEC keeps any other child started meanwhile from inheriting either end.
  if (::pipe2(m_fds, O_CLOEXEC) != 0 || !FillPipe(m_fds[1], optionFile)) {
    *error = QStringLiteral("Cannot hand the password to %1: %2")
                 .arg(run.program, QString::fromLocal8Bit(std::strerror(errno)));
    // Closes whatever pipe2 opened before the failure.
    Started();
    return false;
  }
  // The tool reads to the end of the "file", so the writing end goes before it starts.
  ::close(m_fds[1]);
  m_fds[1] = -1;
  // Captured by value below because the modifier runs in the child after the fork.
  const int readEnd = m_fds[0];

  process.setProgram(run.program);
  // The option file must come first: the tools read --defaults-extra-file only there.
  process.setArguments(QStringList{QStringLiteral("--defaults-extra-file=/dev/fd/%1").arg(readEnd)} + run.arguments);
  if (!run.workingDirectory.isEmpty()) process.setWorkingDirectory(run.workingDirectory);
  // Without a file the tool reads the null device, so it gets end-of-file instead of the parent's
  // standard input.
  if (!run.standardInputFile.isEmpty())
    process.setStandardInputFile(run.standardInputFile);
  else
    process.setStandardInputFile(QProcess::nullDevice());
  // Only the tool inherits the pipe: it is close-on-exec everywhere else.
  process.setChildProcessModifier([readEnd, ownProcessGroup] {
    ::fcntl(readEnd, F_SETFD, 0);
    // The child leads a new group whose id is its own process id.
    if (ownProcessGroup) ::setpgid(0, 0);
  });
  return true;
}

TClientToolOutcome RunClientTool(const TClientToolRun& run, const TToolLine& onLine, const TToolWatch& watch) {
  TClientToolOutcome outcome;
  QProcess process;
  TClientToolProcess setup;
  // On failure outcome.started stays false and outcome.error says why.
  if (!setup.Prepare(process, run, &outcome.error)) return outcome;

  TLineSplitter out(onLine, false), err(onLine, true);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                   [&] { out.Add(process.readAllStandardOutput()); });
  QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                   [&] { err.Add(process.readAllStandardError()); });
  bool failedToStart = false;
  // Only FailedToStart ends the loop here; a crash still ends it through finished.
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  bool cancelled = false;
  QTimer watchTimer;
  watchTimer.setInterval(kWatchIntervalMs);
  QObject::connect(&watchTimer, &QTimer::timeout, &loop, [&] {
    // Ticks after cancelling or outside Running are ignored, so watch is not called again for a
    // process being killed.
    if (cancelled || !watch || process.state() != QProcess::Running) return;
    if (!watch(process.processId())) {
      cancelled = true;
      process.kill();
    }
  });
  process.start();
  // Closes the parent's read end whether start succeeded or not.
  setup.Started();  // the tool has its own copy now
  // A failed start leaves NotRunning, and exec would then wait for a signal that has already come.
  if (process.state() != QProcess::NotRunning) {
    watchTimer.start();
    loop.exec();
  }
  watchTimer.stop();
  if (failedToStart) {
    outcome.error = QStringLiteral("%1 could not be started: %2").arg(run.program, process.errorString());
    return outcome;
  }
  // Output still buffered when the loop quits is read here; Flush then emits last lines that had
  // no line break.
  out.Add(process.readAllStandardOutput());
  err.Add(process.readAllStandardError());
  out.Flush();
  err.Flush();
  outcome.started = true;
  outcome.crashed = process.exitStatus() == QProcess::CrashExit;
  outcome.cancelled = cancelled;
  outcome.exitCode = process.exitCode();
  // A killed tool also reports CrashExit, so cancellation is checked first.
  if (cancelled)
    outcome.error = QStringLiteral("%1 was stopped").arg(run.program);
  else if (outcome.crashed)
    outcome.error = QStringLiteral("%1 ended abnormally").arg(run.program);
  else if (outcome.exitCode != 0)
    outcome.error = QStringLiteral("%1 ended with exit code %2").arg(run.program).arg(outcome.exitCode);
  return outcome;
}

QStringList ClientToolSslArguments(const TSessionProfile& profile) {
  if (!profile.UseSSL()) return {};
  QStringList args = {QStringLiteral("--ssl")};
  if (!profile.caCert.isEmpty()) args << QStringLiteral("--ssl-ca=") + profile.caCert;
  if (!profile.clientCert.isEmpty()) args << QStringLiteral("--ssl-cert=") + profile.clientCert;
  if (!profile.clientKey.isEmpty()) args << QStringLiteral("--ssl-key=") + profile.clientKey;
  if (!profile.cipher.isEmpty()) args << QStringLiteral("--ssl-cipher=") + profile.cipher;
  // The connection verifies the server's certificate when a CA is given.
  if (!profile.caCert.isEmpty()) args << QStringLiteral("--ssl-verify-server-cert");
  return args;
}

void RemoveStaleToolOptionFiles() {
  const QDir temp(QDir::tempPath());
  // The glob below also matches other names; this keeps only six letters or digits after the dash.
  static const QRegularExpression name(QStringLiteral("^wendle-[A-Za-z0-9]{6}$"));
  const QFileInfoList folders = temp.entryInfoList({QStringLiteral("wendle-*")},
                                                   QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& folder : folders) {
    // Skips folders of other users and symbolic links, so only this user's own folders are
    // touched.
    if (!name.match(folder.fileName()).hasMatch() || folder.isSymLink() || folder.ownerId() != ::geteuid()) continue;
    const QFileInfo option(folder.absoluteFilePath() + QStringLiteral("/client.cnf"));
    if (!option.isFile() || option.isSymLink()) continue;
    QFile::remove(option.absoluteFilePath());
    QDir().rmdir(folder.absoluteFilePath());  // only when nothing else is in it
  }
}
