/*
 * Checks which commands come on and off for each state of the window and of the tree's selection.
 * A TCommandState goes into CommandsByState, which gives the raw set from the rules, and into
 * EnabledCommands, which also removes the commands whose work is not built; data rows list command
 * names that must be on or off. Commands are named by string and turned into TCommand through
 * CommandFromName, so the names are tested first. initTestCase registers the command areas before
 * any test runs, and rulesKeepToTheirOwnCommands clears that registration and restores it to see
 * the window's rule alone. Separate tests cover the Edit commands, which follow the focus, and the
 * list of commands not yet built.
 */
#include <QtTest>
#include <vector>

#include "core/command_area.h"
#include "core/commands.h"
#include "data/data_commands.h"
#include "ddl/ddl_commands.h"
#include "query/builder/builder_commands.h"
#include "query/query_commands.h"
#include "shell/shell_commands.h"

// These declarations let both types serve as QTest data columns and as QFETCH values.
Q_DECLARE_METATYPE(TCommandState)
Q_DECLARE_METATYPE(TEditFocus)

namespace {

// A connected server of version class 3 with every tool, and the node given.
TCommandState Connected(TNodeKind node = TNodeKind::Server) {
  TCommandState s;
  s.connected = true;
  // Rows that need an older server lower this to 1 or 2. At 3 the server node row expects
  // actAddView and actAddStoredProc on, and a table with a trigger selected expects the trigger
  // commands on.
  s.versionClass = 3;
  s.hasCheckTool = s.hasDumpTool = s.hasClientTool = true;
  s.tree.node = node;
  return s;
}

// The same with a handled object-list row.
TCommandState WithRow(TNodeKind node, TNodeKind row, int index = 0, int count = 1, bool innoDb = false) {
  TCommandState s = Connected(node);
  // rowIndex and rowCount give the selected row's position and the list's length, which is what
  // the move commands test. Rows pass index -1 with TNodeKind::None for a list whose menu opened
  // without a chosen row.
  s.tree.listHandled = true;
  s.tree.row = row;
  s.tree.rowIndex = index;
  s.tree.rowCount = count;
  s.tree.rowInnoDb = innoDb;
  return s;
}

}  // namespace

// The one enabling function: states of the window and of the tree's selection, and the
// commands each must switch on and off.
class TstCommands : public QObject {
  Q_OBJECT

 private slots:
  // The areas of the main window, as it registers them (shell/areas.cpp): each new area
  // joins this list with its commands.
  void initTestCase() {
    // The array has static storage, so it lives as long as the test program does.
    static const TAreaCommands* const kAreas[] = {&kShellCommands, &kQueryCommands, &kBuilderCommands, &kDataCommands,
                                                  &kDdlCommands};
    RegisterCommandAreas(kAreas);
  }

  void namesRoundTrip() {
    // Each TCommand value from 0 to kCommandCount - 1 must map to its name and back to itself, so
    // no two commands share a name and none is left without one.
    for (int i = 0; i < kCommandCount; ++i) {
      const auto command = static_cast<TCommand>(i);
      QCOMPARE(CommandFromName(CommandName(command)), std::optional<TCommand>(command));
    }
    QCOMPARE(CommandName(TCommand::actConnect), QString("actConnect"));
    QCOMPARE(CommandName(TCommand::EditCut1), QString("EditCut1"));
    // The lookup is case-sensitive: "actconnect" finds nothing even though "actConnect" exists. A
    // name that no command has, and an empty name, also find nothing.
    QVERIFY(!CommandFromName("actconnect").has_value());
    QVERIFY(!CommandFromName("actDisplayAsTable").has_value());
    QVERIFY(!CommandFromName(QString()).has_value());
  }

