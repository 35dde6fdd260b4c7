#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/mount.h>
#include <sys/resource.h>

#include "core/client_tool.h"
#include "schema/sql_text.h"
#include "support/private_server.h"
#include "support/test_server.h"
#include "transfer/console_runner.h"
#include "transfer/tool_commands.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QStringList Files(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One run through a runner of its own: the result and every journal line.
struct TRun {
  TToolResult result;
  QStringList lines;
};

TRun RunJob(const TToolJob& job, const std::function<void(TConsoleRunner&)>& meanwhile = {}) {
  TConsoleRunner runner;
  TRun run;
  QObject::connect(&runner, &TConsoleRunner::Lines, [&](const QStringList& lines) { run.lines << lines; });
  QString error;
  if (!runner.Start(job, &error)) {
    run.result.error = error;
    return run;
  }
  if (meanwhile) meanwhile(runner);
  run.result = runner.Wait();
  return run;
}

}  // namespace

// The console runner with the real mysqldump and mysql against the real server: dumps and
// restores of awkward names, failures reported as failures with the tool's message, an
// earlier dump never replaced by a failed one, Stop, and a server killed mid-restore.
class TestConsoleRunner : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_home;
  std::unique_ptr<TMysqlClient> m_admin;
  QString m_db;
  QString m_table;
  TToolConnection m_connection;

  int Count(const QString& database, const QString& table) {
    std::unique_ptr<TMysqlResult> r;
    if (!m_admin->Query("SELECT COUNT(*) FROM " + QuoteName(database, table), TQueryMode::StoreResult, &r) || !r ||
        r->Eof())
      return -1;
    return r->Value(0).toInt();
  }

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    TestServer::UsePrivateHome(m_home);
    m_admin = TestServer::NewClient();
    QVERIFY(m_admin->Connect());
    m_db = "tst run " + TestServer::Suffix() + " \u00fc`'\"";
    m_table = "t `q' \"\u00e9\" -x";
    QVERIFY(m_admin->Execute("DROP DATABASE IF EXISTS " + QuoteName(m_db)));
    QVERIFY(m_admin->Execute("CREATE DATABASE " + QuoteName(m_db)));
    QVERIFY(m_admin->Execute("CREATE TABLE " + QuoteName(m_db, m_table) + " (i int PRIMARY KEY, s varchar(20))"));
    QVERIFY(
        m_admin->Execute("INSERT INTO " + QuoteName(m_db, m_table) + " VALUES (1, 'a'), (2, '\u00fc'), (3, 'x''y')"));
    m_connection.host = TestServer::Host();
    m_connection.port = TestServer::Port();
    m_connection.user = TestServer::User();
    m_connection.password = TestServer::Password();
    m_connection.toolsFolder = QStringLiteral("/usr/bin");
  }

  void cleanupTestCase() {
    if (m_admin) m_admin->Execute("DROP DATABASE IF EXISTS " + QuoteName(m_db));
  }

  // A database dump and a table dump of awkward names, each run back: the rows return,
  // the journal shows the command line without the password and ends with ">Done", no
  // temporary file stays, and the program's working folder is its own.
  void DumpsRestoreTheirRows() {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    const QString dbFile = dir.filePath("my db \u00fc.dbd");
    TRun dump = RunJob(DumpDatabaseFile(m_connection, m_db, dbFile));
    QVERIFY2(dump.result.Succeeded(), qPrintable(dump.result.error + "\n" + dump.lines.join('\n')));
    QVERIFY(dump.lines.first().startsWith(">/usr/bin/mysqldump "));
    QVERIFY(dump.lines.first().contains(dbFile));
    QCOMPARE(dump.lines.last(), QStringLiteral(">Done"));
    for (const QString& line : dump.lines) QVERIFY2(!line.contains(TestServer::Password()), qPrintable(line));
    QVERIFY(ReadAll(dbFile).contains("INSERT INTO"));
    const QString tableFile = dir.filePath("t.tbd");
    dump = RunJob(DumpTableFile(m_connection, m_db, m_table, tableFile));
    QVERIFY2(dump.result.Succeeded(), qPrintable(dump.result.error));
    QCOMPARE(Files(dir.path()), (QStringList{"my db \u00fc.dbd", "t.tbd"}));

    QVERIFY(m_admin->Execute("DROP DATABASE " + QuoteName(m_db)));
    TRun restore = RunJob(SourceFile(m_connection, dbFile));
    QVERIFY2(restore.result.Succeeded(), qPrintable(restore.result.error + "\n" + restore.lines.join('\n')));
    QCOMPARE(Count(m_db, m_table), 3);

    QVERIFY(m_admin->Execute("DROP TABLE " + QuoteName(m_db, m_table)));
    restore = RunJob(SourceIntoDatabase(m_connection, tableFile, m_db));
    QVERIFY2(restore.result.Succeeded(), qPrintable(restore.result.error));
    QCOMPARE(Count(m_db, m_table), 3);
    QCOMPARE(QDir::currentPath(), before);
  }

  // A script that names another file by a relative path finds it: the tool runs in the
  // script's folder.
  void RestoreRunsInTheFilesFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sub"));
    Write(dir.filePath("sub/inner.sql"), "INSERT INTO " + QuoteName(m_db, m_table).toUtf8() + " VALUES (40, 'in');\n");
    Write(dir.filePath("sub/outer.sql"), "source inner.sql\n");
    const TRun run = RunJob(SourceFile(m_connection, dir.filePath("sub/outer.sql")));
    QVERIFY2(run.result.Succeeded(), qPrintable(run.result.error + "\n" + run.lines.join('\n')));
    QCOMPARE(Count(m_db, m_table), 4);
    QVERIFY(m_admin->Execute("DELETE FROM " + QuoteName(m_db, m_table) + " WHERE i = 40"));
  }

  // A dump that fails (an option the tool does not know; a table the account may not
  // read) is reported as failed with the tool's message; the earlier file stays as it was
  // and nothing else is left in its folder.
  void FailedDumpKeepsTheEarlierFile_data() {
    QTest::addColumn<bool>("badOption");
    QTest::newRow("bad option") << true;
    QTest::newRow("table the account may not read") << false;
  }
  void FailedDumpKeepsTheEarlierFile() {
    QFETCH(bool, badOption);
    QTemporaryDir dir;
    const QString file = dir.filePath("backup.sql");
    Write(file, "earlier good dump\n");
    TToolConnection connection = m_connection;
    const QString account = "tst_reader_" + TestServer::Suffix();
    if (!badOption) {
      m_admin->Execute("DROP USER IF EXISTS '" + account + "'@'%'");
      QVERIFY(m_admin->Execute("CREATE USER '" + account + "'@'%' IDENTIFIED BY 'pw\"x'"));
      QVERIFY(m_admin->Execute("GRANT RELOAD ON *.* TO '" + account + "'@'%'"));
      connection.user = account;
      connection.password = "pw\"x";
    }
    TToolJob job = DumpTableFile(connection, m_db, m_table, file);
    if (badOption) job.run.arguments << "--no-such-option";
    const TRun run = RunJob(job);
    if (!badOption) m_admin->Execute("DROP USER '" + account + "'@'%'");
    QVERIFY(!run.result.Succeeded());
    QVERIFY2(run.result.error.contains("exit code"), qPrintable(run.result.error));
    QVERIFY2(run.result.error.contains(badOption ? "no-such-option" : "denied"), qPrintable(run.result.error));
    QCOMPARE(run.lines.last(), QStringLiteral(">Done"));
    QCOMPARE(ReadAll(file), QByteArray("earlier good dump\n"));
    QCOMPARE(Files(dir.path()), QStringList{"backup.sql"});
  }

  // A tool that is not there: failed, and the earlier file and folder as they were.
  void MissingToolFails() {
    QTemporaryDir dir;
    const QString file = dir.filePath("backup.sql");
    Write(file, "earlier good dump\n");
    TToolConnection connection = m_connection;
    connection.toolsFolder = dir.filePath("no-tools");
    const TRun run = RunJob(DumpTableFile(connection, m_db, m_table, file));
    QVERIFY(!run.result.Succeeded());
    QVERIFY(!run.result.outcome.started);
    QVERIFY2(run.result.error.contains("could not be started"), qPrintable(run.result.error));
    QCOMPARE(run.lines.last(), QStringLiteral(">Done"));
    QCOMPARE(ReadAll(file), QByteArray("earlier good dump\n"));
    QCOMPARE(Files(dir.path()), QStringList{"backup.sql"});
  }

  // mysql goes on after an error with --force and ends with 0: its error lines make the
  // run a failure all the same.
  void RestoreWithErrorsFails() {
    QTemporaryDir dir;
    Write(dir.filePath("bad.sql"), "SELECT 1;\nSELEC broken;\nSELECT 2;\n");
    const TRun run = RunJob(SourceFile(m_connection, dir.filePath("bad.sql")));
    QVERIFY(!run.result.Succeeded());
    QCOMPARE(run.result.outcome.exitCode, 0);
    QCOMPARE(run.result.errorLines, 1);
    QVERIFY2(run.result.error.contains("ERROR 1064"), qPrintable(run.result.error));
  }

  // Stop ends the tool at once; the run fails as stopped. A second start meanwhile is refused.
  void StopEndsTheTool() {
    QTemporaryDir dir;
    Write(dir.filePath("slow.sql"), "SELECT SLEEP(120);\n");
    QString refused;
    const TRun run = RunJob(SourceFile(m_connection, dir.filePath("slow.sql")), [&](TConsoleRunner& runner) {
      QString error;
      QVERIFY(!runner.Start(SourceFile(m_connection, dir.filePath("slow.sql")), &error));
      refused = error;
      QTimer::singleShot(200, &runner, &TConsoleRunner::Stop);
    });
    QVERIFY2(refused.contains("still running"), qPrintable(refused));
    QVERIFY(run.result.outcome.cancelled);
    QVERIFY(!run.result.Succeeded());
    QVERIFY2(run.result.error.contains("stopped"), qPrintable(run.result.error));
  }

  // The server killed during a restore: failed, with the tool's own message.
  void ServerKilledDuringRestore() {
    TPrivateServer server;
    QString error;
    QVERIFY2(server.Start(&error), qPrintable(error));
    QTemporaryDir dir;
    Write(dir.filePath("long.sql"), "SELECT SLEEP(60);\nSELECT 1;\n");
    TToolConnection connection = m_connection;
    connection.host = server.Host();
    connection.port = server.Port();
    connection.user = server.User();
    connection.password = server.Password();
    const TRun run = RunJob(SourceFile(connection, dir.filePath("long.sql")), [&](TConsoleRunner& runner) {
      QTimer::singleShot(500, &runner, [&server] { server.Kill(); });
    });
    QVERIFY(!run.result.Succeeded());
    QVERIFY2(run.result.error.contains("ERROR 20"), qPrintable(run.result.error));
  }

  // The dump's disk is full (a small tmpfs, or a file-size limit where mounting is not
  // possible): reported, and no file, partial or not, under the chosen name.
  void DiskFullLeavesNoFile() {
    const QString big = "tst big";
    QVERIFY(m_admin->Execute("CREATE TABLE " + QuoteName(m_db, big) + " (s longtext)"));
    QVERIFY(m_admin->Execute("INSERT INTO " + QuoteName(m_db, big) +
                             " VALUES (REPEAT('x', 400000)), (REPEAT('y', 400000))"));
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("small");
    QVERIFY(QDir().mkpath(mountPoint));
    const bool mounted = ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") == 0;
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    if (!mounted) {
      rlimit small = old;
      small.rlim_cur = 64 * 1024;
      QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const QString file = mountPoint + "/full.sql";
    const TRun run = RunJob(DumpTableFile(m_connection, m_db, big, file));
    const QStringList left = Files(mountPoint);
    if (mounted)
      ::umount(QFile::encodeName(mountPoint).constData());
    else
      ::setrlimit(RLIMIT_FSIZE, &old);
    m_admin->Execute("DROP TABLE " + QuoteName(m_db, big));
    QVERIFY(!run.result.Succeeded());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(", ") + ": " + run.result.error));
    QCOMPARE(run.lines.last(), QStringLiteral(">Done"));
  }
};

QTEST_GUILESS_MAIN(TestConsoleRunner)
#include "tst_console_runner.moc"
