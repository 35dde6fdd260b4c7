#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "core/client_tool.h"
#include "core/session_profile.h"
#include "platform/askpass_channel.h"
#include "support/test_server.h"

namespace {

// Every regular file under a folder whose bytes hold the text.
QStringList FilesHolding(const QString& folder, const QByteArray& text) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) found << f.fileName();
  }
  return found;
}

QByteArray ProcFile(qint64 pid, const QString& name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the descriptors above 2 of a process ("self" or a process id) are open on, as
// /proc shows them; anonymous inodes (event fds, epoll) are left out, as they all read
// the same.
QStringList DescriptorTargets(const QString& process) {
  QStringList targets;
  const QString folder = QStringLiteral("/proc/%1/fd").arg(process);
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (name.toInt() <= 2) continue;
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), buffer, sizeof buffer);
    const QString target = n > 0 ? QFile::decodeName(QByteArray(buffer, n)) : QString();
    if (!target.isEmpty() && !target.startsWith(QLatin1String("anon_inode:")) &&
        !target.endsWith(QLatin1String("/fd")))
      targets << target;
  }
  return targets;
}

}  // namespace

// The client-tool runner against the test server with the real mysql tool: the
// password goes through a pipe and nowhere else, the profile's SSL settings reach the
// tool, and the run is checked by exit code.
class TestClientTool : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    // What this process was given by whoever started it is not the program's own.
    m_givenAtStart = DescriptorTargets(QStringLiteral("self"));
    QVERIFY(m_temp.isValid());
    // Whatever the runner might leave behind lands here, where the test can look.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    m_mysql = QStandardPaths::findExecutable("mysql");
    QVERIFY2(!m_mysql.isEmpty(), "the mysql client tool is not installed");

    // An account whose password holds every character the option file must escape.
    m_admin = TestServer::NewClient();
    QVERIFY(m_admin->Connect());
    m_user = "wendle_tool_" + TestServer::Suffix();
    m_admin->Execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(m_user));
    QVERIFY2(
        m_admin->Execute(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'q\"u''o\\\\te #; x\\ty'").arg(m_user)),
        qPrintable(m_admin->LastError()));
  }
  void cleanupTestCase() {
    if (m_admin && m_admin->Connected()) m_admin->Execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(m_user));
  }

  void passwordTravelsOnlyThroughAPipe() {
    TClientToolRun run = Run(m_user, m_password);
    run.arguments << "-e"
                  << "SELECT CURRENT_USER(), SLEEP(0.6)";
    QStringList lines;
    int watched = 0;
    const TClientToolOutcome outcome = RunClientTool(
        run, [&](const QString& line, bool) { lines << line; },
        [&](qint64 pid) {
          const QByteArray commandLine = ProcFile(pid, "cmdline");
          // The tool may have ended between the watch's turns (a zombie has no command
          // line): nothing left to look at.
          if (commandLine.isEmpty()) return true;
          ++watched;
          const QList<QByteArray> args = commandLine.split('\0');
          // The first option names the pipe, which the tool holds open.
          const QByteArray first = args.value(1);
          if (!first.startsWith("--defaults-extra-file=/dev/fd/")) {
            qWarning() << "first option:" << first;
            return false;
          }
          const QFileInfo target(QFile::decodeName("/proc/" + QByteArray::number(pid) + "/fd/" + first.mid(30)));
          if (target.exists() && !target.symLinkTarget().contains("pipe:")) {
            qWarning() << "option file is" << target.symLinkTarget();
            return false;
          }
          if (commandLine.contains(m_password.toUtf8()) || ProcFile(pid, "environ").contains(m_password.toUtf8()) ||
              !FilesHolding(m_temp.path(), m_password.toUtf8()).isEmpty()) {
            qWarning() << "the password is visible";
            return false;
          }
          return true;
        });
    QVERIFY2(outcome.Succeeded(), qPrintable(outcome.error + " | " + lines.join(" | ")));
    QVERIFY(!outcome.cancelled);
    QVERIFY(watched > 0);
    QCOMPARE(lines.value(0).section('\t', 0, 0), m_user + "@%");
    QVERIFY(FilesHolding(m_temp.path(), m_password.toUtf8()).isEmpty());
    QCOMPARE(QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  // A started tool holds none of the program's descriptors beyond its own 0, 1 and 2
  // and the option pipe: not the program's authenticated connection to the server (the
  // client library leaves its socket inheritable), nor its open files and channels.
  void startedToolHoldsNoDescriptorOfOurs() {
    QVERIFY(m_admin->Connected());
    QFile file(m_temp.filePath("open-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    TAskpassChannel askpass;  // the tunnel's secret channel: a listening socket
    QString error;
    QVERIFY2(askpass.Open("not a real secret", &error), qPrintable(error));
    TClientToolRun run = Run(m_user, m_password);
    run.arguments << "-e"
                  << "SELECT SLEEP(20)";
    QStringList ours, inherited, tools;
    bool checked = false;
    const TClientToolOutcome outcome = RunClientTool(
        run, [](const QString&, bool) {},
        [&](qint64 pid) {
          if (checked) return false;
          checked = true;
          ours = DescriptorTargets(QStringLiteral("self"));
          for (const QString& given : std::as_const(m_givenAtStart)) ours.removeOne(given);
          tools = DescriptorTargets(QString::number(pid));
          for (const QString& target : tools)
            if (ours.contains(target)) inherited << target;
          return false;  // seen: the tool is stopped
        });
    QVERIFY2(checked, qPrintable(outcome.error));
    QVERIFY2(outcome.cancelled, qPrintable(outcome.error));
    // The check saw the connection and the file among ours.
    QVERIFY2(ours.filter("socket:").size() >= 2, qPrintable(ours.join(' ')));
    QVERIFY2(ours.contains(QFileInfo(file.fileName()).canonicalFilePath()), qPrintable(ours.join(' ')));
    QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(' ') + " | ours: " + ours.join(' ') + " | tool's: " + tools.join(' ')));
  }

  void failuresAreReportedByExitCode_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong password") << "not the password" << false << "ended with exit code 1";
    QTest::newRow("stopped") << QString() << true << "was stopped";
  }
  void failuresAreReportedByExitCode() {
    QFETCH(QString, password);
    QFETCH(bool, cancel);
    QFETCH(QString, error);
    TClientToolRun run = Run(m_user, password.isEmpty() ? m_password : password);
    run.arguments << "-e"
                  << "SELECT SLEEP(20)";
    QStringList errors;
    QElapsedTimer clock;
    clock.start();
    const TClientToolOutcome outcome = RunClientTool(
        run,
        [&](const QString& line, bool fromError) {
          if (fromError) errors << line;
        },
        [&](qint64) { return !cancel || clock.elapsed() < 300; });
    QVERIFY(!outcome.Succeeded());
    QCOMPARE(outcome.cancelled, cancel);
    QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
    QVERIFY(clock.elapsed() < 15000);
    if (!cancel) QVERIFY2(errors.join(' ').contains("Access denied"), qPrintable(errors.join(' ')));
  }

  void sslArgumentsFollowTheProfile_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no SSL") << 0 << "/etc/ca.pem"
                            << "AES" << QStringList();
    QTest::newRow("SSL without CA") << 1 << QString() << QString()
                                    << QStringList({"--ssl", "--ssl-cert=/k/cert.pem", "--ssl-key=/k/key.pem"});
    QTest::newRow("SSL with CA verifies")
        << 1 << "/etc/ca.pem"
        << "AES128-SHA"
        << QStringList({"--ssl", "--ssl-ca=/etc/ca.pem", "--ssl-cert=/k/cert.pem", "--ssl-key=/k/key.pem",
                        "--ssl-cipher=AES128-SHA", "--ssl-verify-server-cert"});
  }
  void sslArgumentsFollowTheProfile() {
    QFETCH(int, version);
    QFETCH(QString, ca);
    QFETCH(QString, cipher);
    QFETCH(QStringList, expected);
    TSessionProfile profile;
    profile.version = version;
    profile.caCert = ca;
    profile.clientCert = "/k/cert.pem";
    profile.clientKey = "/k/key.pem";
    profile.cipher = cipher;
    QCOMPARE(ClientToolSslArguments(profile), expected);
  }

  // A profile that verifies the server never lets the tool fall back to less: with a
  // CA the server's certificate cannot match, the run fails instead of going on.
  void aVerifyingProfileMakesTheToolVerify() {
    const QString ca = m_temp.filePath("ca.pem");
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", m_temp.filePath("ca.key"),
                              "-out", ca, "-days", "1", "-subj", "/CN=not the test server", "-batch"});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
    TSessionProfile profile;
    profile.version = 1;
    profile.caCert = ca;
    TClientToolRun run = Run(m_user, m_password);
    run.arguments << ClientToolSslArguments(profile) << "-e"
                  << "SELECT 1";
    QStringList errors;
    const TClientToolOutcome outcome = RunClientTool(run, [&](const QString& line, bool fromError) {
      if (fromError) errors << line;
    });
    QVERIFY2(!outcome.Succeeded(), "the tool connected without verifying the server");
    QVERIFY2(errors.join(' ').contains("SSL", Qt::CaseInsensitive), qPrintable(errors.join(' ')));
    QFile::remove(ca);
    QFile::remove(m_temp.filePath("ca.key"));
  }

  // Option files an earlier version left when it was killed during a run.
  void staleOptionFilesAreRemoved() {
    const QString stale = m_temp.filePath("wendle-a1B2c3");
    const QString busy = m_temp.filePath("wendle-x9Y8z7");
    const QString other = m_temp.filePath("wendle-test.abcdef");
    for (const QString& folder : {stale, busy, other}) {
      QVERIFY(QDir().mkpath(folder));
      QFile f(folder + "/client.cnf");
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[client]\npassword=\"x\"\n");
    }
    QFile dump(busy + "/dump.sql");
    QVERIFY(dump.open(QIODevice::WriteOnly));
    dump.close();
    RemoveStaleToolOptionFiles();
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(!QFileInfo::exists(busy + "/client.cnf"));
    QVERIFY(QFileInfo::exists(busy + "/dump.sql"));
    QVERIFY(QFileInfo::exists(other + "/client.cnf"));
    QDir(busy).removeRecursively();
    QDir(other).removeRecursively();
  }

 private:
  TClientToolRun Run(const QString& user, const QString& password) const {
    TClientToolRun run;
    run.program = m_mysql;
    run.arguments = {"--batch", "--skip-column-names", "--host=" + TestServer::Host(),
                     "--port=" + qEnvironmentVariable("WENDLE_TEST_PORT"), "--user=" + user};
    run.password = password;
    return run;
  }

  QTemporaryDir m_temp;
  QStringList m_givenAtStart;
  QString m_mysql;
  std::unique_ptr<TMysqlClient> m_admin;
  QString m_user;
  const QString m_password = QStringLiteral("q\"u'o\\te #; x\ty");
};

QTEST_GUILESS_MAIN(TestClientTool)
#include "tst_client_tool.moc"
