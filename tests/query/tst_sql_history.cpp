/*
 * Tests TSqlHistory, the file-backed list of run statements, and TSqlHistoryCommands, which keeps
 * it in step with an editor, a TSqlHistoryBox and the previous/next actions. Cases cover the
 * one-line-per-entry file format with "~~" for breaks, the 51-entry cap, case-insensitive
 * duplicates and refused password or overlong texts. Others cover file mode 0600, unreadable
 * paths, folders and FIFOs, byte-exact foreign lines and merging with a second writer. init
 * deletes the history file before every case, so each case starts without one. The helpers read
 * the file back as bytes, as lines or as permission bits through POSIX stat.
 */
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <QAbstractItemView>
#include <QAction>

#include "core/sql_history.h"
#include "query/history_box.h"
#include "query/history_commands.h"
#include "query/sql_editor.h"
#include "support/test_server.h"

namespace {

// On an open failure it returns "<unreadable>", which never matches expected content.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Comparing the written size catches short writes; a failed check returns from this helper only.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

// The empty element after the final newline is dropped, so "a\nb\n" gives {"a", "b"}.
QStringList FileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<unreadable>")};
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Masking with 0777 keeps only the permission bits, so 0644 or 0600 compare directly; it returns
// -1 when stat fails.
int FileMode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

}  // namespace

