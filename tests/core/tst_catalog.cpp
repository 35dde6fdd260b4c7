/*
 * Tests the message catalog without a GUI. init resets the texts and the dialog texts before every
 * test, because several tests overwrite texts with SetWrittenText and later tests compare against
 * the built-in values. The key list is checked for size, uniqueness and its order of prefix runs.
 * Texts are checked through both the QString and the const char* lookups. The ~~ line-break mark
 * counts only in the keys that have breaks, and Format, FileDefaultText, Reset and the dialog
 * captions and buttons each have their own test.
 */
#include <QtTest>

#include "core/catalog.h"

// The message catalog on its own: the fixed key set, the built-in texts, the
// line-break mark and the dialog texts.
class TestCatalog : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Catalog::Reset();
    Catalog::SetDialogTexts(Catalog::TDialogTexts::Defaults());
  }

  void KeysComeInCatalogOrderByPrefix() {
    const QStringList& keys = Catalog::Keys();
    QCOMPARE(keys.size(), Catalog::kKeyCount);
    // A set built from the list drops repeats, so a duplicate key makes it smaller than kKeyCount.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), Catalog::kKeyCount);
    const struct {
      const char* prefix;
      int count;
    } runs[] = {{"msg", 72},     {"cpt", 117},      {"col", 41},     {"grp", 5},      {"user@example.com", 1},
                {"srv", 1},      {"stat", 8},       {"item", 5},     {"ditem", 9},    {"qbColumn", 8},
                {"itColumn", 9}, {"infoColumn", 3}, {"transfer", 2}, {"genColumn", 2}};
    // at walks the whole list across the runs, so each run must begin where the previous one
    // ended, and the final check makes the counts add up to kKeyCount.
    int at = 0;
    for (const auto& run : runs) {
      for (int i = 0; i < run.count; ++i, ++at)
        QVERIFY2(keys[at].startsWith(QLatin1String(run.prefix)),
                 qPrintable(QStringLiteral("key %1 is %2, expected a %3 key").arg(at).arg(keys[at], run.prefix)));
    }
    QCOMPARE(at, Catalog::kKeyCount);
    // The first and last keys pin both ends of the order.
    QCOMPARE(keys.first(), QStringLiteral("msgTextNotFound"));
    QCOMPARE(keys.last(), QStringLiteral("genColumnComment"));
    // BuiltInText must not be null for any key; an empty text would still pass.
    for (const QString& key : keys) QVERIFY2(!Catalog::BuiltInText(key).isNull(), qPrintable(key));
  }

  void BuiltInTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Every key with a line-break mark, then telling and easily misspelt keys.
    QTest::newRow("msgHelpNotFound") << "msgHelpNotFound"
                                     << "Help file not found\n";
    QTest::newRow("msgStatusNotAvailable")
        << "msgStatusNotAvailable"
        << "Disconnected\n\nCurrent connection status as well as process information are not available";
    QTest::newRow("msgForeignKeysNotSupported")
        << "msgForeignKeysNotSupported"
        << "Selected table: %s.%s, Engine: %s\n\nForeign keys are supported for InnoDB tables olny.";
    QTest::newRow("msgCommandToolsNA")
        << "msgCommandToolsNA"
        << "MySQL Command-line tools are not available. Do you want to change configuration?\nClick Yes to display "
           "settings dialog or No to exit";
    QTest::newRow("msgSameTable") << "msgSameTable"
                                  << "Source and destination tables are the same.\nData transfer aborted";
    QTest::newRow("msgSameTableCopy") << "msgSameTableCopy"
                                      << "Source and destination tables are the same.\nCopying aborted";
    QTest::newRow("msgSameTableMove") << "msgSameTableMove"
                                      << "Source and destination tables are the same.\nMoving aborted";
    QTest::newRow("msgDestinationExistsCopy") << "msgDestinationExistsCopy"
                                              << "Destination table `%s`.`%s` already exists.\nCopying aborted.";
    QTest::newRow("msgDestinationExistsMove") << "msgDestinationExistsMove"
                                              << "Destination table `%s`.`%s` already exists.\nMoving aborted.";
    QTest::newRow("cptStoredProcs") << "cptStoredProcs"
                                    << "Stored procedures";
    QTest::newRow("cptListUmsgContinueOpername") << "cptListUmsgContinueOpername"
                                                 << "Continue";
    QTest::newRow("Translations key") << "user@example.com"
                                      << "Change stored proc";
    QTest::newRow("msgConfirmCpt") << "msgConfirmCpt"
                                   << "Confirmation";
    QTest::newRow("cptErrorHeader") << "cptErrorHeader"
                                    << "Error";
    QTest::newRow("cptMySQLErrorHeader") << "cptMySQLErrorHeader"
                                         << "MySQL Error";
    QTest::newRow("cptInfoHeader") << "cptInfoHeader"
                                   << "Information";
    QTest::newRow("msgReestablish")
        << "msgReestablish"
        << "Tunnel (ID %s) closed from outside of GUI, re-establish? Click Yes to reconnect or No to disconnect";
    QTest::newRow("quotes inside") << "msgProtectedDataDirHelpTextVista"
                                   << "Directory is not writeable. Click <a href=\"%s\">here</a> to display "
                                      "properties dialog";
    QTest::newRow("itemNotAvailable2") << "itemNotAvailable2"
                                       << "<not available>";
    QTest::newRow("qbColumn8") << "qbColumn8"
                               << "Criteria";
    QTest::newRow("statUnknownState") << "statUnknownState"
                                      << "Unknown state";
    // A key that is not in the catalog comes back as its own name rather than as an empty string.
    QTest::newRow("unknown key gives the key") << "noSuchKey"
                                               << "noSuchKey";
  }

  void BuiltInTexts() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(Catalog::Text(key), text);
    // The const char* lookup must give the same text as the QString one.
    QCOMPARE(Catalog::Text(key.toLatin1().constData()), text);
  }

  void LineBreakMarkCountsOnlyInItsKeys() {
    // The nine keys whose texts contain line breaks; HasLineBreaks must be true for exactly these
    // keys and false for every other.
    const QSet<QString> withBreaks = {"msgHelpNotFound",
                                      "msgStatusNotAvailable",
                                      "msgForeignKeysNotSupported",
                                      "msgCommandToolsNA",
                                      "msgSameTable",
                                      "msgSameTableCopy",
                                      "msgSameTableMove",
                                      "msgDestinationExistsCopy",
                                      "msgDestinationExistsMove"};
    for (const QString& key : Catalog::Keys()) {
      QCOMPARE(Catalog::HasLineBreaks(key), withBreaks.contains(key));
      // No text returned by Text still holds the raw ~~ mark.
      QVERIFY2(!Catalog::Text(key).contains(QLatin1String("~~")), qPrintable(key));
    }
    // For a key with breaks, each ~~ in a written text becomes a newline, so a~~b~~~~c reads as a,
    // b, an empty line, c.
    Catalog::SetWrittenText(QStringLiteral("msgSameTable"), QStringLiteral("a~~b~~~~c"));
    QCOMPARE(Catalog::Text("msgSameTable"), QStringLiteral("a\nb\n\nc"));
    // For a key without breaks, the same mark stays as written.
    Catalog::SetWrittenText(QStringLiteral("msgTextNotFound"), QStringLiteral("a~~b"));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("a~~b"));
  }

  void FileDefaultDiffersOnlyForStoredProcs() {
    for (const QString& key : Catalog::Keys()) {
      // cptStoredProcs is the one key whose file default differs from its built-in text; it is
      // checked separately after the loop.
      if (key == QLatin1String("cptStoredProcs")) continue;
      QCOMPARE(Catalog::FileDefaultText(key), Catalog::BuiltInText(key));
    }
    QCOMPARE(Catalog::FileDefaultText(QStringLiteral("cptStoredProcs")), QStringLiteral("Stored Procs"));
  }

  void ResetBringsBackEveryBuiltInText() {
    QHash<QString, QString> builtIn;
    for (const QString& key : Catalog::Keys()) builtIn.insert(key, Catalog::Text(key));
    // Every key is overwritten with x; then a key outside the catalog is written, which must not
    // be added to it.
    for (const QString& key : Catalog::Keys()) Catalog::SetWrittenText(key, QStringLiteral("x"));
    QCOMPARE(Catalog::Text("cptSQLError"), QStringLiteral("x"));
    Catalog::SetWrittenText(QStringLiteral("noSuchKey"), QStringLiteral("x"));
    QVERIFY(!Catalog::Contains(QStringLiteral("noSuchKey")));
    // Reset must bring back each text saved before the overwrite.
    Catalog::Reset();
    for (const QString& key : Catalog::Keys()) QCOMPARE(Catalog::Text(key), builtIn.value(key));
  }

  void FormatFillsMarksInOrder_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("text");
    // Format fills the %s marks in order in one pass. An argument containing %s is not filled
    // again, a missing argument leaves nothing, and a surplus one is dropped.
    QTest::newRow("two marks") << "msgConfirmDropTable" << QStringList{"db", "t"} << "Drop table db.t - are you sure?";
    QTest::newRow("argument holding a mark stays as it is")
        << "msgConfirmDropTable" << QStringList{"%s", "x%sy"} << "Drop table %s.x%sy - are you sure?";
    QTest::newRow("missing argument is empty")
        << "msgConfirmDropTable" << QStringList{"db"} << "Drop table db. - are you sure?";
    QTest::newRow("surplus argument is dropped")
        << "msgTunnelRequired" << QStringList{"p", "q"} << "Tunnel required for connection p";
    QTest::newRow("no mark") << "cptSQLError" << QStringList{"x"} << "SQL error";
  }

  void FormatFillsMarksInOrder() {
    QFETCH(QString, key);
    QFETCH(QStringList, args);
    QFETCH(QString, text);
    // Format takes the key as const char*, so the QString key is converted first.
    QCOMPARE(Catalog::Format(key.toLatin1().constData(), args), text);
  }

  void DialogTextDefaults() {
    const Catalog::TDialogTexts& t = Catalog::DialogTexts();
    QCOMPARE(t.cancelCap, QStringLiteral("Cancel"));
    // The fifth caption is empty. The loops index up to kDialogCaptionCount and
    // kDialogButtonCount, so these lists must be at least that long.
    const QStringList captions = {"Warning", "Error", "Information", "Confirm", ""};
    for (int i = 0; i < Catalog::kDialogCaptionCount; ++i) QCOMPARE(t.captions[i], captions[i]);
    const QStringList buttons = {"Yes",    "No",  "OK",        "Cancel",     "Abort", "Retry",
                                 "Ignore", "All", "No to all", "Yes to all", "Help"};
    for (int i = 0; i < Catalog::kDialogButtonCount; ++i) QCOMPARE(t.buttons[i], buttons[i]);
  }
};

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
