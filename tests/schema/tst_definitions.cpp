/*
 * Exercises the column, index, status and view definition records. Most slots feed pure tables and
 * parsers with hand-made rows shaped like the server's listings; data-driven slots pair each _data
 * table with a check that fetches its columns by name. One slot runs against a live server: it
 * loads a real table through a TMySQLDatabases model, turns each field and each merged index back
 * into clauses with DefinitionText and KeyClauseText, creates a copy from them and compares the
 * two tables' SHOW CREATE TABLE text. initTestCase creates a latin1 database named with the
 * process id, and cleanupTestCase drops it.
 */
#include <QtTest>

#include "mysql/statement_flow.h"
#include "schema/field_definition.h"
#include "schema/index_definition.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "schema/status_definition.h"
#include "schema/type_codes.h"
#include "schema/view_definition.h"
#include "support/test_server.h"

namespace {

// Builds one name–value row in the layout of the server's full column listing. Privileges is fixed
// and the comment is optional, so each case passes only the parts it varies.
TNameValues FullFieldsRow(const QString& field, const QString& type, const QString& collation, const QString& null,
                          const QString& key, const QString& defaultValue, const QString& extra,
                          const QString& comment = QString()) {
  return {{"Field", field},          {"Type", type},   {"Collation", collation}, {"Null", null},      {"Key", key},
          {"Default", defaultValue}, {"Extra", extra}, {"Privileges", "select"}, {"Comment", comment}};
}

}  // namespace

// The definition records: type table, column type parsing and clause rendering, index
// and status rows, view rows; and, against the server, column and key clauses that
// rebuild a table of every column type exactly.
class TstDefinitions : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();

  void typeTable();
  void parseType_data();
  void parseType();
  void memberLists_data();
  void memberLists();
  void definitionText_data();
  void definitionText();
  void defaultKindFromFullFields_data();
  void defaultKindFromFullFields();
  void charsetOfCollation_data();
  void charsetOfCollation();
  void indexRowsAndTexts();
  void statusRowByColumnName();
  void viewRow();
  void definitionsRebuildEveryColumnTypeOnTheServer();

 private:
  // Private HOME for the run, removed with the test object.
  QTemporaryDir m_home;
  std::unique_ptr<TMysqlClient> m_client;
  QString m_db;
};

void TstDefinitions::initTestCase() {
  TestServer::UsePrivateHome(m_home);
  REQUIRE_TEST_SERVER();
  m_client = TestServer::NewClient();
  QVERIFY2(m_client->Connect(), qPrintable(m_client->LastError()));
  m_db = QStringLiteral("tst_definitions_") + TestServer::Suffix();
  QVERIFY(m_client->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(m_db)));
  // A latin1 default makes columns without their own charset match the copy's DEFAULT
  // CHARSET=latin1 in the rebuild test.
  QVERIFY2(m_client->Execute(QStringLiteral("CREATE DATABASE ") + QuoteName(m_db) +
                             QStringLiteral(" CHARACTER SET latin1 COLLATE latin1_swedish_ci")),
           qPrintable(m_client->LastError()));
}

void TstDefinitions::cleanupTestCase() {
  // Skipped when the connect never happened.
  if (m_client && m_client->Connected())
    m_client->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(m_db));
}

void TstDefinitions::typeTable() {
  // Each code's name, lowercased and followed by two blanks, maps back to the same code, so
  // TypeCode ignores case and trailing whitespace.
  for (int code = 0; code < TypeCodes::Count; ++code) QCOMPARE(TypeCode(TypeName(code).toLower() + "  "), code);
  // Unknown type names give -1, and codes -1 and 33 give an empty name.
  QCOMPARE(TypeCode("GEOMETRY"), -1);
  QCOMPARE(TypeName(-1), QString());
  QCOMPARE(TypeName(33), QString());
  // Maximum sizes are 2^8-1, 2^16-1, 2^24-1 and 2^32-1 bytes for the tiny, plain, medium and long
  // forms; VARCHAR reports 0 here.
  QCOMPARE(MaxDataSize(TypeCodes::TinyText), 255ull);
  QCOMPARE(MaxDataSize(TypeCodes::Blob), 65535ull);
  QCOMPARE(MaxDataSize(TypeCodes::MediumBlob), 16777215ull);
  QCOMPARE(MaxDataSize(TypeCodes::LongText), 4294967295ull);
  QCOMPARE(MaxDataSize(TypeCodes::VarChar), 0ull);
  // Unquote strips a leading and a trailing quote where present: "a'" becomes a, and a lone quote
  // becomes empty.
  QCOMPARE(Unquote("'a'"), QString("a"));
  QCOMPARE(Unquote("a'"), QString("a"));
  QCOMPARE(Unquote("'"), QString());
}

