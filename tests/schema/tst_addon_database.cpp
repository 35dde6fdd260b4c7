/*
 * Checks the add-on database code against a live server, and also the trigger-text parser, which
 * needs no server. initTestCase connects one shared client and creates a data database, and both
 * database names carry the process id; cleanupTestCase drops them. NewModel builds each test's
 * TMySQLDatabases on a statement flow kept in m_flows and routes every statement the model sends
 * into m_queries. init clears that list before each test, so a test can assert exactly which SQL
 * went out. Slots run in declaration order, and the first server test needs the add-on database
 * absent, which initTestCase ensures.
 */
#include <QtTest>

#include "mysql/statement_flow.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "support/test_server.h"

// The add-on database: trigger-file pieces, datatypes and templates on a server that
// has no add-on database yet, the connect-time setup for servers without the triggers
// view, and the trigger-file loader. Works in an add-on database of its own name.
class TstAddonDatabase : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();

  void parseRawTrigger_data();
  void parseRawTrigger();
  void readsWithoutAddonDatabaseAreEmpty();
  void datatypesStoredOnFirstWrite();
  void templatesRead();
  void setupKeepsTriggersForServersWithoutTriggersView();
  void triggerFileLoadStopsAfterServerError();

 private:
  // Returns a fresh model named after m_addon whose statements are recorded in m_queries; the flow
  // it runs on stays owned by m_flows.
  std::unique_ptr<TMySQLDatabases> NewModel(TMysqlClient* client);
  bool Exec(const QString& sql);
  bool DatabaseExists(const QString& name);

  // Private HOME for the run, removed with the test object.
  QTemporaryDir m_home;
  std::vector<std::unique_ptr<TStatementFlow>> m_flows;  // of the models made by NewModel
  std::unique_ptr<TMysqlClient> m_client;
  // Add-on database name, "tst_addon_" plus the process id, so parallel test runs do not share
  // one.
  QString m_addon;
  QString m_db;
  // SQL sent by models made through NewModel since the last init.
  QStringList m_queries;
};

void TstAddonDatabase::initTestCase() {
  // Points HOME and the config folder at m_home, so nothing from this run lands in the user's own
  // configuration.
  TestServer::UsePrivateHome(m_home);
  REQUIRE_TEST_SERVER();
  m_client = TestServer::NewClient();
  QVERIFY2(m_client->Connect(), qPrintable(m_client->LastError()));
  m_addon = "tst_addon_" + TestServer::Suffix();
  m_db = "tst_addon_data_" + TestServer::Suffix();
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(m_addon)));
  QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db)));
  QVERIFY(Exec("CREATE DATABASE " + QuoteName(m_db)));
}

void TstAddonDatabase::cleanupTestCase() {
  // If the server variables were missing or the connect failed, there is nothing to drop.
  if (!m_client || !m_client->Connected()) return;
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_addon));
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
}

void TstAddonDatabase::init() { m_queries.clear(); }

bool TstAddonDatabase::Exec(const QString& sql) {
  const bool ok = m_client->Execute(sql);
  // Prints the statement and the server's error, because a failed QVERIFY(Exec(...)) shows
  // neither.
  if (!ok) qWarning("%s\n%s", qPrintable(sql), qPrintable(m_client->LastError()));
  return ok;
}

bool TstAddonDatabase::DatabaseExists(const QString& name) {
  std::unique_ptr<TMysqlResult> result;
  // LIKE treats "_" and "%" as wildcards and these names contain underscores, so the name is
  // escaped first; at least one row means the database exists.
  return m_client->Query("SHOW DATABASES LIKE " + QuoteValue(EscapeLikePattern(name)), TQueryMode::StoreResult,
                         &result) &&
         result && !result->Eof();
}

std::unique_ptr<TMySQLDatabases> TstAddonDatabase::NewModel(TMysqlClient* client) {
  // emplace_back returns a reference to the stored pointer, so the model is given a flow that
  // lives as long as the test object, not just this call.
  auto model =
      std::make_unique<TMySQLDatabases>(m_flows.emplace_back(std::make_unique<TStatementFlow>(client)).get(), 3);
  model->AddonDatabaseName = m_addon;
  model->OnQuery = [this](const QString& sql) { m_queries << sql; };
  return model;
}

