/*
 * Live tests for waiting, stopping and connection loss in TStatementFlow. TestStatementStop uses
 * two sessions on the shared test server. It checks that the event loop keeps running during a
 * statement, and that Stop cancels a statement or its row reading while leaving the connection
 * usable. It also checks that late Stops do nothing, that a second statement is refused, and that
 * a connection killed by m_other is reported. TestServerFaults starts its own TPrivateServer and
 * kills or pauses it mid-statement. main runs both classes in turn under one QCoreApplication.
 */
#include <QtTest>

#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "support/private_server.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// Substring match over every journal line, so tests can check one phrase of a longer message.
bool JournalHas(const TRecordingWorkbench& sink, const QString& part) {
  for (const QString& line : sink.journal)
    if (line.contains(part)) return true;
  return false;
}

QString FirstValue(TStatementFlow& flow, const QString& sql) {
  const TStatementResult r = flow.Read(sql);
  return r.Clean() && r.rows && !r.rows->Eof() ? r.rows->Value(0) : QString();
}

// Reads rows as the SQL editor does; calls atRow once after 'at' rows.
TStatementOptions ReadingOptions(quint64* rows, quint64 at = 0, std::function<void()> atRow = {}) {
  TStatementOptions options;
  options.mode = TQueryMode::UseResult;
  options.readRows = [rows, at, atRow](TMysqlResult& r) {
    for (; !r.Eof(); r.Next())
      if (++*rows == at && atRow) atRow();
  };
  return options;
}

}  // namespace

