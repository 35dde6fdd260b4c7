/*
 * Runs statements built by BuilderSql::Select against a live test server and compares both the
 * generated text and the returned rows. initTestCase creates two databases with a small shop
 * fixture, selects the first so that generated text leaves its name off, and turns on
 * ONLY_FULL_GROUP_BY. cleanupTestCase drops both databases and closes the client. Each data row
 * builds a TQBQuery from table, link and grid-row helpers; runsOnTheServer generates it and runs
 * it through Rows, which flattens each result row to "a|b" text. Further cases cover the LIMIT
 * line, the refusals of all-rows-from-both queries, and generation errors.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/builder/builder_statements.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

// Registering TQBQuery lets QTest::addColumn and QFETCH carry whole queries in the data table.
Q_DECLARE_METATYPE(TQBQuery)

namespace {

using K = TQBJoinKind;

// A table of the fixture with the given columns ticked ("*" is entry 0).
TQBTableData Table(const QString& key, const QString& database, const QString& name, const QStringList& columns,
                   const QStringList& ticked) {
  // The field list starts with "*", so ticked flags line up with fields by index, and "*" itself
  // can be ticked. The empty ticked list is filled by the loop that follows.
  TQBTableData t{key, database, name, QStringList{QStringLiteral("*")} + columns, {}};
  for (const QString& f : t.fields) t.ticked << ticked.contains(f);
  return t;
}

// The argument order gives the link's first and second table, which the AllFromFirst and
// AllFromSecond kinds refer to.
TQBLinkData Link(const QString& t1, const QString& f1, const QString& t2, const QString& f2, K kind, int op = 0) {
  return TQBLinkData{t1, f1, t2, f2, op, kind};
}

// Grid rows for every ticked column, shown and unsorted; 'edit' changes some.
QList<TQBGridRow> RowsFor(const QList<TQBTableData>& tables, bool groupBy) {
  // Rows follow the order of the table list, then the order of fields within each table. This
  // fixes the column order of the SELECT.
  QList<TQBGridRow> rows{TQBGridRow()};
  for (const TQBTableData& t : tables)
    for (int i = 0; i < t.fields.size(); ++i)
      if (t.ticked[i]) AddGridRow(rows, t.fields[i], t.tableName, t.key, groupBy);
  return rows;
}

// The picture of the tables and links, a grid row for each ticked column.
TQBQuery Query(const QList<TQBTableData>& tables, const QList<TQBLinkData>& links, const QString& database,
               bool groupBy) {
  TQBQuery q;
  q.tables = tables;
  q.links = links;
  q.rows = RowsFor(tables, groupBy);
  q.useGroupBy = groupBy;
  q.defaultDatabase = database;
  return q;
}

// The column must already have a grid row under that table key, since the index is used as found.
TQBGridRow& RowOf(TQBQuery& q, const QString& column, const QString& key) {
  return q.rows[FindGridRow(q.rows, column, key)];
}

}  // namespace

// The builder's statements against the real server: each case's statement must be
// accepted and return the expected rows of a small shop fixture, whatever order the
// tables were added and the links made in.
class TestQbStatements : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    // A temporary directory serves as the home for this run, so the session does not use the
    // user's own settings.
    TestServer::UsePrivateHome(m_home);
    QString error;
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    // The session's statement flow reports to the recording workbench instead of a real window.
    m_session.Flow()->SetSink(&m_bench);
    m_db = QStringLiteral("wqb_") + TestServer::Suffix();
    m_db2 = QStringLiteral("wqb2_") + TestServer::Suffix();
    const QString d = m_db, d2 = m_db2;
    // Each database is dropped before it is created, so a rerun starts from a clean fixture. Order
    // 13 has no customer, Cy and O'Brien have no orders, O'Brien holds a quote, `order items` has
    // blanks in its names, and regions lives in the second database.
    for (const QString& sql : {
             QStringLiteral("DROP DATABASE IF EXISTS %1").arg(d),
             QStringLiteral("DROP DATABASE IF EXISTS %1").arg(d2),
             QStringLiteral("CREATE DATABASE %1").arg(d),
             QStringLiteral("CREATE DATABASE %1").arg(d2),
             QStringLiteral("CREATE TABLE %1.customers (id INT PRIMARY KEY, name VARCHAR(20))").arg(d),
             QStringLiteral("INSERT INTO %1.customers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy'), (4, 'O''Brien')")
                 .arg(d),
             QStringLiteral("CREATE TABLE %1.orders (id INT PRIMARY KEY, cust_id INT NULL, total INT)").arg(d),
             QStringLiteral("INSERT INTO %1.orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 3), (13, NULL, 9)").arg(d),
             QStringLiteral("CREATE TABLE %1.`order items` (order_id INT, `unit price` INT)").arg(d),
             QStringLiteral("INSERT INTO %1.`order items` VALUES (10, 2), (10, 3), (12, 4)").arg(d),
             QStringLiteral("CREATE TABLE %1.regions (id INT, cust_id INT, region VARCHAR(10))").arg(d2),
             QStringLiteral("INSERT INTO %1.regions VALUES (1, 1, 'north'), (2, 3, 'south')").arg(d2),
         }) {
      const TStatementResult r = m_session.Flow()->Read(sql);
      QVERIFY2(!r.error.IsSet(), qPrintable(sql + QStringLiteral(": ") + r.error.text));
    }
    // The generated text names tables of the connection's database without it.
    QVERIFY(!m_session.Flow()->SelectDatabase(m_db).IsSet());
    // Grouped statements must hold where the server checks them (as MySQL 8 does).
    QVERIFY(
        m_session.Flow()->Read(QStringLiteral("SET SESSION sql_mode=CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')")).ok());
  }

  void cleanupTestCase() {
    // Both drops run without checking their results, so cleanup goes on even if one fails.
    m_session.Flow()->Read(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_db));
    m_session.Flow()->Read(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_db2));
    m_session.Client()->Close();
  }

  void runsOnTheServer_data() {
    QTest::addColumn<TQBQuery>("query");
    QTest::addColumn<QStringList>("expectedLines");  // empty: not compared
    QTest::addColumn<QStringList>("expectedRows");
    // When ordered is false, both row lists are sorted before they are compared.
    QTest::addColumn<bool>("ordered");

    const QString db = m_db;
    // Orders tick only id and customers tick only name, so the basic rows read id|name.
    const TQBTableData orders = Table("o", db, "orders", {"id", "cust_id", "total"}, {"id"});
    const TQBTableData customers = Table("c", db, "customers", {"id", "name"}, {"name"});
    auto query = [&](QList<TQBTableData> tables, QList<TQBLinkData> links, bool groupBy = false) {
      return Query(tables, links, db, groupBy);
    };

    // An inner link becomes a WHERE condition, so order 13, which has no customer, drops out.
    QTest::newRow("inner link is a WHERE condition")
        << query({orders, customers}, {Link("o", "cust_id", "c", "id", K::Inner)})
        << QStringList{"SELECT `orders`.`id`, `customers`.`name`", "FROM `orders`, `customers`",
                       "WHERE `orders`.`cust_id`=`customers`.`id`"}
        << QStringList{"10|Ann", "11|Ann", "12|Bob"} << false;
    // AllFromFirst becomes a LEFT OUTER JOIN, which keeps order 13 with a NULL name.
    QTest::newRow("all rows from the first table")
        << query({orders, customers}, {Link("o", "cust_id", "c", "id", K::AllFromFirst)})
        << QStringList{"SELECT `orders`.`id`, `customers`.`name`", "FROM `orders`",
                       "  LEFT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id`"}
        << QStringList{"10|Ann", "11|Ann", "12|Bob", "13|NULL"} << false;
    // The link goes from customers to orders, so keeping its second table keeps every order, the
    // same rows as the left join.
    QTest::newRow("link made from the other side, all rows from its second table")
        << query({orders, customers}, {Link("c", "id", "o", "cust_id", K::AllFromSecond)}) << QStringList()
        << QStringList{"10|Ann", "11|Ann", "12|Bob", "13|NULL"} << false;
    // Keeping the second table of a link made from orders keeps every customer; Cy and O'Brien
    // come with a NULL id.
    QTest::newRow("all rows from the table added second")
        << query({orders, customers}, {Link("o", "cust_id", "c", "id", K::AllFromSecond)}) << QStringList()
        << QStringList{"10|Ann", "11|Ann", "12|Bob", "NULL|Cy", "NULL|O'Brien"} << false;

    // A table linked to two others, added before either, the links made in any order.
    const TQBTableData items = Table("o1", db, "order items", {"order_id", "unit price"}, {"unit price"});
    // Items are listed first but joined last, and reversing the links must give the same rows.
    for (bool reversed : {false, true}) {
      QList<TQBLinkData> links{Link("c", "id", "o", "cust_id", K::AllFromFirst),
                               Link("o", "id", "o1", "order_id", K::AllFromFirst)};
      if (reversed) std::reverse(links.begin(), links.end());
      TQBQuery q = query({items, orders, customers}, links);
      QTest::newRow(reversed ? "chain of outer joins, links reversed" : "chain of outer joins")
          << q << QStringList()
          << QStringList{"2|10|Ann", "3|10|Ann", "NULL|11|Ann", "4|12|Bob", "NULL|NULL|Cy", "NULL|NULL|O'Brien"}
          << false;
    }

    // An outer join beside a table of another database joined by a condition.
    const TQBTableData regions = Table("r", m_db2, "regions", {"id", "cust_id", "region"}, {"region"});
    {
      // The inner link to regions stays a comma table with a WHERE condition. Regions is qualified
      // with its database because only the first database is selected.
      TQBQuery q = query({orders, customers, regions}, {Link("o", "cust_id", "c", "id", K::AllFromSecond),
                                                        Link("r", "cust_id", "c", "id", K::Inner)});
      QTest::newRow("outer join beside a plain table of another database")
          << q
          << QStringList{QStringLiteral("SELECT `orders`.`id`, `customers`.`name`, `%1`.`regions`.`region`").arg(m_db2),
                         "FROM `orders`", "  RIGHT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id`,",
                         QStringLiteral("  `%1`.`regions`").arg(m_db2),
                         QStringLiteral("WHERE `%1`.`regions`.`cust_id`=`customers`.`id`").arg(m_db2)}
          << QStringList{"10|Ann|north", "11|Ann|north", "NULL|Cy|south"} << false;
    }
    {
      // Two outer links between the same tables: the second joins on the same ON.
      TQBQuery q = query({orders, customers}, {Link("o", "cust_id", "c", "id", K::AllFromFirst),
                                               Link("o", "id", "c", "id", K::AllFromFirst, 2)});
      // The second link's ON adds nothing the first did not already match, so the rows equal those
      // of the single left join.
      QTest::newRow("two links between the same tables")
          << q << QStringList() << QStringList{"10|Ann", "11|Ann", "12|Bob", "13|NULL"} << false;
    }
    // All rows from both: the rows only on the left, only on the right and the matching ones.
    const QStringList both{"10|Ann", "11|Ann", "12|Bob", "13|NULL", "NULL|Cy", "NULL|O'Brien"};
    // AllFromBoth becomes a LEFT join UNION ALL a RIGHT join. The second half keeps only rows
    // whose left key is NULL, so matching rows are not counted twice.
    QTest::newRow("all rows from both tables")
        << query({orders, customers}, {Link("o", "cust_id", "c", "id", K::AllFromBoth)})
        << QStringList{"SELECT `orders`.`id`, `customers`.`name`",
                       "FROM `orders`",
                       "  LEFT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id`",
                       "UNION ALL",
                       "SELECT `orders`.`id`, `customers`.`name`",
                       "FROM `orders`",
                       "  RIGHT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id`",
                       "WHERE `orders`.`cust_id` IS NULL"}
        << both << false;
    // Customers are listed first this time, so the values read name|id.
    QTest::newRow("all rows from both, link made from the other side")
        << query({customers, orders}, {Link("o", "cust_id", "c", "id", K::AllFromBoth)}) << QStringList()
        << QStringList{"Ann|10", "Ann|11", "Bob|12", "NULL|13", "Cy|NULL", "O'Brien|NULL"} << false;
    {
      // Criteria and inner links filter both halves.
      TQBQuery q = query({orders, customers}, {Link("o", "cust_id", "c", "id", K::AllFromBoth)});
      // The criteria go into both halves, so Bob is removed from both.
      RowOf(q, "name", "c").criteria = QStringLiteral("<> 'Bob'");
      QTest::newRow("all rows from both, with criteria")
          << q << QStringList() << QStringList{"10|Ann", "11|Ann", "NULL|Cy", "NULL|O'Brien"} << false;
      // Only customers 1 and 3 have regions, so the inner link leaves Ann's two orders and Cy.
      TQBQuery r = query({orders, customers, regions},
                         {Link("o", "cust_id", "c", "id", K::AllFromBoth), Link("r", "cust_id", "c", "id", K::Inner)});
      QTest::newRow("all rows from both beside an inner link")
          << r << QStringList() << QStringList{"10|Ann|north", "11|Ann|north", "NULL|Cy|south"} << false;
      // After a left join in the same chain.
      TQBQuery c = query({orders, customers, items}, {Link("o", "id", "o1", "order_id", K::AllFromFirst),
                                                      Link("o", "cust_id", "c", "id", K::AllFromBoth)});
      QTest::newRow("all rows from both after a left join")
          << c << QStringList() << QStringList{"10|Ann|2",     "10|Ann|3",     "11|Ann|NULL",      "12|Bob|4",
                                               "13|NULL|NULL", "NULL|Cy|NULL", "NULL|O'Brien|NULL"}
          << false;
    }
    // A link between two columns of one table cannot be a join, so it becomes a condition. No
    // order's id equals its cust_id, so no rows come back.
    QTest::newRow("outer link within one table is a condition")
        << query({orders}, {Link("o", "id", "o", "cust_id", K::AllFromFirst)})
        << QStringList{"SELECT `orders`.`id`", "FROM `orders`", "WHERE `orders`.`id`=`orders`.`cust_id`"}
        << QStringList() << false;

    {
      // Names with blanks, criteria with an operator and as a bare value.
      TQBQuery q = query({items}, {});
      // The operator is kept, so of the unit prices 2, 3 and 4, only 3 and 4 pass.
      RowOf(q, "unit price", "o1").criteria = QStringLiteral("> 2");
      QTest::newRow("blanks in names, criteria with an operator")
          << q
          << QStringList{"SELECT `order items`.`unit price`", "FROM `order items`",
                         "WHERE `order items`.`unit price` > 2"}
          << QStringList{"3", "4"} << false;
      TQBQuery v = query({customers}, {});
      // The bare value is quoted through the client, which matches the stored O'Brien.
      RowOf(v, "name", "c").criteria = QStringLiteral("O'Brien");
      QTest::newRow("a bare value is a quoted literal") << v << QStringList() << QStringList{"O'Brien"} << false;
      TQBQuery like = query({customers}, {});
      RowOf(like, "name", "c").criteria = QStringLiteral("like 'B%'");
      QTest::newRow("criteria starting with a word operator") << like << QStringList() << QStringList{"Bob"} << false;
    }
    {
      // Criteria the user wrote as SQL are kept; NULL tests for NULL.
      const struct {
        // For each case: the row name, the table key, the column that gets the criteria, the
        // criteria, the expected WHERE text and the order ids expected back.
        const char* name;
        const char* key;
        const char* column;
        const char* criteria;
        const char* where;
        QStringList ids;
      } criteria[] = {
          {"quoted text", "c", "name", "'Ann'", "`customers`.`name` = 'Ann'", {"10", "11"}},
          {"double-quoted text", "c", "name", "\"Bob\"", "`customers`.`name` = \"Bob\"", {"12"}},
          {"a number", "o", "total", "7", "`orders`.`total` = 7", {"11"}},
          {"a negative number", "o", "total", "-7", "`orders`.`total` = -7", {}},
          {"a parenthesis",
           "o",
           "total",
           "(SELECT MAX(`total`) FROM `orders`)",
           "`orders`.`total` = (SELECT MAX(`total`) FROM `orders`)",
           {"13"}},
          {"NULL", "o", "cust_id", "null", "`orders`.`cust_id` IS NULL", {"13"}},
          {"NOT NULL", "o", "cust_id", " NOT NULL ", "`orders`.`cust_id` IS NOT NULL", {"10", "11", "12"}},
      };
      for (const auto& c : criteria) {
        // All columns of orders are ticked so that any of them has a grid row to take criteria.
        // Only the id rows are then left shown.
        TQBTableData o = Table("o", db, "orders", {"id", "cust_id", "total"}, {"id", "cust_id", "total"});
        TQBQuery q = query({o, Table("c", db, "customers", {"id", "name"}, {"name"})},
                           {Link("o", "cust_id", "c", "id", K::AllFromFirst)});
        // Both id rows stay shown, but customers' id is not ticked and has no row, so the SELECT
        // lists only orders.id.
        for (TQBGridRow& row : q.rows) row.output = row.column == "id" ? QBText::kShow : QString();
        RowOf(q, c.column, c.key).criteria = QString::fromLatin1(c.criteria);
        QTest::newRow(c.name) << q
                              << QStringList{"SELECT `orders`.`id`", "FROM `orders`",
                                             "  LEFT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id`",
                                             QStringLiteral("WHERE ") + QString::fromLatin1(c.where)}
                              << c.ids << false;
      }
    }
    {
      // An aggregate's criteria test the groups.
      TQBTableData o = Table("o", db, "orders", {"id", "cust_id", "total"}, {"total"});
      // Customers come first, so the grouped statement reads FROM customers, orders.
      TQBQuery q = query({customers, o}, {Link("o", "cust_id", "c", "id", K::Inner)}, true);
      RowOf(q, "total", "o").groupBy = QStringLiteral("Sum");
      // Criteria on an aggregate go into HAVING: Ann's 5 + 7 = 12 passes, and Bob's 3 does not.
      RowOf(q, "total", "o").criteria = QStringLiteral("> 5");
      QTest::newRow("criteria of an aggregate")
          << q
          << QStringList{"SELECT `customers`.`name`, Sum(`orders`.`total`)", "FROM `customers`, `orders`",
                         "WHERE `orders`.`cust_id`=`customers`.`id`", "GROUP BY `customers`.`name`",
                         "HAVING Sum(`orders`.`total`) > 5"}
          << QStringList{"Ann|12"} << false;
      // Sorted without being shown: a grouped column joins GROUP BY, an aggregate sorts
      // by itself.
      TQBTableData counted = Table("o", db, "orders", {"id", "cust_id", "total"}, {"*", "cust_id"});
      // The ticked "*" row turns into Count(*) once grouping is on.
      TQBQuery h = query({counted}, {}, true);
      // Hidden and sorted descending, cust_id still appears in GROUP BY and ORDER BY. The groups
      // 2, 1 and NULL hold 1, 2 and 1 orders.
      RowOf(h, "cust_id", "o").output.clear();
      ChooseSortType(h.rows, FindGridRow(h.rows, "cust_id", "o"), QBText::kDescending);
      QTest::newRow("hidden sorted column of a grouped query")
          << h
          << QStringList{"SELECT Count(*)", "FROM `orders`", "GROUP BY `orders`.`cust_id`",
                         "ORDER BY `orders`.`cust_id` desc"}
          << QStringList{"1", "2", "1"} << true;
      TQBQuery a = query({customers, o}, {Link("o", "cust_id", "c", "id", K::Inner)}, true);
      RowOf(a, "total", "o").groupBy = QStringLiteral("Sum");
      RowOf(a, "total", "o").output.clear();
      // The hidden Sum sorts ascending, so Bob's 3 comes before Ann's 12.
      ChooseSortType(a.rows, FindGridRow(a.rows, "total", "o"), QBText::kAscending);
      QTest::newRow("hidden sorted aggregate")
          << a
          << QStringList{"SELECT `customers`.`name`", "FROM `customers`, `orders`",
                         "WHERE `orders`.`cust_id`=`customers`.`id`", "GROUP BY `customers`.`name`",
                         "ORDER BY Sum(`orders`.`total`)"}
          << QStringList{"Bob", "Ann"} << true;
    }
    {
      // A further link between two outer-joined tables joins on their ON, whichever
      // side it was made from, so the join keeps its rows.
      TQBQuery q = query({orders, customers},
                         {Link("o", "cust_id", "c", "id", K::AllFromFirst), Link("c", "id", "o", "id", K::Inner, 5)});
      QTest::newRow("inner link beside an outer one between the same tables")
          << q
          << QStringList{"SELECT `orders`.`id`, `customers`.`name`", "FROM `orders`",
                         "  LEFT OUTER JOIN `customers` ON `orders`.`cust_id`=`customers`.`id` AND "
                         "`customers`.`id`<>`orders`.`id`"}
          << QStringList{"10|Ann", "11|Ann", "12|Bob", "13|NULL"} << false;
      TQBQuery r = query({orders, customers}, {Link("o", "cust_id", "c", "id", K::AllFromFirst),
                                               Link("c", "id", "o", "id", K::AllFromSecond, 5)});
      QTest::newRow("outer link made from the other table")
          << r << QStringList() << QStringList{"10|Ann", "11|Ann", "12|Bob", "13|NULL"} << false;
    }
    {
      // With nothing ticked, the grid is left blank and the statement selects every column.
      TQBQuery q = query({Table("c", db, "customers", {"id", "name"}, {})}, {});
      QTest::newRow("nothing ticked selects everything") << q << QStringList{"SELECT *", "FROM `customers`"}
                                                         << QStringList{"1|Ann", "2|Bob", "3|Cy", "4|O'Brien"} << false;
    }
    {
      // Grouping: the "*" row counts, a column groups, an aggregate has an alias with a
      // blank and sorts by it.
      TQBTableData o = Table("o", db, "orders", {"id", "cust_id", "total"}, {"*", "total"});
      TQBTableData c = Table("c", db, "customers", {"id", "name"}, {"name"});
      // Ann has two orders totalling 12 and Bob one totalling 3. ORDER BY names the aggregate by
      // its alias, and the blank in the alias is kept inside backticks.
      TQBQuery q = query({c, o}, {Link("o", "cust_id", "c", "id", K::Inner)}, true);
      RowOf(q, "total", "o").groupBy = QStringLiteral("Sum");
      RowOf(q, "total", "o").alias = QStringLiteral("sum total");
      ChooseSortType(q.rows, FindGridRow(q.rows, "total", "o"), QBText::kDescending);
      QTest::newRow("grouping")
          << q
          << QStringList{"SELECT `customers`.`name`, Count(*), Sum(`orders`.`total`) AS `sum total`",
                         "FROM `customers`, `orders`", "WHERE `orders`.`cust_id`=`customers`.`id`",
                         "GROUP BY `customers`.`name`", "ORDER BY `sum total` desc"}
          << QStringList{"Ann|2|12", "Bob|1|3"} << true;
    }
    {
      // Sort order 2 on a column of the first table, 1 on one of the second: the second
      // sorts first; an alias names its column in ORDER BY, a hidden column sorts too.
      TQBTableData o = Table("o", db, "orders", {"id", "cust_id", "total"}, {"total", "id"});
      // Trace of the sort orders: total, sorted first, takes 1, and name takes 2. Choosing 1 for
      // name swaps them. The hidden id then takes 3, which gives ORDER BY who desc, total, id.
      TQBQuery q = query({o, customers}, {Link("o", "cust_id", "c", "id", K::Inner)});
      const int total = FindGridRow(q.rows, "total", "o");
      const int name = FindGridRow(q.rows, "name", "c");
      const int id = FindGridRow(q.rows, "id", "o");
      ChooseSortType(q.rows, total, QBText::kAscending);
      ChooseSortType(q.rows, name, QBText::kDescending);
      ChooseSortOrder(q.rows, name, QStringLiteral("1"));
      q.rows[name].alias = QStringLiteral("who");
      q.rows[id].output.clear();
      ChooseSortType(q.rows, id, QBText::kAscending);
      QTest::newRow("sort orders") << q
                                   << QStringList{"SELECT `orders`.`total`, `customers`.`name` AS `who`",
                                                  "FROM `orders`, `customers`",
                                                  "WHERE `orders`.`cust_id`=`customers`.`id`",
                                                  "ORDER BY `who` desc, `orders`.`total`, `orders`.`id`"}
                                   << QStringList{"3|Bob", "5|Ann", "7|Ann"} << true;
    }
  }

  void runsOnTheServer() {
    QFETCH(TQBQuery, query);
    QFETCH(QStringList, expectedLines);
    QFETCH(QStringList, expectedRows);
    QFETCH(bool, ordered);
    // Quoting goes through the live connection, so generated literals match what the server
    // expects.
    const BuilderSql::TGenerated sql = BuilderSql::Select(query, Quote());
    QVERIFY2(sql.error.isEmpty(), qPrintable(sql.error));
    if (!expectedLines.isEmpty()) QCOMPARE(sql.lines, expectedLines);
    // The lines are joined with newlines and run as a single statement.
    QStringList rows = Rows(sql.lines.join(QLatin1Char('\n')));
    if (!ordered) {
      rows.sort();
      expectedRows.sort();
    }
    QCOMPARE(rows, expectedRows);
  }

  void limitLineRunsOnTheServer_data() {
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("rowCount");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("ids");
    // LimitLine gives the offset first, then the row count.
    QTest::newRow("offset and count") << "1"
                                      << "2"
                                      << "LIMIT 1, 2" << QStringList{"2", "3"};
    // With no count, the count is the largest unsigned 64-bit number, so every row after the
    // offset is read.
    QTest::newRow("offset alone reads the rest") << "2"
                                                 << ""
                                                 << "LIMIT 2, 18446744073709551615" << QStringList{"3", "4"};
    QTest::newRow("count alone adds nothing") << ""
                                              << "2"
                                              << "" << QStringList{"1", "2", "3", "4"};
    QTest::newRow("text that is no number adds nothing") << "1;"
                                                         << "2"
                                                         << "" << QStringList{"1", "2", "3", "4"};
  }

  void limitLineRunsOnTheServer() {
    QFETCH(QString, offset);
    QFETCH(QString, rowCount);
    QFETCH(QString, line);
    QFETCH(QStringList, ids);
    QCOMPARE(BuilderSql::LimitLine(offset, rowCount), line);
    TQBQuery q;
    // Customers are sorted by id ascending, so each offset picks predictable ids.
    q.tables = {Table("c", m_db, "customers", {"id", "name"}, {"id"})};
    q.rows = RowsFor(q.tables, false);
    // Row 0 is the id row, because the first added column fills the blank starting row.
    ChooseSortType(q.rows, 0, QBText::kAscending);
    QStringList lines = BuilderSql::Select(q, Quote()).lines;
    if (!line.isEmpty()) lines << line;
    QCOMPARE(Rows(lines.join(QLatin1Char('\n'))), ids);
  }

  // Where the two halves cannot carry the rest of the query, no statement is written:
  // one comment line says why, and no LIMIT is added to it.
  void allRowsFromBothRefusals_data() {
    QTest::addColumn<TQBQuery>("query");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("reason");
    const TQBTableData o = Table("o", m_db, "orders", {"id", "cust_id", "total"}, {"id", "total"});
    const TQBTableData c = Table("c", m_db, "customers", {"id", "name"}, {"name"});
    // Items tick nothing; this table only takes part in links.
    const TQBTableData i = Table("o1", m_db, "order items", {"order_id", "unit price"}, {});
    auto query = [this](QList<TQBTableData> tables, QList<TQBLinkData> links, bool groupBy = false) {
      return Query(tables, links, m_db, groupBy);
    };
    const TQBLinkData full = Link("o", "cust_id", "c", "id", K::AllFromBoth);
    TQBQuery grouped = query({o, c}, {full}, true);
    RowOf(grouped, "total", "o").groupBy = QStringLiteral("Sum");
    QTest::newRow("grouping") << grouped << QString() << "grouping";
    TQBQuery sorted = query({o, c}, {full});
    ChooseSortType(sorted.rows, FindGridRow(sorted.rows, "id", "o"), QBText::kAscending);
    QTest::newRow("sorting") << sorted << QString() << "sorting";
    QTest::newRow("two such links") << query({o, c, i}, {full, Link("o", "id", "o1", "order_id", K::AllFromBoth)})
                                    << QString() << "more than one";
    QTest::newRow("an outer join after it")
        << query({o, c, i}, {full, Link("o", "id", "o1", "order_id", K::AllFromFirst)}) << QString()
        << "outer join after";
    TQBQuery options = query({o, c}, {full});
    options.optionsClause = QStringLiteral("DISTINCT ");
    QTest::newRow("options") << options << QString() << "options";
    // The limit given here is what WithLimit must refuse, rather than anything in the query.
    QTest::newRow("a row limit") << query({o, c}, {full}) << "LIMIT 1, 2"
                                 << "row limit";
    // Both links keep all rows of their first table, one from each side, so together they ask for
    // different rows.
    QTest::newRow("links of two tables keeping different rows")
        << query({o, c},
                 {Link("o", "cust_id", "c", "id", K::AllFromFirst), Link("c", "id", "o", "id", K::AllFromFirst)})
        << "LIMIT 1, 2"
        << "keep different rows";
  }

  void allRowsFromBothRefusals() {
    QFETCH(TQBQuery, query);
    QFETCH(QString, limit);
    QFETCH(QString, reason);
    // Select itself reports no error. The refusal only shows in what WithLimit returns.
    const BuilderSql::TGenerated sql = BuilderSql::Select(query, Quote());
    QVERIFY(sql.error.isEmpty());
    const QStringList lines = BuilderSql::WithLimit(sql, limit);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("-- ")) && lines[0].contains(reason), qPrintable(lines[0]));
  }

  void tickedColumnWithoutRowFails() {
    TQBQuery q;
    q.tables = {Table("c", m_db, "customers", {"id", "name"}, {"id"})};
    // id is ticked, but the grid holds only the blank row, so Select reports an error and writes
    // no lines.
    q.rows = {TQBGridRow()};
    const BuilderSql::TGenerated sql = BuilderSql::Select(q, Quote());
    QVERIFY(!sql.error.isEmpty());
    QVERIFY(sql.lines.isEmpty());
    // An empty query gives no lines.
    QVERIFY(BuilderSql::Select(TQBQuery(), Quote()).lines.isEmpty());
  }

 private:
  TQuoteValue Quote() {
    // Each value is quoted by the session's client, so the lambda needs this test object to still
    // exist.
    return [this](const QString& v) { return m_session.Client()->QuoteString(v); };
  }

  // The rows of the statement, values joined by "|", NULL as "NULL".
  QStringList Rows(const QString& sql) {
    const TStatementResult r = m_session.Flow()->Read(sql);
    // The failure is recorded with the statement and the server's message. The marker row keeps
    // the caller's comparison from passing.
    if (r.error.IsSet()) {
      QTest::qFail(qPrintable(sql + QStringLiteral("\n-> ") + r.error.text), __FILE__, __LINE__);
      return {QStringLiteral("<error>")};
    }
    QStringList rows;
    // A result with no row set gives a null pointer, and the loop then returns an empty list.
    for (TMysqlResult* res = r.rows.get(); res && !res->Eof(); res->Next()) {
      QStringList values;
      for (int i = 0; i < res->ColumnCount(); ++i) values << (res->IsNull(i) ? QStringLiteral("NULL") : res->Value(i));
      rows << values.join(QLatin1Char('|'));
    }
    return rows;
  }

  // The private home directory used for the run; it is checked once in initTestCase.
  QTemporaryDir m_home;
  TSession m_session;
  TRecordingWorkbench m_bench;
  QString m_db;
  QString m_db2;
};

QTEST_MAIN(TestQbStatements)
#include "tst_qb_statements.moc"
