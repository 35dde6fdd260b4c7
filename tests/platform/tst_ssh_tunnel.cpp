/*
 * Tests the SSH tunnel against a test sshd named by the WENDLE_TEST_SSH_* variables, forwarding a
 * free local port to an echo server the test runs itself, and tests the askpass helper and its
 * socket channel, which hand ssh a password or key passphrase. initTestCase reads the server
 * settings, points HOME at a temporary folder, makes a passphrase-protected copy of the test key
 * and starts the echo server. init deletes known_hosts before each case, and cleanup clears any
 * WENDLE_SSH override. Spec builds each case's tunnel description with a fresh local port.
 * RunHelper launches the askpass program as ssh would, pumping events so the channel in this
 * process can answer it.
 */
#include <QtTest>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

#include "platform/askpass_channel.h"
#include "platform/ssh_tunnel.h"

namespace {

// Another host key than the test sshd's: planted in known_hosts it makes the server's
// key look changed.
const char kForeignHostKey[] = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIIIt0gG/w7d9CCJFrA0xRGawtlGbkgoEVlCL9tPowcpk";
// The passphrase that initTestCase puts on the copy of the test key; the "key with passphrase" row
// passes it to the tunnel as the password.
const char kPassphrase[] = "passphrase for the test key";

// Listening on port 0 lets the system pick a free port; the server is destroyed on return,
// releasing the port for the tunnel. Returns 0 if listening fails.
int FreePort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

// True only if something on localhost accepts within 2 seconds; used after a tunnel ends to show
// ssh no longer listens on the forwarded port.
bool PortAccepts(int port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  return socket.waitForConnected(2000);
}

// Signal 0 sends nothing and only checks the pid. Success, or any error other than ESRCH (such as
// EPERM for another user's process), means the pid still exists.
bool ProcessExists(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

// Returns an empty array when the /proc entry cannot be read, so callers check for non-empty
// before treating a missing password as proof.
QByteArray ProcFile(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the helper as ssh would, keeping the event loop turning so the channel can answer.
struct THelperRun {
  // Stays -1 when the helper fails to start, runs past its deadline or crashes, so comparisons
  // with 0 or 1 fail in those cases.
  int exitCode = -1;
  QByteArray output;
};
// Drops the prompt kind, secret and socket variables inherited from this process, so the helper
// sees only what the case passes; an empty promptKind or socketPath leaves that variable unset.
THelperRun RunHelper(const QString& prompt, const QString& promptKind, const QString& socketPath) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("SSH_ASKPASS_PROMPT");
  env.remove("WENDLE_SSH_SECRET");
  env.remove(TAskpassChannel::kSocketVariable);
  if (!promptKind.isEmpty()) env.insert("SSH_ASKPASS_PROMPT", promptKind);
  if (!socketPath.isEmpty()) env.insert(TAskpassChannel::kSocketVariable, socketPath);
  QProcess helper;
  helper.setProcessEnvironment(env);
  helper.start(TSshTunnel::AskpassProgram(), {prompt});
  THelperRun run;
  if (!helper.waitForStarted(10000)) return run;
  QDeadlineTimer deadline(10000);
  // The helper is answered by the channel inside this process, which needs the event loop. So
  // events are processed in 20 ms slices instead of one blocking wait, for up to 10 seconds.
  while (helper.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    helper.waitForFinished(20);
  }
  // A helper still running or ended by a crash returns the -1 result; output is read only after a
  // normal exit.
  if (helper.state() != QProcess::NotRunning || helper.exitStatus() != QProcess::NormalExit) return run;
  run.exitCode = helper.exitCode();
  run.output = helper.readAllStandardOutput();
  return run;
}

}  // namespace

// The tunnel against the throwaway sshd of scripts/test-sshd, forwarding to an echo
// server of the test's own, so no database is involved.
class TestSshTunnel : public QObject {
  Q_OBJECT