void TstDefinitions::parseType_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<int>("code");
  QTest::addColumn<int>("length");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("flags");  // u = unsigned, z = zerofill, b = binary
  QTest::addColumn<QStringList>("values");
  QTest::newRow("int unsigned zerofill") << "int(11) unsigned zerofill" << 3 << 11 << 0 << "uz" << QStringList();
  QTest::newRow("decimal") << "decimal(10,2)" << 9 << 10 << 2 << "" << QStringList();
  QTest::newRow("float with decimals") << "FLOAT(7,4)" << 8 << 7 << 4 << "" << QStringList();
  QTest::newRow("double unsigned, no length") << "double unsigned" << 7 << 0 << 0 << "u" << QStringList();
  QTest::newRow("varchar binary") << "varchar(32) binary" << 16 << 32 << 0 << "b" << QStringList();
  QTest::newRow("text") << "text" << 22 << 0 << 0 << "" << QStringList();
  // For datetime the number in parentheses, 6 fractional digits, is stored as the length.
  QTest::newRow("datetime fraction") << "datetime(6)" << 14 << 6 << 0 << "" << QStringList();
  QTest::newRow("not a number") << "char(x)" << 15 << 6 << 0 << "" << QStringList();
  QTest::newRow("unknown type") << "point" << -1 << 0 << 0 << "" << QStringList();
  QTest::newRow("enum with blank") << "enum('a','b c')" << 25 << 6 << 0 << "" << QStringList{"a", "b c"};
  QTest::newRow("one-member enum kept") << "enum('x')" << 25 << 6 << 0 << "" << QStringList{"x"};
  QTest::newRow("numeric set members stay members") << "set('1','2')" << 26 << 6 << 0 << "" << QStringList{"1", "2"};
  // In SQL, 'a''b' is a'b and the C++ "p\\\\q" is p\\q, which unescapes to p\q. A comma,
  // parentheses or the word binary inside a member must not end it or set a flag.
  QTest::newRow("members with quote, comma, backslash, parenthesis, leading blank")
      << "enum('a''b','x,y','p\\\\q','(z) binary',' lead')" << 25 << 6 << 0 << ""
      << QStringList{"a'b", "x,y", "p\\q", "(z) binary", " lead"};
  // Members may be double-quoted, and a blank inside the quotes is kept.
  QTest::newRow("double-quoted member") << "enum(\"a b\",'c')" << 25 << 6 << 0 << "" << QStringList{"a b", "c"};
}

// ENUM and SET members as the column editor's line holds them, both ways.
void TstDefinitions::memberLists_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("members");
  QTest::addColumn<QString>("written");
  // Quoted input keeps commas inside quotes; on writing, a quote is doubled and a backslash is
  // left as it is.
  QTest::newRow("quoted, with commas, quotes and a backslash")
      << "'a,b','it''s','e\\f'" << QStringList{"a,b", "it's", "e\\f"} << "'a,b','it''s','e\\f'";
  // Bare members are trimmed and come back quoted: "a, b ,c" becomes 'a','b','c'.
  QTest::newRow("bare, trimmed") << "a, b ,c" << QStringList{"a", "b", "c"} << "'a','b','c'";
  QTest::newRow("mixed, blanks inside quotes kept") << " ' x ' , y" << QStringList{" x ", "y"} << "' x ','y'";
  // An empty pair of quotes is a member of its own, unlike an empty line, which has none.
  QTest::newRow("an empty member") << "'',a" << QStringList{"", "a"} << "'','a'";
  QTest::newRow("nothing") << "" << QStringList{} << "";
}

void TstDefinitions::memberLists() {
  QFETCH(QString, text);
  QFETCH(QStringList, members);
  QFETCH(QString, written);
  // Parse, write, then parse the written form again: both directions must agree, and the written
  // form must read back to the same members.
  QCOMPARE(ParseMemberList(text), members);
  QCOMPARE(MemberListText(members), written);
  QCOMPARE(ParseMemberList(written), members);
}

void TstDefinitions::parseType() {
  QFETCH(QString, type);
  QFETCH(int, code);
  QFETCH(int, length);
  QFETCH(int, decimals);
  QFETCH(QString, flags);
  QFETCH(QStringList, values);
  TMyField f;
  // A stale member list is planted so each row proves ParseType replaces Values; types without
  // members must end with an empty list.
  f.Values = {"stale"};
  f.ParseType(type);
  QCOMPARE(f.TypeCode, code);
  QCOMPARE(f.Length, length);
  QCOMPARE(f.Decimals, decimals);
  QCOMPARE(f.Unsigned, flags.contains('u'));
  QCOMPARE(f.Zerofill, flags.contains('z'));
  QCOMPARE(f.BinaryFlag, flags.contains('b'));
  QCOMPARE(f.Values, values);
}

