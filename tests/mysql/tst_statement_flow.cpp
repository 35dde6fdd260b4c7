/*
 * Integration tests of TStatementFlow against a live test server, using two sessions. m_session
 * runs the statements under test and reports to a TRecordingWorkbench sink. m_other looks at the
 * same data from outside. The cases check the journal lines and the moment they are written, the
 * error values of a first and a later failing statement, row and affected-count results, and
 * per-statement results from RunEach. They also cover the quiet options, a null sink, an
 * unconnected session, refusal of re-entrant statements, and the protocol commands. Test slots
 * share one database and table, so later slots see changes made by earlier ones.
 */
#include <QtTest>

#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// Remembers, at each journal line, how many rows the table had, seen from another
// connection: the line must be written before the statement reaches the server.
class TOrderSink final : public TRecordingWorkbench {
 public:
  // count is called synchronously inside each Journal call, so it must be able to query a second
  // connection while the flow is in the middle of its own statement.
  explicit TOrderSink(std::function<int()> count) : m_count(std::move(count)) {}
  void Journal(const QString& text) override {
    TRecordingWorkbench::Journal(text);
    rowsAtJournal << m_count();
  }
  QList<int> rowsAtJournal;

 private:
  std::function<int()> m_count;
};

// Cells are joined by '|' and rows by ';'. For example, two rows of one column give "1;2", and a
// NULL cell shows as empty text, as in the expected "x|". The loop consumes the result up to Eof.
QString RowsText(TMysqlResult& rows) {
  QStringList lines;
  for (; !rows.Eof(); rows.Next()) {
    QStringList cells;
    for (int c = 0; c < rows.ColumnCount(); ++c) cells << rows.Value(c);
    lines << cells.join('|');
  }
  return lines.join(';');
}

}  // namespace

// The one path of every statement, against the real server: what is journalled and
// when, the error values of failed statements (also a later statement of a text), the
// affected count and rows, and a flow without a sink.
class TestStatementFlow : public QObject {
  Q_OBJECT

