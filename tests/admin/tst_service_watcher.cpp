// The service watcher over a stub systemctl, tollhaven's exit codes, and the launchers
// over a stub pkexec. No test touches a real unit or the real pkexec.
#include <unistd.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "admin/rights_launch.h"
#include "admin/service_watcher.h"
#include "admin/systemctl_statements.h"
#include "platform/registry.h"
#include "service_stubs.h"

class TestServiceWatcher : public QObject {
  Q_OBJECT

 private slots:
  void unitNamesOfMySqlServices_data();
  void unitNamesOfMySqlServices();
  void systemdStatesMapToServiceStates_data();
  void systemdStatesMapToServiceStates();
  void buttonsFollowTheState();
  void systemctlCommandLines();
  void listsOnlyMySqlServicesWithTheirStates();
  void managerThatDoesNotAnswerListsNothing();
  void controlAndPollTheCurrentService();
  void tollhavenExitCodes_data();
  void tollhavenExitCodes();
  void launchThroughPkexec();
  void helperThatCannotStartIsAFailure();
  void dataDirectoryVerdicts();
};

void TestServiceWatcher::unitNamesOfMySqlServices_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("listed");
  // Accepted names begin with mariadb or mysql in any case and may carry an @instance or no suffix
  // at all.
  QTest::newRow("mariadb") << "mariadb.service" << true;
  QTest::newRow("lower-case mysql") << "mysql.service" << true;
  QTest::newRow("upper-case MySQL") << "MySQL80.service" << true;
  QTest::newRow("instance") << "mariadb@replica.service" << true;
  QTest::newRow("no suffix") << "mysqld" << true;
  // Rejected names either begin with something else or hold a hyphen, slash, semicolon, space or
  // leading dashes; an empty name is rejected too.
  QTest::newRow("hyphen between my and sql") << "my-sql.service" << false;
  QTest::newRow("other server") << "postgresql.service" << false;
  QTest::newRow("prefix inside") << "xmysql.service" << false;
  QTest::newRow("option-like") << "--mysql" << false;
  QTest::newRow("path") << "mysql/../x.service" << false;
  QTest::newRow("shell text") << "mysql;reboot" << false;
  QTest::newRow("space") << "mysql server" << false;
  QTest::newRow("empty") << "" << false;
}

void TestServiceWatcher::unitNamesOfMySqlServices() {
  QFETCH(QString, name);
  QFETCH(bool, listed);
  QCOMPARE(IsMySqlServiceName(name), listed);
}

void TestServiceWatcher::systemdStatesMapToServiceStates_data() {
  QTest::addColumn<QString>("active");
  QTest::addColumn<QString>("freezer");
  QTest::addColumn<int>("state");
  QTest::addColumn<QString>("text");
  // The freezer state only matters when ActiveState is active; inactive and failed both map to 1,
  // Stopped, whatever the freezer says.
  QTest::newRow("inactive") << "inactive" << "running" << 1 << "Stopped";
  QTest::newRow("failed") << "failed" << "" << 1 << "Stopped";
  QTest::newRow("activating") << "activating" << "running" << 2 << "Start pending";
  QTest::newRow("deactivating") << "deactivating" << "running" << 3 << "Stop pending";
  QTest::newRow("active") << "active" << "running" << 4 << "Running";
  // An active unit with an empty freezer state still counts as running.
  QTest::newRow("active, no freezer") << "active" << "" << 4 << "Running";
  QTest::newRow("thawing") << "active" << "thawing" << 5 << "Continue pending";
  QTest::newRow("freezing") << "active" << "freezing" << 6 << "Pause pending";
  QTest::newRow("frozen") << "active" << "frozen" << 7 << "Paused";
  // An ActiveState outside the known ones maps to 0 and "Unknown state".
  QTest::newRow("unknown") << "maintenance" << "" << 0 << "Unknown state";
}

