/*
 * Exercises the query builder's grid and link rules as plain functions on value lists, with no
 * server and no widgets. Helpers build a grid of rows named a, b, c… on table "t", some with a
 * sort order, and read the orders back as strings. Each renumbering case compares the sort-number
 * list before and after ChooseSortOrder. Other cases check the drop-down choices, new table keys,
 * the join-kind toggles, and how BuilderSql::Criteria turns typed criteria into a condition.
 */
#include <QtTest>

#include "query/builder/builder_model.h"
#include "query/builder/builder_statements.h"
#include "schema/sql_text.h"

namespace {

// Rows named by their column, with the given sort orders ("" for unsorted).
QList<TQBGridRow> SortedRows(const QStringList& orders) {
  // The grid starts with one blank row. The checks count exactly one row per added column, so the
  // first AddGridRow fills that blank row rather than appending after it.
  QList<TQBGridRow> rows{TQBGridRow()};
  for (int i = 0; i < orders.size(); ++i) {
    // Columns are named 'a' + i, all on table "t" with key "t", without grouping.
    const int r = AddGridRow(rows, QString(QChar('a' + i)), "t", "t", false);
    if (!orders[i].isEmpty()) {
      // A sort order only means something with a sort type, so sorted rows are made ascending.
      rows[r].sortType = QBText::kAscending;
      rows[r].sortOrder = orders[i];
    }
  }
  return rows;
}

QStringList Orders(const QList<TQBGridRow>& rows) {
  QStringList out;
  // Unsorted rows become "", so the lists compare directly with the data rows.
  for (const TQBGridRow& r : rows) out << (r.sortOrder == QBText::kUnsorted ? QString() : r.sortOrder);
  return out;
}

}  // namespace

// The grid's and the links' rules as plain values: sort order numbering, the choices
// the drop-downs offer, table keys, the "All rows from" switches and criteria quoting.
class TestQbModel : public QObject {
  Q_OBJECT

