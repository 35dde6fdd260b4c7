/*
 * Checks, case by case, the DdlSql builders for column, index, key, foreign-key, table-creation
 * and table-option statements. It also checks the parsers that read a column definition, index
 * options, a generated clause, a CHECK and an SRID back out of SHOW CREATE TABLE text.
 * builders_data stores each builder's result as a list of lines, and builders joins them with
 * newlines before comparing, so both the text and the line breaks are fixed. Other data-driven
 * pairs cover the server-version rule for RENAME COLUMN, proposed field names and length ranges
 * per type. Runs without widgets.
 */
#include <QtTest>

#include "ddl/field_editor.h"
#include "ddl/statements.h"
#include "ddl/structure_flow.h"
#include "schema/field_definition.h"
#include "schema/sql_text.h"
#include "schema/type_codes.h"

// The statement builders of the structure commands, case by case: names with backticks,
// quotes and non-ASCII letters, positions, index and key forms, and reading a column's
// definition back out of SHOW CREATE TABLE.
class TstDdlStatements : public QObject {
  Q_OBJECT

 private slots:
  void builders_data();
  void builders();
  void indexOptionsFromCreate_data();
  void indexOptionsFromCreate();
  void indexOptionsWithAnotherMethod_data();
  void indexOptionsWithAnotherMethod();
  void columnDefinitionFromCreate_data();
  void columnDefinitionFromCreate();
  void columnExtras_data();
  void columnExtras();
  void columnClauseKeepsGeneratedAndCheck();
  void renameColumnByServerVersion_data();
  void renameColumnByServerVersion();
  void proposeName_data();
  void proposeName();
  void lengthRange_data();
  void lengthRange();
};

namespace {
// Fills the three version parts and sets versionClass to 3 for major 5 and above and to 2 below
// that. Every row here has major 5 or more, so every row gets 3.
TServerVersion Version(int major, int minor, int release) {
  TServerVersion v;
  v.major = major;
  v.minor = minor;
  v.release = release;
  v.versionClass = major >= 5 ? 3 : 2;
  return v;
}
}  // namespace

