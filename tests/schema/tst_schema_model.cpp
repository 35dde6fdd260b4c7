/*
 * Exercises the schema model against a live test server through an admin client: database listing
 * and filtering, tables and views, fields, indexes, foreign keys, status, routines and triggers.
 * Two data-driven tests check the foreign-key and charset parsers with no server at all.
 * initTestCase creates a plain database and one with a 64-character awkward name, and
 * cleanupTestCase drops them and the restricted account, so objects made inside them go too. Every
 * model comes from NewModel, which routes OnQuery and OnError into m_queries and m_errors. init
 * empties both lists before each test, so every count and content check refers to the current test
 * alone.
 */
#include <QtTest>

#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "support/test_server.h"

namespace {

// Names that break naive statement building: backtick, both quotes, backslash, blank,
// dot, non-ASCII letters, SQL keywords.
const QString kOdd = QStringLiteral("a`b'c\"d\\e f.g ü select");

// n characters (the longest name the server takes is 64), non-ASCII included, ending
// in tag.
QString LongName(int n, const QString& tag) { return QString(n - tag.size(), QChar(0x00e9)) + tag; }

// Collects the TableName of every item in the model's own order; callers that compare against a
// fixed set of several names sort first.
QStringList TableNames(const TMySQLDatabase& database) {
  QStringList names;
  for (int i = 0; i < database.Count(); ++i) names << database.Items(i)->TableName;
  return names;
}

}  // namespace

// The schema model against the test server: database listing, tables and views,
// columns, indexes, foreign keys, status rows, routines and triggers, with awkward
// names, missing rights and objects that vanish between loads.
class TstSchemaModel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void systemDatabasesHiddenAndFilterApplied();
  void awkwardNamesLoadEverywhere();
  // QtTest runs foreignKeyLines once for each row added here, with the row's values fetched by
  // QFETCH.
  void foreignKeyLines_data();
  void foreignKeyLines();
  void foreignKeysFromServerOutput();
  void statusRowsMatchTheTableExactly();
  void charsetAndCollation_data();
  void charsetAndCollation();
  void tableTheUserMayNotRead();
  void databaseDroppedBetweenLoads();
  void triggerAddAndDrop();
  void replaceTriggerNeverLosesTheOldOne();

 private:
  // Each call adds a new statement flow to m_flows and gives the model only its raw pointer, so
  // the flow lives as long as the fixture, not the model.
  std::unique_ptr<TMySQLDatabases> NewModel(TMysqlClient* client, const QString& filter);
  bool Exec(const QString& sql);
  // A failed query returns the single row "query failed", so a comparison against an empty list or
  // a saved snapshot fails instead of passing.
  QStringList ServerTriggers(const QString& table);  // "name|timing|event|statement|sql_mode"

  QTemporaryDir m_home;
  std::vector<std::unique_ptr<TStatementFlow>> m_flows;  // of the models made by NewModel
  std::unique_ptr<TMysqlClient> m_admin;
  QString m_db;    // plain name
  QString m_odd;   // awkward name
  QString m_user;  // account with few rights
  // Filled only by the OnQuery and OnError callbacks that NewModel installs; tests compare their
  // sizes before and after a call to prove whether anything was sent or reported.
  QStringList m_queries;
  QStringList m_errors;
};

void TstSchemaModel::initTestCase() {
  TestServer::UsePrivateHome(m_home);
  REQUIRE_TEST_SERVER();
  m_admin = TestServer::NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  // Both names are built from TestServer::Suffix, and m_user reuses m_db's text as an account
  // name.
  m_db = "tst_model_" + TestServer::Suffix();
  // LongName pads the tag with é on the left up to exactly 64 characters, so the name is both
  // awkward and as long as the server takes.
  m_odd = LongName(64, " tst " + kOdd + " " + TestServer::Suffix());
  m_user = "tst_model_" + TestServer::Suffix();
  // Each database is dropped first so a leftover from an earlier run cannot make CREATE DATABASE
  // fail; the comment holding double quotes puts quotes into the create options the model reads
  // back.
  for (const QString& db : {m_db, m_odd}) {
    QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(db)));
    QVERIFY(Exec("CREATE DATABASE " + QuoteName(db) +
                 " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci COMMENT 'the \"test\" db'"));
  }
  // Its result is not checked: a missing account only logs a warning through Exec, and
  // tableTheUserMayNotRead creates the account afresh.
  Exec("DROP USER IF EXISTS " + m_admin->QuoteString(m_user) + "@" + m_admin->QuoteString(TestServer::Host()));
}

