/*
 * Checks the ObjectSql statement builders as functions from input structs to SQL text, with a
 * local quote function passed in so that escaping is visible in the expected strings. The data
 * rows build the actual text in builders_data, and builders only compares, so every row's text
 * exists before any comparison runs. Separate tables cover ParseParameters, its round trip through
 * ParameterText, the line breaking of WrapSelect and IsPlainLibraryName. One odd identifier recurs
 * to show that names are backtick-quoted with inner backticks doubled and everything else kept
 * intact.
 */
#include <QtTest>

#include "ddl/object_statements.h"
#include "schema/stored_procs.h"

using namespace ObjectSql;

namespace {

// Quotes the way a connection in the server's default mode would, for texts compared here.
QString Quote(const QString& value) {
  QString escaped = value;
  escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

TRoutineParam Param(const QString& mode, const QString& name, const QString& type, const QString& length,
                    const QString& attributes = QString()) {
  // Arguments come mode first, but the struct is filled as name, type, length, mode, attributes,
  // so the brace list reorders them.
  return {name, type, length, mode, attributes};
}

}  // namespace

// The view, routine and UDF statement builders and the parameter parser: every name
// quoted, the user's SQL texts as typed, values through the connection's quote.
class TstObjectStatements : public QObject {
  Q_OBJECT

