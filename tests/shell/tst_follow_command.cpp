/*
 * Checks FollowCommand, which ties a tool window's own QAction to the window's action for the same
 * command. A stub TCommandActions hands out an action for actAddUser only. The own action copies
 * the enabled state and tooltip at once and keeps following later enable changes. For a command
 * with no window action, the own action keeps its own state.
 */
#include <QAction>
#include <QtTest>
#include <memory>

#include "core/commands.h"
#include "ui/command_actions.h"

namespace {

// The window's actions: one for "Add user", none for anything else.
class TWindowActions final : public TCommandActions {
 public:
  // Returns null for every command except actAddUser, which the second test relies on.
  QAction* Action(TCommand command) const override {
    return command == TCommand::actAddUser ? m_addUser.get() : nullptr;
  }
  std::unique_ptr<QAction> m_addUser = std::make_unique<QAction>(QStringLiteral("Add user"));
};

}  // namespace

// A tool window's own toolbar action follows the window's action for the same command.
class TstFollowCommand : public QObject {
  Q_OBJECT

 private slots:
  void ownActionFollowsTheWindowsAction() {
    TWindowActions window;
    window.m_addUser->setEnabled(false);
    window.m_addUser->setToolTip(QStringLiteral("Add user: Not available yet"));
    QAction own(QStringLiteral("Add user"));
    // The disabled state and tooltip are copied at once, before any later change.
    FollowCommand(&own, TCommand::actAddUser, window);
    QVERIFY(!own.isEnabled());
    QCOMPARE(own.toolTip(), QStringLiteral("Add user: Not available yet"));
    window.m_addUser->setEnabled(true);
    QVERIFY(own.isEnabled());
    window.m_addUser->setEnabled(false);
    QVERIFY(!own.isEnabled());
  }

  void commandWithoutWindowActionLeavesTheOwnAlone() {
    TWindowActions window;
    QAction own(QStringLiteral("Edit user"));
    FollowCommand(&own, TCommand::actEditUser, window);
    // With no window action to follow, the own action keeps QAction's default enabled state.
    QVERIFY(own.isEnabled());
  }
};

QTEST_MAIN(TstFollowCommand)
#include "tst_follow_command.moc"