void TstDdlStatements::builders_data() {
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QString>("expected");
  // Carries a backtick, single and double quotes and a non-ASCII letter; only the backtick is
  // doubled in the output.
  const QString odd = QStringLiteral("we`ird 'ö\"");
  // With no position, no FIRST or AFTER is written, so the column goes at the end.
  QTest::newRow("add column at the end") << DdlSql::AddColumn("d", "t", "`c` INT NOT NULL")
                                         << "ALTER TABLE `d`.`t`\nADD COLUMN `c` INT NOT NULL";
  QTest::newRow("add column after another")
      << DdlSql::AddColumn("d", "t", "`c` INT NOT NULL", DdlSql::TColumnPosition::AfterColumn(odd))
      << "ALTER TABLE `d`.`t`\nADD COLUMN `c` INT NOT NULL AFTER `we``ird 'ö\"`";
  // ChangeColumn writes the old name before the new definition even when the name is unchanged, as
  // CHANGE COLUMN requires.
  QTest::newRow("change column first") << DdlSql::ChangeColumn(odd, "t", "a", "`a` INT NULL",
                                                               DdlSql::TColumnPosition::AtFirst())
                                       << "ALTER TABLE `we``ird 'ö\"`.`t`\nCHANGE COLUMN `a` `a` INT NULL FIRST";
  QTest::newRow("rename column") << DdlSql::RenameColumn("d", "t", "a`b", odd)
                                 << "ALTER TABLE `d`.`t`\nRENAME COLUMN `a``b` TO `we``ird 'ö\"`";
  QTest::newRow("drop column") << DdlSql::DropColumn("d", "t", "c") << "ALTER TABLE `d`.`t`\nDROP COLUMN `c`";
  // Only the exact name PRIMARY drops the primary key through ALTER TABLE. The match is
  // case-sensitive, so "primary" is dropped as an ordinary index with DROP INDEX.
  QTest::newRow("drop the primary key") << DdlSql::DropIndex("d", "t", "PRIMARY")
                                        << "ALTER TABLE `d`.`t` DROP PRIMARY KEY";
  QTest::newRow("an index named primary in small letters")
      << DdlSql::DropIndex("d", "t", "primary") << "DROP INDEX `primary` ON `d`.`t`";

  TMyIndex prefix;
  prefix.Name = "idx";
  prefix.Columns = QStringList{"c"};
  // A SubPart of 10 is written as the prefix length (10) after the single column.
  prefix.SubPart = 10;
  QTest::newRow("create index with a prefix")
      << DdlSql::CreateIndex("d", "t", prefix) << "CREATE INDEX `idx` ON `d`.`t` (`c`(10))";
  // The copy keeps SubPart 10, yet with two columns no prefix is written. The HASH method is not
  // rendered by CreateIndex.
  TMyIndex unique = prefix;
  unique.Kind = citUnique;
  unique.Method = itHASH;
  unique.Columns = QStringList{"a", "b"};
  QTest::newRow("unique on two columns: no prefix, the method not rendered")
      << DdlSql::CreateIndex("d", "t", unique) << "CREATE UNIQUE INDEX `idx` ON `d`.`t` (`a`,`b`)";
  TMyIndex fulltext;
  fulltext.Name = "ft";
  fulltext.Kind = citFulltext;
  fulltext.Columns = QStringList{"body"};
  // ReplaceIndex drops the old index and adds the new one in a single ALTER TABLE, with the
  // clauses separated by a comma and a newline.
  QTest::newRow("replace an index in one statement")
      << DdlSql::ReplaceIndex("d", "t", "old`one", fulltext)
      << "ALTER TABLE `d`.`t`\nDROP INDEX `old``one`,\nADD FULLTEXT KEY `ft` (`body`)";
  TMyIndex spatial;
  spatial.Name = "sp";
  spatial.Kind = citSpatial;
  spatial.Columns = QStringList{"g"};
  // Even with SubPart 32, a spatial key gets no prefix.
  spatial.SubPart = 32;
  QTest::newRow("a spatial key never takes a prefix")
      << DdlSql::ReplaceIndex("d", "t", "sp", spatial)
      << "ALTER TABLE `d`.`t`\nDROP INDEX `sp`,\nADD SPATIAL KEY `sp` (`g`)";
  TMyIndex descending;
  descending.Name = "k";
  descending.Columns = QStringList{"a", "b"};
  // Parts takes precedence over Columns. Each part carries its own prefix length, where 0 means
  // none, and its own order, so a becomes (5) DESC and b gets nothing.
  descending.Parts = {TIndexPart{"a", {}, 5, isDesc}, TIndexPart{"b", {}, 0, isNone}};
  QTest::newRow("descending and prefix parts as read")
      << DdlSql::ReplaceIndex("d", "t", "k", descending)
      << "ALTER TABLE `d`.`t`\nDROP INDEX `k`,\nADD KEY `k` (`a`(5) DESC,`b`)";
  // The option text is trimmed of surrounding spaces and appended after the column list.
  QTest::newRow("replace an index keeping its options")
      << DdlSql::ReplaceIndex("d", "t", "k", descending, " COMMENT 'x' IGNORED ")
      << "ALTER TABLE `d`.`t`\nDROP INDEX `k`,\nADD KEY `k` (`a`(5) DESC,`b`) COMMENT 'x' IGNORED";
  // The bool tells whether a primary key exists. False gives a single ADD, and true first drops
  // the old key in the same statement.
  QTest::newRow("define a primary key on a table without one")
      << DdlSql::DefinePrimaryKey("d", "t", false, {"a", "b`c"}) << "ALTER TABLE `d`.`t`\nADD PRIMARY KEY (`a`,`b``c`)";
  QTest::newRow("replace the primary key in one statement")
      << DdlSql::DefinePrimaryKey("d", "t", true, {"a"})
      << "ALTER TABLE `d`.`t`\nDROP PRIMARY KEY,\nADD PRIMARY KEY (`a`)";

  // A symbol produces ADD CONSTRAINT. With no referenceDatabase, the referenced table is qualified
  // with the table's own database d.
  DdlSql::TForeignKeyInput key;
  key.symbol = "fk1";
  key.columns = QStringList{"a"};
  key.referenceTable = "t2";
  key.referenceColumns = QStringList{"x"};
  key.onDelete = "CASCADE";
  QTest::newRow("foreign key with a symbol and ON DELETE")
      << DdlSql::AddForeignKey("d", "t", key)
      << "ALTER TABLE `d`.`t` ADD CONSTRAINT `fk1` FOREIGN KEY (`a`) REFERENCES `d`.`t2` (`x`) ON DELETE CASCADE";
  // With only an id, the name follows FOREIGN KEY. Actions are checked against known words: "set
  // null" is kept in upper case, and "DROP TABLE x" is left out entirely.
  DdlSql::TForeignKeyInput bare;
  bare.id = "i`d";
  bare.columns = QStringList{"a", "b"};
  bare.referenceDatabase = "o";
  bare.referenceTable = "r";
  bare.referenceColumns = QStringList{"x", "y"};
  bare.onUpdate = "set null";
  bare.onDelete = "DROP TABLE x";
  QTest::newRow("foreign key with an id; an unknown action is left out")
      << DdlSql::AddForeignKey("d", "t", bare)
      << "ALTER TABLE `d`.`t` ADD FOREIGN KEY `i``d` (`a`,`b`) REFERENCES `o`.`r` (`x`,`y`) ON UPDATE SET NULL";

  // QuoteValue escapes a single quote with a backslash, as the COMMENT='it\'s' expectations show.
  const auto quote = [](const QString& v) { return QuoteValue(v); };
  TMyField id;
  // SetDefaults gives the unsigned INT(6) auto-increment primary-key column `id` seen in the
  // expected text.
  id.SetDefaults();
  DdlSql::TTableOptions myisam;
  myisam.engine = "MyISAM";
  // The sixth argument chooses the engine keyword: 3 writes ENGINE=, and 1 in the next row writes
  // TYPE=. A primary-key column adds a PRIMARY KEY line after the columns.
  QTest::newRow("create table: the default column only")
      << DdlSql::CreateTable("d", "t", {id}, {}, myisam, 3, quote)
      << "CREATE TABLE `d`.`t`\n  (\n    `id` INT(6) UNSIGNED NOT NULL AUTO_INCREMENT,\n    PRIMARY KEY (`id`)\n  )\n"
         "ENGINE=MyISAM";
  TMyField plain = id;
  plain.PrimaryKey = false;
  QTest::newRow("create table: no key, TYPE= on 4.0")
      << DdlSql::CreateTable("d", "t", {plain}, {}, myisam, 1, quote)
      << "CREATE TABLE `d`.`t`\n  (\n    `id` INT(6) UNSIGNED NOT NULL AUTO_INCREMENT\n  )\nTYPE=MyISAM";
  // b is a copy of a made unique, and each index gets its own KEY line after the columns.
  TMyIndex a;
  a.Name = "a";
  a.Columns = QStringList{"id"};
  TMyIndex b = a;
  b.Name = "b";
  b.Kind = citUnique;
  // Without an engine, the options come in the order comment, charset, collation, row format. The
  // charset and collation are backtick-quoted, and the comment goes through the quoter.
  DdlSql::TTableOptions all;
  all.comment = "it's";
  all.charset = "utf8mb4";
  all.collation = "utf8mb4_bin";
  all.rowFormat = "DYNAMIC";
  QTest::newRow("create table: two keys, options without an engine")
      << DdlSql::CreateTable("d", "t", {plain}, {a, b}, all, 3, quote)
      << "CREATE TABLE `d`.`t`\n  (\n    `id` INT(6) UNSIGNED NOT NULL AUTO_INCREMENT,\n    KEY `a` (`id`),\n"
         "    UNIQUE KEY `b` (`id`)\n  )\nCOMMENT='it\\'s' CHARACTER SET=`utf8mb4` COLLATE `utf8mb4_bin` "
         "ROW_FORMAT=DYNAMIC";
  // A "(default)" collation and a DEFAULT row format count as unset, and an engine of more than
  // one word is refused. With no columns, only the head line and a trailing newline remain.
  DdlSql::TTableOptions defaults;
  defaults.collation = "(default)";
  defaults.rowFormat = "DEFAULT";
  defaults.engine = "InnoDB; DROP";
  QTest::newRow("create table: no columns, (default) and DEFAULT left out, a bad engine word refused")
      << DdlSql::CreateTable("d", "t", {}, {}, defaults, 3, quote) << "CREATE TABLE `d`.`t`\n";
  DdlSql::TTableOptions before;
  before.engine = "MyISAM";
  before.comment = "c";
  before.rowFormat = "FIXED";
  DdlSql::TTableOptions after = before;
  // AlterTableOptions compares before with after and writes only the differences. Identical
  // options and the same name give an empty list, which joins to "".
  QTest::newRow("properties: nothing changed")
      << DdlSql::AlterTableOptions("d", "t", "t", before, after, 3, quote) << "";
  // Clearing the comment counts as a change and writes COMMENT='', so the stored comment is
  // cleared too.
  after.engine = "InnoDB";
  after.comment.clear();
  QTest::newRow("properties: only the changed options")
      << DdlSql::AlterTableOptions("d", "t", "t", before, after, 3, quote)
      << "ALTER TABLE `d`.`t` ENGINE=InnoDB COMMENT=''";
  // A name that differs only in letter case still counts as a rename and goes into the same ALTER
  // TABLE, with its backtick doubled.
  QTest::newRow("properties: rename by letter case in the same statement")
      << DdlSql::AlterTableOptions("d", "t", "T`", before, before, 3, quote)
      << "ALTER TABLE `d`.`t` RENAME TO `d`.`T```";
  QTest::newRow("drop foreign key") << DdlSql::DropForeignKey("d", "t", "fk`1")
                                    << "ALTER TABLE `d`.`t` DROP FOREIGN KEY `fk``1`";
}

