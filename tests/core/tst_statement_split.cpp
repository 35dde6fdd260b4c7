/*
 * Checks through one data-driven test that SplitStatements cuts SQL text at semicolons outside
 * quotes and comments, trims each piece, and drops pieces that are empty or hold only comments.
 */
#include <QtTest>

#include "core/statement_split.h"

class TestStatementSplit final : public QObject {
  Q_OBJECT

 private slots:
  void splitsWhereTheServerDoes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("one, no semicolon") << "SELECT 1" << QStringList{"SELECT 1"};
    // Surrounding whitespace is trimmed, and the empty piece between ";;" is dropped.
    QTest::newRow("several, blanks and empties") << " USE db;\nSELECT 1 ;; UPDATE t SET a=1;\n"
                                                 << QStringList{"USE db", "SELECT 1", "UPDATE t SET a=1"};
    QTest::newRow("quoted texts") << "SELECT 'a;b', \"c;\\\"d\", 'it''s;'; SELECT 2"
                                  << QStringList{"SELECT 'a;b', \"c;\\\"d\", 'it''s;'", "SELECT 2"};
    // Inside backticks a backslash is an ordinary character, so the first name ends at the
    // backtick after it; a doubled backtick stays inside.
    QTest::newRow("quoted names, no backslash escape")
        << "SELECT `a;\\`, `b``;`; SELECT 3" << QStringList{"SELECT `a;\\`, `b``;`", "SELECT 3"};
    // A leading comment stays with the statement after it, while "--1" with no space after the
    // dashes is not a comment.
    QTest::newRow("comments") << "SELECT 1 -- a;b\n; # c;d\nSELECT /* e;f */ 2; SELECT 3--1;"
                              << QStringList{"SELECT 1 -- a;b", "# c;d\nSELECT /* e;f */ 2", "SELECT 3--1"};
    QTest::newRow("open quote to the end") << "SELECT 'a;b" << QStringList{"SELECT 'a;b"};
    QTest::newRow("nothing") << " ;\n; " << QStringList{};
    QTest::newRow("trailing comments are no statement")
        << "SELECT 1; -- done\n/* and */ # over" << QStringList{"SELECT 1"};
    QTest::newRow("version comment is code") << "SELECT 1; /*!40101 SET @a=1 */"
                                             << QStringList{"SELECT 1", "/*!40101 SET @a=1 */"};
  }
  void splitsWhereTheServerDoes() {
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(SplitStatements(text), statements);
  }
};

QTEST_GUILESS_MAIN(TestStatementSplit)
#include "tst_statement_split.moc"