  // Each row gives a state, the names that must be on and the names that must be off. Commands
  // that appear in neither list are not checked for that row.
  void enabledCommands_data() {
    QTest::addColumn<TCommandState>("state");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("off");

    // Not connected and with no tree node. Only the dump and client tools are present, so
    // actObjectTransfer is on while actDumpDatabase still waits for a server.
    TCommandState start;
    start.hasDumpTool = start.hasClientTool = true;
    // Nothing that needs a server: the trigger commands wait for a table.
    QTest::newRow("start: the table's start states")
        << start << QStringList{"actConnect", "actObjectTransfer", "actSettings", "actClearHistory"}
        << QStringList{"actDisconnect",   "actExecSQL",       "actAddTrigger",   "actDropTrigger",
                       "actAlterTrigger", "actCheckDatabase", "actDumpDatabase", "editFind",
                       "editReplace",     "editFindNext",     "editFindPrior"};
    TCommandState disconnected = start;
    // The tree still shows a table with its middle field selected. Since connected is false, every
    // command bound to that selection is expected off.
    disconnected.tree = WithRow(TNodeKind::Table, TNodeKind::Field, 1, 3).tree;  // what the tree showed last
    QTest::newRow("disconnected after a connection")
        << disconnected << QStringList{"actConnect", "actDataTransfer", "actClearHistory"}
        << QStringList{"actDisconnect",  "actAddTrigger",     "actDropTrigger", "actEditField",       "actMoveTop",
                       "actPrimaryKeys", "actRemoveDatabase", "actBackward",    "actRestoreDatabase", "editFind"};
    TCommandState noTools = Connected();
    // Connected, but with all three tools missing: each tool command goes off, while actExecSQL
    // stays on because it does not depend on them.
    noTools.hasCheckTool = noTools.hasDumpTool = noTools.hasClientTool = false;
    QTest::newRow("tools missing") << noTools << QStringList{"actExecSQL"}
                                   << QStringList{"actCheckDatabase",   "actOptimizeDatabase", "actDumpDatabase",
                                                  "actRestoreDatabase", "actObjectTransfer",   "actDataTransfer"};

    QTest::newRow("server node") << Connected()
                                 << QStringList{"actDisconnect",      "actChangeUser",     "actAddDatabase",
                                                "actAddTable",        "actAddView",        "actAddStoredProc",
                                                "actEditUser",        "actDropUDF",        "actFlushHosts",
                                                "actDetailedReport",  "actCheckDatabase",  "actDumpDatabase",
                                                "actRestoreDatabase", "actObjectTransfer", "editFind",
                                                "editReplace",        "editFindPrior"}
                                 << QStringList{"actConnect",    "actLevelUp",     "actRemoveDatabase",
                                                "actEditTable",  "actDeleteField", "actDropIndex",
                                                "actAddTrigger", "actDropTrigger", "actEditUserVariable"};
    TCommandState old = Connected(TNodeKind::Database);
    // Class 1 switches off the view and routine commands and actEditDatabase, but it keeps the
    // commands for databases and tables.
    old.versionClass = 1;
    QTest::newRow("database node, version class 1")
        << old << QStringList{"actRemoveDatabase", "actRenameDatabase", "actAddTable"}
        << QStringList{"actEditDatabase", "actAddView", "actAddStoredProc", "actEditStoredProc"};
    TCommandState v41 = Connected(TNodeKind::TablesFolder);
    // Class 2 enables actEditDatabase but still not actAddView. The tables folder enables
    // actLevelUp but none of the commands for a single table.
    v41.versionClass = 2;
    QTest::newRow("tables folder, version class 2")
        << v41 << QStringList{"actEditDatabase", "actLevelUp", "actShowCreateDatabase"}
        << QStringList{"actAddView", "actEditTable", "actAddField"};
    QTest::newRow("routine node: the routine's own commands")
        << Connected(TNodeKind::Routine)
        << QStringList{"actAddStoredProc", "actEditStoredProc", "actShowCreateStoredProc", "actDropStoredProc"}
        << QStringList{"actEditView"};
    // A routine row in the folder enables the routine's edit and show commands, just as the
    // routine node does.
    QTest::newRow("procs folder, routine row")
        << WithRow(TNodeKind::ProcsFolder, TNodeKind::Routine)
        << QStringList{"actEditStoredProc", "actShowCreateStoredProc"} << QStringList{};
    QTest::newRow("procs folder: no database commands")
        << Connected(TNodeKind::ProcsFolder) << QStringList{"actAddStoredProc", "actDropStoredProc"}
        << QStringList{"actRemoveDatabase", "actLevelUp", "actEditStoredProc", "actShowCreateStoredProc"};

    TCommandState innoDb = Connected(TNodeKind::Table);
    // nodeInnoDb alone decides actAddForeignKey: this row expects it on, and the next row, with
    // the flag left false, expects it off.
    innoDb.tree.nodeInnoDb = true;
    QTest::newRow("InnoDB table node") << innoDb << QStringList{"actEditTable",   "actRenameTable",   "actCopyTable",
                                                                "actMoveTable",   "actEmptyTable",    "actRemoveTable",
                                                                "actAddTrigger",  "actAddForeignKey", "actCreateIndex",
                                                                "actPrimaryKeys", "actAddField",      "actEditData",
                                                                "actLevelUp"}
                                       << QStringList{"actEditView",       "actDropTrigger", "actAlterTrigger",
                                                      "actRemoveDatabase", "actEditField",   "actDropIndex",
                                                      "actDropForeignKey"};
    QTest::newRow("MyISAM table node") << Connected(TNodeKind::Table) << QStringList{"actEditTable"}
                                       << QStringList{"actAddForeignKey"};
    // A view node gets its own edit command and the shared show and remove commands, but none of
    // the commands that change a table's structure.
    QTest::newRow("view node") << Connected(TNodeKind::View)
                               << QStringList{"actEditView", "actShowCreateTable", "actRemoveTable"}
                               << QStringList{"actEditTable", "actRenameTable", "actAddTrigger", "actCopyTable",
                                              "actAddField",  "actCreateIndex", "actPrimaryKeys"};

    // Index 1 of 3 has a field on each side, so every move and step command is on.
    QTest::newRow("table, middle column")
        << WithRow(TNodeKind::Table, TNodeKind::Field, 1, 3)
        << QStringList{"actEditField",  "actRenameField", "actDeleteField",    "actMoveTop",  "actPriorField",
                       "actMoveBottom", "actNextField",   "actRemoveDatabase", "actEditTable"}
        << QStringList{"actDropIndex"};
    // Index 0 has nothing above it, so the commands that move the field or the selection upward
    // are off.
    QTest::newRow("table, first column") << WithRow(TNodeKind::Table, TNodeKind::Field, 0, 3)
                                         << QStringList{"actEditField", "actMoveBottom", "actLastField"}
                                         << QStringList{"actMoveTop", "actTopMost", "actFirstField"};
    // Index 2 is rowCount - 1, so the commands that move down are off and actMoveTop is on.
    QTest::newRow("table, last column") << WithRow(TNodeKind::Table, TNodeKind::Field, 2, 3)
                                        << QStringList{"actMoveTop"} << QStringList{"actMoveBottom", "actNextField"};
    // Index -1 with no row kind: the field commands are off, while the table's own commands stay
    // on.
    QTest::newRow("table, list menu without a row")
        << WithRow(TNodeKind::Table, TNodeKind::None, -1, 3) << QStringList{"actEditTable", "actRemoveDatabase"}
        << QStringList{"actEditField", "actMoveTop", "actMoveBottom"};
    // A view's columns cannot be edited or moved, and a view row never offers the table commands.
    QTest::newRow("view, column") << WithRow(TNodeKind::View, TNodeKind::Field, 0, 2)
                                  << QStringList{"actEditView", "actRemoveTable", "actEditData"}
                                  << QStringList{"actEditField", "actDeleteField", "actMoveBottom", "actEditTable",
                                                 "actCopyTable", "actMoveTable",   "actEmptyTable", "actAddTrigger"};

    // A table row in the database list brings the table commands into reach. With the row's InnoDB
    // flag set, actAddForeignKey comes on, while actPrimaryKeys stays off because the node is not
    // a table.
    QTest::newRow("database, InnoDB table row") << WithRow(TNodeKind::Database, TNodeKind::Table, 0, 3, true)
                                                << QStringList{"actAddField",   "actCreateIndex", "actAddForeignKey",
                                                               "actAddTrigger", "actEditTable",   "actRemoveDatabase"}
                                                << QStringList{"actEditField", "actPrimaryKeys", "actEditView"};
    QTest::newRow("database, MyISAM table row") << WithRow(TNodeKind::Database, TNodeKind::Table, 0, 3)
                                                << QStringList{"actAddField"} << QStringList{"actAddForeignKey"};
    QTest::newRow("database, view row") << WithRow(TNodeKind::ViewsFolder, TNodeKind::View)
                                        << QStringList{"actEditView", "actRemoveTable"}
                                        << QStringList{"actAddField",  "actCreateIndex", "actAddTrigger",
                                                       "actEditTable", "actCopyTable",   "actMoveTable",
                                                       "actEmptyTable"};
    QTest::newRow("server, database row")
        << WithRow(TNodeKind::Server, TNodeKind::Database) << QStringList{"actRemoveDatabase", "actEditDatabase"}
        << QStringList{"actEditTable", "actLevelUp"};
    // A list menu under the server with no row: no database or table command is on.
    QTest::newRow("server, no row") << WithRow(TNodeKind::Server, TNodeKind::None, -1, 2) << QStringList{}
                                    << QStringList{"actRemoveDatabase", "actEditTable"};

    // The index rows reuse one state: the second row only adds indexIsPrimary, which keeps
    // actDropIndex and turns actEditIndex off.
    TCommandState index = Connected(TNodeKind::Table);
    index.tree.indexSelected = true;
    QTest::newRow("index row") << index << QStringList{"actDropIndex", "actEditIndex"} << QStringList{};
    index.tree.indexIsPrimary = true;
    QTest::newRow("PRIMARY index row") << index << QStringList{"actDropIndex"} << QStringList{"actEditIndex"};
    TCommandState trigger = Connected(TNodeKind::Table);
    trigger.tree.triggerSelected = true;
    trigger.tree.foreignKeySelected = true;
    QTest::newRow("trigger and foreign key rows")
        << trigger << QStringList{"actDropTrigger", "actAlterTrigger", "actDropForeignKey"} << QStringList{};
    // Lowering the same state to class 2 turns the trigger commands off, while the foreign key
    // command stays on.
    trigger.versionClass = 2;
    QTest::newRow("trigger row, version class 2")
        << trigger << QStringList{"actDropForeignKey"} << QStringList{"actDropTrigger", "actAlterTrigger"};

    QTest::newRow("datatype node") << Connected(TNodeKind::Datatype)
                                   << QStringList{"actEditUserVariable", "actDropUserVariable", "actAddUserVariable"}
                                   << QStringList{};
    // Without a datatype row, only adding is possible; a datatype row enables editing and dropping
    // as well.
    QTest::newRow("datatypes node, no row") << Connected(TNodeKind::Datatypes) << QStringList{"actAddUserVariable"}
                                            << QStringList{"actEditUserVariable", "actDropUserVariable"};
    QTest::newRow("datatypes node, datatype row")
        << WithRow(TNodeKind::Datatypes, TNodeKind::Datatype)
        << QStringList{"actEditUserVariable", "actDropUserVariable"} << QStringList{};

    TCommandState history = Connected(TNodeKind::Database);
    // Only going back is possible, so actForward stays off.
    history.tree.canGoBack = true;
    QTest::newRow("history") << history << QStringList{"actBackward"} << QStringList{"actForward"};

    TCommandState busy = WithRow(TNodeKind::Table, TNodeKind::Field, 1, 3);
    // A busy window keeps the connection, exit, settings and search commands, and blocks anything
    // that would start server work or change the selection.
    busy.busy = true;
    QTest::newRow("busy") << busy << QStringList{"actDisconnect",     "actSettings", "actExit",
                                                 "actObjectTransfer", "editFind",    "editFindNext"}
                          << QStringList{"actExecSQL",      "actRefreshAll", "actEditField", "actEditTable",
                                         "actDumpDatabase", "actChangeUser", "actConnect"};
  }
  void enabledCommands() {
    QFETCH(TCommandState, state);
    QFETCH(QStringList, on);
    QFETCH(QStringList, off);
    // CommandsByState is the raw result of the rules. A row may therefore list a command that is
    // not built yet as on (actSettings, actObjectTransfer), because the not-built filter only
    // applies to EnabledCommands.
    const TCommandSet enabled = CommandsByState(state);
    for (const QString& name : on) {
      const auto command = CommandFromName(name);
      // A misspelt name in the data fails here instead of passing silently as off.
      QVERIFY2(command, qPrintable(name));
      QVERIFY2(enabled.test(static_cast<size_t>(*command)), qPrintable(name + " should be on"));
    }
    for (const QString& name : off) {
      const auto command = CommandFromName(name);
      QVERIFY2(command, qPrintable(name));
      QVERIFY2(!enabled.test(static_cast<size_t>(*command)), qPrintable(name + " should be off"));
    }
    // The areas' own commands are never decided here.
    QVERIFY((enabled & AreaCommands()).none());
    // A command whose work is not built yet is never on, whatever the rules say.
    const TCommandSet applied = EnabledCommands(state);
    // EnabledCommands must equal the raw set with exactly the not-built commands removed, nothing
    // more and nothing less.
    QVERIFY((applied & NotBuiltCommands()).none());
    QCOMPARE(applied, enabled & ~NotBuiltCommands());
  }