 private slots:
  // The table starts with ids 1 to 3 and v = 0. The setup runs through m_other so that m_session's
  // sink stays empty for the tests.
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    QVERIFY2(TestServer::ConnectSession(m_other, &error), qPrintable(error));
    m_db = "tst_flow_" + TestServer::Suffix();
    for (const QString& sql : {"DROP DATABASE IF EXISTS " + m_db, "CREATE DATABASE " + m_db,
                               "CREATE TABLE " + m_db + ".t (id INT PRIMARY KEY, v INT)",
                               "INSERT INTO " + m_db + ".t VALUES (1, 0), (2, 0), (3, 0)"})
      QVERIFY2(m_other.Flow()->Read(sql).Clean(), qPrintable(sql));
  }

  void cleanupTestCase() { m_other.Flow()->Read("DROP DATABASE IF EXISTS " + m_db); }

  // Each test starts with an empty recorder attached. Tests that change the sink, or set it to
  // null, are undone here.
  void init() {
    m_sink.Clear();
    m_session.Flow()->SetSink(&m_sink);
  }

  void statementsAndTheirOutcome_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("useResult");  // rows read through readRows, as the SQL editor does
    QTest::addColumn<QString>("rows");    // "" when none came back
    QTest::addColumn<int>("affected");
    QTest::addColumn<uint>("error");  // of the first statement
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<uint>("laterError");  // of a later statement of the text
    QTest::newRow("rows") << "SELECT 1 AS a, 'x' AS b" << false << "1|x" << 0 << 0u << "" << 0u;
    QTest::newRow("rows, read as they come") << "SELECT 1 UNION SELECT 2" << true << "1;2" << 0 << 0u << "" << 0u;
    QTest::newRow("affected count") << "UPDATE %1.t SET v = v + 1" << false << "" << 3 << 0u << "" << 0u;
    QTest::newRow("syntax error") << "SELEC 1" << false << "" << 0 << 1064u << "42000" << 0u;
    QTest::newRow("unknown table") << "SELECT * FROM %1.missing" << true << "" << 0 << 1146u << "42S02" << 0u;
    QTest::newRow("every result of a text read") << "SELECT 1; SELECT 2; DO 3" << true << "1" << 0 << 0u << "" << 0u;
    QTest::newRow("rows, then the second statement fails")
        << "SELECT 5; SELEC 2" << true << "5" << 0 << 0u << "42000" << 1064u;
    QTest::newRow("stored rows, then the second statement fails")
        << "SELECT 5; SELECT * FROM %1.missing" << false << "5" << 0 << 0u << "42S02" << 1146u;
    QTest::newRow("a change, then the second statement fails")
        << "UPDATE %1.t SET v = v + 1 WHERE id = 1; SELEC 2" << false << "" << 1 << 0u << "42000" << 1064u;
  }
  void statementsAndTheirOutcome() {
    QFETCH(QString, sql);
    QFETCH(bool, useResult);
    QFETCH(QString, rows);
    QFETCH(int, affected);
    QFETCH(uint, error);
    QFETCH(QString, sqlState);
    QFETCH(uint, laterError);
    // Only some rows name the table, so arg() is applied only when the placeholder is present.
    if (sql.contains("%1")) sql = sql.arg(m_db);

    TStatementOptions options;
    options.multiStatements = true;
    options.loadWarnings = true;
    options.successLine = ">done";
    QString read;
    if (useResult) {
      options.mode = TQueryMode::UseResult;
      options.readRows = [&read](TMysqlResult& r) { read = RowsText(r); };
    }
    // With UseResult, rows reach the readRows callback during Run. Otherwise the stored result is
    // read from outcome.rows afterwards.
    TStatementResult outcome = m_session.Flow()->Run(sql, options);
    if (!useResult && outcome.rows) read = RowsText(*outcome.rows);
    // The stored result is released before the later checks send "SELECT 42" on the same
    // connection.
    outcome.rows.reset();

    QCOMPARE(read, rows);
    QCOMPARE(outcome.hadRows, !rows.isEmpty());
    QCOMPARE(outcome.affectedRows, quint64(affected));
    QCOMPARE(outcome.error.number, error);
    QCOMPARE(outcome.laterError.number, laterError);
    // ok() reflects only the first statement. Clean() must also be false when a later statement of
    // the text failed.
    QCOMPARE(outcome.ok(), error == 0);
    const bool failed = error || laterError;
    QCOMPARE(outcome.Clean(), !failed);
    // Failure() yields whichever error happened, first or later. In the rows without a failure its
    // sqlState is expected to be empty.
    QCOMPARE(outcome.Failure().sqlState, sqlState);
    if (failed) QVERIFY(!outcome.Failure().text.isEmpty());

    // The statement first, then the success line, or the one report of the failure.
    QCOMPARE(m_sink.journal, (failed ? QStringList{sql} : QStringList{sql, ">done"}));
    QCOMPARE(m_sink.errors.size(), failed ? 1 : 0);
    if (failed) {
      QCOMPARE(m_sink.errors[0].statement, sql);
      QCOMPARE(m_sink.errors[0].error.number, error ? error : laterError);
      QCOMPARE(m_sink.errors[0].error.text, outcome.Failure().text);
    }
    // loadWarnings is set, so warnings are expected to be loaded exactly once per Run, even when
    // the statement failed.
    QCOMPARE(m_sink.warningLoads, 1);
    // Whatever happened, the connection serves the next statement.
    QCOMPARE(Value(m_session.Flow()->Read("SELECT 42")), QString("42"));
  }

  // A text of several statements is taken only when the caller says so, also right
  // after one that was.
  void aSecondStatementNeedsTheCallersLeave() {
    // Enabling multiStatements for one Run must not leave the connection accepting several
    // statements for the next default Run. That Run is expected to fail with 1064, the syntax
    // error.
    TStatementOptions multi;
    multi.multiStatements = true;
    QVERIFY(m_session.Flow()->Run("DO 1; DO 2", multi).Clean());
    const TStatementResult r = m_session.Flow()->Run("DO 1; DO 2");
    QCOMPARE(r.error.number, 1064u);
    QVERIFY(m_session.Flow()->Read("DO 3").Clean());
  }

  // Every statement's result of a text, in order, each freed before the next is read;
  // the first failure ends the text and says which statement it was.
  void runEachHandsOverEveryResult_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("useResult");
    QTest::addColumn<QStringList>("results");  // rows read, or "#" and the affected count
    QTest::addColumn<uint>("error");
    QTest::addColumn<int>("statement");
    // On success, statement is the number of results handed over. On failure it is the index of
    // the failing statement, which again equals the number of results before it.
    QTest::newRow("one statement") << "SELECT 1" << true << QStringList{"1"} << 0u << 1;
    QTest::newRow("rows, counts, rows")
        << "SELECT 1 UNION SELECT 2; UPDATE %1.t SET v = v + 1 WHERE id < 3; DO 0; SELECT 'x', NULL" << true
        << QStringList{"1;2", "#2", "#0", "x|"} << 0u << 4;
    QTest::newRow("stored rows") << "SELECT 7; SELECT 8" << false << QStringList{"7", "8"} << 0u << 2;
    QTest::newRow("the third fails, the fourth does not run")
        << "SELECT 1; UPDATE %1.t SET v = 50 WHERE id = 3; SELECT * FROM %1.missing; UPDATE %1.t SET v = 99" << true
        << QStringList{"1", "#1"} << 1146u << 2;
    QTest::newRow("the first fails") << "SELEC 1; SELECT 2" << true << QStringList{} << 1064u << 0;
  }
  void runEachHandsOverEveryResult() {
    QFETCH(QString, sql);
    QFETCH(bool, useResult);
    QFETCH(QStringList, results);
    QFETCH(uint, error);
    QFETCH(int, statement);
    // replace() rather than arg() because some rows hold the placeholder more than once.
    sql.replace("%1", m_db);
    TStatementOptions options;
    options.mode = useResult ? TQueryMode::UseResult : TQueryMode::StoreResult;
    options.multiStatements = true;
    QString read;
    // read is filled by readRows and cleared after each callback, so one result's rows cannot be
    // credited to the next statement.
    options.readRows = [&read](TMysqlResult& r) { read = RowsText(r); };
    QStringList got;
    int index = 0;
    const TStatementResult outcome = m_session.Flow()->RunEach(sql, options, [&](const TStatementResult& one) {
      // The callback runs once per statement, in order, with zero-based indices.
      QCOMPARE(one.statement, index++);
      got << (one.hadRows ? read : "#" + QString::number(one.affectedRows));
      read.clear();
    });
    QCOMPARE(got, results);
    QCOMPARE(outcome.error.number, error);
    QCOMPARE(outcome.statement, statement);
    QCOMPARE(m_sink.errors.size(), error ? 1 : 0);
    // No row may ever have v = 99; the final UPDATE of the failing row must not have run.
    QCOMPARE(Value(m_session.Flow()->Read("SELECT COUNT(*) FROM " + m_db + ".t WHERE v = 99")), QString("0"));
    QCOMPARE(Value(m_session.Flow()->Read("SELECT 42")), QString("42"));
  }

  void journalLineIsWrittenBeforeTheStatementIsSent() {
    const QString count = "SELECT COUNT(*) FROM " + m_db + ".t";
    // The count goes through m_other, which sees the insert only after it has been sent. The
    // expected {3, 4} means the statement line came before the insert and the success line came
    // after it.
    TOrderSink sink([&] { return Value(m_other.Flow()->Read(count)).toInt(); });
    m_session.Flow()->SetSink(&sink);
    const QString insert = "INSERT INTO " + m_db + ".t VALUES (10, 0)";
    TStatementOptions options;
    options.successLine = ">inserted";
    QVERIFY(m_session.Flow()->Run(insert, options).Clean());
    QCOMPARE(sink.journal, (QStringList{insert, ">inserted"}));
    QCOMPARE(sink.rowsAtJournal, (QList<int>{3, 4}));
    // Removes the added row, so the table is back to three rows for later slots.
    m_other.Flow()->Read("DELETE FROM " + m_db + ".t WHERE id = 10");
  }

  void quietOptionsAndAbsentSinkStillGiveTheErrorValue() {
    TStatementOptions quiet;
    // With journal and reportError off, even a successLine must not be journalled.
    quiet.journal = false;
    quiet.reportError = false;
    quiet.successLine = ">never";
    TStatementResult outcome = m_session.Flow()->Run("SELEC 1", quiet);
    QCOMPARE(outcome.error.number, 1064u);
    QVERIFY(m_sink.journal.isEmpty());
    QVERIFY(m_sink.errors.isEmpty());

    // Leaves m_session without a sink; the next init() reattaches m_sink.
    m_session.Flow()->SetSink(nullptr);
    outcome = m_session.Flow()->Run("SELECT * FROM " + m_db + ".missing");
    QCOMPARE(outcome.error.number, 1146u);
    QCOMPARE(outcome.error.sqlState, QString("42S02"));
    QVERIFY(m_session.Flow()->Run("DO 1").Clean());

    // A flow over a client that is not connected answers with an error, sends nothing.
    TSession closed;
    closed.Flow()->SetSink(&m_sink);
    outcome = closed.Flow()->Run("SELECT 1");
    QCOMPARE(outcome.error.number, 2006u);
    QCOMPARE(m_sink.journal, QStringList{"SELECT 1"});
    QCOMPARE(m_sink.errors.size(), 1);
  }

  void secondStatementWhileOneRunsIsRefused() {
    TStatementOptions options;
    options.mode = TQueryMode::UseResult;
    TStatementResult inner;
    // Runs a second statement from inside the first one's row reading. It must be refused with
    // 2014, commands out of sync, and the outer Run must stay clean.
    options.readRows = [&](TMysqlResult&) { inner = m_session.Flow()->Run("SELECT 2"); };
    QSignalSpy busy(m_session.Flow(), &TStatementFlow::BusyChanged);
    QVERIFY(m_session.Flow()->Run("SELECT 1", options).Clean());
    QCOMPARE(inner.error.number, 2014u);
    QVERIFY(!m_session.Flow()->Busy());
    // The nested, refused Run must not toggle BusyChanged.
    QCOMPARE(busy.size(), 2);  // on, then off, for the outer statement only
    QCOMPARE(busy[0][0].toBool(), true);
    QCOMPARE(busy[1][0].toBool(), false);
  }

  void protocolCommandsGiveErrorValues() {
    // 1049 is the unknown-database error.
    QCOMPARE(m_session.Flow()->SelectDatabase("tst_flow_no_such_db").number, 1049u);
    QVERIFY(!m_session.Flow()->SelectDatabase(m_db).IsSet());
    // From here on, m_session's default database is m_db.
    QCOMPARE(m_session.Client()->CurrentDatabase(), m_db);
    // The exact number of a failed account change is left open; it only has to be non-zero.
    QVERIFY(m_session.Flow()->ChangeUser(TestServer::User(), "wrong password").number > 0);
    QCOMPARE(Value(m_session.Flow()->Read("SELECT 7")), QString("7"));  // the former account stays
    TSqlError error;
    QVERIFY(m_session.Flow()->Statistics(&error).contains("Uptime"));
    QVERIFY(!error.IsSet());
    // None of these protocol commands writes to the journal.
    QVERIFY(m_sink.journal.isEmpty());
  }

 private:
  // Gives the first column of the first row, or an empty string when the statement failed or
  // returned no rows.
  static QString Value(const TStatementResult& r) {
    return r.Clean() && r.rows && !r.rows->Eof() ? r.rows->Value(0) : QString();
  }

  TRecordingWorkbench m_sink;
  TSession m_session;
  TSession m_other;  // a second connection, to look from outside
  QString m_db;
};

QTEST_MAIN(TestStatementFlow)
#include "tst_statement_flow.moc"
