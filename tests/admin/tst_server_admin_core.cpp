/*
 * Tests the server-area logic that needs no live server. It covers SET statements for variables,
 * the flush/reset table, KILL statements, and the rule deciding which server commands are enabled.
 * It also covers datatype form mapping, maintenance tool arguments and the registry persistence of
 * their options, and numeric sorting in the process list model. The command-rule test registers
 * the server command area with RegisterCommandAreas before asking EnabledCommands. Results are
 * compared as names in kAreaCommands order, so expected lists must follow that order.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "admin/datatype_form.h"
#include "admin/maintenance_options.h"
#include "admin/processes_model.h"
#include "admin/server_commands.h"
#include "admin/server_statements.h"
#include "platform/registry.h"

// Lets TMaintenanceOp be stored in a QTest data column.
Q_DECLARE_METATYPE(TMaintenanceOp)

namespace {

using C = TCommand;

// The server-area commands in a fixed order. Names and the rule's expected lists both use this
// order, and commands outside it are never reported.
const C kAreaCommands[] = {
    C::actRefreshUserVariables, C::actAddUserVariable, C::actEditUserVariable, C::actDropUserVariable,
    C::actRefreshVariables,     C::actFlushHosts,      C::actFlushLogs,        C::actFlushQueryCache,
    C::actFlushPrivileges,      C::actFlushUserResources, C::actFlushTables,   C::actFlushStatus,
    C::actResetMaster,          C::actResetSlave,      C::actResetCache,       C::actProcesses,
    C::actCheckDatabase,        C::actRepairDatabase,  C::actAnalyseDatabase,  C::actOptimizeDatabase,
    C::actFullExpand,           C::actFullCollapse,    C::actRefreshSysVArs,   C::actEditVariable};

// Turns a command set into names, skipping any set bit that is not in kAreaCommands.
QStringList Names(const TCommandSet& set) {
  QStringList names;
  for (C c : kAreaCommands)
    if (set.test(static_cast<size_t>(c))) names << CommandName(c);
  return names;
}

}  // namespace

class TstServerAdminCore : public QObject {
  Q_OBJECT

 private slots:
  void setVariable_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("global") << "GLOBAL" << "max_connections" << "200" << "SET @@global.max_connections=200";
    // LOCAL becomes @@session. The value is appended exactly as typed with no quoting, so an empty
    // value leaves a trailing "=".
    QTest::newRow("local is the session") << "LOCAL" << "sql_mode" << "'ANSI'" << "SET @@session.sql_mode='ANSI'";
    QTest::newRow("value sent as typed") << "GLOBAL" << "init_connect" << "'SET @a=1'"
                                         << "SET @@global.init_connect='SET @a=1'";
    QTest::newRow("empty value") << "LOCAL" << "x" << "" << "SET @@session.x=";
    // A name that is not a bare word, such as one with =, ;, spaces or backticks, gives an empty
    // string in place of a statement.
    QTest::newRow("name that is no bare word") << "GLOBAL" << "a=1; DROP" << "2" << "";
    QTest::newRow("quoted name") << "GLOBAL" << "`a`" << "2" << "";
  }
  void setVariable() {
    QFETCH(QString, scope);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(AdminSql::SetVariable(scope, name, value), expected);
  }

  void splitVariableAtTheFirstEquals() {
    // Splits at the first "=", so a value that itself holds "=" stays whole. Text without "=" is
    // all name.
    QCOMPARE(AdminSql::SplitVariable("init_connect=SET @a=1").name, QString("init_connect"));
    QCOMPARE(AdminSql::SplitVariable("init_connect=SET @a=1").value, QString("SET @a=1"));
    QCOMPARE(AdminSql::SplitVariable("empty=").value, QString(""));
    QCOMPARE(AdminSql::SplitVariable("bare").name, QString("bare"));
  }

  void flushStatements() {
    QStringList statements, confirmed, cache;
    for (const AdminSql::TFlushCommand& f : AdminSql::FlushCommands()) {
      statements << QString::fromLatin1(f.statement);
      // destroys marks the commands that need a confirmation and queryCache the ones that need a
      // query cache; only the two RESET MASTER/SLAVE and the two cache entries carry these marks.
      if (f.destroys) confirmed << CommandName(f.command);
      if (f.queryCache) cache << CommandName(f.command);
    }
    QCOMPARE(statements, (QStringList{"FLUSH HOSTS", "FLUSH LOGS", "FLUSH QUERY CACHE", "FLUSH PRIVILEGES",
                                      "FLUSH USER_RESOURCES", "FLUSH TABLES", "FLUSH STATUS", "RESET MASTER",
                                      "RESET SLAVE", "RESET QUERY CACHE"}));
    QCOMPARE(confirmed, (QStringList{"actResetMaster", "actResetSlave"}));
    QCOMPARE(cache, (QStringList{"actFlushQueryCache", "actResetCache"}));
    // A command outside the flush table is not found, and the result tests false.
    QVERIFY(!AdminSql::FlushCommand(C::actConnect));
  }

  void killStatements() {
    // true selects KILL QUERY and false KILL CONNECTION. The id is printed as a full unsigned
    // 64-bit number.
    QCOMPARE(AdminSql::Kill(42, true), QString("KILL QUERY 42"));
    QCOMPARE(AdminSql::Kill(18446744073709551615ULL, false), QString("KILL CONNECTION 18446744073709551615"));
  }

  // ---- the enabling rule ----
  void rule_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("checkTool");
    QTest::addColumn<bool>("queryCache");
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");
    // Commands enabled whenever a connection is open and idle, whatever the node, cache or tool
    // state.
    const QStringList connected{"actRefreshUserVariables", "actAddUserVariable", "actRefreshVariables",
                                "actFlushHosts", "actFlushLogs", "actFlushPrivileges", "actFlushUserResources",
                                "actFlushTables", "actFlushStatus", "actResetMaster", "actResetSlave",
                                "actProcesses", "actFullExpand", "actFullCollapse", "actRefreshSysVArs"};
    // Adds the row's extra commands and reorders everything into kAreaCommands order, the order
    // Names produces.
    const auto with = [&](QStringList extra) {
      QStringList all = connected + extra;
      QStringList ordered;
      for (C c : kAreaCommands)
        if (all.contains(CommandName(c))) ordered << CommandName(c);
      return ordered;
    };
    // None stands for "no node" and "no list row". Any other row value means the object list
    // handles a selected row of that kind.
    const int none = int(TNodeKind::None);
    QTest::newRow("disconnected") << false << false << true << true << none << none << QStringList();
    QTest::newRow("connected, no cache, no tool") << true << false << false << false << none << none << with({});
    QTest::newRow("query cache") << true << false << false << true << none << none
                                 << with({"actFlushQueryCache", "actResetCache"});
    QTest::newRow("check tool") << true << false << true << false << none << none
                                << with({"actCheckDatabase", "actRepairDatabase", "actAnalyseDatabase",
                                         "actOptimizeDatabase"});
    QTest::newRow("variable node") << true << false << false << false << int(TNodeKind::Variable) << none
                                   << with({"actEditVariable"});
    // A selected list row counts like the node itself: a Variable row under a scope group enables
    // editing the variable.
    QTest::newRow("group node, variable row") << true << false << false << false << int(TNodeKind::VariableScope)
                                              << int(TNodeKind::Variable) << with({"actEditVariable"});
    QTest::newRow("datatype node") << true << false << false << false << int(TNodeKind::Datatype) << none
                                   << with({"actEditUserVariable", "actDropUserVariable"});
    QTest::newRow("datatypes node, datatype row") << true << false << false << false << int(TNodeKind::Datatypes)
                                                  << int(TNodeKind::Datatype)
                                                  << with({"actEditUserVariable", "actDropUserVariable"});
    // The Datatypes branch with no row selected enables neither edit nor drop.
    QTest::newRow("datatypes node, no row") << true << false << false << false << int(TNodeKind::Datatypes) << none
                                            << with({});
    // While a statement runs only the processes window (its own connection) stays.
    QTest::newRow("busy") << true << true << true << true << int(TNodeKind::Variable) << none
                          << QStringList{"actProcesses"};
  }
  void rule() {
    QFETCH(bool, connected);
    QFETCH(bool, busy);
    QFETCH(bool, checkTool);
    QFETCH(bool, queryCache);
    QFETCH(int, node);
    QFETCH(int, row);
    QFETCH(QStringList, expected);
    // The server area has to be registered before EnabledCommands can apply its rule.
    const TAreaCommands* areas[] = {&ServerAreaCommands()};
    RegisterCommandAreas(areas);
    TCommandState s;
    s.connected = connected;
    s.versionClass = 3;
    s.busy = busy;
    s.hasCheckTool = checkTool;
    s.hasQueryCache = queryCache;
    s.tree.node = static_cast<TNodeKind>(node);
    s.tree.row = static_cast<TNodeKind>(row);
    // listHandled is true only when the row column names a kind, which makes s.tree.row count.
    s.tree.listHandled = row != int(TNodeKind::None);
    QCOMPARE(Names(EnabledCommands(s)), expected);
    // The rule leaves other commands alone.
    TCommandSet other;
    other.set(static_cast<size_t>(C::actConnect));
    // Applying the rule to a set holding a non-server command must leave that bit set. The rule
    // only touches its own area's commands.
    ServerCommandRule(s, other);
    QVERIFY(other.test(static_cast<size_t>(C::actConnect)));
  }

  // ---- user datatypes ----
  void enablingByPrototype_data() {
    QTest::addColumn<QString>("prototype");
    QTest::addColumn<QString>("enabled");  // l length, d decimals, f flags, v default, m members, t time format
    // Integer types take length, flags and default; REAL and NUMERIC also take decimals. DATE and
    // LONGTEXT enable nothing, TIMESTAMP only the time format, VARCHAR length and default, and SET
    // default and members.
    QTest::newRow("TINYINT") << "TINYINT" << "lfv";
    QTest::newRow("BIGINT") << "BIGINT" << "lfv";
    QTest::newRow("REAL") << "REAL" << "ldfv";
    QTest::newRow("NUMERIC") << "NUMERIC" << "ldfv";
    QTest::newRow("DATE") << "DATE" << "";
    QTest::newRow("TIMESTAMP") << "TIMESTAMP" << "t";
    QTest::newRow("VARCHAR") << "VARCHAR" << "lv";
    QTest::newRow("LONGTEXT") << "LONGTEXT" << "";
    QTest::newRow("SET") << "SET" << "vm";
  }
  void enablingByPrototype() {
    QFETCH(QString, prototype);
    QFETCH(QString, enabled);
    const TDatatypeEnabling e = DatatypeEnabling(DatatypePrototype(prototype));
    QString got;
    if (e.length) got += 'l';
    if (e.decimals) got += 'd';
    if (e.flags) got += 'f';
    if (e.defaultValue) got += 'v';
    if (e.values) got += 'm';
    if (e.timeFormat) got += 't';
    QCOMPARE(got, enabled);
  }

  void unknownPrototypeIsTinyint() {
    // Lookup ignores letter case ("varchar" gives 16). A name not in the list falls back to 0.
    QCOMPARE(DatatypePrototype("varchar"), 16);
    QCOMPARE(DatatypePrototype("GEOMETRY"), 0);
  }

  // A stored record opened in the dialog and stored back unchanged: what the form shows,
  // and what is stored.
  void datatypeRoundTrip_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<int>("timeFormat");
    QTest::addColumn<QString>("storedValues");
    // TIMESTAMP "10" shows as time format 0 and is stored back as "14". "8" shows as format 2 and
    // stays "8", and a non-number also ends up as "14".
    QTest::newRow("timestamp 10") << "TIMESTAMP" << "10" << "1" << "1" << 0 << "14";
    QTest::newRow("timestamp 8") << "timestamp" << "8" << "1" << "1" << 2 << "8";
    QTest::newRow("timestamp not a number") << "TIMESTAMP" << "x" << "1" << "1" << 0 << "14";
    // DECIMAL without a comma gets 0 decimals and is stored as "10,0". Spaces around the comma in
    // "12 , 4" are dropped when it is written back.
    QTest::newRow("decimal without comma") << "DECIMAL" << "10" << "10" << "0" << 0 << "10,0";
    QTest::newRow("decimal") << "DECIMAL" << "12 , 4" << "12" << "4" << 0 << "12,4";
    QTest::newRow("int") << "INT" << "11" << "11" << "1" << 0 << "11";
    QTest::newRow("varchar") << "VARCHAR" << "40" << "40" << "1" << 0 << "40";
    // ENUM members are kept verbatim, including the comma inside a quoted member. Length and
    // decimals then show their default "1".
    QTest::newRow("enum members") << "ENUM" << "'a,b','c'" << "1" << "1" << 0 << "'a,b','c'";
    QTest::newRow("date keeps what it held") << "DATE" << "odd" << "1" << "1" << 0 << "odd";
  }
  void datatypeRoundTrip() {
    QFETCH(QString, from);
    QFETCH(QString, values);
    QFETCH(QString, length);
    QFETCH(QString, decimals);
    QFETCH(int, timeFormat);
    QFETCH(QString, storedValues);
    // Fields in order: Name, From, Default, Values, NotNull, Unsigned, Zerofill. All three flags
    // start true so the round trip can show they survive.
    TUserDatatype record{"t", from, "d", values, true, true, true};
    const TDatatypeForm form = FormFromRecord(record);
    QCOMPARE(form.length, length);
    QCOMPARE(form.decimals, decimals);
    QCOMPARE(form.timeFormat, timeFormat);
    const TUserDatatype back = RecordFromForm(form, record);
    QCOMPARE(back.Values, storedValues);
    // From is written back in upper case even when stored in lower case, as in the "timestamp 8"
    // row.
    QCOMPARE(back.From, from.toUpper());
    QCOMPARE(back.Name, QString("t"));
    QCOMPARE(back.Default, QString("d"));
    QVERIFY(back.NotNull && back.Unsigned && back.Zerofill);
  }

  void dateFormKeepsFlagsOfTheRecord() {
    // Unsigned is true in the record. Clearing the disabled box on a DATE form must not reach the
    // stored record, and Values "x" is kept too.
    TUserDatatype record{"t", "DATE", "", "x", false, true, false};
    TDatatypeForm form = FormFromRecord(record);
    form.isUnsigned = false;  // disabled for DATE: whatever the box says is not taken
    const TUserDatatype back = RecordFromForm(form, record);
    QVERIFY(back.Unsigned);
    QCOMPARE(back.Values, QString("x"));
  }

  // ---- maintenance ----
  void maintenanceArguments_data() {
    QTest::addColumn<TMaintenanceOp>("op");
    QTest::addColumn<bool>("defaults");
    QTest::addColumn<QStringList>("expected");
    // Tables are passed as separate arguments, "a b" staying one argument. "--" separates the
    // options from the database and tables.
    const TMaintenanceTargets t{false, "db", {"a b", "c"}};
    const QStringList targets{"--", "db", "a b", "c"};
    QTest::newRow("check") << TMaintenanceOp::Check << true
                           << QStringList{"-f", "--auto-repair", "--compress", "--check-only-changed", "-c"} + targets;
    QTest::newRow("repair") << TMaintenanceOp::Repair << true
                            << QStringList{"-f", "--auto-repair", "--compress", "-r"} + targets;
    QTest::newRow("analyze") << TMaintenanceOp::Analyse << true
                             << QStringList{"-f", "--auto-repair", "--compress", "-a"} + targets;
    QTest::newRow("optimize, everything on") << TMaintenanceOp::Optimize << false
                                             << QStringList{"--compress", "-v", "-e", "-o"} + targets;
    QTest::newRow("repair, everything on") << TMaintenanceOp::Repair << false
                                           << QStringList{"--compress", "-v", "-e", "--use-frm", "-r"} + targets;
  }
  void maintenanceArguments() {
    QFETCH(TMaintenanceOp, op);
    QFETCH(bool, defaults);
    QFETCH(QStringList, expected);
    TMaintenanceOptions o;
    if (!defaults) {
      o.ignoreErrors = o.autoFix = o.changedTablesOnly = false;
      o.useFrmFile = true;
      // outputControl 2 adds -v and checkAmount 3 adds -e. --use-frm shows only for Repair,
      // between -e and -r.
      o.outputControl = 2;
      o.checkAmount = 3;
    }
    QCOMPARE(MaintenanceArguments(op, o, {false, "db", {"a b", "c"}}), expected);
  }

  void allDatabasesAndEmptyTargets() {
    TMaintenanceOptions o;
    o.ignoreErrors = o.autoFix = o.useCompression = o.changedTablesOnly = false;
    o.outputControl = 1;
    o.checkAmount = 1;
    // outputControl 1 gives -s and checkAmount 1 gives -q. With all databases, --all-databases
    // replaces "--" and the named database and table.
    QCOMPARE(MaintenanceArguments(TMaintenanceOp::Check, o, {true, "db", {"t"}}),
             (QStringList{"-s", "-q", "-c", "--all-databases"}));
    // Targets are empty only with no tables and without all databases. All databases with no
    // database name is not empty.
    QVERIFY((TMaintenanceTargets{false, "db", {}}).Empty());
    QVERIFY(!(TMaintenanceTargets{true, "", {}}).Empty());
  }

  void maintenanceOptionsRoundTrip() {
    QTemporaryDir dir;
    // A file-backed registry in a temporary folder, so the test starts with nothing stored and
    // leaves nothing behind.
    TRegistry registry(dir.filePath("registry.conf"));
    // Nothing stored: the defaults.
    QCOMPARE(LoadMaintenanceOptions(registry, TMaintenanceOp::Repair), TMaintenanceOptions());
    TMaintenanceOptions o;
    o.ignoreErrors = false;
    o.useFrmFile = true;
    o.outputControl = 2;
    o.checkAmount = 1;
    QVERIFY(SaveMaintenanceOptions(registry, TMaintenanceOp::Analyse, o));
    // Reading through a new TRegistry on the same file shows the save reached the file, not just
    // memory.
    QCOMPARE(LoadMaintenanceOptions(TRegistry(dir.filePath("registry.conf")), TMaintenanceOp::Analyse), o);
    // Each operation has its own key.
    QCOMPARE(LoadMaintenanceOptions(registry, TMaintenanceOp::Check), TMaintenanceOptions());
    const TRegistryKey key = TRegistryKey::FromPath("\\Software\\Brambleway\\SQL\\sqlcheck\\Analyse");
    // The default passed is true, so false proves the value was really written under the Analyse
    // key.
    QCOMPARE(registry.ReadBool(key, "IgnoreErrors", true), false);
    QCOMPARE(registry.ReadInteger(key, "OutputControl"), 2);
    QCOMPARE(registry.ReadInteger(key, "CheckAmount"), 1);
    QCOMPARE(MaintenanceKeyPath(TMaintenanceOp::Optimize), QString("\\Software\\Brambleway\\SQL\\sqlcheck\\Optimize"));
  }

  void processIdsSortAsNumbers() {
    TProcessListModel model;
    // Ids "10" and "9" and times "9" and "100" sort the wrong way as text. The UserRole data has
    // to hold numbers for the comparisons below to hold.
    model.SetRows({{"10", "u", "h", "", "Sleep", "9", "", ""}, {"9", "u", "h", "", "Query", "100", "", "SELECT 1"}});
    QCOMPARE(model.ProcessId(0), quint64(10));
    // A row index past the end gives id 0.
    QCOMPARE(model.ProcessId(5), quint64(0));
    QVERIFY(model.data(model.index(1, 0), Qt::UserRole).toLongLong() <
            model.data(model.index(0, 0), Qt::UserRole).toLongLong());
    QVERIFY(model.data(model.index(0, 5), Qt::UserRole).toLongLong() <
            model.data(model.index(1, 5), Qt::UserRole).toLongLong());
  }
};

QTEST_GUILESS_MAIN(TstServerAdminCore)
#include "tst_server_admin_core.moc"
