/*
 * Checks that the ServerSql builders give exact statement texts, one data row per builder, all
 * compared by the single texts() slot. Builders that take a quoting function get either QuoteValue
 * or Marked. Marked only wraps its input in angle brackets, so the expected text shows exactly
 * what was handed to the quoter.
 */
#include <QtTest>

#include "core/server_statements.h"
#include "schema/sql_text.h"

namespace {

QString Marked(const QString& value) { return QLatin1Char('<') + value + QLatin1Char('>'); }

}  // namespace

class TstServerStatements : public QObject {
  Q_OBJECT

 private slots:
  void texts_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    using namespace ServerSql;
    QTest::newRow("connection charset") << SetCharacterSet("utf8mb4") << "SET CHARACTER SET utf8mb4";
    QTest::newRow("global charset variable")
        << SetCharsetVariable("character_set_server", true, "latin1") << "SET @@global.character_set_server=latin1;";
    QTest::newRow("session charset variable")
        << SetCharsetVariable("character_set_results", false, "utf8") << "SET @@local.character_set_results=utf8;";
    QTest::newRow("read global") << SelectVariable("character_set_client", true)
                                 << "SELECT @@global.character_set_client";
    QTest::newRow("read session") << SelectVariable("character_set_client", false)
                                  << "SELECT @@session.character_set_client";
    // The variable of 4.0 servers: its "_" must not match any character.
    QTest::newRow("one variable") << ShowVariablesLike("character_sets", Marked)
                                  << "SHOW VARIABLES LIKE <character\\_sets>";
    // LIKE wildcards are escaped before quoting, and QuoteValue then escapes again: a%'b becomes
    // a\%'b, then 'a\\%\'b'.
    QTest::newRow("wildcards and quote") << ShowVariablesLike("a%'b", QuoteValue) << "SHOW VARIABLES LIKE 'a\\\\%\\'b'";
    QTest::newRow("accounts") << SelectAccounts() << "SELECT * FROM `mysql`.`user`";
    // User and host reach the quoter as they are, quote and backtick included; the % in the host
    // is not escaped here.
    QTest::newRow("one account") << SelectAccount("o'k`", "%.example", Marked)
                                 << "SELECT * FROM `mysql`.`user` WHERE `User`=<o'k`> AND `Host`=<%.example>";
    QTest::newRow("functions") << SelectFunctions() << "SELECT * FROM `mysql`.`func`";
    QTest::newRow("help, the word a value") << Help("it's `x`", Marked) << "HELP <it's `x`>";
    QTest::newRow("process list") << ShowProcessList() << "SHOW PROCESSLIST";
    // Non-ASCII passes through unchanged; only the quote gets escaped.
    QTest::newRow("one function") << SelectFunction("fünf'", QuoteValue)
                                  << "SELECT * FROM `mysql`.`func` WHERE `name`='fünf\\''";
  }
  void texts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }
};

// No application object is made, as the builders need none.
QTEST_APPLESS_MAIN(TstServerStatements)
#include "tst_server_statements.moc"
