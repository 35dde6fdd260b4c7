/*
 * Checks, as a Qt Test data-driven suite, that the DdlSql builders for database, rename, copy and
 * information-schema statements give exact SQL text. It also checks that the create-database,
 * copy-table and move-table dialogs enable their widgets and OK button according to what is
 * entered. Each builders_data row calls its builder while the row is added and stores the result
 * next to the expected text, so builders only compares two strings and a mismatch is reported
 * under the row name. The dialog tests drive widgets through accessor methods and pass Options()
 * or DatabaseName() back into the same builders. kOdd and Quote are shared by many rows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "ddl/copy_table_dialog.h"
#include "ddl/database_dialog.h"
#include "ddl/database_statements.h"
#include "ddl/move_table_dialog.h"

// The statement builders of the database and whole-table commands, with names that need
// quoting, and the enabling rules of their three dialogs.
class TstDatabaseStatements : public QObject {
  Q_OBJECT

 private slots:
  void builders_data();
  void builders();
  void generatedColumnsAreRecognised_data();
  void generatedColumnsAreRecognised();
  void databaseDialogFollowsTheCharset();
  void databaseDialogShowsProperties();
  void databaseDialogOnOldServers();
  void copyDialogRefusesOnlyTheSourceItself();
  void moveDialogNeverOffersTheOwnDatabase();
};

namespace {
// Holds a backtick, a single quote, a non-ASCII letter, a double quote and a dot. Each row using
// it shows that only the backtick is doubled inside backtick quoting and the rest passes through
// unchanged.
const QString kOdd = QStringLiteral("we`ird 'ö\".x");
// The value quoter handed to the information-schema builders wraps the text in single quotes and
// doubles any inner single quote, so "d'x" becomes 'd''x', as the expected WHERE clauses show.
QString Quote(const QString& v) { return "'" + QString(v).replace("'", "''") + "'"; }
}  // namespace

void TstDatabaseStatements::builders_data() {
  QTest::addColumn<QString>("actual");
  QTest::addColumn<QString>("expected");
  using DdlSql::TDatabaseOptions;
  // Empty options write no charset or collation clause. The name is backtick-quoted with its inner
  // backtick doubled.
  QTest::newRow("create database without options")
      << DdlSql::CreateDatabase(kOdd, {}) << "CREATE DATABASE `we``ird 'ö\".x`";
  // "<default>" in either slot counts as no choice, so even with both DEFAULT flags set no clause
  // is written.
  QTest::newRow("<default> writes no clause")
      << DdlSql::CreateDatabase("d", TDatabaseOptions{"<default>", true, "<default>", true}) << "CREATE DATABASE `d`";
  // The second and fourth fields are the DEFAULT flags for charset and collation. Here only the
  // charset flag is true, so DEFAULT comes before CHARACTER SET alone.
  QTest::newRow("default charset, plain collation")
      << DdlSql::CreateDatabase("d", TDatabaseOptions{"latin1", true, "latin1_bin", false})
      << "CREATE DATABASE `d` DEFAULT CHARACTER SET latin1 COLLATE latin1_bin";
  // The mirror case on ALTER DATABASE: DEFAULT comes only before COLLATE.
  QTest::newRow("plain charset, default collation")
      << DdlSql::AlterDatabase(kOdd, TDatabaseOptions{"utf8mb4", false, "utf8mb4_bin", true})
      << "ALTER DATABASE `we``ird 'ö\".x` CHARACTER SET utf8mb4 DEFAULT COLLATE utf8mb4_bin";
  // A charset holding more than a single server word, here a semicolon and further words, is
  // dropped. The valid collation is still written, so such text never reaches the statement.
  QTest::newRow("a charset that is no server word is left out")
      << DdlSql::CreateDatabase("d", TDatabaseOptions{"latin1; DROP DATABASE x", false, "latin1_bin", false})
      << "CREATE DATABASE `d` COLLATE latin1_bin";
  // RenameTable takes the source database and table, then the target database and table, and
  // quotes each identifier on its own.
  QTest::newRow("rename table across databases")
      << DdlSql::RenameTable(kOdd, "t`1", "n", "t`1") << "RENAME TABLE `we``ird 'ö\".x`.`t``1` TO `n`.`t``1`";
  // AlterTableRename returns two lines, joined here with a newline. The target is qualified with
  // the source's own database.
  QTest::newRow("alter table rename stays in its database")
      << DdlSql::AlterTableRename(kOdd, "a", "b`c").join('\n')
      << "ALTER TABLE `we``ird 'ö\".x`.`a`\n   RENAME TO `we``ird 'ö\".x`.`b``c`";
  // CreateTableLike takes the new database and table first and the source second.
  QTest::newRow("create table like") << DdlSql::CreateTableLike("n", "t_1", kOdd, "t")
                                     << "CREATE TABLE `n`.`t_1` LIKE `we``ird 'ö\".x`.`t`";
  // The same quoted list is used for the INSERT and for the SELECT, so each source column goes
  // into the same-named target column.
  QTest::newRow("copy rows by column") << DdlSql::CopyRows("n", "t_1", "d", "t", {"id", "na`me"})
                                       << "INSERT INTO `n`.`t_1` (`id`,`na``me`) SELECT `id`,`na``me` FROM `d`.`t`";
  // An empty column list writes no INSERT column list and uses SELECT *, so rows land by column
  // position.
  QTest::newRow("copy rows without columns")
      << DdlSql::CopyRows("n", "t_1", "d", "t", {}) << "INSERT INTO `n`.`t_1` SELECT * FROM `d`.`t`";
  // Saves the session sql_mode in a user variable, then appends NO_AUTO_VALUE_ON_ZERO. NULLIF
  // turns an empty mode into NULL, which CONCAT_WS skips, so no leading comma appears. Under this
  // mode a copied 0 in an auto-increment column stays 0.
  QTest::newRow("keep zero in auto-increment columns")
      << DdlSql::KeepZeroAutoIncrement()
      << "SET @wendle_saved_sql_mode = @@SESSION.sql_mode, SESSION sql_mode = CONCAT_WS(',', "
         "NULLIF(@@SESSION.sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')";
  // The information-schema readers take the quoter as a parameter and put schema and table names
  // in as string values, not identifiers. Rows are returned in column order.
  QTest::newRow("copy columns read")
      << DdlSql::SelectCopyColumns("d'x", "t", Quote)
      << "SELECT `COLUMN_NAME`, `EXTRA` FROM `INFORMATION_SCHEMA`.`COLUMNS` WHERE `TABLE_SCHEMA` = 'd''x' AND "
         "`TABLE_NAME` = 't' ORDER BY `ORDINAL_POSITION`";
  QTest::newRow("database defaults read")
      << DdlSql::SelectDatabaseDefaults("d'x", Quote)
      << "SELECT `DEFAULT_CHARACTER_SET_NAME`, `DEFAULT_COLLATION_NAME` FROM `INFORMATION_SCHEMA`.`SCHEMATA` WHERE "
         "`SCHEMA_NAME` = 'd''x'";
  // Each branch yields a kind label and a name. Tables and views are split by TABLE_TYPE, and
  // routines report their own ROUTINE_TYPE.
  QTest::newRow("database objects read")
      << DdlSql::SelectDatabaseObjects("d'x", Quote)
      << "SELECT 'TABLE' AS `KIND`, `TABLE_NAME` AS `NAME` FROM `INFORMATION_SCHEMA`.`TABLES` WHERE `TABLE_SCHEMA` = "
         "'d''x' AND `TABLE_TYPE` <> 'VIEW' UNION ALL SELECT 'VIEW', `TABLE_NAME` FROM `INFORMATION_SCHEMA`.`TABLES` "
         "WHERE `TABLE_SCHEMA` = 'd''x' AND `TABLE_TYPE` = 'VIEW' UNION ALL SELECT `ROUTINE_TYPE`, `ROUTINE_NAME` FROM "
         "`INFORMATION_SCHEMA`.`ROUTINES` WHERE `ROUTINE_SCHEMA` = 'd''x' UNION ALL SELECT 'TRIGGER', `TRIGGER_NAME` "
         "FROM `INFORMATION_SCHEMA`.`TRIGGERS` WHERE `TRIGGER_SCHEMA` = 'd''x' UNION ALL SELECT 'EVENT', `EVENT_NAME` "
         "FROM `INFORMATION_SCHEMA`.`EVENTS` WHERE `EVENT_SCHEMA` = 'd''x'";
  // The script creates the new database with the given options, renames each listed table into it,
  // then drops the old database. Each line ends with a semicolon.
  QTest::newRow("rename database script")
      << DdlSql::RenameDatabaseScript("d1", kOdd, TDatabaseOptions{"latin1", false, "latin1_bin", false}, {"a", "b"})
             .join('\n')
      << "CREATE DATABASE `we``ird 'ö\".x` CHARACTER SET latin1 COLLATE latin1_bin;\n"
         "RENAME TABLE `d1`.`a` TO `we``ird 'ö\".x`.`a`;\n"
         "RENAME TABLE `d1`.`b` TO `we``ird 'ö\".x`.`b`;\n"
         "DROP DATABASE `d1`;";
  // With no tables the script is only create then drop, and empty options write no clause.
  QTest::newRow("rename database script without tables")
      << DdlSql::RenameDatabaseScript("d1", "d2", {}, {}).join('\n') << "CREATE DATABASE `d2`;\nDROP DATABASE `d1`;";
  // The server's SHOW CREATE DATABASE text is used unchanged, version comment included, followed
  // by a USE of the database.
  QTest::newRow("show create database head from the server's text")
      << DdlSql::CreateDatabaseScriptHead(
             kOdd, "CREATE DATABASE `we``ird 'ö\".x` /*!40100 DEFAULT CHARACTER SET latin1 COLLATE latin1_bin */")
             .join('\n')
      << "CREATE DATABASE `we``ird 'ö\".x` /*!40100 DEFAULT CHARACTER SET latin1 COLLATE latin1_bin */;\n"
         "USE `we``ird 'ö\".x`;";
  // An empty server text falls back to a bare CREATE DATABASE with the quoted name.
  QTest::newRow("show create database head without it")
      << DdlSql::CreateDatabaseScriptHead("d", "").join('\n') << "CREATE DATABASE `d`;\nUSE `d`;";
}

