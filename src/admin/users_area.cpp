/*
 * Binds the Admin menu's account commands to handlers that run them against the open session.
 * kCommands lists the commands. kUsersCommands pairs that list with UsersRule, which switches all
 * of them on or off by connection state. kUsersArea pairs the commands with Create, which builds a
 * TUsersArea for a window host. Each handler first looks for a connected session, runs the
 * matching UserCommands call or the users manager dialog, and then asks the host to reload the
 * Users branch of the tree.
 */
#include "admin/users_area.h"

#include <QAction>

#include "admin/user_commands.h"
#include "admin/user_manager.h"
#include "core/session.h"

namespace {

using C = TCommand;

// UsersRule walks this same array, so every command listed here follows the connection state, even
// one with no handler below, such as actRefreshUsers.
constexpr TCommandDef kCommands[] = {
    {C::actAddUser, "Admin", "Add user"},
    {C::actEditUser, "Admin", "Edit user"},
    {C::actDeleteUser, "Admin", "Drop user"},
    {C::actUserManager, "Admin", "Users manager"},
    // Its work is the connection tree's (it reads the Users branch again).
    {C::actRefreshUsers, "", "Refresh users"},
};

const TAreaCommands kUsersCommands{"users", kCommands, &UsersRule};

// The window half: the handlers of the Admin menu's account commands.
class TUsersArea final : public TArea {
 public:
  explicit TUsersArea(TAreaHost& host) : TArea(host) {
    // The host may have no action for a command; that command is then left without a handler
    // instead of failing.
    auto on = [this](TCommand command, void (TUsersArea::*handler)()) {
      if (QAction* action = Host().Action(command)) connect(action, &QAction::triggered, this, handler);
    };
    on(C::actAddUser, &TUsersArea::AddUser);
    on(C::actEditUser, &TUsersArea::EditUser);
    on(C::actDeleteUser, &TUsersArea::DeleteUser);
    on(C::actUserManager, &TUsersArea::UserManager);
  }

 private:
  // A session that exists but is not connected counts as none. As a result, every handler does
  // nothing while there is no live connection.
  TSession* Connected() const {
    TSession* session = Host().Session();
    return session && session->IsConnected() ? session : nullptr;
  }

  void AddUser() {
    if (TSession* s = Connected())
      if (UserCommands::AddUser(*s, Host().Workbench(), Host().DialogParent())) Host().RefreshBranch(TNodeKind::Users);
  }

  void EditUser() {
    TSession* s = Connected();
    if (!s) return;
    // The account selected in the tree is the one to start from.
    const TSelectedNode node = Host().SelectedNode();
    QString user, host;
    // The dialog is prefilled only when the selection is an account node carrying at least a user
    // and a host value. Any other selection, or fewer values, passes empty user and host strings.
    if (node.kind == TNodeKind::Account && node.values.size() >= 2) {
      user = node.values[0];
      host = node.values[1];
    }
    if (UserCommands::EditUser(*s, Host().Workbench(), Host().DialogParent(), user, host))
      Host().RefreshBranch(TNodeKind::Users);
  }

  void DeleteUser() {
    if (TSession* s = Connected())
      if (UserCommands::DeleteUser(*s, Host().Workbench(), Host().DialogParent()))
        Host().RefreshBranch(TNodeKind::Users);
  }

  void UserManager() {
    TSession* s = Connected();
    if (!s) return;
    {
      TfrmUserManager manager(*s, Host().Workbench(), Host().DialogParent());
      manager.exec();
    }
    if (Connected()) Host().RefreshBranch(TNodeKind::Users);
  }
};

// The factory stored in kUsersArea; each call makes a new area bound to the given host.
std::unique_ptr<TArea> Create(TAreaHost& host) { return std::make_unique<TUsersArea>(host); }

const TAreaDef kUsersArea{kUsersCommands, &Create};

}  // namespace

// Sets each listed command's bit, indexed by its enum value, to the connected flag, so the
// commands are on together or off together. Bits of other commands are left untouched.
void UsersRule(const TCommandState& state, TCommandSet& on) {
  for (const TCommandDef& def : kCommands) on.set(static_cast<size_t>(def.command), state.connected);
}

const TAreaCommands& UsersCommands() { return kUsersCommands; }
const TAreaDef& UsersArea() { return kUsersArea; }
