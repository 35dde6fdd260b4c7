/*
 * Tests the Settings dialog by building a TfrmSettings from a TAppSettings, driving its child
 * controls found by object name, then calling StoreInto and checking which fields changed and
 * which were kept. Free helpers are checked on their own: the prefs command area's enabling rule,
 * OfferedCharsets, SpacingValue, custom colour persistence and the help topic chosen per tab.
 * initTestCase points the data folders at the temporary m_home before any other slot runs. Later
 * tests write their files into that same folder.
 */
#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "core/command_area.h"
#include "platform/registry.h"
#include "prefs/area.h"
#include "prefs/color_combo.h"
#include "prefs/settings_dialog.h"
#include "query/editor_settings.h"
#include "query/sql_editor.h"
#include "query/sql_lexer.h"
#include "settings/app_settings.h"
#include "settings/settings_fixture.h"
#include "support/test_server.h"
#include "ui/tool_defaults.h"

namespace {

// Settings with values the lists do not offer and system colours, and a highlighter
// as complete as the dialog makes it.
TAppSettings AwkwardSettings() {
  // Font size 13, charset 77 and conversion target 42 are meant to match no list entry, while
  // conversion source 3 is a valid index, so each combo box case is covered.
  TAppSettings s;
  s.editorFontName = QStringLiteral("No Such Font Family");
  s.editorFontSize = 13;
  s.presentationCharSet = 77;
  s.defaultEncodingFrom = 3;
  s.defaultEncodingTo = 42;
  s.rowDeletionMethod = 1;
  s.gutterColor = clBtnFace;
  s.autoincFg = clWindowText;
  s.primaryBg = WinRgb(1, 2, 3);
  s.extraLines = 2;
  s.tabWidth = 3;
  s.editorOptions.noCaret = true;
  s.editorOptions.wantTabs = true;
  s.toolsFolder = QStringLiteral("/nonexistent/tools");
  // The highlighter colours are taken from a throwaway editor's lexer after the settings are
  // applied. This gives the settings an entry for each lexer style, so an untouched dialog has
  // nothing to add on OK.
  TSqlEditor editor;
  ApplyEditorSettings(&editor, s);
  StoreHighlighterColors(editor.SqlLexer(), s);
  return s;
}

template <typename T>
T* Find(QWidget* dialog, const char* name) {
  // qFatal stops the whole run, so a renamed control fails loudly here instead of as a null
  // dereference further down.
  T* w = dialog->findChild<T*>(QString::fromLatin1(name));
  if (!w) qFatal("no %s", name);
  return w;
}

}  // namespace