void TestServiceWatcher::systemdStatesMapToServiceStates() {
  QFETCH(QString, active);
  QFETCH(QString, freezer);
  QFETCH(int, state);
  QFETCH(QString, text);
  QCOMPARE(ServiceStateOf(active, freezer), state);
  QCOMPARE(ServiceStateText(state), text);
}

void TestServiceWatcher::buttonsFollowTheState() {
  // start, stop, pause, resume
  QCOMPARE(ServiceButtonsFor(ssStopped), (TServiceButtons{true, false, false, false}));
  QCOMPARE(ServiceButtonsFor(ssRunning), (TServiceButtons{false, true, true, false}));
  QCOMPARE(ServiceButtonsFor(ssPaused), (TServiceButtons{false, false, false, true}));
  // Every pending state and the unknown state disable all four buttons.
  for (int pending : {ssStartPending, ssStopPending, ssContinuePending, ssPausePending, ssUnknown})
    QCOMPARE(ServiceButtonsFor(pending), TServiceButtons{});
}

void TestServiceWatcher::systemctlCommandLines() {
  QCOMPARE(SystemctlListArguments(false),
           (QStringList{"list-units", "--all", "--type=service", "--plain", "--no-legend", "--no-pager", "--full"}));
  // Passing true lists unit files instead, so units that are installed but not loaded can also be
  // found.
  QCOMPARE(SystemctlListArguments(true).first(), QStringLiteral("list-unit-files"));
  QCOMPARE(SystemctlShowArguments({"a.service", "b.service"}),
           (QStringList{"show", "--property=Id,Description,LoadState,ActiveState,FreezerState", "--", "a.service",
                        "b.service"}));
  // The unit always stands after "--": a name can never be read as an option.
  QCOMPARE(SystemctlControlArguments(TServiceControl::Start, "mysql.service", true),
           (QStringList{"start", "--no-block", "--", "mysql.service"}));
  // Without the no-block flag, the verb goes straight before "--": Suspend becomes freeze and
  // Resume becomes thaw.
  QCOMPARE(SystemctlControlArguments(TServiceControl::Stop, "m", false), (QStringList{"stop", "--", "m"}));
  QCOMPARE(SystemctlControlArguments(TServiceControl::Suspend, "m", false), (QStringList{"freeze", "--", "m"}));
  QCOMPARE(SystemctlControlArguments(TServiceControl::Resume, "m", false), (QStringList{"thaw", "--", "m"}));
  QCOMPARE(TollhavenSwitch(TServiceControl::Suspend), QStringLiteral("--suspend"));
}

void TestServiceWatcher::listsOnlyMySqlServicesWithTheirStates() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mysql.service"), "inactive", "running", QStringLiteral("MySQL Community Server"));
  stubs.AddUnit(QStringLiteral("mariadb.service"), "active", "frozen", QStringLiteral("MariaDB 10.11"));
  // my-sql and postgresql are loaded and active but fail the name test, so the list drops them.
  stubs.AddUnit(QStringLiteral("my-sql.service"), "active");
  stubs.AddUnit(QStringLiteral("postgresql.service"), "active");
  // A template and a unit file that is not loaded: the template is no service that runs.
  stubs.Write(QStringLiteral("unit-files"), "mariadb@.service disabled enabled\nMySQL80.service disabled enabled\n");
  stubs.AddUnit(QStringLiteral("MySQL80.service"), "inactive");
  // An extra list-units line names mariadb again with a leading marker; the result still holds
  // mariadb only once, with the state that show reports.
  stubs.Write(QStringLiteral("extra-units"), "\xe2\x97\x8f mariadb.service loaded failed failed x\n");

  ServiceWatcher watcher;
  bool ok = false;
  const QList<TServiceInfo> services = watcher.ListServices(&ok);
  QVERIFY(ok);
  QCOMPARE(services, (QList<TServiceInfo>{{"mariadb.service", "MariaDB 10.11", ssPaused},
                                          {"mysql.service", "MySQL Community Server", ssStopped},
                                          {"MySQL80.service", "stub server", ssStopped}}));
  // mariadb is active but frozen, which counts as paused, so no service counts as running yet.
  QVERIFY(!watcher.MySqlServiceRunning());
  // AddUnit on an existing name replaces that unit's state, so mysql.service is now active.
  stubs.AddUnit(QStringLiteral("mysql.service"), "active");
  QVERIFY(watcher.MySqlServiceRunning());
  QVERIFY(stubs.Controls().isEmpty());
}