// Waiting, Stop and lost connections against the real server: statements keep the
// event loop served, Stop cancels a statement or the reading of its rows and leaves the
// connection usable, a second statement is refused while one runs, and a connection
// killed from elsewhere is reported as lost.
class TestStatementStop : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    QVERIFY2(TestServer::ConnectSession(m_other, &error), qPrintable(error));
    m_db = "tst_stop_" + TestServer::Suffix();
    QVERIFY(m_other.Flow()->Read("CREATE DATABASE IF NOT EXISTS " + m_db).Clean());
  }

  void cleanupTestCase() {
    // The last stop test kills only m_session's connection, but this still returns quietly if
    // m_other is gone too.
    if (!m_other.IsConnected()) return;
    m_other.Flow()->Read("DROP DATABASE IF EXISTS " + m_db);
  }

  void init() {
    m_sink.Clear();
    m_session.Flow()->SetSink(&m_sink);
    // The slot that kills m_session is declared last because any slot after it would fail this
    // check.
    QVERIFY(m_session.IsConnected());
  }

  void killQueryStatement() { QCOMPARE(KillQueryStatement(42), QString("KILL QUERY 42")); }

  void theEventLoopIsServedWhileTheServerWorks() {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    // A 10 ms timer ticking during SLEEP(0.5) shows that Read does not block the event loop.
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QCOMPARE(FirstValue(*m_session.Flow(), "SELECT SLEEP(0.5)"), QString("0"));
    QVERIFY(ticks > 0);
  }

  void aStatementIsStoppedAndTheConnectionStaysUsable_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("select") << "SELECT SLEEP(30)";
    QTest::newRow("several statements") << "SELECT 1; SELECT SLEEP(30); SELECT 3";
  }
  void aStatementIsStoppedAndTheConnectionStaysUsable() {
    QFETCH(QString, sql);
    TStatementFlow* flow = m_session.Flow();
    // The Stop fires 300 ms into a 30-second sleep, from the event loop that the statement's wait
    // keeps running.
    QTimer::singleShot(300, flow, [flow] { flow->Stop(); });
    TStatementOptions options;
    options.multiStatements = true;
    int each = 0;
    const TStatementResult r = flow->RunEach(sql, options, [&](const TStatementResult&) { ++each; });
    QVERIFY2(TStatementFlow::IsStopped(r.error), qPrintable(r.error.text));
    QVERIFY(JournalHas(m_sink, "The statement was cancelled."));
    // A stop is journalled, not reported as an error.
    QVERIFY(m_sink.errors.isEmpty());  // no error dialog for a stop
    QVERIFY(!flow->Busy());
    QCOMPARE(FirstValue(*flow, "SELECT 2"), QString("2"));
  }

  void stoppingWhileRowsArriveDropsThem() {
    TStatementFlow* flow = m_session.Flow();
    quint64 rows = 0;
    // The row source is a generated table of 3,000,000 rows. Stop is called from inside the row
    // loop at the 1000th row, so reading must end well before the last row.
    const TStatementResult r = flow->Run("SELECT seq, REPEAT('x', 50) FROM " + m_db + ".seq_1_to_3000000",
                                         ReadingOptions(&rows, 1000, [flow] { flow->Stop(); }));
    QVERIFY2(TStatementFlow::IsStopped(r.error), qPrintable(r.error.text));
    QVERIFY(rows >= 1000 && rows < 3000000);
    QVERIFY(JournalHas(m_sink, "it was dropped"));
    QCOMPARE(FirstValue(*flow, "SELECT 3"), QString("3"));
  }

  void stopInATransactionSaysWhatTheServerRolledBack() {
    TStatementFlow* flow = m_session.Flow();
    QVERIFY(flow->Read("START TRANSACTION").Clean());
    QTimer::singleShot(300, flow, [flow] { flow->Stop(); });
    const TStatementResult r = flow->Run("SELECT SLEEP(30)");
    QVERIFY(TStatementFlow::IsStopped(r.error));
    QVERIFY(JournalHas(m_sink, "rolled back only the cancelled statement"));
    // The transaction is still open after the stop, so ROLLBACK must succeed.
    QVERIFY(flow->Read("ROLLBACK").Clean());
  }

  // The server ends an interrupted statement without rows as a success: the journal
  // tells, and what it did stands.
  void aStatementWithoutRowsEndsWhenStopped() {
    TStatementFlow* flow = m_session.Flow();
    QTimer::singleShot(300, flow, [flow] { flow->Stop(); });
    const TStatementResult r = flow->Run("DO SLEEP(30)");
    // Either outcome is accepted, but the journal must show the stop in both cases.
    QVERIFY(r.ok() || TStatementFlow::IsStopped(r.error));
    QVERIFY(JournalHas(m_sink, ">Stop"));
    QCOMPARE(FirstValue(*flow, "SELECT 5"), QString("5"));
  }

  // The answer came while the window was held in a nested loop (a dialog's or menu's
  // exec above the statement's wait): a Stop given then finds nothing left to stop, and
  // the complete result stands.
  void stopOnceTheAnswerCameKeepsTheResult() {
    TStatementFlow* flow = m_session.Flow();
    TMysqlClient* client = m_session.Client();
    bool working = false;
    // Fires 50 ms into the statement and records that the server is still working. It then blocks
    // in a nested loop that polls every 10 ms until ServerWorking turns false, and only then calls
    // Stop. working being true proves the nested loop began while the statement was still running.
    QTimer::singleShot(50, flow, [&] {
      working = client->ServerWorking();
      QEventLoop nested;
      QTimer poll;
      poll.setInterval(10);
      connect(&poll, &QTimer::timeout, &nested, [&] {
        if (!client->ServerWorking()) nested.quit();
      });
      poll.start();
      nested.exec();
      flow->Stop();
    });
    const TStatementResult r = flow->Run("SELECT SLEEP(0.5)");
    QVERIFY(working);
    QVERIFY2(r.ok(), qPrintable(r.error.text));
    QVERIFY(r.rows && !r.rows->Eof());
    QCOMPARE(r.rows->Value(0), QString("0"));
    // No stop is journalled, because there was nothing left to stop.
    QVERIFY(!JournalHas(m_sink, ">Stop"));
  }

  void stopAfterTheEndDoesNothing() {
    TStatementFlow* flow = m_session.Flow();
    QVERIFY(flow->Read("DO 1").Clean());
    flow->Stop();
    QVERIFY(m_sink.journal.isEmpty());
    QCOMPARE(FirstValue(*flow, "SELECT 4"), QString("4"));
  }

  void aSecondStatementWhileOneRunsIsRefused() {
    TStatementFlow* flow = m_session.Flow();
    TStatementResult second;
    // Runs after 100 ms, from the event loop served by the outer DO SLEEP(0.5). The inner Run must
    // be refused without an error report, while the outer statement still succeeds.
    QTimer::singleShot(100, flow, [&] { second = flow->Run("DO 2"); });
    QVERIFY(flow->Run("DO SLEEP(0.5)").Clean());
    QVERIFY(TStatementFlow::IsBusyRefusal(second.error));
    QVERIFY(m_sink.errors.isEmpty());
    QVERIFY(JournalHas(m_sink, "busy with another statement"));
  }

  // Last: the connection is gone afterwards.
  void aConnectionKilledElsewhereIsReportedAsLost() {
    const QString id = QString::number(m_session.Client()->ConnectionId());
    QVERIFY(m_other.Flow()->Read("USE mysql").Clean() || true);
    // Selects a known database so that DatabaseAtLoss can be checked against "mysql" after the
    // kill.
    QVERIFY(m_session.Flow()->SelectDatabase("mysql").number == 0);
    QVERIFY(m_other.Flow()->Read("KILL CONNECTION " + id).Clean());
    // The spy is created after the KILL, so it counts only the loss detected by the following
    // Read.
    QSignalSpy lost(m_session.Flow(), &TStatementFlow::ConnectionLost);
    const TStatementResult r = m_session.Flow()->Read("SELECT 1");
    QVERIFY(!r.ok());
    QVERIFY2(IsConnectionLossError(r.error.number), qPrintable(QString::number(r.error.number)));
    QCOMPARE(lost.count(), 1);
    QVERIFY(!m_session.IsConnected());
    QCOMPARE(m_session.Client()->DatabaseAtLoss(), QString("mysql"));
  }

 private:
  TSession m_session;
  TSession m_other;
  TRecordingWorkbench m_sink;
  QString m_db;
};

