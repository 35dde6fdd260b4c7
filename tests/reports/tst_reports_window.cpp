// The Report menu and the code generator in the main window: reachable, enabled while
// connected, and working on the tree's selection; their dialogs can be read aloud.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "page_check.h"
#include "platform/data_folders.h"
#include "reports/code_generator_dialog.h"
#include "reports/report_options_dialog.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "support/modal_answers.h"
#include "support/test_server.h"

namespace {

// Controls that take the focus and have nothing a screen reader could announce.
QStringList UnnamedControls(QWidget* root) {
  // Collects "ClassName objectName" for each offending widget, so a failed check names the exact
  // controls in its message.
  QStringList unnamed;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Widgets that never take focus are skipped, and so are widgets that pass focus to a proxy,
    // because the proxy is itself among the children and is checked on its own.
    if (w->focusPolicy() == Qt::NoFocus || w->focusProxy()) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    // A name made only of blanks counts as missing, hence the trim before the emptiness test.
    if (face && !face->text(QAccessible::Name).trimmed().isEmpty()) continue;
    // A tab bar with no current index has no tabs yet, so there is nothing on it to announce.
    if (auto* bar = qobject_cast<QTabBar*>(w); bar && bar->currentIndex() < 0) continue;
    unnamed << QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
  }
  return unnamed;
}

}  // namespace

class TReportsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    // Keeps the program's data and report folders inside m_home for this run; on failure the
    // helper's message becomes the failure text.
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    m_openLog = m_home.filePath(QStringLiteral("opened.txt"));
    // The program records each file it opens into this file, and the test reads it at the end to
    // prove which reports were shown.
    qputenv("WENDLE_OPEN_LOG", m_openLog.toUtf8());
    // Starts from default settings, so stored choices from other runs cannot change which commands
    // are enabled.
    Settings() = TAppSettings();
  }

  void ReportsRunFromTheWindow() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // UpdateCommands is called before each read because enabled states are only refreshed by it;
    // with no connection yet, all three must be off.
    for (const char* name : {"actVarReport", "actDetailedReport", "actGenerateCode"}) {
      w.UpdateCommands();
      QVERIFY2(!w.Action(QString::fromLatin1(name))->isEnabled(), name);
    }
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    const QString db = QStringLiteral("rep_window_") + TestServer::Suffix();
    // The name carries the process id; dropping it first clears a leftover of the same name.
    QVERIFY(w.Client()->Execute("DROP DATABASE IF EXISTS " + QuoteName(db)));
    QVERIFY(w.Client()->Execute("CREATE DATABASE " + QuoteName(db)));
    QVERIFY(w.Client()->Execute("CREATE TABLE " + QuoteName(db, "t") + " (id int PRIMARY KEY, name text)"));
    TConnectionTree* tree = w.ConnectionTree();
    tree->RefreshAll();
    // The report and generator commands act on the tree's selection, so table "t" must be selected
    // before any is triggered.
    tree->SelectNode(tree->FindTableNode(db, "t"));
    // Refreshes command states, then fails with the action's name if it is missing or disabled,
    // before triggering it.
    const auto run = [&w](const char* name) {
      w.UpdateCommands();
      QAction* action = w.Action(QString::fromLatin1(name));
      QVERIFY2(action && action->isEnabled(), name);
      action->trigger();
    };

    run("actVarReport");
    const QString variables = TDataFolders::ReportsFolder() + "/varreport.htm";
    QVERIFY(ParsePageFile(variables).error.isEmpty());
    run("actTableReport");
    const TParsedPage table = ParsePageFile(TDataFolders::ReportsFolder() + "/tabreport.htm");
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QVERIFY(table.texts.contains(QStringLiteral("Table report for \"%1.t\"").arg(db)));

    // Each pushed answer is handed the next modal dialog that a triggered command opens, in push
    // order.
    TModalAnswers answers;
    answers.Push([](QWidget* dialog) {
      auto* options = qobject_cast<TReportOptionsDialog*>(dialog);
      QVERIFY(options);
      QVERIFY2(UnnamedControls(options).isEmpty(), qPrintable(UnnamedControls(options).join('\n')));
      // Cancelled: nothing is written.
    });
    // Removing the index first makes the existence check below prove that cancelling wrote
    // nothing, rather than finding an older file.
    QFile::remove(TDataFolders::ReportsFolder() + "/default/index.htm");
    run("actDetailedReport");
    QVERIFY(!QFile::exists(TDataFolders::ReportsFolder() + "/default/index.htm"));

    answers.Push([](QWidget* dialog) {
      auto* generator = qobject_cast<TCodeGeneratorDialog*>(dialog);
      QVERIFY(generator);
      QVERIFY2(UnnamedControls(generator).isEmpty(), qPrintable(UnnamedControls(generator).join('\n')));
      QVERIFY(generator->SelectTemplate(TDataFolders::DataFolder() + "/generators/SELECT for the table.tmpl"));
      generator->accept();
    });
    // With the SELECT template accepted, the generated text lands on the clipboard quoted with
    // backticks, for example FROM `rep_window_1234`.`t` when the process id is 1234.
    run("actGenerateCode");
    QVERIFY2(QApplication::clipboard()->text().contains(QStringLiteral("FROM `%1`.`t`").arg(db)),
             qPrintable(QApplication::clipboard()->text()));

    QFile log(m_openLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Exactly two opens are logged, in order: the variables report, then the table report. The
    // cancelled detailed report and the code generator add no line.
    QCOMPARE(QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts),
             (QStringList{QUrl::fromLocalFile(variables).toString(),
                          QUrl::fromLocalFile(TDataFolders::ReportsFolder() + "/tabreport.htm").toString()}));
    // Only reached when every check passed; otherwise the next run's DROP IF EXISTS above clears a
    // database of the same name.
    QVERIFY(w.Client()->Execute("DROP DATABASE " + QuoteName(db)));
  }

 private:
  // The temporary folder and everything the run writes into it is removed when the test object is
  // destroyed.
  QTemporaryDir m_home;
  QString m_openLog;
};

QTEST_MAIN(TReportsWindowTest)
#include "tst_reports_window.moc"