void TstSchemaModel::cleanupTestCase() {
  // With no connected admin client there is nothing this fixture can drop, and nothing to drop it
  // with.
  if (!m_admin || !m_admin->Connected()) return;
  for (const QString& db : {m_db, m_odd}) Exec("DROP DATABASE IF EXISTS " + QuoteName(db));
  Exec("DROP USER IF EXISTS " + m_admin->QuoteString(m_user) + "@" + m_admin->QuoteString(TestServer::Host()));
}

void TstSchemaModel::init() {
  m_queries.clear();
  m_errors.clear();
}

// Logs the failing statement together with the server's error, so a failed QVERIFY(Exec(...))
// shows which SQL broke.
bool TstSchemaModel::Exec(const QString& sql) {
  const bool ok = m_admin->Execute(sql);
  if (!ok) qWarning("%s\n%s", qPrintable(sql), qPrintable(m_admin->LastError()));
  return ok;
}

std::unique_ptr<TMySQLDatabases> TstSchemaModel::NewModel(TMysqlClient* client, const QString& filter) {
  auto model =
      std::make_unique<TMySQLDatabases>(m_flows.emplace_back(std::make_unique<TStatementFlow>(client)).get(), 3);
  // Tests that want system databases listed switch this back off on the returned model.
  model->HideSystemDatabases = true;
  model->DatabaseFilter = filter;
  // The callbacks capture this, so they write into the fixture's lists for as long as the model
  // exists.
  model->OnQuery = [this](const QString& sql) { m_queries << sql; };
  model->OnError = [this](const QString& error) { m_errors << error; };
  return model;
}

QStringList TstSchemaModel::ServerTriggers(const QString& table) {
  std::unique_ptr<TMysqlResult> result;
  const QString sql =
      "SELECT TRIGGER_NAME, ACTION_TIMING, EVENT_MANIPULATION, ACTION_STATEMENT, SQL_MODE "
      "FROM INFORMATION_SCHEMA.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = " +
      m_admin->QuoteString(m_odd) + " AND EVENT_OBJECT_TABLE = " + m_admin->QuoteString(table) + " ORDER BY 1";
  QStringList rows;
  // Rows are joined with '|' in the column order of the SELECT and sorted by trigger name.
  if (!m_admin->Query(sql, TQueryMode::StoreResult, &result) || !result) return {"query failed"};
  for (; !result->Eof(); result->Next()) rows << RowValues(*result).join('|');
  return rows;
}

void TstSchemaModel::systemDatabasesHiddenAndFilterApplied() {
  auto all = NewModel(m_admin.get(), QString());
  QVERIFY(all->Load());
  QStringList names;
  for (int i = 0; i < all->Count(); ++i) names << all->Items(i)->DatabaseName;
  // With HideSystemDatabases set, none of the server's own schemas may appear.
  for (const char* hidden : {"mysql", "information_schema", "performance_schema", "sys"})
    QVERIFY2(!names.contains(QLatin1String(hidden)), hidden);
  QVERIFY(names.contains(m_db));
  QVERIFY(names.contains(m_odd));
  // The check ignores case: "MySQL" still counts as a system database.
  QVERIFY(all->IsSystemDatabase("MySQL"));
  // A name outside the four server schemas is also expected to count as a system database.
  QVERIFY(all->IsSystemDatabase("Orvalis_Addons"));

  auto shown = NewModel(m_admin.get(), QString());
  shown->HideSystemDatabases = false;
  QVERIFY(shown->Load());
  QVERIFY(shown->DatabaseByName("mysql"));

  // The filter is a comma-separated list whose entries are trimmed and matched without regard to
  // case; the unknown entry is simply dropped, so one database remains and m_errors stays empty.
  auto filtered = NewModel(m_admin.get(), "  " + m_db.toUpper() + " ,  no_such_db ");
  QVERIFY(filtered->Load());
  QCOMPARE(filtered->Count(), 1);
  QCOMPARE(filtered->Items(0)->DatabaseName, m_db);
  // Load also reads the tables of the databases that pass the filter.
  QVERIFY(filtered->Items(0)->Loaded);
  QCOMPARE(m_errors, QStringList());
}

