/*
 * Drives the users commands through a real main window against the test server. Each modal dialog
 * is answered by a callback that is queued on TModalAnswers before its action is triggered.
 * initTestCase points settings at private folders and turns error dialogs off, so nothing blocks
 * the run. The single test runs in order: connect, open and close the manager, create the account,
 * then drop it, checking each step through the window's journal lines. cleanupTestCase drops the
 * account with IF EXISTS, so it has no effect when the drop step already ran.
 */
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "admin/user_dialogs.h"
#include "admin/user_manager.h"
#include "mysql/mysql_client.h"
#include "settings/app_settings.h"
#include "shell/main_window.h"
#include "support/modal_answers.h"
#include "support/test_server.h"

// The users commands from the main window: Admin > Users manager opens the manager on the
// window's connection and Close flushes the privileges; Add user and Drop user change the
// server and the tree's Users branch.
class TstUsersWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    Settings() = TAppSettings();
    Settings().displayErrorDialogs = false;
    // The quote in the name makes it need quoting in the SQL that creates and drops it.
    m_user = "tst_win'" + TestServer::Suffix();
  }

  void cleanupTestCase() {
    auto client = TestServer::NewClient();
    if (client->Connect()) client->Execute("DROP USER IF EXISTS " + client->QuoteString(m_user) + "@'%'");
  }

  void usersCommandsWorkFromTheAdminMenu() {
    TForm1 w;
    w.show();
    for (TCommand c : {TCommand::actUserManager, TCommand::actAddUser, TCommand::actDeleteUser})
      QVERIFY(!w.Action(c)->isEnabled());
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    for (TCommand c : {TCommand::actUserManager, TCommand::actAddUser, TCommand::actEditUser, TCommand::actDeleteUser,
                       TCommand::actRefreshUsers})
      QVERIFY2(w.Action(c)->isEnabled(), qPrintable(CommandName(c)));

    TModalAnswers answers;
    bool seen = false;
    // The callback runs when the manager opens modally. It checks that the tree's root has
    // children and then clicks Close, which must log FLUSH PRIVILEGES.
    answers.Push([&](QWidget* dialog) {
      auto* manager = qobject_cast<TfrmUserManager*>(dialog);
      QVERIFY(manager);
      QTreeWidgetItem* root = manager->Tree()->topLevelItem(0);
      QVERIFY(root && root->childCount() > 0);
      seen = true;
      manager->findChild<QPushButton*>("btnClose")->click();
    });
    w.Action(TCommand::actUserManager)->trigger();
    QVERIFY(seen);
    QVERIFY2(w.JournalLines().contains("FLUSH PRIVILEGES"), qPrintable(w.JournalLines().join('\n')));

    answers.Push([&](QWidget* dialog) {
      auto* create = qobject_cast<TfrmCreateUser*>(dialog);
      QVERIFY(create);
      create->UserEdit()->setText(m_user);
      create->HostEdit()->setText("%");
      create->OkButton()->click();
    });
    w.Action(TCommand::actAddUser)->trigger();
    QVERIFY2(w.JournalLines().contains(">User " + m_user + " created"), qPrintable(w.JournalLines().join('\n')));

    answers.Push([&](QWidget* dialog) {
      auto* drop = qobject_cast<TfrmDeleteUser*>(dialog);
      QVERIFY(drop);
      // Selects this test's account by the user name in column 0 before pressing OK.
      for (int i = 0; i < drop->List()->topLevelItemCount(); ++i)
        if (drop->List()->topLevelItem(i)->text(0) == m_user) drop->List()->setCurrentItem(drop->List()->topLevelItem(i));
      drop->OkButton()->click();
    });
    w.Action(TCommand::actDeleteUser)->trigger();
    QVERIFY2(w.JournalLines().contains(">User " + m_user + "@% deleted"), qPrintable(w.JournalLines().join('\n')));
  }

 private:
  QTemporaryDir m_home;
  QString m_user;
};

QTEST_MAIN(TstUsersWindow)
#include "tst_users_window.moc"