void TestServiceWatcher::managerThatDoesNotAnswerListsNothing() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "active");
  stubs.Write(QStringLiteral("down"), "");
  ServiceWatcher watcher;
  bool ok = true;
  QVERIFY(watcher.ListServices(&ok).isEmpty());
  // ListServices clears ok when systemctl does not answer, even though ok started as true.
  QVERIFY(!ok);
  QVERIFY(!watcher.ManagerAvailable());
  QVERIFY(!watcher.OpenService(QStringLiteral("mariadb.service")));
  // A failed OpenService leaves no current service.
  QVERIFY(watcher.CurrentService().isEmpty());
}

void TestServiceWatcher::controlAndPollTheCurrentService() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive");
  ServiceWatcher watcher;
  // OpenService fails for a unit that does not exist and for a name that is not a MySQL service.
  QVERIFY(!watcher.OpenService(QStringLiteral("mysql-gone.service")));
  // Without an open service, Control fails.
  QVERIFY(!watcher.Control(TServiceControl::Start));
  QVERIFY(!watcher.OpenService(QStringLiteral("postgresql.service")));
  QVERIFY(watcher.OpenService(QStringLiteral("mariadb.service")));

  // The spy must exist before polling starts, or the first report could be missed.
  QSignalSpy reports(&watcher, &ServiceWatcher::StateReported);
  QVERIFY(watcher.Control(TServiceControl::Start));
  // StartPolling reports the current service's state every 50 ms; wait returns at the first
  // report.
  watcher.StartPolling(50);
  QVERIFY(reports.wait());
  QCOMPARE(reports.last().at(0).toString(), QStringLiteral("mariadb.service"));
  QCOMPARE(reports.last().at(1).toInt(), int(ssRunning));
  // Polling stops here, so the later states are read directly from the values Poll returns.
  watcher.StopPolling();
  QVERIFY(watcher.Control(TServiceControl::Suspend));
  QCOMPARE(watcher.Poll(), int(ssPaused));
  QVERIFY(watcher.Control(TServiceControl::Resume));
  QVERIFY(watcher.Control(TServiceControl::Stop));
  QCOMPARE(watcher.Poll(), int(ssStopped));
  // Every control the watcher sends uses --no-block, and the stub records them in call order.
  QCOMPARE(stubs.Controls(), (QStringList{"start --no-block -- mariadb.service", "freeze --no-block -- mariadb.service",
                                          "thaw --no-block -- mariadb.service", "stop --no-block -- mariadb.service"}));
}

