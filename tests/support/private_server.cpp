/*
 * Runs a MariaDB server of its own through the sandbox-server script in a fresh temporary folder.
 * Start reads the host, port, user and password from the env file the script leaves there, and the
 * process id from server.pid. Those values feed SetUp, NewClient and Profile. Kill, Pause and
 * Resume signal that process id directly. Stop wakes the process with SIGCONT before the script
 * stops it, and then removes the folder.
 */
#include "support/private_server.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

QString Script() { return QStringLiteral(WENDLE_SOURCE_DIR "/scripts/sandbox-server"); }

}  // namespace

TPrivateServer::~TPrivateServer() { Stop(); }

bool TPrivateServer::Start(QString* error) {
  m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/wendle-private-XXXXXX"));
  if (!m_dir->isValid()) {
    *error = QStringLiteral("no temporary folder");
    return false;
  }
  QProcess start;
  start.setProcessChannelMode(QProcess::MergedChannels);
  start.start(Script(), {QStringLiteral("start"), m_dir->path()});
  // Waits up to 120 seconds. A timeout or a non-zero exit fails, and the error carries the
  // script's merged output.
  if (!start.waitForFinished(120000) || start.exitCode() != 0) {
    *error = QStringLiteral("sandbox-server start failed: ") + QString::fromLocal8Bit(start.readAll());
    return false;
  }
  QFile env(m_dir->filePath(QStringLiteral("env")));
  if (!env.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("no env file");
    return false;
  }
  // Each line is KEY=value. section keeps everything after the first '=', so a value that contains
  // '=' stays whole. Unknown lines are ignored, and a port that is not a number reads as 0.
  for (const QByteArray& line : env.readAll().split('\n')) {
    const QString text = QString::fromUtf8(line);
    const QString value = text.section(QLatin1Char('='), 1);
    if (text.startsWith(QLatin1String("WENDLE_TEST_HOST="))) m_host = value;
    if (text.startsWith(QLatin1String("WENDLE_TEST_PORT="))) m_port = value.toUInt();
    if (text.startsWith(QLatin1String("WENDLE_TEST_USER="))) m_user = value;
    if (text.startsWith(QLatin1String("WENDLE_TEST_PASSWORD="))) m_password = value;
  }
  QFile pid(m_dir->filePath(QStringLiteral("server.pid")));
  // A missing or unreadable pid file leaves m_pid at 0, so the check below rejects the start, as
  // it does a port of 0.
  if (pid.open(QIODevice::ReadOnly)) m_pid = pid.readAll().trimmed().toLongLong();
  if (m_pid <= 0 || m_port == 0) {
    *error = QStringLiteral("the server's pid or port is unknown");
    return false;
  }
  return true;
}

bool TPrivateServer::Restart(QString* error) {
  Stop();
  return Start(error);
}

void TPrivateServer::Stop() {
  if (!m_dir) return;
  // SIGCONT comes first, so a server stopped by Pause can still act on the script's stop.
  if (m_pid > 0) {
    ::kill(static_cast<pid_t>(m_pid), SIGCONT);
    QProcess::execute(Script(), {QStringLiteral("stop"), m_dir->path()});
  }
  // Resetting the QTemporaryDir removes the folder. This also runs after a failed Start, where
  // m_pid is 0 and the script is not called.
  m_dir.reset();
  m_pid = 0;
}

void TPrivateServer::SetUp(TMysqlClient& client) const {
  client.SetHost(m_host);
  client.SetPort(m_port);
  client.SetUser(m_user);
  client.SetPassword(m_password);
  client.SetConnectTimeout(10);
}

std::unique_ptr<TMysqlClient> TPrivateServer::NewClient() const {
  auto client = std::make_unique<TMysqlClient>();
  SetUp(*client);
  return client;
}

TSessionProfile TPrivateServer::Profile() const {
  TSessionProfile p;
  p.host = m_host;
  p.port = static_cast<int>(m_port);
  p.username = m_user;
  p.password = m_password;
  p.timeout = 10;
  return p;
}

void TPrivateServer::Kill() {
  if (m_pid > 0) ::kill(static_cast<pid_t>(m_pid), SIGKILL);
}
void TPrivateServer::Pause() {
  if (m_pid <= 0) return;
  ::kill(static_cast<pid_t>(m_pid), SIGSTOP);
  // The signal reaches every thread of the server a moment later: wait for the stopped
  // state ("T" after the name in /proc/PID/stat).
  for (int i = 0; i < 200; ++i) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
    if (!stat.open(QIODevice::ReadOnly)) return;
    const QByteArray text = stat.readAll();
    // The state letter follows ") " after the command name. lastIndexOf finds the last ')' in case
    // the name itself contains one. The loop makes at most 200 tries 10 ms apart, about two
    // seconds, and returns early if the file cannot be opened.
    const qsizetype end = text.lastIndexOf(')');
    if (end >= 0 && text.mid(end + 2, 1) == "T") return;
    QThread::msleep(10);
  }
}
void TPrivateServer::Resume() {
  if (m_pid > 0) ::kill(static_cast<pid_t>(m_pid), SIGCONT);
}
