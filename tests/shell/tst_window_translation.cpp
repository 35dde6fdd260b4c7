/*
 * Drives the language-file functions against real windows and checks what each one changes.
 * initTestCase points HOME and XDG_CONFIG_HOME at a temporary home, so the remembered language
 * choice is written there. Before each test, init restores the built-in texts, clears the current
 * language and the remembered choice, and gives the test a fresh folder for the .lng files it
 * writes. Probe turns a short string such as "action:actConnect" into the text shown on a window,
 * so data rows can compare a window before and after TranslateWindow. WindowLines writes a
 * TRANSLATIONS section covering every text a window reports. Catalog and dialog texts are checked
 * alongside window texts, because one language file feeds all of them.
 */
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "core/catalog.h"
#include "platform/data_folders.h"
#include "prefs/settings_dialog.h"
#include "prefs/toolbar_editor.h"
#include "shell/change_user_dialog.h"
#include "shell/charset_dialog.h"
#include "shell/connection_dialog.h"
#include "shell/main_window.h"
#include "shell/session_manager.h"
#include "shell/sql_error_dialog.h"
#include "ui/window_translation.h"

namespace {

// QVERIFY2 in a void helper records the failure and leaves only the helper, with the path as the
// message; the calling test keeps running.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  file.write(bytes);
}

// A file that cannot be opened reads as an empty array instead of failing.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text a probe names: "title", "action:<name>", "hint:<name>" (tool tip and status
// tip, which must agree), "menu:", "dock:", "tab:", "label:", "tooltip:",
// "enabled:" (an action's state) or "find:<name>" (the name of the object found).
QString Probe(QWidget* window, const QString& probe) {
  // kind is the text before the first colon and name is everything after it. So "title" has an
  // empty name, and a name that holds further colons stays whole.
  const QString kind = probe.section(QLatin1Char(':'), 0, 0);
  const QString name = probe.section(QLatin1Char(':'), 1);
  if (kind == QLatin1String("title")) return window->windowTitle();
  // findChild searches all descendants recursively by object name, so objects nested inside
  // layouts or other widgets are found too.
  if (kind == QLatin1String("action")) return window->findChild<QAction*>(name)->text();
  if (kind == QLatin1String("enabled"))
    return window->findChild<QAction*>(name)->isEnabled() ? QStringLiteral("true") : QStringLiteral("false");
  if (kind == QLatin1String("hint")) {
    auto* a = window->findChild<QAction*>(name);
    // A placeholder stands in when the two tips differ, so a row expecting a hint fails if only
    // one of the tips was set.
    return a->toolTip() == a->statusTip() ? a->toolTip() : QStringLiteral("<tips differ>");
  }
  if (kind == QLatin1String("menu")) return window->findChild<QMenu*>(name)->title();
  if (kind == QLatin1String("dock")) return window->findChild<QDockWidget*>(name)->windowTitle();
  if (kind == QLatin1String("label")) return window->findChild<QLabel*>(name)->text();
  if (kind == QLatin1String("tooltip")) return window->findChild<QWidget*>(name)->toolTip();
  if (kind == QLatin1String("tab")) {
    auto* page = window->findChild<QWidget*>(name);
    // A QTabWidget holds its pages inside an internal stacked widget, so the tab widget is the
    // page's grandparent. The caption is the tab text at the page's index.
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    return tabs->tabText(tabs->indexOf(page));
  }
  if (kind == QLatin1String("find")) {
    // Returns the found object's name, or an empty string when nothing has that name. A lookup by
    // the old name still succeeding after translation shows the object was not renamed.
    auto* o = window->findChild<QObject*>(name);
    return o ? o->objectName() : QString();
  }
  // An unrecognised kind yields a fixed marker text instead of a window text.
  return QStringLiteral("<unknown probe>");
}

// Writes one line "window.component.property=text" for each entry, all with the same text. For
// example, window "Form1", entry actConnect/Caption and text "x" give
// "Form1.actConnect.Caption=x".
QByteArray WindowLines(const QString& window, const QList<TWindowText>& texts, const QString& text) {
  QByteArray lines = "[TRANSLATIONS]\n";
  for (const TWindowText& t : texts)
    lines += QStringLiteral("%1.%2.%3=%4\n").arg(window, t.component, t.property, text).toUtf8();
  return lines;
}

}  // namespace

