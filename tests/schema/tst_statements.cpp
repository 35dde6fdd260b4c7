/*
 * Checks the SQL text built by SchemaSql in schema/statements.h. Identifiers must come out
 * backtick-quoted with backticks doubled, and every value must pass through the quote function
 * handed in. Marked wraps each value in angle brackets, so a row shows exactly which parts went to
 * that function; QuoteValue is used where the real escaping matters. The same hostile database and
 * table names are reused across the rows. Further slots cover CREATE and DROP TRIGGER text, the
 * DEFINER clause, finding the body in SHOW CREATE TRIGGER output, and add-on table options chosen
 * by server version.
 */
#include <QtTest>

#include "schema/sql_text.h"
#include "schema/statements.h"

namespace {

// Marks where a value went, so a row shows that every value passed through the quote
// function the caller gave (the connection's escape, later) and through nothing else.
QString Marked(const QString& value) { return QLatin1Char('<') + value + QLatin1Char('>'); }

// Names that break hand-made quoting: a backtick, a quote, LIKE wildcards, a backslash
// and letters outside ASCII.
const QString kDb = QStringLiteral("d`b");
// Inside backticks the quote, %, _, backslash and ü need no escaping, so kTableQ only adds the
// surrounding backticks.
const QString kTable = QStringLiteral("t'%_\\ü");
// The single backtick of d`b is doubled inside the quoted name.
const QString kDbQ = QStringLiteral("`d``b`");
const QString kTableQ = QStringLiteral("`t'%_\\ü`");

// Schema and Table hold "ignored", so any statement that took the names from the trigger instead
// of its own arguments would show it. The body holds a backtick inside a literal, and
// CreateTrigger's expected text carries it through as written.
TStringTrigger Trigger() {
  TStringTrigger t;
  t.Name = QStringLiteral("tr`g");
  t.Schema = QStringLiteral("ignored");
  t.Table = QStringLiteral("ignored");
  t.Timing = QStringLiteral("BEFORE");
  t.Event = QStringLiteral("INSERT");
  t.Statement = QStringLiteral("SET NEW.a = 'x`y'");
  return t;
}

}  // namespace

class TstStatements : public QObject {
  Q_OBJECT