// Every name either carries kOdd or is padded to 64 characters, so any statement that builds a
// name without quoting it would fail or hit the wrong object.
void TstSchemaModel::awkwardNamesLoadEverywhere() {
  const QString parent = "parent " + kOdd;
  const QString child = LongName(64, "child");
  const QString view = "view " + kOdd;
  const QString column = "col " + kOdd;
  const QString longColumn = LongName(64, "c");
  const QString index = LongName(64, "idx " + kOdd);
  const QString constraint = LongName(64, "fk " + kOdd);
  const QString routine = LongName(64, "proc " + kOdd);
  const QString trigger = LongName(64, "trg " + kOdd);
  const QString d = QuoteName(m_odd);
  // The column `from` is a keyword, and the comment holds an escaped quote that must come back
  // unescaped.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, parent) + " (" + QuoteName(column) +
               " int NOT NULL PRIMARY KEY, `from` varchar(10) COMMENT 'it''s') ENGINE=InnoDB"));
  // The foreign key names its parent without a database, so the server resolves it in the child's
  // database, m_odd.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, child) + " (" + QuoteName(longColumn) + " int, `select` int, KEY " +
               QuoteName(index) + " (`select`, " + QuoteName(longColumn) + "), CONSTRAINT " + QuoteName(constraint) +
               " FOREIGN KEY (" + QuoteName(longColumn) + ") REFERENCES " + QuoteName(parent) + " (" +
               QuoteName(column) + ") ON DELETE CASCADE) ENGINE=InnoDB"));
  QVERIFY(Exec("CREATE VIEW " + QuoteName(m_odd, view) + " AS SELECT " + QuoteName(column) + " FROM " +
               QuoteName(m_odd, parent)));
  QVERIFY(Exec("CREATE PROCEDURE " + QuoteName(m_odd, routine) +
               "(IN p DECIMAL(10,2), OUT q VARCHAR(5)) COMMENT 'it''s' SELECT p INTO q"));
  QVERIFY(Exec("CREATE TRIGGER " + QuoteName(m_odd, trigger) + " BEFORE INSERT ON " + QuoteName(m_odd, child) +
               " FOR EACH ROW SET NEW.`select` = 1"));

  auto model = NewModel(m_admin.get(), m_odd);
  QVERIFY(model->Load());
  QCOMPARE(model->Count(), 1);
  TMySQLDatabase* database = model->Items(0);
  QCOMPARE(database->DatabaseName, m_odd);
  QString charset, collation;
  // Charset and collation come from the database's create options, set in initTestCase.
  QVERIFY(database->CharsetAndCollation(&charset, &collation));
  QCOMPARE(charset, QString("utf8mb4"));
  QCOMPARE(collation, QString("utf8mb4_unicode_ci"));
  // Select(true) must make m_odd the admin client's current database despite its awkward name.
  QVERIFY(database->Select(true));
  QCOMPARE(m_admin->CurrentDatabase(), m_odd);

  QStringList names = TableNames(*database);
  names.sort();
  QStringList expected{child, parent, view};
  expected.sort();
  QCOMPARE(names, expected);
  TMySQLTable* childTable = database->TableByName(child);
  QVERIFY(childTable && !childTable->IsView);
  QVERIFY(database->TableByName(view)->IsView);
  // Table status is read during Load, so no separate call is needed before checking the engine.
  QVERIFY(database->TableByName(parent)->StatusLoaded);
  QCOMPARE(database->TableByName(parent)->Status.Engine, QString("InnoDB"));
  // The table has no collation of its own and inherits the database default.
  QCOMPARE(database->TableByName(parent)->Collation, QString("utf8mb4_unicode_ci"));

  QVERIFY(childTable->LoadFields());
  QVERIFY(childTable->FullFieldsLoaded);
  QCOMPARE(childTable->Fields.Count(), 2);
  QCOMPARE(childTable->Field(0)->FieldName, longColumn);
  QCOMPARE(childTable->Field(0)->FieldData.Name, longColumn);
  // `select` is the first column of a non-unique index, which the server reports as MUL.
  QCOMPARE(childTable->Field(1)->FieldData.KeyText, QString("MUL"));
  QCOMPARE(childTable->DescribeRow(1).value(0), QString("select"));
  // FullFieldsRow prefixes each value with its column name, as in "Field=" followed by the column.
  QCOMPARE(childTable->FullFieldsRow(0).value(0), "Field=" + longColumn);

  QVERIFY(childTable->LoadIndexes());
  QStringList indexRows;
  // One index object per indexed column, so the two-column index gives two rows.
  for (const TMySQLIndex* i : childTable->Indexes) indexRows << i->IndexName + "/" + i->FieldName;
  QVERIFY2(indexRows.contains(index + "/select") && indexRows.contains(index + "/" + longColumn),
           qPrintable(indexRows.join(", ")));

  QVERIFY(childTable->LoadForeignKeys());
  QCOMPARE(childTable->ForeignKeys.Count(), 1);
  const TMySQLForeignKey* key = childTable->ForeignKey(0);
  QCOMPARE(key->Constraint, constraint);
  QCOMPARE(key->FieldList, QStringList{longColumn});
  QCOMPARE(key->ReferenceTable, parent);
  QCOMPARE(key->ReferenceFieldList, QStringList{column});
  QCOMPARE(key->OnDelete, QString("CASCADE"));
  QCOMPARE(key->DatabaseName, m_odd);

  // LoadTriggers returns the number of triggers it found.
  QCOMPARE(childTable->LoadTriggers(true), 1);
  QCOMPARE(childTable->Triggers.Get(0).Name, trigger);
  QCOMPARE(childTable->Triggers.Get(0).Timing, QString("BEFORE"));

  // Routines are listed for the whole model across databases, so the match needs both database and
  // name.
  QVERIFY(model->LoadRoutines());
  const TMySQLStoredProc* found = nullptr;
  for (const TMySQLStoredProc* proc : model->Routines)
    if (proc->Database == m_odd && proc->Name == routine) found = proc;
  QVERIFY(found);
  QCOMPARE(found->Type, QString("PROCEDURE"));
  QVERIFY2(found->ParamList.contains("DECIMAL(10,2)"), qPrintable(found->ParamList));
  QCOMPARE(found->Comment, QString("it's"));

  // RefreshAll must leave fields, indexes, foreign keys and status all marked loaded.
  childTable->RefreshAll();
  QVERIFY(childTable->FieldsLoaded && childTable->IndexesLoaded && childTable->ForeignKeysLoaded &&
          childTable->StatusLoaded);
  QCOMPARE(m_errors, QStringList());
  // Quoting doubles the backtick inside kOdd, so a properly quoted name never contains kOdd
  // verbatim; any query that does sent a name raw.
  for (const QString& sql : m_queries) QVERIFY2(!sql.contains(kOdd), qPrintable("unquoted name in: " + sql));
}

