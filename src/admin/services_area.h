#pragma once

#include "core/command_area.h"
#include "ui/area.h"

// The local services and the server's data directory: the "MySQL Services" dialog
// (File > MySQL service(s)) and the data-directory check once a connection to this
// machine is open (the tree has read the server's variables by then).
const TAreaCommands& ServicesAreaCommands();
// Its part of the enabling rule: the services dialog needs no connection.
void ServicesRule(const TCommandState& state, TCommandSet& on);
const TAreaDef& ServicesArea();
