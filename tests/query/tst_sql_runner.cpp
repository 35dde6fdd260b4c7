/*
 * Drives TSqlRunner against a live test server and checks what it leaves on a recording workbench:
 * journal lines, error records, history entries, warning loads, failures and result pages.
 * initTestCase connects one shared session, sends its statement flow's output to the workbench and
 * builds the wq database. init gives every case fresh default settings and a new tab widget whose
 * fourth tab is the editor, plus a TResultPages and a runner on it, wired so a page's refresh
 * request calls RefreshSql. Cases call ExecuteSQLText, ExecuteSql, ExecuteSqlFile or RefreshSql
 * and compare the workbench afterwards, with varying query times masked by Normalised. cleanup
 * tears the widgets down in order and proves the shared connection still answers.
 */
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "core/result_data.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/result_model.h"
#include "query/result_pages.h"
#include "query/result_text_view.h"
#include "query/sql_runner.h"
#include "settings/app_settings.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// Journal lines with the varying query time made fixed.
QStringList Normalised(const QStringList& lines) {
  // Whole-line match: a summary line such as "Query processing time: 12 ms" is replaced entirely
  // by "Query processing time: *".
  static const QRegularExpression time(QStringLiteral("^Query processing time: \\d+ ms$"));
  // Anchored at the end so only a per-statement line's trailing time, e.g. ">Statement 1: USE wq
  // (0 rows affected, 3 ms)", is masked to ", * ms)".
  static const QRegularExpression statementTime(QStringLiteral(", \\d+ ms\\)$"));
  QStringList out;
  // Taken by value so the replace below edits a copy and the workbench's journal itself stays as
  // recorded.
  for (QString l : lines) {
    l.replace(statementTime, QStringLiteral(", * ms)"));
    out << (time.match(l).hasMatch() ? QStringLiteral("Query processing time: *") : l);
  }
  return out;
}

}  // namespace

