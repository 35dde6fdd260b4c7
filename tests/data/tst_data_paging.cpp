#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "core/commands.h"
#include "core/result_data.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "mysql/mysql_client.h"
#include "schema/mysql_table.h"
#include "settings/app_settings.h"
#include "support/data_fixture.h"

namespace B = DataCommandBits;

// Paging through awkward tables against the real server: forwards to the end and back
// to the start, every row is seen exactly once each way, whatever the server's own order
// (a covering secondary index, partitions), the key (ENUM, composite, case-insensitive
// text, UUID, INET6, none), a filter or a sort by a column whose values repeat. Also the
// page list and its total, a page that cannot be read, generated columns, a row read back
// after a post, and statements larger than the server takes.
class TstDataPaging : public QObject, private TDataFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    Open(QStringLiteral("wd_paging"));
    if (QTest::currentTestFailed()) return;
    // The covering index on name is what InnoDB reads when the SELECT has no order.
    Exec("CREATE TABLE " + T("sec") + " (id INT PRIMARY KEY, name VARCHAR(10), KEY (name)) ENGINE=InnoDB");
    Exec("INSERT INTO " + T("sec") + " VALUES (1,'e'),(2,'a'),(3,'d'),(4,'c'),(5,'b'),(6,'f'),(7,'a0'),(8,'b0')");
    Exec("CREATE TABLE " + T("part") + " (id INT PRIMARY KEY, v INT) ENGINE=InnoDB PARTITION BY HASH (id) PARTITIONS 3");
    Exec("INSERT INTO " + T("part") + " SELECT seq, seq FROM " + T("seq_1_to_11"));
    // Sorted by member number, compared as text.
    Exec("CREATE TABLE " + T("enum") + " (k ENUM('zeta','alpha','mid','beta','omega') PRIMARY KEY, v INT)");
    Exec("INSERT INTO " + T("enum") + " VALUES ('alpha',1),('beta',2),('mid',3),('omega',4),('zeta',5)");
    Exec("CREATE TABLE " + T("comp") + " (a INT NOT NULL, b VARCHAR(5) NOT NULL, PRIMARY KEY (a, b))");
    Exec("INSERT INTO " + T("comp") + " VALUES (1,'x'),(1,'y'),(1,'z'),(2,'x'),(2,'y'),(3,'a'),(3,'b'),(4,'q')");
    Exec("CREATE TABLE " + T("ci") + " (k VARCHAR(10) COLLATE utf8mb4_general_ci PRIMARY KEY)");
    Exec("INSERT INTO " + T("ci") + " VALUES ('apple'),('Banana'),('cherry'),('Date'),('elder'),('Fig'),('grape')");
    Exec("CREATE TABLE " + T("uuid") + " (id UUID PRIMARY KEY, v INT)");
    Exec("INSERT INTO " + T("uuid") + " SELECT UUID(), seq FROM " + T("seq_1_to_7"));
    Exec("CREATE TABLE " + T("inet") + " (ip INET6 PRIMARY KEY, v INT)");
    Exec("INSERT INTO " + T("inet") + " VALUES ('::1',1),('::ffff:10.0.0.1',2),('fe80::1',3),('2001:db8::5',4),"
                                      "('::2',5)");
    Exec("CREATE TABLE " + T("nokey") + " (v INT, w VARCHAR(5))");
    Exec("INSERT INTO " + T("nokey") + " VALUES (1,'a'),(1,'a'),(2,NULL),(1,'b'),(3,'c'),(2,NULL),(0,'z')");
    // Sorted by c, whose values repeat on every page (no index on c: the server sorts).
    Exec("CREATE TABLE " + T("rental") + " (id INT PRIMARY KEY, c INT NOT NULL)");
    Exec("INSERT INTO " + T("rental") + " SELECT seq, seq % 4 FROM " + T("seq_1_to_150"));
    Exec("CREATE TABLE " + T("gen") + " (id INT PRIMARY KEY, a INT, g INT AS (a + 1) VIRTUAL, s INT AS (a * 2) STORED)");
    Exec("INSERT INTO " + T("gen") + " (id, a) VALUES (1, 10), (2, 20)");
    Exec("CREATE TABLE " + T("back") + " (id INT PRIMARY KEY, d DECIMAL(5,1), t DATETIME)");
    Exec("INSERT INTO " + T("back") + " VALUES (1, 1.0, '2020-01-01 00:00:00')");
    Exec("CREATE TABLE " + T("big") + " (v VARBINARY(700), n INT)");
    Exec("INSERT INTO " + T("big") + " VALUES (REPEAT('x', 700), 1), (REPEAT('x', 700), 1)");
    LoadSchema();
  }

  void cleanupTestCase() { Close(); }

  void init() { FreshTest(); }

  void everyRowOnceBothWays_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("orderColumn");
    QTest::addColumn<int>("orderType");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("range");  // what a later page's SELECT holds when read by key range
    QTest::newRow("covering secondary index") << "sec" << "" << "" << 0 << 3 << "`id` > ";
    QTest::newRow("covering secondary index, filter") << "sec" << "id <> 4" << "" << 0 << 2 << "`id` > ";
    QTest::newRow("sorted by the key, descending") << "sec" << "" << "id" << 2 << 3 << "`id` < ";
    QTest::newRow("partitioned") << "part" << "" << "" << 0 << 3 << "`id` > ";
    QTest::newRow("enum key") << "enum" << "" << "" << 0 << 2 << "";
    QTest::newRow("enum key, sorted") << "enum" << "" << "k" << 2 << 2 << "";
    QTest::newRow("composite key") << "comp" << "" << "" << 0 << 3 << "`a` >= ";
    QTest::newRow("composite key sorted by its second column") << "comp" << "" << "b" << 1 << 3 << "`b` >= ";
    QTest::newRow("case-insensitive text key") << "ci" << "" << "" << 0 << 2 << "`k` > ";
    QTest::newRow("case-insensitive text key, descending") << "ci" << "" << "k" << 2 << 3 << "`k` < ";
    QTest::newRow("uuid key") << "uuid" << "" << "" << 0 << 3 << "";
    QTest::newRow("inet6 key") << "inet" << "" << "" << 0 << 2 << "";
    QTest::newRow("no key, duplicate rows") << "nokey" << "" << "" << 0 << 2 << "";
    QTest::newRow("no key, sorted") << "nokey" << "" << "w" << 2 << 3 << "";
    QTest::newRow("sorted by a repeating column") << "rental" << "" << "c" << 1 << 7 << "";
    QTest::newRow("sorted by a repeating column, descending, filter")
        << "rental" << "id > 20" << "c" << 2 << 9 << "";
  }
  void everyRowOnceBothWays() {
    QFETCH(QString, table);
    QFETCH(QString, filter);
    QFETCH(QString, orderColumn);
    QFETCH(int, orderType);
    QFETCH(int, limit);
    QFETCH(QString, range);
    TMySQLTable* t = Table(table);
    QVERIFY(t);
    t->Limit = limit;
    t->StartRow = 0;
    t->WhereClause = filter;
    t->OrderColumnName = orderColumn;
    t->OrderType = orderType;
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(t, false);
    const QStringList expected = Expected(grid, table, filter);
    QVERIFY(!expected.isEmpty());

    QStringList forward = Page(grid);
    int pages = 1;
    bool ranged = false;
    while (grid.NextPage()) {
      forward += Page(grid);
      ++pages;
      ranged = ranged || (!range.isEmpty() && t->LastRefreshString.contains(range));
      QVERIFY(pages < 100);
    }
    QCOMPARE(Sorted(forward), expected);
    // Range paging where it is safe, the offset elsewhere.
    QCOMPARE(ranged, !range.isEmpty());
    if (range.isEmpty()) QVERIFY2(t->LastRefreshString.contains(" LIMIT " + QString::number(t->StartRow) + ","),
                                  qPrintable(t->LastRefreshString));
    // The last page read makes the total exact; the page list holds every page.
    QVERIFY(grid.TotalExact());
    QCOMPARE(grid.TotalRows(), qint64(expected.size()));
    QCOMPARE(grid.PageCount(), qint64((expected.size() + limit - 1) / limit));
    QCOMPARE(grid.PageCount(), qint64(pages));

    QStringList back = Page(grid);
    while (grid.PriorPage()) back += Page(grid);
    QCOMPARE(Sorted(back), expected);
    QCOMPARE(t->StartRow, 0);
    t->WhereClause.clear();
    t->OrderColumnName.clear();
    t->OrderType = 0;
  }

  // Small tables and filters are counted; a large table's estimate is marked as one until
  // its last page is read.
  void totalAndPageList() {
    TMySQLTable* t = Table("sec");
    t->Limit = 3;
    t->StartRow = 0;
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(t);
    TPageFilter filter;
    filter.limit = 3;
    window.EditFilter(&filter);
    TDataTree* grid = window.Grid();
    QVERIFY(grid->TotalExact());
    QCOMPARE(window.StatusPanel(2)->text(), QString("Total 8"));
    // Eight rows in pages of three: the last page holds two and is listed.
    const QList<TPageItem> pages = grid->Pages();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[2].caption, QString("Page #3 (6 - 7)"));

    filter.whereClause = "name LIKE 'a%'";
    window.EditFilter(&filter);
    QCOMPARE(window.StatusPanel(2)->text(), QString("Total 2"));
    QCOMPARE(grid->PageCount(), 1);

    // The status's estimate of a large table: marked, and followed by the page list.
    filter.whereClause.clear();
    window.EditFilter(&filter);
    t->Status.Rows = QStringLiteral("16067");
    grid->RefreshData();
    QVERIFY(!grid->TotalExact());
    QCOMPARE(window.StatusPanel(2)->text(), QString("Total ~16067"));
    QCOMPARE(grid->PageCount(), 5356);
    while (grid->NextPage()) {
    }
    QCOMPARE(window.StatusPanel(2)->text(), QString("Total 8"));
    QCOMPARE(grid->PageCount(), 3);
    t->Status.Rows.clear();
    // No estimate at all (as for a view): the rows seen so far and the look-ahead row.
    TMySQLTable* rental = Table("rental");
    rental->Limit = 3;
    rental->StartRow = 0;
    rental->Status.Rows.clear();
    TDataTree unknown(&m_session, &m_bench);
    unknown.SetTable(rental, false);
    QVERIFY(!unknown.TotalExact());
    QCOMPARE(unknown.TotalText(), QString("4+"));
  }

  // A page SELECT that fails leaves the columns, and the commands that need no rows.
  void failedPageKeepsTheColumns() {
    TMySQLTable* t = Table("sec");
    t->Limit = 100;
    t->StartRow = 0;
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(t, false);
    QCOMPARE(grid.Model()->Columns().size(), 2);
    t->WhereClause = "no_such_column = 1";
    QVERIFY(!grid.RefreshData());
    QCOMPARE(grid.Model()->Columns().size(), 2);
    QCOMPARE(grid.Model()->RowCount(), 0);
    QVERIFY(grid.Model()->Rows());
    QCOMPARE(grid.Model()->Rows()->ColumnCount(), 2);
    QCOMPARE(grid.AvailableCommands() & (B::Refresh | B::Edit), quint16(B::Refresh | B::Edit));
    t->WhereClause.clear();
    QVERIFY(grid.RefreshData());
    QCOMPARE(grid.Model()->RowCount(), 8);

    // Opened on a filter that fails: the table's columns.
    t->WhereClause = "no_such_column = 1";
    TDataTree fresh(&m_session, &m_bench);
    fresh.SetTable(t, false);
    QCOMPARE(fresh.Model()->Columns().size(), 2);
    QVERIFY(fresh.AvailableCommands() & B::Refresh);
    t->WhereClause.clear();
  }

  // Generated columns take no value: not in the grid, not in an UPDATE.
  void generatedColumnsAreReadOnly() {
    TDataTree grid(&m_session, &m_bench);
    Table("gen")->Limit = 100;
    Table("gen")->StartRow = 0;
    grid.SetTable(Table("gen"), false);
    QVERIFY(grid.Writable());
    QVERIFY(grid.Model()->Columns()[2].generated);
    QVERIFY(grid.Model()->Columns()[3].generated);
    QVERIFY(grid.Model()->flags(grid.Model()->index(0, 2)) & Qt::ItemIsEditable);
    QVERIFY(!(grid.Model()->flags(grid.Model()->index(0, 3)) & Qt::ItemIsEditable));
    QVERIFY(!(grid.Model()->flags(grid.Model()->index(0, 4)) & Qt::ItemIsEditable));
    grid.GotoCell(0, 2);
    QVERIFY(!(grid.AvailableCommands() & B::SetNull));
    grid.GotoRow(0);
    grid.Model()->SetField(1, "11");
    grid.Model()->SetField(2, "99");
    m_bench.Clear();
    QVERIFY(grid.Post(false));
    QVERIFY(!m_bench.journal.join('\n').contains("`g`"));
    QCOMPARE(Values("SELECT a, g, s FROM " + T("gen") + " WHERE id = 1"), QStringList({"11", "12", "22"}));
    // Read back: the generated values as the server computed them.
    QCOMPARE(grid.Model()->FetchedText(0, 2), QString("12"));
    QCOMPARE(grid.Model()->FetchedText(0, 3), QString("22"));
  }

  // UUID and INET6 keys identify the row (no question about a missing key); rows whose
  // other values repeat stay apart.
  void unknownKeyTypesIdentifyTheRow() {
    Exec("UPDATE " + T("uuid") + " SET v = 1");
    Exec("UPDATE " + T("inet") + " SET v = 1");
    for (const QString& name : {QStringLiteral("uuid"), QStringLiteral("inet")}) {
      TMySQLTable* t = Table(name);
      t->Limit = 100;
      t->StartRow = 0;
      TDataTree grid(&m_session, &m_bench);
      grid.SetTable(t, false);
      QCOMPARE(int(grid.Key().kind), int(TRowKeyKind::PrimaryKey));
      QVERIFY(grid.Writable());
      grid.GotoRow(1);
      const QString key = grid.Model()->FetchedText(1, 0);
      grid.Model()->SetField(1, "7");
      m_bench.Clear();
      QVERIFY(grid.Post(false));
      QVERIFY(m_bench.confirmations.isEmpty());
      QCOMPARE(Values("SELECT COUNT(*) FROM " + T(name) + " WHERE v = 7"), QStringList({"1"}));
      QCOMPARE(Values("SELECT v FROM " + T(name) + " WHERE " + QuoteName(grid.Model()->Columns()[0].name) + " = '" +
                      key + "'"),
               QStringList({"7"}));
      grid.GotoRow(2);
      QVERIFY(grid.Delete());
      QCOMPARE(Values("SELECT COUNT(*) FROM " + T(name) + " WHERE v = 1"), QStringList({QString::number(
                                                                                  name == "uuid" ? 5 : 3)}));
    }
  }

  // Posted without reload, the cached row holds what the server stored.
  void postReadsTheRowBack() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("back"), false);
    grid.GotoRow(0);
    grid.Model()->SetField(1, "2.26");
    grid.Model()->SetField(2, "2024-1-2");
    QVERIFY(grid.Post(false));
    QCOMPARE(grid.Model()->FetchedText(0, 1), QString("2.3"));
    QCOMPARE(grid.Model()->FetchedText(0, 2), QString("2024-01-02 00:00:00"));
    QVERIFY(!grid.Model()->RowChanged());
  }

  // Post and Cancel as soon as the text in the cell's editor changed.
  void typingEnablesPostAndCancel() {
    TDataTree grid(&m_session, &m_bench);
    grid.resize(600, 300);
    grid.show();
    grid.SetTable(Table("back"), false);
    grid.GotoCell(0, 2);
    quint16 reported = 0;
    connect(&grid, &TDataTree::CursorChanged, this, [&reported](quint16 bits) { reported = bits; });
    grid.edit(grid.currentIndex());
    auto* line = grid.findChild<QLineEdit*>();
    QVERIFY(line);
    QVERIFY(!(grid.AvailableCommands() & B::Post));
    QTest::keyClick(line, Qt::Key_Backspace);
    QVERIFY(grid.AvailableCommands() & B::Post);
    QVERIFY(grid.AvailableCommands() & B::Cancel);
    QVERIFY(reported & B::Post);
    grid.Cancel();
    QVERIFY(!(grid.AvailableCommands() & B::Post));
    QVERIFY(!grid.Model()->RowChanged());
  }

  // Without a key the DELETE and the count of matching rows carry every value: one too
  // large for the server is refused before it is sent.
  void keylessStatementsWithinThePacket() {
    TServerCaptures captures = m_session.Captures();
    const TServerCaptures before = captures;
    captures.maxAllowedPacket = 1000;
    m_session.SetCaptures(captures);
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("big"), false);
    grid.SetMultiDeleteAsk([](qint64) { return 1; });
    for (int method : {0, 2}) {
      Settings().rowDeletionMethod = method;
      grid.GotoRow(0);
      m_bench.Clear();
      QVERIFY(!grid.Delete());
      QCOMPARE(m_bench.failures.size(), 1);
      QVERIFY2(m_bench.failures.first().contains("max_allowed_packet"), qPrintable(m_bench.failures.first()));
      QVERIFY(!m_bench.journal.join('\n').contains("DELETE"));
      QVERIFY(!m_bench.journal.join('\n').contains("COUNT"));
    }
    m_session.SetCaptures(before);
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("big")), QStringList({"2"}));
  }

 private:
  // Each row of the page as its values joined by "|" (NULL as "").
  static QStringList Page(const TDataTree& grid) {
    QStringList rows;
    for (int r = 0; r < grid.Model()->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid.Model()->Columns().size(); ++c) cells << grid.Model()->FetchedText(r, c);
      rows << cells.join('|');
    }
    return rows;
  }

  static QStringList Sorted(QStringList rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // The rows the server holds (under the filter), in the same form.
  QStringList Expected(const TDataTree& grid, const QString& table, const QString& filter) {
    QStringList cells;
    for (const TDataColumn& c : grid.Model()->Columns()) cells << "COALESCE(" + QuoteName(c.name) + ", '')";
    return Sorted(Values("SELECT CONCAT_WS('|', " + cells.join(", ") + ") FROM " + T(table) +
                         (filter.isEmpty() ? QString() : " WHERE " + filter)));
  }
};

QTEST_MAIN(TstDataPaging)
#include "tst_data_paging.moc"