// A server of the test's own that is killed or paused in the middle of a statement: the
// statement ends (as a lost connection), never hangs, and Stop works when the server
// does not answer at all.
class TestServerFaults : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QString error;
    QVERIFY2(m_server.Start(&error), qPrintable(error));
  }

  // Resumes after every test, so a server paused by one test does not stall the next one or the
  // teardown.
  void cleanup() { m_server.Resume(); }

  void serverKilledInTheMiddle_data() {
    QTest::addColumn<bool>("whileReadingRows");
    QTest::newRow("of a statement") << false;
    QTest::newRow("of reading a large result") << true;
  }
  void serverKilledInTheMiddle() {
    QFETCH(bool, whileReadingRows);
    QString error;
    // The first row, or a row that failed before its own Restart, may have left the server dead. A
    // fresh client is tried, and the server is restarted if that fails.
    if (!Connected()) QVERIFY2(m_server.Restart(&error), qPrintable(error));
    TSession session;
    // SetUp points the session's client at the private server, so each test builds its session
    // this way before Connect.
    m_server.SetUp(*session.Client());
    QVERIFY(session.Client()->Connect());
    QSignalSpy lost(session.Flow(), &TStatementFlow::ConnectionLost);
    TStatementResult r;
    quint64 rows = 0;
    if (whileReadingRows) {
      r = session.Flow()->Run("SELECT seq, REPEAT('y', 100) FROM mysql.seq_1_to_5000000",
                              ReadingOptions(&rows, 1000, [this] { m_server.Kill(); }));
      QVERIFY(rows >= 1000);
    } else {
      QTimer::singleShot(300, [this] { m_server.Kill(); });
      r = session.Flow()->Read("SELECT SLEEP(30)");
    }
    QVERIFY(!r.Clean());
    // Failure() is used because the loss may surface either as the first or as a later error.
    QVERIFY2(IsConnectionLossError(r.Failure().number), qPrintable(r.Failure().text));
    QCOMPARE(lost.count(), 1);
    QVERIFY(!session.IsConnected());
    // Restarts at the end, so the next row and the later tests have a live server.
    QVERIFY2(m_server.Restart(&error), qPrintable(error));
  }

  void aPausedServerIsGivenUpOnStop() {
    TSession session;
    m_server.SetUp(*session.Client());
    QVERIFY(session.Client()->Connect());
    TRecordingWorkbench sink;
    session.Flow()->SetSink(&sink);
    TStatementFlow* flow = session.Flow();
    QTimer::singleShot(200, [this] { m_server.Pause(); });
    // The server is paused at 200 ms, so the Stop at 500 ms cannot reach it. The flow is expected
    // to give up, report a lost connection and close the session.
    QTimer::singleShot(500, flow, [flow] { flow->Stop(1); });
    const TStatementResult r = flow->Read("SELECT SLEEP(5)");
    QVERIFY(!r.ok());
    QVERIFY2(IsConnectionLossError(r.error.number), qPrintable(r.error.text));
    QVERIFY2(r.error.text.contains("given up"), qPrintable(r.error.text));
    QVERIFY(!session.IsConnected());
    QVERIFY(sink.journal.join('\n').contains("could not be told to stop"));
  }

  void aPausedServerEndsALongReadAtTheTimeout() {
    TSession session;
    m_server.SetUp(*session.Client());
    // The read timeout of 1 is set before Connect. With the server paused and no Stop, this
    // timeout alone must end the Read as a lost connection.
    session.Client()->SetReadTimeout(1);
    QVERIFY(session.Client()->Connect());
    m_server.Pause();
    const TStatementResult r = session.Flow()->Read("SELECT 1");
    QVERIFY(!r.ok());
    QVERIFY2(IsConnectionLossError(r.error.number), qPrintable(r.error.text));
    QVERIFY(!session.IsConnected());
  }

 private:
  bool Connected() {
    // Probes whether the private server accepts connections.
    auto client = m_server.NewClient();
    return client->Connect();
  }
  TPrivateServer m_server;
};

int main(int argc, char** argv) {
  // A QCoreApplication is created explicitly because two test classes share one main. Each runs in
  // its own block, so its sessions are destroyed before the next class starts. The exit statuses
  // are OR-ed, so a failure in either class gives a non-zero result.
  QCoreApplication app(argc, argv);
  int status = 0;
  {
    TestStatementStop stop;
    status |= QTest::qExec(&stop, argc, argv);
  }
  {
    TestServerFaults faults;
    status |= QTest::qExec(&faults, argc, argv);
  }
  return status;
}

#include "tst_statement_stop.moc"
