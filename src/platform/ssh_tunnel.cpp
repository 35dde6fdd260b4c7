#include "platform/ssh_tunnel.h"

#include "platform/askpass_channel.h"
#include "platform/install_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace {

// Earlier versions handed the secret over in this variable; one left in the program's
// own environment must not reach ssh.
const QString kOldSecretVariable = QStringLiteral("WENDLE_SSH_SECRET");
constexpr int kConnectTimeoutSeconds = 15;
constexpr int kProbeIntervalMs = 75;
constexpr int kStopWaitMs = 3000;
constexpr qsizetype kStderrKeep = 8192;

// A plain socket rather than Qt's network module: loopback answers at once (accepted or
// refused), and the program need not load a network stack it has no other use for.
bool LocalPortAccepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  ::close(fd);
  return rc == 0;
}

// ssh reads -o values like a config line: whitespace separates several known-hosts
// files and % starts a token, so the path is quoted and its % doubled.
QString ConfigValue(QString path) {
  path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  path.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  path.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + path + QLatin1Char('"');
}

// OpenSSH takes ~/.ssh from the account database and ignores HOME. The rest of the
// program follows HOME (tests and portable setups point it elsewhere), so the file that
// remembers host keys follows it too. Without HOME, ssh's own choice stands.
QString KnownHostsFile() {
  const QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
  const QString folder = QDir::cleanPath(home + QStringLiteral("/.ssh"));
  // ssh only creates the folder under the account's own home; without it a new host
  // key would never be remembered and every connection would be first contact.
  if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return folder + QStringLiteral("/known_hosts");
}

bool IsExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return !path.isEmpty() && info.isFile() && info.isExecutable();
}

}  // namespace

TSshTunnel::TSshTunnel(QObject* parent) : QObject(parent) {}

TSshTunnel::~TSshTunnel() {
  // Receivers of Finished must not act on a tunnel that is being destroyed.
  if (m_process) m_process->disconnect(this);
  Stop();
}

QString TSshTunnel::SshProgram() {
  const QString overridden = qEnvironmentVariable("WENDLE_SSH");
  if (!overridden.isEmpty()) return overridden;
  return QStandardPaths::findExecutable(QStringLiteral("ssh"));
}

QString TSshTunnel::AskpassProgram() { return InstallPaths::HelperProgram(QStringLiteral("wendle-askpass")); }

