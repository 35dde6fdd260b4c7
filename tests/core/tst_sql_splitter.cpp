/*
 * Tests TSqlSplitter, which cuts a script into statements, each with the line it begins on. The
 * split is checked both at once through SplitSqlText and fed in pieces through Feed, HasStatement,
 * TakeStatement and Finish. Each case must give the same statements at every piece size, so state
 * carried between feeds is cut at every point: open quotes, comments, a pending DELIMITER and the
 * line count. A size limit makes the splitter fail and report the line where the overlong
 * statement began.
 */
#include <QtTest>

#include "core/sql_splitter.h"

// Lets QList<TSqlStatement> serve as a QTest data column.
Q_DECLARE_METATYPE(TSqlStatement)

namespace {

// (line, text) pairs, one per expected statement.
QList<TSqlStatement> Expect(std::initializer_list<std::pair<int, const char*>> rows) {
  QList<TSqlStatement> out;
  for (const auto& [line, text] : rows) out.append({QString::fromUtf8(text), line});
  return out;
}

QString Shown(const QList<TSqlStatement>& statements) {
  QStringList lines;
  // Each statement becomes line|text, joined by --- lines, so a failed compare prints readable
  // text.
  for (const TSqlStatement& s : statements) lines << QString::number(s.line) + QLatin1Char('|') + s.text;
  return lines.join(QLatin1String("\n---\n"));
}

// Splits the text in pieces of the given size, as a file read in blocks is fed.
QList<TSqlStatement> SplitInPieces(const QString& text, int piece) {
  TSqlSplitter splitter;
  QList<TSqlStatement> out;
  for (qsizetype at = 0; at < text.size(); at += piece) {
    // Statements are taken after each piece as they complete; a piece size of 1 also cuts the
    // emoji's surrogate pair in two.
    splitter.Feed(QStringView(text).mid(at, piece));
    while (splitter.HasStatement()) out.append(splitter.TakeStatement());
  }
  // Finish releases a last statement that has no delimiter.
  splitter.Finish();
  while (splitter.HasStatement()) out.append(splitter.TakeStatement());
  return out;
}

}  // namespace

// The script splitter of "Execute SQL file": where statements end, which line each
// begins on, and that feeding the text in pieces changes nothing.
class TstSqlSplitter : public QObject {
  Q_OBJECT

 private slots:
  void statements_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<TSqlStatement>>("expected");
    QTest::newRow("plain") << "SELECT 1;\nSELECT 2;\n" << Expect({{1, "SELECT 1"}, {2, "SELECT 2"}});
    QTest::newRow("last without delimiter") << "SELECT 1;  SELECT 2" << Expect({{1, "SELECT 1"}, {1, "SELECT 2"}});
    QTest::newRow("empty statements and blanks") << " ;\n\n ;; \nDO 1;\n\n" << Expect({{4, "DO 1"}});
    QTest::newRow("delimiter inside quotes") << "INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`);"
                                             << Expect({{1, "INSERT INTO t VALUES ('a;b', \"c;d\", `e;f`)"}});
    // A backslash escapes a quote inside single- and double-quoted strings, and a doubled quote
    // stays in the string.
    QTest::newRow("escaped and doubled quotes") << "SELECT 'it\\'s;', 'o''b;';SELECT \"x\\\";\";"
                                                << Expect({{1, "SELECT 'it\\'s;', 'o''b;'"}, {1, "SELECT \"x\\\";\""}});
    // In backticks a backslash is plain, so the backtick after it closes the name.
    QTest::newRow("backslash before closing backtick")
        << "SELECT `a\\`;SELECT 2" << Expect({{1, "SELECT `a\\`"}, {1, "SELECT 2"}});
    QTest::newRow("multi-line string keeps counting lines")
        << "SELECT 'a;\nb;\nc';\nSELECT 2;" << Expect({{1, "SELECT 'a;\nb;\nc'"}, {4, "SELECT 2"}});
    QTest::newRow("comments")
        << "-- first; comment\n# second; one\nSELECT 1 /* a; b */ + 2; -- tail;\n/* c;\n*/ SELECT 3;"
        << Expect({{3, "SELECT 1 /* a; b */ + 2"}, {5, "SELECT 3"}});
    QTest::newRow("double dash without a blank is minus")
        << "SELECT 5--1;SELECT 2" << Expect({{1, "SELECT 5--1"}, {1, "SELECT 2"}});
    QTest::newRow("double dash at the end of a line")
        << "SELECT 1 --\n;SELECT 2" << Expect({{1, "SELECT 1 --"}, {2, "SELECT 2"}});
    QTest::newRow("executable comments are statements")
        << "/*!40101 SET @a = 1 */;\n/*M!100100 SET @b = 2 */;\n"
        << Expect({{1, "/*!40101 SET @a = 1 */"}, {2, "/*M!100100 SET @b = 2 */"}});
    // DELIMITER counts at a statement's start, in any case and after blanks; $$ then ends the
    // procedure, and the command lines give no statements.
    QTest::newRow("DELIMITER")
        << "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END$$\n  delimiter ;\nCALL p();\n"
        << Expect({{2, "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END"}, {4, "CALL p()"}});
    QTest::newRow("DELIMITER inside a statement is text")
        << "SELECT 1\nDELIMITER //\n;" << Expect({{1, "SELECT 1\nDELIMITER //"}});
    QTest::newRow("a word that begins like DELIMITER") << "DELIMITERS;" << Expect({{1, "DELIMITERS"}});
    // An open quote runs to the end of the text, and Finish returns it.
    QTest::newRow("unterminated quote runs to the end")
        << "SELECT 1; SELECT 'a;" << Expect({{1, "SELECT 1"}, {1, "SELECT 'a;"}});
    QTest::newRow("non-ASCII") << QString::fromUtf8("SELECT 'ä€😀;';") << Expect({{1, "SELECT 'ä€😀;'"}});
  }
  void statements() {
    QFETCH(QString, script);
    QFETCH(QList<TSqlStatement>, expected);
    QCOMPARE(Shown(SplitSqlText(script)), Shown(expected));
    // Each piece size must give the same result as splitting at once.
    for (const int piece : {1, 2, 3, 7}) QCOMPARE(Shown(SplitInPieces(script, piece)), Shown(expected));
  }

  // A statement past the limit stops the splitter with the line it began on, and what is
  // held stays bounded by the limit, however much more is fed.
  void overlongStatementStops() {
    // Limit of 100; the INSERT grows past it while its quote is open.
    TSqlSplitter splitter(100);
    splitter.Feed(u"SELECT 1;\n\nINSERT INTO t VALUES ('");
    QVERIFY(splitter.HasStatement());
    QCOMPARE(splitter.TakeStatement().text, QStringLiteral("SELECT 1"));
    // 64,000 more characters arrive after the limit is passed, and the splitter keeps failing
    // instead of holding them.
    for (int i = 0; i < 1000; ++i) splitter.Feed(QString(64, QLatin1Char('x')));
    QVERIFY(splitter.Failed());
    QCOMPARE(splitter.ErrorLine(), 3);
    QVERIFY(splitter.Error().contains(QLatin1String("line 3")));
    // Finish after a failure releases nothing.
    splitter.Finish();
    QVERIFY(!splitter.HasStatement());
  }
};

QTEST_APPLESS_MAIN(TstSqlSplitter)
#include "tst_sql_splitter.moc"