void TstDefinitions::definitionText_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("defaultValue");
  QTest::addColumn<bool>("expression");
  QTest::addColumn<QString>("more");  // n = NULL allowed, a = auto increment, c = comment
  QTest::addColumn<QString>("clause");
  QTest::newRow("int unsigned zerofill") << "int(11) unsigned zerofill"
                                         << "" << false << ""
                                         << "`c` INT(11) UNSIGNED ZEROFILL NOT NULL";
  // A numeric literal default is still written quoted, DEFAULT '0'.
  QTest::newRow("zero default quoted") << "int(11)"
                                       << "0" << false << "n"
                                       << "`c` INT(11) NULL DEFAULT '0'";
  QTest::newRow("decimal") << "decimal(10,2)"
                           << "" << false << "n"
                           << "`c` DECIMAL(10,2) NULL";
  QTest::newRow("float keeps decimals") << "float(7,4)"
                                        << "" << false << "n"
                                        << "`c` FLOAT(7,4) NULL";
  QTest::newRow("plain float") << "float"
                               << "" << false << "n"
                               << "`c` FLOAT NULL";
  // An expression default is written as given: current_timestamp(3) goes out unquoted and without
  // parentheses.
  QTest::newRow("timestamp expression") << "timestamp(3)"
                                        << "current_timestamp(3)" << true << ""
                                        << "`c` TIMESTAMP(3) NOT NULL DEFAULT current_timestamp(3)";
  QTest::newRow("NULL expression") << "varchar(5)"
                                   << "NULL" << true << "n"
                                   << "`c` VARCHAR(5) NULL DEFAULT NULL";
  // An expression that is not a timestamp function or NULL is wrapped in parentheses, as the
  // server needs for an expression default.
  QTest::newRow("function in parentheses") << "varchar(9)"
                                           << "concat('a','b')" << true << "n"
                                           << "`c` VARCHAR(9) NULL DEFAULT (concat('a','b'))";
  // With DefaultIsExpression false, now() is text and is quoted.
  QTest::newRow("literal that looks like a call") << "varchar(9)"
                                                  << "now()" << false << "n"
                                                  << "`c` VARCHAR(9) NULL DEFAULT 'now()'";
  QTest::newRow("literal escaped") << "varchar(9)"
                                   << "it's \\ \"x\"" << false << "n"
                                   << "`c` VARCHAR(9) NULL DEFAULT 'it\\'s \\\\ \\\"x\\\"'";
  // The doubled quote parsed from a''b is written back backslash-escaped as a\'b.
  QTest::newRow("members escaped") << "enum('a''b','c d')"
                                   << "" << false << "n"
                                   << "`c` ENUM('a\\'b','c d') NULL";
  // AUTO_INCREMENT forces NOT NULL here even without the n flag, and the comment is escaped like a
  // literal.
  QTest::newRow("auto increment and comment") << "bigint(20) unsigned"
                                              << "" << false << "ac"
                                              << "`c` BIGINT(20) UNSIGNED NOT NULL AUTO_INCREMENT COMMENT 'it\\'s'";
  // An unknown type is written in the server's own spelling, point, taken from TypeText.
  QTest::newRow("unknown type as the server wrote it") << "point"
                                                       << "" << false << "n"
                                                       << "`c` point NULL";
  // A zero length is written out, not dropped: CHAR(0) and VARCHAR(0).
  QTest::newRow("char(0) keeps its length") << "char(0)"
                                            << "" << false << "n"
                                            << "`c` CHAR(0) NULL";
  QTest::newRow("varchar(0) keeps its length") << "varchar(0)"
                                               << "" << false << "n"
                                               << "`c` VARCHAR(0) NULL";
}

void TstDefinitions::definitionText() {
  QFETCH(QString, type);
  QFETCH(QString, defaultValue);
  QFETCH(bool, expression);
  QFETCH(QString, more);
  QFETCH(QString, clause);
  TMyField f;
  f.Name = "c";
  // TypeText carries the server's spelling, which the unknown-type row expects back unchanged.
  f.TypeText = type;
  f.ParseType(type);
  f.Default = defaultValue;
  f.DefaultIsExpression = expression;
  f.AllowNull = more.contains('n');
  f.AutoIncrement = more.contains('a');
  if (more.contains('c')) f.Comment = "it's";
  QCOMPARE(f.DefinitionText(), clause);
}

