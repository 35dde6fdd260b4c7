#include <QtTest>

#include <QCheckBox>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "settings/app_settings.h"
#include "platform/data_folders.h"
#include "dialog_answerer.h"
#include "shell/main_window.h"
#include "test_server.h"
#include "mysql/mysql_client.h"
#include "core/password_mask.h"
#include "shell/sql_error_dialog.h"

namespace {

QString ReadLog() {
  QFile f(TDataFolders::ErrorLogFile());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// The Output panel: journal lines with passwords masked, the Messages list from the
// server's warnings, and the reporting of failed statements.
class TestJournal : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* v : {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"})
      if (Env(v).isEmpty()) QFAIL(qPrintable(QString("%1 is not set: run the tests through scripts/test").arg(v)));
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    QString error;
    QVERIFY2(TDataFolders::Prepare(&error), qPrintable(error));
  }

  void init() {
    Settings() = TAppSettings();
    QFile::remove(TDataFolders::ErrorLogFile());
  }

  void passwordLiteralsAreMasked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("create user") << "CREATE USER 'a'@'%' IDENTIFIED BY 'se''cr\\'et'"
                                 << "CREATE USER 'a'@'%' IDENTIFIED BY '***'";
    QTest::newRow("hash") << "GRANT ALL ON *.* TO u IDENTIFIED BY PASSWORD '*ABC'"
                          << "GRANT ALL ON *.* TO u IDENTIFIED BY PASSWORD '***'";
    QTest::newRow("plugin") << "ALTER USER u IDENTIFIED VIA ed25519 USING PASSWORD('x')"
                            << "ALTER USER u IDENTIFIED VIA ed25519 USING PASSWORD('***')";
    QTest::newRow("set password") << "SET PASSWORD FOR 'bob'@'%' = PASSWORD(\"pw\")"
                                  << "SET PASSWORD FOR 'bob'@'%' = PASSWORD('***')";
    QTest::newRow("set password hash") << "SET PASSWORD FOR 'bob'@'%' = '*94BD'"
                                       << "SET PASSWORD FOR 'bob'@'%' = '***'";
    QTest::newRow("lower case, two statements")
        << "create user x identified by 'a'; alter user y identified by 'b'"
        << "create user x identified by '***'; alter user y identified by '***'";
    QTest::newRow("replication") << "CHANGE MASTER TO MASTER_USER='r', MASTER_PASSWORD='rp'"
                                 << "CHANGE MASTER TO MASTER_USER='r', MASTER_PASSWORD='***'";
    QTest::newRow("nothing to mask") << "SELECT 'password' FROM t" << "SELECT 'password' FROM t";
  }
  void passwordLiteralsAreMasked() {
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(MaskPasswords(text), masked);
  }

  void failedStatementGoesToJournalDialogAndLog() {
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QVERIFY(w.OutputDock()->isVisible());
    DialogAnswerer answers;
    const QString bad = "CREATE USER 'x'@'%' IDENTIFIED BY 'topsecret' BROKEN";
    QVERIFY(!w.Client()->Execute(bad));
    const QString error = w.Client()->LastError();

    // First failure: the error dialog; ticking its box and pressing OK silences it.
    answers.Push([](QWidget* d) {
      auto* dialog = qobject_cast<TfrmSqlError*>(d);
      QVERIFY(dialog);
      dialog->findChild<QCheckBox*>("chkNeverShow")->setChecked(true);
      dialog->accept();
    });
    w.ReportSqlError(bad);
    QCOMPARE(answers.Pending(), 0);
    QCOMPARE(w.JournalLines().last(), error);
    QVERIFY(!Settings().displayErrorDialogs);

    const QStringList log = ReadLog().split('\n');
    QVERIFY(log.size() >= 4);
    QCOMPARE(log[1], QString("SQL: CREATE USER 'x'@'%' IDENTIFIED BY '***' BROKEN"));
    QCOMPARE(log[2], QString("(%1) %2").arg(w.Client()->LastErrorNumber()).arg(error));
    QCOMPARE(log[3], QString(" "));
    QVERIFY(!ReadLog().contains("topsecret"));
    QCOMPARE(QFile(TDataFolders::ErrorLogFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());

    // Second failure: journal and log only.
    w.ReportSqlError(bad);
    QTest::qWait(100);
    QVERIFY(answers.boxes.isEmpty());
    QCOMPARE(ReadLog().count("SQL: "), 2);

    // With the Output panel hidden, the task dialog shows even with dialogs switched off.
    w.OutputDock()->hide();
    w.ReportSqlError(bad);
    QTRY_COMPARE(answers.boxes.size(), 1);
    QCOMPARE(answers.boxes[0], "Error|MySQL Error|" + error);
  }

  void failingLogWriteDoesNotEndTheCommand() {
    TForm1 w;
    w.show();
    DialogAnswerer answers;
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    Settings().displayErrorDialogs = false;
    // A folder where the log file should be: the write fails, reporting goes on.
    QDir().mkpath(TDataFolders::ErrorLogFile());
    QVERIFY(!w.Client()->Execute("SELEC 1"));
    w.ReportSqlError("SELEC 1");
    QVERIFY(w.JournalLines().last().contains("syntax"));
    QVERIFY(answers.boxes.isEmpty());
    QDir().rmdir(TDataFolders::ErrorLogFile());
  }

  void warningsFillTheMessagesList() {
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QTabWidget* pages = w.OutputPages();
    const int journalPage = pages->indexOf(w.Journal());
    pages->setCurrentIndex(journalPage);

    // Notes only: the list fills, the page stays where it was.
    QVERIFY(w.Client()->Execute("DROP TABLE IF EXISTS no_such_db_here.no_such_table"));
    QVERIFY(w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 1);
    QCOMPARE(w.MessagesList()->topLevelItem(0)->text(0), QString("Note"));
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 2);
    QCOMPARE(pages->currentIndex(), journalPage);

    // Warnings.
    QVERIFY(w.Client()->Execute("DO CAST('12abc' AS UNSIGNED), 1/0"));
    QVERIFY(w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 2);
    QCOMPARE(w.MessagesList()->topLevelItem(0)->text(0), QString("Warning"));
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 1);

    // An error row makes the Messages page the current one.
    QVERIFY(!w.Client()->Execute("SELECT * FROM no_such_db_here.t"));
    QVERIFY(w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItem(0)->text(0), QString("Error"));
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 0);
    QCOMPARE(pages->currentWidget(), w.MessagesList());
    QVERIFY(w.Client()->LastError().isEmpty());

    // Switched off: the list keeps its rows and nothing is read.
    Settings().doShowWarnings = false;
    QVERIFY(w.Client()->Execute("DO 1/0"));
    QVERIFY(!w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 1);

    // Clear messages empties it.
    QAction* clear = w.MessagesList()->actions().value(0);
    QVERIFY(clear);
    clear->trigger();
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 0);
  }

  void unhandledErrorsReachTheJournal() {
    TForm1 w;
    w.ReportUnhandledError("bad_alloc");
    QCOMPARE(w.JournalLines().last(), QString("Unexpected error: bad_alloc"));
    QVERIFY(ReadLog().contains("bad_alloc"));
  }

 private:
  QTemporaryDir m_home;
};

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
