/*
 * Checks the text helpers of schema/sql_text.h with Qt data-driven tests. Each slot ending in
 * _data builds named rows, and the slot of the same name without the suffix fetches one row at a
 * time and compares the helper's output. The helpers covered are name and value quoting, rewriting
 * printed literals for a session's escape rules, byte and LIKE escaping, small text utilities,
 * size formatting, bit strings and locale-free float conversion. Slots that change the default
 * QLocale set it back to C at their end, so later slots see dot decimals again.
 */
#include <QtTest>

#include "schema/sql_text.h"

class TestSqlText : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs one input with the text QuoteName and QuoteValue must give. A name only has its
  // backticks doubled, so the NUL row keeps the backslash and the bare NUL inside the backticks. A
  // value backslash-escapes quote, backslash and NUL, so the same input becomes 'a\\b\0' with
  // two-character escapes.
  void quoting_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "abc"
                           << "`abc`"
                           << "'abc'";
    QTest::newRow("backtick") << "a`b"
                              << "`a``b`"
                              << "'a`b'";
    QTest::newRow("quote") << "a'b"
                           << "`a'b`"
                           << "'a\\'b'";
    QTest::newRow("backslash and zero") << QString("a\\b") + QChar(0) << QString("`a\\b") + QChar(0) + "`"
                                        << "'a\\\\b\\0'";
    QTest::newRow("non-ascii") << "Müller"
                               << "`Müller`"
                               << "'Müller'";
    QTest::newRow("empty") << ""
                           << "``"
                           << "''";
  }
  void quoting() {
    QFETCH(QString, input);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QCOMPARE(QuoteName(input), name);
    QCOMPARE(QuoteValue(input), value);
  }

  // The server prints literals with backslash escapes in every sql_mode; the text is
  // written again for the session's mode. Plain: the connection's escape without
  // NO_BACKSLASH_ESCAPES; doubled: with it (only quotes doubled).
  void requotePrintedLiterals_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("noBackslashEscapes");
    QTest::newRow("backslashes") << "DEFAULT 'C:\\\\dir\\\\new'" << "DEFAULT 'C:\\\\dir\\\\new'"
                                 << "DEFAULT 'C:\\dir\\new'";
    QTest::newRow("line break and quote") << "COMMENT 'a\\nb''c'" << "COMMENT 'a\\nb\\'c'"
                                          << "COMMENT 'a\nb''c'";
    QTest::newRow("names with quotes and commas stay")
        << "select `it's, \\\\` AS `a``b`,'x' from \"q'\"" << "select `it's, \\\\` AS `a``b`,'x' from \"q'\""
        << "select `it's, \\\\` AS `a``b`,'x' from \"q'\"";
    QTest::newRow("members and introducers") << "enum('a,b','e\\\\f') _latin1'x\\\\'"
                                             << "enum('a,b','e\\\\f') _latin1'x\\\\'"
                                             << "enum('a,b','e\\f') _latin1'x\\'";
    QTest::newRow("no literal") << "int(11) NOT NULL" << "int(11) NOT NULL" << "int(11) NOT NULL";
  }
  void requotePrintedLiterals() {
    QFETCH(QString, printed);
    QFETCH(QString, plain);
    QFETCH(QString, noBackslashEscapes);
    // QuoteValue re-escapes the decoded value. With backslash escapes on, the text therefore comes
    // back as printed, except that a doubled '' inside a literal turns into \'.
    QCOMPARE(RequotePrintedLiterals(printed, [](const QString& v) { return QuoteValue(v); }), plain);
    // Acts as a session with NO_BACKSLASH_ESCAPES: only single quotes are doubled, and backslashes
    // and line breaks go into the literal raw.
    const auto doubled = [](const QString& v) { return "'" + QString(v).replace("'", "''") + "'"; };
    QCOMPARE(RequotePrintedLiterals(printed, doubled), noBackslashEscapes);
  }

  void escapeValueEscapesExactlySevenBytes() {
    QCOMPARE(EscapeValue(QByteArray("a'b")), QByteArray("a\\'b"));
    // The eight bytes are NUL, tab, LF, CR, double quote, quote, backslash and 0x1a. Per the
    // expected output, the first seven each gain one backslash and 0x1a is kept as it is, hence
    // size + 7.
    const QByteArray all("\0\t\n\r\"'\\\x1a", 8);
    QCOMPARE(EscapeValue(all), QByteArray("\\0\\t\\n\\r\\\"\\'\\\\\x1a"));
    QCOMPARE(EscapeValue(all).size(), all.size() + 7);
    // The two-argument QuoteName quotes database and table separately and joins them with a dot;
    // only the backtick in the table name is doubled.
    QCOMPARE(QuoteName("db", "t`1"), QString("`db`.`t``1`"));
    // A backslash goes before _, % and backslash, so each matches only itself in a LIKE pattern.
    QCOMPARE(EscapeLikePattern("a_b%c\\"), QString("a\\_b\\%c\\\\"));
  }

  void textOperations() {
    // Inserted text is not searched again, so replacing "a" by "aa" in "aaa" gives six letters,
    // not an endless loop. The match is case-sensitive, as "Abc" stays.
    QCOMPARE(ReplaceAll("aaa", "a", "aa"), QString("aaaaaa"));
    QCOMPARE(ReplaceAll("Abc abc", "abc", "x"), QString("Abc x"));
    // Runs of spaces shrink to one space, and a single trailing space is kept.
    QCOMPARE(CollapseBlanks("a    b  c d "), QString("a b c d "));
    // Occurrences do not overlap, so "aa" fits twice in "aaaaa". An empty needle counts 0.
    QCOMPARE(CountOf("aa", "aaaaa"), 2);
    QCOMPARE(CountOf("", "abc"), 0);
    QCOMPARE(RepeatChar('-', 3), QString("---"));
    // A negative count gives an empty string.
    QCOMPARE(RepeatChar('-', -1), QString());
  }

  void formatSizeUsesTheLocale() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Below 1024 the size is printed in bytes with the locale's grouping. From 1024 on it is
    // divided and shown with two decimals: 1536 / 1024 = 1.50 Kb. 5 << 32 is 21474836480 bytes,
    // which is 20480 Mb, so the Mb unit goes on past 1024 Mb.
    QCOMPARE(FormatSize(0), QString("0 bytes"));
    QCOMPARE(FormatSize(1023), QString("1,023 bytes"));
    QCOMPARE(FormatSize(1536), QString("1.50 Kb"));
    QCOMPARE(FormatSize(5ull << 32), QString("20,480.00 Mb"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(FormatSize(1536), QString("1,50 Kb"));
    QLocale::setDefault(QLocale::c());
  }

  void bitConversions_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("digits");
    // Bits are right-aligned to the width: byte 5 is 101, padded to 0101. The first byte is the
    // most significant, so 0x01 0x01 at width 9 reads 100000001, and no bytes give all zeros.
    QTest::newRow("byte 5 width 4") << QByteArray(1, 5) << 4 << "0101";
    QTest::newRow("two bytes") << QByteArray("\x01\x01", 2) << 9 << "100000001";
    QTest::newRow("empty") << QByteArray() << 3 << "000";
    QTest::newRow("full byte") << QByteArray(1, char(0xff)) << 8 << "11111111";
  }
  void bitConversions() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(QString, digits);
    QCOMPARE(BitsToDigits(bytes, width), digits);
    // The reverse conversion is checked only for rows that have bytes; the empty row is skipped.
    if (!bytes.isEmpty()) QCOMPARE(DigitsToBits(digits), bytes);
  }

  void dotFloatIgnoresTheLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The string is read with a dot whatever the default locale. "1,5" is not a number there, so
    // the fallback 7 is returned.
    QCOMPARE(DotFloat("1.5", 0), 1.5);
    QCOMPARE(DotFloat("1,5", 7), 7.0);
    QCOMPARE(DotFloat(0.1), QString("0.1"));
    QCOMPARE(DotFloat(-2.5e-7), QString("-2.5e-07"));
    QCOMPARE(DotFloat(qInf()), QString("1"));
    QLocale::setDefault(QLocale::c());
  }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sql_text.moc"