void TstDefinitions::defaultKindFromFullFields_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("defaultValue");  // "<null>" stands for SQL NULL
  QTest::addColumn<QString>("extra");
  QTest::addColumn<QString>("clauseEnd");
  // The listing shows a numeric default bare; it comes back quoted as '-5'.
  QTest::newRow("number") << "int(11)"
                          << "-5"
                          << ""
                          << "DEFAULT '-5'";
  // A default the listing shows in parentheses is kept as an expression.
  QTest::newRow("number expression") << "int(11)"
                                     << "(1 + 2)"
                                     << ""
                                     << "DEFAULT (1 + 2)";
  // A bit literal stays unquoted as b'101'.
  QTest::newRow("bit literal") << "bit(3)"
                               << "b'101'"
                               << ""
                               << "DEFAULT b'101'";
  QTest::newRow("date literal") << "date"
                                << "2020-01-31"
                                << ""
                                << "DEFAULT '2020-01-31'";
  // ON UPDATE is taken from Extra and placed after the default.
  QTest::newRow("timestamp with on update") << "timestamp"
                                            << "current_timestamp()"
                                            << "on update current_timestamp()"
                                            << "DEFAULT current_timestamp() ON UPDATE current_timestamp()";
  // DEFAULT_GENERATED in Extra marks the default as an expression, which is then wrapped in
  // parentheses.
  QTest::newRow("server marks the expression") << "varchar(9)"
                                               << "concat(_utf8mb4'a',_utf8mb4'b')"
                                               << "DEFAULT_GENERATED"
                                               << "DEFAULT (concat(_utf8mb4'a',_utf8mb4'b'))";
  // The four letters NULL in the Default cell are a text value, so they are quoted; only a null
  // cell means there is no default.
  QTest::newRow("text 'NULL' is a literal") << "varchar(9)"
                                            << "NULL"
                                            << ""
                                            << "DEFAULT 'NULL'";
  // With a null cell the clause ends with the column's NULL and has no DEFAULT.
  QTest::newRow("SQL NULL is no default") << "varchar(9)"
                                          << "<null>"
                                          << ""
                                          << "NULL";
  // An empty but non-null cell is a real empty default; only the null-versus-empty difference of
  // QString tells it apart from the row above.
  QTest::newRow("empty text default") << "varchar(9)"
                                      << ""
                                      << ""
                                      << "DEFAULT ''";
  QTest::newRow("auto increment") << "int(11)"
                                  << "<null>"
                                  << "auto_increment"
                                  << "AUTO_INCREMENT";
  // MariaDB shows a BLOB, TEXT or JSON literal default quoted and escaped.
  QTest::newRow("text literal") << "text"
                                << "'plain'"
                                << ""
                                << "DEFAULT 'plain'";
  QTest::newRow("text literal, backslash quote") << "tinytext"
                                                 << "'it\\'s'"
                                                 << ""
                                                 << "DEFAULT 'it\\'s'";
  // The doubled quote in 'a''b' is written back as a\'b.
  QTest::newRow("blob literal, doubled quote") << "blob"
                                               << "'a''b'"
                                               << ""
                                               << "DEFAULT 'a\\'b'";
  QTest::newRow("text literal of quotes") << "text"
                                          << "'\\'q\\''"
                                          << ""
                                          << "DEFAULT '\\'q\\''";
  QTest::newRow("empty text literal") << "mediumtext"
                                      << "''"
                                      << ""
                                      << "DEFAULT ''";
  QTest::newRow("text literal that looks like a call") << "text"
                                                       << "'now()'"
                                                       << ""
                                                       << "DEFAULT 'now()'";
  QTest::newRow("text expression") << "text"
                                   << "concat('a','b')"
                                   << ""
                                   << "DEFAULT (concat('a','b'))";
  // Double quotes inside the JSON text are backslash-escaped on output.
  QTest::newRow("json literal") << "longtext"
                                << "'{\"a\":1}'"
                                << ""
                                << "DEFAULT '{\\\"a\\\":1}'";
  QTest::newRow("json expression marked by the server") << "json"
                                                        << "json_array()"
                                                        << "DEFAULT_GENERATED"
                                                        << "DEFAULT (json_array())";
  // INVISIBLE is written before DEFAULT, whether Extra lists it after a comma, as here, or with
  // blanks only, as in the next row.
  QTest::newRow("on update and invisible, MariaDB")
      << "timestamp"
      << "current_timestamp()"
      << "on update current_timestamp(), INVISIBLE"
      << "INVISIBLE DEFAULT current_timestamp() ON UPDATE current_timestamp()";
  QTest::newRow("on update and invisible, MySQL") << "timestamp"
                                                  << "CURRENT_TIMESTAMP"
                                                  << "DEFAULT_GENERATED on update CURRENT_TIMESTAMP INVISIBLE"
                                                  << "INVISIBLE DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP";
  QTest::newRow("invisible auto increment") << "int(11)"
                                            << "<null>"
                                            << "auto_increment, INVISIBLE"
                                            << "INVISIBLE AUTO_INCREMENT";
  // Generated columns are marked (the data sheet never sends a value for them).
  QTest::newRow("virtual generated") << "int(11)"
                                     << "<null>"
                                     << "VIRTUAL GENERATED"
                                     << "";
  QTest::newRow("stored generated, invisible") << "int(11)"
                                               << "<null>"
                                               << "STORED GENERATED, INVISIBLE"
                                               << "";
  QTest::newRow("persistent, old MariaDB") << "int(11)"
                                           << "<null>"
                                           << "PERSISTENT"
                                           << "";
}

