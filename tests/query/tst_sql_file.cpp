/*
 * Tests loading SQL files into the editor and saving editor text back to disk. It covers how line
 * ends, trailing whitespace, byte-order marks, UTF-16, zero bytes and invalid UTF-8 turn into
 * editor text, and which bytes a save then writes. Failed loads and saves must leave the editor's
 * text, modified flag and undo stack as they were. Saving must replace an existing file whole and
 * leave the group and other read bits clear.
 */
#include <QtTest>

#include "query/sql_editor.h"
#include "query/sql_file.h"
#include "support/test_server.h"

namespace {

// On an open failure it returns "<unreadable>", so a byte comparison fails with a visible value.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY inside a void helper returns from the helper only; the calling case goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class TestSqlFile : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
  }

  // What a file's bytes become in the editor, and what saving that writes back.
  void loadAndSave_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("fallback");
    // Multibyte UTF-8 is kept; the final newline is dropped on load and put back on save.
    QTest::newRow("utf-8") << QByteArray("SELECT 'ä€';\nSELECT 2;\n") << QString::fromUtf8("SELECT 'ä€';\nSELECT 2;")
                           << QByteArray("SELECT 'ä€';\nSELECT 2;\n") << false;
    // Both CRLF and a lone CR become LF.
    QTest::newRow("crlf and cr") << QByteArray("a\r\nb\rc\r\n") << "a\nb\nc" << QByteArray("a\nb\nc\n") << false;
    // Whitespace and blank lines at the end of the text are removed, while blanks inside the text
    // are kept.
    QTest::newRow("trailing blanks and breaks")
        << QByteArray("SELECT 1  \n  x \n\n \t\n") << "SELECT 1  \n  x" << QByteArray("SELECT 1  \n  x\n") << false;
    // The byte-order mark is dropped, and saving writes plain UTF-8 without it.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFSELECT 1") << "SELECT 1" << QByteArray("SELECT 1\n")
                                     << false;
    // The length is given explicitly because the literal holds zero bytes; the text is saved back
    // as UTF-8.
    QTest::newRow("utf-16 with mark") << QByteArray("\xFF\xFEx\0=\0\xE4\0", 8) << QString::fromUtf8("x=ä")
                                      << QByteArray("x=\xC3\xA4\n") << false;
    // An embedded zero byte survives both load and save.
    QTest::newRow("zero byte") << QByteArray("SELECT 'a\0b'", 12) << QString::fromUtf8("SELECT 'a\0b'", 12)
                               << QByteArray("SELECT 'a\0b'\n", 13) << false;
    // This is the only row whose load must produce a notice; the bytes are read as Latin-1 and
    // saved as UTF-8.
    QTest::newRow("invalid utf-8 read as latin-1")
        << QByteArray("SELECT 'caf\xE9' -- \x80\xFF") << QString::fromLatin1("SELECT 'caf\xE9' -- \x80\xFF")
        << QByteArray("SELECT 'caf\xC3\xA9' -- \xC2\x80\xC3\xBF\n") << true;
    // An empty file loads as empty text, and saving writes no bytes, not even a newline.
    QTest::newRow("empty") << QByteArray() << "" << QByteArray() << false;
  }
  void loadAndSave() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    QFETCH(bool, fallback);
    const QString in = m_home.filePath("in.sql");
    const QString out = m_home.filePath("out.sql");
    WriteBytes(in, bytes);

    TSqlEditor editor;
    // Earlier text lets the undo check below prove that loading is a single step.
    editor.setText("previous text");
    QString error, notice;
    QVERIFY2(LoadSqlIntoBox(&editor, in, &error, &notice), qPrintable(error));
    QCOMPARE(EditorText(&editor), text);
    QCOMPARE(!notice.isEmpty(), fallback);
    // Freshly loaded text counts as unmodified.
    QVERIFY(!editor.isModified());

    QVERIFY2(SaveSqlFromBox(&editor, out, &error), qPrintable(error));
    QCOMPARE(ReadBytes(out), saved);

    // Loading is one undo step: the previous text is not lost.
    editor.undo();
    QCOMPARE(EditorText(&editor), QString("previous text"));
  }

  void failuresKeepTheEditorText_data() {
    QTest::addColumn<bool>("load");
    QTest::addColumn<QString>("path");
    // Cases that fail for every user, root included.
    QTest::newRow("load: missing file") << true << "missing.sql";
    QTest::newRow("load: a folder") << true << "folder";
    QTest::newRow("save: missing folder") << false << "nowhere/out.sql";
    // The parent path is a regular file, so no folder can hold the target.
    QTest::newRow("save: folder under a file") << false << "plain.txt/out.sql";
    QTest::newRow("save: onto a folder") << false << "folder";
  }
  void failuresKeepTheEditorText() {
    QFETCH(bool, load);
    QFETCH(QString, path);
    // Both fixtures are made for every row, so each path kind exists when needed.
    QVERIFY(QDir(m_home.path()).mkpath("folder"));
    WriteBytes(m_home.filePath("plain.txt"), "x");
    const QString full = m_home.filePath(path);

    TSqlEditor editor;
    editor.setText("SELECT 1;\nkeep me");
    // The flag is set so the check can show that a failure leaves it alone.
    editor.setModified(true);
    QString error, notice;
    const bool ok = load ? LoadSqlIntoBox(&editor, full, &error, &notice) : SaveSqlFromBox(&editor, full, &error);
    QVERIFY(!ok);
    QVERIFY2(error.contains(full), qPrintable(error));
    QCOMPARE(EditorText(&editor), QString("SELECT 1;\nkeep me"));
    QVERIFY(editor.isModified());
    // A failed load or save adds nothing to the undo stack.
    QVERIFY(!editor.isUndoAvailable());
    // plain.txt must still be 1 byte, so the folder-under-a-file case did not touch it.
    QCOMPARE(QFileInfo(m_home.filePath("plain.txt")).size(), 1);
  }

  void savingReplacesAnExistingFileWhole() {
    const QString path = m_home.filePath("existing.sql");
    // The old content is longer than the new, so any leftover tail would show in the bytes read
    // back.
    WriteBytes(path, "a much longer old text that must not leave a tail\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    TSqlEditor editor;
    editor.setText("SELECT 1");
    QString error;
    QVERIFY2(SaveSqlFromBox(&editor, path, &error), qPrintable(error));
    QCOMPARE(ReadBytes(path), QByteArray("SELECT 1\n"));
    // After the save, the group and other read bits must be clear.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  }
};

QTEST_MAIN(TestSqlFile)
#include "tst_sql_file.moc"