bool TSshTunnel::Start(const TTunnelSpec& spec, QString* error) {
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  if (IsRunning()) return fail(QStringLiteral("The tunnel is already running"));
  if (spec.protocol == 1) return fail(QStringLiteral("SSH protocol 1 is not supported; use SSH 2"));
  if (spec.protocol != 2) return fail(QStringLiteral("Unknown SSH protocol %1").arg(spec.protocol));
  const QString host = spec.sshHost.trimmed();
  if (host.isEmpty()) return fail(QStringLiteral("No SSH host is given"));
  // A host starting with '-' would be read by ssh as an option.
  if (host.startsWith(QLatin1Char('-')) || host.contains(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]"))))
    return fail(QStringLiteral("The SSH host name \"%1\" is not valid").arg(host));
  if (spec.localPort == 0) return fail(QStringLiteral("No local port is given for the tunnel"));
  if (spec.localPort < 0 || spec.localPort > 65535)
    return fail(QStringLiteral("The local port %1 is not valid").arg(spec.localPort));
  if (spec.remotePort < 1 || spec.remotePort > 65535)
    return fail(QStringLiteral("The remote port %1 is not valid").arg(spec.remotePort));
  if (spec.sshPort < 0 || spec.sshPort > 65535)
    return fail(QStringLiteral("The SSH port %1 is not valid").arg(spec.sshPort));
  if (!spec.keyFile.isEmpty() && !QFileInfo(spec.keyFile).isFile())
    return fail(QStringLiteral("The key file %1 does not exist").arg(spec.keyFile));

  const QString ssh = SshProgram();
  if (!IsExecutableFile(ssh))
    return fail(ssh.isEmpty() ? QStringLiteral("The ssh program was not found; install the OpenSSH client")
                              : QStringLiteral("The ssh program %1 was not found").arg(ssh));
  const QString askpass = AskpassProgram();
  if (!IsExecutableFile(askpass)) return fail(QStringLiteral("The password helper %1 is missing").arg(askpass));
  // The tunnel counts as open when the port accepts, so a port someone else already
  // serves would look like success.
  if (LocalPortAccepts(spec.localPort))
    return fail(QStringLiteral("Local port %1 is already in use").arg(spec.localPort));

  QStringList args = {
      QStringLiteral("-N"),
      QStringLiteral("-o"),
      QStringLiteral("ExitOnForwardFailure=yes"),
      QStringLiteral("-o"),
      QStringLiteral("StrictHostKeyChecking=accept-new"),
      QStringLiteral("-o"),
      QStringLiteral("ServerAliveInterval=15"),
      QStringLiteral("-o"),
      QStringLiteral("ConnectTimeout=%1").arg(kConnectTimeoutSeconds),
      // A user's BatchMode=yes would forbid the helper; one prompt makes a wrong
      // password fail at once instead of asking the same answer three times.
      QStringLiteral("-o"),
      QStringLiteral("BatchMode=no"),
      QStringLiteral("-o"),
      QStringLiteral("NumberOfPasswordPrompts=1"),
      // A shared master connection from the user's configuration would carry the
      // forwarding in another process, beyond Stop and ProcessId.
      QStringLiteral("-o"),
      QStringLiteral("ControlPath=none"),
  };
  const QString knownHosts = KnownHostsFile();
  if (!knownHosts.isEmpty())
    args << QStringLiteral("-o") << QStringLiteral("UserKnownHostsFile=") + ConfigValue(knownHosts);
  args << QStringLiteral("-L") << QStringLiteral("%1:127.0.0.1:%2").arg(spec.localPort).arg(spec.remotePort);
  if (!spec.sshUser.isEmpty()) args << QStringLiteral("-l") << spec.sshUser;
  if (spec.sshPort != 0) args << QStringLiteral("-p") << QString::number(spec.sshPort);
  if (!spec.keyFile.isEmpty()) {
    // The password, if any, is the key's passphrase; offering only the key keeps it
    // from ever being sent to the server as a login password.
    args << QStringLiteral("-i") << spec.keyFile << QStringLiteral("-o") << QStringLiteral("IdentitiesOnly=yes")
         << QStringLiteral("-o") << QStringLiteral("PreferredAuthentications=publickey");
  } else {
    args << QStringLiteral("-o") << QStringLiteral("PreferredAuthentications=password,keyboard-interactive")
         << QStringLiteral("-o") << QStringLiteral("PubkeyAuthentication=no");
  }
  args << host;

  // The secret waits in a private socket that answers the helper once; ssh's
  // environment (readable through /proc, inherited by a ProxyCommand) holds only the
  // socket's path.
  delete m_askpass;
  m_askpass = nullptr;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(kOldSecretVariable);
  env.remove(QString::fromLatin1(TAskpassChannel::kSocketVariable));
  env.insert(QStringLiteral("SSH_ASKPASS"), askpass);
  env.insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
  if (!env.contains(QStringLiteral("DISPLAY"))) env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
  if (!spec.password.isEmpty()) {
    m_askpass = new TAskpassChannel(this);
    if (!m_askpass->Open(spec.password.toUtf8(), error)) {
      delete m_askpass;
      m_askpass = nullptr;
      return false;
    }
    env.insert(QString::fromLatin1(TAskpassChannel::kSocketVariable), m_askpass->SocketPath());
  }

  if (m_process) {
    // Start may run from a slot of the old process's signals: it goes once they return.
    m_process->disconnect(this);
    m_process->deleteLater();
  }
  m_process = new QProcess(this);
  m_arguments = args;
  m_stderr.clear();
  m_localPort = spec.localPort;
  m_process->setProgram(ssh);
  m_process->setArguments(args);
  m_process->setProcessEnvironment(env);
  m_process->setStandardInputFile(QProcess::nullDevice());
  m_process->setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
  // If the program dies without stopping the tunnel, ssh must not keep an
  // authenticated forwarding open on its own.
  m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
  connect(m_process, &QProcess::readyReadStandardError, this, [this] {
    m_stderr += QString::fromLocal8Bit(m_process->readAllStandardError());
    if (m_stderr.size() > kStderrKeep) m_stderr = m_stderr.right(kStderrKeep);
  });
  connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus) {
    if (m_askpass) m_askpass->Close();
    m_stderr += QString::fromLocal8Bit(m_process->readAllStandardError());
    emit Finished(exitCode);
  });
  m_process->start();
  if (!m_process->waitForStarted(10000)) {
    const QString reason = m_process->errorString();
    m_process->kill();
    m_process->waitForFinished(kStopWaitMs);
    delete m_askpass;
    m_askpass = nullptr;
    return fail(QStringLiteral("Cannot start %1: %2").arg(ssh, reason));
  }
  // Only the helper ssh itself runs gets the answer.
  if (m_askpass) m_askpass->SetParentProcess(m_process->processId());
  return true;
}

