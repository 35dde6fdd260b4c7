/*
 * Tests reading language files without any window. LoadMessageCatalog fills Catalog from a file's
 * message section, LoadDialogTexts fills the dialog texts, and RecordLanguageChoice and
 * ChosenLanguageFile store and look up each window's language in a choice file located through
 * TDataFolders. initTestCase points HOME and XDG_CONFIG_HOME at a temporary folder so the choice
 * file lands there. init resets the catalog and the dialog texts, removes the choice file and
 * gives each test a new folder for language files, so no test sees another's results.
 */
#include <QtTest>

#include <QTemporaryDir>
#include <memory>

#include "core/catalog.h"
#include "core/language_file.h"
#include "platform/data_folders.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  // Truncate replaces any earlier content, so a test can rewrite the same file and load it again.
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  file.write(bytes);
}

}  // namespace

// Reading language files without any window: the message catalog, the language choice
// file. Translating windows is tested in tests/shell/tst_window_translation.cpp.
class TestLanguageFile : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    // This is set before any test uses TDataFolders, so the choice file's path resolves under the
    // temporary home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
  }

  void init() {
    Catalog::Reset();
    Catalog::SetDialogTexts(Catalog::TDialogTexts::Defaults());
    QFile::remove(TDataFolders::LanguageChoiceFile());
    // Replacing the pointer deletes the previous temporary folder together with its files.
    m_files.reset(new QTemporaryDir);
    QVERIFY(m_files->isValid());
  }

  void LoadMessageCatalogReadsMsgSection() {
    const QString file = m_files->filePath("German.lng");
    // This file tests the parser's rules: CRLF and LF line endings both work; the key matches
    // without regard to case; spaces around keys and values are trimmed; a quoted value keeps its
    // inner spaces and loses its quotes; the first of two equal keys wins; lines without a name
    // are skipped; and entries under the later section are read as well. "~~" becomes a line break
    // in one value but stays as written in another.
    WriteFile(file,
              "\xEF\xBB\xBF; a comment line\n"
              "[msg]\r\n"
              "  MSGTEXTNOTFOUND =  Nichts gefunden  \r\n"
              "msgSameTable=Gleich.~~Abbruch\n"
              "msgConfirmCpt=Best\xC3\xA4tigung~~x\n"
              "cptErrorHeader=\n"
              "msgConfirmDropDB=\"  Datenbank %s l\xC3\xB6schen?  \"\n"
              "msgConfirmDropDB=second value of a name is not read\n"
              "a line without an equals sign\n"
              "=\n"
              "[Translations]\n"
              "user@example.com=Prozedur \xC3\xA4ndern\n");
    QVERIFY(LoadMessageCatalog(file));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("Nichts gefunden"));
    QCOMPARE(Catalog::Text("msgSameTable"), QStringLiteral("Gleich.\nAbbruch"));
    QCOMPARE(Catalog::Text("msgConfirmCpt"), QStringLiteral("Bestätigung~~x"));
    QCOMPARE(Catalog::Text("cptErrorHeader"), QString());
    QCOMPARE(Catalog::Text("msgConfirmDropDB"), QStringLiteral("  Datenbank %s löschen?  "));
    QCOMPARE(Catalog::Text("user@example.com"), QStringLiteral("Prozedur ändern"));
    // Keys the file lacks: their defaults, line breaks resolved, "Stored Procs" for the one.
    QCOMPARE(Catalog::Text("msgHelpNotFound"), QStringLiteral("Help file not found\n"));
    QCOMPARE(Catalog::Text("cptStoredProcs"), QStringLiteral("Stored Procs"));

    // A file in an 8-bit code page rather than UTF-8.
    WriteFile(file, "[Msg]\nmsgTextNotFound=Nicht gefunden \xFC\n");
    QVERIFY(LoadMessageCatalog(file));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("Nicht gefunden ü"));
  }

  void MissingFileChangesNothing() {
    const QString file = m_files->filePath("German.lng");
    WriteFile(file, "[Msg]\nmsgTextNotFound=Nichts gefunden\n[Dialogs]\nCaptions1=Fehler\n");
    QVERIFY(LoadMessageCatalog(file));
    QVERIFY(LoadDialogTexts(file));
    // A file that cannot be read returns false and leaves the texts from the earlier load in
    // place, as the checks below show.
    QVERIFY(!LoadMessageCatalog(m_files->filePath("Gone.lng")));
    QVERIFY(!LoadDialogTexts(m_files->filePath("Gone.lng")));
    QVERIFY(!LoadMessageCatalog(QString()));
    QCOMPARE(Catalog::Text("msgTextNotFound"), QStringLiteral("Nichts gefunden"));
    QCOMPARE(Catalog::DialogTexts().captions[Catalog::dcError], QStringLiteral("Fehler"));
  }

  void choiceFileKeepsEveryWindowsLanguage() {
    // The folder of the choice file does not exist yet: recording creates it.
    QString error;
    // The first recording has to create the choice file's folder under the temporary home.
    QVERIFY2(RecordLanguageChoice("Form1", "/lang/German.lng", &error), qPrintable(error));
    QVERIFY2(RecordLanguageChoice("frmSessions", "/lang/French.lng", &error), qPrintable(error));
    // Window names are matched without regard to letter case: this replaces Form1's.
    QVERIFY2(RecordLanguageChoice("FORM1", "/lang/Dutch.lng", &error), qPrintable(error));
    // Looking a window up is also case-insensitive, and a window with no recorded choice gets the
    // fallback passed in.
    QCOMPARE(ChosenLanguageFile("form1", "fallback"), QStringLiteral("/lang/Dutch.lng"));
    QCOMPARE(ChosenLanguageFile("frmSessions", "fallback"), QStringLiteral("/lang/French.lng"));
    QCOMPARE(ChosenLanguageFile("frmOther", "fallback"), QStringLiteral("fallback"));
  }

  void choiceFileThatCannotBeWrittenGivesTheReason() {
    // A directory at the file's path makes opening it for writing fail, so the call must return
    // false with the path in its message.
    QVERIFY(QDir().mkpath(TDataFolders::LanguageChoiceFile()));  // a folder where the file belongs
    QString error;
    QVERIFY(!RecordLanguageChoice("Form1", "/lang/German.lng", &error));
    QVERIFY2(error.contains(TDataFolders::LanguageChoiceFile()), qPrintable(error));
    // init removes the file with QFile::remove, which would not delete a directory, so the test
    // removes the directory itself.
    QVERIFY(QDir(TDataFolders::LanguageChoiceFile()).removeRecursively());
  }

 private:
  QTemporaryDir m_home;
  std::unique_ptr<QTemporaryDir> m_files;
};

QTEST_GUILESS_MAIN(TestLanguageFile)
#include "tst_language_file.moc"