void TstDatabaseStatements::builders() {
  QFETCH(QString, actual);
  QFETCH(QString, expected);
  QCOMPARE(actual, expected);
}

void TstDatabaseStatements::generatedColumnsAreRecognised_data() {
  QTest::addColumn<QString>("extra");
  QTest::addColumn<bool>("generated");
  QTest::newRow("plain") << "" << false;
  QTest::newRow("auto_increment") << "auto_increment" << false;
  QTest::newRow("invisible") << "INVISIBLE" << false;
  QTest::newRow("on update") << "on update current_timestamp()" << false;
  QTest::newRow("MySQL virtual") << "VIRTUAL GENERATED" << true;
  QTest::newRow("MySQL stored") << "STORED GENERATED" << true;
  QTest::newRow("old MariaDB virtual") << "VIRTUAL" << true;
  QTest::newRow("old MariaDB persistent") << "PERSISTENT" << true;
}

void TstDatabaseStatements::generatedColumnsAreRecognised() {
  QFETCH(QString, extra);
  QFETCH(bool, generated);
  QCOMPARE(DdlSql::IsGeneratedExtra(extra), generated);
}

// The arguments are the charsets, all collations, and a flag that enables charset choice. The
// collation box lists only the collations of the chosen charset.
void TstDatabaseStatements::databaseDialogFollowsTheCharset() {
  TfrmCreateDatabase dialog({"latin1", "utf8", "utf8mb4"},
                            {"latin1_swedish_ci", "latin1_bin", "utf8_general_ci", "utf8mb4_bin", "utf8mb4_general_ci"},
                            true);
  // An empty name keeps OK off. With charset <default>, the collation box holds only <default> and
  // both DEFAULT checkboxes are off.
  QVERIFY(!dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.CharsetBox()->currentText(), QString("<default>"));
  QCOMPARE(dialog.CollationBox()->count(), 1);
  QVERIFY(!dialog.CollationBox()->isEnabled());
  QVERIFY(!dialog.DefaultCharsetBox()->isEnabled());
  dialog.NameEdit()->setText("n");
  QVERIFY(dialog.OkButton()->isEnabled());
  // A dialog left at <default> produces an empty options clause.
  QCOMPARE(DdlSql::DatabaseOptionsClause(dialog.Options()), QString());

  // utf8 offers its own collations, not utf8mb4's.
  dialog.CharsetBox()->setCurrentText("utf8");
  // Reads every entry so the whole list is compared, including the <default> entry kept first.
  QStringList collations;
  for (int i = 0; i < dialog.CollationBox()->count(); ++i) collations << dialog.CollationBox()->itemText(i);
  QCOMPARE(collations, (QStringList{"<default>", "utf8_general_ci"}));

  dialog.CharsetBox()->setCurrentText("latin1");
  QVERIFY(dialog.DefaultCharsetBox()->isEnabled());
  // Ticking DEFAULT for the charset leaves the collation's DEFAULT box off while the collation is
  // <default>. Choosing latin1_bin turns that box on.
  dialog.DefaultCharsetBox()->setChecked(true);
  QVERIFY(!dialog.DefaultCollationBox()->isEnabled());
  dialog.CollationBox()->setCurrentText("latin1_bin");
  QVERIFY(dialog.DefaultCollationBox()->isEnabled());
  QCOMPARE(DdlSql::CreateDatabase(dialog.DatabaseName(), dialog.Options()),
           QString("CREATE DATABASE `n` DEFAULT CHARACTER SET latin1 COLLATE latin1_bin"));
  // Back to <default>: the boxes are unticked and off.
  dialog.CharsetBox()->setCurrentIndex(0);
  QVERIFY(!dialog.DefaultCharsetBox()->isChecked() && !dialog.DefaultCharsetBox()->isEnabled());
  QCOMPARE(DdlSql::DatabaseOptionsClause(dialog.Options()), QString());
}