namespace {

// The last lines ssh wrote, which name the failure ("Permission denied (...)", "Host key
// verification failed."). Routine notices are skipped so they do not hide the cause.
QString LastLines(const QString& text, int count) {
  QStringList kept;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (auto it = lines.crbegin(); it != lines.crend() && kept.size() < count; ++it) {
    const QString line = it->trimmed();
    if (line.isEmpty() || line.startsWith(QStringLiteral("Warning: Permanently added"))) continue;
    kept.prepend(line);
  }
  return kept.join(QLatin1Char('\n'));
}

}  // namespace

bool TSshTunnel::WaitOpen(int timeoutMs, QString* error) {
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  auto endedMessage = [this] {
    const QString said = LastLines(m_stderr, 2);
    if (!said.isEmpty()) return said;
    return m_process->exitStatus() == QProcess::CrashExit
               ? QStringLiteral("ssh was ended by a signal")
               : QStringLiteral("ssh ended with exit code %1").arg(m_process->exitCode());
  };
  if (!m_process) return fail(QStringLiteral("The tunnel is not started"));
  if (m_process->state() == QProcess::NotRunning) return fail(endedMessage());

  // A local loop rather than blocking waits, so the window keeps repainting and a
  // cancel button keeps working while ssh logs in.
  QPointer<TSshTunnel> self(this);
  QEventLoop loop;
  bool accepted = false;
  auto tryConnect = [&, port = m_localPort] {
    if (!accepted && LocalPortAccepts(port)) {
      accepted = true;
      loop.quit();
    }
  };
  connect(m_process, &QProcess::finished, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  QTimer poll;
  poll.setInterval(kProbeIntervalMs);
  connect(&poll, &QTimer::timeout, &loop, tryConnect);
  QTimer deadline;
  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start();
  deadline.start(qMax(0, timeoutMs));
  tryConnect();
  if (!accepted) loop.exec();
  if (!self) return fail(QStringLiteral("The tunnel was closed"));

  if (m_process->state() == QProcess::NotRunning) return fail(endedMessage());
  if (accepted) return true;
  const int seconds = qMax(1, (timeoutMs + 999) / 1000);
  return fail(seconds == 1 ? QStringLiteral("The tunnel did not open within 1 second")
                           : QStringLiteral("The tunnel did not open within %1 seconds").arg(seconds));
}

qint64 TSshTunnel::ProcessId() const { return IsRunning() ? m_process->processId() : 0; }

bool TSshTunnel::IsRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

void TSshTunnel::Stop() {
  if (m_askpass) m_askpass->Close();
  if (!IsRunning()) return;
  m_process->terminate();
  if (!m_process->waitForFinished(kStopWaitMs)) {
    m_process->kill();
    m_process->waitForFinished(kStopWaitMs);
  }
}

QStringList TSshTunnel::Arguments() const { return m_arguments; }