class TestSqlHistory : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;
  QString m_file;

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    TestServer::UsePrivateHome(m_home);
  }

  // QtTest calls init before each test function, so no case sees a file left by another.
  void init() {
    m_file = m_home.filePath(QStringLiteral("history_sql.dat"));
    QFile::remove(m_file);
  }

  void multiLineTextsSurviveARestartOnOneFileLine() {
    {
      TSqlHistory h(m_file);
      QVERIFY(h.Load(nullptr));
      QCOMPARE(h.Count(), 0);
      QString error;
      // Each entry is written as it is added.
      QCOMPARE(h.Add("SELECT 1\nFROM dual", &error), TSqlHistory::TAddResult::Added);
      QVERIFY2(error.isEmpty(), qPrintable(error));
      // CRLF and a lone CR both become "~~" in the file.
      QCOMPARE(h.Add("SELECT 2\r\nFROM t\rWHERE x", &error), TSqlHistory::TAddResult::Added);
      QCOMPARE(h.Add("SELECT 'a~~b'", &error), TSqlHistory::TAddResult::Added);
    }
    // The block scope ends the first history before the file is read back, as at program exit.
    QCOMPARE(FileLines(m_file), QStringList({"SELECT 1~~FROM dual", "SELECT 2~~FROM t~~WHERE x", "SELECT 'a~~b'"}));

    TSqlHistory restarted(m_file);
    QVERIFY(restarted.Load(nullptr));
    QCOMPARE(restarted.Count(), 3);
    QCOMPARE(restarted.Position(), 2);  // each start begins at the newest entry
    // A "~~" the user typed comes back as a line break: the file cannot tell them apart.
    QCOMPARE(restarted.CurrentText(), QString("SELECT 'a\nb'"));
    QVERIFY(restarted.Previous());
    QCOMPARE(restarted.CurrentText(), QString("SELECT 2\nFROM t\nWHERE x"));
  }

  void keepsTheNewestFiftyPlusOne() {
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    for (int i = 0; i < 60; ++i) {
      QString error;
      QCOMPARE(h.Add(QStringLiteral("SELECT %1").arg(i), &error), TSqlHistory::TAddResult::Added);
      // The count grows with each addition until it reaches 51, then stays there.
      QCOMPARE(h.Count(), std::min(i + 1, 51));
    }
    // Of 60 additions the newest 51 are kept, so the oldest left is "SELECT 9" (60 - 51 = 9).
    QCOMPARE(h.Entries().first(), QString("SELECT 9"));
    QCOMPARE(h.Entries().last(), QString("SELECT 59"));
    QCOMPARE(FileLines(m_file), h.Entries());
  }

  void equalTextsInOtherLetterCaseAreOneEntry() {
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    QCOMPARE(h.Add("select * from t", nullptr), TSqlHistory::TAddResult::Added);
    QCOMPARE(h.Add("SELECT * FROM T", nullptr), TSqlHistory::TAddResult::Duplicate);
    QCOMPARE(h.Add("select * from t", nullptr), TSqlHistory::TAddResult::Duplicate);
    // Only letter case is ignored; the doubled blank makes this a new entry.
    QCOMPARE(h.Add("select *  from t", nullptr), TSqlHistory::TAddResult::Added);  // not the same text
    QCOMPARE(h.Entries(), QStringList({"select * from t", "select *  from t"}));
  }

  void passwordTextsAreNeverStored_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("create user") << "CREATE USER 'a'@'%' IDENTIFIED BY 'secret'" << false;
    QTest::newRow("lower case") << "alter user a identified by 'secret'" << false;
    QTest::newRow("set password") << "SET PASSWORD FOR a = PASSWORD('secret')" << false;
    // A password clause on any line, not only the first, keeps the text out.
    QTest::newRow("second line") << "SELECT 1;\ngrant all on *.* to a identified by 'x'" << false;
    QTest::newRow("replication") << "CHANGE MASTER TO MASTER_PASSWORD='x'" << false;
    QTest::newRow("plain") << "SELECT user FROM mysql.user" << true;
  }
  void passwordTextsAreNeverStored() {
    QFETCH(QString, text);
    QFETCH(bool, stored);
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    QCOMPARE(h.Add(text, nullptr), stored ? TSqlHistory::TAddResult::Added : TSqlHistory::TAddResult::Private);
    QCOMPARE(h.Count(), stored ? 1 : 0);
    // A refused text does not even create the file.
    QCOMPARE(QFile::exists(m_file), stored);
  }

  void theFileIsPrivateEvenWhenItWasNot() {
    {
      QFile old(m_file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("SELECT 0\n");
    }
    // The file starts readable by group and others (0644).
    QVERIFY(QFile::setPermissions(
        m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QCOMPARE(FileMode(m_file), 0644);
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    QCOMPARE(h.Add("SELECT 1", nullptr), TSqlHistory::TAddResult::Added);
    // Writing the history narrows the mode to 0600 and keeps the line that was already there.
    QCOMPARE(FileMode(m_file), 0600);
    QCOMPARE(FileLines(m_file), QStringList({"SELECT 0", "SELECT 1"}));

    // Clear recreates the missing file, again with mode 0600.
    QFile::remove(m_file);
    QVERIFY(h.Clear(nullptr));
    QCOMPARE(FileMode(m_file), 0600);
  }

  void clearedHistoryStaysEmptyAfterARestart() {
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    h.Add("SELECT 1", nullptr);
    QVERIFY(h.Clear(nullptr));
    TSqlHistory restarted(m_file);
    QVERIFY(restarted.Load(nullptr));
    QCOMPARE(restarted.Count(), 0);
    // An empty history reports position 0.
    QCOMPARE(restarted.Position(), 0);
  }

  void aWriteFailureKeepsTheEntryForTheRun() {
    TSqlHistory h(m_home.filePath("no-such-folder/history_sql.dat"));
    QVERIFY(h.Load(nullptr));
    QString error;
    // The add still counts as Added; the error names the path, and the entry is kept in memory.
    QCOMPARE(h.Add("SELECT 1", &error), TSqlHistory::TAddResult::Added);
    QVERIFY(error.contains("no-such-folder"));
    QCOMPARE(h.Entries(), QStringList({"SELECT 1"}));
  }

  void anUnreadableFileIsNeverOverwritten() {
    // A folder where the file should be cannot be read, whoever runs the test.
    QVERIFY(QDir().mkpath(m_file));
    QVERIFY(QFile::exists(m_file));
    TSqlHistory h(m_file);
    QString error;
    // Load fails with an error instead of treating the folder as an empty history.
    QVERIFY(!h.Load(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(h.Count(), 0);
    // Add keeps the entry in memory, reports an error and leaves the folder standing.
    QCOMPARE(h.Add("SELECT 1", &error), TSqlHistory::TAddResult::Added);
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(m_file).isDir());
    QVERIFY(QDir(m_file).removeRecursively());
  }

  // Each line is decoded on its own and written back as it was: a Latin-1 line or stray
  // bytes from another program cost neither themselves nor the UTF-8 lines.
  void entriesStayByteExact() {
    // Three lines: Latin-1, valid UTF-8, and stray bytes ending in CRLF.
    const QByteArray old = "SELECT 'caf\xe9'\nSELECT 'caf\xc3\xa9 \xe2\x9c\x93'\nSELECT '\xff\xfe\x80 x'\r\n";
    WriteBytes(m_file, old);
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    QCOMPARE(h.Entries().at(0), QString::fromLatin1("SELECT 'caf\xe9'"));
    QCOMPARE(h.Entries().at(1), QString::fromUtf8("SELECT 'caf\xc3\xa9 \xe2\x9c\x93'"));
    QString error;
    QCOMPARE(h.Add(QString::fromUtf8("SELECT '\xe2\x9c\x93'"), &error), TSqlHistory::TAddResult::Added);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Only the CRLF of the third line comes back as LF; every other byte is unchanged.
    QCOMPARE(FileBytes(m_file),
             QByteArray("SELECT 'caf\xe9'\nSELECT 'caf\xc3\xa9 \xe2\x9c\x93'\nSELECT '\xff\xfe\x80 x'\n"
                        "SELECT '\xe2\x9c\x93'\n"));
  }

  // Two running programs: each write re-reads the file, so neither loses the other's entries.
  void twoRunningProgramsKeepEachOthersEntries() {
    TSqlHistory first(m_file), second(m_file);
    QVERIFY(first.Load(nullptr));
    QVERIFY(second.Load(nullptr));
    QString error;
    // The three additions alternate between the two instances, each writing the shared file.
    QCOMPARE(first.Add("SELECT 'first 1'", &error), TSqlHistory::TAddResult::Added);
    QCOMPARE(second.Add("SELECT 'second'", &error), TSqlHistory::TAddResult::Added);
    QCOMPARE(first.Add("SELECT 'first 2'", &error), TSqlHistory::TAddResult::Added);
    // The same text in other letter case, which only the file holds yet: still one entry.
    second.Add("select 'FIRST 2'", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList all = {"SELECT 'first 1'", "SELECT 'second'", "SELECT 'first 2'"};
    // The file and both instances end with the same three entries in order of addition.
    QCOMPARE(FileLines(m_file), all);
    QCOMPARE(first.Entries(), all);
    QCOMPARE(second.Entries(), all);
  }

  // A FIFO in place of the file would block the program for ever on open.
  void aFifoInPlaceOfTheFileIsNotWaitedFor() {
    // mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(m_file).constData(), 0600), 0);
    TSqlHistory h(m_file);
    QString error;
    QVERIFY(!h.Load(&error));
    QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    QCOMPARE(h.Add("SELECT 1", &error), TSqlHistory::TAddResult::Added);
    QVERIFY(!error.isEmpty());
    // The FIFO is still in place; nothing replaced it with a regular file.
    QVERIFY(QFileInfo(m_file).isFile() == false && QFileInfo::exists(m_file));
    QFile::remove(m_file);
  }

  // A huge statement is neither added nor, when some other writer put it there, held.
  void overlongTextsAreNotKept() {
    // The added quotes put this 9 bytes over kMaxEntryBytes ("SELECT '" is 8 bytes, "'" 1).
    const QString huge = QStringLiteral("SELECT '") + QString(TSqlHistory::kMaxEntryBytes, QLatin1Char('x')) + "'";
    // The file holds one line with two huge texts, and a final huge line without a newline; Load
    // must drop both.
    WriteBytes(m_file, "SELECT 1\n" + huge.toUtf8() + huge.toUtf8() + "\nSELECT 3\n" + huge.toUtf8());
    {
      TSqlHistory h(m_file);
      QVERIFY(h.Load(nullptr));
      QCOMPARE(h.Entries(), QStringList({"SELECT 1", "SELECT 3"}));
      QCOMPARE(h.Add(huge, nullptr), TSqlHistory::TAddResult::TooLong);
      // Many short characters that become too many bytes count as well.
      QCOMPARE(h.Add(QString(TSqlHistory::kMaxEntryBytes / 2, QChar(0x2713)), nullptr),
               TSqlHistory::TAddResult::TooLong);
      QCOMPARE(h.Add("SELECT 4", nullptr), TSqlHistory::TAddResult::Added);
    }
    QCOMPARE(FileLines(m_file), QStringList({"SELECT 1", "SELECT 3", "SELECT 4"}));

    // The journal is told why the text is missing.
    TSqlEditor editor;
    // The box and both actions are null; the commands run with the editor alone.
    TSqlHistoryCommands commands(m_file, &editor, nullptr, nullptr, nullptr);
    QSignalSpy notice(&commands, &TSqlHistoryCommands::Notice);
    commands.Start();
    commands.AddText(huge);
    QCOMPARE(notice.count(), 1);
    QVERIFY(notice.at(0).at(0).toString().contains("not added to the SQL history"));
  }

  void displayLines_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("line");
    // Index 0 is shown as "1." padded with two blanks, runs of blanks shrink to one, and "~~"
    // shows as ¶.
    QTest::newRow("short number padded") << 0 << "SELECT   1~~FROM t" << QString::fromUtf8("1.  SELECT 1 ¶ FROM t");
    // A two-digit number gets one blank after its dot.
    QTest::newRow("two digits") << 9 << "x"
                                << "10. x";
    // Blanks around a break shrink to one on each side of the ¶.
    QTest::newRow("blanks around break") << 50 << "a ~~ b" << QString::fromUtf8("51. a ¶ b");
  }
  void displayLines() {
    QFETCH(int, index);
    QFETCH(QString, entry);
    QFETCH(QString, line);
    QCOMPARE(TSqlHistory::DisplayLine(index, entry), line);
  }

  // From an empty history, every statement run becomes the current entry, so "Previous"
  // is on from the second one; the list opens under its box.
  void additionsFromAnEmptyHistory() {
    TSqlEditor editor;
    QWidget window;
    // The window owns the box through its parent.
    auto* box = new TSqlHistoryBox(&window);
    box->move(300, 40);
    window.resize(700, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction prior, next;
    TSqlHistoryCommands commands(m_file, &editor, box, &prior, &next);
    commands.Start();
    commands.SetConnected(true);
    // With an empty history there is nothing earlier, even while connected.
    QVERIFY(!prior.isEnabled());
    for (int i = 1; i <= 6; ++i) commands.AddText(QString("SELECT %1").arg(i));
    // Six additions make entry 5, the newest, the current one.
    QCOMPARE(box->currentIndex(), 5);
    QVERIFY(prior.isEnabled());
    QVERIFY(!next.isEnabled());
    commands.Previous();
    QCOMPARE(EditorText(&editor), QString("SELECT 5"));

    box->showPopup();
    const QWidget* popup = box->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // The popup's top-left corner must sit at the box's bottom-left in global coordinates.
    QCOMPARE(popup->geometry().topLeft(), box->mapToGlobal(QPoint(0, box->height())));
    box->hidePopup();
  }

  // The commands keep the editor, the box and the two move commands in step.
  void commandsMoveThroughTheHistory() {
    {
      QFile f(m_file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Three entries on disk, the second holding a break.
      f.write("SELECT 1\nSELECT 2~~FROM t\nSELECT 3\n");
    }
    TSqlEditor editor;
    editor.setText("unsaved work");
    TSqlHistoryBox box;
    QAction prior, next;
    TSqlHistoryCommands commands(m_file, &editor, &box, &prior, &next);
    QSignalSpy failed(&commands, &TSqlHistoryCommands::Failed);

    commands.Start();
    // Start puts the newest entry into the editor, replacing its text.
    QCOMPARE(EditorText(&editor), QString("SELECT 3"));
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentIndex(), 2);
    QVERIFY(!prior.isEnabled());  // not connected
    commands.SetConnected(true);
    QVERIFY(prior.isEnabled());
    QVERIFY(!next.isEnabled());

    commands.Previous();
    QCOMPARE(EditorText(&editor), QString("SELECT 2\nFROM t"));
    QCOMPARE(box.currentIndex(), 1);
    QVERIFY(prior.isEnabled());
    QVERIFY(next.isEnabled());

    emit box.activated(0);  // the user's choice in the box
    QCOMPARE(EditorText(&editor), QString("SELECT 1"));
    // At the first entry, Previous is off and Next stays on.
    QVERIFY(!prior.isEnabled());
    QVERIFY(next.isEnabled());
    commands.Previous();  // nowhere to go
    QCOMPARE(EditorText(&editor), QString("SELECT 1"));

    // Replacing the text is one undo step each, so the user's own text is not lost.
    editor.undo();
    editor.undo();
    editor.undo();
    QCOMPARE(EditorText(&editor), QString("unsaved work"));

    editor.setText("SELECT 4");
    // The editor's text is added as a new entry and written to the file.
    commands.AddToHistory();
    QCOMPARE(box.count(), 4);
    QCOMPARE(box.currentIndex(), 3);  // the statement just run is the current entry
    QCOMPARE(box.currentText(), TSqlHistory::DisplayLine(3, "SELECT 4"));
    QVERIFY(prior.isEnabled());
    QVERIFY(!next.isEnabled());
    QCOMPARE(FileLines(m_file).last(), QString("SELECT 4"));

    commands.SetConnected(false);
    // Disconnecting turns the move actions off.
    QVERIFY(!next.isEnabled());

    commands.SetConnected(true);
    commands.Clear();
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.currentIndex(), -1);
    QVERIFY(!prior.isEnabled());
    QVERIFY(!next.isEnabled());
    // Clear empties the file to 0 bytes instead of deleting it.
    QCOMPARE(QFileInfo(m_file).size(), 0);
    // No step in this sequence emits Failed.
    QCOMPARE(failed.count(), 0);
  }
};

QTEST_MAIN(TestSqlHistory)
#include "tst_sql_history.moc"