void TstDefinitions::defaultKindFromFullFields() {
  QFETCH(QString, type);
  QFETCH(QString, defaultValue);
  QFETCH(QString, extra);
  QFETCH(QString, clauseEnd);
  TMyField f;
  f.LoadFromFullFields(
      FullFieldsRow("c", type, QString(), "YES", QString(), defaultValue == "<null>" ? QString() : defaultValue, extra),
      {});
  QVERIFY2(f.DefinitionText().endsWith(clauseEnd), qPrintable(f.DefinitionText()));
  QCOMPARE(f.Invisible, extra.contains("INVISIBLE"));
  // Generated needs " GENERATED" with the leading blank, so DEFAULT_GENERATED does not count;
  // PERSISTENT counts only as the whole Extra.
  QCOMPARE(f.Generated, extra.contains(" GENERATED") || extra == "PERSISTENT");
}

void TstDefinitions::charsetOfCollation_data() {
  QTest::addColumn<QString>("collation");
  QTest::addColumn<QString>("charset");
  QTest::newRow("latin1") << "latin1_swedish_ci"
                          << "latin1";
  // The charset must be followed by an underscore in the collation name, so utf16 does not match
  // utf16le_general_ci and utf16le does.
  QTest::newRow("longest name wins") << "utf16le_general_ci"
                                     << "utf16le";
  // For utf8mb4_bin, "utf8" is followed by 'm' and fails, while "utf8mb4" is followed by '_' and
  // matches.
  QTest::newRow("prefix without underscore is no match") << "utf8mb4_bin"
                                                         << "utf8mb4";
  // A collation equal to a charset name maps to itself; an unknown prefix or empty input gives an
  // empty name.
  QTest::newRow("binary") << "binary"
                          << "binary";
  QTest::newRow("unknown") << "xyz_bin"
                           << "";
  QTest::newRow("empty") << ""
                         << "";
}

void TstDefinitions::charsetOfCollation() {
  QFETCH(QString, collation);
  QFETCH(QString, charset);
  const QStringList charsets{"binary", "latin1", "utf16", "utf16le", "utf8", "utf8mb4"};
  QCOMPARE(CharsetOfCollation(collation, charsets), charset);
}