void TstAddonDatabase::parseRawTrigger_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");  // database|table|name|timing|event|body
  // The DEFINER clause is dropped, and a qualified `db`.`t` fills both the database and table
  // fields.
  QTest::newRow("definer removed, database and table")
      << "CREATE DEFINER=`root`@`localhost` TRIGGER `tr1` BEFORE INSERT ON `db`.`t` FOR EACH ROW SET NEW.a = 1"
      << "db|t|tr1|BEFORE|INSERT|SET NEW.a = 1";
  // A piece that starts with the trigger file's header and has no database qualifier leaves the
  // database field empty; the name "after_x" must not be taken as the timing.
  QTest::newRow("first piece of a file, name holding a timing word")
      << "TYPE=TRIGGERS \ntriggers='CREATE TRIGGER `after_x` BEFORE UPDATE ON `t` FOR EACH ROW BEGIN SET @a = 2; END"
      << "|t|after_x|BEFORE|UPDATE|BEGIN SET @a = 2; END";
  QTest::newRow("delete") << "CREATE TRIGGER `d` AFTER DELETE ON `x`.`y` for each row DELETE FROM z"
                          << "x|y|d|AFTER|DELETE|DELETE FROM z";
  // Text with no CREATE TRIGGER gives six empty fields, joined as five bars.
  QTest::newRow("no markers") << "sql_modes=0"
                              << "|||||";
}

void TstAddonDatabase::parseRawTrigger() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  const TRawTrigger t = ParseRawTrigger(text);
  // Joining the six fields into one string lets a single comparison report the whole row when it
  // differs.
  QCOMPARE(QStringList({t.Database, t.Table, t.Name, t.Timing, t.Event, t.Body}).join('|'), expected);
}

void TstAddonDatabase::readsWithoutAddonDatabaseAreEmpty() {
  auto model = NewModel(m_client.get());
  TAddonDatabase addon(*model);
  // The list starts with one entry so the check proves a read clears it, rather than just leaving
  // it untouched.
  QList<TUserDatatype> datatypes{TUserDatatype()};
  QVERIFY(addon.ReadDatatypes(&datatypes));
  QVERIFY(datatypes.isEmpty());
  QList<TSqlTemplate> templates{TSqlTemplate()};
  QVERIFY(addon.ReadTemplates(&templates));
  QVERIFY(templates.isEmpty());
  TUserDatatype one;
  QVERIFY(!addon.ReadDatatype("x", &one));
  // A missing add-on database is not an error: reads report success with nothing found.
  QCOMPARE(model->LastError(), QString());
  QVERIFY(!DatabaseExists(m_addon));  // reading creates nothing

  // Once the model knows the server's databases, a missing add-on database is not asked
  // at all (the server would refuse every read, on every connect).
  QVERIFY(model->Load());
  m_queries.clear();
  QVERIFY(addon.ReadDatatypes(&datatypes));
  QVERIFY(addon.ReadTemplates(&templates));
  QVERIFY(!addon.ReadDatatype("x", &one));
  QCOMPARE(m_queries, QStringList());
  // Made by the program itself, it is read from then on without a new Load.
  QVERIFY(addon.EnsureStore());
  m_queries.clear();
  QVERIFY(addon.ReadDatatypes(&datatypes));
  // A database created through EnsureStore is known at once: the next read goes out as exactly one
  // query, on the datatypes table.
  QCOMPARE(m_queries.size(), 1);
  QVERIFY2(m_queries.first().contains("datatypes"), qPrintable(m_queries.first()));
  // Dropped so that later tests see the store created again by their own first write.
  QVERIFY(Exec("DROP DATABASE " + QuoteName(m_addon)));
}