// Each row names a key in the shared CREATE TABLE text and gives the option text expected after
// its column list.
void TstDdlStatements::indexOptionsFromCreate_data() {
  QTest::addColumn<QString>("index");
  QTest::addColumn<QString>("options");
  QTest::newRow("primary key has none") << "PRIMARY" << "";
  // The key name holds a comma and a space, and the comment holds an escaped backslash, a doubled
  // quote, a comma and parentheses. All of these must be read as quoted text, not as the end of
  // the clause.
  QTest::newRow("comment after USING") << "k, 1" << "USING BTREE COMMENT 'a\\\\b''c, (d)'";
  QTest::newRow("ignored") << "k2" << "IGNORED";
  QTest::newRow("unique with a comment") << "u" << "COMMENT 'x'";
  QTest::newRow("parser") << "ft" << "WITH PARSER `ngram`";
  QTest::newRow("MySQL's invisible key") << "inv" << "/*!80000 INVISIBLE */";
  QTest::newRow("no options") << "plain" << "";
  // A key missing from the text gives an empty string, as does PRIMARY, which has no options.
  QTest::newRow("no such key") << "gone" << "";
}

void TstDdlStatements::indexOptionsFromCreate() {
  QFETCH(QString, index);
  QFETCH(QString, options);
  // Column c's comment contains text that looks like key k2 with IGNORED. The k2 row only passes
  // if the real KEY line is found, not the comment.
  const QString create = "CREATE TABLE `t` (\n"
                         "  `id` int(11) NOT NULL,\n"
                         "  `c` varchar(20) DEFAULT NULL COMMENT 'KEY `k2` (`c`) IGNORED',\n"
                         "  PRIMARY KEY (`id`),\n"
                         "  KEY `k, 1` (`c`(3),`id`) USING BTREE COMMENT 'a\\\\b''c, (d)',\n"
                         "  KEY `k2` (`id`) IGNORED,\n"
                         "  UNIQUE KEY `u` (`c`) COMMENT 'x',\n"
                         "  FULLTEXT KEY `ft` (`c`) WITH PARSER `ngram`,\n"
                         "  KEY `inv` (`id`) /*!80000 INVISIBLE */,\n"
                         "  KEY `plain` (`id`)\n"
                         ") ENGINE=InnoDB";
  QCOMPARE(DdlSql::IndexOptionsFromCreate(create, index), options);
}