void TstDefinitions::indexRowsAndTexts() {
  // Today's rows by name, in a column order of their own and with extra columns.
  const QStringList names{"Ignored",     "Table",      "Non_unique",  "Key_name",     "Seq_in_index",
                          "Column_name", "Collation",  "Cardinality", "Sub_part",     "Packed",
                          "Null",        "Index_type", "Comment",     "Index_comment"};
  TMyIndex idx;
  // Values are placed by the names list, so the extra and reordered columns are harmless.
  // Backticks inside names are doubled on output, and Sub_part 10 becomes a prefix length (10).
  idx.LoadFromIndexRow(names, {"NO", "t`1", "1", "i`x", "1", "na me", "A", "0", "10", "", "YES", "BTREE", "", ""});
  QCOMPARE(idx.Name, QString("i`x"));
  QCOMPARE(idx.Method, itBTREE);
  QCOMPARE(idx.Columns, QStringList{"na me"});
  // RawRow keeps the row's text at fixed rc positions whatever the source order.
  QCOMPARE(idx.RawRow.at(TMyIndex::rcSubPart), QString("10"));
  // With no Database the table stays unqualified; setting one below prefixes it.
  QCOMPARE(idx.CreateIndexText(), QString("CREATE INDEX `i``x` ON `t``1` (`na me`(10))"));
  idx.Database = "d";
  idx.Columns = {"a", "b"};
  idx.Kind = citUnique;
  QCOMPARE(idx.CreateIndexText(), QString("CREATE UNIQUE INDEX `i``x` ON `d`.`t``1` (`a`,`b`)"));
  QCOMPARE(idx.KeyClauseText(), QString("UNIQUE KEY `i``x` (`a`,`b`)"));
  idx.Kind = citFulltext;
  QCOMPARE(idx.KeyClauseText(), QString("FULLTEXT KEY `i``x` (`a`,`b`)"));
  idx.Name = "PRIMARY";
  // A key named PRIMARY is written as PRIMARY KEY, with no name.
  QCOMPARE(idx.KeyClauseText(), QString("PRIMARY KEY (`a`,`b`)"));

  // Positional rows: twelve values, the nine of the oldest servers, and the unmapped ten.
  TMyIndex twelve;
  // Twelve positional values: Non_unique "0" gives a unique key, and the eleventh value, HASH,
  // sets the method.
  twelve.LoadFromIndexRow({"t", "0", "PRIMARY", "1", "id", "A", "3", "", "", "", "HASH", "c"});
  QCOMPARE(twelve.Kind, citUnique);
  QCOMPARE(twelve.Method, itHASH);
  TMyIndex nine;
  // With nine values the ninth is the comment and no index type is present; Sub_part is the eighth
  // value, 4.
  nine.LoadFromIndexRow({"t", "1", "k", "1", "c", "A", "3", "4", "note"});
  QCOMPARE(nine.RawRow.at(TMyIndex::rcComment), QString("note"));
  QCOMPARE(nine.RawRow.at(TMyIndex::rcIndexType), QString());
  QCOMPARE(nine.SubPart, 4);
  TMyIndex ten;
  // A ten-value row fits no known layout and loads nothing, so the name stays empty.
  ten.LoadFromIndexRow({"t", "1", "k", "1", "c", "A", "3", "4", "x", "y"});
  QCOMPARE(ten.Name, QString());

  // What the server reports but refuses back: a SPATIAL key's Sub_part 32; what it
  // keeps that is easily lost: a descending part ('D') and, per part, prefix lengths; a
  // functional part has no column name, only its Expression (servers that have one).
  TMyIndex spatial;
  spatial.LoadFromIndexRow(names, {"NO", "t", "1", "g", "1", "g", "A", "0", "32", "", "", "SPATIAL", "", ""});
  // The reported Sub_part 32 is left out of the SPATIAL key clause.
  QCOMPARE(spatial.KeyClauseText(), QString("SPATIAL KEY `g` (`g`)"));
  TMyIndex mixed;
  // Collation "D" marks a descending part; each row of the same key carries one part and its own
  // prefix length.
  mixed.LoadFromIndexRow(names, {"NO", "t", "1", "k", "1", "a", "D", "0", "10", "", "YES", "BTREE", "", ""});
  TMyIndex second;
  second.LoadFromIndexRow(names, {"NO", "t", "1", "k", "2", "b", "A", "0", "", "", "YES", "BTREE", "", ""});
  TMyIndex third;
  third.LoadFromIndexRow(names, {"NO", "t", "1", "k", "3", "c", "D", "0", "4", "", "YES", "BTREE", "", ""});
  QCOMPARE(mixed.CreateIndexText(), QString("CREATE INDEX `k` ON `t` (`a`(10) DESC)"));
  // AddPart appends the other rows' parts in call order, so they must be added in Seq_in_index
  // order.
  mixed.AddPart(second);
  mixed.AddPart(third);
  QCOMPARE(mixed.KeyClauseText(), QString("KEY `k` (`a`(10) DESC,`b`,`c`(4) DESC)"));
  const QStringList withExpression = names + QStringList{"Visible", "Expression"};
  TMyIndex functional;
  // The functional part has a null Column_name and its Expression, which the clause wraps once
  // more in parentheses; Non_unique "0" makes it UNIQUE.
  functional.LoadFromIndexRow(withExpression, {"NO", "t", "0", "f", "1", QString(), "A", "0", QString(), QString(),
                                               "YES", "BTREE", "", "", "YES", "(`a` + 1)"});
  QCOMPARE(functional.Columns, QStringList{QString()});
  functional.AddPart(second);
  QCOMPARE(functional.KeyClauseText(), QString("UNIQUE KEY `f` (((`a` + 1)),`b`)"));

  // MethodCode trims and ignores case. SPATIAL is a key kind, not a method, so it maps to no
  // method.
  QCOMPARE(MethodCode(" rtree "), itRTREE);
  QCOMPARE(MethodCode("SPATIAL"), itNone);
  QCOMPARE(MethodName(itFULLTEXT), QString("FULLTEXT"));
  QCOMPARE(KindWord(citSpatial), QString("SPATIAL"));
}

void TstDefinitions::statusRowByColumnName() {
  TMyStatus today;
  // Fields are taken by column name, so the extra columns Max_index_length and Temporary do not
  // shift the others.
  today.LoadFromStatusRow({"Name",           "Engine",         "Version",         "Row_format",       "Rows",
                           "Avg_row_length", "Data_length",    "Max_data_length", "Index_length",     "Data_free",
                           "Auto_increment", "Create_time",    "Update_time",     "Check_time",       "Collation",
                           "Checksum",       "Create_options", "Comment",         "Max_index_length", "Temporary"},
                          {"t",       "InnoDB",  "10",         "Dynamic", "5", "16",
                           "16384",   "0",       "32768",      "0",       "6", "2024-01-01 00:00:00",
                           QString(), QString(), "latin1_bin", QString(), "",  "it's",
                           "0",       "N"});
  QCOMPARE(today.Engine, QString("InnoDB"));
  QCOMPARE(today.Auto_increment, QString("6"));
  QCOMPARE(today.Collation, QString("latin1_bin"));
  QCOMPARE(today.Comment, QString("it's"));
  QCOMPARE(today.Texts().size(), 18);

  TMyStatus old;
  // An older listing names the engine column Type, and it still fills Engine; columns that are
  // absent, such as Collation and Version, stay empty.
  old.LoadFromStatusRow(
      {"Name", "Type", "Row_format", "Rows", "Avg_row_length", "Data_length", "Max_data_length", "Index_length",
       "Data_free", "Auto_increment", "Create_time", "Update_time", "Check_time", "Create_options", "Comment"},
      {"t", "MyISAM", "Fixed", "1", "7", "7", "1970324836974591", "1024", "0", "2", "", "", "", "", "c"});
  QCOMPARE(old.Engine, QString("MyISAM"));
  QCOMPARE(old.Row_format, QString("Fixed"));
  QCOMPARE(old.Comment, QString("c"));
  QCOMPARE(old.Collation, QString());
  QCOMPARE(old.Version, QString());
}

