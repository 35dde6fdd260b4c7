/*
 * Checks TAppSettings against its ini file. The kKeys table lists every key with its default and a
 * changed value: FileWithEveryKey writes a file from it, and CompareEveryKey reads the saved file
 * with QSettings to check each name and value. initTestCase points HOME and XDG_CONFIG_HOME at a
 * temporary folder, and each slot writes its own files below it. Other slots drive TBigIniFile
 * directly (line edits that keep untouched text, lookups without regard to case, tens of thousands
 * of sections), a save that fails under a read-only folder or a file-size limit, tool folder
 * detection, and PlacementOnScreen.
 */
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QSettings>
#include <csignal>

#include "platform/data_folders.h"
#include "platform/install_paths.h"
#include "settings/app_settings.h"
#include "settings/big_ini_file.h"
#include "settings/user_toolbars.h"
#include "settings/window_placement.h"

namespace {

// Every key of the settings file: its default as the file holds it, and a changed value.
// Kinds: b boolean, i integer, c colour, s text.
struct TKeyRow {
  const char* section;
  const char* key;
  // One of b, i, c or s. Only 's' rows are handled apart, in the garbage-value slot, where text
  // keys keep their defaults.
  char kind;
  const char* fallback;  // nullptr: computed (Lang)
  // A valid value that differs from the default, used to prove a read followed by a save keeps
  // what the file held.
  const char* changed;
};

// Rows stand in file order, and all rows of a section follow one another, so FileWithEveryKey
// writes each header once. Names are spelled exactly as the file holds them, since CompareEveryKey
// matches names exactly.
const TKeyRow kKeys[] = {
    {"Gutter", "GutterVisible", 'b', "1", "0"},
    {"Gutter", "GutterAutosize", 'b', "1", "0"},
    {"Gutter", "GutterShowLineNumbers", 'b', "1", "0"},
    {"Gutter", "GutterStartAtZero", 'b', "0", "1"},
    {"Gutter", "GutterShowLeadingZeros", 'b', "0", "1"},
    {"Gutter", "GutterColor", 'c', "-16777201", "255"},
    {"Gutter", "GutterFontName", 's', "Courier New", "DejaVu Sans Mono"},
    {"Gutter", "GutterFontSize", 'i', "8", "11"},
    {"Gutter", "GutterFontColor", 'c', "0", "8421504"},
    {"Gutter", "GutterFontStyle", 'i', "0", "3"},
    {"EditorCommon", "EdgeColumn", 'i', "80", "120"},
    {"EditorCommon", "EdgeColor", 'c', "12632256", "65280"},
    {"EditorCommon", "ExtraLines", 'i', "0", "2"},
    {"EditorCommon", "TabWidth", 'i', "8", "4"},
    {"EditorCommon", "BookmarkKeys", 'b', "1", "0"},
    {"EditorCommon", "BookmarkVisible", 'b', "1", "0"},
    {"EditorCommon", "EditorFontName", 's', "Courier New", "Liberation Mono"},
    {"EditorCommon", "EditorFontSize", 'i', "10", "13"},
    {"EditorCommon", "EditorInsertCaret", 'i', "0", "2"},
    {"EditorCommon", "EditorOverwriteCaret", 'i', "3", "1"},
    {"EditorCommon", "EditorBackgroundColor", 'c', "-16777211", "15790320"},
    {"EditorCommon", "EditorSelectionBG", 'c', "-16777203", "16711680"},
    {"EditorCommon", "EditorSelectionFG", 'c', "-16777202", "16777215"},
    {"EditorCommon", "EditorWordWrap", 'b', "0", "1"},
    {"EditorOptions", "oAutoIndent", 'b', "1", "0"},
    {"EditorOptions", "oDragAndDropEditing", 'b', "1", "0"},
    {"EditorOptions", "oDragAndDropFiles", 'b', "0", "1"},
    {"EditorOptions", "oNoSelection", 'b', "0", "1"},
    {"EditorOptions", "oNoCaret", 'b', "0", "1"},
    {"EditorOptions", "oWantTabs", 'b', "0", "1"},
    {"EditorOptions", "oSmartTabs", 'b', "1", "0"},
    {"EditorOptions", "oAltSetsColumnMode", 'b', "0", "1"},
    {"EditorOptions", "oHalfPageScroll", 'b', "0", "1"},
    {"EditorOptions", "oScrollByOneLess", 'b', "0", "1"},
    {"EditorOptions", "oScrollPastEOF", 'b', "0", "1"},
    {"EditorOptions", "oScrollPastEOL", 'b', "1", "0"},
    {"EditorOptions", "oShowScrollHint", 'b', "1", "0"},
    {"EditorOptions", "oTabsToSpaces", 'b', "1", "0"},
    {"EditorOptions", "oTrimTrailingSpaces", 'b', "1", "0"},
    {"EditorOptions", "oKeepCaretX", 'b', "0", "1"},
    {"EditorOptions", "oSmartTabDelete", 'b', "1", "0"},
    {"EditorOptions", "oRightMouseMoves", 'b', "0", "1"},
    {"EditorOptions", "oEnhanceHomeKey", 'b', "0", "1"},
    {"EditorOptions", "oGroupUndo", 'b', "1", "0"},
    {"EditorOptions", "oDisableScrollArrows", 'b', "0", "1"},
    {"EditorOptions", "oHideShowScrollbars", 'b', "0", "1"},
    {"EditorOptions", "oShowSpecialChars", 'b', "0", "1"},
    {"AppSettings", "Lang", 's', nullptr, "/opt/lang/Deutsch.lng"},
    {"AppSettings", "DisplayCommonTasks", 'b', "1", "0"},
    {"AppSettings", "DisplayMyConnections", 'b', "1", "0"},
    {"AppSettings", "DisplayMySQLServices", 'b', "1", "0"},
    {"AppSettings", "DoShowWarnings", 'b', "1", "0"},
    {"AppSettings", "HideSysDB", 'b', "0", "1"},
    {"AppSettings", "DisplayErrorDialogs", 'b', "1", "0"},
    {"AppSettings", "LogErrors", 'b', "1", "0"},
    {"AppSettings", "PresentationCharSet", 'i', "0", "204"},
    {"AppSettings", "DefaultEncodingFrom", 'i', "0", "3"},
    {"AppSettings", "DefaultEncodingTo", 'i', "0", "2"},
    {"AppSettings", "RowConfirmDeletion", 'b', "1", "0"},
    {"AppSettings", "RowDeletionMethod", 'i', "0", "2"},
    {"AppSettings", "RowInsertionDetectPrimary", 'b', "1", "0"},
    {"AppSettings", "UnknownBlobAsText", 'b', "0", "1"},
    {"AppSettings", "AllowMultilineInput", 'b', "0", "1"},
    {"AppSettings", "AutioncBg", 'c', "14413311", "-16777201"},
    {"AppSettings", "AutoincFg", 'c', "-16777208", "128"},
    {"AppSettings", "PrimaryBg", 'c', "15134950", "32768"},
    {"AppSettings", "PrimaryFG", 'c', "-16777208", "8388608"},
    {"AppSettings", "OwnColorBlob", 'b', "1", "0"},
    {"AppSettings", "OwnColorText", 'b', "1", "0"},
    {"AppSettings", "StatementReadTimeout", 'i', "28800", "600"},
    {"AppSettings", "StopTimeout", 'i', "3", "5"},
    {"AppSettings", "ResultMemoryBudgetMB", 'i', "0", "512"},
    {"QueryBuilder", "DoUseGroupBy", 'b', "0", "1"},
    {"QueryBuilder", "DoBuilderEnabled", 'b', "1", "0"},
    {"Export", "LastExportFormat", 'i', "-1", "4"},
    {"Export", "LastExportFolder", 's', "", "/home/me/exports"},
    {"Style", "Theme", 's', "Default", "Fusion"},
    {"Style", "Maximized", 'b', "0", "1"},
    {"Style", "Left", 'i', "10", "-20"},
    {"Style", "Top", 'i', "10", "33"},
    {"Style", "Width", 'i', "780", "1024"},
    {"Style", "Heigth", 'i', "580", "700"},
};

// For Lang, the only row without a fallback, the default is built at run time from the install's
// language folder.
QString Expected(const TKeyRow& row, bool changed) {
  if (changed) return QString::fromUtf8(row.changed);
  return row.fallback ? QString::fromUtf8(row.fallback) : InstallPaths::LanguageFolder() + "/English.lng";
}

// A header is written whenever a row's section differs from the previous row's. Rows of one
// section split apart by another section would therefore produce two blocks with the same header.
QString FileWithEveryKey(const std::function<QString(const TKeyRow&)>& value) {
  QString text;
  QString section;
  for (const TKeyRow& row : kKeys) {
    if (section != row.section) {
      section = row.section;
      text += "[" + section + "]\n";
    }
    text += QString(row.key) + "=" + value(row) + "\n";
  }
  return text;
}

// QVERIFY in a void helper returns only from the helper, so a failed open is reported but the
// calling slot goes on.
void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// Gives an empty array when the file cannot be opened, so a later comparison fails instead of the
// slot stopping.
QByteArray ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the written file with Qt's own ini reader, which matches names exactly: the
// spelling of every section and key is checked along with the values.
void CompareEveryKey(const QString& path, bool changed) {
  // Names are looked up as "Section/Key"; QSettings compares them exactly, unlike TAppSettings.
  QSettings written(path, QSettings::IniFormat);
  QStringList expectedKeys;
  QSet<QString> sections;
  for (const TKeyRow& row : kKeys) {
    sections.insert(row.section);
    const QString name = QString(row.section) + "/" + row.key;
    expectedKeys << name;
    QVERIFY2(written.contains(name), qPrintable(name + " missing"));
    QCOMPARE(written.value(name).toString(), Expected(row, changed));
  }
  // Exactly these keys in the sections of the table (other sections are checked apart).
  QStringList keys;
  // Each key comes as "Section/Key", and the part before the first slash picks the section. Keys
  // of highlighter, toolbar or unknown sections are left out of this comparison.
  for (const QString& key : written.allKeys())
    if (sections.contains(key.section('/', 0, 0))) keys << key;
  keys.sort();
  expectedKeys.sort();
  QCOMPARE(keys, expectedKeys);
}

// Restores the file-size limit and SIGXFSZ even when a check fails.
struct TFileSizeLimit {
  // The limit in force before construction, put back by the destructor.
  rlimit old{};
  explicit TFileSizeLimit(rlim_t bytes) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process, so the save can report the failure.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Only the soft limit is lowered, so the hard limit still allows the destructor to restore the
    // old value.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Runs when the slot returns early on a failed check too, so later slots can write large files
  // again.
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
  }
};

}  // namespace