// ShowProperties fills the dialog for an existing database and makes the name read-only. The
// charset is matched regardless of letter case, so "LATIN1" selects latin1. OK is on because the
// name is filled.
void TstDatabaseStatements::databaseDialogShowsProperties() {
  TfrmCreateDatabase dialog({"latin1", "utf8mb4"}, {"latin1_swedish_ci", "latin1_bin", "utf8mb4_bin"}, true);
  dialog.ShowProperties(kOdd, "LATIN1", "latin1_bin");
  QVERIFY(dialog.NameEdit()->isReadOnly());
  QCOMPARE(dialog.NameEdit()->text(), kOdd);
  QCOMPARE(dialog.CharsetBox()->currentText(), QString("latin1"));
  QCOMPARE(dialog.CollationBox()->currentText(), QString("latin1_bin"));
  QVERIFY(dialog.OkButton()->isEnabled());
  // A collation that the dialog does not list falls back to <default> instead of being added.
  TfrmCreateDatabase unknown({"latin1"}, {"latin1_bin"}, true);
  unknown.ShowProperties("d", "latin1", "latin1_nowhere");
  QCOMPARE(unknown.CollationBox()->currentText(), QString("<default>"));
}

// With false as the third argument the charset box is off, Options give no clause, and the
// statement is bare.
void TstDatabaseStatements::databaseDialogOnOldServers() {
  TfrmCreateDatabase dialog({"latin1"}, {"latin1_bin"}, false);
  QVERIFY(!dialog.CharsetBox()->isEnabled());
  dialog.NameEdit()->setText("n");
  QCOMPARE(DdlSql::CreateDatabase(dialog.DatabaseName(), dialog.Options()), QString("CREATE DATABASE `n`"));
}

