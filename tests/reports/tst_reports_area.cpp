// The Report commands and the code generator against the test server: each command
// triggered as the window would, every page parsed strictly, links followed.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <map>

#include "core/catalog.h"
#include "core/commands.h"
#include "core/session.h"
#include "mysql/statement_flow.h"
#include "page_check.h"
#include "platform/data_folders.h"
#include "reports/area.h"
#include "reports/code_generator_dialog.h"
#include "reports/report_options_dialog.h"
#include "reports/report_writer.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "support/modal_answers.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

namespace {

// The window as the area sees it: the actions, the session and a tree selection the
// test sets.
class TTestHost final : public TAreaHost {
 public:
  // Makes one parentless action per command the reports area declares, owned by the map.
  // Triggering one is how the tests run a command, as the window would.
  TTestHost() {
    for (const TCommandDef& def : ReportsArea().commands.commands) {
      auto* action = new QAction(QLatin1String(def.caption));
      m_actions[def.command].reset(action);
    }
  }
  // Gives null for any command outside the reports area; the tests ask only for the area's own
  // commands before calling trigger.
  QAction* Action(TCommand command) const override {
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second.get();
  }
  TWorkbench& Workbench() override { return workbench; }
  TSession* Session() const override { return session; }
  // Dialogs open without a parent widget.
  QWidget* DialogParent() const override { return nullptr; }
  TSelectedNode SelectedNode() const override { return node; }
  TMySQLDatabase* CurrentDatabase() const override { return database; }
  TMySQLTable* CurrentTable() const override { return table; }
  // Stubs: refreshing does nothing, and asking to create a database answers with an empty name.
  void RefreshBranch(TNodeKind) override {}
  QString AskCreateDatabase() override { return {}; }
  QString SelectedFieldName() const override { return field; }

  // Public so each test can set the selection and read the recorded workbench; init resets all of
  // them.
  TRecordingWorkbench workbench;
  TSession* session = nullptr;
  TSelectedNode node;
  TMySQLDatabase* database = nullptr;
  TMySQLTable* table = nullptr;
  QString field;

 private:
  std::map<TCommand, std::unique_ptr<QAction>> m_actions;
};

// Accepts the report options dialog when it shows; leaves every other window alone.
class TAcceptOptions final : public QObject {
 public:
  // Filters the whole application, so the dialog is caught wherever it is created. The destructor
  // removes the filter, so an instance acts only within its scope.
  TAcceptOptions() { qApp->installEventFilter(this); }
  ~TAcceptOptions() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* options = qobject_cast<TReportOptionsDialog*>(watched);
    if (event->type() == QEvent::Show && options) {
      ++shown;
      // The accept is posted, not called, so it arrives after the dialog has started its own event
      // loop. Using the dialog as context drops the call if the dialog is destroyed first.
      QTimer::singleShot(0, options, &QDialog::accept);
    }
    // Returning false lets every event, including this Show, reach its target unchanged.
    return false;
  }
};