// Statement execution against the real server: the journal lines and history effects of
// every branch of ExecuteSQLText, "Execute SQL file" both ways, "Refresh SQL", and bad
// input that must leave the connection usable.
class TestSqlRunner : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Every case needs the server, so the guard runs before anything else; the temporary home must
    // be valid before UsePrivateHome takes it.
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
    QString error;
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    // From here on, statement results of this flow go to m_bench. init clears the bench before
    // each case, so whatever reaches it during setup is not counted.
    m_session.Flow()->SetSink(&m_bench);
    // Dropping first lets the setup start from nothing even if wq is left over. Table t gets three
    // rows (a value, NULL, an empty string) that the text-form cases rely on; b holds a blob and a
    // text column; k holds the JSON, binary-collated TEXT, BIT and BLOB values checked for
    // display.
    for (const char* sql :
         {"DROP DATABASE IF EXISTS wq", "CREATE DATABASE wq",
          "CREATE TABLE wq.t (id INT PRIMARY KEY, v VARCHAR(20) NULL, n INT NOT NULL DEFAULT 0)",
          "INSERT INTO wq.t (id, v) VALUES (1, 'a'), (2, NULL), (3, '')",
          "CREATE TABLE wq.b (id INT, pic BLOB, txt TEXT)", "INSERT INTO wq.b VALUES (1, X'00FF10', 'text value')",
          "CREATE TABLE wq.k (j JSON, tb TEXT COLLATE utf8mb4_bin, bt BIT(5), bl BLOB)",
          "INSERT INTO wq.k VALUES ('[1, 2]', 'plain bin', b'101', X'0102')"})
      Execute(sql);
  }

  void cleanupTestCase() {
    // Read is called directly instead of Execute, so a failing drop at teardown does not fail a
    // test.
    m_session.Flow()->Read(QStringLiteral("DROP DATABASE IF EXISTS wq"));
    m_session.Client()->Close();
  }

  void init() {
    // Each case starts from default settings with the client tool off, so ExecuteSqlFile goes
    // through the connection unless a case turns the tool on.
    Settings() = TAppSettings();
    Settings().hasClientTool = false;
    m_bench.Clear();
    m_bench.historyEnabled = true;
    m_control = std::make_unique<QTabWidget>();
    // Three placeholder tabs put the editor at index 3, which refreshRunsThePageSqlIntoThatPage
    // selects to reach a tab that is not a result page.
    for (const char* name : {"Fields", "Indexes", "Data"}) m_control->addTab(new QWidget, QString::fromLatin1(name));
    m_editor = new QsciScintilla;
    m_control->addTab(m_editor, QStringLiteral("SQL Editor"));
    // The pages and the runner share the workbench and the editor; the connect below is what lets
    // RefreshSqlAction reach TSqlRunner::RefreshSql.
    m_pages = std::make_unique<TResultPages>(m_control.get(), 4, &m_bench, m_editor);
    m_runner = std::make_unique<TSqlRunner>(&m_session, &m_bench, m_pages.get(), m_editor);
    connect(m_pages.get(), &TResultPages::RefreshRequested, m_runner.get(), &TSqlRunner::RefreshSql);
  }

  void cleanup() {
    // Runner before pages before tabs: the runner holds pointers to the pages and the editor, and
    // the editor belongs to the tab widget once added, so resetting m_control deletes it.
    m_runner.reset();
    m_pages.reset();
    m_control.reset();
    // Whatever the case did, the connection answers the next statement.
    const TStatementResult r = m_session.Flow()->Read(QStringLiteral("SELECT 1"));
    QVERIFY2(r.Clean() && r.rows, qPrintable(r.Failure().text));
    QCOMPARE(r.rows->Value(0), QStringLiteral("1"));
  }

  void branchesWriteTheirJournalLines_data() {
    // Columns: the SQL passed in, table or text form, the expected normalised journal, and the
    // counts of result pages, error records, history entries and warning loads afterwards.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("asTable");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("history");
    QTest::addColumn<int>("warnings");
    const QString time = QStringLiteral("Query processing time: *");
    // No result set: the journal carries the statement, the server's affected-row count and the
    // time; no page opens and no warnings are loaded.
    QTest::newRow("no result: the server's count")
        << "UPDATE wq.t SET n = n + 1" << true
        << QStringList{"UPDATE wq.t SET n = n + 1", ">SQL OK (3 rows affected)", time} << 0 << 0 << 1 << 0;
    // Leading spaces and trailing newlines are trimmed from the echoed statement; table form opens
    // one page and loads warnings once.
    QTest::newRow("rows, table form") << "  SELECT id, v FROM wq.t ORDER BY id\n\n"
                                      << true
                                      << QStringList{"SELECT id, v FROM wq.t ORDER BY id", ">SQL OK (3 rows returned)",
                                                     time}
                                      << 1 << 0 << 1 << 1;
    // Text form puts each value on its own journal line in row order, so row 2's NULL shows as an
    // empty line, and no page opens.
    QTest::newRow("rows, text form: a line per value, NULL empty")
        << "SELECT id, v FROM wq.t WHERE id <= 2 ORDER BY id" << false
        << QStringList{"SELECT id, v FROM wq.t WHERE id <= 2 ORDER BY id",
                       "1",
                       "a",
                       "2",
                       "",
                       ">SQL OK (2 rows returned)",
                       time}
        << 0 << 0 << 1 << 1;
    QTest::newRow("one NULL value, text form: its empty line stays")
        << "SELECT NULL AS n" << false << QStringList{"SELECT NULL AS n", "", ">SQL OK (1 rows returned)", time} << 0
        << 0 << 1 << 1;
    QTest::newRow("one empty value, text form: its empty line stays")
        << "SELECT '' AS e" << false << QStringList{"SELECT '' AS e", "", ">SQL OK (1 rows returned)", time} << 0 << 0
        << 1 << 1;
    QTest::newRow("no rows, table form") << "SELECT id FROM wq.t WHERE id < 0" << true
                                         << QStringList{"SELECT id FROM wq.t WHERE id < 0", ">SQL OK (0 rows returned)",
                                                        time}
                                         << 1 << 0 << 1 << 1;
    QTest::newRow("no rows, text form") << "SELECT id FROM wq.t WHERE id < 0" << false
                                        << QStringList{"SELECT id FROM wq.t WHERE id < 0", ">SQL OK (0 rows returned)",
                                                       time}
                                        << 0 << 0 << 1 << 1;
    // A failing single statement logs only its text: no OK line, no time, no history, one error
    // record, while warnings are still loaded once.
    QTest::newRow("syntax error") << "SELEC 1" << true << QStringList{"SELEC 1"} << 0 << 1 << 0 << 1;
    // Several statements: every result, a line for each statement.
    QTest::newRow("multi-statement: every result, a page each")
        << "USE wq; SELECT id FROM t WHERE id < 3;\nSELECT 'x' AS b; UPDATE t SET n = n WHERE id = 1" << true
        << QStringList{"USE wq; SELECT id FROM t WHERE id < 3;",
                       "SELECT 'x' AS b; UPDATE t SET n = n WHERE id = 1",
                       ">Statement 1: USE wq (0 rows affected, * ms)",
                       ">Statement 2: SELECT id FROM t WHERE id < 3 (2 rows returned, * ms)",
                       ">Statement 3: SELECT 'x' AS b (1 rows returned, * ms)",
                       ">Statement 4: UPDATE t SET n = n WHERE id = 1 (0 rows affected, * ms)",
                       time}
        << 2 << 0 << 1 << 1;
    // With several statements in text form, each statement's values come before its own
    // ">Statement n" line, and one summary time closes the run.
    QTest::newRow("multi-statement, text form") << "SELECT 1 AS a; SELECT NULL AS b" << false
                                                << QStringList{"SELECT 1 AS a; SELECT NULL AS b",
                                                               "1",
                                                               ">Statement 1: SELECT 1 AS a (1 rows returned, * ms)",
                                                               "",
                                                               ">Statement 2: SELECT NULL AS b (1 rows returned, * ms)",
                                                               time}
                                                << 0 << 0 << 1 << 1;
    // The first statement's result keeps its page and a time line is written before the stop
    // message; history stays empty because the text did not run through.
    QTest::newRow("rows, then a later statement fails: the rest does not run")
        << "SELECT 1 AS a; SELEC 2; SELECT 3" << true
        << QStringList{"SELECT 1 AS a; SELEC 2; SELECT 3", ">Statement 1: SELECT 1 AS a (1 rows returned, * ms)", time,
                       ">Statement 2: SELEC 2 failed; the statements after it did not run."}
        << 1 << 1 << 0 << 1;
    // The UPDATE is already applied and counted when the second statement fails; there is no page,
    // since no statement returned rows.
    QTest::newRow("a change, then a later statement fails")
        << "UPDATE wq.t SET n = n + 1 WHERE id = 1; SELEC 2" << true
        << QStringList{"UPDATE wq.t SET n = n + 1 WHERE id = 1; SELEC 2",
                       ">Statement 1: UPDATE wq.t SET n = n + 1 WHERE id = 1 (1 rows affected, * ms)", time,
                       ">Statement 2: SELEC 2 failed; the statements after it did not run."}
        << 0 << 1 << 0 << 1;
    // Whitespace only: the run still writes an empty statement line, a zero count and a time, but
    // adds no history and loads no warnings.
    QTest::newRow("empty text: nothing sent")
        << " \n\t " << true << QStringList{"", ">SQL OK (0 rows affected)", "Query processing time: *"} << 0 << 0 << 0
        << 0;
    // The comment after the last semicolon is not split off as a statement, so the
    // single-statement ">SQL OK" form is used rather than ">Statement n" lines.
    QTest::newRow("a trailing comment is no statement")
        << "SELECT 1 AS a; -- done" << false
        << QStringList{"SELECT 1 AS a; -- done", "1", ">SQL OK (1 rows returned)", time} << 0 << 0 << 1 << 1;
    // Comments alone still go through as one run: each line is echoed, the server's zero count is
    // reported, and the run enters history.
    QTest::newRow("only comments: the server's answer")
        << "-- nothing\n/* here */" << true
        << QStringList{"-- nothing", "/* here */", ">SQL OK (0 rows affected)", time} << 0 << 0 << 1 << 0;
  }
  void branchesWriteTheirJournalLines() {
    QFETCH(QString, sql);
    QFETCH(bool, asTable);
    QFETCH(QStringList, journal);
    QFETCH(int, pages);
    QFETCH(int, errors);
    QFETCH(int, history);
    QFETCH(int, warnings);
    // The editor holds different text from the SQL passed in, so the history check below proves
    // history records the editor's text.
    m_editor->setText(QStringLiteral("-- the editor's text"));
    m_runner->ExecuteSQLText(sql, asTable);
    QVERIFY2(Normalised(m_bench.journal) == journal, qPrintable(m_bench.journal.join(" | ")));
    QCOMPARE(m_pages->PageCount(), pages);
    QCOMPARE(m_bench.errors.size(), errors);
    if (errors) {
      // The failed statement itself when the text has several.
      QCOMPARE(m_bench.errors[0].statement, sql.contains(';') ? QStringLiteral("SELEC 2") : sql);
      // The syntax error's own values, also when a later statement of the text made it.
      QCOMPARE(m_bench.errors[0].error.number, 1064u);
      QCOMPARE(m_bench.errors[0].error.sqlState, QStringLiteral("42000"));
      QVERIFY(m_bench.errors[0].error.text.contains("SELEC"));
    }
    // QStringList(n, value) builds n copies, so history 0 expects an empty list and 1 exactly one
    // entry of the editor's text.
    QCOMPARE(m_bench.history, QStringList(history, QStringLiteral("-- the editor's text")));
    // Every branch, including the empty and failing ones, clears the messages exactly once.
    QCOMPARE(m_bench.messagesCleared, 1);
    QCOMPARE(m_bench.warningLoads, warnings);
  }

  void selectionRunsButTheWholeEditorGoesToHistory() {
    m_editor->setText(QStringLiteral("SELECT 7 AS seven;\nSELECT 8 AS eight"));
    m_editor->setSelection(0, 0, 0, 17);
    m_runner->ExecuteSql();
    QCOMPARE(m_bench.journal.first(), QStringLiteral("SELECT 7 AS seven"));
    QCOMPARE(m_pages->Pages().first()->Grid()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("seven"));
    QCOMPARE(m_bench.history, QStringList{m_editor->text()});
    // The result page's SQL box takes the editor's whole text too.
    QCOMPARE(m_pages->Pages().first()->SqlBox()->text(), m_editor->text());

    // With history off the same run adds nothing; the selection is still in place, so the later
    // runs repeat the first statement.
    m_bench.history.clear();
    m_bench.historyEnabled = false;
    m_runner->ExecuteSql();
    QVERIFY(m_bench.history.isEmpty());
    // Unchecking the runner's display-as-table action switches ExecuteSql to the text form.
    m_runner->DisplayAsTableAction()->setChecked(false);
    m_runner->ExecuteSql();
    QCOMPARE(m_pages->PageCount(), 2);  // the text form makes no page
    // Of the last three journal lines, the first two are the value and the count; the third is the
    // varying time.
    QCOMPARE(m_bench.journal.mid(m_bench.journal.size() - 3, 2), (QStringList{"7", ">SQL OK (1 rows returned)"}));
  }

  // JSON and TEXT with a _bin collation come flagged BLOB+BINARY but are text; a BIT
  // value is bytes shown as its digits: the grid, the Text page and the text form agree.
  void jsonBinTextAndBitShowAsTextEverywhere() {
    const QString sql = QStringLiteral("SELECT * FROM wq.k");
    // Expected per column: the JSON text, the binary-collated TEXT, BIT(5) value b'101' as five
    // binary digits, and the BLOB as a marker.
    const QStringList shown{"[1, 2]", "plain bin", "00101", "[BLOB]"};
    m_runner->ExecuteSQLText(sql, true);
    TResultPage* page = m_pages->Pages().last();
    const QAbstractItemModel* m = page->Grid()->model();
    for (int c = 0; c < shown.size(); ++c) {
      QCOMPARE(m->index(0, c).data().toString(), shown[c]);
      // The full-text role must agree with the display role here, because none of these values is
      // cut short.
      QCOMPARE(m->index(0, c).data(TResultModel::FullTextRole).toString(), shown[c]);
    }
    // Text()->Line(2) is the first data row, after the header and rule lines that
    // refreshRunsThePageSqlIntoThatPage shows, with a tab after every value including the last.
    QCOMPARE(page->Text()->Line(2), shown.join('\t') + '\t');
    // Cleared and history switched on again so the text-form journal can be compared whole.
    m_bench.Clear();
    m_bench.historyEnabled = true;
    m_runner->ExecuteSQLText(sql, false);
    const QStringList journal =
        QStringList{sql} + shown + QStringList{">SQL OK (1 rows returned)", "Query processing time: *"};
    QVERIFY2(Normalised(m_bench.journal) == journal, qPrintable(m_bench.journal.join(" | ")));
  }

  void awkwardValuesReachThePageIntact() {
    QString wide = QStringLiteral("SELECT 0 AS c0");
    // Two hundred columns, c0 to c199, each holding its own index, so the last column's value is
    // 199.
    for (int i = 1; i < 200; ++i) wide += QStringLiteral(", %1 AS c%1").arg(i);
    m_runner->ExecuteSQLText(wide, true);
    QCOMPARE(m_pages->Pages().last()->Grid()->model()->columnCount(), 200);
    QCOMPARE(m_pages->Pages().last()->Grid()->model()->index(0, 199).data().toString(), QStringLiteral("199"));

    // One row mixing a value with a NUL byte, a value that is not valid UTF-8, a
    // 10485760-character string (10 × 1024 × 1024), and wq.b's blob and text columns; none of
    // these may raise an error.
    m_runner->ExecuteSQLText(
        QStringLiteral("SELECT X'610062' AS zero, X'FF41' AS bad, REPEAT('x', 10485760) AS big, pic, txt FROM wq.b"),
        true);
    QVERIFY(m_bench.errors.isEmpty());
    TResultPage* page = m_pages->Pages().last();
    const auto data = page->Result();
    // The stored bytes stay exactly as received; only the model's display changes them below.
    QCOMPARE(data->At(0, 0).Bytes(), QByteArray("a\0b", 3));
    QCOMPARE(data->At(0, 1).Bytes(), QByteArray("\xFF"
                                                "A"));
    QCOMPARE(data->At(0, 2).size, 10485760);
    const QAbstractItemModel* m = page->Grid()->model();
    // For display a NUL becomes U+2400 and an undecodable byte becomes U+FFFD, while the ASCII
    // letters beside them survive.
    QCOMPARE(m->index(0, 0).data().toString(), QString::fromUtf8("a\u2400b"));
    QCOMPARE(m->index(0, 1).data().toString(), QString::fromUtf8("\uFFFDA"));
    QCOMPARE(m->index(0, 2).data().toString().size(), TResultModel::kShownChars + 1);  // cut, with an ellipsis
    // The full-text role returns the whole value, all 10485760 characters.
    QCOMPARE(m->index(0, 2).data(TResultModel::FullTextRole).toString().size(), 10485760);
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("[BLOB]"));
    QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("text value"));
  }

  // Each result page of a text of several statements holds its own statement, so
  // "Refresh SQL" there runs that statement alone.
  void everyResultPageHoldsItsOwnStatement() {
    m_editor->setText(QStringLiteral("SELECT 1 AS a; SELECT 2 AS b"));
    // Two statements give two pages, each SQL box holding just its own statement, and the last
    // page becomes the active one.
    m_runner->ExecuteSql();
    QCOMPARE(m_pages->PageCount(), 2);
    QCOMPARE(m_pages->Pages().at(0)->SqlBox()->text(), QStringLiteral("SELECT 1 AS a"));
    TResultPage* second = m_pages->Pages().at(1);
    QCOMPARE(m_pages->ActivePage(), second);
    QCOMPARE(second->SqlBox()->text(), QStringLiteral("SELECT 2 AS b"));
    QCOMPARE(second->Result()->At(0, 0).Bytes(), QByteArray("2"));
    // History still gets the editor's whole text once, not each statement.
    QCOMPARE(m_bench.history, QStringList{"SELECT 1 AS a; SELECT 2 AS b"});
    m_bench.Clear();
    // Refreshing the active page reruns only its statement; refresh writes no time line.
    m_pages->RefreshSqlAction()->trigger();
    QCOMPARE(m_bench.journal, (QStringList{"SELECT 2 AS b", ">SQL OK (1 rows returned)"}));
  }

  void refreshRunsThePageSqlIntoThatPage() {
    m_runner->ExecuteSQLText(QStringLiteral("SELECT 1 AS a, 2 AS b, 3 AS c"), true);
    TResultPage* page = m_pages->ActivePage();
    QVERIFY(page);
    m_bench.Clear();
    // Refresh runs whatever is in the page's SQL box, and a two-line statement is echoed as two
    // journal lines.
    page->SqlBox()->setText(QStringLiteral("SELECT 'x' AS only\nUNION SELECT 'y'"));
    m_pages->RefreshSqlAction()->trigger();
    QCOMPARE(m_bench.journal, (QStringList{"SELECT 'x' AS only", "UNION SELECT 'y'", ">SQL OK (2 rows returned)"}));
    QCOMPARE(page->Grid()->model()->columnCount(), 1);
    // Text page layout: a header row with a trailing tab, a rule of dashes, one line per value
    // with a trailing tab, a blank line and the row count.
    QCOMPARE(page->Text()->toPlainText(),
             QStringLiteral("only\t\n") + QString(44, QLatin1Char('-')) + "\nx\t\ny\t\n\n(2 affected rows)");
    QVERIFY(m_bench.history.isEmpty());  // refresh leaves the history alone
    // Warnings were loaded once, for the refresh that returned rows.
    QCOMPARE(m_bench.warningLoads, 1);

    // A failing refresh reports and leaves the page as it was.
    page->SqlBox()->setText(QStringLiteral("SELECT nope FROM wq.missing"));
    // The clear above emptied the errors, so exactly one error comes from this refresh, and the
    // grid keeps its old column header.
    m_runner->RefreshSql();
    QCOMPARE(m_bench.errors.size(), 1);
    QCOMPARE(page->Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("only"));

    // A statement without rows: the server's count.
    page->SqlBox()->setText(QStringLiteral("UPDATE wq.t SET n = n + 1 WHERE id < 3"));
    // No rows here: the journal ends with the affected count, ids 1 and 2 matching id < 3.
    m_runner->RefreshSql();
    QCOMPARE(m_bench.journal.last(), QStringLiteral(">SQL OK (2 rows affected)"));

    // On a fixed page there is nothing to refresh.
    m_control->setCurrentIndex(3);
    m_bench.Clear();
    m_runner->RefreshSql();
    QVERIFY(m_bench.journal.isEmpty());
  }

  void sqlFileThroughTheConnection() {
    Settings().hasClientTool = false;
    m_editor->setText(QStringLiteral("-- editor"));
    // The file's first statement returns a value and a NULL, the second inserts id 10 without
    // returning rows.
    const QString path = WriteFile("run.sql", "SELECT 'x' AS a, NULL AS b;\nINSERT INTO wq.t (id) VALUES (10);\n");
    m_runner->ExecuteSqlFile(path);
    // The values of the first result, no count or time; not the file's text.
    QCOMPARE(m_bench.journal, (QStringList{"x", ""}));
    // History records the editor's text, not the file's, and no result page opens.
    QCOMPARE(m_bench.history, QStringList{"-- editor"});
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.t WHERE id = 10"), 1);  // every statement ran
    QCOMPARE(m_pages->PageCount(), 0);

    m_bench.Clear();
    m_runner->ExecuteSqlFile(WriteFile("ddl.sql", "DELETE FROM wq.t WHERE id = 10"));
    // A file whose result has no rows leaves a bare ">SQL OK" line with no count.
    QCOMPARE(m_bench.journal, QStringList{">SQL OK"});

    m_bench.Clear();
    m_runner->ExecuteSqlFile(WriteFile("bad.sql", "SELEC 1"));
    // A failing file records its statement as the error and adds no history entry.
    QCOMPARE(m_bench.errors.size(), 1);
    QCOMPARE(m_bench.errors[0].statement, QStringLiteral("SELEC 1"));
    QCOMPARE(m_bench.errors[0].error.number, 1064u);
    QVERIFY(m_bench.history.isEmpty());
  }

  // A file runs statement by statement (quotes, comments and DELIMITER honoured), stops
  // at the first failure naming its line, and never sends more than one packet's worth.
  void sqlFileRunsStatementByStatement() {
    // Repeats init's setting so this case always takes the connection path.
    Settings().hasClientTool = false;
    const QString path =
        WriteFile("script.sql",
                  "-- a script; with comments\n"
                  "INSERT INTO wq.t (id, v) VALUES (20, 'x;y');\n"
                  "DELIMITER //\n"
                  "CREATE FUNCTION wq.f() RETURNS INT BEGIN DECLARE a INT; SET a = 21; RETURN a; END//\n"
                  "DELIMITER ;\n"
                  "INSERT INTO wq.t (id) VALUES (wq.f());\n"
                  "/* fails: */ INSERT INTO wq.missing VALUES (1);\n"
                  "INSERT INTO wq.t (id) VALUES (22);\n");
    m_runner->ExecuteSqlFile(path);
    // Id 20 carries 'x;y' and id 21, from wq.f, has a NULL v, so both rows match.
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.t WHERE id IN (20, 21) AND (v = 'x;y' OR v IS NULL)"), 2);
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.t WHERE id = 22"), 0);  // after the failure: not run
    QCOMPARE(m_bench.errors.size(), 1);
    QCOMPARE(m_bench.errors[0].statement, QStringLiteral("INSERT INTO wq.missing VALUES (1)"));
    QCOMPARE(m_bench.errors[0].error.number, 1146u);
    QVERIFY2(m_bench.journal.contains(">Stopped at line 7 of script.sql"), qPrintable(m_bench.journal.join('\n')));
    // Removes the rows and the function so the second part and later cases see the table as set
    // up.
    Execute("DELETE FROM wq.t WHERE id >= 20");
    Execute("DROP FUNCTION wq.f");

    // A statement longer than max_allowed_packet is not sent (nor held whole).
    m_bench.Clear();
    QByteArray big = "INSERT INTO wq.t (id) VALUES (23);\n\nINSERT INTO wq.t (id, v) VALUES (24, '";
    // Ten bytes more than the session's max_allowed_packet, so this statement alone exceeds one
    // packet.
    big += QByteArray(m_session.MaxAllowedPacket() + 10, 'z');
    big += "');\nINSERT INTO wq.t (id) VALUES (25);\n";
    m_runner->ExecuteSqlFile(WriteFile("big.sql", big));
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.t WHERE id = 23"), 1);
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.t WHERE id IN (24, 25)"), 0);
    // The oversized statement is reported as a failure, not as a server error, since it was never
    // sent.
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY2(m_bench.failures[0].contains("beginning at line 3"), qPrintable(m_bench.failures[0]));
    QVERIFY(m_bench.errors.isEmpty());
    Execute("DELETE FROM wq.t WHERE id >= 20");
  }

  // Runs as the data function, so latin1.sql is written before the case; the no-such.sql row
  // points into the home without creating the file.
  void sqlFileThatCannotBeSentIsRefused_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << m_home.filePath("no-such.sql") << "Cannot read";
    // The file holds bytes that are not valid UTF-8, so the runner must refuse it before sending
    // anything.
    QTest::newRow("not UTF-8") << WriteFile("latin1.sql", "INSERT INTO wq.t (id, v) VALUES (11, '\xE9t\xE9')")
                               << "is not UTF-8";
  }
  void sqlFileThatCannotBeSentIsRefused() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    m_runner->ExecuteSqlFile(path);
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY2(m_bench.failures[0].contains(message), qPrintable(m_bench.failures[0]));
    // A refused file writes nothing to the journal, and id 11 never reaches the table.
    QVERIFY(m_bench.journal.isEmpty());
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.t WHERE id = 11"), 0);
  }

  void sqlFileThroughTheClientTool() {
    // Fails rather than skips when the tool is absent, so the tool path is always exercised.
    if (!QFile::exists(QStringLiteral("/usr/bin/mysql"))) QFAIL("the mysql client tool is missing");
    Settings().toolsFolder = QStringLiteral("/usr/bin");
    // RecomputeToolFlags derives hasClientTool from the tools folder; init had switched it off.
    Settings().RecomputeToolFlags();
    QVERIFY(Settings().hasClientTool);
    // A name that would end a "source" command and start another statement.
    const QString path = WriteFile("we; DROP DATABASE wq; x.sql",
                                   "CREATE TABLE wq.viatool (a INT);\nINSERT INTO wq.viatool VALUES (1);\n"
                                   "SELECT CONNECTION_ID() AS conn;\n");
    m_runner->ExecuteSqlFile(path);
    QVERIFY2(m_bench.failures.isEmpty(), qPrintable(m_bench.failures.join('\n')));
    // The journal opens with the tool's command line and ends with ">Done"; the password must not
    // appear anywhere in it.
    QVERIFY(m_bench.journal.first().startsWith(">/usr/bin/mysql --safe-updates --quick --force --wait --host="));
    QCOMPARE(m_bench.journal.last(), QStringLiteral(">Done"));
    QVERIFY(!m_bench.journal.join('\n').contains(TestServer::Password()));
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.viatool"), 1);
    // The tool ran the file on a connection of its own.
    const int conn = m_bench.journal.indexOf(QStringLiteral("conn"));
    QVERIFY(conn > 0);
    QVERIFY(m_bench.journal[conn + 1].toInt() > 0);
    QVERIFY(m_bench.journal[conn + 1].toInt() != Count("SELECT CONNECTION_ID()"));

    // A failed statement is a failure, though --force lets the tool go on to the end.
    m_bench.Clear();
    // Under --force the INSERT after the error still runs, so viatool ends with two rows.
    m_runner->ExecuteSqlFile(WriteFile("fails.sql", "SELEC nonsense;\nINSERT INTO wq.viatool VALUES (2);\n"));
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY2(m_bench.failures[0].contains("1 statement(s) reported an error"), qPrintable(m_bench.failures[0]));
    QVERIFY(m_bench.journal.join('\n').contains("ERROR 1064"));
    QCOMPARE(Count("SELECT COUNT(*) FROM wq.viatool"), 2);

    // A tool that cannot log in ends with an exit code.
    m_bench.Clear();
    // A wrong password makes the tool's login fail; the right profile is restored before any
    // check, so a failing check cannot leave the session with it.
    TSessionProfile wrong = m_session.Profile();
    wrong.password = QStringLiteral("wrong");
    m_session.SetProfile(wrong, QString());
    m_runner->ExecuteSqlFile(path);
    m_session.SetProfile(TestServer::Profile(), QString());
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY2(m_bench.failures[0].contains("exit code 1"), qPrintable(m_bench.failures[0]));
    Execute("DROP TABLE wq.viatool");
  }

  void clientToolGetsAnyPasswordThroughItsOptionFile() {
    Settings().toolsFolder = QStringLiteral("/usr/bin");
    Settings().RecomputeToolFlags();
    // Surrounding spaces, both quote kinds, '#', a backslash and ';': the tool must still log in
    // with this password and it must never reach the journal.
    const QString password = QStringLiteral(" a\"#b'c\\d;e ");
    Execute("DROP USER IF EXISTS 'wq_tricky'@'%'");
    // EscapeString keeps the quotes and backslash from ending the string literal in CREATE USER.
    QVERIFY(m_session.Flow()
                ->Read(QStringLiteral("CREATE USER 'wq_tricky'@'%' IDENTIFIED BY '%1'")
                           .arg(m_session.Client()->EscapeString(password)))
                .Clean());
    TSession other;  // the tool takes host, port and user from the connection
    other.Client()->SetHost(TestServer::Host());
    other.Client()->SetPort(TestServer::Port());
    other.Client()->SetUser(QStringLiteral("wq_tricky"));
    TSessionProfile profile = TestServer::Profile();
    profile.password = password;
    other.SetProfile(profile, QString());
    // A separate runner on the other session, sharing this case's workbench, pages and editor.
    TSqlRunner runner(&other, &m_bench, m_pages.get(), m_editor);
    runner.ExecuteSqlFile(WriteFile("who.sql", "SELECT CURRENT_USER() AS who;\n"));
    // The user is dropped before the checks, so a failing check cannot leave it behind.
    Execute("DROP USER 'wq_tricky'@'%'");
    QVERIFY2(m_bench.failures.isEmpty(), qPrintable(m_bench.failures.join('\n')));
    // CURRENT_USER() answers as user@host, so this line shows the tool logged in as wq_tricky.
    QVERIFY(m_bench.journal.contains(QStringLiteral("wq_tricky@%")));
    QVERIFY(!m_bench.journal.join('\n').contains(password));
  }

  void longClientToolRunCanBeStopped() {
    Settings().toolsFolder = QStringLiteral("/usr/bin");
    Settings().RecomputeToolFlags();
    QTimer poll;
    bool stopped = false;
    // Every 50 ms the lambda looks for a modal progress dialog and clicks its first push button;
    // since ExecuteSqlFile has not returned while the dialog shows, the timer must fire inside the
    // dialog's event loop.
    connect(&poll, &QTimer::timeout, this, [&] {
      if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
        stopped = true;
        progress->findChild<QPushButton*>()->click();  // the user presses Cancel
      }
    });
    poll.start(50);
    // SLEEP(5) keeps the tool busy long enough for the poll to find the dialog.
    m_runner->ExecuteSqlFile(WriteFile("slow.sql", "SELECT SLEEP(5);\n"));
    QVERIFY(stopped);
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY2(m_bench.failures[0].contains("was stopped"), qPrintable(m_bench.failures[0]));
    QCOMPARE(m_bench.journal.last(), QStringLiteral(">Done"));
  }

  // Up to 10000 the time stays in milliseconds; above it, seconds with three decimals, e.g. 12005
  // becomes "12.005 s" and 125430 becomes "125.430 s".
  void formatQueryTime_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 ms";
    QTest::newRow("250") << qint64(250) << "250 ms";
    QTest::newRow("10000") << qint64(10000) << "10000 ms";
    QTest::newRow("10001") << qint64(10001) << "10.001 s";
    QTest::newRow("12005") << qint64(12005) << "12.005 s";
    QTest::newRow("125430") << qint64(125430) << "125.430 s";
  }
  void formatQueryTime() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(TSqlRunner::FormatQueryTime(ms), text);
  }

 private:
  QString WriteFile(const QString& name, const QByteArray& content) {
    const QString path = m_home.filePath(name);
    QFile f(path);
    // The path is returned whether or not the file could be opened and written.
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return path;
  }
  // Returns -1 for a failed or rowless statement, otherwise the first row's first value as an int.
  int Count(const QString& sql) {
    const TStatementResult r = m_session.Flow()->Read(sql);
    if (!r.Clean() || !r.rows) return -1;
    return r.rows->Value(0).toInt();
  }
  void Execute(const char* sql) {
    // QVERIFY2 fails the current test with the statement and the server's message; it returns from
    // this helper only, and the caller goes on.
    const TStatementResult r = m_session.Flow()->Read(QString::fromLatin1(sql));
    QVERIFY2(r.Clean(), qPrintable(QString::fromLatin1(sql) + "\n" + r.Failure().text));
  }

  // Temporary home for settings and for the SQL files the cases write.
  QTemporaryDir m_home;
  TSession m_session;
  TRecordingWorkbench m_bench;
  std::unique_ptr<QTabWidget> m_control;
  // The tab widget owns the editor once it is added, so only a raw pointer is kept here.
  QsciScintilla* m_editor = nullptr;
  std::unique_ptr<TResultPages> m_pages;
  std::unique_ptr<TSqlRunner> m_runner;
};

QTEST_MAIN(TestSqlRunner)
#include "tst_sql_runner.moc"