// The Settings dialog: filled from the settings, OK copying its controls back (and
// nothing else), each page's behaviour, and its command's enabling rule.
class TstSettingsDialog : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // UsePrivateDataFolders reports its reason through error, which QVERIFY2 prints when it fails.
    QVERIFY(m_home.isValid());
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
  }

  // The command must be on whether or not there is a connection and even while busy.
  void settingsCommandIsOnInEveryState_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("busy");
    QTest::newRow("disconnected") << false << false;
    QTest::newRow("connected") << true << false;
    QTest::newRow("busy") << true << true;
  }
  // actExit is set beforehand to show the rule only adds bits. A count of two then proves the rule
  // sets actSettings and nothing else.
  void settingsCommandIsOnInEveryState() {
    QFETCH(bool, connected);
    QFETCH(bool, busy);
    const TAreaCommands& area = PrefsCommands();
    TCommandState state;
    state.connected = connected;
    state.busy = busy;
    TCommandSet on;
    on.set(static_cast<size_t>(TCommand::actExit));
    area.rule(state, on);
    QVERIFY(on.test(static_cast<size_t>(TCommand::actSettings)));
    QVERIFY(on.test(static_cast<size_t>(TCommand::actExit)));  // other bits are left alone
    QCOMPARE(on.count(), size_t(2));
    QCOMPARE(area.commands.size(), size_t(1));
    QVERIFY(area.commands[0].whileBusy);
  }

  // Each row gives writing systems and the expected charset numbers in order. Number 1 comes first
  // even with no systems. The third row passes its systems in reverse and still expects ascending
  // numbers after the leading 1.
  void offeredCharsets_data() {
    QTest::addColumn<QList<int>>("systems");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("none") << QList<int>{} << QList<int>{1};
    QTest::newRow("latin") << QList<int>{QFontDatabase::Latin} << QList<int>{1, 0, 162, 186, 238};
    QTest::newRow("latin, greek, cyrillic")
        << QList<int>{QFontDatabase::Cyrillic, QFontDatabase::Greek, QFontDatabase::Latin}
        << QList<int>{1, 0, 161, 162, 186, 204, 238};
    QTest::newRow("korean") << QList<int>{QFontDatabase::Korean} << QList<int>{1, 129, 130};
  }
  void offeredCharsets() {
    QFETCH(QList<int>, systems);
    QFETCH(QList<int>, numbers);
    QList<QFontDatabase::WritingSystem> given;
    for (int s : systems) given << QFontDatabase::WritingSystem(s);
    QList<int> got;
    for (const TCharsetEntry& e : OfferedCharsets(given)) got << e.number;
    QCOMPARE(got, numbers);
    QCOMPARE(OfferedCharsets(given).first().name, QString("DEFAULT_CHARSET"));
  }

  // The text is trimmed and must be a whole number, otherwise the fallback is returned: " 12 "
  // gives 12, while "1.5" and "" give the fallback 8.
  void spacingValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "3" << 8 << 3;
    QTest::newRow("blanks around") << " 12 " << 8 << 12;
    QTest::newRow("empty") << "" << 8 << 8;
    QTest::newRow("letters") << "abc" << 0 << 0;
    QTest::newRow("decimal") << "1.5" << 8 << 8;
  }
  void spacingValue() {
    QFETCH(QString, text);
    QFETCH(int, fallback);
    QFETCH(int, value);
    QCOMPARE(SpacingValue(text, fallback), value);
  }

  // OK on an untouched dialog stores exactly what was there: values no list offers
  // (font size 13, an unknown font, charset and code page), system colours, hidden
  // options and the tools folder.
  void untouchedDialogStoresTheSameSettings() {
    const TAppSettings before = AwkwardSettings();
    TfrmSettings dialog({}, before);
    // Index -1 means nothing is selected. The unmatched size 13 is shown only as placeholder text,
    // so it survives OK unchanged.
    QCOMPARE(Find<QComboBox>(&dialog, "cbFontSize")->currentIndex(), -1);
    QCOMPARE(Find<QComboBox>(&dialog, "cbFontSize")->placeholderText(), QString("13"));
    QCOMPARE(Find<QComboBox>(&dialog, "cbCharset")->currentIndex(), -1);
    QCOMPARE(Find<QComboBox>(&dialog, "cbConversionFrom")->currentIndex(), 3);
    QCOMPARE(Find<QComboBox>(&dialog, "cbConversionTo")->currentIndex(), -1);
    QCOMPARE(dialog.findChild<QTabWidget*>("pcSettings")->currentIndex(), 0);
    // StoreInto writes into a copy of the same settings. Both copies are serialized to the same
    // path, so any field the dialog alters shows up as a byte difference.
    TAppSettings after = before;
    dialog.StoreInto(after);
    const QString file = m_home.filePath("compare.cfg");
    QCOMPARE(SavedBytes(after, file), SavedBytes(before, file));
    QCOMPARE(after.toolsFolder, before.toolsFolder);
  }

  // Each kind of control lands in its setting.
  void changedControlsAreStored() {
    TAppSettings s = AwkwardSettings();
    TfrmSettings dialog({}, s);
    Find<QCheckBox>(&dialog, "chkGutterVisible")->setChecked(false);
    Find<QCheckBox>(&dialog, "chkWantTabs")->setChecked(false);
    Find<QCheckBox>(&dialog, "chkShowSpecialChars")->setChecked(true);
    // The two edits fall back differently: an invalid extra-lines value becomes 0 and an empty tab
    // width becomes 8, as the asserts below expect.
    Find<QLineEdit>(&dialog, "edtExtraLines")->setText("x");
    Find<QLineEdit>(&dialog, "edtTabWidth")->setText("");
    auto* size = Find<QComboBox>(&dialog, "cbFontSize");
    size->setCurrentIndex(size->findText("14"));
    Find<QRadioButton>(&dialog, "rbDeleteAll")->setChecked(true);
    Find<QCheckBox>(&dialog, "chkTasks")->setChecked(false);
    Find<QCheckBox>(&dialog, "chkAllowMultilineInput")->setChecked(true);
    Find<TColorCombo>(&dialog, "cbAutoincBg")->SetColor(WinRgb(10, 20, 30));
    auto* from = Find<QComboBox>(&dialog, "cbConversionFrom");
    auto* to = Find<QComboBox>(&dialog, "cbConversionTo");
    // The target box is usable while the source index is 3. Choosing index 0 for the source
    // disables it, and the target's unselected -1 leaves 42 untouched.
    QVERIFY(to->isEnabled());
    from->setCurrentIndex(0);
    QVERIFY(!to->isEnabled());
    auto* charset = Find<QComboBox>(&dialog, "cbCharset");
    // Entry 0 of the charset list is stored as number 1, matching OfferedCharsets putting 1 first.
    charset->setCurrentIndex(0);
    dialog.StoreInto(s);
    QVERIFY(!s.gutterVisible);
    QVERIFY(!s.editorOptions.wantTabs);
    QVERIFY(s.editorOptions.showSpecialChars);
    QVERIFY(s.editorOptions.noCaret);  // no box: stays
    QCOMPARE(s.extraLines, 0);
    QCOMPARE(s.tabWidth, 8);
    QCOMPARE(s.editorFontSize, 14);
    QCOMPARE(s.editorFontName, QString("No Such Font Family"));
    // The rbDeleteAll radio button maps to method 2, replacing the 1 from AwkwardSettings.
    QCOMPARE(s.rowDeletionMethod, 2);
    QVERIFY(!s.displayCommonTasks);
    QVERIFY(s.allowMultilineInput);
    QCOMPARE(s.autoincBg, WinRgb(10, 20, 30));
    QCOMPARE(s.defaultEncodingFrom, 0);
    QCOMPARE(s.defaultEncodingTo, 42);  // nothing chosen: kept
    QCOMPARE(s.presentationCharSet, 1);
  }

  // Choosing an attribute shows it; a style or colour change reaches the preview at once
  // and is stored on OK.
  void highlighterChangesThePreviewAndIsStored() {
    TAppSettings s = AwkwardSettings();
    TfrmSettings dialog({}, s);
    // The attribute list starts on row 0. Each item carries its lexer style number under
    // Qt::UserRole.
    auto* list = Find<QListWidget>(&dialog, "lbAttributes");
    QVERIFY(list->count() > 5);
    QCOMPARE(list->currentRow(), 0);
    auto* preview = Find<TSqlEditor>(&dialog, "edtPreview");
    QVERIFY(preview->text().contains("Syntax highlighting"));
    const QList<QListWidgetItem*> keywords = list->findItems("Reserved word", Qt::MatchExactly);
    QCOMPARE(keywords.size(), 1);
    list->setCurrentItem(keywords.first());
    const int style = keywords.first()->data(Qt::UserRole).toInt();
    auto* bold = Find<QToolButton>(&dialog, "btnBold");
    // The bold button is expected to mirror the lexer font of the selected style, and toggling it
    // must change the preview lexer straight away.
    const bool wasBold = preview->SqlLexer()->font(style).bold();
    QCOMPARE(bold->isChecked(), wasBold);
    bold->setChecked(!wasBold);
    QCOMPARE(preview->SqlLexer()->font(style).bold(), !wasBold);
    // ColorChanged is emitted by hand after SetColor, so the preview update here is driven by that
    // signal.
    Find<TColorCombo>(&dialog, "cbForeground")->SetColor(WinRgb(200, 0, 0));
    emit Find<TColorCombo>(&dialog, "cbForeground")->ColorChanged(WinRgb(200, 0, 0));
    QCOMPARE(preview->SqlLexer()->color(style), QColor(200, 0, 0));
    dialog.StoreInto(s);
    // HighlighterAttr finds the stored attribute by its list name. Style and foreground are
    // optional, hence the null checks before dereferencing.
    const THighlighterAttr* attr = s.HighlighterAttr("Reserved word");
    QVERIFY(attr && attr->style && attr->foreground);
    QCOMPARE(bool(*attr->style & fsBold), !wasBold);
    QCOMPARE(*attr->foreground, WinRgb(200, 0, 0));
  }

  // The tools list follows the chosen folder; "Default settings" calls the editor a tool
  // dialog registered, and stays off (saying why) where none is registered or the tool
  // is missing.
  void toolsPageFollowsTheFolderAndTheRegisteredEditors() {
    // Only two of the three listed tools are created, so the client tool stays "Not found".
    QTemporaryDir tools;
    QVERIFY(MakeTool(tools.path(), "mysqldump"));
    QVERIFY(MakeTool(tools.path(), "mysqlcheck"));
    TAppSettings s = AwkwardSettings();
    TfrmSettings dialog({}, s);
    auto* list = Find<QTreeWidget>(&dialog, "lvTools");
    auto* button = Find<QPushButton>(&dialog, "btnDefaultSettings");
    // The starting folder does not exist, so every row reads "Not found" and the button keeps its
    // plain label.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(2)->text(1), QString("Not found"));
    list->setCurrentItem(list->topLevelItem(2));
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->text(), QString("Default settings"));

    // ChooseToolsFolder updates the path box and rescans, keeping the current row. With no editor
    // registered for mysqldump, the button says "Not available" and gives a reason in its tooltip.
    dialog.ChooseToolsFolder(tools.path());
    QCOMPARE(Find<QLineEdit>(&dialog, "edtBinDir")->text(), tools.path());
    QCOMPARE(list->topLevelItem(0)->text(1), QString("Not found"));  // mysql
    QCOMPARE(list->topLevelItem(2)->text(1), tools.path() + "/mysqldump");
    QCOMPARE(list->currentItem(), list->topLevelItem(2));
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->text(), QString("Not available"));
    QVERIFY(!button->toolTip().isEmpty());

    int calls = 0;
    // The current item is moved away and back so the button is re-evaluated after registration.
    // The callback counts calls to prove a single click runs it once.
    RegisterToolDefaultsEditor("mysqldump", [&calls](QWidget*) { return ++calls > 0; });
    list->setCurrentItem(list->topLevelItem(1));
    list->setCurrentItem(list->topLevelItem(2));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QString("Default settings for mysqldump"));
    button->click();
    QCOMPARE(calls, 1);
    // Registering an empty function removes the editor again, so no later test sees it.
    RegisterToolDefaultsEditor("mysqldump", {});

    // The has-tool flags are set only by StoreInto, from the rows found in the chosen folder.
    QVERIFY(!s.hasDumpTool);
    dialog.StoreInto(s);
    QCOMPARE(s.toolsFolder, tools.path());
    QVERIFY(s.hasDumpTool);
    QVERIFY(s.hasCheckTool);
    QVERIFY(!s.hasClientTool);
  }

  // Default settings show nine start items. Turning off tasks leaves five, with "Local session"
  // first, and turning off services leaves three.
  void startPreviewFollowsTheGroups() {
    TAppSettings s;
    TfrmSettings dialog({}, s);
    auto* preview = Find<QListWidget>(&dialog, "lvStartPreview");
    QCOMPARE(preview->count(), 9);
    Find<QCheckBox>(&dialog, "chkTasks")->setChecked(false);
    QCOMPARE(preview->count(), 5);
    QCOMPARE(preview->item(0)->text(), QString("Local session"));
    Find<QCheckBox>(&dialog, "chkServices")->setChecked(false);
    QCOMPARE(preview->count(), 3);
  }

  // The link is found by its accessible name because it has no object name to search on. It
  // follows the checkbox at once, before OK.
  void logLinkFollowsLogErrors() {
    TAppSettings s;
    s.logErrors = false;
    TfrmSettings dialog({}, s);
    QLabel* link = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->accessibleName() == "Open the error log") link = label;
    QVERIFY(link);
    QVERIFY(!link->isEnabled());
    QVERIFY(link->toolTip().endsWith("sql_err.log"));
    Find<QCheckBox>(&dialog, "chkLogErrors")->setChecked(true);
    QVERIFY(link->isEnabled());
  }

  // The colour dialog's custom colours outlive the run, in the registry layer's key.
  void customColorsAreRemembered() {
    // The custom colours are reset to white between store and load, so the compare proves they
    // came back from the file.
    const QString registry = m_home.filePath("colors.conf");
    QColorDialog::setCustomColor(0, QColor(10, 20, 30));
    QColorDialog::setCustomColor(15, QColor(200, 100, 0));
    StoreCustomColors(registry);
    QColorDialog::setCustomColor(0, Qt::white);
    QColorDialog::setCustomColor(15, Qt::white);
    LoadCustomColors(registry);
    QCOMPARE(QColorDialog::customColor(0), QColor(10, 20, 30));
    QCOMPARE(QColorDialog::customColor(15), QColor(200, 100, 0));
    const TRegistry stored(registry);
    const TRegistryKey key = TRegistryKey::FromPath("\\Software\\Brambleway\\ColorCombo\\ColorValues");
    // Value names are "Color" plus a letter counted from A by colour index: index 0 gives ColorA
    // and index 15 gives ColorP, each stored as a WinRgb integer.
    QCOMPARE(stored.ReadInteger(key, "ColorA"), WinRgb(10, 20, 30));
    QCOMPARE(stored.ReadInteger(key, "ColorP"), WinRgb(200, 100, 0));
  }

  // Each row pairs a tab index with the help page expected while that tab is current.
  void helpTopicFollowsThePage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("topic");
    QTest::newRow("connections") << 0 << "Options/Connections management.htm";
    QTest::newRow("highlighter") << 4 << "Options/Syntax highlighting.htm";
    QTest::newRow("misc") << 7 << "Options/Settings Dialogs.htm";
  }
  void helpTopicFollowsThePage() {
    QFETCH(int, page);
    QFETCH(QString, topic);
    TfrmSettings dialog({}, TAppSettings());
    dialog.findChild<QTabWidget*>("pcSettings")->setCurrentIndex(page);
    QCOMPARE(dialog.HelpTopic(), topic);
  }

 private:
  // Shared by all slots for the whole run. QTemporaryDir deletes it when the test object is
  // destroyed.
  QTemporaryDir m_home;
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstSettingsDialog)
#include "tst_settings_dialog.moc"