void TstDefinitions::viewRow() {
  TViewDefinition view;
  QString select;
  // The select list is split only at top-level commas: the commas of concat() and the quoted ','
  // stay inside one column, giving four. A dot inside backticks, as in `b.c`, is part of a name.
  QVERIFY(view.LoadFromViewRow({{"TABLE_SCHEMA", "d"},
                                {"TABLE_NAME", "v"},
                                {"VIEW_DEFINITION",
                                 "select `d`.`t`.`a` AS `a`,`t`.`b.c` AS `bc`,concat(`x`,',',`y`) AS `xy`,1 AS `one` "
                                 "from `d`.`t`"},
                                {"CHECK_OPTION", "CASCADED"},
                                {"ALGORITHM", "MERGE"}},
                               &select));
  QCOMPARE(view.ViewName, QString("v"));
  QCOMPARE(view.Schema, QString("d"));
  // CASCADED and MERGE are stored as the codes 2 and 1.
  QCOMPARE(view.CheckOption, 2);
  QCOMPARE(view.Algorithm, 1);
  QVERIFY(select.startsWith("select `d`"));
  QCOMPARE(view.Columns.size(), 4);
  QCOMPARE(view.Columns[0].Database, QString("d"));
  QCOMPARE(view.Columns[0].Table, QString("t"));
  QCOMPARE(view.Columns[0].Column, QString("a"));
  QCOMPARE(view.Columns[1].Table, QString("t"));
  QCOMPARE(view.Columns[1].Column, QString("b.c"));
  QCOMPARE(view.Columns[2].Alias, QString("xy"));
  QCOMPARE(view.Columns[2].Expression, QString("concat(`x`,',',`y`)"));
  QCOMPARE(view.Columns[2].Table, QString());
  QCOMPARE(view.Columns[3].Alias, QString("one"));

  TViewDefinition none;
  // A row without schema and name does not load, yet the ALGORITHM note inside the definition text
  // is still read, giving 2.
  QVERIFY(!none.LoadFromViewRow({{"VIEW_DEFINITION", "/* ALGORITHM=TEMPTABLE */ select 1 AS `x`"}}, &select));
  QCOMPARE(none.Algorithm, 2);
}

