#pragma once

#include "core/command_area.h"
#include "ui/area.h"

// The users area: Add user, Edit user, Drop user, Users manager and Refresh users.
const TAreaCommands& UsersCommands();
// Which of the users commands are on: all of them while a connection is open.
void UsersRule(const TCommandState& state, TCommandSet& on);
const TAreaDef& UsersArea();
