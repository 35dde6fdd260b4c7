/*
 * Drives the table filter dialog through its widget accessors. Each test builds a TfrmFilter from
 * a table name, the table's columns and a TPageFilter, then reads or changes the widgets and
 * checks what Result() hands back. Item 0 of the column list is the "All columns (*)" entry and
 * the table's columns follow it, so per-column checks start at index 1. Result() gives chosen
 * columns as a comma-joined list of backtick-quoted names, or "*" when "All columns" is ticked.
 */
#include <QtTest>

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "data/filter_dialog.h"

// "Limitations for <table>": it opens with the page state and gives back what the user
// chose; empty or refused numbers fall back to offset 0 and 100 rows.
class TstFilterDialog : public QObject {
  Q_OBJECT

 private slots:
  // The stored "b,C" is in the unquoted form and is matched case-insensitively against the columns
  // a, b, c. Items 2 and 3 are ticked and item 0 stays clear, and Result() spells the names as the
  // table does: `b`,`c`. orderType 2 shows as DESC.
  void opensWithTheCurrentState() {
    TPageFilter current;
    current.visibleColumns = "b,C";
    current.startRow = 40;
    current.limit = 20;
    current.orderColumn = "c";
    current.orderType = 2;
    current.whereClause = "a > 1";
    TfrmFilter dialog("t1", {"a", "b", "c"}, current);
    QCOMPARE(dialog.windowTitle(), QString("Limitations for t1"));
    QListWidget* list = dialog.ColumnList();
    QCOMPARE(list->item(0)->text(), QString("All columns (*)"));
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QCOMPARE(list->item(3)->checkState(), Qt::Checked);
    QCOMPARE(dialog.OffsetEdit()->text(), QString("40"));
    QCOMPARE(dialog.OrderTypeBox()->currentText(), QString("DESC"));
    QCOMPARE(dialog.OrderColumnBox()->currentText(), QString("c"));
    // With nothing edited, Result() returns the state it was given; only the column list changes
    // form, from "b,C" to quoted names.
    const TPageFilter same = dialog.Result();
    QCOMPARE(same.visibleColumns, QString("`b`,`c`"));
    QCOMPARE(same.startRow, 40);
    QCOMPARE(same.limit, 20);
    QCOMPARE(same.orderType, 2);
    QCOMPARE(same.whereClause, QString("a > 1"));
  }

  // Names holding commas and backticks: the choice is a list of quoted names, read back
  // as the same names; the older unquoted form is read against the table's columns.
  void columnNamesWithCommas_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("result");
    QTest::newRow("quoted list") << "`a,b`,`c``d`" << QStringList{"a,b", "c`d"} << "`a,b`,`c``d`";
    QTest::newRow("old form, comma name found again") << "id,a,b" << QStringList{"id", "a,b"} << "`id`,`a,b`";
    QTest::newRow("old form, plain names") << "id, c`d" << QStringList{"id", "c`d"} << "`id`,`c``d`";
    QTest::newRow("old form, a name gone") << "gone,id" << QStringList{"id"} << "`id`";
  }
  // Collects the ticked column names, skipping item 0. In the row "old form, comma name found
  // again", "id,a,b" must tick id and the real column "a,b" rather than a and b. The space in "id,
  // c`d" is dropped and the unknown name "gone" is left out.
  void columnNamesWithCommas() {
    QFETCH(QString, stored);
    QFETCH(QStringList, ticked);
    QFETCH(QString, result);
    TPageFilter current;
    current.visibleColumns = stored;
    const QStringList columns{"id", "a,b", "c`d"};
    TfrmFilter dialog("t", columns, current);
    QStringList checked;
    for (int i = 1; i < dialog.ColumnList()->count(); ++i)
      if (dialog.ColumnList()->item(i)->checkState() == Qt::Checked) checked << dialog.ColumnList()->item(i)->text();
    QCOMPARE(checked, ticked);
    QCOMPARE(dialog.Result().visibleColumns, result);
  }

  void choicesAndFallbacks() {
    // A default TPageFilter ticks "All columns".
    TfrmFilter dialog("t", {"a", "b"}, TPageFilter());
    QCOMPARE(dialog.ColumnList()->item(0)->checkState(), Qt::Checked);
    // An empty offset and a refused row count of "0" fall back to 0 and 100. The WHERE text comes
    // back trimmed.
    dialog.OffsetEdit()->clear();
    dialog.RowCountEdit()->setText("0");
    dialog.OrderTypeBox()->setCurrentIndex(1);
    dialog.OrderColumnBox()->setCurrentIndex(1);
    dialog.WhereEditor()->setText("  b IS NULL  ");
    TPageFilter chosen = dialog.Result();
    QCOMPARE(chosen.visibleColumns, QString("*"));
    QCOMPARE(chosen.startRow, 0);
    QCOMPARE(chosen.limit, 100);
    QCOMPARE(chosen.orderColumn, QString("b"));
    QCOMPARE(chosen.orderType, 1);
    QCOMPARE(chosen.whereClause, QString("b IS NULL"));
    // Ticking columns while "All columns" is ticked still shows all of them.
    dialog.ColumnList()->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.Result().visibleColumns, QString("*"));
    // With "All columns" cleared, the earlier tick on item 2 (column b) now counts, giving `b`.
    dialog.ColumnList()->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(dialog.Result().visibleColumns, QString("`b`"));
    // Order type index 0 empties orderColumn even though the column box still shows b.
    dialog.OrderTypeBox()->setCurrentIndex(0);
    QVERIFY(dialog.Result().orderColumn.isEmpty());
  }
};

QTEST_MAIN(TstFilterDialog)
#include "tst_filter_dialog.moc"