// IndexOptionsWithMethod replaces, puts in front, or removes the USING clause and leaves other
// options as they are, even a comment whose text mentions USING HASH.
void TstDdlStatements::indexOptionsWithAnotherMethod_data() {
  QTest::addColumn<QString>("options");
  QTest::addColumn<QString>("method");
  QTest::addColumn<QString>("expected");
  QTest::newRow("replaced, the rest kept") << "USING BTREE COMMENT 'using  HASH'" << "HASH"
                                           << "USING HASH COMMENT 'using  HASH'";
  QTest::newRow("added") << "IGNORED" << "BTREE" << "USING BTREE IGNORED";
  QTest::newRow("left out") << "USING HASH IGNORED" << "" << "IGNORED";
}

void TstDdlStatements::indexOptionsWithAnotherMethod() {
  QFETCH(QString, options);
  QFETCH(QString, method);
  QFETCH(QString, expected);
  QCOMPARE(DdlSql::IndexOptionsWithMethod(options, method), expected);
}

void TstDdlStatements::builders() {
  QFETCH(QStringList, lines);
  QFETCH(QString, expected);
  QCOMPARE(lines.join('\n'), expected);
}

void TstDdlStatements::columnDefinitionFromCreate_data() {
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("expected");
  QTest::newRow("plain") << "a"
                         << "int(11) NOT NULL DEFAULT 0 COMMENT 'x, y'";
  // The quoted name `b``c` in the text matches the plain name b`c, and the default with a doubled
  // quote is returned as written.
  QTest::newRow("backtick inside the name") << "b`c"
                                            << "varchar(10) DEFAULT 'it''s'";
  // No comma follows g's line, so its definition must end at the line break without taking in the
  // PRIMARY KEY line.
  QTest::newRow("last column, no comma") << "g"
                                         << "int(11) GENERATED ALWAYS AS (`a` + 1) VIRTUAL";
  // PRIMARY starts a key line, not a backtick-quoted column, so no definition is found.
  QTest::newRow("not a column") << "PRIMARY"
                                << "";
  QTest::newRow("missing") << "zz"
                           << "";
}