// Every column type the server has, with the attributes, defaults and comments that are
// easy to lose: the table rebuilt from the parsed rows must read back identically.
void TstDefinitions::definitionsRebuildEveryColumnTypeOnTheServer() {
  // A table name with a blank checks quoting in every statement the model builds.
  const QString source = QuoteName(m_db, "every type");
  // Inside this C++ string, "\\\\" is the SQL escape for one backslash and '' is one quote, so the
  // server stores a backslash and a quote.
  const QString sql = QStringLiteral(
      "CREATE TABLE %1 ("
      "`id` int(10) unsigned NOT NULL AUTO_INCREMENT COMMENT 'it''s the \"key\" \\\\ here',"
      "`ti` tinyint(4) DEFAULT -1, `si` smallint(5) unsigned zerofill, `mi` mediumint(9) NOT NULL DEFAULT 7,"
      "`ig` integer, `bi` bigint(20) unsigned DEFAULT 18446744073709551615,"
      "`re` real(10,3), `db` double, `du` double unsigned, `fl` float, `f2` float(7,4) unsigned zerofill,"
      "`de` decimal(10,2) DEFAULT 1.50, `nu` numeric(5,0),"
      "`da` date DEFAULT '2020-01-31', `tm` time(3), "
      "`ts` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),"
      "`ts6` timestamp(6) NULL DEFAULT NULL, `dt` datetime DEFAULT current_timestamp(), `dt6` datetime(6),"
      "`ch` char(10) NOT NULL DEFAULT '', `vc` varchar(32) DEFAULT 'it''s \\\\ ok',"
      "`vu` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT 'Grüße',"
      "`vx` varchar(40) DEFAULT (concat('a','b')), `vn` varchar(10) DEFAULT 'NULL', `vf` varchar(20) DEFAULT 'now()',"
      "`tb` tinyblob, `bl` blob, `mb` mediumblob, `lb` longblob,"
      "`tt` tinytext, `te` text, `mt` mediumtext, `lt` longtext,"
      "`en` enum('a''b','c d','x,y','p\\\\q','(z)',' lead') NOT NULL DEFAULT 'c d', `e1` enum('only'),"
      "`se` set('1','2','three') DEFAULT '1,2',"
      "`bt` bit(5) DEFAULT b'101', `yr` year(4) DEFAULT 2024, `bo` bool, `bn` boolean DEFAULT 1,"
      "`bx` binary(4), `vb` varbinary(10), `ki` int DEFAULT (1 + 2), `pt` point,"
      "`a``b \"c\"` int COMMENT 'quote '' and \\\\',"
      "`td` text DEFAULT 'it''s \\\\ \"x\"', `tx` text DEFAULT (concat('a','b')), `te0` tinytext DEFAULT '',"
      "`tq` text DEFAULT '''q''', `tn` text DEFAULT 'now()', `bd` blob DEFAULT 'b''y',"
      "`lj` longtext CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT '{\"a\": 1}',"
      "`c0` char(0), `v0` varchar(0) NOT NULL DEFAULT '', `hid` int INVISIBLE DEFAULT 3,"
      "`tsi` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp() INVISIBLE,"
      "`gm` geometry NOT NULL,"
      "PRIMARY KEY (`id`), UNIQUE KEY `u k` (`ch`,`vc`), KEY `pre` (`te`(10)), FULLTEXT KEY `ft` (`lt`),"
      "SPATIAL KEY `sp` (`gm`), KEY `parts` (`vc`(5) DESC,`id`,`td`(3))"
      ") ENGINE=InnoDB DEFAULT CHARSET=latin1");
  QVERIFY2(m_client->Execute(sql.arg(source)), qPrintable(m_client->LastError()));

  TStatementFlow flow(m_client.get());
  TMySQLDatabases model(&flow, 3);
  QStringList errors;
  // Any error the model reports during loading is collected and must stay empty.
  model.OnError = [&](const QString& e) { errors << e; };
  TMySQLDatabase database(&model, m_db);
  TMySQLTable table(&database, "every type");
  QVERIFY(table.LoadFields());
  QVERIFY(table.LoadIndexes());
  // The full column listing must have been used, since only it carries the collations and comments
  // the copy needs.
  QVERIFY(table.FullFieldsLoaded);
  QCOMPARE(errors, QStringList());
  // Every column, the INVISIBLE ones too (SELECT * leaves them out), in table order.
  QCOMPARE(table.Fields.Count(), 57);
  // Index 54 is the 55th column; the INVISIBLE column hid must be present and flagged.
  QCOMPARE(table.Field(54)->FieldName, QString("hid"));
  QVERIFY(table.Field(54)->FieldData.Invisible);

  QStringList clauses;
  for (const TMySQLField* field : table.Fields) clauses << field->FieldData.DefinitionText();
  // One key clause per index: its rows give the columns in key order.
  QList<TMyIndex> indexes;
  for (const TMySQLIndex* row : table.Indexes) {
    // Relies on each key's rows coming one after another; a key name that came back after another
    // key would start a second clause.
    if (!indexes.isEmpty() && indexes.last().Name == row->IndexName)
      indexes.last().AddPart(row->IndexData);
    else
      indexes << row->IndexData;
  }
  for (const TMyIndex& index : indexes) clauses << index.KeyClauseText();
  const QString copy = QuoteName(m_db, "copy");
  // The copy uses the same engine and charset as the source. On failure the message lists every
  // generated clause, so the one the server refused can be seen.
  QVERIFY2(m_client->Execute("CREATE TABLE " + copy + " (\n" + clauses.join(",\n") +
                             "\n) ENGINE=InnoDB DEFAULT CHARSET=latin1"),
           qPrintable(m_client->LastError() + "\n" + clauses.join("\n")));

  const auto createText = [&](const QString& name) {
    std::unique_ptr<TMysqlResult> result;
    // Returns an empty text when the query fails, so the comparison below then fails instead of
    // crashing.
    if (!m_client->Query("SHOW CREATE TABLE " + name, TQueryMode::StoreResult, &result) || !result) return QString();
    // Column 1 of SHOW CREATE TABLE is the statement; column 0 is the table name.
    return result->Value(1);
  };
  // Only the table name may differ, so it is swapped before an exact comparison. Any lost
  // attribute, default, comment or key part shows up as a difference.
  QCOMPARE(createText(copy).replace("CREATE TABLE `copy`", "CREATE TABLE `every type`"), createText(source));
}

QTEST_GUILESS_MAIN(TstDefinitions)
#include "tst_definitions.moc"