// The settings file: every key with its default, reading back what was written, bad
// and missing files, letter case, the atomic write, and the tools folders.
class TestAppSettings : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first slot. After it, every home and config path the settings code reads
  // points into m_home.
  void initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
  }

  void firstStartWritesEveryKeyAtItsDefault() {
    // The file sits in its own subfolder, so only this slot's run decides what it holds.
    const QString file = m_home.path() + "/first/tarnwick.cfg";
    QVERIFY(QDir().mkpath(m_home.path() + "/first"));
    TAppSettings s;
    s.displayCommonTasks = false;  // Load must reset what a run changed
    // Load returns false for a missing file, yet every field must be back at its default.
    QVERIFY(!s.Load(file));
    QVERIFY(s.displayCommonTasks);
    QString error;
    // Save fills the optional error text when it fails, and the message is shown if the check
    // fails.
    QVERIFY2(s.Save(file, &error), qPrintable(error));
    CompareEveryKey(file, false);
    // No highlighter or toolbar sections until the window stores some.
    TBigIniFile ini;
    QVERIFY(ini.Load(file));
    // Both the list and the order of the sections written for a fresh file are fixed.
    QCOMPARE(ini.Sections(), QStringList({"Gutter", "EditorCommon", "EditorOptions", "AppSettings", "QueryBuilder",
                                          "Export", "Style"}));
  }

  void secondStartReadsBackChangedValues() {
    const QString in = m_home.path() + "/changed.cfg";
    const QString out = m_home.path() + "/changed-out.cfg";
    // The layout holds a NUL and 0xff; the file stores it as base64 so these bytes survive as
    // text.
    const QByteArray layout("\x00\x01state\xff", 9);
    // Every key holds its changed value, followed by two highlighter sections, a toolbar layout
    // and one section the program does not know.
    WriteText(in, (FileWithEveryKey([](const TKeyRow& r) { return QString(r.changed); }) +
                   "[SQL_Keyword]\nBackground=536870911\nForeground=16711680\nStyle=1\n"
                   "[SQL_Comment]\nForeground=32768\n"
                   "[ToolBars_Layout]\nState=" +
                   layout.toBase64() +
                   "\n"
                   "[Extra]\nKeptValue=kept\n")
                      .toUtf8());
    TAppSettings s;
    QVERIFY(s.Load(in));
    // A sample of the fields, one of each kind.
    QCOMPARE(s.tabWidth, 4);
    QCOMPARE(s.editorFontSize, 13);
    QVERIFY(s.editorOptions.showSpecialChars);
    QVERIFY(!s.editorOptions.autoIndent);
    // The colour text "-16777201" must be read as clBtnFace.
    QCOMPARE(s.autoincBg, clBtnFace);
    QCOMPARE(s.primaryFg, TWinColor(8388608));
    // Left, Top, Width and Heigth become one rectangle: (-20, 33, 1024, 700).
    QCOMPARE(s.placement, QRect(-20, 33, 1024, 700));
    QCOMPARE(s.lang, QString("/opt/lang/Deutsch.lng"));
    QCOMPARE(s.toolbarLayout, layout);
    // One attribute per SQL_ section. HighlighterAttr finds the name without regard to case, as
    // "keyword" finds SQL_Keyword.
    QCOMPARE(s.highlighter.size(), 2);
    const THighlighterAttr* keyword = s.HighlighterAttr("keyword");
    QVERIFY(keyword);
    QCOMPARE(keyword->background, std::optional<TWinColor>(clNone));
    QCOMPARE(keyword->foreground, std::optional<TWinColor>(16711680));
    QCOMPARE(keyword->style, std::optional<int>(1));
    const THighlighterAttr* comment = s.HighlighterAttr("Comment");
    QVERIFY(comment);
    QVERIFY(!comment->background && !comment->style);  // absent values stay unset

    QVERIFY(s.Save(out));
    CompareEveryKey(out, true);
    TBigIniFile written;
    QVERIFY(written.Load(out));
    // A section the program does not own is written back with its value.
    QCOMPARE(written.ReadString("Extra", "KeptValue"), QString("kept"));
    // A highlighter section gets back only the keys that held a value when loaded.
    QCOMPARE(written.Keys("SQL_Comment"), QStringList({"Foreground"}));
    TAppSettings back;
    QVERIFY(back.Load(out));
    QCOMPARE(back.toolbarLayout, layout);
    // The name is looked up with a capital letter this time; the style still reads 1 after the
    // second load.
    QCOMPARE(back.HighlighterAttr("Keyword")->style, std::optional<int>(1));
  }

  void columnWidthsRoundTripAndDamagedEntriesAreDropped() {
    // Each key names a view and its columns joined by "|", and its value is a comma-separated list
    // of widths.
    const QString in = m_home.path() + "/columns.cfg";
    WriteText(in,
              "[ColumnWidths]\n"
              "ObjectList/Field|Type|Null=120,80,45\n"
              "InfoTree/Name|Value=200,-3\n"
              "Sessions/Name|Host|Port=abc\n");
    TAppSettings s;
    QVERIFY(s.Load(in));
    // The entry with a negative width and the one with letters are both dropped, so only the first
    // entry is loaded.
    QCOMPARE(s.columnWidths.size(), 1);
    QCOMPARE(s.columnWidths.value("ObjectList/Field|Type|Null"), (QList<int>{120, 80, 45}));
    // Replaces the entry dropped on load, so the saved file holds two entries to read back.
    s.columnWidths.insert("Sessions/Name|Host|Port", {250, 160, 70});
    QVERIFY(s.Save(in));
    TAppSettings back;
    QVERIFY(back.Load(in));
    QCOMPARE(back.columnWidths, s.columnWidths);
  }

  // Each value is written into every non-text key. None of them reads as a whole number within
  // range, so every key must fall back to its default.
  void garbageValuesGiveTheirDefaults_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("number with text") << "12px";
    QTest::newRow("fraction") << "1.5";
    QTest::newRow("beyond 64 bits") << "99999999999999999999999";
  }
  void garbageValuesGiveTheirDefaults() {
    QFETCH(QString, value);
    const QString in = m_home.path() + "/garbage.cfg";
    const QString out = m_home.path() + "/garbage-out.cfg";
    // Text keys take any text; they keep their defaults here so the whole file compares.
    WriteText(in,
              FileWithEveryKey([&](const TKeyRow& r) { return r.kind == 's' ? Expected(r, false) : value; }).toUtf8());
    TAppSettings s;
    QVERIFY(s.Load(in));
    QVERIFY(s.Save(out));
    // The saved file must equal a fresh file of defaults, which proves every bad value was
    // replaced.
    CompareEveryKey(out, false);
  }

  void outOfRangeNumbersGiveTheirDefaults() {
    const QString in = m_home.path() + "/range.cfg";
    WriteText(in,
              "[EditorCommon]\nTabWidth=0\nEditorFontSize=-3\nEditorInsertCaret=4\nEdgeColor=4294967296\n"
              "[Gutter]\nGutterFontStyle=16\n[AppSettings]\nRowDeletionMethod=3\nDefaultEncodingTo=9\n"
              "AutoincFg=4278190095\n[Style]\nWidth=50\n[SQL_Number]\nStyle=99\nForeground=x\n");
    TAppSettings s;
    QVERIFY(s.Load(in));
    // A default-constructed object supplies the expected defaults, so the checks do not repeat
    // each number.
    const TAppSettings d;
    QCOMPARE(s.tabWidth, d.tabWidth);
    QCOMPARE(s.editorFontSize, d.editorFontSize);
    QCOMPARE(s.editorInsertCaret, d.editorInsertCaret);
    QCOMPARE(s.edgeColor, d.edgeColor);
    QCOMPARE(s.gutterFontStyle, d.gutterFontStyle);
    QCOMPARE(s.rowDeletionMethod, d.rowDeletionMethod);
    QCOMPARE(s.defaultEncodingTo, d.defaultEncodingTo);
    QCOMPARE(s.placement.width(), d.placement.width());
    QCOMPARE(s.autoincFg, clBtnFace);  // the unsigned form of a system colour is read too
    // The section still creates an attribute, but a bad style and a bad colour both stay unset.
    QVERIFY(s.HighlighterAttr("Number"));
    QVERIFY(!s.HighlighterAttr("Number")->style && !s.HighlighterAttr("Number")->foreground);
  }

  void missingOrUnreadableFileGivesDefaults() {
    TAppSettings s;
    s.tabWidth = 2;
    // Load returns false for a missing file and still resets tabWidth from 2 back to 8.
    QVERIFY(!s.Load(m_home.path() + "/no-such.cfg"));
    QCOMPARE(s.tabWidth, 8);
    s.tabWidth = 2;
    // Passing a folder as the path behaves the same way as a missing file.
    QVERIFY(!s.Load(m_home.path()));  // a folder where the file should be
    QCOMPARE(s.tabWidth, 8);
  }

  void namesMatchWithoutRegardToCase() {
    const QString in = m_home.path() + "/case.cfg";
    const QString out = m_home.path() + "/case-out.cfg";
    // The input spells section and key names in mixed case, repeats TabWidth, and splits
    // EditorCommon over two blocks.
    WriteText(in,
              "[gutter]\nguttervisible=0\n[EDITORCOMMON]\nTABWIDTH=3\nTabWidth=5\n[editorcommon]\nedgecolumn=40\n"
              "[sql_COMMENT]\nFOREGROUND=255\n[toolbars_layout]\nstate=" +
                  QByteArray("abc").toBase64() + "\n");
    TAppSettings s;
    QVERIFY(s.Load(in));
    QVERIFY(!s.gutterVisible);
    QCOMPARE(s.tabWidth, 3);  // the first of two equal keys wins
    QCOMPARE(s.edgeColumn, 40);
    QVERIFY(s.HighlighterAttr("Comment"));
    QCOMPARE(s.HighlighterAttr("Comment")->foreground, std::optional<TWinColor>(255));
    QCOMPARE(s.toolbarLayout, QByteArray("abc"));
    QVERIFY(s.Save(out));
    // Written once, in the program's spelling.
    TBigIniFile written;
    QVERIFY(written.Load(out));
    // Once saved, the gutter section appears only once and in the program's own spelling, and so
    // does TabWidth.
    QCOMPARE(written.Sections().filter("gutter", Qt::CaseInsensitive), QStringList({"Gutter"}));
    QCOMPARE(written.Keys("EditorCommon").filter("TabWidth", Qt::CaseInsensitive), QStringList({"TabWidth"}));
    QCOMPARE(written.ReadString("EditorCommon", "TabWidth"), QString("3"));
    // SectionExists finds the highlighter section written for "sql_COMMENT" under any case.
    QVERIFY(written.SectionExists("SQL_COMMENT"));
  }

  void failedWriteKeepsTheOldFile_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("disk full") << false;
  }
  void failedWriteKeepsTheOldFile() {
    QFETCH(bool, readOnlyFolder);
    // Permission bits do not stop root from writing, so the read-only row could not fail and is
    // skipped.
    if (readOnlyFolder && geteuid() == 0) QSKIP("permissions do not bind root; the disk-full row covers the write");
    const QString folder = m_home.path() + (readOnlyFolder ? "/ro" : "/full");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/tarnwick.cfg";
    const QByteArray old = "[Gutter]\nGutterVisible=0\n";
    WriteText(file, old);
    TAppSettings s;
    s.tabWidth = 3;
    QString error;
    bool saved = true;
    if (readOnlyFolder) {
      // Without write permission on the folder, no new file can be created next to the old one.
      QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
      saved = s.Save(file, &error);
      // Write permission is given back right after the save, before any check that could end the
      // slot early, so the folder can be written and removed later.
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
      TFileSizeLimit limit(64);  // the file is far longer: the write runs out of room
      saved = s.Save(file, &error);
    }
    // A failed save returns false, explains why, leaves the old bytes in place and leaves no extra
    // file in the folder.
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(ReadText(file), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"tarnwick.cfg"}));  // no temporary file left
  }

  void toolPathsAndFlags() {
    const QString registry = m_home.path() + "/registry.conf";
    const QString bin = m_home.path() + "/tools";
    QVERIFY(QDir().mkpath(bin));
    // Two stub tools with the owner execute bit, enough for the flags below to count them as
    // present.
    for (const char* tool : {"mysqldump", "mysql"}) {
      WriteText(bin + "/" + tool, "#!/bin/sh\n");
      QVERIFY(QFile::setPermissions(bin + "/" + tool,
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    // This file exists but has no execute bit.
    WriteText(bin + "/mysqlcheck", "not executable");

    TAppSettings s;
    s.LoadToolPaths(registry);  // no file: the defaults stay
    QCOMPARE(s.toolsFolder, QString("/usr/bin"));
    QCOMPARE(s.ToolPath("mysql"), QString("/usr/bin/mysql"));

    // The trailing slash is kept, and it is stored and read back as given.
    s.toolsFolder = bin + "/";
    s.charsetsFolder = "/opt/charsets";
    QVERIFY(s.SaveToolPaths(registry));
    QSettings stored(registry, QSettings::IniFormat);
    // The folders are stored under a registry-style key path inside an ini file.
    QCOMPARE(stored.value("Software/Brambleway/SQL/Paths/MySQLBinDir").toString(), bin + "/");
    QCOMPARE(stored.value("Software/Brambleway/SQL/Paths/MySQLCharsetsDir").toString(), QString("/opt/charsets"));

    TAppSettings back;
    back.LoadToolPaths(registry);
    QCOMPARE(back.toolsFolder, bin + "/");
    QCOMPARE(back.charsetsFolder, QString("/opt/charsets"));
    QCOMPARE(back.ToolPath("mysqldump"), bin + "/mysqldump");
    // Each has-flag follows whether that tool is an executable file in the tools folder.
    QVERIFY(back.hasDumpTool);
    QVERIFY(back.hasClientTool);
    QVERIFY(!back.hasCheckTool);  // present but not executable
    // No file for the import tool was made here.
    QVERIFY(!back.hasImportTool);

    // An emptied value keeps the folder in use rather than pointing at "/".
    stored.setValue("Software/Brambleway/SQL/Paths/MySQLBinDir", "");
    // sync writes the emptied value to disk before LoadToolPaths reads the file again.
    stored.sync();
    back.LoadToolPaths(registry);
    QCOMPARE(back.toolsFolder, bin + "/");
  }

  // Only the lines of changed values are written anew: comments, lines before the
  // first section, repeated keys and bytes that are not UTF-8 come back as they were.
  void keepsWhatTheProgramDoesNotOwn() {
    const QString in = m_home.path() + "/kept.cfg";
    const QString out = m_home.path() + "/kept-out.cfg";
    QByteArray body = FileWithEveryKey([](const TKeyRow& r) { return Expected(r, false); }).toUtf8();
    // The key appears once, so the replace that builds the expected bytes changes only that one
    // line.
    QCOMPARE(body.count("TabWidth=8\n"), 1);
    body.replace("[Gutter]\n", "[Gutter]\n; the gutter, as I like it\n\n");
    // The input holds comments, a key before any section, blank lines, bytes that are not UTF-8, a
    // repeated key, and a line without "=".
    const QByteArray input = "; written by hand\n# caf\xe9\nstray=before any section\n\n" + body +
                             "\n[Extra]\nDup=1\nDup=2\nLatin=caf\xe9 \xff\n  odd line without equals\n";
    WriteText(in, input);
    TAppSettings s;
    QVERIFY(s.Load(in));
    QCOMPARE(s.tabWidth, 8);
    s.tabWidth = 3;
    QString error;
    QVERIFY2(s.Save(out, &error), qPrintable(error));
    QByteArray expected = input;
    // After the save, the whole file must equal the input with just this one line changed.
    expected.replace("TabWidth=8\n", "TabWidth=3\n");
    QCOMPARE(ReadText(out), expected);
  }

  // A file that exists but cannot be read gave defaults; writing them over it at exit
  // would lose the user's settings and toolbars.
  void anUnreadableFileIsNeverReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("no read permission") << "mode 000";
  }
  void anUnreadableFileIsNeverReplaced() {
    QFETCH(QString, kind);
    if (kind == "mode 000" && geteuid() == 0) QSKIP("permissions do not bind root; the fifo row covers it");
    const QString file = m_home.path() + "/unreadable.cfg";
    QFile::remove(file);
    if (kind == "fifo") {
      // A named pipe exists at the path but does not load as a settings file.
      QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
      WriteText(file, "[Gutter]\nGutterVisible=0\n");
      // No permission bits at all, so the owner cannot read the file either.
      QVERIFY(QFile::setPermissions(file, {}));
    }
    TAppSettings s;
    QVERIFY(!s.Load(file));
    QString error;
    // Because the last Load could not read the file, Save must refuse to overwrite it, and the
    // error must say so. SaveUserToolbars refuses in the same way.
    QVERIFY(!s.Save(file, &error));
    QVERIFY2(error.contains("could not be read"), qPrintable(error));
    QVERIFY(!SaveUserToolbars(file, {TUserToolbar{"Toolbar1", 0, 1, "Mine", {}}}, &error));
    QVERIFY2(error.contains("could not be read"), qPrintable(error));
    QFileInfo info(file);
    // 25 is the length of the text written above, so the file was left unchanged; the pipe must
    // still be a pipe.
    QCOMPARE(info.size(), kind == "fifo" ? 0 : 25);
    QCOMPARE(info.isFile(), kind != "fifo");
    // Owner permissions are given back before the file is removed.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(file);
  }

  // Writes that move lines (a key into a section that is not the last, a repeat
  // dropped, a key or section deleted) must leave every later read right.
  void readsAfterWritesThatMoveLines() {
    TBigIniFile ini;
    // [A] and [a] name one section split into two blocks. "[bad" has no closing bracket, so it is
    // no header, and z belongs to no section.
    ini.Parse("[A]\nx=1\nx=2\n[B]\ny=1\n[bad\nz=9\n[a]\nw=5\n[C]\nv=1\n");
    // Keys gathers both blocks: x counts once despite its repeat, and w comes from the second
    // block.
    QCOMPARE(ini.Keys("a"), QStringList({"x", "w"}));
    QVERIFY(!ini.ValueExists("bad", "z"));  // after a broken header: in no section
    ini.WriteString("B", "new", "n");       // inserted after y: every later line moves
    QCOMPARE(ini.ReadString("a", "w"), QString("5"));
    QCOMPARE(ini.ReadString("C", "v"), QString("1"));
    // Written with another case, the first x line becomes X=3 and the second x line is removed.
    ini.WriteString("A", "X", "3");  // the repeat goes
    QCOMPARE(ini.ReadString("c", "V"), QString("1"));
    // The new key goes after w=5, at the end of the section's last block.
    ini.WriteString("a", "u", "7");  // after the last line of the section's last block
    ini.DeleteKey("B", "Y");
    ini.WriteString("C", "v", "2");
    ini.EraseSection("b");
    ini.WriteString("D", "d", "4");
    // Trace: y and the whole of [B] with new=n are gone, v became 2, and D was appended after a
    // blank line.
    QCOMPARE(QString::fromUtf8(ini.Text()), QString("[a]\nX=3\n[bad\nz=9\n[a]\nw=5\nu=7\n[C]\nv=2\n\n[D]\nd=4\n"));
    // "a" is listed once for its two blocks, and "bad" is not a section.
    QCOMPARE(ini.Sections(), QStringList({"a", "C", "D"}));
    QCOMPARE(ini.ReadString("A", "u"), QString("7"));
    QCOMPARE(ini.ReadString("d", "D"), QString("4"));
    QVERIFY(!ini.SectionExists("B"));
  }

  // Tens of thousands of highlighter sections load and save intact. Reading and writing
  // them must not search the document once per section (minutes instead of well under a
  // second): the startup-settings benchmark measures that.
  void manySectionsLoadAndSaveInLinearTime() {
    const QString in = m_home.path() + "/many.cfg";
    const QString out = m_home.path() + "/many-out.cfg";
    // The sections alone give 20000 highlighter attributes to load and save.
    const int count = 20000;
    QByteArray text;
    for (int i = 0; i < count; ++i)
      text += "[SQL_Attr" + QByteArray::number(i) + "]\nForeground=" + QByteArray::number(i) + "\nStyle=1\n";
    WriteText(in, text);
    TAppSettings s;
    QVERIFY(s.Load(in));
    QCOMPARE(s.highlighter.size(), count);
    QVERIFY(s.Save(out));
    TBigIniFile written;
    QVERIFY(written.Load(out));
    // Finding the last section in another case proves every section survived the save.
    QCOMPARE(written.ReadInteger("sql_attr19999", "foreground", -1), 19999);
  }

  void placementIsBroughtOntoAScreen_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("placed");
    // Two screens side by side; the primary one comes first.
    QTest::newRow("on the primary screen") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
    QTest::newRow("on the second screen") << QRect(2000, 50, 800, 600) << QRect(2000, 50, 800, 600);
    QTest::newRow("title bar partly on a screen") << QRect(-700, 10, 800, 600) << QRect(-700, 10, 800, 600);
    // The stored spot lies beyond every screen. The window moves left until its right edge meets
    // the primary screen's right edge: 1920 - 800 = 1120.
    QTest::newRow("on a screen that is gone") << QRect(5000, 300, 800, 600) << QRect(1120, 300, 800, 600);
    // A window above every screen is moved down to the top, y 0, keeping its x.
    QTest::newRow("above every screen") << QRect(300, -2000, 800, 600) << QRect(300, 0, 800, 600);
    // Only 10 pixels at the bottom would show, so the window is moved down to y 0.
    QTest::newRow("only the bottom edge showing") << QRect(300, -590, 800, 600) << QRect(300, 0, 800, 600);
    // A window larger than the screen is shrunk to the primary screen's full area, 1920 x 1040 at
    // the origin.
    QTest::newRow("larger than the screen") << QRect(-3000, -3000, 4000, 3000) << QRect(0, 0, 1920, 1040);
  }
  void placementIsBroughtOntoAScreen() {
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    // The first rectangle is the primary screen; the second sits to its right.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(PlacementOnScreen(stored, screens), placed);
  }

 private:
  // The folder that HOME points to for every slot; QTemporaryDir deletes it when the object is
  // destroyed.
  QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