void TestServiceWatcher::tollhavenExitCodes_data() {
  QTest::addColumn<QStringList>("arguments");
  // Rows with an "=" write a stub file; the word missing instead hides systemctl.
  QTest::addColumn<QString>("setup");  // a stub file to write: "name=content"
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("call");  // what systemctl was asked, empty: nothing
  // No arguments gives 100; one or three arguments give 106, and systemctl is never called.
  QTest::newRow("no parameters") << QStringList() << "" << 100 << "";
  QTest::newRow("one parameter") << QStringList{"--start"} << "" << 106 << "";
  QTest::newRow("three parameters") << QStringList{"--start", "mariadb.service", "x"} << "" << 106 << "";
  QTest::newRow("unknown switch") << QStringList{"--restart", "mariadb.service"} << "" << 107 << "";
  // Names that are not MySQL services, names holding an option and templates are refused with 303
  // before systemctl is asked.
  QTest::newRow("not a MySQL service") << QStringList{"--stop", "sshd.service"} << "" << 303 << "";
  QTest::newRow("name with an option") << QStringList{"--stop", "mysql --now"} << "" << 303 << "";
  QTest::newRow("template") << QStringList{"--start", "mariadb@.service"} << "" << 303 << "";
  QTest::newRow("start") << QStringList{"--start", "mariadb.service"} << "" << 0 << "start -- mariadb.service";
  QTest::newRow("stop") << QStringList{"--stop", "mariadb.service"} << "" << 0 << "stop -- mariadb.service";
  QTest::newRow("suspend") << QStringList{"--suspend", "mariadb.service"} << "" << 0 << "freeze -- mariadb.service";
  QTest::newRow("resume") << QStringList{"--resume", "mariadb.service"} << "" << 0 << "thaw -- mariadb.service";
  // A unit systemctl does not know gives 305, after the start was attempted.
  QTest::newRow("no such service") << QStringList{"--start", "mysql-none.service"} << "" << 305
                                   << "start -- mysql-none.service";
  QTest::newRow("start fails") << QStringList{"--start", "mariadb.service"} << "fail-start=1" << 102
                               << "start -- mariadb.service";
  QTest::newRow("stop fails") << QStringList{"--stop", "mariadb.service"} << "fail-stop=1" << 103
                              << "stop -- mariadb.service";
  QTest::newRow("suspend fails") << QStringList{"--suspend", "mariadb.service"} << "fail-freeze=1" << 104
                                 << "freeze -- mariadb.service";
  QTest::newRow("resume fails") << QStringList{"--resume", "mariadb.service"} << "fail-thaw=1" << 105
                                << "thaw -- mariadb.service";
  // A fail-start status of 4 gives 200 instead of the plain start failure, 102.
  QTest::newRow("access denied") << QStringList{"--start", "mariadb.service"} << "fail-start=4" << 200
                                 << "start -- mariadb.service";
  QTest::newRow("systemctl missing") << QStringList{"--start", "mariadb.service"} << "missing" << 101 << "";
}

void TestServiceWatcher::tollhavenExitCodes() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, setup);
  QFETCH(int, code);
  QFETCH(QString, call);
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive");
  if (setup.contains(QLatin1Char('=')))
    stubs.Write(setup.section(QLatin1Char('='), 0, 0), setup.section(QLatin1Char('='), 1).toUtf8());
  // WENDLE_SYSTEMCTL then points at a file that does not exist, so tollhaven reports 101 and calls
  // nothing.
  if (setup == QLatin1String("missing")) qputenv("WENDLE_SYSTEMCTL", stubs.File(QStringLiteral("none")).toLocal8Bit());
  QProcess tollhaven;
  tollhaven.start(QStringLiteral(WENDLE_TOLLHAVEN), arguments);
  QVERIFY(tollhaven.waitForFinished());
  QCOMPARE(tollhaven.exitStatus(), QProcess::NormalExit);
  // The exit status goes through TollhavenCodeOfStatus before the comparison, because codes such
  // as 303 exceed 255, the most a POSIX exit status can hold.
  QCOMPARE(TollhavenCodeOfStatus(tollhaven.exitCode()), code);
  QCOMPARE(stubs.Calls(), call.isEmpty() ? QStringList() : QStringList{call});
  // Only code 0 has no text; every failure code has a message.
  QCOMPARE(TollhavenExitText(code).isEmpty(), code == 0);
}