void TstAddonDatabase::datatypesStoredOnFirstWrite() {
  auto model = NewModel(m_client.get());
  TAddonDatabase addon(*model);
  // The name mixes non-ASCII letters, both kinds of quote and a backslash, so storing and reading
  // back checks the escaping both ways.
  const TUserDatatype money{"Größe 'x' \"y\" \\", "DECIMAL", "1.5", "10,2", true, true, false};
  QVERIFY2(addon.AddDatatype(money), qPrintable(model->LastError()));
  QVERIFY(DatabaseExists(m_addon));

  QList<TUserDatatype> all;
  QVERIFY(addon.ReadDatatypes(&all));
  QCOMPARE(all.size(), 1);
  // Compares the seven fields the store keeps, one by one.
  const auto same = [](const TUserDatatype& a, const TUserDatatype& b) {
    return a.Name == b.Name && a.From == b.From && a.Default == b.Default && a.Values == b.Values &&
           a.NotNull == b.NotNull && a.Unsigned == b.Unsigned && a.Zerofill == b.Zerofill;
  };
  QVERIFY(same(all.first(), money));

  const TUserDatatype code{"code", "ENUM", "b", "a,b,c'd", false, false, false};
  QVERIFY(addon.AddDatatype(code));
  // A change the server refuses (the new name is taken) keeps the old row.
  TUserDatatype clash = money;
  clash.Name = "code";
  // Renaming onto the existing "code" is refused by the server, and both rows are then read back
  // unchanged.
  QVERIFY(!addon.ChangeDatatype(money.Name, clash));
  TUserDatatype read;
  QVERIFY(addon.ReadDatatype(money.Name, &read));
  QVERIFY(same(read, money));
  QVERIFY(addon.ReadDatatype("code", &read));
  QVERIFY(same(read, code));

  TUserDatatype renamed = money;
  renamed.Name = "money";
  renamed.Values = "12,4";
  QVERIFY2(addon.ChangeDatatype(money.Name, renamed), qPrintable(model->LastError()));
  // After a rename the old name no longer reads, and the new row holds the changed Values.
  QVERIFY(!addon.ReadDatatype(money.Name, &read));
  QVERIFY(addon.ReadDatatype("money", &read));
  QVERIFY(same(read, renamed));

  TUserDatatype unknownFrom = code;
  unknownFrom.Name = "bad";
  unknownFrom.From = "NOPE";
  // A datatype based on an unknown type is refused and leaves no row behind.
  QVERIFY(!addon.AddDatatype(unknownFrom));
  QVERIFY(!addon.ReadDatatype("bad", &read));

  QVERIFY(addon.DeleteDatatype("code"));
  QVERIFY(addon.ReadDatatypes(&all));
  QCOMPARE(all.size(), 1);
  QCOMPARE(all.first().Name, QString("money"));
}

void TstAddonDatabase::templatesRead() {
  auto model = NewModel(m_client.get());
  TAddonDatabase addon(*model);
  // Creates the store without adding data; the rows are inserted by plain SQL, where 'It''s' is
  // the name It's.
  QVERIFY(addon.EnsureStore());
  QVERIFY(Exec("INSERT INTO " + QuoteName(m_addon, "templates") +
               " VALUES ('Select all', 'sa', 'SELECT * FROM t'), ('It''s', 'q', 'SELECT ''x''')"));
  QList<TSqlTemplate> templates;
  QVERIFY(addon.ReadTemplates(&templates));
  QCOMPARE(templates.size(), 2);
  TNameValues row;
  // Looking up a name that holds a quote checks the quoting of the lookup; the row's columns are
  // then read by name.
  QVERIFY(addon.ReadTemplate("It's", &row));
  QCOMPARE(NameValue(row, "Template_short"), QString("q"));
  QCOMPARE(NameValue(row, "Template_body"), QString("SELECT 'x'"));
  QVERIFY(!addon.ReadTemplate("none", &row));
  // The shared store is emptied so its template rows do not reach later tests.
  QVERIFY(Exec("DELETE FROM " + QuoteName(m_addon, "templates")));
}

