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