void TstSchemaModel::foreignKeyLines_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("isKey");
  QTest::addColumn<QString>("expected");  // constraint|id|fields|refdb|reftable|reffields|delete|update
  // The first row: two columns, SET NULL and NO ACTION, with the list split into "a,b" and no
  // reference database.
  QTest::newRow("two columns, SET NULL, NO ACTION")
      << "  CONSTRAINT `fk1` FOREIGN KEY (`a`,`b`) REFERENCES `t2` (`x`,`y`) ON DELETE SET NULL ON UPDATE NO ACTION,"
      << true << "fk1||a,b||t2|x,y|SET NULL|NO ACTION";
  // The optional index name between FOREIGN KEY and the column list goes into ID.
  QTest::newRow("index name after FOREIGN KEY")
      << "CONSTRAINT `c` FOREIGN KEY `i d` (`a`) REFERENCES `t` (`x`)" << true << "c|i d|a||t|x||";
  // A doubled backtick is unescaped, `a, b` stays one column despite its comma, and the dot
  // outside quotes splits database from table.
  QTest::newRow("RESTRICT and SET DEFAULT, other database")
      << "CONSTRAINT `c``1` FOREIGN KEY (`a, b`) REFERENCES `o d`.`t.2` (`x`) ON DELETE RESTRICT ON UPDATE SET DEFAULT"
      << true << "c`1||a, b|o d|t.2|x|RESTRICT|SET DEFAULT";
  // Lowercase keywords and unquoted names parse too; the column list is joined without blanks.
  QTest::newRow("bare names") << "constraint fk foreign key (a, b) references t (x, y) on update cascade" << true
                              << "fk||a,b||t|x,y||CASCADE";
  QTest::newRow("no constraint name") << "FOREIGN KEY (`a`) REFERENCES `t` (`x`)" << true << "||a||t|x||";
  // The remaining rows only mention the keywords inside a name, comment, check or key, and must
  // not be taken for foreign keys.
  QTest::newRow("column named like a key")
      << "  `foreign key` int(11) DEFAULT NULL COMMENT 'FOREIGN KEY x'," << false << "";
  QTest::newRow("check constraint") << "  CONSTRAINT `foreign` CHECK (`a` > 0)" << false << "";
  QTest::newRow("key line") << "  KEY `FOREIGN KEY` (`a`)," << false << "";
  QTest::newRow("table comment") << ") ENGINE=InnoDB COMMENT='FOREIGN KEY (a) REFERENCES b'" << false << "";
}

