#include "ui/command_actions.h"

#include <QAction>

void FollowCommand(QAction* own, TCommand command, const TCommandActions& window) {
  QAction* source = window.Action(command);
  if (!own || !source) return;
  own->setEnabled(source->isEnabled());
  // The window's tool tip says why a command is off ("not available yet").
  own->setToolTip(source->toolTip());
  QObject::connect(source, &QAction::enabledChanged, own, &QAction::setEnabled);
}