  // Each area's rule writes its own commands only, whatever the other bits hold, and the
  // window's rule leaves every area's commands alone: one owner per command.
  void rulesKeepToTheirOwnCommands_data() { enabledCommands_data(); }
  void rulesKeepToTheirOwnCommands() {
    QFETCH(TCommandState, state);
    // The areas are copied before the registration is cleared, so they can be registered again
    // afterward.
    const std::vector<const TAreaCommands*> areas(CommandAreas().begin(), CommandAreas().end());
    TCommandSet declared;
    for (const TAreaCommands* area : areas) {
      const TCommandSet own = CommandsOf(*area);
      // The command sets of the areas must not overlap, so each command has one owner.
      QVERIFY2((declared & own).none(), area->name);
      declared |= own;
      // The rule runs once on an empty set and once on a full set. The XOR shows every bit it
      // changed, and any changed bit outside the area's own commands fails the test, whichever way
      // the bit started.
      for (const TCommandSet before : {TCommandSet(), ~TCommandSet()}) {
        TCommandSet after = before;
        area->rule(state, after);
        QVERIFY2(((after ^ before) & ~own).none(), area->name);
      }
    }
    // With no areas registered, CommandsByState reflects the window's rule alone.
    RegisterCommandAreas({});
    const TCommandSet window = CommandsByState(state);
    // The areas are registered again before the comparison. A failing QCOMPARE returns from the
    // test, and restoring afterward would be skipped, leaving later rows without areas.
    RegisterCommandAreas(areas);
    QCOMPARE(window & declared, TCommandSet());
  }