void TestServiceWatcher::launchThroughPkexec() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive");
  const QString tollhaven = QStringLiteral(WENDLE_TOLLHAVEN);
  // Without raised rights the program runs directly; with them, the stub pkexec runs and the
  // program comes first among its arguments.
  QCOMPARE(PlanLaunch(tollhaven, {"--start", "x"}, false), (TLaunch{tollhaven, {"--start", "x"}}));
  QCOMPARE(PlanLaunch(tollhaven, {"--start", "x"}, true),
           (TLaunch{stubs.File(QStringLiteral("pkexec")), {tollhaven, "--start", "x"}}));

  const TLaunchResult run = RunAndWait(PlanLaunch(tollhaven, {"--start", "mariadb.service"}, true));
  QVERIFY2(run.started, qPrintable(run.error));
  QCOMPARE(run.exitCode, 0);
  // The stub pkexec records each command line it passed on, and the program then reached systemctl
  // exactly once.
  QCOMPARE(stubs.Calls(QStringLiteral("pkexec-calls")), QStringList{tollhaven + " --start mariadb.service"});
  QCOMPARE(stubs.Calls(), QStringList{"start -- mariadb.service"});
  // tollhaven's own failures come back as its exit code.
  const TLaunchResult refused = RunAndWait(PlanLaunch(tollhaven, {"--start", "sshd.service"}, true));
  QVERIFY(refused.started);
  // A refusal by tollhaven still counts as started, because the process ran; its code comes back
  // through pkexec's exit status.
  QCOMPARE(TollhavenCodeOfStatus(refused.exitCode), 303);
}

void TestServiceWatcher::helperThatCannotStartIsAFailure() {
  TServiceStubs stubs;
  // Dismissed and not authorised: pkexec ran, the program did not.
  for (const char* code : {"126", "127"}) {
    stubs.Write(QStringLiteral("refuse"), code);
    const TLaunchResult run = RunAndWait(PlanLaunch(QStringLiteral(WENDLE_TOLLHAVEN), {"--start", "x"}, true));
    QVERIFY(!run.started);
    QVERIFY(!run.error.isEmpty());
  }
  // A program that does not exist is not started, and an error text says so.
  const TLaunchResult missing = RunAndWait({stubs.File(QStringLiteral("no-such-program")), {}});
  QVERIFY(!missing.started);
  QVERIFY(!missing.error.isEmpty());
}

void TestServiceWatcher::dataDirectoryVerdicts() {
  QTemporaryDir home;
  // Other users must be able to enter the home folder, because the test may check the data folder
  // under another user id.
  QFile(home.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther);
  const QString data = home.filePath(QStringLiteral("data"));
  QVERIFY(QDir().mkpath(data));
  QString folder;
  // A trailing slash is dropped from the reported folder, and a folder that does not exist gives
  // NotHere.
  QCOMPARE(DataDirVerdict(QStringLiteral("/no/such/datadir/"), {}, &folder), TDataDirVerdict::NotHere);
  QCOMPARE(folder, QStringLiteral("/no/such/datadir"));
  // Leading blanks and a trailing slash with a newline are trimmed before the folder is checked.
  QCOMPARE(DataDirVerdict(QStringLiteral("  ") + data + QStringLiteral("/\n"), {}, &folder), TDataDirVerdict::Writable);
  QCOMPARE(folder, data);
  QCOMPARE(DataDirVerdict(QString(), {}, &folder), TDataDirVerdict::NotHere);

  // A folder this user cannot write: the verdict is Protected unless it was ignored.
  // As root the test looks at it as another user (root may write anything).
  QFile(data).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  const bool root = geteuid() == 0;
  // The group id is switched first, because once the user id is no longer root the process can no
  // longer change its group; OR-ing both results equals 0 only if both calls succeeded.
  if (root) QCOMPARE(setegid(65534) | seteuid(65534), 0);
  const TDataDirVerdict protectedVerdict = DataDirVerdict(data + QStringLiteral("/"), {}, &folder);
  // A folder named in the ignore list gives Ignored, even though it is write-protected.
  const TDataDirVerdict ignored = DataDirVerdict(data, {data}, &folder);
  const bool raised = NeedsRaisedRights();
  // Restored in reverse order: the user id goes back to root first, so the group can then be
  // changed back.
  if (root) QCOMPARE(seteuid(0) | setegid(0), 0);
  // Write permission is restored so that QTemporaryDir can remove the folder afterwards.
  QFile(data).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(protectedVerdict, TDataDirVerdict::Protected);
  QCOMPARE(ignored, TDataDirVerdict::Ignored);
  QVERIFY(raised);
}

QTEST_GUILESS_MAIN(TestServiceWatcher)
#include "tst_service_watcher.moc"
