#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <csignal>

#include "dialog_answerer.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/data_folders.h"
#include "query/export_dialog.h"
#include "query/result_pages.h"
#include "query/sql_editor.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"
#include "support/test_server.h"

namespace {

QString ValueOf(TForm1& w, const QString& sql) {
  const TStatementResult r = w.Session()->Flow()->Read(sql);
  return r.Clean() && r.rows && !r.rows->Eof() ? r.rows->Value(0) : QString();
}

int LinesWith(const TForm1& w, const QString& part) {
  int n = 0;
  for (const QString& line : w.JournalLines())
    if (line.contains(part)) ++n;
  return n;
}

// Runs "Execute SQL" on text; during it, after delayMs, calls during().
void ExecuteWith(TForm1& w, const QString& text, int delayMs, const std::function<void()>& during) {
  w.PutIntoSqlEditor(text);
  QTimer::singleShot(delayMs, &w, during);
  w.Action(TCommand::actExecSQL)->trigger();
}

}  // namespace

// The window while a statement runs, against the real server: commands off and input
// given meanwhile harmless, progress and Stop (also by Esc), closing the window while
// busy, and a lost connection (killed from elsewhere, or its tunnel gone in the middle
// of a statement) with the offer to reconnect.
class TestBusyWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
  }

  void inputDuringAStatementDoesNothingHarmful() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    const int pagesBefore = w.ObjectPages()->count();
    QAction* exec = w.Action(TCommand::actExecSQL);
    bool execOff = false, stopOn = false, progressShown = false, refreshOff = false;
    ExecuteWith(w, "SELECT SLEEP(1)", 400, [&] {
      execOff = !exec->isEnabled();
      refreshOff = !w.Action(TCommand::actRefreshAll)->isEnabled();
      stopOn = w.StopAction()->isEnabled();
      progressShown = w.findChild<QLabel*>("StatementProgress")->isVisible();
      // A key press and a click queued as a user would give them, and a command asked for.
      QWidget* editor = w.SqlEditor()->viewport();
      QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier));
      QCoreApplication::postEvent(editor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier));
      for (QToolBar* bar : w.findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(exec)) QTest::mouseClick(button, Qt::LeftButton);
      w.RunCommand(TCommand::actExecSQL);
      exec->trigger();
      QTest::qWait(100);  // the queued events are handled while the statement still runs
    });
    QVERIFY(execOff);
    QVERIFY(refreshOff);
    QVERIFY(stopOn);
    QVERIFY(progressShown);
    // The statement ran once: one journal line, one result page.
    QCOMPARE(LinesWith(w, "SELECT SLEEP(1)"), 1);
    QCOMPARE(w.ObjectPages()->count(), pagesBefore + 1);
    QVERIFY(exec->isEnabled());
    QVERIFY(!w.StopAction()->isEnabled());
    QVERIFY(!w.findChild<QLabel*>("StatementProgress")->isVisible());
  }

  // Esc stops the statement wherever the focus is in the window.
  void escapeStopsAndTheConnectionStaysUsable_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("SQL editor") << "editor";
    QTest::newRow("connection tree") << "tree";
    QTest::newRow("journal") << "journal";
  }
  void escapeStopsAndTheConnectionStaysUsable() {
    QFETCH(QString, focus);
    TForm1 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    w.PutIntoSqlEditor("SELECT SLEEP(30)");
    QWidget* control = focus == "tree"      ? static_cast<QWidget*>(w.TreeView())
                       : focus == "journal" ? static_cast<QWidget*>(w.Journal())
                                            : static_cast<QWidget*>(w.SqlEditor());
    control->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control);
    DialogAnswerer answers;
    // Ctrl+E runs the statement from where the focus is; Esc there stops it.
    QTimer::singleShot(400, &w, [control] { QTest::keyClick(control, Qt::Key_Escape); });
    QTest::keyClick(control, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(LinesWith(w, "The statement was cancelled."), 1);
    QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));  // no error dialog
    QCOMPARE(ValueOf(w, "SELECT 7"), QString("7"));
    // Stop after the end does nothing.
    const QStringList journal = w.JournalLines();
    QVERIFY(!w.StopAction()->isEnabled());
    w.StopStatement();
    QCOMPARE(w.JournalLines(), journal);
    QVERIFY(w.Session()->IsConnected());
  }

  // A popup menu opened while a statement runs has its own event loop above the
  // statement's wait: the finished statement is not held until the user closes the menu
  // (the menu is closed when the answer comes, and the result is shown).
  void aFinishedStatementIsNotHeldByAnOpenMenu() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    const int pagesBefore = w.ObjectPages()->count();
    QMenu menu(&w);
    menu.addAction(QStringLiteral("Nothing"));
    bool menuShown = false, closedByTest = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &menu, [&] {
      closedByTest = true;
      menu.close();
    });
    ExecuteWith(w, "SELECT SLEEP(1)", 100, [&] {
      QTimer::singleShot(0, &menu, [&] { menuShown = menu.isVisible(); });
      giveUp.start(60000);
      menu.exec(w.mapToGlobal(QPoint(20, 20)));
      giveUp.stop();
    });
    QVERIFY(menuShown);
    QVERIFY(!closedByTest);
    QCOMPARE(w.ObjectPages()->count(), pagesBefore + 1);
    QCOMPARE(LinesWith(w, ">SQL OK (1 rows returned)"), 1);
    QCOMPARE(LinesWith(w, "cancelled"), 0);
  }

  void closingWhileBusyStopsTheStatementFirst() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    bool closedAtOnce = true;
    ExecuteWith(w, "SELECT SLEEP(30)", 300, [&] { closedAtOnce = w.close(); });
    QVERIFY(!closedAtOnce);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(LinesWith(w, "The statement was cancelled."), 1);
    QVERIFY(!w.Session()->IsConnected());
  }

  void aResultBeyondTheMemoryBudgetIsCutAndCanBeExportedWhole() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    Settings().resultMemoryBudgetMb = 1;
    const auto restore = qScopeGuard([] { Settings().resultMemoryBudgetMb = 0; });
    w.PutIntoSqlEditor("SELECT seq, REPEAT('x', 100) FROM mysql.seq_1_to_50000");
    w.Action(TCommand::actExecSQL)->trigger();
    TResultPage* page = w.ResultPages()->ActivePage();
    QVERIFY(page);
    QVERIFY2(page->Notice().contains("Only the first"), qPrintable(page->Notice()));
    QVERIFY(page->Result()->RowCount() > 0 && page->Result()->RowCount() < 50000);
    QCOMPARE(ValueOf(w, "SELECT 8"), QString("8"));  // the rest was read and dropped
    // CSV goes to the file as the rows arrive; Text keeps them in a temporary file first.
    for (const TExportFormat format : {TExportFormat::Csv, TExportFormat::Text}) {
      const QString path = m_home.filePath(format == TExportFormat::Csv ? "whole.csv" : "whole.txt");
      DialogAnswerer answers;
      QString failure;
      answers.Push([&](QWidget* dialog) {
        auto* d = qobject_cast<TExportDialog*>(dialog);
        if (!d) return;
        d->SetFormat(format);
        d->SetPath(path);
        d->accept();
        // A failed export keeps the dialog open (after its message): close it, say why.
        if (d->isVisible()) {
          failure = d->LastOutcome().cancelled ? QStringLiteral("cancelled") : d->LastOutcome().error;
          d->reject();
        }
      });
      auto* exportWhole = page->findChild<QPushButton*>("ExportWholeResult");
      QVERIFY(exportWhole && exportWhole->isVisibleTo(page));
      exportWhole->click();
      QCOMPARE(answers.Pending(), 0);  // the export dialog came
      QCOMPARE(failure, QString());
      QCOMPARE(LinesWith(w, ">50000 rows written to " + path), 1);
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QList<QByteArray> lines = file.readAll().split('\n');
      if (format == TExportFormat::Csv) {
        QCOMPARE(lines.size(), 50002);  // header, rows, and the empty piece after the last CR LF
        QCOMPARE(lines[50000], QByteArray("50000,") + QByteArray(100, 'x') + "\r");
      } else {
        QVERIFY(lines.size() > 50000);
      }
    }
  }

  void aLostConnectionOffersToReconnect_data() {
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("reconnect") << true;
    QTest::newRow("stay disconnected") << false;
  }
  void aLostConnectionOffersToReconnect() {
    QFETCH(bool, reconnect);
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    QVERIFY(!w.Session()->Flow()->SelectDatabase("mysql").IsSet());
    auto other = TestServer::NewClient();
    QVERIFY(other->Connect());
    QVERIFY(other->Execute("KILL CONNECTION " + QString::number(w.Client()->ConnectionId())));

    DialogAnswerer answers;
    answers.Push(answers.Press(reconnect ? QMessageBox::Yes : QMessageBox::No));
    w.PutIntoSqlEditor("SELECT 1");
    w.Action(TCommand::actExecSQL)->trigger();
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("was lost"), qPrintable(answers.boxes[0]));
    if (reconnect) {
      QTRY_VERIFY(w.Session()->IsConnected());
      QCOMPARE(ValueOf(w, "SELECT DATABASE()"), QString("mysql"));
      QVERIFY(w.windowTitle().contains("Connected"));
      QVERIFY(w.Action(TCommand::actExecSQL)->isEnabled());
    } else {
      QTRY_COMPARE(w.windowTitle(), QString("Corvane (Disconnected)"));
      QVERIFY(!w.Session()->IsConnected());
      QVERIFY(w.Action(TCommand::actConnect)->isEnabled());
      QVERIFY(!w.Action(TCommand::actExecSQL)->isEnabled());
    }
    QTest::qWait(300);
    QCOMPARE(answers.boxes.size(), 1);  // asked once
  }

  void aTunnelDyingInTheMiddleOfAStatement() {
    if (Env("WENDLE_TEST_SSH_PORT").isEmpty()) QSKIP("no test sshd (run through scripts/test)");
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const TSessionProfile p = TestServer::TunnelProfile(true);
    QVERIFY(w.ConnectWith(p, QString(), TConnectEntry::Direct));
    const qint64 pid = w.TunnelProcessId();
    QVERIFY(pid > 0);
    DialogAnswerer answers;
    answers.Push(answers.Press(QMessageBox::No));
    ExecuteWith(w, "SELECT SLEEP(10)", 300, [pid] { ::kill(static_cast<pid_t>(pid), SIGKILL); });
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes[0].contains("was lost"), qPrintable(answers.boxes[0]));
    QTRY_COMPARE(w.windowTitle(), QString("Corvane (Disconnected)"));
    QTest::qWait(1500);  // the tunnel's own watch does not ask again
    QCOMPARE(answers.boxes.size(), 1);
  }

 private:
  QTemporaryDir m_home;
};

QTEST_MAIN(TestBusyWindow)
#include "tst_busy_window.moc"
