#include <QtTest>

#include <QAction>
#include <sys/stat.h>

#include "query/history_box.h"
#include "query/history_commands.h"
#include "query/sql_editor.h"
#include "core/sql_history.h"
#include "support/test_server.h"

namespace {

QStringList FileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<unreadable>")};
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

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
      QCOMPARE(h.Add("SELECT 1\nFROM dual", &error), TSqlHistory::TAddResult::Added);
      QVERIFY2(error.isEmpty(), qPrintable(error));
      QCOMPARE(h.Add("SELECT 2\r\nFROM t\rWHERE x", &error), TSqlHistory::TAddResult::Added);
      QCOMPARE(h.Add("SELECT 'a~~b'", &error), TSqlHistory::TAddResult::Added);
    }
    QCOMPARE(FileLines(m_file),
             QStringList({"SELECT 1~~FROM dual", "SELECT 2~~FROM t~~WHERE x", "SELECT 'a~~b'"}));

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
      QCOMPARE(h.Count(), std::min(i + 1, 51));
    }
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
    QCOMPARE(h.Add("select *  from t", nullptr), TSqlHistory::TAddResult::Added);  // not the same text
    QCOMPARE(h.Entries(), QStringList({"select * from t", "select *  from t"}));
  }

  void passwordTextsAreNeverStored_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::newRow("create user") << "CREATE USER 'a'@'%' IDENTIFIED BY 'secret'" << false;
    QTest::newRow("lower case") << "alter user a identified by 'secret'" << false;
    QTest::newRow("set password") << "SET PASSWORD FOR a = PASSWORD('secret')" << false;
    QTest::newRow("second line") << "SELECT 1;\ngrant all on *.* to a identified by 'x'" << false;
    QTest::newRow("plain") << "SELECT user FROM mysql.user" << true;
  }
  void passwordTextsAreNeverStored() {
    QFETCH(QString, text);
    QFETCH(bool, stored);
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    QCOMPARE(h.Add(text, nullptr), stored ? TSqlHistory::TAddResult::Added : TSqlHistory::TAddResult::Private);
    QCOMPARE(h.Count(), stored ? 1 : 0);
    QCOMPARE(QFile::exists(m_file), stored);
  }

  void theFileIsPrivateEvenWhenItWasNot() {
    {
      QFile old(m_file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("SELECT 0\n");
    }
    QVERIFY(QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther));
    QCOMPARE(FileMode(m_file), 0644);
    TSqlHistory h(m_file);
    QVERIFY(h.Load(nullptr));
    QCOMPARE(h.Add("SELECT 1", nullptr), TSqlHistory::TAddResult::Added);
    QCOMPARE(FileMode(m_file), 0600);
    QCOMPARE(FileLines(m_file), QStringList({"SELECT 0", "SELECT 1"}));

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
    QCOMPARE(restarted.Position(), 0);
  }

  void aWriteFailureKeepsTheEntryForTheRun() {
    TSqlHistory h(m_home.filePath("no-such-folder/history_sql.dat"));
    QVERIFY(h.Load(nullptr));
    QString error;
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
    QVERIFY(!h.Load(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(h.Count(), 0);
    QCOMPARE(h.Add("SELECT 1", &error), TSqlHistory::TAddResult::Added);
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(m_file).isDir());
    QVERIFY(QDir(m_file).removeRecursively());
  }

  void displayLines_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("line");
    QTest::newRow("short number padded") << 0 << "SELECT   1~~FROM t" << QString::fromUtf8("1.  SELECT 1 ¶ FROM t");
    QTest::newRow("two digits") << 9 << "x" << "10. x";
    QTest::newRow("blanks around break") << 50 << "a ~~ b" << QString::fromUtf8("51. a ¶ b");
  }
  void displayLines() {
    QFETCH(int, index);
    QFETCH(QString, entry);
    QFETCH(QString, line);
    QCOMPARE(TSqlHistory::DisplayLine(index, entry), line);
  }

  // The commands keep the editor, the box and the two move commands in step.
  void commandsMoveThroughTheHistory() {
    {
      QFile f(m_file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("SELECT 1\nSELECT 2~~FROM t\nSELECT 3\n");
    }
    TSqlEditor editor;
    editor.setText("unsaved work");
    TSqlHistoryBox box;
    QAction prior, next;
    TSqlHistoryCommands commands(m_file, &editor, &box, &prior, &next);
    QSignalSpy failed(&commands, &TSqlHistoryCommands::Failed);

    commands.Start();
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
    commands.AddToHistory();
    QCOMPARE(box.count(), 4);
    QCOMPARE(box.currentIndex(), 0);  // the position does not move on an addition
    QCOMPARE(FileLines(m_file).last(), QString("SELECT 4"));

    commands.SetConnected(false);
    QVERIFY(!next.isEnabled());

    commands.SetConnected(true);
    commands.Clear();
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.currentIndex(), -1);
    QVERIFY(!prior.isEnabled());
    QVERIFY(!next.isEnabled());
    QCOMPARE(QFileInfo(m_file).size(), 0);
    QCOMPARE(failed.count(), 0);
  }
};

QTEST_MAIN(TestSqlHistory)
#include "tst_sql_history.moc"