  // The Edit commands follow the focused control: each is on exactly where it has work.
  void editCommandsFollowTheFocus_data() {
    QTest::addColumn<TEditFocus>("focus");
    QTest::addColumn<QStringList>("on");
    // The names are written in TCommand order, because the test collects the enabled names in enum
    // order and compares them as a list.
    const QStringList all{"EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "EditSelectAll1"};
    QTest::newRow("nothing to edit") << TEditFocus::None << QStringList{};
    QTest::newRow("SQL editor, line edit") << TEditFocus::Text << all;
    QTest::newRow("journal, result text") << TEditFocus::ReadOnlyText << QStringList{"EditCopy1", "EditSelectAll1"};
    QTest::newRow("result grid, data grid") << TEditFocus::Items << QStringList{"EditCopy1", "EditSelectAll1"};
    // The tree offers only copying, with no select-all, since one row is selected at a time.
    QTest::newRow("tree, one row at a time") << TEditFocus::SingleItem << QStringList{"EditCopy1"};
  }
  void editCommandsFollowTheFocus() {
    QFETCH(TEditFocus, focus);
    QFETCH(QStringList, on);
    const TCommandSet enabled = EditCommands(focus);
    QStringList names;
    for (int i = 0; i < kCommandCount; ++i)
      if (enabled.test(static_cast<size_t>(i))) names << CommandName(static_cast<TCommand>(i));
    QCOMPARE(names, on);
    // They are the window's to set, never the state's.
    QCOMPARE(enabled & ~AreaCommands(), TCommandSet());
  }

  void notBuiltCommandsAreThoseWithoutWork() {
    // The commands the window does their work for, and the ones still waiting for it.
    for (const char* name :
         {"actConnect", "actExecSQL", "actRefreshAll", "actHelp", "editFind", "actNewSQLPanel", "actShowCreateTable",
          "actRenameDatabase", "actAddView", "actAddTrigger", "actEditStoredProc", "actAddUDF", "nactDataLoad"})
      QVERIFY2(!IsNotBuilt(*CommandFromName(name)), name);
    for (const char* name : {"actSettings", "actObjectTransfer", "actUserManager", "actDumpDatabase", "actFullExpand",
                             "actFlushHosts", "actFlushLogs"})
      QVERIFY2(IsNotBuilt(*CommandFromName(name)), name);
    // The Count marker past the last command must not count as not built.
    QVERIFY(!IsNotBuilt(TCommand::Count));
    // An area's commands are never filtered as not built.
    QVERIFY((NotBuiltCommands() & AreaCommands()).none());
  }
};

// This runs the test without a GUI application.
QTEST_GUILESS_MAIN(TstCommands)
#include "tst_commands.moc"