void TstAddonDatabase::setupKeepsTriggersForServersWithoutTriggersView() {
  auto model = NewModel(m_client.get());
  // Forces the setup path taken for servers that have no triggers view, where the add-on database
  // keeps the triggers itself.
  model->TriggersViewSupported = false;
  TAddonDatabase addon(*model);
  QVERIFY2(addon.SetupAddonDatabase(), qPrintable(model->LastError()));

  // Those servers name triggers per table: the table's database is the current one.
  QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, "t") + " (n int)"));
  QVERIFY(m_client->SelectDatabase(m_db));
  TMySQLDatabase database(model.get(), m_db);
  TMySQLTable table(&database, "t");
  // Both the trigger name and the statement hold quotes, so the stored copy checks the escaping.
  const TStringTrigger trigger{"tr 'x'",  QString(), QString(), "INSERT", "BEFORE", "SET NEW.n = 'it''s' + 0",
                               QString(), QString()};
  QVERIFY2(table.AddTrigger(trigger), qPrintable(model->LastError()));
  // LoadTriggers returns the number of triggers found, here the one just added.
  QCOMPARE(table.LoadTriggers(true), 1);
  const TStringTrigger kept = table.Triggers.Get(0);
  QCOMPARE(kept.Name, trigger.Name);
  QCOMPARE(kept.Statement, trigger.Statement);
  QCOMPARE(kept.Timing, QString("BEFORE"));

  // Pieces of trigger files become trigger rows.
  QVERIFY(Exec("INSERT INTO " + QuoteName(m_addon, "raw_triggers") +
               " VALUES ('CREATE DEFINER=`u`@`h` TRIGGER `a` AFTER UPDATE ON `d`.`t2` FOR EACH ROW SET @v = 1')"));
  // Parses each stored piece into a row of the triggers table; the DEFINER clause is not kept in
  // the body.
  QVERIFY2(addon.ImportRawTriggers(), qPrintable(model->LastError()));
  std::unique_ptr<TMysqlResult> result;
  QVERIFY(m_client->Query("SELECT * FROM " + QuoteName(m_addon, "triggers") + " WHERE Trigger_name = 'a'",
                          TQueryMode::StoreResult, &result));
  QVERIFY(result && !result->Eof());
  QCOMPARE(RowValues(*result), QStringList({"d", "t2", "a", "AFTER", "UPDATE", "SET @v = 1"}));
  // Clears the shared client's current database, so the selection made above does not outlast this
  // test.
  QVERIFY(m_client->SelectDatabase(QString()));
}

void TstAddonDatabase::triggerFileLoadStopsAfterServerError() {
  // A connection of its own: its session has no raw_triggers table, so LOAD DATA fails
  // on the server's side.
  auto client = TestServer::NewClient();
  QVERIFY2(client->Connect(), qPrintable(client->LastError()));
  auto model = NewModel(client.get());
  model->TriggersViewSupported = false;
  TAddonDatabase addon(*model);
  TMySQLDatabase database(model.get(), m_db);
  TMySQLTable table(&database, "t");
  QStringList journal;

  TMySQLTable sneaky(&database, "../../etc/x");
  // A table name that climbs out of the data folder is refused before anything is sent, so no
  // statement is recorded.
  QVERIFY(!addon.LoadTriggerFile(sneaky, "/var/lib/mysql/", &journal));
  QCOMPARE(m_queries, QStringList());

  // Returns true even though the server refuses the load: the failure is written to the journal
  // instead of failing the call.
  QVERIFY(addon.LoadTriggerFile(table, "/var/lib/mysql", &journal));
  QCOMPARE(m_queries.size(), 1);
  // A data folder given without a trailing slash gets one, giving /var/lib/mysql/<db>/t.TRG.
  QVERIFY2(m_queries.first().startsWith("LOAD DATA INFILE '/var/lib/mysql/" + m_db + "/t.TRG' INTO TABLE "),
           qPrintable(m_queries.first()));
  // Four journal lines; the second carries the server's error 1146 and the third says that this
  // table's triggers are unavailable.
  QCOMPARE(journal.size(), 4);
  QVERIFY(journal.at(1).startsWith("SQL Error #1146"));
  QCOMPARE(journal.at(2), QString("Triggers for table \"t\" not available."));
  QVERIFY(addon.TriggerFilesStopped());
  // Once stopped, the next call returns false and sends nothing; the query count stays at one.
  QVERIFY(!addon.LoadTriggerFile(table, "/var/lib/mysql", &journal));
  QCOMPARE(m_queries.size(), 1);

  addon.ResetTriggerFileStop();
  // After the reset, loads run again. A folder with a trailing backslash gets no second separator,
  // and every backslash is doubled inside the SQL string, which is the "\\\\" written in the C++
  // literal.
  QVERIFY(addon.LoadTriggerFile(table, "C:\\data\\", &journal));
  QVERIFY(m_queries.last().contains("'C:\\\\data\\\\" + m_db + "\\\\t.TRG'"));
  // Closes the private connection so its session ends before the next test.
  client->Close();
}

QTEST_GUILESS_MAIN(TstAddonDatabase)
#include "tst_addon_database.moc"