 private slots:
  // Gets connection details from the environment set up by the test scripts; every later case
  // depends on them.
  void initTestCase() {
    m_host = qEnvironmentVariable("WENDLE_TEST_SSH_HOST");
    m_port = qEnvironmentVariableIntValue("WENDLE_TEST_SSH_PORT");
    m_user = qEnvironmentVariable("WENDLE_TEST_SSH_USER");
    m_password = qEnvironmentVariable("WENDLE_TEST_SSH_PASSWORD");
    m_key = qEnvironmentVariable("WENDLE_TEST_SSH_KEY");
    // qEnvironmentVariableIntValue gives 0 when the port is unset or not a number, so either case
    // fails here.
    if (m_host.isEmpty() || m_port == 0 || m_user.isEmpty() || m_password.isEmpty() || m_key.isEmpty())
      QFAIL("WENDLE_TEST_SSH_* missing: run scripts/test, or scripts/test-sshd start DIR and source DIR/env");
    QVERIFY2(QFileInfo(TSshTunnel::AskpassProgram()).isExecutable(), "wendle-askpass not built");
    // ssh inherits this process's environment: the test's own copy of the password
    // must not be mistaken for one the tunnel put there.
    qunsetenv("WENDLE_TEST_SSH_PASSWORD");

    // ssh remembers host keys under HOME (the tunnel points it there), never in the
    // real home of whoever runs the tests.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    // With WENDLE_SSH cleared, the tunnel runs its default ssh program; cases that override it set
    // it themselves, and cleanup clears it again.
    qunsetenv("WENDLE_SSH");

    // The same key pair, encrypted: the server already accepts it.
    m_protectedKey = m_home.filePath(QStringLiteral("protected_key"));
    // ssh rejects private keys that group or others can read, so the copy is made owner-only
    // before ssh-keygen -p rewrites it in place, changing its empty passphrase to kPassphrase.
    QVERIFY(QFile::copy(m_key, m_protectedKey));
    QFile::setPermissions(m_protectedKey, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(QProcess::execute(QStringLiteral("ssh-keygen"),
                               {"-q", "-p", "-P", "", "-N", kPassphrase, "-f", m_protectedKey}),
             0);

    // The echo server's port becomes each tunnel's remote port in Spec.
    QVERIFY(m_echo.listen(QHostAddress::LocalHost, 0));
    connect(&m_echo, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* peer = m_echo.nextPendingConnection()) {
        // Each chunk read is written straight back; sockets delete themselves when the peer
        // disconnects.
        connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->write(peer->readAll()); });
        connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
      }
    });
  }

  // Every case meets the server for the first time.
  void init() { QFile::remove(KnownHostsFile()); }
  // Undoes the WENDLE_SSH override set by refusedBeforeLaunch and
  // waitGivesUpWhenThePortNeverOpens.
  void cleanup() { qunsetenv("WENDLE_SSH"); }

  void opensAndCarriesBytes_data() {
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("password");
    QTest::newRow("key") << m_key << QString();
    // The password and passphrase rows are the ones where a secret must not show up on ssh's
    // command line or in its environment.
    QTest::newRow("password") << QString() << m_password;
    QTest::newRow("key with passphrase") << m_protectedKey << QString(kPassphrase);
  }
  void opensAndCarriesBytes() {
    QFETCH(QString, keyFile);
    QFETCH(QString, password);
    TSshTunnel tunnel;
    QSignalSpy finished(&tunnel, &TSshTunnel::Finished);
    TTunnelSpec spec = Spec();
    spec.keyFile = keyFile;
    spec.password = password;
    QString error;
    // Start fails only on checks before launch; WaitOpen then waits up to 60 seconds for the local
    // port to open or ssh to fail.
    QVERIFY2(tunnel.Start(spec, &error), qPrintable(error));
    QVERIFY2(tunnel.WaitOpen(60000, &error), qPrintable(error));
    const qint64 pid = tunnel.ProcessId();
    QVERIFY(pid > 0);
    QVERIFY(tunnel.IsRunning());

    // The secret is neither on ssh's command line nor in its environment (which any
    // process of the user can read); the environment names only the private socket,
    // which is gone once it has answered.
    if (!password.isEmpty()) {
      QVERIFY(!tunnel.Arguments().join(QLatin1Char(' ')).contains(password));
      const QByteArray commandLine = ProcFile(pid, "cmdline");
      QVERIFY(!commandLine.isEmpty());
      QVERIFY(!commandLine.contains(password.toUtf8()));
      const QByteArray environment = ProcFile(pid, "environ");
      QVERIFY(!environment.isEmpty());
      QVERIFY(!environment.contains(password.toUtf8()));
      QVERIFY(!environment.contains("WENDLE_SSH_SECRET"));
      QByteArray socketPath;
      // /proc environ entries are separated by NUL bytes; mid(22) drops the 22 characters of
      // "WENDLE_ASKPASS_SOCKET=".
      for (const QByteArray& entry : environment.split('\0'))
        if (entry.startsWith("WENDLE_ASKPASS_SOCKET=")) socketPath = entry.mid(22);
      QVERIFY(!socketPath.isEmpty());
      // Once the tunnel is open the helper has already answered, so the socket file is gone.
      QVERIFY(!QFileInfo::exists(QFile::decodeName(socketPath)));
    }
    QVERIFY(!qEnvironmentVariableIsSet("WENDLE_SSH_SECRET"));

    // Enough bytes to need several reads on both sides of the tunnel.
    QByteArray payload;
    // The byte at i is i*7 mod 251 (i=36 gives 1), so a lost, repeated or reordered chunk changes
    // the echoed bytes.
    for (int i = 0; i < 200000; ++i) payload += static_cast<char>(i * 7 % 251);
    QTcpSocket client;
    QByteArray echoed;
    connect(&client, &QTcpSocket::readyRead, this, [&] { echoed += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(spec.localPort));
    QVERIFY(client.waitForConnected(10000));
    client.write(payload);
    // QTRY keeps the event loop running, so the echo server and the readyRead handler both work
    // while waiting.
    QTRY_COMPARE_WITH_TIMEOUT(echoed.size(), payload.size(), 30000);
    QVERIFY(echoed == payload);
    client.abort();

    // After Stop the tunnel must report itself stopped, reset its pid to 0, emit Finished exactly
    // once, leave no process behind and free the local port.
    tunnel.Stop();
    QVERIFY(!tunnel.IsRunning());
    QCOMPARE(tunnel.ProcessId(), 0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!ProcessExists(pid));
    QVERIFY(!PortAccepts(spec.localPort));
  }

  void refusedByServer_data() {
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hostKeyChanged");
    QTest::addColumn<QString>("expected");
    // Appending "x" gives a password the server rejects.
    QTest::newRow("wrong password") << QString() << m_password + "x" << false << "Permission denied";
    // The helper refuses to answer, so the key stays locked and nothing else is tried.
    QTest::newRow("protected key without passphrase") << m_protectedKey << QString() << false << "Permission denied";
    QTest::newRow("changed host key, key login") << m_key << QString() << true << "Host key verification failed";
    QTest::newRow("changed host key, password login")
        << QString() << m_password << true << "Host key verification failed";
  }
  void refusedByServer() {
    QFETCH(QString, keyFile);
    QFETCH(QString, password);
    QFETCH(bool, hostKeyChanged);
    QFETCH(QString, expected);
    if (hostKeyChanged) {
      QVERIFY(QDir().mkpath(QFileInfo(KnownHostsFile()).path()));
      QFile known(KnownHostsFile());
      QVERIFY(known.open(QIODevice::WriteOnly));
      // ssh lists hosts on a non-default port in known_hosts as [host]:port, so this line stands
      // for the test server.
      known.write(QStringLiteral("[%1]:%2 %3\n").arg(m_host).arg(m_port).arg(kForeignHostKey).toUtf8());
    }
    TSshTunnel tunnel;
    QSignalSpy finished(&tunnel, &TSshTunnel::Finished);
    TTunnelSpec spec = Spec();
    spec.keyFile = keyFile;
    spec.password = password;
    QString error;
    QVERIFY2(tunnel.Start(spec, &error), qPrintable(error));
    const qint64 pid = tunnel.ProcessId();
    // WaitOpen returns false once ssh exits; the error must carry ssh's reason and must never
    // repeat the password.
    QVERIFY(!tunnel.WaitOpen(60000, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    if (!password.isEmpty()) QVERIFY(!error.contains(password));
    QVERIFY(!tunnel.IsRunning());
    QCOMPARE(tunnel.ProcessId(), 0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!ProcessExists(pid));
  }

  void refusedBeforeLaunch_data() {
    QTest::addColumn<QString>("change");
    // Rows with %1 get the spec's local port filled in before matching.
    QTest::addColumn<QString>("expected");  // %1: the local port
    QTest::newRow("protocol 1") << "protocol 1"
                                << "SSH protocol 1 is not supported; use SSH 2";
    QTest::newRow("no host") << "no host"
                             << "No SSH host";
    QTest::newRow("host read as an option") << "option host"
                                            << "is not valid";
    QTest::newRow("no local port") << "local port 0"
                                   << "No local port";
    QTest::newRow("local port taken") << "port taken"
                                      << "Local port %1 is already in use";
    QTest::newRow("no ssh program") << "no ssh"
                                    << "ssh program";
  }
  void refusedBeforeLaunch() {
    QFETCH(QString, change);
    QFETCH(QString, expected);
    TTunnelSpec spec = Spec();
    spec.keyFile = m_key;
    QTcpServer occupant;
    if (change == "protocol 1") spec.protocol = 1;
    if (change == "no host") spec.sshHost = "  ";
    // A host starting with '-' would be read by ssh as an option, so Start must refuse it.
    if (change == "option host") spec.sshHost = "-oProxyCommand=false";
    if (change == "local port 0") spec.localPort = 0;
    if (change == "port taken") {
      QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
      // occupant holds the port for the whole case, so the tunnel's bind check finds it in use.
      spec.localPort = occupant.serverPort();
    }
    // WENDLE_SSH chooses which ssh program runs; a path with no file makes Start fail.
    if (change == "no ssh") qputenv("WENDLE_SSH", m_home.filePath("no-such-ssh").toLocal8Bit());

    TSshTunnel tunnel;
    QString error;
    QVERIFY(!tunnel.Start(spec, &error));
    QVERIFY2(error.contains(expected.contains("%1") ? expected.arg(spec.localPort) : expected), qPrintable(error));
    QVERIFY(!tunnel.IsRunning());
    QCOMPARE(tunnel.ProcessId(), 0);
  }

  void waitGivesUpWhenThePortNeverOpens() {
    // Stands in for an ssh that hangs while logging in.
    const QString hanging = m_home.filePath("hanging-ssh");
    QFile script(hanging);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 120\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    qputenv("WENDLE_SSH", hanging.toLocal8Bit());

    TSshTunnel tunnel;
    QString error;
    QVERIFY2(tunnel.Start(Spec(), &error), qPrintable(error));
    // A 300 ms wait is reported as 1 second; the wait failing does not stop ssh.
    QVERIFY(!tunnel.WaitOpen(300, &error));
    QCOMPARE(error, QString("The tunnel did not open within 1 second"));
    QVERIFY(tunnel.IsRunning());
    const qint64 pid = tunnel.ProcessId();
    // Stop must end the hanging process the failed wait left running.
    tunnel.Stop();
    QVERIFY(!tunnel.IsRunning());
    QVERIFY(!ProcessExists(pid));
  }

  void killedFromOutsideReportsTheEnd() {
    TSshTunnel tunnel;
    QSignalSpy finished(&tunnel, &TSshTunnel::Finished);
    TTunnelSpec spec = Spec();
    spec.keyFile = m_key;
    QString error;
    QVERIFY2(tunnel.Start(spec, &error), qPrintable(error));
    QVERIFY2(tunnel.WaitOpen(60000, &error), qPrintable(error));
    // A kill from outside must still reach Finished exactly once and reset the tunnel's state and
    // port.
    QCOMPARE(::kill(static_cast<pid_t>(tunnel.ProcessId()), SIGKILL), 0);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!tunnel.IsRunning());
    QCOMPARE(tunnel.ProcessId(), 0);
    QVERIFY(!PortAccepts(spec.localPort));
  }

  void askpassAnswersOnlySecretPrompts_data() {
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("promptKind");  // SSH_ASKPASS_PROMPT
    QTest::addColumn<bool>("secretGiven");
    QTest::addColumn<bool>("answers");
    // Only password, keyboard-interactive and key passphrase prompts get the secret. Host
    // confirmation, agent confirmation (SSH_ASKPASS_PROMPT=confirm), other questions and a run
    // with no channel opened end with exit code 1 and no output.
    QTest::newRow("password") << "ann@db.example's password: " << QString() << true << true;
    QTest::newRow("keyboard-interactive") << "Password: " << QString() << true << true;
    QTest::newRow("key passphrase") << "Enter passphrase for key '/k/id': " << QString() << true << true;
    QTest::newRow("unknown host") << "The authenticity of host 'db.example' can't be established.\n"
                                     "ED25519 key fingerprint is SHA256:abc.\n"
                                     "Are you sure you want to continue connecting (yes/no/[fingerprint])? "
                                  << QString() << true << false;
    QTest::newRow("agent confirmation") << "Allow use of key /k/id (passphrase protected)?"
                                        << "confirm" << true << false;
    QTest::newRow("other question") << "Verification code: " << QString() << true << false;
    QTest::newRow("no secret") << "Enter passphrase for key '/k/id': " << QString() << false << false;
  }
  void askpassAnswersOnlySecretPrompts() {
    QFETCH(QString, prompt);
    QFETCH(QString, promptKind);
    QFETCH(bool, secretGiven);
    QFETCH(bool, answers);
    TAskpassChannel channel;
    QString error;
    // Without a secret the channel is never opened, so RunHelper passes no socket variable.
    if (secretGiven) QVERIFY2(channel.Open("s3 cret", &error), qPrintable(error));
    const THelperRun run = RunHelper(prompt, promptKind, channel.SocketPath());
    QCOMPARE(run.exitCode, answers ? 0 : 1);
    QCOMPARE(run.output, answers ? QByteArray("s3 cret\n") : QByteArray());
    // The channel answers once and then is gone; a refused prompt leaves it waiting.
    QCOMPARE(channel.IsOpen(), secretGiven && !answers);
  }

  // Only the helper that ssh itself started is answered: another process of the user
  // knocking on the socket gets nothing, and the secret stays for the real helper.
  void askpassChannelAnswersOnlySshsChild() {
    TAskpassChannel channel;
    QString error;
    QVERIFY2(channel.Open("s3 cret", &error), qPrintable(error));
    // The socket's folder must give group and others neither read nor search access.
    QCOMPARE(QFileInfo(QFileInfo(channel.SocketPath()).path()).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    // SetParentProcess names the pid whose child may be answered. Pid 1 did not start the helper,
    // so it is refused and the secret stays.
    channel.SetParentProcess(1);  // not the parent of the helper run here
    THelperRun run = RunHelper("Password: ", QString(), channel.SocketPath());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.output, QByteArray());
    QVERIFY(channel.IsOpen());
    // This process started the helper through QProcess and so is its parent; this time the secret
    // is handed over and the channel closes.
    channel.SetParentProcess(QCoreApplication::applicationPid());
    run = RunHelper("Password: ", QString(), channel.SocketPath());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.output, QByteArray("s3 cret\n"));
    QVERIFY(!channel.IsOpen());
  }

 private:
  // Each call picks a new free local port; callers fill in keyFile and password.
  TTunnelSpec Spec() const {
    TTunnelSpec spec;
    spec.sshHost = m_host;
    spec.sshPort = m_port;
    spec.sshUser = m_user;
    spec.localPort = FreePort();
    spec.remotePort = m_echo.serverPort();
    return spec;
  }
  QString KnownHostsFile() const { return m_home.filePath(QStringLiteral(".ssh/known_hosts")); }

  // Temporary HOME for ssh, holding known_hosts, the protected key and fake ssh scripts; it is
  // deleted with the test object.
  QTemporaryDir m_home;
  QTcpServer m_echo;
  QString m_host;
  int m_port = 0;
  QString m_user;
  QString m_password;
  QString m_key;
  QString m_protectedKey;
};

QTEST_GUILESS_MAIN(TestSshTunnel)
#include "tst_ssh_tunnel.moc"
