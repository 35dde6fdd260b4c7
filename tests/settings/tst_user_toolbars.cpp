/*
 * Tests the user toolbars file. FormatUserToolbars writes a tab-indented tree and
 * ParseUserToolbars reads it back, skipping lines that fit nowhere. SaveUserToolbars and
 * LoadUserToolbars do the same through a file, and a failed save leaves the old file whole.
 * UserToolbarsFile places the file in the data folder.
 */
#include <QtTest>

#include <sys/resource.h>
#include <csignal>

#include "platform/data_folders.h"
#include "settings/user_toolbars.h"

namespace {

// Fields in order: name, state, font, caption, buttons. The data covers a caption with a colon and
// non-ASCII letters, a separator, an item name containing a colon, and a toolbar with an empty
// caption and no buttons.
QList<TUserToolbar> Sample() {
  return {
      {"Toolbar1", 2, 0, "My: tools – äö", {{"actConnect", "tbiConnect"}, {"-", "tbiSep1"}, {"actExecSQL", "a:b"}}},
      {"ToolbarEmpty", 1, 2, "", {}},
  };
}

}  // namespace

// Needed so QFETCH can take a QList<TUserToolbar> column.
Q_DECLARE_METATYPE(QList<TUserToolbar>)

// The user toolbars file: its tree format both ways, and lines that fit nowhere.
class TestUserToolbars : public QObject {
  Q_OBJECT

 private slots:
  void writesTheIndentedTreeAndReadsItBack() {
    const QString text = FormatUserToolbars(Sample());
    // Names sit at no indent, keys at one tab and buttons at two tabs as action:item. Only the
    // first colon splits, so "actExecSQL:a:b" keeps the item "a:b".
    QCOMPARE(text, QString("Toolbar1\n\tSTATE:2\n\tFONT:0\n\tCAPTION:My: tools – äö\n\tBUTTONS\n"
                           "\t\tactConnect:tbiConnect\n\t\t-:tbiSep1\n\t\tactExecSQL:a:b\n"
                           "ToolbarEmpty\n\tSTATE:1\n\tFONT:2\n\tCAPTION:\n\tBUTTONS\n"));
    QCOMPARE(ParseUserToolbars(text), Sample());
    QVERIFY(ParseUserToolbars(text)[0].buttons[1].IsSeparator());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.path() + "/wendle.Toolbars";
    QString error;
    QVERIFY2(SaveUserToolbars(file, Sample(), &error), qPrintable(error));
    QCOMPARE(LoadUserToolbars(file), Sample());
    // A missing file loads as an empty list.
    QVERIFY(LoadUserToolbars(dir.path() + "/missing.Toolbars").isEmpty());
    // A folder that does not exist fails the save and fills in the error text.
    QVERIFY(!SaveUserToolbars(dir.path() + "/no-folder/wendle.Toolbars", Sample(), &error));
    QVERIFY(!error.isEmpty());

    // A full disk (here: a file-size limit) fails the save and keeps the old file whole.
    const QByteArray old = FormatUserToolbars(Sample()).toUtf8();
    QList<TUserToolbar> longer = Sample();
    // Fifty more buttons make the new text longer than the size limit set below.
    for (int i = 0; i < 50; ++i) longer[0].buttons.append({"actMore", QString("item%1").arg(i)});
    // The limit equals the old file's size, so the longer text cannot be written. SIGXFSZ is
    // ignored, so an oversized write fails instead of ending the process. Both the limit and the
    // signal are restored before the checks.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = rlim_t(old.size());
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = SaveUserToolbars(file, longer, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    QVERIFY(!written);
    QCOMPARE(LoadUserToolbars(file), Sample());

    // With the config home pointed at the temporary folder, the file is wendle.Toolbars in the
    // data folder.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QCOMPARE(UserToolbarsFile(), TDataFolders::DataFolder() + "/wendle.Toolbars");
  }

  void captionWithLineBreakStaysOneNode() {
    // Each line-break character becomes a space: "\n" gives one space and "\r\n" gives two.
    TUserToolbar t{"Toolbar2", 0, 1, "two\nlines", {{"actA", "i\r\nj"}}};
    const QList<TUserToolbar> back = ParseUserToolbars(FormatUserToolbars({t}));
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].caption, QString("two lines"));
    QCOMPARE(back[0].buttons, QList<TUserToolbarButton>({{"actA", "i  j"}}));
  }

  // Every row must parse to plain alone. Lines are skipped when they have no place: under a name
  // without the Toolbar prefix, under a repeated name, as items without a colon or action, outside
  // BUTTONS, too deep or under an unknown key, or before any toolbar. STATE:7 and FONT:x still end
  // as state 0 and font 1. Empty text gives no toolbars.
  void linesThatFitNowhereAreSkipped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<TUserToolbar>>("expected");
    const TUserToolbar plain{"Toolbar1", 0, 1, "T", {{"actA", "i1"}}};
    const QString body = "\tSTATE:0\n\tFONT:1\n\tCAPTION:T\n\tBUTTONS\n\t\tactA:i1\n";
    QTest::newRow("windows line ends and blank lines")
        << QString("Toolbar1\r\n\tSTATE:0\r\n\r\n\tFONT:1\r\n\tCAPTION:T\r\n\tBUTTONS\r\n\t\tactA:i1\r\n")
        << QList<TUserToolbar>{plain};
    QTest::newRow("name without the prefix, with its children")
        << "Other\n" + body + "Toolbar1\n" + body << QList<TUserToolbar>{plain};
    QTest::newRow("repeated name") << "Toolbar1\n" + body + "Toolbar1\n\tCAPTION:second\n"
                                   << QList<TUserToolbar>{plain};
    QTest::newRow("numbers out of range or not numbers")
        << QString("Toolbar1\n\tSTATE:7\n\tFONT:x\n\tCAPTION:T\n\tBUTTONS\n\t\tactA:i1\n")
        << QList<TUserToolbar>{plain};
    QTest::newRow("item without colon or action")
        << QString("Toolbar1\n\tSTATE:0\n\tFONT:1\n\tCAPTION:T\n\tBUTTONS\n\t\tbroken\n\t\t:x\n\t\tactA:i1\n")
        << QList<TUserToolbar>{plain};
    QTest::newRow("items outside BUTTONS and too deep")
        << QString(
               "Toolbar1\n\t\tactB:i2\n\tSTATE:0\n\tFONT:1\n\tCAPTION:T\n\tBUTTONS\n\t\tactA:i1\n\t\t\tactC:i3\n"
               "\tUNKNOWN\n\t\tactD:i4\n")
        << QList<TUserToolbar>{plain};
    QTest::newRow("children before any toolbar")
        << "\tCAPTION:lost\n\t\tactX:y\n" + QString("Toolbar1\n") + body << QList<TUserToolbar>{plain};
    QTest::newRow("empty") << QString() << QList<TUserToolbar>{};
  }
  void linesThatFitNowhereAreSkipped() {
    QFETCH(QString, text);
    QFETCH(QList<TUserToolbar>, expected);
    QCOMPARE(ParseUserToolbars(text), expected);
  }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUserToolbars)
#include "tst_user_toolbars.moc"