// The eight parsed fields are joined in the expected column's order, so one comparison covers them
// all; non-key rows stop after checking the return value.
void TstSchemaModel::foreignKeyLines() {
  QFETCH(QString, line);
  QFETCH(bool, isKey);
  QFETCH(QString, expected);
  TMySQLForeignKey key;
  QCOMPARE(ParseForeignKeyLine(line, &key), isKey);
  if (!isKey) return;
  const QString actual =
      QStringList{key.Constraint,      key.ID,       key.FieldNames, key.ReferenceDatabase, key.ReferenceTable,
                  key.ReferenceFields, key.OnDelete, key.OnUpdate}
          .join('|');
  QCOMPARE(actual, expected);
}

void TstSchemaModel::foreignKeysFromServerOutput() {
  // The parent's table and column names hold backticks and blanks, and the child refers to them by
  // doubled backticks.
  const QString parent = QuoteName(m_db, "p`1");
  QVERIFY(Exec("CREATE TABLE " + parent + " (`a b` int, `c``d` int, PRIMARY KEY (`a b`, `c``d`)) ENGINE=InnoDB"));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, "other parent") + " (id int PRIMARY KEY) ENGINE=InnoDB"));
  // Two keys point to the same parent in reversed column order, and the third reaches the awkward
  // database.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "fk child") +
               " (x int, y int, z int,"
               " CONSTRAINT `fk``1` FOREIGN KEY (x, y) REFERENCES `p``1` (`a b`, `c``d`)"
               "   ON DELETE SET NULL ON UPDATE NO ACTION,"
               " CONSTRAINT `fk 2` FOREIGN KEY (y, x) REFERENCES `p``1` (`a b`, `c``d`)"
               "   ON DELETE CASCADE ON UPDATE RESTRICT,"
               " CONSTRAINT `fk.3` FOREIGN KEY (z) REFERENCES " +
               QuoteName(m_odd, "other parent") +
               " (id)"
               "   ON DELETE NO ACTION ON UPDATE CASCADE) ENGINE=InnoDB"));
  auto model = NewModel(m_admin.get(), m_db);
  QVERIFY(model->Load());
  TMySQLTable* table = model->Items(0)->TableByName("fk child");
  QVERIFY(table);
  QVERIFY(table->LoadForeignKeys());
  QStringList keys;
  for (const TMySQLForeignKey* k : table->ForeignKeys)
    keys << QStringList{k->Constraint,
                        k->FieldList.join('+'),
                        k->ReferenceDatabase,
                        k->ReferenceTable,
                        k->ReferenceFieldList.join('+'),
                        k->OnDelete,
                        k->OnUpdate,
                        k->TableName}
                .join('|');
  // The order of ForeignKeys is not relied on, so both lists are sorted before comparing.
  keys.sort();
  // The server leaves out RESTRICT, its default.
  QStringList expected{"fk 2|y+x||p`1|a b+c`d|CASCADE||fk child",
                       "fk.3|z|" + m_odd + "|other parent|id|NO ACTION|CASCADE|fk child",
                       "fk`1|x+y||p`1|a b+c`d|SET NULL|NO ACTION|fk child"};
  expected.sort();
  QCOMPARE(keys, expected);
}

void TstSchemaModel::statusRowsMatchTheTableExactly() {
  // "_" is a LIKE wildcard: the status of a_b must not be axb's.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "axb") + " (i int) ENGINE=MyISAM COMMENT 'x row'"));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "a_b") + " (i int) ENGINE=InnoDB COMMENT 'it''s a_b'"));
  auto model = NewModel(m_admin.get(), m_db);
  QStringList rows;
  // OnRow receives each status row; only its first column, the table name, is kept.
  model->OnRow = [&](const QStringList& row) { rows << row.value(0); };
  QVERIFY(model->Load());
  TMySQLDatabase* database = model->Items(0);
  // The other table's status is looked up as well, though it shares all but one character with
  // a_b.
  QCOMPARE(database->TableByName("axb")->Status.Engine, QString("MyISAM"));

  rows.clear();
  TMySQLTable* table = database->TableByName("a_b");
  QVERIFY(table->RefreshStatus());
  // Refreshing a_b must yield exactly one status row, not the axb row that a LIKE pattern would
  // also match.
  QCOMPARE(rows, QStringList{"a_b"});
  QCOMPARE(table->Status.Name, QString("a_b"));
  QCOMPARE(table->Status.Engine, QString("InnoDB"));
  QCOMPARE(table->Status.Comment, QString("it's a_b"));
  QCOMPARE(table->Collation, QString("utf8mb4_unicode_ci"));

  // FetchTable builds a new table object with its status already read.
  std::unique_ptr<TMySQLTable> fetched = database->FetchTable("a_b");
  QVERIFY(fetched);
  QVERIFY(fetched->StatusLoaded);
  QCOMPARE(fetched->Status.Comment, QString("it's a_b"));
  // "a%" names no table; it must not be taken as a pattern matching a_b.
  QVERIFY(!database->FetchTable("a%"));
  QCOMPARE(m_errors, QStringList());
}