// A missing file and an empty file both give an empty string, which the comparisons below treat
// alike.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TReportsAreaTest : public QObject {
  Q_OBJECT

 private slots:
  // Order matters. Private data folders come first, so nothing touches the user's own. The open
  // log is set before any command runs; the tests read it to see each URL a command opened, one
  // per line.
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    m_openLog = m_home.filePath(QStringLiteral("opened.txt"));
    qputenv("WENDLE_OPEN_LOG", m_openLog.toUtf8());
    QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
    TServerVersion version;
    version.versionClass = 3;
    version.triggersViewSupported = true;
    // The version is set by hand, so the reports pick their sections from these values rather than
    // from the server's reply.
    m_session.SetVersion(version);
    // The database name holds markup, quotes, a slash, "..", a colon and non-ASCII, which the
    // reports and page names must all handle. The suffix keeps separate runs apart.
    m_db = QStringLiteral("r<&\"'/..:\u00fc_") + TestServer::Suffix();
    // Creates a table with markup in a column name, a default, comments and an index name, a child
    // table with a foreign key to it, and a view. Every statement must succeed before the schema
    // loads.
    for (const QString& sql :
         {QStringLiteral("CREATE DATABASE %1").arg(QuoteName(m_db)),
          QStringLiteral("CREATE TABLE %1 (`id` int NOT NULL PRIMARY KEY, `c\"<&` varchar(10) DEFAULT '<b>' "
                         "COMMENT '<script>alert(1)</script>', KEY `k<>` (`c\"<&`)) ENGINE=InnoDB "
                         "COMMENT='<script>alert(1)</script>'")
              .arg(QuoteName(m_db, kTable)),
          QStringLiteral("CREATE TABLE %1 (`pid` int, FOREIGN KEY `fk&` (`pid`) REFERENCES %2 (`id`)) ENGINE=InnoDB")
              .arg(QuoteName(m_db, QStringLiteral("child")), QuoteName(m_db, kTable)),
          QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS `one`").arg(QuoteName(m_db, kView))}) {
      const TStatementResult result = m_session.Flow()->Read(sql);
      QVERIFY2(result.ok(), qPrintable(sql + ": " + result.error.text));
    }
    // The schema is reset and loaded after the objects exist so it lists them. The area is created
    // last, once the host has its session.
    m_schema = m_session.ResetSchema();
    QVERIFY(m_schema->Load());
    m_host.session = &m_session;
    m_area = ReportsArea().create(m_host);
  }

  // Dropping the database also removes its tables and view; it is skipped when the session never
  // connected.
  void cleanupTestCase() {
    if (m_session.IsConnected()) m_session.Flow()->Read(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(m_db));
  }

  void init() {
    m_host.workbench.Clear();
    m_host.database = nullptr;
    m_host.table = nullptr;
    m_host.node = {};
    m_host.field.clear();
    // Removing the open log means each test sees only the openings it caused.
    QFile::remove(m_openLog);
  }

  void SimpleReportsWriteAndOpenTheirPage_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");  // a text the page must hold
    QTest::newRow("variables") << int(TCommand::actVarReport) << "varreport.htm" << "Variables report"
                               << "max_allowed_packet";
    QTest::newRow("status") << int(TCommand::actStatusReport) << "statreport.htm" << "Status report" << "Uptime";
    QTest::newRow("engines") << int(TCommand::actEnginesReport) << "engreport.htm" << "Engines report" << "InnoDB";
    QTest::newRow("privileges") << int(TCommand::actPrivilegesReport) << "privreport.htm" << "Privileges report"
                                << "Select";
    QTest::newRow("charsets") << int(TCommand::actCharsetsReport) << "csetsreport.htm" << "Charsets report"
                              << "utf8mb4";
  }
  void SimpleReportsWriteAndOpenTheirPage() {
    QFETCH(int, command);
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    const QString path = TDataFolders::ReportsFolder() + QLatin1Char('/') + file;
    // Removing the page first keeps a page from an earlier run from passing the checks.
    QFile::remove(path);
    m_host.Action(static_cast<TCommand>(command))->trigger();
    const TParsedPage page = ParsePageFile(path);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.title, title);
    QVERIFY(page.texts.contains(shown));
    // Exactly one line: the page's file URL. A second opening, or none, fails the comparison.
    QCOMPARE(ReadAll(m_openLog), QUrl::fromLocalFile(path).toString() + QLatin1Char('\n'));
    QVERIFY(m_host.workbench.failures.isEmpty());
  }

  // Names and comments with markup and path characters show as text; the view is listed.
  void DatabaseAndTableReportsShowNamesAsText() {
    m_host.database = m_schema->DatabaseByName(m_db);
    QVERIFY(m_host.database);
    m_host.Action(TCommand::actDatabaseReport)->trigger();
    const TParsedPage database = ParsePageFile(TDataFolders::ReportsFolder() + "/dbreport.htm");
    QVERIFY2(database.error.isEmpty(), qPrintable(database.error));
    QVERIFY(database.scripts.isEmpty());
    // Texts are compared after entity resolution, so every escape in the page must map back to the
    // exact name.
    QVERIFY(database.texts.contains(QStringLiteral("Database report for \"%1\"").arg(m_db)));
    for (const QString& text : {kTable, kView, QStringLiteral("<script>alert(1)</script>"), QStringLiteral("child")})
      QVERIFY2(database.texts.contains(text), qPrintable(text));

    m_host.table = m_host.database->TableByName(kTable);
    QVERIFY(m_host.table);
    m_host.Action(TCommand::actTableReport)->trigger();
    const QString tablePath = TDataFolders::ReportsFolder() + "/tabreport.htm";
    const TParsedPage table = ParsePageFile(tablePath);
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QVERIFY(table.scripts.isEmpty());
    for (const QString& text :
         {QStringLiteral("Table report for \"%1.%2\"").arg(m_db, kTable), QStringLiteral("c\"<&"),
          QStringLiteral("<script>alert(1)</script>"), QStringLiteral("<b>"), QStringLiteral("primary"),
          QStringLiteral("Yes"), QStringLiteral("k<>"), QStringLiteral("Indexes")})
      QVERIFY2(table.texts.contains(text), qPrintable(text));
    // The CREATE statement, coloured: its text survives the spans.
    const QString all = table.texts.join(QString());
    // Coloured text is split across span elements into many text nodes; joining them with nothing
    // between rebuilds the statement.
    QVERIFY2(all.contains(QStringLiteral("# CREATE statement for ") + QuoteName(m_db, kTable)), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("COMMENT='<script>alert(1)</script>'")));
    // Read raw, since the parsed texts cannot show that the spans exist.
    QVERIFY(ReadAll(tablePath).contains(QLatin1String("<span style=\"color: #")));

    // The child table's foreign key.
    m_host.table = m_host.database->TableByName(QStringLiteral("child"));
    // The child's report overwrites the same tabreport.htm.
    m_host.Action(TCommand::actTableReport)->trigger();
    const TParsedPage child = ParsePageFile(tablePath);
    QVERIFY2(child.error.isEmpty(), qPrintable(child.error));
    QVERIFY(child.texts.contains(QStringLiteral("Foreign keys")));
    // The parent table's name appears as the target of the child's foreign key.
    QVERIFY(child.texts.contains(kTable));
  }

  // Without a selection the reports ask first; No writes nothing; a table report for
  // all tables needs a database.
  void ReportsWithoutSelectionAsk() {
    const QString dbPath = TDataFolders::ReportsFolder() + "/dbreport.htm";
    QFile::remove(dbPath);
    // With no database selected, the command asks whether to report all databases; false makes the
    // recording workbench answer No.
    m_host.workbench.confirmAnswer = false;
    m_host.Action(TCommand::actDatabaseReport)->trigger();
    QCOMPARE(m_host.workbench.confirmations.size(), 1);
    // endsWith, because the catalog message may be preceded by other text in the question.
    QVERIFY(m_host.workbench.confirmations[0].endsWith(Catalog::Text("msgReportAllDatabases")));
    QVERIFY(!QFile::exists(dbPath));
    m_host.workbench.confirmAnswer = true;
    m_host.Action(TCommand::actDatabaseReport)->trigger();
    const TParsedPage all = ParsePageFile(dbPath);
    QVERIFY2(all.error.isEmpty(), qPrintable(all.error));
    QVERIFY(all.texts.contains(QStringLiteral("Database report for \"%1\"").arg(m_db)));

    const QString tablePath = TDataFolders::ReportsFolder() + "/tabreport.htm";
    QFile::remove(tablePath);
    // Created after the database report, so shown counts only the table report's window. With
    // neither database nor table selected, it shows one message and writes nothing.
    TModalAnswers answers;
    m_host.Action(TCommand::actTableReport)->trigger();
    QCOMPARE(answers.shown, 1);  // "select an object"
    QVERIFY(!QFile::exists(tablePath));
    // With a database but no table, the report covers all its tables and leaves out the CREATE
    // statement.
    m_host.database = m_schema->DatabaseByName(m_db);
    m_host.Action(TCommand::actTableReport)->trigger();
    const TParsedPage tables = ParsePageFile(tablePath);
    QVERIFY2(tables.error.isEmpty(), qPrintable(tables.error));
    QVERIFY(tables.texts.contains(QStringLiteral("Table report for \"%1.child\"").arg(m_db)));
    QVERIFY(!tables.texts.join(QString()).contains(QLatin1String("# CREATE statement")));
  }

  // The framed site: every page parses, every link of the contents reaches a page of
  // the folder, the view gets none, names cannot leave the folder.
  void DetailedReportLinksReachItsPages() {
    const QString folder = TDataFolders::ReportsFolder() + "/default";
    // Clearing the site makes CheckSite see only pages from this run.
    QDir(folder).removeRecursively();
    // Accepts the options as they start; the progress window is left alone.
    TAcceptOptions accept;
    m_host.Action(TCommand::actDetailedReport)->trigger();
    // The options dialog must appear exactly once.
    QCOMPARE(accept.shown, 1);
    QVERIFY(QFile::exists(folder + "/index.htm"));
    QCOMPARE(ReadAll(m_openLog), QUrl::fromLocalFile(folder + "/index.htm").toString() + QLatin1Char('\n'));
    CheckSite(folder);
    const TParsedPage table = ParsePageFile(folder + QLatin1Char('/') + TablePageName(m_db, kTable));
    QVERIFY(table.texts.contains(QStringLiteral("<script>alert(1)</script>")));
    // The view gets no table page, and no subfolder may appear, so the slashes in names did not
    // create directories.
    QVERIFY(!QFile::exists(folder + QLatin1Char('/') + TablePageName(m_db, kView)));
    QVERIFY(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  }

  // An old server gets no additional pages; a server without user databases still has
  // its contents; a statement the account may not run leaves its section out.
  void DetailedReportEdges() {
    QTemporaryDir dir;
    TReportWriter writer(m_session.Flow(), m_schema);
    QString error;
    // Starts true, so the test proves WriteDetailed clears it on a full run; a non-empty result
    // means the site was written.
    bool stopped = true;
    TDetailedOptions options;
    options.allDatabases = false;
    options.databases = QStringList{m_db};
    QVERIFY(!writer.WriteDetailed(options, {}, 1, dir.path(), &error, &stopped).isEmpty());
    QVERIFY(!stopped);
    // With the version value passed here, no engines page is written and the contents do not link
    // to one.
    QVERIFY(!QFile::exists(dir.filePath("engines.htm")));
    TParsedPage toc;
    CheckSite(dir.path(), &toc);
    QVERIFY(!toc.links.contains(QStringLiteral("engines.htm")));

    // A database list whose filter matches nothing, so the site has no database pages, yet its
    // contents still show the Databases heading.
    TMySQLDatabases empty(m_session.Flow(), 3);
    empty.DatabaseFilter = QStringLiteral("no_such_database_here");
    QTemporaryDir emptyDir;
    TReportWriter emptyWriter(m_session.Flow(), &empty);
    QVERIFY(!emptyWriter.WriteDetailed({}, {}, 3, emptyDir.path(), &error, &stopped).isEmpty());
    TParsedPage emptyToc;
    CheckSite(emptyDir.path(), &emptyToc);
    QVERIFY(emptyToc.texts.contains(QStringLiteral("Databases")));

    // Stopping writes no further page.
    QTemporaryDir stopDir;
    TReportWriter stopWriter(m_session.Flow(), m_schema);
    // The callback returns false once done reaches 3, which stops the writer. The result is then
    // empty and stopped true, and the status variables page is never written.
    stopWriter.progress = [](int done, int, const QString&) { return done < 3; };
    QVERIFY(stopWriter.WriteDetailed({}, {}, 3, stopDir.path(), &error, &stopped).isEmpty());
    QVERIFY(stopped);
    QVERIFY(!QFile::exists(stopDir.filePath("statvar.htm")));

    // An account without the privilege for SHOW MASTER STATUS.
    const QString user = QStringLiteral("rep_limited_") + TestServer::Suffix();
    // Created through the main session with no grants added.
    QVERIFY(m_session.Flow()->Read(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'pw'").arg(user)).ok());
    {
      std::unique_ptr<TMysqlClient> client = TestServer::NewClient(user, QStringLiteral("pw"));
      QVERIFY(client->Connect());
      TStatementFlow flow(client.get());
      // No schema is passed; AppendQuery and WriteSimple work from the flow alone here.
      TReportWriter limited(&flow, nullptr);
      THtmlPage page(QStringLiteral("Limited"));
      // A statement the server refuses makes AppendQuery return false and add no section, while an
      // allowed one returns true; WriteSimple still writes the engines page.
      QVERIFY(!limited.AppendQuery(page, QStringLiteral("SHOW MASTER STATUS"), QStringLiteral("Master"), {}, false));
      QVERIFY(limited.AppendQuery(page, QStringLiteral("SHOW ENGINES"), QStringLiteral("Engines"), {}, false));
      QVERIFY(limited.WriteSimple(TSimpleReport::Engines, dir.path(), &error).endsWith("engreport.htm"));
      const TParsedPage parsed = ParsePage(page.Text().toUtf8());
      QVERIFY(parsed.error.isEmpty());
      QVERIFY(!parsed.texts.contains(QStringLiteral("Master")));
      QVERIFY(parsed.texts.contains(QStringLiteral("Engines")));
    }
    // Dropped after the block has destroyed the limited client.
    m_session.Flow()->Read(QStringLiteral("DROP USER '%1'@'%'").arg(user));
  }

  // The code generator: the shipped templates seed the folder, the chosen template is
  // filled with the selection and goes to its target.
  void CodeGeneratorFillsTheChosenTemplate() {
    // Selects the test database, its table and the column with markup, so every placeholder has a
    // value.
    m_host.database = m_schema->DatabaseByName(m_db);
    m_host.node.database = m_db;
    m_host.table = m_host.database->TableByName(kTable);
    m_host.field = QStringLiteral("c\"<&");
    const QString folder = TDataFolders::DataFolder() + "/generators";
    // Exists only after the command runs, because the private data folder starts empty and gets
    // seeded from the shipped templates.
    const QString select = folder + "/SELECT for the table.tmpl";
    QString warning;
    TModalAnswers answers;
    // Queues a handler for the next modal dialog: it picks the template, records the warning,
    // chooses the clipboard and accepts.
    answers.Push([&](QWidget* dialog) {
      auto* generator = qobject_cast<TCodeGeneratorDialog*>(dialog);
      QVERIFY(generator);
      QVERIFY(generator->SelectTemplate(select));
      warning = generator->Warning();
      generator->SetTarget(TCodeTarget::Clipboard);
      generator->accept();
    });
    m_host.Action(TCommand::actGenerateCode)->trigger();
    QVERIFY2(QFile::exists(select), "the shipped templates were not copied");
    QVERIFY(QFile::exists(folder + "/C and C++/C API connection.TMPL"));
    QCOMPARE(warning, QString());
    // Names go into the SQL backquoted and unescaped, exactly as the shipped template lays them
    // out.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("SELECT `c\"<&`\nFROM `%1`.`%2`\nLIMIT 100;\n").arg(m_db, kTable));
    // A template without the password leaves the status bar untouched.
    QVERIFY(m_host.workbench.statusTexts.isEmpty());

    // The password goes to the clipboard with a word in the status bar, and to the
    // editor's file privately.
    const QString secret = folder + "/secret.tmpl";
    {
      QFile file(secret);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("pw=%MYSQLPASSWORD% table=%MYSQLTABLE%");
    }
    // Without a table, the TABLE placeholder is missing and becomes empty, with a warning.
    m_host.table = nullptr;
    // Two handlers are queued and used in order by the next two triggers: clipboard first, then
    // editor. target is captured by value because the loop variable ends with the loop.
    for (TCodeTarget target : {TCodeTarget::Clipboard, TCodeTarget::Editor})
      answers.Push([&, target](QWidget* dialog) {
        auto* generator = qobject_cast<TCodeGeneratorDialog*>(dialog);
        QVERIFY(generator->SelectTemplate(QFileInfo(secret).absoluteFilePath()));
        warning = generator->Warning();
        generator->SetTarget(target);
        generator->accept();
      });
    m_host.Action(TCommand::actGenerateCode)->trigger();
    QCOMPARE(warning, QStringLiteral(" TABLE not available"));
    const QString expected = QStringLiteral("pw=%1 table=").arg(TestServer::Password());
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // Exactly one status entry follows when the password reaches the clipboard.
    QCOMPARE(m_host.workbench.statusTexts, QStringList{"1|" + Catalog::Text("msgPasswordOnClipboard")});
    m_host.Action(TCommand::actGenerateCode)->trigger();
    // The editor target writes to a fixed temporary file, removes group and other read access, and
    // opens it through the open log.
    const QString editorFile = TDataFolders::TempFolder() + "/default.txt";
    QCOMPARE(ReadAll(editorFile), expected);
    QCOMPARE(QFile::permissions(editorFile) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QCOMPARE(ReadAll(m_openLog), QUrl::fromLocalFile(editorFile).toString() + QLatin1Char('\n'));

    // A template that cannot be read is listed, says so, and cannot be chosen.
    const QString locked = folder + "/locked.tmpl";
    {
      QFile file(locked);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("%MYSQLHOST%");
    }
    QFile::setPermissions(locked, QFile::Permissions());
    // When the test runs as root, the file opens anyway, so the OK and warning checks below run
    // only if it really cannot be read.
    const bool unreadable = !QFile(locked).open(QIODevice::ReadOnly);  // root reads it all the same
    bool okEnabled = true;
    // This handler accepts nothing, so no generated code is sent anywhere.
    answers.Push([&](QWidget* dialog) {
      auto* generator = qobject_cast<TCodeGeneratorDialog*>(dialog);
      QVERIFY(generator->SelectTemplate(QFileInfo(locked).absoluteFilePath()));
      warning = generator->Warning();
      okEnabled = generator->findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled();
    });
    // Cleared first, so an empty clipboard afterwards proves nothing was copied.
    QApplication::clipboard()->clear();
    m_host.Action(TCommand::actGenerateCode)->trigger();
    if (unreadable) {
      QVERIFY(!okEnabled);
      QVERIFY(warning.contains(QLatin1String("cannot be read")));
    }
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QFile::remove(locked);
  }

  // Disconnected, the commands do nothing.
  void CommandsDoNothingWhileDisconnected() {
    // A fresh session that never connected, with its own host and area, so the shared connected
    // ones are not affected.
    TSession idle;
    TTestHost host;
    host.session = &idle;
    std::unique_ptr<TArea> area = ReportsArea().create(host);
    QFile::remove(TDataFolders::ReportsFolder() + "/varreport.htm");
    TModalAnswers answers;
    // Every report command is triggered; none may show a window, write a page or open anything.
    for (const TCommandDef& def : ReportsArea().commands.commands) host.Action(def.command)->trigger();
    QCOMPARE(answers.shown, 0);
    QVERIFY(!QFile::exists(TDataFolders::ReportsFolder() + "/varreport.htm"));
    QVERIFY(!QFile::exists(m_openLog));
  }

 private:
  // Parses every page of a detailed report; each link of the contents names a page of
  // the folder that exists. Leaves the contents in *toc.
  static void CheckSite(const QString& folder, TParsedPage* toc = nullptr) {
    // A failed check returns only from this helper, though the test is still marked failed.
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
      const TParsedPage page = ParsePageFile(dir.filePath(file));
      QVERIFY2(page.error.isEmpty(), qPrintable(file + ": " + page.error));
      QVERIFY(page.scripts.isEmpty());
    }
    const TParsedPage index = ParsePageFile(dir.filePath("index.htm"));
    // The index must be a frameset holding the contents and the introduction, in that order.
    QCOMPARE(index.links, (QStringList{"toc.htm", "intro.htm"}));
    const TParsedPage contents = ParsePageFile(dir.filePath("toc.htm"));
    // Contents without links are allowed only when there is no introduction page either.
    QVERIFY(!contents.links.isEmpty() || !QFile::exists(dir.filePath("intro.htm")));
    for (const QString& link : contents.links) {
      const QFileInfo page(dir.filePath(link));
      QVERIFY2(page.isFile(), qPrintable(link));
      // Each linked page must sit directly in the folder, so no link reaches a subfolder or a
      // parent.
      QCOMPARE(page.absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
    if (toc) *toc = contents;
  }

  // Object names with markup and path characters, which also feed TablePageName in the site
  // checks.
  const QString kTable = QStringLiteral("t<&>/..");
  const QString kView = QStringLiteral("v/..:");
  QTemporaryDir m_home;
  QString m_openLog;
  TSession m_session;
  TMySQLDatabases* m_schema = nullptr;
  QString m_db;
  TTestHost m_host;
  // Declared after m_host so it is destroyed first, since the area was created with a reference to
  // the host.
  std::unique_ptr<TArea> m_area;
};

// The full application object is needed for the dialogs and the clipboard.
QTEST_MAIN(TReportsAreaTest)
#include "tst_reports_area.moc"
