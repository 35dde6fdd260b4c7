#pragma once

#include "core/command_area.h"

// The commands of the backup and restore area ("Backup database", "Restore database" in
// the Tools menu) and their enabling rule: on while connected and while the tools folder
// holds the tool each runs.
const TAreaCommands& TransferCommands();
void TransferRule(const TCommandState& state, TCommandSet& on);