void TstSchemaModel::charsetAndCollation_data() {
  QTest::addColumn<QString>("options");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QString>("collation");
  // Create options in the server's versioned comment form; the parser must ignore what follows it.
  QTest::newRow("both") << "/*!40100 DEFAULT CHARACTER SET latin1 COLLATE latin1_swedish_ci */" << true << "latin1"
                        << "latin1_swedish_ci";
  QTest::newRow("comment after it") << "/*!40100 DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin */ COMMENT 'a b'"
                                    << true << "utf8mb4"
                                    << "utf8mb4_bin";
  // Extra blanks are accepted, and a missing COLLATE still succeeds with an empty collation.
  QTest::newRow("charset only") << "/*!40100 DEFAULT CHARACTER SET  utf8 */" << true << "utf8"
                                << "";
  // With no create options the call fails and both outputs stay empty.
  QTest::newRow("none") << "" << false << ""
                        << "";
}

void TstSchemaModel::charsetAndCollation() {
  QFETCH(QString, options);
  QFETCH(bool, ok);
  QFETCH(QString, charset);
  QFETCH(QString, collation);
  // The model has no statement flow; parsing create options needs no connection.
  TMySQLDatabases model(nullptr, 3);
  TMySQLDatabase database(&model, "d");
  database.CreateOptions = options;
  QString c, k;
  QCOMPARE(database.CharsetAndCollation(&c, &k), ok);
  QCOMPARE(c, charset);
  QCOMPARE(k, collation);
}

void TstSchemaModel::tableTheUserMayNotRead() {
  const QString account = m_admin->QuoteString(m_user) + "@" + m_admin->QuoteString(TestServer::Host());
  // The password holds both quote kinds, so QuoteString must escape it for CREATE USER to succeed.
  const QString password = "Pw'1\"x";
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "partial") + " (open int, hidden int, KEY (open)) ENGINE=InnoDB"));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "secret") + " (s int) ENGINE=InnoDB"));
  QVERIFY(Exec("CREATE PROCEDURE " + QuoteName(m_db, "visible") + " (IN n DECIMAL(10,2)) SELECT n"));
  QVERIFY(Exec("CREATE USER " + account + " IDENTIFIED BY " + m_admin->QuoteString(password)));
  // The account may read only the column open of partial, sees nothing of secret and may run only
  // visible.
  QVERIFY(Exec("GRANT SELECT (open) ON " + QuoteName(m_db, "partial") + " TO " + account));
  QVERIFY(Exec("GRANT EXECUTE ON PROCEDURE " + QuoteName(m_db, "visible") + " TO " + account));

  auto client = TestServer::NewClient(m_user, password);
  QVERIFY2(client->Connect(), qPrintable(client->LastError()));
  auto model = NewModel(client.get(), m_db);
  QVERIFY(model->Load());
  QCOMPARE(model->Count(), 1);
  TMySQLDatabase* database = model->Items(0);
  // secret must not be listed for this account.
  QCOMPARE(TableNames(*database), QStringList{"partial"});

  // SELECT * is refused; the columns the account may see still come from SHOW FULL FIELDS.
  TMySQLTable* partial = database->Items(0);
  QVERIFY(partial->LoadFields());
  // The refused read is reported once, yet the field list still holds the visible column.
  QCOMPARE(m_errors.size(), 1);
  QCOMPARE(partial->Fields.Count(), 1);
  QCOMPARE(partial->Field(0)->FieldName, QString("open"));
  QVERIFY(partial->Field(0)->HasFieldData);

  // A table the account cannot see at all: every read fails, is reported, and is tried
  // again next time.
  m_errors.clear();
  // Built by hand, since the model does not list a table the account cannot see.
  TMySQLTable secret(database, "secret");
  QVERIFY(!secret.LoadFields());
  QVERIFY(!secret.LoadIndexes());
  QVERIFY(!secret.LoadForeignKeys());
  // The three failed loads report four errors in total.
  QCOMPARE(m_errors.size(), 4);
  QVERIFY(!secret.FieldsLoaded && !secret.IndexesLoaded && !secret.ForeignKeysLoaded);
  // Failed loads are not remembered: trying again sends exactly one new query.
  const int sent = m_queries.size();
  QVERIFY(!secret.LoadIndexes());
  QCOMPARE(m_queries.size(), sent + 1);

  // No right to read mysql.proc: the routine list comes from INFORMATION_SCHEMA.
  QVERIFY(model->LoadRoutines());
  // Only the routine the account may execute is listed.
  QCOMPARE(model->Routines.Count(), 1);
  const TMySQLStoredProc* proc = model->Routines.Item(0);
  QCOMPARE(proc->Name, QString("visible"));
  QCOMPARE(proc->Database, m_db);
  QCOMPARE(proc->Type, QString("PROCEDURE"));
  // The parameter list comes back as the server formats it, name in backticks and type in
  // lowercase.
  QCOMPARE(proc->ParamList, QString("IN `n` decimal(10,2)"));
  client->Close();
}

