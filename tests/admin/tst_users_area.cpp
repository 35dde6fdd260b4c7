/*
 * Checks the users commands' enabling and the account dialogs without a server. initTestCase
 * registers the users area first, so the later enabling tests see its commands as built. The
 * table-driven test sends hand-made TCommandState values through EnabledCommands, which applies
 * the window's rule on top of the area's. The rule test calls UsersRule directly on a set that
 * holds one other command. The dialog tests build TfrmChangePassword, TfrmCreateUser and
 * TfrmDeleteUser from literal data, drive their widgets, and read back the OK button, the
 * checkboxes and the chosen account index.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "admin/user_dialogs.h"

#include "admin/users_area.h"
#include "core/command_area.h"
#include "core/commands.h"

// The users commands' enabling: the area's own rule, and the window's rule over it
// (held back while a statement runs, never "not built"); the account dialogs offscreen.
class TstUsersArea : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void commandsFollowTheConnection_data();
  void commandsFollowTheConnection();
  void theRuleLeavesOtherCommandsAlone();
  void changePasswordWantsBothFieldsAlike();
  void defaultsSelectorTicksTheBoxes();
  void editStartsFromTheAccountGivenExactly();
  void deleteRefusesTheActiveAccount();
};

namespace {
// The five users commands, which every test here checks together; the count check in
// theRuleLeavesOtherCommandsAlone relies on this array's size.
constexpr TCommand kUsers[] = {TCommand::actAddUser, TCommand::actEditUser, TCommand::actDeleteUser,
                               TCommand::actUserManager, TCommand::actRefreshUsers};
}

void TstUsersArea::initTestCase() {
  // Static storage keeps the array alive for the whole run, not just during this call.
  static const TAreaCommands* const areas[] = {&UsersCommands()};
  RegisterCommandAreas(areas);
  // Once the area is registered, no users command may remain in the not-built set; the failure
  // message names the command.
  for (TCommand c : kUsers) QVERIFY2(!NotBuiltCommands().test(size_t(c)), qPrintable(CommandName(c)));
}

void TstUsersArea::commandsFollowTheConnection_data() {
  QTest::addColumn<bool>("connected");
  QTest::addColumn<bool>("busy");
  QTest::addColumn<int>("node");
  QTest::addColumn<bool>("on");
  // Once connected, the commands turn on whatever node is selected. The busy row shows the window
  // holding them back while a statement runs, even though the connection alone would allow them.
  QTest::newRow("disconnected") << false << false << int(TNodeKind::None) << false;
  QTest::newRow("connected, server node") << true << false << int(TNodeKind::Server) << true;
  QTest::newRow("connected, an account selected") << true << false << int(TNodeKind::Account) << true;
  QTest::newRow("connected, a table selected") << true << false << int(TNodeKind::Table) << true;
  QTest::newRow("busy") << true << true << int(TNodeKind::Users) << false;
}

void TstUsersArea::commandsFollowTheConnection() {
  QFETCH(bool, connected);
  QFETCH(bool, busy);
  QFETCH(int, node);
  QFETCH(bool, on);
  TCommandState state;
  state.connected = connected;
  state.busy = busy;
  state.versionClass = connected ? 3 : 0;
  state.tree.node = TNodeKind(node);
  // EnabledCommands layers the window's rule over the area rules, so the busy row exercises the
  // hold-back rather than UsersRule.
  const TCommandSet enabled = EnabledCommands(state);
  for (TCommand c : kUsers) QVERIFY2(enabled.test(size_t(c)) == on, qPrintable(CommandName(c)));
}

void TstUsersArea::theRuleLeavesOtherCommandsAlone() {
  TCommandState state;
  state.connected = true;
  TCommandSet set;
  set.set(size_t(TCommand::actConnect));
  // While connected, UsersRule adds all five users commands and keeps actConnect, giving 1 + 5 = 6
  // set bits.
  UsersRule(state, set);
  QVERIFY(set.test(size_t(TCommand::actConnect)));
  QCOMPARE(set.count(), size_t(1 + std::size(kUsers)));
  // Once disconnected, the same set loses the five users bits and only actConnect remains, so the
  // rule clears only its own commands.
  state.connected = false;
  UsersRule(state, set);
  QCOMPARE(set.count(), size_t(1));
}

void TstUsersArea::changePasswordWantsBothFieldsAlike() {
  // With both fields empty the password is empty and OK is on; after that, OK follows whether the
  // two fields hold the same text.
  TfrmChangePassword dialog("ann@%");
  QVERIFY(dialog.OkButton()->isEnabled());  // both empty: an empty password
  // The quote checks that Password() returns the text exactly as typed. While only one field is
  // filled, OK is off.
  dialog.PasswordEdit()->setText("a'b");
  QVERIFY(!dialog.OkButton()->isEnabled());
  dialog.ConfirmEdit()->setText("a'b");
  QVERIFY(dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
  QCOMPARE(dialog.Password(), QString("a'b"));
}

void TstUsersArea::defaultsSelectorTicksTheBoxes() {
  TfrmCreateUser dialog("127.0.0.1");
  QCOMPARE(dialog.HostEdit()->text(), QString("localhost"));
  QVERIFY(!dialog.OkButton()->isEnabled());
  dialog.UserEdit()->setText("x");
  QVERIFY(dialog.OkButton()->isEnabled());
  // Reads the kUserBoxCount checkboxes in box order as a string of 0s and 1s, one character per
  // box.
  auto ticked = [&dialog] {
    QString bits;
    for (int i = 0; i < kUserBoxCount; ++i) bits += dialog.Box(i)->isChecked() ? '1' : '0';
    return bits;
  };
  QCOMPARE(ticked(), QString("11111111111100000000"));  // user privileges at first
  const struct {
    int entry;
    const char* bits;
  } cases[] = {{1, "11111111111111111111"}, {3, "00000000000000000000"}, {2, "11111111111100000000"}};
  for (const auto& c : cases) {
    dialog.Defaults()->setCurrentIndex(c.entry);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to run the handler as
    // a user's pick would.
    emit dialog.Defaults()->activated(c.entry);
    QCOMPARE(ticked(), QString(c.bits));
    QCOMPARE(dialog.Defaults()->currentIndex(), c.entry);
  }
  dialog.Box(15)->setChecked(true);
  QCOMPARE(dialog.Defaults()->currentIndex(), 0);  // a box clicked: back to "<User>"
  QVERIFY(dialog.LimitEdit(0)->validator());
  QCOMPARE(dialog.LimitEdit(0)->text(), QString("0"));
}

void TstUsersArea::editStartsFromTheAccountGivenExactly() {
  // User a@b with host % and user a with host b@% both join to a@b@%. So only an exact match on
  // user and host picks row 1.
  TUsers users(3);
  users[0].User = "a@b";
  users[0].Host = "%";
  users[1].User = "a";
  users[1].Host = "b@%";
  // 70000 is above 65535, so the limit has to come through the field and Values() whole.
  users[1].MaxUpdates = 70000;
  users[1].Privileges[12] = true;
  users[2].User = "a";
  users[2].Host = "localhost";
  TfrmCreateUser dialog(users, "a", "b@%");
  QCOMPARE(dialog.SelectedAccount(), 1);
  // When an existing account is edited, its host field is locked.
  QVERIFY(!dialog.HostEdit()->isEnabled());
  QCOMPARE(dialog.HostEdit()->text(), QString("b@%"));
  QCOMPARE(dialog.LimitEdit(1)->text(), QString("70000"));
  QVERIFY(dialog.Box(12)->isChecked());
  QVERIFY(!dialog.Box(0)->isChecked());
  QCOMPARE(dialog.Values().MaxUpdates, 70000ULL);  // read back whole, not cut to 16 bits
  // Switching to row 2 reloads the host and the boxes from that account, which clears box 12, set
  // only on row 1.
  dialog.UserList()->setCurrentIndex(2);
  QCOMPARE(dialog.HostEdit()->text(), QString("localhost"));
  QVERIFY(!dialog.Box(12)->isChecked());
}

void TstUsersArea::deleteRefusesTheActiveAccount() {
  TUsers users(3);
  users[0].User = "root";
  users[0].Host = "localhost";
  users[1].User = "root";
  users[1].Host = "127.0.0.1";
  users[2].User = "other";
  users[2].Host = "%";
  // The dialog compares exactly: 127.0.0.1 is the active row, localhost is not.
  TfrmDeleteUser dialog(users, "root", "127.0.0.1");
  QTreeWidget* list = dialog.List();
  // Column 2 marks the active account with Yes; other rows leave it empty.
  QCOMPARE(list->topLevelItem(1)->text(2), QString("Yes"));
  QCOMPARE(list->topLevelItem(0)->text(2), QString());
  list->setCurrentItem(list->topLevelItem(1));
  // When the active row is selected, OK is off and SelectedAccount reports -1, so it cannot be
  // dropped.
  QVERIFY(!dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.SelectedAccount(), -1);
  // The other root row differs only in host, so it stays deletable and gives index 0.
  list->setCurrentItem(list->topLevelItem(0));
  QVERIFY(dialog.OkButton()->isEnabled());
  QCOMPARE(dialog.SelectedAccount(), 0);
}

QTEST_MAIN(TstUsersArea)
#include "tst_users_area.moc"
