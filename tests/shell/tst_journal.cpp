#include <QtTest>

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "core/password_mask.h"
#include "dialog_answerer.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"
#include "shell/sql_error_dialog.h"
#include "support/test_server.h"

namespace {

QString ReadLog() {
  QFile f(TDataFolders::ErrorLogFile());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Sends a statement through the window's statement flow, neither journalled nor reported,
// and gives back its failure (not set when it succeeded).
TSqlError Send(TForm1& w, const QString& sql) { return w.Session()->Flow()->Read(sql).Failure(); }

}  // namespace

// The Output panel: journal lines with passwords masked, the Messages list from the
// server's warnings, and the reporting of failed statements.
class TestJournal : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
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
    QTest::newRow("nothing to mask") << "SELECT 'password' FROM t"
                                     << "SELECT 'password' FROM t";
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
    const TSqlError failure = Send(w, bad);
    QVERIFY(failure.IsSet());
    const QString error = failure.text;

    // First failure: the error dialog; ticking its box and pressing OK silences it.
    answers.Push([](QWidget* d) {
      auto* dialog = qobject_cast<TfrmSqlError*>(d);
      QVERIFY(dialog);
      dialog->findChild<QCheckBox*>("chkNeverShow")->setChecked(true);
      dialog->accept();
    });
    w.ReportSqlError(bad, failure);
    QCOMPARE(answers.Pending(), 0);
    QCOMPARE(w.JournalLines().last(), error);
    QVERIFY(!Settings().displayErrorDialogs);

    const QStringList log = ReadLog().split('\n');
    QVERIFY(log.size() >= 4);
    QCOMPARE(log[1], QString("SQL: CREATE USER 'x'@'%' IDENTIFIED BY '***' BROKEN"));
    QCOMPARE(log[2], QString("(%1) %2").arg(failure.number).arg(error));
    QCOMPARE(log[3], QString(" "));
    QVERIFY(!ReadLog().contains("topsecret"));
    QCOMPARE(QFile(TDataFolders::ErrorLogFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());

    // Second failure: journal and log only.
    w.ReportSqlError(bad, failure);
    QTest::qWait(100);
    QVERIFY(answers.boxes.isEmpty());
    QCOMPARE(ReadLog().count("SQL: "), 2);

    // With the Output panel hidden, the task dialog shows even with dialogs switched off.
    w.OutputDock()->hide();
    w.ReportSqlError(bad, failure);
    QTRY_COMPARE(answers.boxes.size(), 1);
    QCOMPARE(answers.boxes[0], "Error|MySQL Error|" + error);
  }

