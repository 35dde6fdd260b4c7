#include <QtTest>

#include <QPlainTextEdit>
#include <QScrollBar>

#include "ui/follow_end.h"

// The journal stays on its newest line unless the user scrolled up.
class TestFollowEnd final : public QObject {
  Q_OBJECT

 private slots:
  void followsUnlessScrolledAway() {
    QPlainTextEdit journal;
    journal.setReadOnly(true);
    FollowEnd(&journal);
    // Lines added before the view is shown (the Output panel opens on connect).
    for (int i = 0; i < 100; ++i) journal.appendPlainText(QString("line %1").arg(i));
    journal.resize(300, 120);
    journal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&journal));
    QScrollBar* bar = journal.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    journal.appendPlainText("Reading local variables...");
    for (int i = 0; i < 20; ++i) journal.appendPlainText(QString("more %1").arg(i));
    QCOMPARE(bar->value(), bar->maximum());
    journal.resize(300, 80);  // a smaller panel still ends on the newest line
    QTRY_COMPARE(bar->value(), bar->maximum());

    bar->setValue(3);  // the user reads an older line
    journal.appendPlainText("after scrolling up");
    QCOMPARE(bar->value(), 3);

    bar->setValue(bar->maximum());  // back at the end: following again
    journal.appendPlainText("newest");
    QCOMPARE(bar->value(), bar->maximum());
  }
};

QTEST_MAIN(TestFollowEnd)
#include "tst_follow_end.moc"
