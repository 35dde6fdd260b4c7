/*
 * Exercises the server area of the main window end to end against a live test server, driving the
 * actions and answering their dialogs. initTestCase connects once and creates a database and table
 * whose names need quoting; every later slot shares that window, client and server state, and
 * cleanupTestCase drops them. Dialogs are handled by TModalAnswers: each pushed handler answers
 * one modal in turn, and shown counts every modal opened, so expected counts include error
 * dialogs. Results are checked through the tree nodes, action states, the journal lines of the
 * window and direct queries on the same client. Private helpers find tree nodes, list rows and
 * process rows, and read values from the server.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include "admin/datatype_dialog.h"
#include "admin/maintenance_dialog.h"
#include "admin/processes_model.h"
#include "admin/processes_window.h"
#include "admin/variables_dialog.h"
#include "ddl/confirm_dialog.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "platform/registry.h"
#include "schema/addon_database.h"
#include "schema/mysql_databases.h"
#include "core/session.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/connection_tree_model.h"
#include "shell/main_window.h"
#include "query/sql_editor.h"
#include "shell/object_list.h"
#include "support/modal_answers.h"
#include "support/test_server.h"
#include "ui/tool_defaults.h"

namespace {

// A message box's button pressed, its text kept.
std::function<void(QWidget*)> Press(QMessageBox::StandardButton button, QStringList* texts = nullptr,
                                    QMessageBox::StandardButton* defaultButton = nullptr) {
  // Handler for TModalAnswers. It ignores widgets that are not message boxes and records the text
  // and default button before clicking, since the box is gone after the click.
  return [=](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    if (texts) *texts << box->text();
    if (defaultButton) *defaultButton = box->standardButton(box->defaultButton());
    box->button(button)->click();
  };
}

}  // namespace

class TstServerArea : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Without a test server the whole case is skipped. Private data folders keep settings and
    // registry writes out of the user's own ones.
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    // Fresh settings with tool flags recomputed, so command enabling does not depend on what is
    // stored locally.
    Settings() = TAppSettings();
    Settings().RecomputeToolFlags();
    // A space, a non-ASCII letter, a backtick and a quote force quoting in every statement that
    // names the database.
    m_db = "tst_srv " + TestServer::Suffix() + " \u00fc`'";
    m_addons = "tst_srv_addons_" + TestServer::Suffix();
    m_w = std::make_unique<TForm1>();
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    QVERIFY(m_w->ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // The add-on database of this run, for the model of now and any later one.
    m_w->ConnectionTree()->SetAddonDatabaseName(m_addons);
    // Both the tree and the session schema get the name, so a model rebuilt later still uses this
    // run's add-on database.
    m_w->Session()->Schema()->AddonDatabaseName = m_addons;
    for (const QString& name : {m_db, m_addons}) QVERIFY(Exec("DROP DATABASE IF EXISTS " + QuoteName(name)));
    QVERIFY(Exec("CREATE DATABASE " + QuoteName(m_db)));
    // Sets a known global value before the global edit row changes it.
    QVERIFY(Exec("SET GLOBAL max_connections = 151"));
    // A MyISAM table for the maintenance slots to run the check tool against.
    QVERIFY(Exec("CREATE TABLE " + QuoteName(m_db, m_table) + " (i int) ENGINE=MyISAM"));
    m_w->ConnectionTree()->RefreshAll();
  }

  void cleanupTestCase() {
    // Nothing to clean up if initTestCase failed before the window existed.
    if (!m_w) return;
    for (const QString& name : {m_db, m_addons}) Exec("DROP DATABASE IF EXISTS " + QuoteName(name));
    m_w.reset();
  }

  // ---- system variables ----

  void editVariable_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("session value") << "LOCAL" << "div_precision_increment" << "9" << true;
    // The value itself holds "=", which checks that the node text is split only at the first "=".
    QTest::newRow("a value holding =") << "LOCAL" << "optimizer_switch" << "'index_merge=off'" << true;
    QTest::newRow("global value") << "GLOBAL" << "max_connections" << "155" << true;
    // A read-only variable and a value of the wrong type must both fail, leaving the node
    // unchanged.
    QTest::newRow("read-only variable") << "GLOBAL" << "version" << "'1'" << false;
    QTest::newRow("value of the wrong type") << "LOCAL" << "div_precision_increment" << "'many'" << false;
  }
  void editVariable() {
    QFETCH(QString, scope);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, succeeds);
    const QModelIndex node = VariableNode(scope, name);
    QVERIFY(node.isValid());
    const QString before = Node(node)->text;
    Tree()->SelectNode(node);
    m_w->UpdateCommands();
    QVERIFY(Action("actEditVariable")->isEnabled());
    TModalAnswers answers;
    QString oldValue;
    answers.Push([&](QWidget* w) {
      auto* d = qobject_cast<TfrmEditVariable*>(w);
      QVERIFY(d);
      oldValue = d->findChild<QLineEdit*>("edOldValue")->text();
      // Unchanged, OK stays off.
      QVERIFY(!d->OkButton()->isEnabled());
      d->NewValueEdit()->setText(value);
      d->OkButton()->click();
    });
    Action("actEditVariable")->trigger();
    // Every modal counts: success shows only the edit dialog, failure adds the error dialog.
    QCOMPARE(answers.shown, succeeds ? 1 : 2);  // a failure shows the error dialog
    // The old value is everything after the first "=".
    QCOMPARE(name + "=" + oldValue, before);
    const QModelIndex after = VariableNode(scope, name);
    if (succeeds) {
      QCOMPARE(Node(after)->text, name + "=" + value);
      QVERIFY(m_w->JournalLines().contains(">Variable " + name + " modified"));
      QString expected = value;
      expected.remove('\'');
      // Quotes are removed because the server reports values unquoted; only the start is compared,
      // since the reported value may be longer than the one set.
      QVERIFY(ServerValue(scope, name).startsWith(expected));
    } else {
      QCOMPARE(Node(after)->text, before);
    }
  }

  void editVariableFromTheListAsSqlOnly() {
    const QModelIndex group = GroupNode("LOCAL");
    Tree()->SelectNode(group);
    // The variable is chosen as a row of the object list under the scope group, not as a tree
    // node.
    const int row = Tree()->ObjectList()->RowCount() > 0 ? RowOf("sql_select_limit") : -1;
    QVERIFY(row >= 0);
    Tree()->ObjectListView()->setCurrentIndex(Tree()->ObjectList()->index(row, 0));
    m_w->UpdateCommands();
    QVERIFY(Action("actEditVariable")->isEnabled());
    TModalAnswers answers;
    answers.Push([](QWidget* w) {
      auto* d = qobject_cast<TfrmEditVariable*>(w);
      // With do-not-execute ticked, the statement goes to the SQL editor and the server value
      // stays the same. The cleared value differs from the old one, so OK is enabled.
      d->DoNotExecuteBox()->setChecked(true);
      d->NewValueEdit()->clear();
      QVERIFY(d->OkButton()->isEnabled());
      d->OkButton()->click();
    });
    const QString before = ServerValue("LOCAL", "sql_select_limit");
    Action("actEditVariable")->trigger();
    QCOMPARE(m_w->SqlEditor()->text(), QString("SET @@session.sql_select_limit="));
    QCOMPARE(ServerValue("LOCAL", "sql_select_limit"), before);
  }

  void refreshSystemVariables() {
    // Changed directly on the client behind the tree's back; the node shows 7 only after the
    // refresh action rereads the variables.
    QVERIFY(Exec("SET @@session.div_precision_increment=7"));
    Tree()->SelectNode(GroupNode("LOCAL"));
    m_w->UpdateCommands();
    Action("actRefreshSysVArs")->trigger();
    QCOMPARE(Node(VariableNode("LOCAL", "div_precision_increment"))->text, QString("div_precision_increment=7"));
  }

  void infoPanelCommands() {
    QTreeWidget* info = m_w->InfoPanel();
    m_w->UpdateCommands();
    for (const char* name : {"actFullExpand", "actFullCollapse", "actRefreshVariables"})
      QVERIFY2(Action(name)->isEnabled(), name);
    Action("actFullExpand")->trigger();
    QVERIFY(info->topLevelItem(0)->isExpanded());
    Action("actFullCollapse")->trigger();
    QVERIFY(!info->topLevelItem(0)->isExpanded());
    // The refresh has to add journal lines, such as the grants line, before the count check below.
    const int lines = m_w->JournalLines().size();
    Action("actRefreshVariables")->trigger();
    QVERIFY(info->topLevelItemCount() > 0);
    QVERIFY(m_w->JournalLines().size() > lines);  // the grants line
    QCOMPARE(info->contextMenuPolicy(), Qt::CustomContextMenu);
  }

  // ---- user datatypes ----

  void datatypes() {
    // The add-on database is made with the first datatype.
    QVERIFY(!DatabaseExists(m_addons));
    TModalAnswers answers;
    answers.Push([](QWidget* w) {
      auto* d = qobject_cast<TfrmUserVariable*>(w);
      QVERIFY(!d->OkButton()->isEnabled());
      d->NameEdit()->setText("money");
      d->PrototypeBox()->setCurrentText("DECIMAL");
      QVERIFY(d->DecimalsEdit()->isEnabled());
      d->LengthEdit()->setText("10");
      d->DecimalsEdit()->setText("2");
      d->UnsignedBox()->setChecked(true);
      d->OkButton()->click();
    });
    m_w->UpdateCommands();
    Action("actAddUserVariable")->trigger();
    QVERIFY(m_w->JournalLines().contains(">New user datatype created"));
    // Datatype returns name|from|values|unsigned, so 10,2 is the length and decimals written
    // together and 1 is the ticked unsigned box.
    QCOMPARE(Datatype("money"), QString("money|DECIMAL|10,2|1"));
    answers.Push([](QWidget* w) {
      auto* d = qobject_cast<TfrmUserVariable*>(w);
      d->NameEdit()->setText("other");
      d->PrototypeBox()->setCurrentText("VARCHAR");
      d->LengthEdit()->setText("40");
      d->OkButton()->click();
    });
    Action("actAddUserVariable")->trigger();
    QCOMPARE(DatatypeNames(), (QStringList{"money", "other"}));

    // Opened and accepted unchanged: the row is read, nothing is written.
    QVERIFY(SelectDatatype("money"));
    const int lines = m_w->JournalLines().size();
    answers.Push([](QWidget* w) { qobject_cast<TfrmUserVariable*>(w)->OkButton()->click(); });
    Action("actEditUserVariable")->trigger();
    // Accepting unchanged may only read; any non-SELECT journal line would be a write.
    for (const QString& line : m_w->JournalLines().mid(lines)) QVERIFY2(line.startsWith("SELECT"), qPrintable(line));

    // Renamed onto a name that exists: refused, and both stay as they were.
    answers.Push([](QWidget* w) {
      auto* d = qobject_cast<TfrmUserVariable*>(w);
      d->NameEdit()->setText("other");
      d->OkButton()->click();
    });
    Action("actEditUserVariable")->trigger();
    // Renaming onto the existing "other" is refused and both rows keep their stored values.
    QCOMPARE(Datatype("money"), QString("money|DECIMAL|10,2|1"));
    QCOMPARE(Datatype("other"), QString("other|VARCHAR|40|0"));

    // Renamed and changed.
    QVERIFY(SelectDatatype("money"));
    answers.Push([](QWidget* w) {
      auto* d = qobject_cast<TfrmUserVariable*>(w);
      // The form splits the stored "10,2" back into length and decimals.
      QCOMPARE(d->LengthEdit()->text(), QString("10"));
      QCOMPARE(d->DecimalsEdit()->text(), QString("2"));
      d->NameEdit()->setText("price");
      d->DecimalsEdit()->setText("4");
      d->OkButton()->click();
    });
    Action("actEditUserVariable")->trigger();
    QVERIFY(m_w->JournalLines().contains(">User datatype: \"money\" modified"));
    QCOMPARE(DatatypeNames(), (QStringList{"other", "price"}));
    QCOMPARE(Datatype("price"), QString("price|DECIMAL|10,4|1"));

    // Delete asks first; Cancel keeps it.
    QVERIFY(SelectDatatype("price"));
    // Cancel on the confirmation leaves both datatypes; only OK deletes.
    answers.Push([](QWidget* w) { qobject_cast<TfrmConfirm*>(w)->CancelButton()->click(); });
    Action("actDropUserVariable")->trigger();
    QCOMPARE(DatatypeNames(), (QStringList{"other", "price"}));
    answers.Push([](QWidget* w) { qobject_cast<TfrmConfirm*>(w)->OkButton()->click(); });
    Action("actDropUserVariable")->trigger();
    QVERIFY(m_w->JournalLines().contains(">User datatype price deleted"));
    QCOMPARE(DatatypeNames(), QStringList{"other"});
  }

  // ---- flush and reset ----

  void flushCommands() {
    m_w->UpdateCommands();
    for (const char* name : {"actFlushHosts", "actFlushLogs", "actFlushQueryCache", "actFlushPrivileges",
                             "actFlushUserResources", "actFlushTables", "actFlushStatus", "actResetCache"}) {
      QAction* action = Action(name);
      // Enabled again once the last statement's busy state is lifted. "User resources"
      // stays out of the menu (a hidden action counts as disabled); its rule still says on.
      if (action->isVisible())
        QTRY_VERIFY2(action->isEnabled(), name);
      else
        QTRY_VERIFY2(EnabledCommands(m_w->CommandState()).test(size_t(*CommandFromName(name))), name);
      const int lines = m_w->JournalLines().size();
      action->trigger();
      const QStringList journal = m_w->JournalLines().mid(lines);
      // The name is prepended to the joined journal so a failure shows which command broke.
      QVERIFY2(journal.contains(">SQL OK"), qPrintable(name + (": " + journal.join(" | "))));
    }
    // FLUSH USER_RESOURCES ran through its hidden action all the same.
    QVERIFY(m_w->JournalLines().contains("FLUSH USER_RESOURCES"));
  }

  void resetAsksFirstWithNoAsDefault() {
    for (const char* name : {"actResetMaster", "actResetSlave"}) {
      TModalAnswers answers;
      QStringList texts;
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
      // The handler answers No and records the default button, which must be No, so pressing Enter
      // does not reset.
      answers.Push(Press(QMessageBox::No, &texts, &defaultButton));
      const int lines = m_w->JournalLines().size();
      Action(name)->trigger();
      QCOMPARE(answers.shown, 1);
      QCOMPARE(defaultButton, QMessageBox::No);
      // The journal does not grow, so No sends nothing.
      QCOMPARE(m_w->JournalLines().size(), lines);  // nothing sent
    }
  }

  // ---- maintenance ----

  void maintenance_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("flag");
    QTest::newRow("check") << "actCheckDatabase" << "-c";
    QTest::newRow("repair") << "actRepairDatabase" << "-r";
    QTest::newRow("analyze") << "actAnalyseDatabase" << "-a";
    QTest::newRow("optimize") << "actOptimizeDatabase" << "-o";
  }
  void maintenance() {
    QFETCH(QString, command);
    QFETCH(QString, flag);
    Tree()->SelectNode(Tree()->FindTableNode(m_db, m_table));
    m_w->UpdateCommands();
    QVERIFY(Action(command)->isEnabled());
    TModalAnswers answers;
    answers.Push([&](QWidget* w) {
      auto* d = qobject_cast<TfrmMaintenance*>(w);
      QVERIFY(d);
      // The selected table is chosen; stored defaults where nothing is stored.
      QCOMPARE(d->Targets().database, m_db);
      QCOMPARE(d->Targets().tables, QStringList{m_table});
      QCOMPARE(d->Options(), TMaintenanceOptions());
      // The dialog is accepted unchanged, so the tool runs with the selected table and default
      // options.
      qobject_cast<QDialog*>(w)->accept();
    });
    const int lines = m_w->JournalLines().size();
    Action(command)->trigger();
    const QStringList journal = m_w->JournalLines().mid(lines);
    QVERIFY2(journal.size() >= 3, qPrintable(journal.join('\n')));
    QVERIFY(journal[0].startsWith(">"));
    // The first journal line is the tool's command line; the flag is surrounded by spaces and the
    // password must not show in it.
    QVERIFY(journal[0].contains(" " + flag + " "));
    QVERIFY(!journal[0].contains(TestServer::Password()));
    QVERIFY2(journal.contains(">Done"), qPrintable(journal.join('\n')));
    QVERIFY2(journal.join('\n').contains(m_table), qPrintable(journal.join('\n')));
  }

  // A database gone before the tool runs (it ends with an error code), and a table gone
  // (an error line, code 0): both are failures, reported with the tool's output.
  void maintenanceFailureIsReported_data() {
    QTest::addColumn<bool>("dropDatabase");
    QTest::addColumn<QString>("output");
    QTest::newRow("database gone") << true << "Unknown database";
    QTest::newRow("table gone") << false << "doesn't exist";
  }
  void maintenanceFailureIsReported() {
    QFETCH(bool, dropDatabase);
    QFETCH(QString, output);
    const QString db = m_db + "2";
    QVERIFY(Exec("CREATE DATABASE " + QuoteName(db)));
    QVERIFY(Exec("CREATE TABLE " + QuoteName(db, "gone") + " (i int)"));
    Tree()->RefreshAll();
    Tree()->SelectNode(Tree()->FindTableNode(db, "gone"));
    m_w->UpdateCommands();
    TModalAnswers answers;
    answers.Push([&](QWidget* w) {
      // The database or table is dropped inside the dialog handler, after the selection is made
      // but before the tool runs.
      QVERIFY(Exec(dropDatabase ? "DROP DATABASE " + QuoteName(db) : "DROP TABLE " + QuoteName(db, "gone")));
      qobject_cast<QDialog*>(w)->accept();
    });
    const int lines = m_w->JournalLines().size();
    Action("actCheckDatabase")->trigger();
    // Cleanup runs before the checks, so a failed check does not leave the extra database behind.
    Exec("DROP DATABASE IF EXISTS " + QuoteName(db));
    Tree()->RefreshAll();
    const QString journal = m_w->JournalLines().mid(lines).join('\n');
    QCOMPARE(answers.shown, 1);
    QVERIFY2(!journal.contains(">Done"), qPrintable(journal));
    QVERIFY2(journal.contains(output), qPrintable(journal));
    QVERIFY2(journal.contains("Check failed"), qPrintable(journal));
  }

  void maintenanceDefaultsRoundTrip() {
    // The editor is looked up by the caption it is listed under and tests false if none is
    // registered.
    const TToolDefaultsEditor editor = ToolDefaultsEditor("mysqlcheck Repair");
    QVERIFY(editor);
    TModalAnswers answers;
    answers.Push([](QWidget* w) {
      w->findChild<QCheckBox*>("chkUseFrm")->setChecked(true);
      w->findChild<QCheckBox*>("chkIgnoreErrors")->setChecked(false);
      qobject_cast<QDialog*>(w)->accept();
    });
    QVERIFY(editor(m_w.get()));
    // A default TRegistry reads the private data folders, the same store the editor wrote to.
    const TMaintenanceOptions stored = LoadMaintenanceOptions(TRegistry(), TMaintenanceOp::Repair);
    QVERIFY(stored.useFrmFile);
    QVERIFY(!stored.ignoreErrors);
    QCOMPARE(LoadMaintenanceOptions(TRegistry(), TMaintenanceOp::Check), TMaintenanceOptions());
    // The Repair defaults are restored, so the options stored here do not carry into later runs.
    QVERIFY(SaveMaintenanceOptions(*std::make_unique<TRegistry>(), TMaintenanceOp::Repair, TMaintenanceOptions()));
  }

  void maintenanceNeedsTheTool() {
    QTemporaryDir empty;
    const QString folder = Settings().toolsFolder;
    Settings().toolsFolder = empty.path();
    Settings().RecomputeToolFlags();
    m_w->UpdateCommands();
    // The state is read before the settings are restored, so a failing check does not leave the
    // empty tools folder in place.
    const bool enabled = Action("actCheckDatabase")->isEnabled();
    Settings().toolsFolder = folder;
    Settings().RecomputeToolFlags();
    m_w->UpdateCommands();
    QVERIFY(!enabled);
    QVERIFY(Action("actCheckDatabase")->isEnabled());
  }

  // ---- processes ----

  void processes() {
    // A second client gives a connection other than the window's for the kill tests.
    std::unique_ptr<TMysqlClient> other = TestServer::NewClient();
    QVERIFY(other->Connect());
    const quint64 otherId = other->ConnectionId();
    m_w->UpdateCommands();
    Action("actProcesses")->trigger();
    auto* window = m_w->findChild<TProcessesWindow*>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(RowOfProcess(window, otherId) >= 0);
    QVERIFY(RowOfProcess(window, m_w->Client()->ConnectionId()) >= 0);

    // The window's own connection is refused without a question.
    TModalAnswers answers;
    SelectProcess(window, m_w->Client()->ConnectionId());
    // Killing the main client's own connection is refused without a question and the client stays
    // connected.
    window->KillSelected(false);
    QCOMPARE(answers.shown, 0);
    QVERIFY(m_w->Client()->Connected());

    // Another connection: asked, then killed.
    answers.Push(Press(QMessageBox::Yes));
    SelectProcess(window, otherId);
    // false sends KILL CONNECTION. QTRY then refreshes until the killed connection leaves the
    // list.
    window->KillSelected(false);
    QCOMPARE(answers.shown, 1);
    QVERIFY(m_w->JournalLines().contains("KILL CONNECTION " + QString::number(otherId)));
    QTRY_VERIFY(window->Refresh() && RowOfProcess(window, otherId) == -1);

    // A process that ended meanwhile: the server's refusal is reported.
    std::unique_ptr<TMysqlClient> third = TestServer::NewClient();
    QVERIFY(third->Connect());
    const quint64 thirdId = third->ConnectionId();
    QVERIFY(window->Refresh());
    SelectProcess(window, thirdId);
    // The third client disconnects after it is selected, so the kill targets a process that has
    // ended.
    third.reset();
    QTRY_VERIFY(!ProcessAlive(thirdId));
    answers.Push(Press(QMessageBox::Yes));
    window->KillSelected(true);
    // The count builds on the earlier answer: 1 plus the question plus the server's error dialog.
    QCOMPARE(answers.shown, 3);  // the question and the error dialog
    QVERIFY(m_w->JournalLines().contains("KILL QUERY " + QString::number(thirdId)));

    // The interval runs refreshes on its own.
    window->IntervalBox()->setCurrentIndex(1);
    std::unique_ptr<TMysqlClient> fourth = TestServer::NewClient();
    QVERIFY(fourth->Connect());
    QTRY_VERIFY(RowOfProcess(window, fourth->ConnectionId()) >= 0);
    window->IntervalBox()->setCurrentIndex(0);
    window->close();
  }

  void clientStatus() {
    TModalAnswers answers;
    QStringList texts;
    answers.Push(Press(QMessageBox::Ok, &texts));
    m_w->ShowClientStatus();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].startsWith("Uptime:"));
    // The status text starts with the uptime and holds the current command line.
    QVERIFY(texts[0].contains("\nCommand: Query"));
  }

 private:
  bool Exec(const QString& sql) { return m_w->Client()->Execute(sql); }
  TConnectionTree* Tree() const { return m_w->ConnectionTree(); }
  QAction* Action(const char* name) const { return m_w->Action(QString::fromLatin1(name)); }
  QAction* Action(const QString& name) const { return m_w->Action(name); }
  TTreeNode* Node(const QModelIndex& index) const { return Tree()->TreeModel()->Node(index); }

  // Finds the VariableScope node whose text is the scope, GLOBAL or LOCAL. It gives an invalid
  // index if none is found.
  QModelIndex GroupNode(const QString& scope) const {
    TConnectionTreeModel* model = Tree()->TreeModel();
    return model->IndexOf(model->FindNode(
        [&](const TTreeNode& n) { return n.kind == TNodeKind::VariableScope && n.text == scope; }));
  }
  // Matches the part of a child's text before the first "=", since nodes show name=value.
  QModelIndex VariableNode(const QString& scope, const QString& name) const {
    TTreeNode* group = Node(GroupNode(scope));
    if (!group) return {};
    for (const auto& child : group->children)
      if (child->text.section('=', 0, 0) == name) return Tree()->TreeModel()->IndexOf(child.get());
    return {};
  }
  int RowOf(const QString& caption) const {
    for (int i = 0; i < Tree()->ObjectList()->RowCount(); ++i)
      if (Tree()->ObjectList()->Row(i)->cells.value(0) == caption) return i;
    return -1;
  }
  // "?" stands for a failed query, so callers never get a value that merely looks empty.
  QString ServerValue(const QString& scope, const QString& name) {
    std::unique_ptr<TMysqlResult> r;
    const QString sql = (scope == "GLOBAL" ? "SELECT @@global." : "SELECT @@session.") + name;
    if (!m_w->Client()->Query(sql, TQueryMode::StoreResult, &r) || !r) return "?";
    return r->Value(0);
  }
  bool DatabaseExists(const QString& name) {
    std::unique_ptr<TMysqlResult> r;
    m_w->Client()->Query("SHOW DATABASES", TQueryMode::StoreResult, &r);
    for (; r && !r->Eof(); r->Next())
      if (r->Value(0) == name) return true;
    return false;
  }
  QString Datatype(const QString& name) {
    std::unique_ptr<TMysqlResult> r;
    m_w->Client()->Query("SELECT Type_name, Type_from, Type_values, Type_unsigned FROM " +
                             QuoteName(m_addons, "datatypes") + " WHERE Type_name = '" + name + "'",
                         TQueryMode::StoreResult, &r);
    if (!r || r->Eof()) return QString();
    return r->Value(0) + "|" + r->Value(1) + "|" + r->Value(2) + "|" + r->Value(3);
  }
  QStringList DatatypeNames() const {
    QStringList names;
    TConnectionTreeModel* model = Tree()->TreeModel();
    // Names are sorted so the comparisons do not depend on tree order.
    const TTreeNode* branch = model->FindNode([](const TTreeNode& n) { return n.kind == TNodeKind::Datatypes; });
    for (const auto& child : branch->children) names << child->text;
    names.sort();
    return names;
  }
  bool SelectDatatype(const QString& name) {
    TConnectionTreeModel* model = Tree()->TreeModel();
    TTreeNode* node =
        model->FindNode([&](const TTreeNode& n) { return n.kind == TNodeKind::Datatype && n.text == name; });
    if (!node) return false;
    Tree()->SelectNode(model->IndexOf(node));
    m_w->UpdateCommands();
    // true only when the node exists and the edit action is enabled for it after the update.
    return Action("actEditUserVariable")->isEnabled();
  }
  static int RowOfProcess(TProcessesWindow* window, quint64 id) {
    for (int i = 0; i < window->Model()->rowCount(); ++i)
      if (window->Model()->ProcessId(i) == id) return i;
    return -1;
  }
  // Refreshes first, so a just-connected id is in the model. Rows are searched through the view's
  // own model, since it may order rows differently from the source model.
  static void SelectProcess(TProcessesWindow* window, quint64 id) {
    window->Refresh();
    window->View()->clearSelection();
    const int row = RowOfProcess(window, id);
    if (row < 0) return;
    auto* proxy = window->View()->model();
    for (int i = 0; i < proxy->rowCount(); ++i)
      if (proxy->index(i, 0).data().toULongLong() == id) window->View()->selectRow(i);
  }
  bool ProcessAlive(quint64 id) {
    std::unique_ptr<TMysqlResult> r;
    m_w->Client()->Query("SHOW PROCESSLIST", TQueryMode::StoreResult, &r);
    for (; r && !r->Eof(); r->Next())
      if (r->Value(0).toULongLong() == id) return true;
    return false;
  }

  QTemporaryDir m_home;
  std::unique_ptr<TForm1> m_w;
  QString m_db;
  QString m_addons;
  // The table name holds a space, a quote, a backtick and a non-ASCII letter to test quoting in
  // DDL, tree lookup and the tool's arguments.
  const QString m_table = "a b'`\u00e9";
};

QTEST_MAIN(TstServerArea)
#include "tst_server_area.moc"
