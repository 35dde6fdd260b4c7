/*
 * Checks how tool jobs are built from a connection and options, without running any tool: the
 * program path, the argument list, the input file, the working folder and whether error lines are
 * counted, together with the dump dialog's command line, dump target emptiness, restore option
 * order, tool name lookup, the transfer commands' enabling rule and stored defaults. initTestCase
 * fills a temporary folder with stub files named like the client tools plus two override stubs,
 * and later slots resolve programs against them. Data-driven slots build expected rows in their
 * _data function and compare each QFETCHed job's fields, or the output of ToolJobArguments,
 * against them.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/command_area.h"
#include "platform/client_tools.h"
#include "transfer/tool_commands.h"
#include "transfer/tool_defaults_store.h"
#include "transfer/transfer_commands.h"

// Lets these types travel through QTest::addColumn and QFETCH in data-driven rows.
Q_DECLARE_METATYPE(TToolJob)
Q_DECLARE_METATYPE(TDumpOptions)
Q_DECLARE_METATYPE(TDumpTarget)

namespace {

// Writes a bare shell stub with the owner's execute bit; the slots here only resolve paths to
// these files and never run them.
void MakeTool(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// The prefix of every argument list built from m_connection, in this order; ssl arguments, when
// present, go between the user and the character set, and the password is never in it.
const QStringList kConnection = {"--host=db.example", "--port=3307", "--user=o'neil",
                                 "--default-character-set=utf8mb4"};

// Joins the parts in order, e.g. Args({{"a"}, {"b", "c"}}) gives a, b, c.
QStringList Args(std::initializer_list<QStringList> parts) {
  QStringList all;
  for (const QStringList& p : parts) all << p;
  return all;
}

}  // namespace

// The fields are set once in initTestCase and shared by every slot; m_dir keeps the stubs on disk
// until the test case ends.
class TestToolCommands : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  QString m_tools;
  // Path of the stub used as mysqldumpOverride in the builder rows.
  QString m_override;
  TToolConnection m_connection;

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    m_tools = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(m_tools));
    MakeTool(m_tools + QStringLiteral("/mysql"));
    MakeTool(m_tools + QStringLiteral("/mysqldump"));
    m_override = m_dir.filePath(QStringLiteral("own-mysqldump"));
    MakeTool(m_override);
    MakeTool(m_dir.filePath(QStringLiteral("own-mysql")));
    m_connection.host = QStringLiteral("db.example");
    m_connection.port = 3307;
    m_connection.user = QStringLiteral("o'neil");
    // Contains a space and "--x", so the substring check on each argument would catch it if it
    // leaked into the command line.
    m_connection.password = QStringLiteral("s3cret --x");
    m_connection.toolsFolder = m_tools;
  }

  // Every builder: the tool it runs, its arguments as the tool gets them (the result file
  // and the targets after the options, behind "--"), and never the password.
  void BuildersGiveToolAndArguments_data() {
    QTest::addColumn<TToolJob>("job");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("countsErrorLines");

    // A copy with both overrides set; m_connection itself keeps no overrides, so other rows
    // resolve in the tools folder.
    TToolConnection c = m_connection;
    c.mysqldumpOverride = m_override;
    c.mysqlOverride = m_dir.filePath(QStringLiteral("own-mysql"));
    const QString dump = m_tools + QStringLiteral("/mysqldump");
    const QString mysql = m_tools + QStringLiteral("/mysql");
    // Quotes, a backtick, a leading dash and a semicolon: each target must arrive as one argument,
    // and the "--" before targets keeps "-t; drop" from being read as an option.
    const QString db = QStringLiteral("my `db' \"ü\"");
    const QString table = QStringLiteral("-t; drop");
    const QString file = QStringLiteral("/tmp/out put.sql");
    // The option block shared by all four dump builders, in the order they emit it.
    const QStringList full = {"--add-drop-table",  "--add-locks",  "--allow-keywords",  "--comments",
                              "--complete-insert", "--compress",   "--lock-all-tables", "--force",
                              "--hex-blob",        "--quote-names"};
    const QStringList result = {"--result-file=" + file};

    // Only the database dump adds --databases, placed before the result file.
    QTest::newRow("database file, no override")
        << DumpDatabaseFile(c, db, file) << dump << Args({kConnection, full, {"--databases"}, result, {"--", db}})
        << false;
    QTest::newRow("table file, no override")
        << DumpTableFile(c, db, table, file) << dump << Args({kConnection, full, result, {"--", db, table}}) << false;
    // The override stub exists, so it becomes the program; the full table dump adds --verbose
    // after the shared block.
    QTest::newRow("table full, override")
        << DumpTableFull(c, db, table, file) << m_override
        << Args({kConnection, full, {"--verbose"}, result, {"--", db, table}}) << false;
    // A data-only dump adds the no-create and skip-comments flags after --verbose.
    QTest::newRow("table data, override")
        << DumpTableData(c, db, table, file) << m_override
        << Args({kConnection,
                 full,
                 {"--verbose", "--no-create-db", "--no-create-info", "--skip-comments"},
                 result,
                 {"--", db, table}})
        << false;
    // Both source builders pass --force, and both rows expect error lines to be counted.
    const QStringList source = {"--safe-updates", "--quick", "--force", "--wait"};
    QTest::newRow("source into database, override") << SourceIntoDatabase(c, file, db) << c.mysqlOverride
                                                    << Args({kConnection, source, {"--database=" + db}}) << true;
    QTest::newRow("source file, no override") << SourceFile(c, file) << mysql << Args({kConnection, source}) << true;

    // An override path with no file behind it falls back to mysqldump in the tools folder.
    TToolConnection missing = c;
    missing.mysqldumpOverride = m_dir.filePath(QStringLiteral("no-such-tool"));
    QTest::newRow("override that is no file: tools folder")
        << DumpTableFull(missing, db, table, file) << dump
        << Args({kConnection, full, {"--verbose"}, result, {"--", db, table}}) << false;

    // Built from m_connection, so without overrides the program is mysql from the tools folder.
    TToolConnection ssl = m_connection;
    ssl.sslArguments = {"--ssl", "--ssl-ca=/ca.pem"};
    QTest::newRow("ssl options follow the user") << SourceFile(ssl, file) << mysql
                                                 << Args({{"--host=db.example", "--port=3307", "--user=o'neil", "--ssl",
                                                           "--ssl-ca=/ca.pem", "--default-character-set=utf8mb4"},
                                                          source})
                                                 << true;
  }
  void BuildersGiveToolAndArguments() {
    QFETCH(TToolJob, job);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, countsErrorLines);
    QCOMPARE(job.run.program, program);
    // Given the job's own resultFile, the arguments carry it as --result-file= just before "--".
    QCOMPARE(ToolJobArguments(job, job.resultFile), arguments);
    QCOMPARE(job.countsErrorLines, countsErrorLines);
    // The password travels separately on job.run.password and matches the connection's.
    QCOMPARE(job.run.password, m_connection.password);
    for (const QString& a : arguments) QVERIFY2(!a.contains(m_connection.password), qPrintable(a));
  }

  // A file run reads the file as the tool's input in the file's folder; the program's own
  // working folder is not touched.
  void SourceRunsInTheFilesFolder() {
    // The builder only fills in job fields, so the process's current folder must stay the same.
    const QString before = QDir::currentPath();
    const TToolJob job = SourceFile(m_connection, QStringLiteral("/srv/dumps/a b.dbd"));
    QCOMPARE(job.run.standardInputFile, QStringLiteral("/srv/dumps/a b.dbd"));
    // The parent folder of the script, so relative names inside the script resolve beside it.
    QCOMPARE(job.run.workingDirectory, QStringLiteral("/srv/dumps"));
    // A restore writes no result file, so none is set.
    QCOMPARE(job.resultFile, QString());
    QCOMPARE(QDir::currentPath(), before);
  }

  void DumpDialogCommandLine_data() {
    QTest::addColumn<TDumpOptions>("options");
    QTest::addColumn<bool>("withTabFolder");
    QTest::addColumn<TDumpTarget>("target");
    QTest::addColumn<QStringList>("expected");  // after the connection part
    QTest::addColumn<bool>("hasResultFile");

    // The flags a default TDumpOptions emits, in the order the rows expect.
    const QStringList defaults = {"--allow-keywords", "--compress", "--verbose", "--quote-names"};
    const QString out = QStringLiteral("/tmp/d.sql");
    TDumpTarget one;
    one.database = QStringLiteral("shop");
    one.tables = {QStringLiteral("a b"), QStringLiteral("c`d")};
    TDumpTarget whole = one;
    whole.allTables = true;
    TDumpTarget all;
    all.allDatabases = true;
    // With allDatabases set, the database name is not passed; the matching row has no "--" and no
    // targets.
    all.database = QStringLiteral("ignored");

    QTest::newRow("defaults, chosen tables")
        << TDumpOptions() << false << one << Args({defaults, {"--result-file=" + out, "--", "shop", "a b", "c`d"}})
        << true;
    QTest::newRow("all tables") << TDumpOptions() << false << whole
                                << Args({defaults, {"--result-file=" + out, "--", "shop"}}) << true;
    // --all-databases comes before the result file, and nothing follows it.
    QTest::newRow("all databases") << TDumpOptions() << false << all
                                   << Args({defaults, {"--all-databases", "--result-file=" + out}}) << true;

    TDumpOptions every;
    // Setting every box shows the output order is fixed by the builder, not by the order the
    // fields are set here.
    every.dropTable = every.addLocks = every.additionalInfo = every.completeInsert = every.lockAllTables = true;
    every.ignoreErrors = every.dumpXml = every.dumpHex = true;
    QTest::newRow("every box, in table order") << every << false << whole
                                               << QStringList{"--add-drop-table",
                                                              "--add-locks",
                                                              "--allow-keywords",
                                                              "--comments",
                                                              "--complete-insert",
                                                              "--compress",
                                                              "--lock-all-tables",
                                                              "--force",
                                                              "--verbose",
                                                              "--xml",
                                                              "--hex-blob",
                                                              "--quote-names",
                                                              "--result-file=" + out,
                                                              "--",
                                                              "shop"}
                                               << true;

    TDumpOptions none;
    // Clears the four default flags so the rows below show only the result-file, tab and delimiter
    // parts.
    none.allowKeywords = none.useCompression = none.verboseAll = none.quoteNames = false;
    TDumpOptions delimited = none;
    delimited.fieldsTerminatedBy = QStringLiteral(",");
    delimited.fieldsOptEnclosedBy = QStringLiteral("\"");
    delimited.linesTerminatedBy = QStringLiteral("\\r\\n");
    // Delimiters mean nothing without a tab folder and are left out.
    QTest::newRow("delimiters without a folder are dropped")
        << delimited << false << whole << QStringList{"--result-file=" + out, "--", "shop"} << true;
    // A tab folder with delimiters gives --tab=folder plus the delimiters and no result file, so
    // resultFile stays empty.
    QTest::newRow("delimiters with a folder: tab mode, no file")
        << delimited << true << whole << QStringList{"--tab=TAB",
                                                     "--fields-terminated-by=,",
                                                     "--fields-optionally-enclosed-by=\"",
                                                     "--lines-terminated-by=\\r\\n",
                                                     "--",
                                                     "shop"}
        << false;
    // A tab folder with no delimiters is ignored and the dump goes to the file.
    QTest::newRow("a folder without delimiters: a file")
        << none << true << whole << QStringList{"--result-file=" + out, "--", "shop"} << true;
  }
  void DumpDialogCommandLine() {
    QFETCH(TDumpOptions, options);
    QFETCH(bool, withTabFolder);
    QFETCH(TDumpTarget, target);
    QFETCH(QStringList, expected);
    QFETCH(bool, hasResultFile);
    // An empty string stands for "no tab folder".
    const QString tab = withTabFolder ? m_dir.path() : QString();
    const TToolJob job = DumpDialogJob(m_connection, options, tab, target, QStringLiteral("/tmp/d.sql"));
    QCOMPARE(job.run.program, m_tools + QStringLiteral("/mysqldump"));
    QStringList args = ToolJobArguments(job, job.resultFile);
    // The connection part is checked first and then cut off; the temporary folder path is replaced
    // with "TAB" so the expected lists can be written out fixed.
    QCOMPARE(args.mid(0, kConnection.size()), kConnection);
    args = args.mid(kConnection.size());
    args.replaceInStrings(m_dir.path(), QStringLiteral("TAB"));
    QCOMPARE(args, expected);
    QCOMPARE(!job.resultFile.isEmpty(), hasResultFile);
  }

  // Empty means neither allDatabases nor a database, or a database with neither allTables nor any
  // table chosen.
  void EmptyDumpTargets_data() {
    QTest::addColumn<TDumpTarget>("target");
    QTest::addColumn<bool>("empty");
    TDumpTarget t;
    QTest::newRow("no database") << t << true;
    t.allDatabases = true;
    QTest::newRow("all databases") << t << false;
    t = TDumpTarget();
    t.database = QStringLiteral("d");
    QTest::newRow("no table, all tables clear") << t << true;
    t.allTables = true;
    QTest::newRow("all tables") << t << false;
    t.allTables = false;
    t.tables = {QStringLiteral("x")};
    QTest::newRow("one table") << t << false;
  }
  void EmptyDumpTargets() {
    QFETCH(TDumpTarget, target);
    QFETCH(bool, empty);
    QCOMPARE(target.IsEmpty(), empty);
  }

  void RestoreOptionsInOrder() {
    // All five restore flags on; the expected list pins their order, with --database= last.
    TRestoreOptions all{true, true, true, true, true};
    const TToolJob job = RestoreJob(m_connection, QStringLiteral("/x/y.sql"), QStringLiteral("d b"), all);
    QCOMPARE(job.run.program, m_tools + QStringLiteral("/mysql"));
    // The database name with a space is a single argument.
    QCOMPARE(ToolJobArguments(job, QString()).mid(kConnection.size()),
             (QStringList{"--safe-updates", "--quick", "--no-auto-rehash", "--force", "--wait", "--database=d b"}));
    QVERIFY(job.countsErrorLines);
    // Without --force the exit code alone tells.
    QVERIFY(
        !RestoreJob(m_connection, QStringLiteral("/x/y.sql"), QStringLiteral("d"), TRestoreOptions()).countsErrorLines);
  }

  // A folder with only the MariaDB names serves; the classic name wins where both exist.
  void ToolNamesOfThisSystem() {
    QTemporaryDir dir;
    MakeTool(dir.filePath(QStringLiteral("mariadb-dump")));
    MakeTool(dir.filePath(QStringLiteral("mariadb")));
    // With only the MariaDB names present, a request for mysqldump resolves to mariadb-dump.
    QCOMPARE(ClientToolPath(dir.path(), QStringLiteral("mysqldump")), dir.filePath(QStringLiteral("mariadb-dump")));
    // A trailing slash on the folder gives the same path.
    QCOMPARE(ClientToolPath(dir.path() + QLatin1Char('/'), QStringLiteral("mysql")),
             dir.filePath(QStringLiteral("mariadb")));
    // A name with neither file nor MariaDB alternative still comes back as folder/name.
    QCOMPARE(ClientToolPath(dir.path(), QStringLiteral("mysqlcheck")), dir.filePath(QStringLiteral("mysqlcheck")));
    // Once the classic mysql exists, it wins over mariadb.
    MakeTool(dir.filePath(QStringLiteral("mysql")));
    QCOMPARE(ClientToolPath(dir.path(), QStringLiteral("mysql")), dir.filePath(QStringLiteral("mysql")));
  }

  // The area's commands through the window's whole rule: off while disconnected, while a
  // statement runs, and without their tool.
  void CommandsFollowConnectionToolsAndBusy_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("dumpTool");
    QTest::addColumn<bool>("clientTool");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("restore");
    QTest::newRow("disconnected") << false << false << true << true << false << false;
    QTest::newRow("connected, both tools") << true << false << true << true << true << true;
    QTest::newRow("no mysqldump") << true << false << false << true << false << true;
    QTest::newRow("no mysql") << true << false << true << false << true << false;
    QTest::newRow("busy") << true << true << true << true << false << false;
  }
  void CommandsFollowConnectionToolsAndBusy() {
    QFETCH(bool, connected);
    QFETCH(bool, busy);
    QFETCH(bool, dumpTool);
    QFETCH(bool, clientTool);
    QFETCH(bool, backup);
    QFETCH(bool, restore);
    // Only the transfer area is registered, so EnabledCommands sees just its rule.
    const TAreaCommands* areas[] = {&TransferCommands()};
    RegisterCommandAreas(areas);
    TCommandState state;
    state.connected = connected;
    state.versionClass = 3;
    state.busy = busy;
    state.hasDumpTool = dumpTool;
    state.hasClientTool = clientTool;
    // Covers the whole enabling rule, including busy, which turns both commands off even with both
    // tools present.
    const TCommandSet on = EnabledCommands(state);
    QCOMPARE(on.test(size_t(TCommand::actDumpDatabase)), backup);
    QCOMPARE(on.test(size_t(TCommand::actRestoreDatabase)), restore);
    QVERIFY(!IsNotBuilt(TCommand::actDumpDatabase));
    QVERIFY(!IsNotBuilt(TCommand::actRestoreDatabase));
    // The rule sets nothing else.
    TCommandSet untouched;
    // Starts with every bit set so that any bit TransferRule clears shows up in the count.
    untouched.set();
    TransferRule(state, untouched);
    // TransferRule on its own clears backup without a connection and mysqldump, and restore
    // without a connection and mysql; busy clears nothing here. Example: the "no mysqldump" row
    // gives kCommandCount - 1, and "disconnected" gives kCommandCount - 2.
    QCOMPARE(int(untouched.count()), kCommandCount - int(!(connected && dumpTool)) - int(!(connected && clientTool)));
  }

  void StoredDefaults() {
    QTemporaryDir dir;
    const QString registry = dir.filePath(QStringLiteral("registry.conf"));
    // A missing registry file loads as the defaults.
    QCOMPARE(LoadDumpOptions(registry), TDumpOptions());
    QCOMPARE(LoadRestoreOptions(registry), TRestoreOptions());
    TDumpOptions dump;
    dump.allowKeywords = false;
    dump.dumpXml = true;
    // A backslash value must survive the save and load.
    dump.fieldsEscapedBy = QStringLiteral("\\");
    QVERIFY(SaveDumpOptions(registry, dump).ok);
    QCOMPARE(LoadDumpOptions(registry), dump);
    const TRestoreOptions restore{false, true, false, true, false};
    QVERIFY(SaveRestoreOptions(registry, restore).ok);
    QCOMPARE(LoadRestoreOptions(registry), restore);
    // Saving restore options into the same file leaves the dump options as they were.
    QCOMPARE(LoadDumpOptions(registry), dump);
  }
};

// Runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TestToolCommands)
#include "tst_tool_commands.moc"