void TstSchemaModel::databaseDroppedBetweenLoads() {
  const QString gone = m_db + "_gone";
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(gone)));
  QVERIFY(Exec("CREATE TABLE " + QuoteName(gone, "t") + " (i int)"));
  auto model = NewModel(m_admin.get(), gone);
  QVERIFY(model->Load());
  TMySQLDatabase* database = model->Items(0);
  TMySQLTable* table = database->TableByName("t");
  QVERIFY(table);
  // The database is dropped behind the model's back, after the table object was loaded.
  QVERIFY(Exec("DROP DATABASE " + QuoteName(gone)));

  // The failed refresh clears the old fields and reports two errors.
  QVERIFY(!table->RefreshFields());
  QCOMPARE(table->Fields.Count(), 0);
  QCOMPARE(m_errors.size(), 2);
  // Loading triggers of the vanished table gives zero rather than failing loudly.
  QCOMPARE(table->LoadTriggers(true), 0);
  // Refreshing the database fails, marks it unloaded and empties its table list.
  QVERIFY(!database->Refresh());
  QVERIFY(!database->Loaded);
  QCOMPARE(database->Count(), 0);
  // The model refresh itself succeeds, and the database drops out of the list since no database
  // left matches the filter.
  QVERIFY(model->Refresh());
  QCOMPARE(model->Count(), 0);
}

void TstSchemaModel::triggerAddAndDrop() {
  const QString name = "tbl " + kOdd;
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, name) + " (n int, m varchar(10)) ENGINE=InnoDB"));
  auto model = NewModel(m_admin.get(), m_odd);
  // Database and table are built by hand without Load, so no listing query is sent.
  TMySQLDatabase database(model.get(), m_odd);
  TMySQLTable table(&database, name);

  // With false, nothing is fetched from the server: the count is zero and no query is sent.
  QCOMPARE(table.LoadTriggers(false), 0);
  QCOMPARE(m_queries, QStringList());

  // Event and timing are given in lowercase and must still be accepted.
  TStringTrigger first{"first " + kOdd,         QString(), QString(), "insert", "before",
                       "SET NEW.n = NEW.n + 1", QString(), QString()};
  // A multi-line BEGIN … END body holding an escaped quote.
  TStringTrigger second{"second",  QString(), QString(), "UPDATE", "AFTER", "BEGIN\n  SET @x = 'it''s';\nEND",
                        QString(), QString()};
  QVERIFY2(table.AddTrigger(first), qPrintable(model->LastError()));
  QVERIFY2(table.AddTrigger(second), qPrintable(model->LastError()));
  QCOMPARE(table.Triggers.Count(), 2);
  // Each added trigger is recorded under the table's database.
  QCOMPARE(table.Triggers.Get(0).Schema, m_odd);
  QCOMPARE(ServerTriggers(name).size(), 2);

  // Timing and event are checked before anything is sent.
  const int sent = m_queries.size();
  // A timing that carries extra SQL must be rejected with a message naming BEFORE or AFTER, and no
  // query sent.
  TStringTrigger bad = first;
  bad.Name = "bad";
  bad.Timing = "BEFORE INSERT ON x FOR EACH ROW DELETE FROM y; --";
  QVERIFY(!table.AddTrigger(bad));
  QVERIFY(model->LastError().contains("BEFORE or AFTER"));
  QCOMPARE(m_queries.size(), sent);

  QCOMPARE(table.LoadTriggers(true), 2);
  // Find is given the upper-cased name and must still locate the trigger.
  const int firstAt = table.Triggers.Find(m_odd, name, first.Name.toUpper());
  QVERIFY(firstAt >= 0);
  // Reloading from the server fills in the definer.
  QVERIFY(!table.Triggers.Get(firstAt).Definer.isEmpty());
  QVERIFY(table.DropTrigger(first.Name));
  QCOMPARE(table.Triggers.Count(), 1);
  QCOMPARE(table.Triggers.Get(0).Name, QString("second"));
  // Dropping an unknown trigger fails.
  QVERIFY(!table.DropTrigger("no such trigger"));
  QVERIFY(table.DropTrigger("second"));
  QCOMPARE(ServerTriggers(name), QStringList());
}