void TstDdlStatements::columnDefinitionFromCreate() {
  QFETCH(QString, column);
  QFETCH(QString, expected);
  const QString create =
      "CREATE TABLE `t` (\n"
      "  `a` int(11) NOT NULL DEFAULT 0 COMMENT 'x, y',\n"
      "  `b``c` varchar(10) DEFAULT 'it''s',\n"
      "  `g` int(11) GENERATED ALWAYS AS (`a` + 1) VIRTUAL\n"
      "  PRIMARY KEY (`a`)\n"
      ") ENGINE=InnoDB";
  QCOMPARE(DdlSql::ColumnDefinitionFromCreate(create, column), expected);
}

// ColumnExtras picks the generated clause and the CHECK clause out of a definition. Keywords
// inside quoted text, as in the first row's comment, are ignored.
void TstDdlStatements::columnExtras_data() {
  QTest::addColumn<QString>("definition");
  QTest::addColumn<QString>("generated");
  QTest::addColumn<QString>("check");
  QTest::newRow("nothing") << "int(11) NOT NULL COMMENT 'AS (x) CHECK (y)'"
                           << ""
                           << "";
  QTest::newRow("generated virtual") << "int(11) GENERATED ALWAYS AS (`a` + (1)) VIRTUAL"
                                     << "GENERATED ALWAYS AS (`a` + (1)) VIRTUAL"
                                     << "";
  // The short AS form comes back in the long GENERATED ALWAYS AS form.
  QTest::newRow("short form, stored") << "int(11) AS (`a` * 2) STORED"
                                      << "GENERATED ALWAYS AS (`a` * 2) STORED"
                                      << "";
  // A ")" inside a quoted string does not close the CHECK parentheses.
  QTest::newRow("check") << "int(11) DEFAULT NULL CHECK (`c` > 0 and `c` < ')')"
                         << ""
                         << "CHECK (`c` > 0 and `c` < ')')";
}