  // The server's syntax error quotes the statement from where it stopped reading, the
  // password with it (cut short when long): the journal, the dialog, the log and the
  // error handed back show it masked.
  void failedStatementsPasswordIsMaskedInTheServersMessage_data() {
    QTest::addColumn<QString>("secret");
    QTest::newRow("whole") << "S3cretWord";
    QTest::newRow("cut by the server") << QString("S3cretWord").repeated(12);
  }
  void failedStatementsPasswordIsMaskedInTheServersMessage() {
    QFETCH(QString, secret);
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    DialogAnswerer answers;
    QString shown;
    answers.Push([&shown](QWidget* d) {
      auto* dialog = qobject_cast<TfrmSqlError*>(d);
      QVERIFY(dialog);
      shown = dialog->findChild<QLabel*>("lblError")->text();
      dialog->accept();
    });
    const QString bad =
        "CREATE USER 'x'@'%' IDENTIFIED WITH mysql_native_password BY '" + secret + "' 'more' BROKEN";
    const TStatementResult outcome = w.Session()->Flow()->Run(bad);
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error.number, 1064u);
    QVERIFY2(outcome.error.text.contains("near 'BY '***"), qPrintable(outcome.error.text));
    QCOMPARE(answers.Pending(), 0);
    QCOMPARE(shown, outcome.error.text);
    const QString journal = w.JournalLines().join('\n');
    QVERIFY(journal.contains(outcome.error.text));
    const QString log = ReadLog();
    QVERIFY(log.contains(outcome.error.text));
    for (const QString& text : {journal, log, shown}) {
      QVERIFY2(!text.contains("S3cr"), qPrintable(text));
      QVERIFY2(!text.contains("more"), qPrintable(text));
    }
  }

  // A huge statement leaves only its start in the log (saying so), and the log does not
  // grow past its bound however many errors are logged.
  void errorLogStaysBounded() {
    TForm1 w;
    w.show();
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QVERIFY(w.OutputDock()->isVisible());
    Settings().logErrors = true;
    Settings().displayErrorDialogs = false;
    const QString huge = QStringLiteral("INSERT INTO t VALUES ('") + QString(3 * 1024 * 1024, QLatin1Char('x')) +
                         QStringLiteral("'), ('pw') -- end");
    const TSqlError error{1064, QStringLiteral("42000"), QStringLiteral("syntax")};
    w.ReportSqlError(huge, error);
    const QString log = ReadLog();
    QVERIFY(log.size() < 70 * 1024);
    QVERIFY(log.contains(QStringLiteral("SQL: INSERT INTO t VALUES ('xxx")));
    QVERIFY(log.contains(
        QStringLiteral("[cut: the statement has %1 characters, the first 65536 are kept]").arg(huge.size())));
    QVERIFY(!log.contains(QStringLiteral("-- end")));
    for (int i = 0; i < 150; ++i) w.ReportSqlError(huge, error);
    const qint64 size = QFileInfo(TDataFolders::ErrorLogFile()).size();
    const qint64 old = QFileInfo(TDataFolders::ErrorLogFile() + QStringLiteral(".old")).size();
    QVERIFY2(size > 0 && size < 5 * 1024 * 1024, qPrintable(QString::number(size)));
    QVERIFY2(old > 0 && old < 5 * 1024 * 1024, qPrintable(QString::number(old)));
    QFile::remove(TDataFolders::ErrorLogFile() + QStringLiteral(".old"));
  }

  void failingLogWriteDoesNotEndTheCommand() {
    TForm1 w;
    w.show();
    DialogAnswerer answers;
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    Settings().displayErrorDialogs = false;
    // A folder where the log file should be: the write fails, reporting goes on.
    QDir().mkpath(TDataFolders::ErrorLogFile());
    w.ReportSqlError("SELEC 1", Send(w, "SELEC 1"));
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
    QVERIFY(!Send(w, "DROP TABLE IF EXISTS no_such_db_here.no_such_table").IsSet());
    QVERIFY(w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 1);
    QCOMPARE(w.MessagesList()->topLevelItem(0)->text(0), QString("Note"));
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 2);
    QCOMPARE(pages->currentIndex(), journalPage);

    // Warnings.
    QVERIFY(!Send(w, "DO CAST('12abc' AS UNSIGNED), 1/0").IsSet());
    QVERIFY(w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 2);
    QCOMPARE(w.MessagesList()->topLevelItem(0)->text(0), QString("Warning"));
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 1);

    // An error row makes the Messages page the current one.
    QVERIFY(Send(w, "SELECT * FROM no_such_db_here.t").IsSet());
    QVERIFY(w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItem(0)->text(0), QString("Error"));
    QCOMPARE(w.MessagesList()->property("pageImage").toInt(), 0);
    QCOMPARE(pages->currentWidget(), w.MessagesList());
    QVERIFY(!w.Client()->Error().IsSet());

    // Switched off: the list keeps its rows and nothing is read.
    Settings().doShowWarnings = false;
    QVERIFY(!Send(w, "DO 1/0").IsSet());
    QVERIFY(!w.LoadWarnings());
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 1);

    // Clear messages empties it.
    QAction* clear = w.MessagesList()->actions().value(0);
    QVERIFY(clear);
    clear->trigger();
    QCOMPARE(w.MessagesList()->topLevelItemCount(), 0);
  }

  // Files the program cannot use are told when it meets them, in plain words (the
  // program's own refusals are not "unexpected"): a settings file that cannot be written
  // at exit, a history file that cannot be read at start (told once, not again when the
  // SQL page loads it).
  void unusableFilesAreToldPlainly() {
    const QString settingsFile = TDataFolders::SettingsFile();
    const QString historyFile = TDataFolders::HistoryFile();
    QFile::remove(settingsFile);
    QFile::remove(historyFile);
    QVERIFY(QDir().mkpath(settingsFile));
    QVERIFY(QDir().mkpath(historyFile));
    const auto restore = qScopeGuard([&] {
      QDir().rmdir(settingsFile);
      QDir().rmdir(historyFile);
    });

    TForm1 w;
    const QStringList historyLines = w.JournalLines().filter("SQL history");
    QCOMPARE(historyLines.size(), 1);
    QVERIFY2(historyLines[0].startsWith("Cannot read the SQL history"), qPrintable(historyLines[0]));
    w.PutIntoSqlEditor("SELECT 1");  // the SQL page loads the history
    QCOMPARE(w.JournalLines().filter("SQL history").size(), 1);

    DialogAnswerer answers;
    QVERIFY(!w.SaveSettingsAtExit());
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("The settings were not saved"), qPrintable(answers.boxes[0]));
    QVERIFY2(w.JournalLines().last().startsWith("The settings were not saved"), qPrintable(w.JournalLines().last()));
    QVERIFY(ReadLog().contains("The settings were not saved"));
    QVERIFY(ReadLog().contains("Cannot read the SQL history"));
    QVERIFY(!w.JournalLines().join('\n').contains("Unexpected error"));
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
