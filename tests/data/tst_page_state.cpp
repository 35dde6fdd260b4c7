/*
 * Tests PageState::Save and PageState::Load, which move a TMySQLTable's paging, ordering, column
 * and filter values through the registry under a key from PageState::KeyFor. The key is built from
 * host, user, database and table names. initTestCase points the test server support at a private
 * temporary home before any slot writes.
 */
#include <QtTest>

#include "data/page_state.h"
#include "platform/registry.h"
#include "schema/mysql_table.h"
#include "support/test_server.h"

// The per-table page state in the registry layer: the round trip of all values, the
// defaults that a missing key leaves, and keys that names with "@", "/" and "\" cannot
// make collide.
class TstPageState : public QObject {
  Q_OBJECT

 private slots:
  // isValid is false when the temporary directory could not be made; the run stops before that
  // path is handed on.
  void initTestCase() {
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
  }

  void roundTripKeepsEveryValue() {
    // The table name holds "/" and "\", and the database name holds "@", "/" and a non-ASCII
    // letter. The key must carry them all without splitting.
    TMySQLTable table(nullptr, QStringLiteral("t/1\\x"));
    table.DatabaseName = QStringLiteral("d@b/ü");
    table.Loaded = true;
    table.LastRefreshString = QStringLiteral("SELECT * FROM x");
    table.Limit = 25;
    table.StartRow = 75;
    table.OrderColumnName = QStringLiteral("na`me");
    table.OrderType = 2;
    table.VisibleColumns = QStringLiteral("a,b");
    table.WhereClause = QStringLiteral("id > 5");
    QVERIFY(PageState::Save(table, QStringLiteral("host"), QStringLiteral("user")));

    // The fresh table gets only the two names that go into the key; Load must fill in every other
    // value.
    TMySQLTable loaded(nullptr, table.TableName);
    loaded.DatabaseName = table.DatabaseName;
    PageState::Load(loaded, QStringLiteral("host"), QStringLiteral("user"));
    QCOMPARE(loaded.Limit, 25);
    QCOMPARE(loaded.StartRow, 75);
    QCOMPARE(loaded.OrderColumnName, QStringLiteral("na`me"));
    QCOMPARE(loaded.OrderType, 2);
    QCOMPARE(loaded.VisibleColumns, QStringLiteral("a,b"));
    QCOMPARE(loaded.WhereClause, QStringLiteral("id > 5"));
    QCOMPARE(loaded.LastRefreshString, QStringLiteral("SELECT * FROM x"));
    // Loaded is read straight from the registry under the same key, not from the loaded table.
    QVERIFY(TRegistry().ReadBool(PageState::KeyFor("host", "user", table.DatabaseName, table.TableName), "Loaded"));
  }

  // The preset values differ from every default, so the checks show Load overwrites them when no
  // key exists.
  void missingKeyGivesDefaults() {
    TMySQLTable table(nullptr, QStringLiteral("never saved"));
    table.DatabaseName = QStringLiteral("db");
    table.Limit = 7;
    table.StartRow = 9;
    table.OrderType = 1;
    table.OrderColumnName = QStringLiteral("x");
    table.VisibleColumns = QStringLiteral("x");
    table.WhereClause = QStringLiteral("x = 1");
    PageState::Load(table, QStringLiteral("host"), QStringLiteral("user"));
    QCOMPARE(table.Limit, 100);
    QCOMPARE(table.StartRow, 0);
    QCOMPARE(table.OrderType, 0);
    QVERIFY(table.OrderColumnName.isEmpty());
    QCOMPARE(table.VisibleColumns, QStringLiteral("*"));
    QVERIFY(table.WhereClause.isEmpty());
    // Load must not create the key it failed to find.
    QVERIFY(!TRegistry().KeyExists(PageState::KeyFor("host", "user", "db", "never saved")));
  }

  // Joined plainly with "@", both host/user pairs would give "a@b@c". Joined plainly with "/",
  // both database/table pairs would give "x/y/t". KeyFor must keep them apart.
  void namesCannotCollide() {
    // host "a@b" with user "c" and host "a" with user "b@c"; a database "x/y" against a
    // database "x" with a table "y/...".
    QVERIFY(PageState::KeyFor("a@b", "c", "d", "t").Names() != PageState::KeyFor("a", "b@c", "d", "t").Names());
    QVERIFY(PageState::KeyFor("h", "u", "x/y", "t").Names() != PageState::KeyFor("h", "u", "x", "y/t").Names());

    // Both tables share database and table names and differ only in host and user. The second save
    // must not overwrite the first, so Limit stays 11.
    TMySQLTable first(nullptr, QStringLiteral("t"));
    first.DatabaseName = QStringLiteral("d");
    first.Limit = 11;
    QVERIFY(PageState::Save(first, QStringLiteral("a@b"), QStringLiteral("c")));
    TMySQLTable second(nullptr, QStringLiteral("t"));
    second.DatabaseName = QStringLiteral("d");
    second.Limit = 22;
    QVERIFY(PageState::Save(second, QStringLiteral("a"), QStringLiteral("b@c")));
    PageState::Load(first, QStringLiteral("a@b"), QStringLiteral("c"));
    QCOMPARE(first.Limit, 11);
  }

 private:
  // Lives as long as the test object, so the private home lasts for every slot.
  QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TstPageState)
#include "tst_page_state.moc"