 private slots:
  // Each row builds its statement here, while the rows are made; the matching slot only compares
  // the two strings.
  void namesAreQuoted_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    using namespace SchemaSql;
    QTest::newRow("show create database") << ShowCreateDatabase(kDb) << "SHOW CREATE DATABASE " + kDbQ;
    QTest::newRow("create database") << CreateDatabaseIfNotExists(kDb) << "CREATE DATABASE IF NOT EXISTS " + kDbQ;
    // The bool picks SHOW FULL TABLES, which also lists each table's type, over the plain form.
    QTest::newRow("tables, old server") << ShowTables(kDb, false) << "SHOW TABLES FROM " + kDbQ;
    QTest::newRow("tables with type") << ShowTables(kDb, true) << "SHOW FULL TABLES FROM " + kDbQ;
    QTest::newRow("table status") << ShowTableStatus(kDb) << "SHOW TABLE STATUS FROM " + kDbQ;
    QTest::newRow("select all") << SelectAll(kDb, kTable) << "SELECT * FROM " + kDbQ + "." + kTableQ;
    QTest::newRow("first row") << SelectFirstRow(kDb, kTable) << "SELECT * FROM " + kDbQ + "." + kTableQ + " LIMIT 1";
    QTest::newRow("full fields") << ShowFullFields(kDb, kTable) << "SHOW FULL FIELDS FROM " + kDbQ + "." + kTableQ;
    QTest::newRow("describe") << Describe(kDb, kTable) << "DESCRIBE " + kDbQ + "." + kTableQ;
    QTest::newRow("index") << ShowIndex(kDb, kTable) << "SHOW INDEX FROM " + kDbQ + "." + kTableQ;
    QTest::newRow("create table") << ShowCreateTable(kDb, kTable) << "SHOW CREATE TABLE " + kDbQ + "." + kTableQ;
    QTest::newRow("drop table") << DropTableIfExists(kDb, kTable) << "DROP TABLE IF EXISTS " + kDbQ + "." + kTableQ;
    QTest::newRow("truncate") << TruncateTable(kDb, kTable) << "TRUNCATE TABLE " + kDbQ + "." + kTableQ;
    QTest::newRow("drop database") << DropDatabase(kDb) << "DROP DATABASE " + kDbQ;
    QTest::newRow("drop table, no IF EXISTS") << DropTable(kDb, kTable) << "DROP TABLE " + kDbQ + "." + kTableQ;
    QTest::newRow("drop view") << DropViewIfExists(kDb, kTable) << "DROP VIEW IF EXISTS " + kDbQ + "." + kTableQ;
    // This statement takes no version: its tail is latin1 with CRLF line breaks.
    QTest::newRow("raw triggers table")
        << CreateRawTriggersTable(kDb)
        << "CREATE TEMPORARY TABLE IF NOT EXISTS " + kDbQ +
               ".`raw_triggers`\r\n(\r\n`Desc` text\r\n) ENGINE=MyISAM DEFAULT CHARSET=latin1";
  }
  void namesAreQuoted() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // Patterns built from a name match that name only: % and _ are escaped before the
  // value is quoted.
  void likePatternsAreEscaped_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    using namespace SchemaSql;
    QTest::newRow("tables") << ShowTablesLike(kDb, true, "a%b_c\\", Marked)
                            << "SHOW FULL TABLES FROM " + kDbQ + " LIKE <a\\%b\\_c\\\\>";
    QTest::newRow("table status") << ShowTableStatusLike(kDb, "a%b_c", Marked)
                                  << "SHOW TABLE STATUS FROM " + kDbQ + " LIKE <a\\%b\\_c>";
    // With the program's own escape the backslashes are doubled once more for the literal.
    QTest::newRow("quoted literal") << ShowTablesLike("db", false, "o'k_1", QuoteValue)
                                    << "SHOW TABLES FROM `db` LIKE 'o\\'k\\\\_1'";
  }
  void likePatternsAreEscaped() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  void valuesGoThroughTheQuoteGiven_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    using namespace SchemaSql;
    // The booleans of a datatype reach the statement as the values 0 and 1 through the quote
    // function. Fields not set here come out as <0>.
    TUserDatatype d;
    d.Name = "money";
    d.From = "DECIMAL";
    d.Default = "0";
    d.Values = "10,2";
    d.Unsigned = true;
    TStringTrigger t = Trigger();
    // The trigger gets the real names here because the add-on insert takes schema and table from
    // the trigger itself.
    t.Schema = kDb;
    t.Table = kTable;
    // These lookups compare with =, so the % and _ of the table name reach Marked unescaped. Only
    // LIKE patterns are escaped.
    QTest::newRow("column defaults")
        << SelectColumnDefaults(kDb, kTable, Marked)
        << "SELECT `TABLE_NAME`, `COLUMN_NAME`, `COLUMN_DEFAULT` FROM `INFORMATION_SCHEMA`.`COLUMNS` WHERE "
           "`TABLE_SCHEMA` = <d`b> AND `TABLE_NAME` = <t'%_\\ü>";
    QTest::newRow("triggers view") << SelectTriggers(kDb, kTable, Marked)
                                   << "SELECT * FROM `INFORMATION_SCHEMA`.`TRIGGERS` WHERE `EVENT_OBJECT_SCHEMA`=<d`b> "
                                      "AND `EVENT_OBJECT_TABLE`=<t'%_\\ü>";
    // The session's previous sql_mode is copied into a user variable in the same SET that installs
    // the new mode.
    QTest::newRow("sql mode") << SaveAndSetSqlMode("ANSI_QUOTES", Marked)
                              << "SET @wendle_saved_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = <ANSI_QUOTES>";
    // The add-on database is an identifier, so its backtick is doubled; the other names are
    // values.
    QTest::newRow("add-on triggers") << SelectAddonTriggers("add`on", kDb, kTable, Marked)
                                     << "SELECT * FROM `add``on`.`triggers` WHERE `Db_name`=<d`b> AND "
                                        "`Table_name`=<t'%_\\ü>";
    QTest::newRow("add-on trigger insert")
        << InsertAddonTrigger("add`on", t, Marked)
        << "INSERT INTO `add``on`.`triggers` VALUES(<d`b>,<t'%_\\ü>,<tr`g>,<BEFORE>,<INSERT>,<SET NEW.a = 'x`y'>)";
    QTest::newRow("add-on trigger delete")
        << DeleteAddonTrigger("add`on", kDb, kTable, "tr`g", Marked)
        << "DELETE FROM `add``on`.`triggers` WHERE `Db_name`=<d`b> AND `Table_name`=<t'%_\\ü> AND "
           "`Trigger_name`=<tr`g>";
    QTest::newRow("datatype select") << SelectDatatype("a", "m'y", Marked)
                                     << "SELECT * FROM `a`.`datatypes` WHERE `Type_name`=<m'y>";
    QTest::newRow("datatype insert") << InsertDatatype("a", d, Marked)
                                     << "INSERT INTO `a`.`datatypes` VALUES(<money>,<DECIMAL>,<0>,<10,2>,<0>,<1>,<0>)";
    QTest::newRow("datatype update")
        << UpdateDatatype("a", "old", d, Marked)
        << "UPDATE `a`.`datatypes` SET `Type_name`=<money>, `Type_from`=<DECIMAL>, `Type_default`=<0>, "
           "`Type_values`=<10,2>, `Type_notnull`=<0>, `Type_unsigned`=<1>, `Type_zerofill`=<0> WHERE `Type_name`=<old>";
    QTest::newRow("datatype delete") << DeleteDatatype("a", "m'y", Marked)
                                     << "DELETE FROM `a`.`datatypes` WHERE `Type_name`=<m'y>";
    QTest::newRow("template select") << SelectTemplate("a", "t%", Marked)
                                     << "SELECT * FROM `a`.`templates` WHERE `Template_name`=<t%>";
    // Each type name becomes an enum member through the quote function, and the third argument is
    // appended as given as the statement's tail.
    QTest::newRow("datatypes table")
        << CreateDatatypesTable("a", {"INT", "SET"}, ") X", Marked)
        << "CREATE TABLE IF NOT EXISTS `a`.`datatypes`\r\n(\r\n`Type_name` char(32),\r\n`Type_from` enum(<INT>,<SET>),"
           "\r\n`Type_default` text,\r\n`Type_values` text,\r\n`Type_notnull` smallint,\r\n`Type_unsigned` smallint,"
           "\r\n`Type_zerofill` smallint,\r\nPRIMARY KEY  (`Type_name`)\r\n) X";
    // The file path and both terminators are values, so all three go through the quote function.
    QTest::newRow("trigger file")
        << LoadTriggerFile("a", "/var/lib/mysql/d/t.TRG", Marked)
        << QString("LOAD DATA INFILE </var/lib/mysql/d/t.TRG> INTO TABLE `a`.`raw_triggers` FIELDS TERMINATED BY <") +
               QChar(0xA6) + "> LINES TERMINATED BY <' '>";
  }
  void valuesGoThroughTheQuoteGiven() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // One template for every CREATE TRIGGER: servers with the triggers view name the
  // trigger in its database, older ones bare; the trigger's own Schema and Table never
  // reach the text.
  void createTrigger_data() {
    // nameInDatabase chooses `db`.`trigger` or the bare trigger name, and orReplace adds OR
    // REPLACE. A non-empty definer is placed between CREATE and the rest exactly as given. The
    // body follows FOR EACH ROW with a CRLF before and after it.
    QTest::addColumn<bool>("nameInDatabase");
    QTest::addColumn<bool>("orReplace");
    QTest::addColumn<QString>("definer");
    QTest::addColumn<QString>("expected");
    const QString tail = " BEFORE INSERT ON " + kDbQ + "." + kTableQ + " FOR EACH ROW \r\nSET NEW.a = 'x`y'\r\n";
    QTest::newRow("triggers view") << true << false << ""
                                   << "CREATE TRIGGER " + kDbQ + ".`tr``g`" + tail;
    QTest::newRow("old server") << false << false << ""
                                << "CREATE TRIGGER `tr``g`" + tail;
    QTest::newRow("replace") << true << true << ""
                             << "CREATE OR REPLACE TRIGGER " + kDbQ + ".`tr``g`" + tail;
    QTest::newRow("definer") << true << false << "DEFINER='u'@'h'"
                             << "CREATE DEFINER='u'@'h' TRIGGER " + kDbQ + ".`tr``g`" + tail;
  }
  void createTrigger() {
    QFETCH(bool, nameInDatabase);
    QFETCH(bool, orReplace);
    QFETCH(QString, definer);
    QFETCH(QString, expected);
    // Trigger() carries "ignored" as schema and table, yet the expected text names kDb and kTable,
    // so only the arguments are used.
    QCOMPARE(SchemaSql::CreateTrigger(kDb, kTable, Trigger(), nameInDatabase, orReplace, definer), expected);
  }

  void dropTriggerAndDefiner() {
    // With true the trigger is qualified by its database; with false it is qualified by the quoted
    // table name.
    QCOMPARE(SchemaSql::DropTrigger(kDb, kTable, "tr`g", true), "DROP TRIGGER " + kDbQ + ".`tr``g`");
    QCOMPARE(SchemaSql::DropTrigger(kDb, kTable, "tr`g", false), "DROP TRIGGER " + kTableQ + ".`tr``g`");
    // A user name may hold "@": the host is what follows the last one.
    QCOMPARE(SchemaSql::DefinerClause("a@b@localhost", Marked), QString("DEFINER=<a@b>@<localhost>"));
    // The user and host parts are quoted separately, so QuoteValue escapes the quote in o'k.
    QCOMPARE(SchemaSql::DefinerClause("o'k@%", QuoteValue), QString("DEFINER='o\\'k'@'%'"));
    // Text without any "@", or with nothing before it, gives no clause at all.
    QCOMPARE(SchemaSql::DefinerClause("nohost", Marked), QString());
    QCOMPARE(SchemaSql::DefinerClause("@host", Marked), QString());
  }

  // The body of SHOW CREATE TRIGGER's statement, as written: names that look like the
  // head's words, comments and an order clause do not move where it starts.
  void triggerBodyOfCreate_data() {
    // The words FOR EACH ROW are found only as keywords: a match inside backticks, double quotes,
    // string literals, block comments or -- comments is skipped. Any whitespace may stand between
    // the words, and the line break after them is not part of the body.
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain") << "CREATE DEFINER=`u`@`%` TRIGGER d.tr BEFORE INSERT ON d.t FOR EACH ROW SET NEW.a = 1"
                           << "SET NEW.a = 1";
    QTest::newRow("names holding the words")
        << "CREATE DEFINER=`a for each row`@`h` trigger `for each row` before update on `d`.`t ``for each row` "
           "for   each\nrow\n  BEGIN SET NEW.s = 'C:\\dir\\new'; END"
        << "BEGIN SET NEW.s = 'C:\\dir\\new'; END";
    QTest::newRow("ansi quotes and a comment")
        << "CREATE DEFINER=`u`@`h` TRIGGER \"for each row\" /* for each row */ AFTER DELETE ON t -- for each row\n"
           "FOR EACH ROW\r\nDELETE FROM x WHERE y = 'for each row'"
        << "DELETE FROM x WHERE y = 'for each row'";
    // A FOLLOWS clause and its name after FOR EACH ROW are skipped, so the body starts at SET.
    QTest::newRow("order clause")
        << "CREATE DEFINER=`u`@`h` TRIGGER t2 BEFORE INSERT ON t FOR EACH ROW FOLLOWS `t 1` SET @a = 1"
        << "SET @a = 1";
    // Only the whole word FOLLOWS counts as an order clause; followsx is the start of the body.
    QTest::newRow("a body that starts like an order word")
        << "CREATE DEFINER=`u`@`h` TRIGGER t2 BEFORE INSERT ON t FOR EACH ROW followsx: BEGIN END"
        << "followsx: BEGIN END";
    // Without FOR EACH ROW the result is a null QString.
    QTest::newRow("no body") << "CREATE TRIGGER t BEFORE INSERT ON t" << QString();
  }
  void triggerBodyOfCreate() {
    QFETCH(QString, create);
    QFETCH(QString, body);
    QCOMPARE(SchemaSql::TriggerBodyOfCreate(create), body);
  }

  void addonTableOptionsFollowTheServerVersion_data() {
    // Versions are written as major * 10000 + minor * 100 + patch: 50503 is 5.5.3, the first row
    // that expects utf8mb4. 0, meaning unknown, falls back to latin1.
    QTest::addColumn<unsigned long>("version");
    QTest::addColumn<QString>("charset");
    QTest::newRow("unknown") << 0ul << "latin1";
    QTest::newRow("5.1") << 50173ul << "latin1";
    QTest::newRow("5.5.2") << 50502ul << "latin1";
    QTest::newRow("5.5.3") << 50503ul << "utf8mb4";
    QTest::newRow("MariaDB 10.11") << 101106ul << "utf8mb4";
    QTest::newRow("MySQL 8") << 80036ul << "utf8mb4";
  }
  void addonTableOptionsFollowTheServerVersion() {
    QFETCH(unsigned long, version);
    QFETCH(QString, charset);
    QCOMPARE(SchemaSql::AddonTableOptions(version), ") ENGINE=MyISAM DEFAULT CHARSET=" + charset);
    // Both add-on table statements end with the options string they are given, so the charset
    // picked by version reaches them.
    QVERIFY(SchemaSql::CreateAddonTriggersTable("a", SchemaSql::AddonTableOptions(version)).endsWith(charset));
    QVERIFY(SchemaSql::CreateTemplatesTable("a", SchemaSql::AddonTableOptions(version)).endsWith(charset));
  }
};

QTEST_APPLESS_MAIN(TstStatements)
#include "tst_statements.moc"