void TstDdlStatements::columnExtras() {
  QFETCH(QString, definition);
  QFETCH(QString, generated);
  QFETCH(QString, check);
  const DdlSql::TColumnExtras extras = DdlSql::ColumnExtras(definition);
  QCOMPARE(extras.generated, generated);
  QCOMPARE(extras.check, check);
}

// ColumnClause builds the clause from the field but takes the generated or CHECK clause from the
// server's definition text. In the generated case the field's NULL and DEFAULT are not written,
// and the comment comes from the field with a backslash escape.
void TstDdlStatements::columnClauseKeepsGeneratedAndCheck() {
  TMyField field;
  field.Name = "g";
  field.TypeCode = TypeCodes::Int;
  field.Length = 11;
  field.AllowNull = true;
  field.Default = "NULL";
  field.DefaultIsExpression = true;
  field.Comment = "it's";
  const auto quote = [](const QString& v) { return QuoteValue(v); };
  QCOMPARE(DdlSql::ColumnClause(field, "int(11) GENERATED ALWAYS AS (`a` + 1) VIRTUAL", quote),
           QString("`g` INT(11) GENERATED ALWAYS AS (`a` + 1) VIRTUAL COMMENT 'it\\'s'"));
  field.Comment.clear();
  // With a CHECK, the field's nullability and default expression are written, followed by the
  // CHECK read from the text.
  QCOMPARE(DdlSql::ColumnClause(field, "int(11) DEFAULT NULL CHECK (`g` > 0)", quote),
           QString("`g` INT(11) NULL DEFAULT NULL CHECK (`g` > 0)"));
  // A spatial column keeps MySQL's SRID while it stays spatial.
  TMyField point;
  // An Unknown type code with TypeText writes the type text as given. The SRID version comment
  // moves to just after the type, and the field's comment replaces the server's 'w'.
  point.Name = "p";
  point.TypeCode = TypeCodes::Unknown;
  point.TypeText = "point";
  point.Comment = "x";
  const QString mysql = "point NOT NULL /*!80003 SRID 4326 */ COMMENT 'w'";
  QCOMPARE(DdlSql::ColumnClause(point, mysql, quote), QString("`p` point /*!80003 SRID 4326 */ NOT NULL COMMENT 'x'"));
  // SRID inside a comment string is not taken as an SRID.
  QCOMPARE(DdlSql::ColumnExtras("point NOT NULL COMMENT 'SRID 1'").srid, QString());
  // Once the type becomes BLOB, the SRID from the text is dropped.
  point.TypeCode = TypeCodes::Blob;
  point.TypeText.clear();
  QCOMPARE(DdlSql::ColumnClause(point, mysql, quote), QString("`p` BLOB NOT NULL COMMENT 'x'"));
}

void TstDdlStatements::renameColumnByServerVersion_data() {
  QTest::addColumn<int>("major");
  QTest::addColumn<int>("minor");
  QTest::addColumn<int>("release");
  QTest::addColumn<bool>("has");
  // Each boundary is tested on both sides: 8.0.2 lacks RENAME COLUMN and 8.0.3 has it, 10.5.1
  // lacks it and 10.5.2 has it, and later 10.x and 11 releases have it.
  QTest::newRow("MySQL 5.7") << 5 << 7 << 44 << false;
  QTest::newRow("MySQL 8.0.2") << 8 << 0 << 2 << false;
  QTest::newRow("MySQL 8.0.3") << 8 << 0 << 3 << true;
  QTest::newRow("MariaDB 10.4") << 10 << 4 << 30 << false;
  QTest::newRow("MariaDB 10.5.1") << 10 << 5 << 1 << false;
  QTest::newRow("MariaDB 10.5.2") << 10 << 5 << 2 << true;
  QTest::newRow("MariaDB 10.11") << 10 << 11 << 6 << true;
  QTest::newRow("MariaDB 11.4") << 11 << 4 << 2 << true;
}