// Language files against the real windows (offscreen): the dialog-text section and
// message boxes, the TRANSLATIONS lines with their edge cases, start-up, switching, the
// Language menu, and the English.lng the build writes. Reading the files without
// windows is tested in tests/core/tst_language_file.cpp.
class TestWindowTranslation : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    // Set before the data folders are prepared, so every later LanguageChoiceFile path lies inside
    // the temporary home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    QString error;
    // Every test that reads or writes the choice file relies on the folders this prepares.
    QVERIFY2(TDataFolders::Prepare(&error), qPrintable(error));
  }

  void init() {
    // Runs before each test, so no test depends on the language state another test left behind.
    ForgetLanguage();
    // Resetting the pointer deletes the previous test's folder together with every file written
    // into it.
    m_files.reset(new QTemporaryDir);
    QVERIFY(m_files->isValid());
  }

  void LoadDialogTextsReadsDialogsSection() {
    const QString file = m_files->filePath("German.lng");
    // The section name is upper case and the keys are mixed case, so both are matched regardless
    // of case. The digit selects the caption or button slot.
    WriteFile(file, "[DIALOGS]\ncaptions1=Fehler\nBCAPTIONS0=Ja\nbcaptions8=Nein, alle\nBCaptions3=Abbrechen\n");
    QVERIFY(LoadDialogTexts(file));
    const Catalog::TDialogTexts& t = Catalog::DialogTexts();
    QCOMPARE(t.captions[Catalog::dcError], QStringLiteral("Fehler"));
    // captions1 sets only the error caption; the warning caption keeps its built-in text.
    QCOMPARE(t.captions[Catalog::dcWarning], QStringLiteral("Warning"));
    // cancelCap stays "Cancel" even though BCaptions3 relabels the Cancel button below, so these
    // two are not read from the same key.
    QCOMPARE(t.cancelCap, QStringLiteral("Cancel"));
    QCOMPARE(DialogCaption(QMessageBox::Critical), QStringLiteral("Fehler"));
    // The Question icon maps to the Confirm caption, which this file leaves at its default.
    QCOMPARE(DialogCaption(QMessageBox::Question), QStringLiteral("Confirm"));

    QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::Cancel);
    // Relabels the box's standard buttons from the loaded texts. No keeps its Qt text because the
    // file gives nothing for its slot.
    ApplyDialogTexts(&box);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("No"));
    QCOMPARE(box.button(QMessageBox::NoToAll)->text(), QStringLiteral("Nein, alle"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  }

  void TranslateWindowLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("probe");
    // In a "=" row, both the probed text and the window's full list of texts must equal what they
    // were before, so the line must change nothing at all.
    QTest::addColumn<QString>("expected");  // "=" : as before the translation
    // @SELF names the window itself and sets its title, whatever property the line names.
    QTest::newRow("@SELF sets the title") << QByteArray("[TRANSLATIONS]\nForm1.@SELF.Caption=Hallo\n") << "title"
                                          << "Hallo";
    QTest::newRow("@SELF ignores the property") << QByteArray("[TRANSLATIONS]\nForm1.@SELF.Whatever=Hallo\n") << "title"
                                                << "Hallo";
    // The window name is matched case-sensitively, and so is the @SELF marker in the next row.
    QTest::newRow("window name in other case") << QByteArray("[TRANSLATIONS]\nform1.@SELF.Caption=Hallo\n") << "title"
                                               << "=";
    QTest::newRow("@self in lower case") << QByteArray("[TRANSLATIONS]\nForm1.@self.Caption=Hallo\n") << "title"
                                         << "=";
    // The section, component and property names are matched regardless of case.
    QTest::newRow("component and property in other case")
        << QByteArray("[translations]\nForm1.ACTCONNECT.caption=Verbinden\n") << "action:actConnect"
        << "Verbinden";
    // "~~" in a value becomes a line break.
    QTest::newRow("line break mark") << QByteArray("[TRANSLATIONS]\nForm1.actConnect.Caption=Ver~~binden\n")
                                     << "action:actConnect"
                                     << "Ver\nbinden";
    // Hint sets both the tool tip and the status tip to the same text.
    QTest::newRow("hint is tool tip and status tip")
        << QByteArray("[TRANSLATIONS]\nForm1.actConnect.Hint=Verbindet mit einem Server\n") << "hint:actConnect"
        << "Verbindet mit einem Server";
    QTest::newRow("menu") << QByteArray("[TRANSLATIONS]\nForm1.mnuFile.Caption=&Datei\n") << "menu:mnuFile"
                          << "&Datei";
    QTest::newRow("dock") << QByteArray("[TRANSLATIONS]\nForm1.dpOutput.Caption=Ausgabe\n") << "dock:dpOutput"
                          << "Ausgabe";
    QTest::newRow("tab page") << QByteArray("[TRANSLATIONS]\nForm1.tsFields.Caption=Felder\n") << "tab:tsFields"
                              << "Felder";
    QTest::newRow("button hint") << QByteArray("[TRANSLATIONS]\nForm1.ClientStateButton.Hint=Status\n")
                                 << "tooltip:ClientStateButton"
                                 << "Status";
    // A Qt property name such as toolTip is also accepted, in any case.
    QTest::newRow("Qt property by its name")
        << QByteArray("[TRANSLATIONS]\nForm1.ClientStateButton.TOOLTIP=Status\n") << "tooltip:ClientStateButton"
        << "Status";
    // When the same key appears twice, the later line overrides the earlier one.
    QTest::newRow("later line wins") << QByteArray(
                                            "[TRANSLATIONS]\nForm1.tsFields.Caption=A\nForm1.tsFields.Caption=B\n")
                                     << "tab:tsFields"
                                     << "B";
    QTest::newRow("unknown component") << QByteArray("[TRANSLATIONS]\nForm1.noSuchThing.Caption=x\n") << "title"
                                       << "=";
    QTest::newRow("unknown property") << QByteArray("[TRANSLATIONS]\nForm1.actConnect.NoSuchProperty=x\n")
                                      << "action:actConnect"
                                      << "=";
    // Only text properties are translated: enabled holds a bool, so "false" leaves the action as
    // it was.
    QTest::newRow("property of another type")
        << QByteArray("[TRANSLATIONS]\nForm1.actConnect.enabled=false\n") << "enabled:actConnect"
        << "=";
    // A key with more than two dots changes nothing.
    QTest::newRow("nested property") << QByteArray("[TRANSLATIONS]\nForm1.actConnect.Caption.Text=x\n")
                                     << "action:actConnect"
                                     << "=";
    // objectName is a string property but is never translated; the find probe confirms the object
    // keeps its name.
    QTest::newRow("the name is not a text")
        << QByteArray("[TRANSLATIONS]\nForm1.actConnect.objectName=x\n") << "find:actConnect"
        << "=";
    QTest::newRow("no equals sign") << QByteArray("[TRANSLATIONS]\nForm1.actConnect.Caption Verbinden\n")
                                    << "action:actConnect"
                                    << "=";
    // Keys with one dot or none are skipped.
    QTest::newRow("fewer than two dots") << QByteArray("[TRANSLATIONS]\nForm1.Caption=x\nForm1=x\n") << "title"
                                         << "=";
    // Lines for another window are ignored, even when this window has a component of the same
    // name.
    QTest::newRow("another window") << QByteArray("[TRANSLATIONS]\nDialog.actConnect.Caption=x\n")
                                    << "action:actConnect"
                                    << "=";
    // Only lines under a TRANSLATIONS header count; lines in other sections or before any header
    // are ignored.
    QTest::newRow("missing section") << QByteArray("[Msg]\nForm1.@SELF.Caption=x\n") << "title"
                                     << "=";
    QTest::newRow("line before any section") << QByteArray("Form1.@SELF.Caption=x\n[Msg]\n") << "title"
                                             << "=";
  }

  void TranslateWindowLines() {
    QFETCH(QByteArray, file);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    TForm1 window;
    const QString before = Probe(&window, probe);
    // The full list of texts is captured as well, so "=" rows prove that no text anywhere moved,
    // not just the probed one.
    const QList<TWindowText> textsBefore = WindowTexts(&window);
    const QString path = m_files->filePath("Test.lng");
    WriteFile(path, file);
    TranslateWindow(&window, path);
    if (expected == QLatin1String("=")) {
      QCOMPARE(Probe(&window, probe), before);
      QCOMPARE(WindowTexts(&window), textsBefore);
    } else {
      QCOMPARE(Probe(&window, probe), expected);
    }
    // The catalog is not the business of TRANSLATIONS lines.
    QCOMPARE(Catalog::Text("msgHelpNotFound"), QStringLiteral("Help file not found\n"));
  }

  void TranslateWindowKeepsToItsOwnObjects() {
    TForm1 window;
    // The dialog is a child of the main window, so a recursive search from Form1 would reach its
    // lblNewUser. The first translation shows TranslateWindow does not go into another window's
    // objects.
    TfrmChangeUser dialog(QStringLiteral("root"), false, &window);
    const QString path = m_files->filePath("Test.lng");
    WriteFile(path, "[TRANSLATIONS]\nForm1.lblNewUser.Caption=x\nfrmChangeUser.lblNewUser.Caption=Neuer Benutzer\n");
    TranslateWindow(&window, path);
    QCOMPARE(Probe(&dialog, "label:lblNewUser"), QStringLiteral("New user name"));
    // Only translating the dialog itself applies the line keyed by its own window name.
    TranslateWindow(&dialog, path);
    QCOMPARE(Probe(&dialog, "label:lblNewUser"), QStringLiteral("Neuer Benutzer"));
  }

  void StartWithoutLanguageFiles() {
    TForm1 window;
    ForgetLanguage();
    const QString title = window.windowTitle();
    QString error;
    // Succeeds even when the folder holds no language file, and makes English.lng in that folder
    // the current language.
    QVERIFY2(StartLanguage(&window, m_files->path(), &error), qPrintable(error));
    const QString english = m_files->filePath("English.lng");
    QCOMPARE(LanguageFilePath(), english);
    QCOMPARE(window.windowTitle(), title);
    // The catalog default already holds real line breaks.
    QCOMPARE(Catalog::Text("msgStatusNotAvailable"),
             QStringLiteral("Disconnected\n\nCurrent connection status as well as process information are not "
                            "available"));
    QCOMPARE(Catalog::Text("cptStoredProcs"), QStringLiteral("Stored procedures"));
    // The start records the English file as the remembered choice for Form1.
    QCOMPARE(ChosenLanguageFile(QStringLiteral("Form1"), QString()), english);
  }

  void StartWithTheRememberedLanguage() {
    // Only the window title in the file: every catalog text stays at its default.
    const QString german = m_files->filePath("German.lng");
    WriteFile(german, "[TRANSLATIONS]\nForm1.@SELF.Caption=Hallo\n");
    // English.lng carries a different title, so the result shows that the remembered choice wins
    // over the English file.
    WriteFile(m_files->filePath("English.lng"), "[TRANSLATIONS]\nForm1.@SELF.Caption=wrong file\n");
    TForm1 window;
    ForgetLanguage();
    QVERIFY(QDir().mkpath(QFileInfo(TDataFolders::LanguageChoiceFile()).path()));
    // The key "form1" is lower case, yet it serves the Form1 window. The unrelated "Other" entry
    // must survive the start.
    WriteFile(TDataFolders::LanguageChoiceFile(), ("[LANGUAGE]\nform1=" + german + "\nOther=x\n").toUtf8());
    QString error;
    QVERIFY2(StartLanguage(&window, m_files->path(), &error), qPrintable(error));
    QCOMPARE(window.windowTitle(), QStringLiteral("Hallo"));
    QCOMPARE(LanguageFilePath(), german);
    for (const QString& key : Catalog::Keys()) {
      QString expected = Catalog::FileDefaultText(key);
      // "~~" becomes a line break only for keys marked as holding line breaks; other defaults are
      // compared as written.
      if (Catalog::HasLineBreaks(key)) expected.replace(QLatin1String("~~"), QLatin1String("\n"));
      QCOMPARE(Catalog::Text(key), expected);
    }
    QCOMPARE(ChosenLanguageFile(QStringLiteral("Form1"), QString()), german);
    // The other window's entry is still there after the start, and "other" finds the key written
    // as "Other".
    QCOMPARE(ChosenLanguageFile(QStringLiteral("other"), QString()), QStringLiteral("x"));
  }

  void StartFailsWhenTheChoiceCannotBeWritten() {
    TForm1 window;
    ForgetLanguage();
    // A folder where the choice file belongs: it can be neither read nor replaced.
    QVERIFY(QDir().mkpath(TDataFolders::LanguageChoiceFile()));
    WriteFile(m_files->filePath("English.lng"), "[Msg]\nmsgTextNotFound=Nichts gefunden\n");
    QString error;
    // The start fails and names the choice file in the error. Neither the English catalog text nor
    // a current language is applied.
    QVERIFY(!StartLanguage(&window, m_files->path(), &error));
    QVERIFY(error.contains(TDataFolders::LanguageChoiceFile()));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("Text not found"));
    QCOMPARE(LanguageFilePath(), QString());
  }

  void SwitchLanguages() {
    const QString german = m_files->filePath("German.lng");
    const QString french = m_files->filePath("French.lng");
    WriteFile(german,
              "[TRANSLATIONS]\n"
              "Form1.actConnect.Caption=Verbinden\n"
              "Form1.mnuFile.Caption=&Datei\n"
              "frmChangeUser.lblNewUser.Caption=Neuer Benutzer\n"
              "Dialog.@SELF.Caption=Verbindung\n"
              "Dialog.lblHost.Caption=Rechner\n"
              "frmSessions.btnAdd.Caption=Neu\n"
              "frmSessions.@SELF.Caption=Verbindungen\n"
              "frmSQLError.btnOK.Caption=Gut\n"
              "[Msg]\n"
              "msgTextNotFound=Nichts gefunden\n"
              "cptConnect=Verbinden\n"
              "[Dialogs]\n"
              "Captions1=Fehler\n");
    WriteFile(french,
              "[TRANSLATIONS]\nForm1.actConnect.Caption=Connecter\n[Msg]\ncptStoredProcs=Proc\xC3\xA9"
              "dures\n");
    TForm1 window;
    // Opened before the switch, so the test shows that windows already open are translated when
    // the language changes.
    auto* open = new TfrmChangeUser(QStringLiteral("root"), false, &window);
    QString error;

    QVERIFY2(SwitchLanguage(german, &error), qPrintable(error));
    QCOMPARE(LanguageFilePath(), german);
    QCOMPARE(Probe(&window, "action:actConnect"), QStringLiteral("Verbinden"));
    QCOMPARE(Probe(&window, "menu:mnuFile"), QStringLiteral("&Datei"));
    QCOMPARE(Probe(open, "label:lblNewUser"), QStringLiteral("Neuer Benutzer"));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("Nichts gefunden"));
    QCOMPARE(Catalog::DialogTexts().captions[Catalog::dcError], QStringLiteral("Fehler"));
    // Switching records the file for each open window's name.
    QCOMPARE(ChosenLanguageFile(QStringLiteral("Form1"), QString()), german);
    QCOMPARE(ChosenLanguageFile(QStringLiteral("frmChangeUser"), QString()), german);

    // Windows created now are translated as they open; the catalog's texts win.
    delete open;
    // With the dialog gone and the choice file removed, the windows built below can take their
    // texts only from the current language. Opening one records the choice again.
    QFile::remove(TDataFolders::LanguageChoiceFile());
    TfrmChangeUser later(QStringLiteral("root"), false);
    QCOMPARE(Probe(&later, "label:lblNewUser"), QStringLiteral("Neuer Benutzer"));
    QCOMPARE(ChosenLanguageFile(QStringLiteral("frmChangeUser"), QString()), german);
    TDialog connection(TDialog::Mode::Direct);
    QCOMPARE(Probe(&connection, "label:lblHost"), QStringLiteral("Rechner"));
    // The title comes from the catalog's cptConnect, not from the file's Dialog.@SELF line.
    QCOMPARE(connection.windowTitle(), QStringLiteral("Verbinden"));
    TfrmSessions sessions;
    QCOMPARE(sessions.windowTitle(), QStringLiteral("Verbindungen"));
    QCOMPARE(sessions.findChild<QPushButton*>("btnAdd")->text(), QStringLiteral("Neu"));
    // btnConnect has no TRANSLATIONS line; its text is the cptConnect catalog text.
    QCOMPARE(sessions.findChild<QPushButton*>("btnConnect")->text(), QStringLiteral("Verbinden"));  // the catalog's
    TfrmSqlError sqlError(QStringLiteral("Error 1064"));
    QCOMPARE(sqlError.findChild<QPushButton*>("btnOK")->text(), QStringLiteral("Gut"));

    // Window texts the second file lacks stay in the first language; catalog and dialog
    // texts fall back to their defaults.
    QVERIFY2(SwitchLanguage(french, &error), qPrintable(error));
    QCOMPARE(Probe(&window, "action:actConnect"), QStringLiteral("Connecter"));
    QCOMPARE(Probe(&window, "menu:mnuFile"), QStringLiteral("&Datei"));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("Text not found"));
    // The UTF-8 bytes in the French file decode to é.
    QCOMPARE(Catalog::Text("cptStoredProcs"), QStringLiteral("Procédures"));
    QCOMPARE(Catalog::DialogTexts().captions[Catalog::dcError], QStringLiteral("Error"));

    // A file that vanished before it was chosen: no current language, nothing else changes.
    QVERIFY2(SwitchLanguage(m_files->filePath("Gone.lng"), &error), qPrintable(error));
    QCOMPARE(LanguageFilePath(), QString());
    QCOMPARE(Probe(&window, "action:actConnect"), QStringLiteral("Connecter"));
    QCOMPARE(Catalog::Text("cptStoredProcs"), QStringLiteral("Procédures"));
  }

  void TranslatedEntryKeepsTheCharsetVariable() {
    // The old servers' one variable is offered under the catalog's "not available"
    // text, which a language file words its own way.
    const QString file = m_files->filePath("German.lng");
    WriteFile(file,
              "[Msg]\nitemNotAvailable2=(nicht verf\xC3\xBC"
              "gbar)\n");
    // Loads only the catalog. The charset window reads its "not available" entry from there when
    // it is built.
    QVERIFY(LoadMessageCatalog(file));
    // With first argument 1, the target list shows the translated entry, and the variable stays
    // character_set. With 3, it becomes character_set_client.
    TfCharset old(1, {QStringLiteral("latin1")}, nullptr);
    QCOMPARE(old.TargetList()->currentText(), QStringLiteral("(nicht verfügbar)"));
    QCOMPARE(old.VariableName(), QStringLiteral("character_set"));
    TfCharset current(3, {QStringLiteral("latin1")}, nullptr);
    QCOMPARE(current.VariableName(), QStringLiteral("character_set_client"));
  }

  void LanguageMenuListsTheProgramFolder() {
    QMenu menu;
    QStringList chosen;
    const auto choose = [&chosen](const QString& file) { chosen << file; };
    // A folder with no language files gives an empty menu.
    FillLanguageMenu(&menu, m_files->path(), QString(), choose);
    QVERIFY(menu.actions().isEmpty());

    // notes.txt and the folder named Folder.lng must not appear. German.LNG shows that the
    // extension is matched in any case.
    for (const char* name : {"English.lng", "German.LNG", "R&D.lng", "notes.txt"})
      WriteFile(m_files->filePath(name), "[Msg]\n");
    QVERIFY(QDir(m_files->path()).mkdir("Folder.lng"));
    // A leftover action shows that the menu is cleared before it is filled.
    menu.addAction(QStringLiteral("left over"));
    const QString german = m_files->filePath("German.LNG");
    FillLanguageMenu(&menu, m_files->path(), german, choose);
    QStringList captions;
    for (QAction* a : menu.actions()) captions << a->text();
    // Captions are the file base names. The & is doubled so it shows literally instead of marking
    // a shortcut.
    QCOMPARE(captions, (QStringList{"English", "German", "R&&D"}));
    QAction* english = menu.actions()[0];
    // The status tip holds the file's full path.
    QCOMPARE(english->statusTip(), m_files->filePath("English.lng"));
    QVERIFY(!english->isChecked());
    // The entry for the current language file is the checked one.
    QVERIFY(menu.actions()[1]->isChecked());
    english->trigger();
    // Triggering an entry passes its full path to the callback.
    QCOMPARE(chosen, QStringList{m_files->filePath("English.lng")});
  }

  void BuiltEnglishFileGivesTheBuiltInTexts() {
    const QString built = QStringLiteral(WENDLE_BUILT_LNG);
    QVERIFY2(QFileInfo::exists(built), qPrintable(built));

    QHash<QString, QString> builtIn;
    for (const QString& key : Catalog::Keys()) builtIn.insert(key, Catalog::Text(key));
    // Every catalog text and the dialog texts are overwritten first, so loading the built file
    // must itself restore each one.
    for (const QString& key : Catalog::Keys()) Catalog::SetWrittenText(key, QStringLiteral("x"));
    Catalog::TDialogTexts garbage;
    Catalog::SetDialogTexts(garbage);
    QVERIFY(LoadMessageCatalog(built));
    QVERIFY(LoadDialogTexts(built));
    for (const QString& key : Catalog::Keys()) QCOMPARE(Catalog::Text(key), builtIn.value(key));
    QVERIFY(Catalog::DialogTexts() == Catalog::TDialogTexts::Defaults());

    // Each window, with every text first set to something else, gets back exactly the
    // texts it was built with.
    const auto roundTrip = [&](QWidget* reference, QWidget* window) {
      const QList<TWindowText> texts = WindowTexts(reference);
      const QString other = m_files->filePath("Other.lng");
      // The window's object name is the window name in each line.
      WriteFile(other, WindowLines(window->objectName(), texts, QStringLiteral("x")));
      TranslateWindow(window, other);
      QVERIFY(WindowTexts(window) != texts);
      TranslateWindow(window, built);
      QCOMPARE(WindowTexts(window), texts);
    };
    TForm1 mainReference, mainWindow;
    const QList<TWindowText> mainTexts = WindowTexts(&mainReference);
    // More than 200 texts guards against WindowTexts reporting only part of the main window.
    QVERIFY(mainTexts.size() > 200);
    // A few known entries must be present: the title under @SELF, an action's caption and hint, a
    // menu, a dock, a tab page and a button hint.
    for (const TWindowText& expected :
         {TWindowText{"@SELF", "Caption", mainReference.windowTitle()}, TWindowText{"actConnect", "Caption", "Connect"},
          TWindowText{"actConnect", "Hint", "Connect"}, TWindowText{"mnuFile", "Caption", "&File"},
          TWindowText{"dpConnection", "Caption", "Connection"}, TWindowText{"tsFields", "Caption", "Fields"},
          TWindowText{"ClientStateButton", "Hint", "Get client status"}})
      QVERIFY2(mainTexts.contains(expected), qPrintable(expected.component + '.' + expected.property));
    roundTrip(&mainReference, &mainWindow);
    TDialog connectionReference(TDialog::Mode::Direct), connection(TDialog::Mode::Direct);
    roundTrip(&connectionReference, &connection);
    TfrmChangeUser userReference(QString(), false), user(QString(), false);
    roundTrip(&userReference, &user);
    TfCharset charsetReference(3, {}, nullptr), charset(3, {}, nullptr);
    roundTrip(&charsetReference, &charset);
    TfrmSessions sessionsReference, sessions;
    QVERIFY(WindowTexts(&sessionsReference).contains(TWindowText{"btnRename", "Caption", "Rename"}));
    roundTrip(&sessionsReference, &sessions);
    TfrmSqlError sqlErrorReference{QString()}, sqlError{QString()};
    roundTrip(&sqlErrorReference, &sqlError);
    TfrmSettings settingsReference({}, TAppSettings()), settings({}, TAppSettings());
    QVERIFY(WindowTexts(&settingsReference).contains(TWindowText{"tsHighlighter", "Caption", "Highlighter"}));
    roundTrip(&settingsReference, &settings);
    TfrmToolbars toolbarsReference({}, {}), toolbars({}, {});
    roundTrip(&toolbarsReference, &toolbars);
  }

  void ShippedEnglishFileIsTheBuiltOne() {
    // The two files must match byte for byte.
    QVERIFY2(ReadFile(QStringLiteral(WENDLE_SHIPPED_LNG)) == ReadFile(QStringLiteral(WENDLE_BUILT_LNG)),
             "lang/English.lng differs from the English.lng the build writes: "
             "refresh it with `cmake --build <build folder> --target update_english_lng`");
  }

 private:
  // Back to the state before any start-up: built-in texts, no current language, no
  // remembered choice.
  static void ForgetLanguage() {
    // Clears the catalog, the dialog texts, the current language and the remembered choice.
    Catalog::Reset();
    Catalog::SetDialogTexts(Catalog::TDialogTexts::Defaults());
    SetLanguageFilePath(QString());
    const QString choiceFile = TDataFolders::LanguageChoiceFile();
    // The choice path may be a folder left by StartFailsWhenTheChoiceCannotBeWritten; that folder
    // is removed with its contents.
    if (QFileInfo(choiceFile).isDir())
      QDir(choiceFile).removeRecursively();
    else
      QFile::remove(choiceFile);
  }

  // Lives for the whole run, because the data folders point into it.
  QTemporaryDir m_home;
  std::unique_ptr<QTemporaryDir> m_files;
};

QTEST_MAIN(TestWindowTranslation)
#include "tst_window_translation.moc"
