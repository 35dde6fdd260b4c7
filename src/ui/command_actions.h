#pragma once

class QAction;
enum class TCommand : int;  // core/commands.h

// Where an area that builds menus from the window's commands (the connection tree's
// context menus) finds their actions. The main window implements it.
class TCommandActions {
 public:
  virtual ~TCommandActions() = default;
  // nullptr for a command the window has no action for.
  virtual QAction* Action(TCommand command) const = 0;
};

// A tool window's own action for one of the window's commands (its toolbar's "Add user",
// say) follows the window's action: enabled exactly when the window's is, under the
// same enabling rules (core/commands.h), from now on. Nothing happens for a command the
// window has no action for.
void FollowCommand(QAction* own, TCommand command, const TCommandActions& window);
