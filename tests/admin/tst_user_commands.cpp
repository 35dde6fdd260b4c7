/*
 * Tests, against a live server, the per-level privilege objects (load, insert, update, delete),
 * the account commands of UserCommands and the TfrmUserManager window. initTestCase connects a
 * separate admin client and the session, then makes a database holding a table and a view whose
 * names contain backticks. init drops and recreates the test account before each test, so each one
 * starts from an account with no privileges. The session's statement flow writes to a recording
 * workbench, which the tests read for the journal, editor text, confirmations and errors. Modal
 * dialogs are answered by callbacks pushed on TModalAnswers before the command that opens them.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "admin/privilege_inspector.h"
#include "admin/privileges.h"
#include "admin/user_commands.h"
#include "admin/user_dialogs.h"
#include "admin/user_manager.h"
#include "core/password_mask.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/server_version.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/sql_text.h"
#include "support/modal_answers.h"
#include "support/recording_workbench.h"
#include "support/test_server.h"

// The privilege model, the account commands and the users manager against the real
// server: every flag of every level goes there and back (SHOW GRANTS differs exactly by
// the change, and is the same again once it is undone), privileges the model does not
// know survive a save, and accounts with awkward names are handled whole.
class TstUserCommands : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  // Runs before each test function: clears the workbench and recreates the account.
  void init();

  // Supplies one row per privilege level, 0 global to 3 column, for the round-trip test.
  void everyFlagOfEveryLevelGoesThereAndBack_data();
  void everyFlagOfEveryLevelGoesThereAndBack();
  void unknownPrivilegesSurviveASave();
  void limitsAboveSixteenBitsAndSslAreKept();
  void accountDroppedByAnotherSessionChangesNothing();
  void passwordWithQuotesLogsInAndNeverReachesTheJournal();
  void createEditAndDeleteThroughTheDialogs();
  void doNotExecuteOnlyFillsTheEditor();
  void managerShowsTheTreeAndEditsPrivileges();
  void rolesAreShownAsRolesAndTheirPrivilegesEdited();

 private:
  // Reports the admin client's last error followed by the statement when it fails.
  void Exec(const QString& sql);
  // Returns the SHOW GRANTS lines sorted, or an empty list when the query fails.
  QStringList Grants(const QString& user, const QString& host);
  bool AccountExists(const QString& user, const QString& host);
  template <class T>
  std::unique_ptr<T> Level(const QString& user, const QString& host);

  QTemporaryDir m_home;
  TSession m_session;
  TRecordingWorkbench m_workbench;
  // A client of its own, separate from the session's, used for setup and for reading the account
  // back.
  std::unique_ptr<TMysqlClient> m_admin;
  std::unique_ptr<TModalAnswers> m_answers;
  QString m_db;
  QString m_user;  // quotes, a backslash, "@" and non-ASCII
  QString m_host = QStringLiteral("10.0.%");
};

namespace {
// Quotes v as a string literal with the given client's QuoteString.
QString Q(TMysqlClient* c, const QString& v) { return c->QuoteString(v); }
}  // namespace

void TstUserCommands::Exec(const QString& sql) { QVERIFY2(m_admin->Execute(sql), qPrintable(m_admin->LastError() + "\n" + sql)); }

QStringList TstUserCommands::Grants(const QString& user, const QString& host) {
  std::unique_ptr<TMysqlResult> r;
  if (!m_admin->Query("SHOW GRANTS FOR " + Q(m_admin.get(), user) + "@" + Q(m_admin.get(), host),
                      TQueryMode::StoreResult, &r) || !r)
    return {};
  QStringList lines;
  for (; !r->Eof(); r->Next()) lines << r->Value(0);
  // Sorting lets two snapshots be compared whatever order the server lists the grants in.
  lines.sort();
  return lines;
}

bool TstUserCommands::AccountExists(const QString& user, const QString& host) {
  std::unique_ptr<TMysqlResult> r;
  // The query's return value is ignored; a missing result simply counts as no account.
  m_admin->Query("SELECT 1 FROM mysql.user WHERE User=" + Q(m_admin.get(), user) + " AND Host=" + Q(m_admin.get(), host),
                 TQueryMode::StoreResult, &r);
  return r && !r->Eof();
}

template <class T>
std::unique_ptr<T> TstUserCommands::Level(const QString& user, const QString& host) {
  // Every level object made here has IsServer5 set and carries the account's user and host.
  auto p = std::make_unique<T>();
  p->User = user;
  p->Host = host;
  p->IsServer5 = true;
  return p;
}

void TstUserCommands::initTestCase() {
  REQUIRE_TEST_SERVER();
  TestServer::UsePrivateHome(m_home);
  m_admin = TestServer::NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  QString error;
  QVERIFY2(TestServer::ConnectSession(m_session, &error), qPrintable(error));
  // The session's version comes from the server's own version string.
  m_session.SetVersion(ParseServerVersion(m_session.Client()->ServerVersion()));
  // From here on, what the flow runs and reports is recorded on m_workbench.
  m_session.Flow()->SetSink(&m_workbench);
  m_db = "tst_priv_" + TestServer::Suffix();
  m_user = QString::fromUtf8("tst o'k\\@\xc3\xa9") + TestServer::Suffix();
  Exec("DROP DATABASE IF EXISTS " + QuoteName(m_db));
  Exec("CREATE DATABASE " + QuoteName(m_db));
  // In SQL `c``2` is the column c`2, and QuoteName builds the table name t`1, so the tests meet
  // backticks in identifiers.
  Exec("CREATE TABLE " + QuoteName(m_db, "t`1") + " (c1 INT, `c``2` INT)");
  // The view gives the manager test a database object that gets no tree node.
  Exec("CREATE VIEW " + QuoteName(m_db, "v") + " AS SELECT 1 AS x");
  // The schema is loaded again after these statements so the session sees the new database.
  m_session.ResetSchema()->Load();
  m_answers = std::make_unique<TModalAnswers>();
}

// With no admin client (setup failed) there is nothing to drop; the errors of these drops are not
// checked.
void TstUserCommands::cleanupTestCase() {
  if (!m_admin) return;
  m_admin->Execute("DROP USER IF EXISTS " + Q(m_admin.get(), m_user) + "@" + Q(m_admin.get(), m_host));
  // The '%' host is dropped too, in case the password test stopped before dropping it.
  m_admin->Execute("DROP USER IF EXISTS " + Q(m_admin.get(), m_user) + "@'%'");
  m_admin->Execute("DROP DATABASE IF EXISTS " + QuoteName(m_db));
}

void TstUserCommands::init() {
  m_workbench.Clear();
  // The drop may fail when there is no account yet; only the create must succeed.
  m_admin->Execute("DROP USER IF EXISTS " + Q(m_admin.get(), m_user) + "@" + Q(m_admin.get(), m_host));
  Exec("CREATE USER " + Q(m_admin.get(), m_user) + "@" + Q(m_admin.get(), m_host));
}

void TstUserCommands::everyFlagOfEveryLevelGoesThereAndBack_data() {
  QTest::addColumn<int>("level");
  QTest::newRow("global") << 0;
  QTest::newRow("database") << 1;
  QTest::newRow("table") << 2;
  QTest::newRow("column") << 3;
}

void TstUserCommands::everyFlagOfEveryLevelGoesThereAndBack() {
  QFETCH(int, level);
  std::unique_ptr<TPersistentPrivileges> p;
  if (level == 0) {
    p = Level<TUserPrivileges>(m_user, m_host);
  } else if (level == 1) {
    auto d = Level<TDatabasePrivileges>(m_user, m_host);
    d->Db = m_db;
    p = std::move(d);
  } else if (level == 2) {
    auto t = Level<TTablePrivileges>(m_user, m_host);
    t->Db = m_db;
    t->TableName = "t`1";
    p = std::move(t);
  } else {
    auto c = Level<TColumnPrivileges>(m_user, m_host);
    c->Db = m_db;
    c->TableName = "t`1";
    c->ColumnName = "c`2";
    p = std::move(c);
  }
  TStatementFlow& flow = *m_session.Flow();
  // Baseline grants that every undo must restore exactly.
  const QStringList start = Grants(m_user, m_host);
  // Every writable flag or set element, one at a time.
  QList<QPair<QByteArray, int>> flags;
  const QMetaObject* meta = p->metaObject();
  const QStringList readOnly = p->ReadOnlyProperties();
  // Starting at propertyOffset takes only the properties declared by the object's most derived
  // class. Each flag-type property adds one entry per key value of its enumerator, and each bool
  // property adds one entry with 0, which marks a bool.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty mp = meta->property(i);
    if (readOnly.contains(mp.name())) continue;
    if (mp.isFlagType())
      for (int k = 0; k < mp.enumerator().keyCount(); ++k) flags << qMakePair(QByteArray(mp.name()), mp.enumerator().value(k));
    else if (mp.metaType().id() == QMetaType::Bool)
      flags << qMakePair(QByteArray(mp.name()), 0);
  }
  // Guards against a meta object that yields almost nothing to test.
  QVERIFY(flags.size() >= 4);
  for (const auto& [name, bit] : flags) {
    // Reloading each time gives the server's current state, which decides below between insert and
    // update.
    LoadPrivileges(*p, flow);
    const bool wasAssigned = p->Assigned;
    // For a flag entry the value is ORed in: a value of 4 with bit 1 becomes 5; for a bool entry
    // (0) the property is set true.
    p->setProperty(name.constData(), bit ? QVariant(p->property(name.constData()).toInt() | bit) : QVariant(true));
    // The words are captured before the save and compared after a reload, so the check is a full
    // round trip.
    const QStringList words = p->Granted();
    // A level that had no row yet is inserted, one that had is updated.
    QVERIFY2(wasAssigned ? UpdatePrivileges(*p, flow) : InsertPrivileges(*p, flow), name.constData());
    QVERIFY2(Grants(m_user, m_host) != start, name.constData());
    LoadPrivileges(*p, flow);
    QVERIFY2(p->Assigned, name.constData());
    QCOMPARE(p->Granted(), words);
    // Undone, the account is as it was: nothing else was touched.
    p->setProperty(name.constData(), bit ? QVariant(p->property(name.constData()).toInt() & ~bit) : QVariant(false));
    QVERIFY2(UpdatePrivileges(*p, flow), name.constData());
    QCOMPARE(Grants(m_user, m_host), start);
  }
  // Only the database, table and column levels are dropped here; the global level is not.
  if (level > 0) {
    // Every flag at once, then "Drop privileges": the row goes, grant option and all.
    for (const auto& [name, bit] : flags) p->setProperty(name.constData(), true);
    QVERIFY(InsertPrivileges(*p, flow));
    LoadPrivileges(*p, flow);
    QVERIFY(p->Assigned);
    QVERIFY(DeletePrivileges(*p, flow));
    QCOMPARE(Grants(m_user, m_host), start);
  }
  // No step above may have reported an error to the workbench.
  QVERIFY(m_workbench.errors.isEmpty());
}

void TstUserCommands::unknownPrivilegesSurviveASave() {
  const QString account = Q(m_admin.get(), m_user) + "@" + Q(m_admin.get(), m_host);
  // EVENT and TRIGGER at database level and DELETE HISTORY globally are granted directly, next to
  // SELECT, which the test then removes through the model.
  Exec("GRANT EVENT, TRIGGER, SELECT ON " + QuoteName(m_db) + ".* TO " + account);
  Exec("GRANT DELETE HISTORY, SELECT ON *.* TO " + account);
  auto d = Level<TDatabasePrivileges>(m_user, m_host);
  d->Db = m_db;
  auto u = Level<TUserPrivileges>(m_user, m_host);
  TStatementFlow& flow = *m_session.Flow();
  LoadPrivileges(*d, flow);
  LoadPrivileges(*u, flow);
  QVERIFY(d->Assigned);
  QVERIFY(d->property("SELECT_").toBool());
  d->setProperty("SELECT_", false);
  d->setProperty("INSERT_", true);
  // The global SELECT is cleared in the DatabasePriv set.
  u->SetDatabasePriv(u->DatabasePriv() & ~TUserPrivileges::SELECT_);
  QVERIFY(UpdatePrivileges(*d, flow));
  QVERIFY(UpdatePrivileges(*u, flow));
  const QString grants = Grants(m_user, m_host).join('\n');
  // SELECT is replaced by INSERT while EVENT and TRIGGER stay; globally only DELETE HISTORY
  // remains.
  QVERIFY2(grants.contains("GRANT INSERT, EVENT, TRIGGER ON"), qPrintable(grants));
  QVERIFY2(grants.contains("GRANT DELETE HISTORY ON *.*"), qPrintable(grants));
  // Loaded and saved without a change: nothing is sent.
  LoadPrivileges(*d, flow);
  m_workbench.Clear();
  // Modified is forced on with no real change; the update must still send nothing, so the journal
  // stays empty.
  d->Modified = true;
  QVERIFY(UpdatePrivileges(*d, flow));
  QVERIFY(m_workbench.journal.isEmpty());
}

void TstUserCommands::limitsAboveSixteenBitsAndSslAreKept() {
  auto u = Level<TUserPrivileges>(m_user, m_host);
  TStatementFlow& flow = *m_session.Flow();
  LoadPrivileges(*u, flow);
  // 70000 needs more than 16 bits.
  u->setProperty("Max__Questions", qulonglong(70000));
  u->setProperty("Max__User_Connections", qulonglong(7));
  u->setProperty("SSL__Type", int(TUserPrivileges::SPECIFIED));
  u->setProperty("SSL_Cipher", "AES256-SHA");
  // The issuer holds a single quote, which must survive quoting on the way to the server.
  u->setProperty("X5O9__Issuer", "/CN=it's");
  QVERIFY(UpdatePrivileges(*u, flow));
  // A fresh object, so each value checked comes from the server, not from u.
  auto again = Level<TUserPrivileges>(m_user, m_host);
  LoadPrivileges(*again, flow);
  QCOMPARE(again->property("Max__Questions").toULongLong(), qulonglong(70000));
  QCOMPARE(again->property("Max__User_Connections").toULongLong(), qulonglong(7));
  QCOMPARE(again->SslType(), TUserPrivileges::SPECIFIED);
  QCOMPARE(again->property("SSL_Cipher").toString(), QString("AES256-SHA"));
  QCOMPARE(again->property("X5O9__Issuer").toString(), QString("/CN=it's"));
}

void TstUserCommands::accountDroppedByAnotherSessionChangesNothing() {
  auto d = Level<TDatabasePrivileges>(m_user, m_host);
  d->Db = m_db;
  TStatementFlow& flow = *m_session.Flow();
  LoadPrivileges(*d, flow);
  // The account goes away after the load, from the admin connection.
  Exec("DROP USER " + Q(m_admin.get(), m_user) + "@" + Q(m_admin.get(), m_host));
  // Even where GRANT would make the account again.
  QVERIFY(m_session.Client()->Execute("SET SESSION sql_mode=''"));
  d->setProperty("SELECT_", true);
  QString notice;
  // The insert fails and hands back a notice rather than granting.
  QVERIFY(!InsertPrivileges(*d, flow, &notice));
  QVERIFY2(notice.contains("does not exist any more"), qPrintable(notice));
  // The account was not created again by the failed insert.
  QVERIFY(!AccountExists(m_user, m_host));
  QVERIFY(m_session.Client()->Execute("SET SESSION sql_mode=DEFAULT"));
}

void TstUserCommands::passwordWithQuotesLogsInAndNeverReachesTheJournal() {
  // The password holds a single quote, a backslash, a double quote and a percent sign.
  const QString password = QStringLiteral("p'a\\ss\"w%rd");
  QVERIFY(UserCommands::ChangePassword(m_session, m_workbench, m_user, m_host, password));
  // The window's journal shows each line as JournalText gives it.
  for (const QString& line : m_workbench.journal) QVERIFY2(!JournalText(line).contains("w%rd"), qPrintable(JournalText(line)));
  // The journal shows a ">Password for" line instead of the statement text.
  QVERIFY2(m_workbench.journal.join('\n').contains(">Password for"), qPrintable(m_workbench.journal.join('\n')));
  // The account logs in with it (from 127.0.0.1, which the host pattern does not match:
  // give it a second host that does).
  Exec("CREATE USER " + Q(m_admin.get(), m_user) + "@'%'");
  QVERIFY(UserCommands::ChangePassword(m_session, m_workbench, m_user, "%", password));
  // A new client logs in with the account's own name and the new password.
  std::unique_ptr<TMysqlClient> client = TestServer::NewClient(m_user, password);
  QVERIFY2(client->Connect(), qPrintable(client->LastError()));
  client->Close();
  Exec("DROP USER " + Q(m_admin.get(), m_user) + "@'%'");
}

void TstUserCommands::createEditAndDeleteThroughTheDialogs() {
  const QString name = "tst_new'" + TestServer::Suffix();
  // The callback fills the create dialog: OK stays disabled until the confirmation matches the
  // password.
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateUser*>(w);
    QVERIFY(dialog);
    QVERIFY(!dialog->OkButton()->isEnabled());
    dialog->UserEdit()->setText(name);
    dialog->HostEdit()->setText("%");
    dialog->PasswordEdit()->setText("x'y");
    QVERIFY(!dialog->OkButton()->isEnabled());
    dialog->ConfirmEdit()->setText("x'y");
    // Limit field 1 comes back from the server as MAX_UPDATES_PER_HOUR 70000.
    dialog->LimitEdit(1)->setText("70000");
    dialog->Defaults()->setCurrentIndex(3);
    emit dialog->Defaults()->activated(3);
    dialog->Box(4)->setChecked(true);  // Select
    // Ticking a box by hand moves the defaults selector back to index 0.
    QCOMPARE(dialog->Defaults()->currentIndex(), 0);
    dialog->OkButton()->click();
  });
  QVERIFY(UserCommands::AddUser(m_session, m_workbench, nullptr));
  QVERIFY(AccountExists(name, "%"));
  QString grants = Grants(name, "%").join('\n');
  QVERIFY2(grants.contains("GRANT SELECT ON *.*") && grants.contains("MAX_UPDATES_PER_HOUR 70000"), qPrintable(grants));
  QVERIFY(m_workbench.journal.contains(">User " + name + " created"));
  // The password never appears in the journal.
  QVERIFY(!m_workbench.journal.join('\n').contains("x'y"));

  // Edited and accepted unchanged: nothing is sent.
  m_workbench.Clear();
  m_answers->Push([](QWidget* w) { qobject_cast<TfrmCreateUser*>(w)->OkButton()->click(); });
  // EditUser returns false when the dialog is accepted unchanged.
  QVERIFY(!UserCommands::EditUser(m_session, m_workbench, nullptr, name, "%"));
  QCOMPARE(m_workbench.journal.size(), 1);  // the read of the accounts
  QCOMPARE(Grants(name, "%").join('\n'), grants);

  // Edited: one box off, one limit changed.
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateUser*>(w);
    // The edit dialog opens with the account's host and its current boxes ticked.
    QCOMPARE(dialog->HostEdit()->text(), QString("%"));
    QVERIFY(dialog->Box(4)->isChecked());
    dialog->Box(4)->setChecked(false);
    dialog->Box(13)->setChecked(true);  // Process
    // Limit field 0 is the one that comes back as MAX_QUERIES_PER_HOUR 9.
    dialog->LimitEdit(0)->setText("9");
    dialog->OkButton()->click();
  });
  QVERIFY(UserCommands::EditUser(m_session, m_workbench, nullptr, name, "%"));
  grants = Grants(name, "%").join('\n');
  QVERIFY2(grants.contains("GRANT PROCESS ON *.*"), qPrintable(grants));
  QVERIFY2(!grants.contains("SELECT"), qPrintable(grants));
  QVERIFY2(grants.contains("MAX_QUERIES_PER_HOUR 9"), qPrintable(grants));
  // The limit left alone keeps its value.
  QVERIFY2(grants.contains("MAX_UPDATES_PER_HOUR 70000"), qPrintable(grants));

  // The delete dialog refuses the account this connection uses.
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmDeleteUser*>(w);
    QTreeWidget* list = dialog->List();
    // Each row is selected in turn, and OK must be disabled on any row whose third column says
    // "Yes".
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      list->setCurrentItem(item);
      if (item->text(2) == "Yes") QVERIFY(!dialog->OkButton()->isEnabled());
    }
    // Selecting the account created above enables OK.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == name) list->setCurrentItem(list->topLevelItem(i));
    QVERIFY(dialog->OkButton()->isEnabled());
    dialog->OkButton()->click();
  });
  QVERIFY(UserCommands::DeleteUser(m_session, m_workbench, nullptr));
  QVERIFY(!AccountExists(name, "%"));
}

void TstUserCommands::doNotExecuteOnlyFillsTheEditor() {
  const QString name = "tst_sqlonly" + TestServer::Suffix();
  m_answers->Push([&](QWidget* w) {
    auto* dialog = qobject_cast<TfrmCreateUser*>(w);
    dialog->UserEdit()->setText(name);
    dialog->DoNotExecuteBox()->setChecked(true);
    dialog->OkButton()->click();
  });
  // With "do not execute" ticked, AddUser returns false and only the editor text is set.
  QVERIFY(!UserCommands::AddUser(m_session, m_workbench, nullptr));
  QVERIFY2(m_workbench.editorText.startsWith("CREATE USER '" + name + "'@"), qPrintable(m_workbench.editorText));
  QVERIFY(m_workbench.journal.isEmpty());  // nothing sent, nothing flushed
  QVERIFY(!AccountExists(name, "127.0.0.1"));
}

void TstUserCommands::managerShowsTheTreeAndEditsPrivileges() {
  m_workbench.Clear();
  TfrmUserManager manager(m_session, m_workbench);
  // Opening reads the accounts once; nothing else until a node is expanded.
  QCOMPARE(m_workbench.journal.filter(QRegularExpression("^SELECT|^SHOW")).size(), 1);
  QTreeWidget* tree = manager.Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  QCOMPARE(root->text(0), QString("Users"));
  // The header names the host as localhost, not as 127.0.0.1.
  QCOMPARE(manager.HeaderText(), QString(" Users on 127.0.0.1").replace("127.0.0.1", "localhost"));
  QTreeWidgetItem* account = nullptr;
  QTreeWidgetItem* own = nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    if (root->child(i)->text(0) == m_user + "@" + m_host) account = root->child(i);
    if (root->child(i)->text(0) == "You (" + TestServer::User() + "@127.0.0.1)") own = root->child(i);
  }
  QVERIFY(account);
  QVERIFY(own);
  QCOMPARE(TfrmUserManager::KindOf(own), int(TfrmUserManager::OwnAccount));
  tree->setCurrentItem(own);
  // For one's own account Drop is disabled while Change password stays enabled.
  QVERIFY(!manager.DropUserAction()->isEnabled());
  QVERIFY(manager.ChangePasswordAction()->isEnabled());
  // Dropping one's own account is refused without a confirmation being asked for.
  manager.DropUser();  // refused, not even asked
  QVERIFY(m_workbench.confirmations.isEmpty());

  tree->setCurrentItem(account);
  QCOMPARE(manager.HeaderText(), " User_priv: " + m_user + "@" + m_host);
  QVERIFY(manager.DropUserAction()->isEnabled());
  // Populate fills a node's children when called; the account's children include the test
  // database.
  manager.Populate(account);
  QTreeWidgetItem* db = nullptr;
  for (int i = 0; i < account->childCount(); ++i)
    if (account->child(i)->text(0) == m_db) db = account->child(i);
  QVERIFY(db);
  manager.Populate(db);
  QCOMPARE(db->childCount(), 1);  // the view has no node
  QTreeWidgetItem* table = db->child(0);
  QCOMPARE(table->text(0), QString("t`1"));
  manager.Populate(table);
  // The table node gets two children, one per column.
  QCOMPARE(table->childCount(), 2);

  tree->setCurrentItem(db);
  QCOMPARE(manager.HeaderText(), " Db_priv: " + m_db + " (User " + m_user + ")");
  // Insert is enabled and Drop disabled, since the database level has no row yet.
  QVERIFY(manager.InsertAction()->isEnabled());
  QVERIFY(!manager.DropAction()->isEnabled());
  TPrivilegeInspector* inspector = manager.Inspector();
  // The inspector has 17 rows at database level, row 10 being CREATE TMP TABLE; rows are keyed by
  // property name.
  QCOMPARE(inspector->topLevelItemCount(), 17);
  QCOMPARE(inspector->topLevelItem(10)->text(0), QString("CREATE TMP TABLE"));
  QCOMPARE(inspector->Row("CREATE8VIEW")->foreground(0).color(), QColor(215, 0, 0));
  // Before any row exists the value column of SELECT_ is gray; after the insert it turns navy (0,
  // 0, 128).
  QCOMPARE(inspector->Row("SELECT_")->foreground(1).color(), QColor(Qt::gray));
  inspector->Row("SELECT_")->setCheckState(1, Qt::Checked);
  manager.InsertPrivileges();
  QVERIFY2(Grants(m_user, m_host).join('\n').contains("GRANT SELECT ON `" + m_db + "`.*"),
           qPrintable(Grants(m_user, m_host).join('\n')));
  QVERIFY(manager.DropAction()->isEnabled());
  QCOMPARE(inspector->Row("SELECT_")->foreground(1).color(), QColor(0, 0, 128));
  // Save immediate: an edit goes at once.
  manager.SaveImmediateAction()->setChecked(true);
  inspector->Row("INSERT_")->setCheckState(1, Qt::Checked);
  // The save is queued after the edit's signal, so events must be processed before the grants are
  // read.
  QCoreApplication::processEvents();  // the save follows the edit once its signal is done
  QVERIFY(Grants(m_user, m_host).join('\n').contains("GRANT SELECT, INSERT ON `" + m_db + "`.*"));
  // Dropping the privileges removes every grant on the test database.
  manager.DropPrivileges();
  QVERIFY2(!Grants(m_user, m_host).join('\n').contains(m_db), qPrintable(Grants(m_user, m_host).join('\n') + m_workbench.journal.join('\n')));

  // A set of the global level expands into its elements.
  tree->setCurrentItem(account);
  QTreeWidgetItem* admin = inspector->Row("_Admin_Priv");
  // A set row shows "+" while collapsed and "-" once expanded, with 10 elements under it.
  QCOMPARE(admin->text(0), QString("+Admin_Priv"));
  admin->setExpanded(true);
  QCOMPARE(admin->text(0), QString("-Admin_Priv"));
  QCOMPARE(admin->childCount(), 10);

  // Drop user asks, and No keeps the account.
  m_workbench.confirmAnswer = false;
  manager.DropUser();
  QCOMPARE(m_workbench.confirmations.size(), 1);
  QVERIFY(AccountExists(m_user, m_host));
  m_workbench.confirmAnswer = true;
  manager.DropUser();
  QVERIFY(!AccountExists(m_user, m_host));
}

void TstUserCommands::rolesAreShownAsRolesAndTheirPrivilegesEdited() {
  const QString role = "tst_role'" + TestServer::Suffix();
  // Any role left over from an earlier run is dropped, ignoring errors.
  m_admin->Execute("DROP ROLE IF EXISTS " + Q(m_admin.get(), role));
  Exec("CREATE ROLE " + Q(m_admin.get(), role));
  {
    TfrmUserManager manager(m_session, m_workbench);
    QTreeWidgetItem* root = manager.Tree()->topLevelItem(0);
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0) == role) item = root->child(i);
    QVERIFY(item);
    // The role is listed as a Role: no password change, but it can be dropped.
    QCOMPARE(TfrmUserManager::KindOf(item), int(TfrmUserManager::Role));
    manager.Tree()->setCurrentItem(item);
    QVERIFY(!manager.ChangePasswordAction()->isEnabled());
    QVERIFY(manager.DropUserAction()->isEnabled());
    manager.Populate(item);
    QTreeWidgetItem* db = nullptr;
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->text(0) == m_db) db = item->child(i);
    QVERIFY(db);
    manager.Tree()->setCurrentItem(db);
    manager.Inspector()->Row("SELECT_")->setCheckState(1, Qt::Checked);
    manager.InsertPrivileges();
  }
  std::unique_ptr<TMysqlResult> r;
  // SHOW GRANTS for a role takes the name alone, without a host.
  QVERIFY(m_admin->Query("SHOW GRANTS FOR " + Q(m_admin.get(), role), TQueryMode::StoreResult, &r));
  QStringList grants;
  for (; r && !r->Eof(); r->Next()) grants << r->Value(0);
  QVERIFY2(grants.join('\n').contains("GRANT SELECT ON `" + m_db + "`.*"), qPrintable(grants.join('\n')));
  // The result is released before the admin client runs the next statement.
  r.reset();
  Exec("DROP ROLE " + Q(m_admin.get(), role));
}

QTEST_MAIN(TstUserCommands)
#include "tst_user_commands.moc"