 private slots:
  void choosingASortOrderRenumbersTheOthers_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("after");
    // Giving row 2 the number 1 that row 0 holds makes the two trade numbers.
    QTest::newRow("swap with the holder") << QStringList{"1", "2", "3"} << 2 << "1" << QStringList{"3", "2", "1"};
    // An unsorted row taking 1 pushes every held number up by one: 1 becomes 2 and 2 becomes 3.
    QTest::newRow("unsorted row pushes the rest up")
        << QStringList{"1", "2", ""} << 2 << "1" << QStringList{"2", "3", "1"};
    QTest::newRow("free number") << QStringList{"1", "", ""} << 1 << "2" << QStringList{"1", "2", ""};
    // Unsorting row 0 frees 1, and the later numbers close the gap: 2 becomes 1 and 3 becomes 2.
    QTest::newRow("unsorting closes the gap")
        << QStringList{"1", "2", "3"} << 0 << "Unsorted" << QStringList{"", "1", "2"};
  }

  void choosingASortOrderRenumbersTheOthers() {
    QFETCH(QStringList, before);
    QFETCH(int, row);
    QFETCH(QString, choice);
    QFETCH(QStringList, after);
    QList<TQBGridRow> rows = SortedRows(before);
    ChooseSortOrder(rows, row, choice);
    QCOMPARE(Orders(rows), after);
    // Choosing a number on a row also gives it the ascending sort type, and "Unsorted" clears the
    // type.
    QCOMPARE(rows[row].sortType, choice == QBText::kUnsorted ? QBText::kUnsorted : QBText::kAscending);
  }

  void dropDownsOfferWhatTheRowAllows() {
    QList<TQBGridRow> rows = SortedRows({"1", "", ""});
    // Row 0, the only sorted row, may keep only 1. Unsorted row 1 is offered the next free number
    // 2 first, then the taken 1.
    QCOMPARE(SortOrderChoices(rows, 0), (QStringList{"1", "Unsorted"}));
    QCOMPARE(SortOrderChoices(rows, 1), (QStringList{"2", "1", "Unsorted"}));
    // A "*" row added with grouping can only be unsorted. Its group-by is preset to Count, its
    // only choice.
    AddGridRow(rows, "*", "t", "t", true);
    QCOMPARE(SortOrderChoices(rows, 3), QStringList{"Unsorted"});
    QCOMPARE(GroupByChoicesFor(rows[3]), QStringList{"Count"});
    QCOMPARE(rows[3].groupBy, QStringLiteral("Count"));
    // Sorting a row gives it the next number.
    ChooseSortType(rows, 2, QBText::kDescending);
    QCOMPARE(Orders(rows), (QStringList{"1", "", "2", ""}));
  }

  void tableKeysAndLinkSwitches() {
    // A key is the table name's first letter. When that letter is taken, the lowest free number is
    // appended: with "o" and "o1" used, the key is "o2".
    QCOMPARE(NewTableKey("orders", {}), QStringLiteral("o"));
    QCOMPARE(NewTableKey("orders", {"o", "o1"}), QStringLiteral("o2"));
    QStringList all{"o"};
    // With "o" and "o1" through "o255" all in use, the result is the marker "#ERROR" instead of a
    // key.
    for (int i = 1; i <= 255; ++i) all << "o" + QString::number(i);
    QCOMPARE(NewTableKey("other", all), QStringLiteral("#ERROR"));
    using K = TQBJoinKind;
    // With false, a switch adds its side to the join kind; with true, it removes it. For example,
    // Inner becomes AllFromFirst, and AllFromBoth loses its first side to become AllFromSecond.
    QCOMPARE(ToggleAllFromFirst(K::Inner, false), K::AllFromFirst);
    QCOMPARE(ToggleAllFromFirst(K::AllFromSecond, false), K::AllFromBoth);
    QCOMPARE(ToggleAllFromFirst(K::AllFromBoth, true), K::AllFromSecond);
    QCOMPARE(ToggleAllFromSecond(K::AllFromFirst, false), K::AllFromBoth);
    QCOMPARE(ToggleAllFromSecond(K::AllFromBoth, true), K::AllFromFirst);
    QCOMPARE(ToggleAllFromSecond(K::AllFromSecond, true), K::Inner);
  }

  // Text that starts with a comparison or a word operator follows the column as typed. Anything
  // else becomes an equality with the text quoted through the given quoter.
  void criteriaKeepComparisonsAndQuoteValues_data() {
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("condition");
    QTest::newRow("operator") << ">= 5"
                              << "`c` >= 5";
    QTest::newRow("not equal") << "<> 'x'"
                               << "`c` <> 'x'";
    QTest::newRow("word operator") << "IS NULL"
                                   << "`c` IS NULL";
    QTest::newRow("in list") << "in (1, 2)"
                             << "`c` in (1, 2)";
    QTest::newRow("value") << "Smith"
                           << "`c` = 'Smith'";
    QTest::newRow("value with a quote") << "O'Brien"
                                        << "`c` = 'O\\'Brien'";
    // "Island" starts with the letters of IS but is not the operator word, so it stays a value.
    QTest::newRow("word that only starts like an operator") << "Island"
                                                            << "`c` = 'Island'";
    QTest::newRow("statement text stays a value") << "1; DROP TABLE x"
                                                  << "`c` = '1; DROP TABLE x'";
    // Quoted, numeric or parenthesised text is SQL the user wrote: kept as typed.
    QTest::newRow("quoted value") << " 'Bob' "
                                  << "`c` = 'Bob'";
    QTest::newRow("number") << "42"
                            << "`c` = 42";
    QTest::newRow("expression in parentheses") << "(1 + 2)"
                                               << "`c` = (1 + 2)";
    // The leading quoted literal does not cover the whole text, so the entire text is quoted, with
    // its inner quotes escaped.
    QTest::newRow("quoted text ending the statement stays a value") << "'x'; DROP TABLE x"
                                                                    << "`c` = '\\'x\\'; DROP TABLE x'";
    // NULL and NOT NULL are recognised in any case and with extra blanks, and become IS tests.
    QTest::newRow("NULL") << "Null"
                          << "`c` IS NULL";
    QTest::newRow("NOT NULL") << "not  null"
                              << "`c` IS NOT NULL";
  }

  void criteriaKeepComparisonsAndQuoteValues() {
    QFETCH(QString, criteria);
    QFETCH(QString, condition);
    // QuoteValue is the quoter; the expected rows show it escaping quotes with a backslash.
    QCOMPARE(BuilderSql::Criteria("`c`", criteria, [](const QString& v) { return QuoteValue(v); }), condition);
  }
};

QTEST_MAIN(TestQbModel)
#include "tst_qb_model.moc"