 private slots:
  void builders_data();
  void builders();
  void parseParameters_data();
  void parseParameters();
  void parsedParametersWriteBackTheSame();
  void wrapSelect_data();
  void wrapSelect();
  void libraryNames_data();
  void libraryNames();
};

void TstObjectStatements::builders_data() {
  QTest::addColumn<QString>("actual");
  QTest::addColumn<QString>("expected");
  // The identifier carries a backtick, a single quote, a dot, a space and a non-ASCII letter; in
  // the expected output only the backtick changes, doubled.
  const QString odd = QString::fromUtf8("a`b'c.d \xc3\xa9");

  TViewInput view;
  view.database = "d2";
  view.name = "v";
  view.algorithm = "UNDEFINED";
  view.prototypeDatabase = "d";
  view.prototypeTable = "t";
  // Each column entry is database, table, column, alias: c1 aliased x is written as `d`.`t`.`c1`
  // AS `x`.
  view.columns = {{"d", "t", "c1", "x"}, {"d", "t", "c2", "c2"}};
  // No option writes no WITH clause.
  view.checkOption = "No option";
  QTest::newRow("view from ticked columns")
      << CreateView(view)
      << "CREATE ALGORITHM=UNDEFINED VIEW `d2`.`v` AS SELECT `d`.`t`.`c1` AS `x`,`d`.`t`.`c2` AS `c2` "
         "FROM `d`.`t`";
  view.checkOption = "LOCAL CHECK OPTION";
  view.orReplace = true;
  QTest::newRow("or replace, with a check option")
      << CreateView(view)
      << "CREATE OR REPLACE ALGORITHM=UNDEFINED VIEW `d2`.`v` AS SELECT `d`.`t`.`c1` AS `x`,"
         "`d`.`t`.`c2` AS `c2` FROM `d`.`t` WITH LOCAL CHECK OPTION";
  TViewInput typed;
  typed.database = odd;
  typed.name = odd;
  // The lower-case merge comes out as MERGE, so the algorithm is matched ignoring case.
  typed.algorithm = "merge";
  typed.useSelect = true;
  // The typed SELECT keeps its newline and its quoted semicolon as typed.
  typed.selectText = "SELECT 1 AS `a`,\n 'x;y' AS b";
  typed.columns = view.columns;  // ignored with a typed SELECT
  typed.alter = true;
  typed.orReplace = true;  // ALTER has no OR REPLACE
  QTest::newRow("alter with the typed SELECT, odd names")
      << CreateView(typed)
      << QString::fromUtf8(
             "ALTER ALGORITHM=MERGE VIEW `a``b'c.d \xc3\xa9`.`a``b'c.d \xc3\xa9` AS SELECT 1 AS `a`,\n 'x;y' AS b");
  // Neither value is in the known set: the algorithm falls back to UNDEFINED and the check option
  // adds no clause.
  typed.algorithm = "UNDEFINED; DROP TABLE x";
  typed.checkOption = "CHECK OPTION; DROP";
  QTest::newRow("an unknown algorithm or option never reaches the text")
      << CreateView(typed)
      << QString::fromUtf8(
             "ALTER ALGORITHM=UNDEFINED VIEW `a``b'c.d \xc3\xa9`.`a``b'c.d \xc3\xa9` AS SELECT 1 AS `a`,\n 'x;y' AS b");
  QTest::newRow("view definition query")
      << SelectViewDefinition("d'x", "v\\", Quote)
      << "SELECT * FROM `information_schema`.`VIEWS` WHERE TABLE_SCHEMA='d\\'x' AND TABLE_NAME='v\\\\'";

  TRoutineInput procedure;
  procedure.type = "PROCEDURE";
  procedure.database = "d";
  procedure.name = "p";
  procedure.body = DefaultBody();
  // CreateRoutine returns lines; joined with | the default body shows as BEGIN, an empty line,
  // END.
  QTest::newRow("procedure with the defaults: five lines")
      << CreateRoutine(procedure, false, Quote).join('|')
      << "CREATE PROCEDURE `d`.`p` ()|LANGUAGE SQL NOT DETERMINISTIC SQL SECURITY DEFINER|BEGIN||END";
  TRoutineInput function = procedure;
  function.type = "FUNCTION";
  function.name = odd;
  function.returns = "VARCHAR";
  function.returnsLength = "20";
  function.returnsAttributes = "CHARSET utf8mb4";
  function.deterministic = true;
  // invoker is written upper-cased, and READS_SQL_DATA is written with spaces.
  function.security = "invoker";
  function.dataAccess = "READS_SQL_DATA";
  function.comment = "it's \\ here";
  function.params = {Param("IN", "a", "CHAR", "10"), Param("<none>", "b", "INT", "11"),
                     Param("", "c`d", "DECIMAL", "10,2", "UNSIGNED")};
  // The body is split into lines at its newlines, with their leading spaces kept.
  function.body = "BEGIN\n  DECLARE s VARCHAR(20) DEFAULT 'a;b';\n  RETURN s;\nEND";
  QTest::newRow("function with parameters, returns, comment; or replace")
      << CreateRoutine(function, true, Quote).join('|')
      << QString::fromUtf8(
             "CREATE OR REPLACE FUNCTION `d`.`a``b'c.d \xc3\xa9` (IN `a` CHAR(10),`b` INT,`c``d` DECIMAL(10,2) "
             "UNSIGNED)|RETURNS VARCHAR(20) CHARSET utf8mb4|LANGUAGE SQL READS SQL DATA DETERMINISTIC SQL SECURITY "
             "INVOKER COMMENT 'it\\'s \\\\ here'|BEGIN|  DECLARE s VARCHAR(20) DEFAULT 'a;b';|  RETURN s;|END");
  function.returns = "INT";
  function.returnsLength = "11";
  function.returnsAttributes.clear();
  function.params.clear();
  function.comment.clear();
  // The first line with a definer and the second line without one are spliced: the definer follows
  // CREATE as given, and INT drops its length 11.
  QTest::newRow("INT returns without a length; a definer")
      << CreateRoutine(function, false, Quote, "DEFINER='u'@'h'").first() + '|' +
             CreateRoutine(function, false, Quote).at(1)
      << QString::fromUtf8("CREATE DEFINER='u'@'h' FUNCTION `d`.`a``b'c.d \xc3\xa9` ()|RETURNS INT");

  // A record is written back as one newline-joined text: ParamList and Returns are copied
  // verbatim, only the names are quoted, and the comment goes through Quote.
  TMySQLStoredProc record;
  record.Database = "d";
  record.Name = "f";
  record.Type = "FUNCTION";
  record.ParamList = "a INT, b DECIMAL(10,2)";
  record.Returns = "varchar(5) CHARSET latin1";
  record.SqlDataAccess = "READS_SQL_DATA";
  record.IsDeterministic = "YES";
  record.SecurityType = "INVOKER";
  record.Comment = "c'";
  record.Body = "RETURN 'x'";
  QTest::newRow("a routine put back from its record")
      << CreateRoutineFromRecord(record, Quote, "DEFINER='u'@'%'")
      << "CREATE DEFINER='u'@'%' FUNCTION `d`.`f`(a INT, b DECIMAL(10,2)) RETURNS varchar(5) CHARSET latin1\n"
         "LANGUAGE SQL READS SQL DATA DETERMINISTIC SQL SECURITY INVOKER COMMENT 'c\\''\nRETURN 'x'";
  // The unknown data access is left out, NO gives NOT DETERMINISTIC, and a procedure gets no
  // RETURNS although Returns still holds text.
  record.Type = "PROCEDURE";
  record.SqlDataAccess = "CONTAINS SQL; DROP";
  record.IsDeterministic = "NO";
  record.SecurityType = "DEFINER";
  record.Comment.clear();
  QTest::newRow("a procedure's record: no RETURNS, an unknown data access left out")
      << CreateRoutineFromRecord(record, Quote, QString())
      << "CREATE PROCEDURE `d`.`f`(a INT, b DECIMAL(10,2))\nLANGUAGE SQL NOT DETERMINISTIC SQL SECURITY DEFINER\n"
         "RETURN 'x'";
  QTest::newRow("drop routine") << DropRoutine("function", odd, "p")
                                << QString::fromUtf8("DROP FUNCTION `a``b'c.d \xc3\xa9`.`p`");
  // function is matched ignoring case and written FUNCTION; any other type becomes PROCEDURE.
  QTest::newRow("drop: anything but FUNCTION is a procedure")
      << DropRoutine("PROCEDURE; x", "d", "p") << "DROP PROCEDURE `d`.`p`";
  // The lower-case type is upper-cased in the filter, and each value goes through Quote.
  QTest::newRow("routine grants read")
      << SelectRoutineGrants("function", "d'", "f", Quote)
      << "SELECT `User`, `Host`, `Proc_priv` FROM `mysql`.`procs_priv` WHERE `Db`='d\\'' AND `Routine_name`='f' "
         "AND `Routine_type`='FUNCTION'";
  // Proc_priv is a comma list: Execute and Alter Routine become upper-case rights, Grant becomes
  // WITH GRANT OPTION, and user and host are quoted separately.
  QTest::newRow("grant back: rights, grant option")
      << GrantRoutine("PROCEDURE", "d", "p`", {"u'", "h", "Execute,Alter Routine,Grant"}, Quote)
      << "GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE `d`.`p``` TO 'u\\''@'h' WITH GRANT OPTION";
  QTest::newRow("grant back: a role has no host")
      << GrantRoutine("FUNCTION", "d", "f", {"r", "", "Execute"}, Quote) << "GRANT EXECUTE ON FUNCTION `d`.`f` TO 'r'";
  // Grant without any right gives an empty string, meaning no statement.
  QTest::newRow("grant back: the grant option alone gives nothing")
      << GrantRoutine("FUNCTION", "d", "f", {"u", "h", "Grant"}, Quote) << QString();
  // The params equal what ParseParameters gives for paramListText, so the stored text goes out
  // (lower-case decimal, unquoted a) rather than IN `a` DECIMAL(10,2).
  QTest::newRow("unchanged parameters go as the server gave them")
      << [] {
           TRoutineInput input;
           input.database = "d";
           input.name = "p";
           input.params = {Param("IN", "a", "DECIMAL", "10,2")};
           input.paramListText = "IN a decimal(10,2)";
           return CreateRoutine(input, false, Quote).first();
         }()
      << "CREATE PROCEDURE `d`.`p` (IN a decimal(10,2))";
  QTest::newRow("show create routine") << ShowCreateRoutine("PROCEDURE", "d", "p`")
                                       << "SHOW CREATE PROCEDURE `d`.`p```";

  // The library goes through Quote, and the aggregate flag adds AGGREGATE.
  QTest::newRow("udf, aggregate") << CreateUdf("f", "INTEGER", "lib'x.so", true, Quote)
                                  << "CREATE AGGREGATE FUNCTION `f` RETURNS INTEGER SONAME 'lib\\'x.so'";
  // BLOB is not an accepted return type, so STRING is written.
  QTest::newRow("udf, unknown return type falls back to STRING")
      << CreateUdf("f`", "BLOB", "l.so", false, Quote) << "CREATE FUNCTION `f``` RETURNS STRING SONAME 'l.so'";
  QTest::newRow("drop udf") << DropUdf("f`x") << "DROP FUNCTION `f``x`";
}

void TstObjectStatements::builders() {
  QFETCH(QString, actual);
  QFETCH(QString, expected);
  QCOMPARE(actual, expected);
}

void TstObjectStatements::parseParameters_data() {
  QTest::addColumn<QString>("paramList");
  QTest::addColumn<QStringList>("rows");  // "mode|name|type|length|attributes"
  QTest::newRow("modes and a length") << "IN a INT, OUT b VARCHAR(20)"
                                      << QStringList{"IN|a|INT||", "OUT|b|VARCHAR|20|"};
  // The type is upper-cased, the length keeps its inner spaces (5 , 1), and trailing words become
  // attributes in their own case.
  QTest::newRow("a comma inside the parentheses stays")
      << "x DECIMAL(10,2), y decimal( 5 , 1 ) unsigned" << QStringList{"|x|DECIMAL|10,2|", "|y|DECIMAL|5 , 1|unsigned"};
  // A backtick-quoted name loses its quotes and its doubled backtick; the comma and parenthesis
  // inside a quoted value neither split the list nor close the length.
  QTest::newRow("quoted names and value lists")
      << "INOUT `a``b, c` enum('x,)','y'), `é` varchar(5) CHARSET utf8mb4 COLLATE utf8mb4_bin"
      << QStringList{"INOUT|a`b, c|ENUM|'x,)','y'|",
                     QString::fromUtf8("|\xc3\xa9|VARCHAR|5|CHARSET utf8mb4 COLLATE utf8mb4_bin")};
  // IN a has no type and is dropped, as is the empty part after the last comma.
  QTest::newRow("a part without a type makes no row") << "IN a, b INT, " << QStringList{"|b|INT||"};
  // A mode counts only as a whole word, so input and OUTER stay names, and OUTER's int becomes
  // INT.
  QTest::newRow("a name that begins like a mode")
      << "input INT, OUTER int" << QStringList{"|input|INT||", "|OUTER|INT||"};
  QTest::newRow("empty") << "" << QStringList{};
}

void TstObjectStatements::parseParameters() {
  QFETCH(QString, paramList);
  QFETCH(QStringList, rows);
  QStringList actual;
  for (const TRoutineParam& p : ParseParameters(paramList))
    actual << p.mode + '|' + p.name + '|' + p.type + '|' + p.length + '|' + p.attributes;
  QCOMPARE(actual, rows);
}

void TstObjectStatements::parsedParametersWriteBackTheSame() {
  // What an edit reads is what it writes: nothing of a type is lost on the way.
  const QString list = "IN `a` DECIMAL(10,2), OUT `b` VARCHAR(20) CHARSET latin1, `c` ENUM('x','y,z'), `d` INT";
  // Parameters are written back joined by a comma without a space and with names quoted;
  // everything else comes back as it was read.
  QCOMPARE(ParameterText(ParseParameters(list)),
           QString("IN `a` DECIMAL(10,2),OUT `b` VARCHAR(20) CHARSET latin1,`c` ENUM('x','y,z'),`d` INT"));
}

void TstObjectStatements::wrapSelect_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("wrapped");
  QTest::newRow("short text stays") << "select a,b from t"
                                    << "select a,b from t";
  // The text is past 30 characters, so a newline goes after the last comma outside quotes.
  QTest::newRow("broken after the last comma once past 30")
      << "select `t`.`alpha` AS `alpha`,`t`.`beta` AS `beta` from `t`"
      << "select `t`.`alpha` AS `alpha`,\n`t`.`beta` AS `beta` from `t`";
  QTest::newRow("commas in quotes do not count") << "select 'a,b,c,d,e,f,g,h,i,j,k,l,m,n,o' AS x from t"
                                                 << "select 'a,b,c,d,e,f,g,h,i,j,k,l,m,n,o' AS x from t";
  QTest::newRow("commas in quoted names do not count")
      << "select `t`.`c` AS `Last, First, Middle, Other, Names`,`t`.`d` AS `d` from `t`"
      << "select `t`.`c` AS `Last, First, Middle, Other, Names`,\n`t`.`d` AS `d` from `t`";
  // The \' inside the first literal does not end it, and '\\' is an escaped backslash whose
  // closing quote still ends that literal.
  QTest::newRow("an escaped quote does not end a literal")
      << "select 'it\\'s, a, b, c, d, e, f, g, h, i, j' AS x,'\\\\' AS y from t"
      << "select 'it\\'s, a, b, c, d, e, f, g, h, i, j' AS x,\n'\\\\' AS y from t";
  QTest::newRow("existing line breaks stay") << "select a,\nb from t"
                                             << "select a,\nb from t";
}

void TstObjectStatements::wrapSelect() {
  QFETCH(QString, text);
  QFETCH(QString, wrapped);
  QCOMPARE(WrapSelect(text), wrapped);
}

void TstObjectStatements::libraryNames_data() {
  QTest::addColumn<QString>("library");
  QTest::addColumn<bool>("plain");
  QTest::newRow("file name") << "udf_example.so" << true;
  // A slash, a backslash, the parent name and the empty string each make a name not plain.
  QTest::newRow("path") << "/usr/lib/x.so" << false;
  QTest::newRow("windows path") << "C:\\lib\\f.dll" << false;
  QTest::newRow("parent") << ".." << false;
  QTest::newRow("empty") << "" << false;
}

void TstObjectStatements::libraryNames() {
  QFETCH(QString, library);
  QFETCH(bool, plain);
  QCOMPARE(IsPlainLibraryName(library), plain);
}

// Only strings are compared, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstObjectStatements)
#include "tst_object_statements.moc"
