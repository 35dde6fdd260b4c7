#include <QtTest>

#include "data/code_pages.h"

// The nine code pages of the data sheet's conversion: the byte rule across pages of one
// script and of different scripts, and text read through the server's latin1 shown in
// another page and typed back.
class TstCodePages : public QObject {
  Q_OBJECT

 private slots:
  void bytesMapAsThePublishedPages_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("shown");
    // Page numbers: 0 Windows 1251, 1 KOI8-R, 2 ISO-8859-2, 3 ISO-8859-5, 4 ISO-8859-7,
    // 5 DOS 866, 6 Mac Central European, 7 Mac Cyrillic, 8 Mac Greek.
    QTest::newRow("KOI8-R small a to Windows 1251") << 1 << 0 << QByteArray("\xC1") << QByteArray("\xE0");
    QTest::newRow("and back") << 0 << 1 << QByteArray("\xE0") << QByteArray("\xC1");
    QTest::newRow("ASCII stays") << 1 << 0 << QByteArray("id=7 ok") << QByteArray("id=7 ok");
    QTest::newRow("DOS 866 to Mac Cyrillic") << 5 << 7 << QByteArray("\xA0") << QByteArray("\xE0");
    QTest::newRow("ISO-8859-2 to Mac Central European") << 2 << 6 << QByteArray("\xB3") << QByteArray("\xB8");
    QTest::newRow("Mac Greek omega to ISO-8859-7") << 8 << 4 << QByteArray("\xBF") << QByteArray("\xD9");
    QTest::newRow("KOI8-R word to ISO-8859-5")
        << 1 << 3 << QByteArray("\xD0\xD2\xC9\xD7\xC5\xD4") << QByteArray("\xDF\xE0\xD8\xD2\xD5\xE2");
    QTest::newRow("no page: unchanged") << -1 << 0 << QByteArray("\xC1") << QByteArray("\xC1");
  }
  void bytesMapAsThePublishedPages() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, shown);
    QCOMPARE(CodePages::Convert(stored, from, to), shown);
  }

  // KOI8-R bytes in a latin1 column arrive as Windows-1252 characters; shown as Windows
  // 1251 they read as the Cyrillic word, and what is typed goes back to the same bytes.
  void textRoundTrip() {
    const QString stored = QString::fromLatin1("\xD0\xD2\xC9\xD7\xC5\xD4 42");
    const QString shown = CodePages::ToShown(stored, 1, 0);
    QCOMPARE(shown, QString::fromUtf8("привет 42"));
    QCOMPARE(CodePages::ToStored(shown, 1, 0), stored);
    // A byte of 0x80..0x9F comes as its Windows-1252 sign: KOI8-R 0x80 is a box line.
    QCOMPARE(CodePages::ToShown(QString(QChar(0x20AC)), 1, 1), QString(QChar(0x2500)));
    QCOMPARE(CodePages::ToStored(QString(QChar(0x2500)), 1, 1), QString(QChar(0x20AC)));
    // Text that cannot have come from one byte is real text and stays.
    QCOMPARE(CodePages::ToShown(QString::fromUtf8("мир"), 1, 0), QString::fromUtf8("мир"));
    QCOMPARE(CodePages::ToStored(QString::fromUtf8("日本"), 1, 0), QString::fromUtf8("日本"));
    QCOMPARE(CodePages::Names().size(), CodePages::kPageCount);
    QVERIFY(!CodePages::TConversion::FromSettings(0, 3).On());
    QVERIFY(CodePages::TConversion::FromSettings(2, 0).On());
  }
};

QTEST_APPLESS_MAIN(TstCodePages)
#include "tst_code_pages.moc"