// The arguments are the databases, the source database, the source table and the tables already in
// it. The proposed name takes the first free _N suffix, compared regardless of letter case: T_1
// blocks t_1, so t_2 is offered.
void TstDatabaseStatements::copyDialogRefusesOnlyTheSourceItself() {
  TfrmCopyTable dialog({"a", "d"}, "d", "t", {"t", "T_1", "x"});
  QCOMPARE(dialog.DatabaseBox()->currentText(), QString("d"));
  QCOMPARE(dialog.NameEdit()->text(), QString("t_2"));  // t_1 is taken, letter case ignored
  QVERIFY(!dialog.WithData());
  QVERIFY(dialog.OkButton()->isEnabled());
  // Only the source itself is refused, meaning the same database and the exact same name, and the
  // edit turns red. "T" differs in letter case and is accepted. Choosing database "a" makes "t"
  // valid again, and an empty name is refused.
  dialog.NameEdit()->setText("t");
  QVERIFY(!dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.NameEdit()->styleSheet(), QString("color: red"));
  dialog.NameEdit()->setText("T");
  QVERIFY(dialog.OkButton()->isEnabled());
  dialog.NameEdit()->setText("t");
  dialog.DatabaseBox()->setCurrentText("a");
  QVERIFY(dialog.OkButton()->isEnabled());
  dialog.NameEdit()->clear();
  QVERIFY(!dialog.OkButton()->isEnabled());
}

void TstDatabaseStatements::moveDialogNeverOffersTheOwnDatabase() {
  // The dialog's own database is removed from the list, leaving a and b. OK stays off until a row
  // is chosen, and row 1 of this list is b.
  TfrmMoveTable dialog({"a", "own", "b"}, "own");
  QCOMPARE(dialog.DatabaseList()->count(), 2);
  QVERIFY(dialog.DatabaseList()->findItems("own", Qt::MatchExactly).isEmpty());
  QVERIFY(!dialog.OkButton()->isEnabled());
  dialog.DatabaseList()->setCurrentRow(1);
  QVERIFY(dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.TargetDatabase(), QString("b"));
}

// QTEST_MAIN creates a full application object, which the dialog widgets need.
QTEST_MAIN(TstDatabaseStatements)
#include "tst_database_statements.moc"