void TstDdlStatements::renameColumnByServerVersion() {
  QFETCH(int, major);
  QFETCH(int, minor);
  QFETCH(int, release);
  QFETCH(bool, has);
  QCOMPARE(DdlSql::HasRenameColumn(Version(major, minor, release)), has);
}

void TstDdlStatements::proposeName_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("expected");
  // The lowest free number from 1 is appended, with letter case ignored. A gap is filled, so when
  // only _2 is taken, _1 is offered.
  QTest::newRow("empty list") << QStringList{} << "NewField_1";
  QTest::newRow("letter case ignored") << QStringList{"newfield_1", "NEWFIELD_2"} << "NewField_3";
  QTest::newRow("gap") << QStringList{"NewField_2"} << "NewField_1";
}

void TstDdlStatements::proposeName() {
  QFETCH(QStringList, names);
  QFETCH(QString, expected);
  QCOMPARE(ProposeName("NewField_", names), expected);
}

// Each row gives a type code, the length text, the server version and the range the warning must
// end with.
void TstDdlStatements::lengthRange_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("length");
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("range");  // empty: passes
  QTest::newRow("CHAR 255") << TypeCodes::Char << "255"
                            << "10.11.6"
                            << "";
  QTest::newRow("CHAR 256") << TypeCodes::Char << "256"
                            << "10.11.6"
                            << "0..255";
  // The VARCHAR limit is 255 before 5.0.3 and larger from then on. The 5.1.2 row shows that the
  // whole version is compared, not only the release number.
  QTest::newRow("VARCHAR 300 on 5.0.2") << TypeCodes::VarChar << "300"
                                        << "5.0.2"
                                        << "0..255";
  QTest::newRow("VARCHAR 300 on 5.0.3") << TypeCodes::VarChar << "300"
                                        << "5.0.3"
                                        << "";
  QTest::newRow("VARCHAR 300 on 5.1.2 (full comparison)") << TypeCodes::VarChar << "300"
                                                          << "5.1.2"
                                                          << "";
  QTest::newRow("VARBINARY 70000") << TypeCodes::VarBinary << "70000"
                                   << "10.11.6"
                                   << "0..65535";
  QTest::newRow("BIT 0") << TypeCodes::Bit << "0"
                         << "10.11.6"
                         << "1..64";
  // An empty BIT length counts as 1 and an empty YEAR as 4, so both pass. YEAR accepts only 2 or
  // 4.
  QTest::newRow("BIT empty counts as 1") << TypeCodes::Bit << ""
                                         << "10.11.6"
                                         << "";
  QTest::newRow("YEAR 3") << TypeCodes::Year << "3"
                          << "10.11.6"
                          << "2 or 4";
  QTest::newRow("YEAR empty counts as 4") << TypeCodes::Year << ""
                                          << "10.11.6"
                                          << "";
  QTest::newRow("INT has no check") << TypeCodes::Int << "999"
                                    << "10.11.6"
                                    << "";
}

void TstDdlStatements::lengthRange() {
  QFETCH(int, code);
  QFETCH(QString, length);
  QFETCH(QString, version);
  QFETCH(QString, range);
  // The warning is checked only by its ending and by containing the value, so the wording before
  // them may change without breaking the test.
  const QString warning = LengthRangeWarning(code, length, ParseServerVersion(version));
  if (range.isEmpty()) {
    QCOMPARE(warning, QString());
  } else {
    QVERIFY2(warning.endsWith("Allowed range: " + range), qPrintable(warning));
    QVERIFY(warning.contains("Value: " + length));
  }
}

// Only builders and parsers are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstDdlStatements)
#include "tst_ddl_statements.moc"
