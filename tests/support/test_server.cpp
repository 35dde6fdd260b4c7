/*
 * Reads the shared test server's connection from the WENDLE_TEST_* environment variables on each
 * call. It builds unconnected clients, a connected session and connection profiles from those
 * values, including a profile that reaches the server through an SSH tunnel. It also supplies the
 * process-id suffix for per-run names and points HOME at a private folder.
 */
#include "support/test_server.h"

#include <QTcpServer>

#include "core/session.h"
#include "platform/data_folders.h"

namespace TestServer {

QString MissingVariable() {
  for (const char* name : {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"})
    if (!qEnvironmentVariableIsSet(name)) return QLatin1String(name);
  return QString();
}

QString Host() { return qEnvironmentVariable("WENDLE_TEST_HOST"); }
unsigned int Port() { return qEnvironmentVariable("WENDLE_TEST_PORT").toUInt(); }
QString User() { return qEnvironmentVariable("WENDLE_TEST_USER"); }
QString Password() { return qEnvironmentVariable("WENDLE_TEST_PASSWORD"); }

namespace {

// An empty user selects the environment's account and password; a given user takes the given
// password, even when that is empty.
void SetUp(TMysqlClient& client, const QString& user, const QString& password) {
  client.SetHost(Host());
  client.SetPort(Port());
  client.SetUser(user.isEmpty() ? User() : user);
  client.SetPassword(user.isEmpty() ? Password() : password);
}

}  // namespace

std::unique_ptr<TMysqlClient> NewClient(const QString& user, const QString& password) {
  auto client = std::make_unique<TMysqlClient>();
  SetUp(*client, user, password);
  return client;
}

bool ConnectSession(TSession& session, QString* error) {
  SetUp(*session.Client(), QString(), QString());
  const bool ok = session.Client()->Connect();
  // error is filled whether or not the connect succeeded. The profile is set only on success.
  if (error) *error = session.Client()->Error().text;
  if (ok) session.SetProfile(Profile(), QString());
  return ok;
}

TSessionProfile Profile() {
  TSessionProfile p;
  p.host = Host();
  p.port = static_cast<int>(Port());
  p.username = User();
  p.password = Password();
  p.timeout = 10;
  return p;
}

// Port 0 lets the system choose. The probe closes when it goes out of scope, so another process
// may take the port before the caller uses it; a failed listen gives 0.
int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

TSessionProfile TunnelProfile(bool keyFile) {
  TSessionProfile p = Profile();
  TSshSettings ssh;
  ssh.enabled = true;
  ssh.host = QStringLiteral("127.0.0.1");
  ssh.port = qEnvironmentVariable("WENDLE_TEST_SSH_PORT");
  ssh.user = qEnvironmentVariable("WENDLE_TEST_SSH_USER");
  // The tunnel's far end is the server's real port. The profile's own port is then replaced by a
  // free local port, which BuildTunnelArguments is given as the tunnel's local end.
  ssh.mysqlPort = QString::number(p.port);
  ssh.keyFileMethod = keyFile;
  ssh.passwordOrKeyFile = keyFile ? qEnvironmentVariable("WENDLE_TEST_SSH_KEY") : QString();
  // In password mode the SSH password goes into the profile; in key mode the key file path goes
  // into the SSH settings instead.
  if (!keyFile) p.sshPassword = qEnvironmentVariable("WENDLE_TEST_SSH_PASSWORD");
  p.port = FreePort();
  p.tunnel = BuildTunnelArguments(ssh, QString::number(p.port));
  return p;
}

QString Suffix() { return QString::number(QCoreApplication::applicationPid()); }

void UsePrivateHome(const QTemporaryDir& home) {
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + QLatin1String("/.config")).toLocal8Bit());
}

bool UsePrivateDataFolders(const QTemporaryDir& home, QString* error) {
  UsePrivateHome(home);
  return TDataFolders::Prepare(error);
}

}  // namespace TestServer
