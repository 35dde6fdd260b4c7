/*
 * Runs the data grid (TDataTree), its window (TfrmExtraTable) and the command enabling against a
 * live server through TDataFixture. initTestCase creates every table once, and init resets the
 * settings and the recording workbench before each test. Each test drives the grid through
 * SetTable, GotoRow, SetField, Post and Delete. It then checks the generated SQL in the table's
 * LastRefreshString, the bench's journal, failures, errors and confirmations, and the rows
 * actually stored, read back with Values. The tables and their TMySQLTable objects are shared, and
 * Qt Test runs the slots in declaration order, so rows and settings changed by one test are what
 * later tests see.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/commands.h"
#include "core/session.h"
#include "data/data_commands.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "support/data_fixture.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace B = DataCommandBits;

// The data sheet against the real server: paging to both ends, the sort cycle, the
// filter, and row editing for every key shape (composite primary key whose first column
// repeats, unique NOT NULL key, no key with duplicate rows), rows changed elsewhere,
// values the column cannot hold, NULL against empty text, odd names, a view and a
// 250-column table; the journal lines and the available commands along the way.
class TstDataSheet : public QObject, private TDataFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    // The database name holds a backtick, a dot, a space, a quote and ü, so every statement that
    // names the database must quote it correctly.
    Open(QStringLiteral("wd`a.t ü'"));
    // When opening fails there is no database to create tables in, so setup stops here.
    if (QTest::currentTestFailed()) return;
    // The NOT NULL name column has an empty default, so an insert that gives no values still
    // succeeds; note is nullable for the NULL tests and f is a FLOAT for inexact values.
    Exec("CREATE TABLE " + T("pk") +
         " (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10) NOT NULL DEFAULT '', note VARCHAR(20) NULL,"
         " f FLOAT NULL)");
    // Rows n1 to n5, all with a NULL note; later tests find their rows by these names.
    for (int i = 1; i <= 5; ++i)
      Exec("INSERT INTO " + T("pk") + " (name, note, f) VALUES ('n" + QString::number(i) + "', NULL, 1.1)");
    // The first key column repeats ((1,1) and (1,2)), so a WHERE on a alone would match two rows;
    // only both key columns single out one.
    Exec("CREATE TABLE " + T("comp") + " (a INT NOT NULL, b INT NOT NULL, v VARCHAR(10), PRIMARY KEY (a, b))");
    Exec("INSERT INTO " + T("comp") + " VALUES (1, 1, 'x'), (1, 2, 'y'), (2, 1, 'w')");
    // No key at all, and two fully identical rows holding a NULL, a float and bytes, so a row can
    // only be matched by every value, NULL-safely.
    Exec("CREATE TABLE " + T("dup") + " (v VARCHAR(10) NULL, n INT NULL, f FLOAT NULL, bin VARBINARY(4) NULL)");
    Exec("INSERT INTO " + T("dup") + " VALUES ('a', NULL, 0.1, X'0001'), ('a', NULL, 0.1, X'0001'), ('b', 1, 2, NULL)");
    // Only a unique key over a NOT NULL column, with no primary key.
    Exec("CREATE TABLE " + T("uq") + " (u INT NOT NULL, v VARCHAR(10), UNIQUE KEY (u))");
    Exec("INSERT INTO " + T("uq") + " VALUES (10, 'p'), (20, 'q')");
    // Keyed but empty, for the commands of a grid without rows.
    Exec("CREATE TABLE " + T("empty") + " (id INT PRIMARY KEY)");
    // A view over pk, for the read-only grid.
    Exec("CREATE VIEW " + T("vw") + " AS SELECT id, name FROM " + T("pk"));
    // Table and column names with backtick, quote, slash, dot, backslash and ü, so every
    // identifier in the generated SQL must be quoted and escaped.
    Exec("CREATE TABLE " + T("t`'/.ü") + " (" + QuoteName("c`o.l/ü") + " VARCHAR(10) PRIMARY KEY, " +
         QuoteName("v\\'") + " TEXT)");
    // k\'1 whatever the server's escaping mode.
    Exec("INSERT INTO " + T("t`'/.ü") + " VALUES (CONCAT('k', CHAR(92), CHAR(39), '1'), 'x'), ('k2', 'y')");
    // 250 nullable INT columns and no key.
    QStringList wide;
    for (int i = 0; i < 250; ++i) wide << QStringLiteral("c%1 INT NULL").arg(i);
    Exec("CREATE TABLE " + T("wide") + " (" + wide.join(", ") + ")");
    // Two identical rows with only the first and last column set; the rest are NULL.
    Exec("INSERT INTO " + T("wide") + " (c0, c249) VALUES (1, 2), (1, 2)");
    QStringList rows;
    for (int i = 1; i <= 4; ++i) rows << QStringLiteral("(%1)").arg(i);
    // Four keyed rows, so a page size of 2 gives exactly two full pages.
    Exec("CREATE TABLE " + T("four") + " (id INT PRIMARY KEY)");
    Exec("INSERT INTO " + T("four") + " VALUES " + rows.join(", "));
    // Keys with gaps, so a page read by key range differs visibly from a page read by offset;
    // InnoDB is the engine whose unsorted pages are read by key range.
    Exec("CREATE TABLE " + T("gaps") + " (id INT PRIMARY KEY, v VARCHAR(5)) ENGINE=InnoDB");
    Exec("INSERT INTO " + T("gaps") + " (id) VALUES (1), (2), (5), (9), (10), (20), (21), (30), (50), (51)");
    // Reloads the schema after creating the tables, so Table() can find each of them.
    LoadSchema();
  }

  void cleanupTestCase() { Close(); }

  void init() {
    // Back to default settings, so the code pages set by codePageConversionShowsAndStores do not
    // leak into later tests.
    Settings() = TAppSettings();
    m_bench.Clear();
    // Every confirmation is answered yes unless a test says otherwise.
    m_bench.confirmAnswer = true;
  }

  // A page that holds fewer rows than asked for is the last; a full last page is known
  // to be the last by the look-ahead row, so paging never runs past the end.
  void pagingReachesBothEnds() {
    TMySQLTable* table = Table("four");
    TDataTree grid(&m_session, &m_bench);
    // Page size 2 over four rows; each read asks for one more row (LIMIT 0,3) as the look-ahead,
    // which is not shown.
    table->Limit = 2;
    table->StartRow = 0;
    grid.SetTable(table, false);
    // Three rows were asked for, but the grid keeps only the page's two.
    QCOMPARE(grid.Model()->RowCount(), 2);
    QVERIFY(!grid.CanPriorPage());
    QVERIFY(grid.CanNextPage());
    QVERIFY(grid.NextPage());
    QCOMPARE(grid.Model()->RowCount(), 2);
    // Row 1 of the second page is the table's fourth row, id 4.
    QCOMPARE(grid.Model()->FetchedText(1, 0), QString("4"));
    // An unsorted InnoDB page after a full one is read by key range, not by offset.
    QVERIFY2(table->LastRefreshString.endsWith("WHERE `id` > 2 ORDER BY `id` ASC LIMIT 0,3"),
             qPrintable(table->LastRefreshString));
    // A refresh repeats the same range read and keeps the position.
    grid.RefreshData();
    QVERIFY(table->LastRefreshString.endsWith("WHERE `id` > 2 ORDER BY `id` ASC LIMIT 0,3"));
    // The second page is full, but no look-ahead row came back, so there is no next page.
    QVERIFY(!grid.CanNextPage());
    QVERIFY(!grid.NextPage());
    QVERIFY(grid.CanPriorPage());
    // Going back from page two reaches the start, which is read from offset 0 without a key range.
    QVERIFY(grid.PriorPage());
    QCOMPARE(table->StartRow, 0);
    QCOMPARE(grid.Model()->FetchedText(0, 0), QString("1"));
    QVERIFY(table->LastRefreshString.endsWith(" LIMIT 0,3"));
    QVERIFY(table->LastRefreshString.contains(QuoteName(m_db, "four")));
    // Three pages of an (estimated) four rows: the page list has two full pages.
    table->Status.Rows = QStringLiteral("4");
    const QList<TPageItem> pages = grid.Pages();
    QCOMPARE(pages.size(), 2);
    // Captions number rows from 0, so the second page covers rows 2 and 3.
    QCOMPARE(pages[1].caption, QString("Page #2 (2 - 3)"));
    // The first entry is current because StartRow is 0.
    QVERIFY(pages[0].current);
  }

  // Both directions page by key ranges over a key with gaps, in either order; every row
  // is seen once each way, and the first page is read from the start, whole, also when
  // rows before the page went away meanwhile.
  void pagingBackByKeyRanges() {
    TMySQLTable* table = Table("gaps");
    TDataTree grid(&m_session, &m_bench);
    // Ten keys at three per page give four pages, the last holding only 51.
    table->Limit = 3;
    table->StartRow = 0;
    // No sort column and order type 0 mean unsorted, which pages in the key's order.
    table->OrderColumnName.clear();
    table->OrderType = 0;
    grid.SetTable(table, false);
    // Collects the first fetched column of every row on the page, comma-joined, so whole pages
    // compare as strings.
    auto page = [&] {
      QStringList ids;
      for (int r = 0; r < grid.Model()->RowCount(); ++r) ids << grid.Model()->FetchedText(r, 0);
      return ids.join(',');
    };
    QStringList forward{page()};
    while (grid.NextPage()) forward << page();
    QCOMPARE(forward, QStringList({"1,2,5", "9,10,20", "21,30,50", "51"}));
    QStringList back;
    while (grid.PriorPage()) {
      back << page();
      // Every page except the first is read backward by key range: the order reversed to DESC,
      // with the look-ahead limit 3+1.
      if (table->StartRow > 0)
        QVERIFY2(table->LastRefreshString.contains("ORDER BY `id` DESC LIMIT 0,4"),
                 qPrintable(table->LastRefreshString));
    }
    // The loop starts from the last page, so the first page read back is the third one.
    QCOMPARE(back, QStringList({"21,30,50", "9,10,20", "1,2,5"}));
    // The first page is read from the start, with no range condition.
    QVERIFY(table->LastRefreshString.endsWith("LIMIT 0,4"));
    QVERIFY(!table->LastRefreshString.contains("WHERE"));
    QVERIFY(table->AtStart);
    QVERIFY(!grid.CanPriorPage());

    // Descending: the same pages the other way round.
    grid.SortBy(0);
    grid.SortBy(0);
    forward = QStringList{page()};
    while (grid.NextPage()) forward << page();
    QCOMPARE(forward, QStringList({"51,50,30", "21,20,10", "9,5,2", "1"}));
    // Going back from the last page ("1") under a descending sort turns the comparison round: rows
    // above 1, read ascending.
    QVERIFY(grid.PriorPage());
    QCOMPARE(page(), QString("9,5,2"));
    QVERIFY(table->LastRefreshString.contains("`id` > 1 ORDER BY `id` ASC"));
    // A third click returns to unsorted, so the deletion check below runs in key order.
    grid.SortBy(0);  // unsorted again

    // Rows before the page vanish: going back lands on the table's real first page.
    QVERIFY(grid.GotoPage(0));
    QVERIFY(grid.NextPage());
    QVERIFY(grid.NextPage());
    QCOMPARE(page(), QString("21,30,50"));
    // Removes every row before the current page.
    Exec("DELETE FROM " + T("gaps") + " WHERE id IN (1, 2, 5, 9)");
    // Reading backward from 21 can now find only 20 and 10, fewer than a page; the expected result
    // is that the grid lands on the table's real start (StartRow 0) with a full page.
    QVERIFY(grid.PriorPage());
    QCOMPARE(table->StartRow, 0);
    QCOMPARE(page(), QString("10,20,21"));
    // Puts the rows back for later tests.
    Exec("INSERT INTO " + T("gaps") + " (id) VALUES (1), (2), (5), (9)");
  }

  void headerClicksCycleTheOrder() {
    TMySQLTable* table = Table("four");
    TDataTree grid(&m_session, &m_bench);
    // Limit 100 puts the whole table on one page; the read asks for 101 rows.
    table->Limit = 100;
    table->StartRow = 0;
    grid.SetTable(table, false);
    // The sort cycle on one column: ascending, then descending, then unsorted.
    grid.SortBy(0);
    QVERIFY(table->LastRefreshString.contains("ORDER BY `id` ASC"));
    grid.SortBy(0);
    QVERIFY(table->LastRefreshString.contains("ORDER BY `id` DESC"));
    // Descending puts the largest key, 4, on the first row.
    QCOMPARE(grid.Model()->FetchedText(0, 0), QString("4"));
    grid.SortBy(0);
    // Unsorted is the key's order.
    QVERIFY2(table->LastRefreshString.endsWith(" ORDER BY `id` ASC LIMIT 0,101"), qPrintable(table->LastRefreshString));
    // Unsorted means order type 0 with no order column; the ORDER BY that remains is the key order
    // added by the statement builder.
    QCOMPARE(table->OrderType, 0);
    QVERIFY(table->OrderColumnName.isEmpty());
  }

  // KOI8-R text in a latin1 column shown as Windows 1251: the grid and its editor show
  // the Cyrillic text, and an edit is stored back as KOI8-R bytes.
  void codePageConversionShowsAndStores() {
    // A latin1 column passes the stored bytes through unchanged, so the conversion happens in the
    // program, not on the server.
    Exec("CREATE TABLE " + T("koi") + " (id INT PRIMARY KEY, v VARCHAR(20) CHARACTER SET latin1)");
    Exec("INSERT INTO " + T("koi") + " VALUES (1, X'D0D2C9D7C5D4')");
    LoadSchema();
    Settings().defaultEncodingFrom = 2;  // KOI8-R
    Settings().defaultEncodingTo = 0;    // Windows 1251
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("koi"), false);
    // Index column 2 is v, the table's second column: the model's index columns sit one to the
    // right of the fetched column numbers, as nullAndEmptyTextStayApart also shows.
    const QModelIndex cell = grid.Model()->index(0, 2);
    QCOMPARE(cell.data().toString(), QString::fromUtf8("привет"));
    // The edit role is converted too, so the cell editor opens with the same text the grid shows.
    QCOMPARE(cell.data(Qt::EditRole).toString(), QString::fromUtf8("привет"));
    // The edit is made on the current row, so that row is selected first.
    grid.GotoRow(0);
    QVERIFY(grid.Model()->setData(cell, QString::fromUtf8("мир")));
    QCOMPARE(cell.data().toString(), QString::fromUtf8("мир"));
    // Post(true) re-reads the row afterwards; the last check confirms the re-read bytes are
    // converted for display again.
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT HEX(v) FROM " + T("koi")), QStringList{"CDC9D2"});
    QCOMPARE(grid.Model()->index(0, 2).data().toString(), QString::fromUtf8("мир"));
  }

  void compositeKeyUpdatesOnlyItsRow() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("comp"), false);
    // A primary key exists, so the row is identified by it.
    QCOMPARE(int(grid.Key().kind), int(TRowKeyKind::PrimaryKey));
    const int row = Locate(grid, "v", "y");
    grid.GotoRow(row);
    // The new value contains a quote and a backslash, to check escaping in the SET part.
    grid.Model()->SetField(2, "z'\\");
    // The changed buffer makes Post available.
    QVERIFY(grid.AvailableCommands() & B::Post);
    // Clears the journal so it holds only this post.
    m_bench.Clear();
    QVERIFY(grid.Post(true));
    QVERIFY(m_bench.journal.contains(">Row updated"));
    // The two accepted spellings cover the server's backslash-escape mode being on or off. In
    // both, the WHERE uses both key columns, because a = 1 alone matches two rows.
    QVERIFY(m_bench.journal.contains("UPDATE " + QuoteName(m_db, "comp") +
                                     " SET `v`='z\\'\\\\' WHERE `a` = 1 AND `b` = 2 LIMIT 1") ||
            m_bench.journal.contains("UPDATE " + QuoteName(m_db, "comp") +
                                     " SET `v`='z''\\' WHERE `a` = 1 AND `b` = 2 LIMIT 1"));
    // Only the (1,2) row changed; (1,1) still holds x.
    QCOMPARE(Values("SELECT v FROM " + T("comp") + " ORDER BY a, b"), QStringList({"x", "z'\\", "w"}));
  }

  void uniqueKeyIdentifiesTheRow() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("uq"), false);
    // Without a primary key, the unique key over a NOT NULL column is chosen.
    QCOMPARE(int(grid.Key().kind), int(TRowKeyKind::UniqueKey));
    grid.GotoRow(Locate(grid, "u", "20"));
    grid.Model()->SetField(1, "r");
    // Posted without re-reading the row.
    QVERIFY(grid.Post(false));
    QCOMPARE(Values("SELECT v FROM " + T("uq") + " ORDER BY u"), QStringList({"p", "r"}));
    // Posted without reload, the cached row shows the new value.
    QCOMPARE(grid.Model()->FetchedText(grid.CurrentRow(), 1), QString("r"));
  }

  // Without a key the user is asked once per table; of two equal rows exactly one
  // changes, found by every value (NULL, a double and bytes among them).
  void keylessDuplicatesChangeExactlyOne() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("dup"), false);
    // No usable key, so every column identifies the row.
    QCOMPARE(int(grid.Key().kind), int(TRowKeyKind::AllColumns));
    grid.GotoRow(0);
    grid.Model()->SetField(0, "c");
    QVERIFY(grid.Post(false));
    // Exactly one confirmation was asked for the keyless post.
    QCOMPARE(m_bench.confirmations.size(), 1);
    // One of the two equal 'a' rows remains, the other became 'c'.
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("dup") + " WHERE v = 'a'"), QStringList({"1"}));
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("dup") + " WHERE v = 'c'"), QStringList({"1"}));
    grid.GotoRow(Locate(grid, "v", "b"));
    grid.Model()->SetField(1, "5");
    QVERIFY(grid.Post(false));
    // Still one confirmation: a second keyless post on the same table does not ask again.
    QCOMPARE(m_bench.confirmations.size(), 1);
    QCOMPARE(Values("SELECT n FROM " + T("dup") + " WHERE v = 'b'"), QStringList({"5"}));

    // Deleting one of two equal rows: the user chooses one row.
    Exec("INSERT INTO " + T("dup") + " VALUES ('c', NULL, 0.1, X'0001')");
    // Refresh so the grid holds the new row.
    grid.RefreshData();
    int asked = 0;
    // The callback gets the number of rows matching every value, recorded here (2 expected), and
    // answers 1; the test then expects one of the two rows deleted.
    grid.SetMultiDeleteAsk([&asked](qint64 matching) {
      asked = static_cast<int>(matching);
      return 1;
    });
    grid.GotoRow(Locate(grid, "v", "c"));
    QVERIFY(grid.Delete());
    QCOMPARE(asked, 2);
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("dup") + " WHERE v = 'c'"), QStringList({"1"}));
    QVERIFY(m_bench.journal.contains(">Row deleted"));
  }

  // A row deleted or changed by someone else: the post reports it and changes nothing.
  void rowGoneElsewhereIsAFailure() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("pk"), false);
    const int row = Locate(grid, "name", "n2");
    grid.GotoRow(row);
    // The row disappears from the table while the grid still holds it.
    Exec("DELETE FROM " + T("pk") + " WHERE name = 'n2'");
    grid.Model()->SetField(1, "changed");
    m_bench.Clear();
    // Post fails and the problem is reported as a failure, distinct from the server errors counted
    // in valueTheColumnCannotHoldStaysEdited.
    QVERIFY(!grid.Post(true));
    QCOMPARE(m_bench.failures.size(), 1);
    QVERIFY(m_bench.failures.first().startsWith("Row not found"));
    QVERIFY(!m_bench.journal.contains(">Row updated"));
    // The edit stays in the buffer after the failure, so it can be retried or cancelled.
    QVERIFY(grid.Model()->RowChanged());
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("pk") + " WHERE name = 'changed'"), QStringList({"0"}));
    // Cancel drops the pending change.
    grid.Cancel();
    QVERIFY(!grid.Model()->RowChanged());
    m_bench.Clear();
    // Deleting the vanished row fails the same way.
    QVERIFY(!grid.Delete());
    QVERIFY(m_bench.failures.first().startsWith("Row not found"));
  }

  // Another session changed another column of the same row meanwhile: only the edited
  // column is written, so that change stays.
  void sameRowEditedElsewhereKeepsTheOtherChange() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("pk"), false);
    grid.GotoRow(Locate(grid, "name", "n5"));
    // Another change to a different column of the same row, made outside the grid.
    Exec("UPDATE " + T("pk") + " SET note = 'other' WHERE name = 'n5'");
    grid.Model()->SetField(1, "mine");
    QVERIFY(grid.Post(true));
    // The row now named mine still has note 'other', because the UPDATE set only name.
    QCOMPARE(Values("SELECT name, note FROM " + T("pk") + " WHERE name IN ('n5', 'mine')"),
             QStringList({"mine", "other"}));
  }

  void valueTheColumnCannotHoldStaysEdited() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("pk"), false);
    grid.GotoRow(Locate(grid, "name", "n3"));
    // Twenty characters into a VARCHAR(10); the server is expected to refuse the value.
    grid.Model()->SetField(1, "far too long for ten");
    m_bench.Clear();
    QVERIFY(!grid.Post(true));
    // The refusal counts as an error, not as a failure.
    QCOMPARE(m_bench.errors.size(), 1);
    // The rejected value stays in the buffer, and the row on the server keeps its old name.
    QVERIFY(grid.Model()->RowChanged());
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("pk") + " WHERE name = 'n3'"), QStringList({"1"}));
  }

  void nullAndEmptyTextStayApart() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("pk"), false);
    const int row = Locate(grid, "name", "n4");
    grid.GotoRow(row);
    // The note was inserted as NULL.
    QVERIFY(grid.Model()->FetchedNull(row, 2));
    // Empty text, which must be stored as '' and not as NULL.
    grid.Model()->SetField(2, "");
    QVERIFY(grid.Post(true));
    // The result is "0" (not NULL) and "" (empty text).
    QCOMPARE(Values("SELECT note IS NULL, note FROM " + T("pk") + " WHERE name = 'n4'"), QStringList({"0", ""}));
    // Post(true) re-read the row, so it is located again before the next checks.
    grid.GotoRow(Locate(grid, "name", "n4"));
    QVERIFY(!grid.Model()->FetchedNull(grid.CurrentRow(), 2));
    // Index column 3 is note, fetched column 2; SetNull is offered for this nullable column.
    grid.setCurrentIndex(grid.Model()->index(grid.CurrentRow(), 3));
    QVERIFY(grid.AvailableCommands() & B::SetNull);
    grid.SetNull();
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT note IS NULL FROM " + T("pk") + " WHERE name = 'n4'"), QStringList({"1"}));
  }

  void insertSelectsTheNewRow() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("pk"), false);
    m_bench.Clear();
    // A new row with nothing typed: every column takes its default, so name becomes '' and id is
    // generated.
    QVERIFY(grid.Insert());
    QVERIFY(grid.Post(true));
    QVERIFY(m_bench.journal.contains(">Row inserted"));
    // The auto-increment id given by the server is the table's largest.
    const QString newId = Values("SELECT MAX(id) FROM " + T("pk")).value(0);
    // The grid's current row is the new row, with the key the server generated.
    QCOMPARE(grid.Model()->FetchedText(grid.CurrentRow(), 0), newId);
    // The key suggestion of a table without auto-increment: the largest key plus one.
    TDataTree four(&m_session, &m_bench);
    // Table objects are shared and pagingReachesBothEnds left four at Limit 2, so the limit and
    // position are reset.
    Table("four")->Limit = 100;
    Table("four")->StartRow = 0;
    four.SetTable(Table("four"), false);
    QVERIFY(four.Insert());
    QVERIFY(four.Post(true));
    // four holds keys 1 to 4 and has no auto-increment, so the suggested key is 4 + 1 = 5.
    QCOMPARE(four.Model()->FetchedText(four.CurrentRow(), 0), QString("5"));
  }

  void deleteByKeyRemovesOneRow() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("comp"), false);
    grid.GotoRow(Locate(grid, "v", "x"));
    m_bench.Clear();
    // The first confirmation is answered no: Delete returns false and nothing is removed.
    m_bench.confirmAnswer = false;
    QVERIFY(!grid.Delete());
    QCOMPARE(m_bench.confirmations.size(), 1);
    // The prompt numbers rows from 0.
    QVERIFY(m_bench.confirmations.first().endsWith("Delete row #0?"));
    m_bench.confirmAnswer = true;
    QVERIFY(grid.Delete());
    // The DELETE names both key columns and is limited to one row.
    QVERIFY2(m_bench.journal.contains("DELETE FROM " + QuoteName(m_db, "comp") + " WHERE `a` = 1 AND `b` = 1 LIMIT 1"),
             qPrintable(m_bench.journal.join('\n')));
    // Three rows less one leaves two.
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("comp")), QStringList({"2"}));
  }

  void oddNamesRoundTrip() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("t`'/.ü"), false);
    QCOMPARE(grid.Model()->RowCount(), 2);
    // The key k\'1 holds a backslash and a quote, inserted with CHAR codes in setup.
    grid.GotoRow(Locate(grid, "c`o.l/ü", "k\\'1"));
    QVERIFY(grid.CurrentRow() >= 0);
    // The key column itself changes, so the UPDATE must find the row by its old key value.
    grid.Model()->SetField(0, "k\\'9");
    QVERIFY(grid.Post(true));
    QCOMPARE(Values("SELECT " + QuoteName("c`o.l/ü") + " FROM " + T("t`'/.ü") + " ORDER BY 1"),
             QStringList({"k2", "k\\'9"}));
    grid.GotoRow(Locate(grid, "c`o.l/ü", "k\\'9"));
    // The row is deleted by its new key, again through the odd column name.
    QVERIFY(grid.Delete());
    QCOMPARE(Values("SELECT COUNT(*) FROM " + T("t`'/.ü")), QStringList({"1"}));
  }

  void wideTableWithoutKey() {
    TDataTree grid(&m_session, &m_bench);
    grid.SetTable(Table("wide"), false);
    // All 250 columns are in the model.
    QCOMPARE(grid.Model()->Columns().size(), 250);
    grid.GotoRow(0);
    // Fetched column 249 is c249.
    grid.Model()->SetField(249, "7");
    QVERIFY(grid.Post(false));
    // Of the two identical rows only one changed: one keeps 2, the other has 7.
    QCOMPARE(Values("SELECT c249 FROM " + T("wide") + " ORDER BY c249"), QStringList({"2", "7"}));
  }

  void viewsAndEmptyTablesOfferWhatTheyCan() {
    // A window without a parent widget.
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("vw"));
    TDataTree* grid = window.Grid();
    // A view is read-only, so no editing command is offered, but Refresh is.
    QVERIFY(grid->TableReadonly());
    QCOMPARE(grid->AvailableCommands() & (B::Edit | B::Insert | B::Delete | B::SetNull), 0);
    QVERIFY(grid->AvailableCommands() & B::Refresh);
    grid->Model()->SetField(1, "x");
    // Post is refused on the view even after a field was set.
    QVERIFY(!grid->Post(true));

    // The same window and grid now show another table.
    window.ShowTable(Table("empty"));
    // A keyed empty table offers Edit, Refresh and Insert, but no Delete or SetNull, since there
    // is no row.
    QCOMPARE(grid->AvailableCommands(), quint16(B::Edit | B::Refresh | B::Insert));
    QCOMPARE(window.StatusPanel(0)->text(), QString("Display 0 records"));
    // Leaving edit mode takes Insert away too.
    grid->SetEditing(false);
    QCOMPARE(grid->AvailableCommands(), quint16(B::Edit | B::Refresh));
  }

  void filterNarrowsThePage() {
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    window.ShowTable(Table("four"));
    TPageFilter filter;
    filter.whereClause = "id > 1";
    filter.orderColumn = "id";
    // Order type 2 is descending, as in the statement tests.
    filter.orderType = 2;
    filter.limit = 2;
    window.EditFilter(&filter);
    TMySQLTable* table = Table("four");
    // The WHERE text goes in as written, the order column quoted, and the limit of 2 is read as 3
    // for the look-ahead.
    QVERIFY(table->LastRefreshString.contains("WHERE id > 1 ORDER BY `id` DESC LIMIT 0,3"));
    // The first row is 5, the row added to four by insertSelectsTheNewRow.
    QCOMPARE(window.Grid()->Model()->FetchedText(0, 0), QString("5"));
    // The rows box shows the filter's limit.
    QCOMPARE(window.RowsEdit()->text(), QString("2"));
    // Without the key column the page cannot tell its rows apart: read-only.
    TfrmExtraTable other(&m_session, &m_bench, nullptr);
    other.ShowTable(Table("pk"));
    TPageFilter names;
    // Only name is selected, so the id key is not on the page.
    names.visibleColumns = "name";
    other.EditFilter(&names);
    QCOMPARE(other.Grid()->Model()->Columns().size(), 1);
    QVERIFY(!other.Grid()->Writable());
    // The state outlives the window.
    other.CloseTable();
    other.ShowTable(Table("pk"));
    QCOMPARE(Table("pk")->VisibleColumns, QString("`name`"));
    // Restores every column for later tests.
    names.visibleColumns = "*";
    other.EditFilter(&names);
  }

  // From ten pages on the page bar lists every page; choosing one goes there.
  void pagesListReachesEveryPage() {
    TfrmExtraTable window(&m_session, &m_bench, nullptr);
    TMySQLTable* table = Table("pk");
    window.ShowTable(table);
    // Keeps the real estimate so it can be restored at the end.
    const QString estimate = table->Status.Rows;
    table->Status.Rows = QStringLiteral("25001");  // the estimate the list follows (too large to count)
    TPageFilter twoRows;
    twoRows.limit = 2;
    window.EditFilter(&twoRows);
    QComboBox* pages = window.PagesBox();
    QVERIFY(!pages->isHidden());
    // 25001 rows at 2 per page make 12501 pages.
    QCOMPARE(pages->count(), 12501);
    // The last page starts at row 25000 (index 12500 times 2), and its caption gives the first row
    // and the first row plus limit minus one.
    QCOMPARE(pages->itemText(12500), QString("Page #12501 (25000 - 25001)"));
    QCOMPARE(pages->currentIndex(), 0);
    pages->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends for user choices, so the
    // signal is emitted as a choice from the list would.
    emit pages->activated(1);
    // Page index 1 at 2 rows per page starts at row 2.
    QCOMPARE(table->StartRow, 2);
    QCOMPARE(pages->currentIndex(), 1);
    table->Status.Rows = estimate;
    TPageFilter reset;
    // An empty filter restores the defaults; with the real, small estimate the page list is hidden
    // again.
    window.EditFilter(&reset);
    QVERIFY(pages->isHidden());
  }

  void enabledCommandsFollowTheGrid() {
    // Registers the data command area so EnabledCommands knows these commands.
    const TAreaCommands* areas[] = {&kDataCommands};
    RegisterCommandAreas(areas);
    TCommandState state;
    state.connected = true;
    state.versionClass = 3;
    state.data.shown = true;
    // Only these availability bits are set; nextPage separately enables the next-page command.
    state.data.available = B::Refresh | B::Post | B::Cancel | B::Next | B::SetNull;
    state.data.nextPage = true;
    TCommandSet on = EnabledCommands(state);
    // Each listed command must be enabled by these bits and flags; data export is among them.
    for (TCommand c :
         {TCommand::nactDataRefresh, TCommand::actExportData, TCommand::nactDataPost, TCommand::nactDataCancel,
          TCommand::nactDataNext, TCommand::nactDataNull, TCommand::actDataNextPage})
      QVERIFY2(on.test(size_t(c)), qPrintable(CommandName(c)));
    // Each of these has no bit or flag set here, so each must stay disabled.
    for (TCommand c : {TCommand::nactDataInsert, TCommand::nactDataDelete, TCommand::nactDataFirst,
                       TCommand::actDataPrevPage, TCommand::nactDataLoad, TCommand::actDataPages})
      QVERIFY2(!on.test(size_t(c)), qPrintable(CommandName(c)));
    // The BLOB commands follow their bits.
    state.data.available = B::LoadData | B::SaveData;
    on = EnabledCommands(state);
    QVERIFY(on.test(size_t(TCommand::nactDataLoad)) && on.test(size_t(TCommand::nactDataSave)));
    QVERIFY(!on.test(size_t(TCommand::nactDataClear)));
    state.data.available = B::Refresh | B::Post | B::Cancel | B::Next | B::SetNull;
    // While busy, Post is disabled even though its bit is set.
    state.busy = true;
    on = EnabledCommands(state);
    QVERIFY(!on.test(size_t(TCommand::nactDataPost)));
    state.busy = false;
    // With no grid shown, even Refresh is disabled.
    state.data.shown = false;
    on = EnabledCommands(state);
    QVERIFY(!on.test(size_t(TCommand::nactDataRefresh)));
  }

 private:
  // The row index returned here is what the tests pass to GotoRow.
  static int Locate(const TDataTree& grid, const QString& column, const QString& text) {
    return grid.LocateValue(column, text);
  }
};

// QTEST_MAIN provides a widget application, which the grids, windows and combo box need.
QTEST_MAIN(TstDataSheet)
#include "tst_data_sheet.moc"