void TstSchemaModel::replaceTriggerNeverLosesTheOldOne() {
  const QString name = "replace " + kOdd;
  const QString trigger = "trg 'r'";
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_odd, name) + " (n int, s varchar(20)) ENGINE=InnoDB"));
  // Made under a mode of its own, which a put-back trigger must keep.
  QVERIFY(Exec("SET @old_mode = @@sql_mode, sql_mode = 'PIPES_AS_CONCAT'"));
  QVERIFY(Exec("CREATE TRIGGER " + QuoteName(m_odd, trigger) + " BEFORE INSERT ON " + QuoteName(m_odd, name) +
               " FOR EACH ROW SET NEW.s = 'a' || 'b'"));
  QVERIFY(Exec("SET sql_mode = @old_mode"));
  const QStringList original = ServerTriggers(name);
  QCOMPARE(original.size(), 1);
  // The server stores the creation mode with the trigger; a put-back trigger must keep it too.
  QVERIFY(original.first().endsWith("|PIPES_AS_CONCAT"));

  auto model = NewModel(m_admin.get(), m_odd);
  TMySQLDatabase database(model.get(), m_odd);
  TMySQLTable table(&database, name);
  QCOMPARE(table.LoadTriggers(true), 1);

  TStringTrigger broken{trigger, QString(), QString(), "INSERT", "BEFORE", "SET NEW.nosuch = 1", {}, {}};
  // The body names a missing column, so the server refuses it and the original stays untouched.
  QVERIFY(!table.ReplaceTrigger(trigger, broken));  // same name: one statement
  QVERIFY(model->LastError().contains("nosuch"));
  QCOMPARE(ServerTriggers(name), original);

  broken.Name = "renamed";
  broken.Statement = "SET NEW.n = ";  // a syntax error after the old trigger is gone
  QVERIFY(!table.ReplaceTrigger(trigger, broken));
  QVERIFY(model->LastError().contains("syntax"));
  // The server still holds the old trigger unchanged, mode included, and the model keeps it too.
  QCOMPARE(ServerTriggers(name), original);
  QCOMPARE(table.Triggers.Count(), 1);
  QCOMPARE(table.Triggers.Get(0).Name, trigger);

  TStringTrigger good{"renamed", QString(), QString(), "UPDATE", "AFTER", "SET @done = 1", {}, {}};
  // A valid replacement may change name, timing and event in one call.
  QVERIFY2(table.ReplaceTrigger(trigger, good), qPrintable(model->LastError()));
  QStringList now = ServerTriggers(name);
  QCOMPARE(now.size(), 1);
  QVERIFY2(now.first().startsWith("renamed|AFTER|UPDATE|SET @done = 1"), qPrintable(now.first()));

  good.Statement = "SET @done = 2";
  // The old name is matched without regard to case.
  QVERIFY2(table.ReplaceTrigger("RENAMED", good), qPrintable(model->LastError()));
  now = ServerTriggers(name);
  QVERIFY2(now.value(0).startsWith("renamed|AFTER|UPDATE|SET @done = 2"), qPrintable(now.join("; ")));
  // Replacing a trigger that does not exist fails.
  QVERIFY(!table.ReplaceTrigger("gone", good));
}

// Runs the tests under a QCoreApplication; since the Q_OBJECT class is declared in this file, its
// moc output is included below.
QTEST_GUILESS_MAIN(TstSchemaModel)
#include "tst_schema_model.moc"
