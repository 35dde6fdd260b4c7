/*
 * Declares the area's two Tools commands and its enabling rule: backup needs a connection and a
 * dump tool, restore a connection and a client tool.
 */
#include "transfer/transfer_commands.h"

namespace {

const TCommandDef kCommands[] = {
    {TCommand::actDumpDatabase, "Tools", "Backup database"},
    {TCommand::actRestoreDatabase, "Tools", "Restore database"},
};

// A command's bit in the set is its enum value.
void Set(TCommandSet& on, TCommand command, bool enabled) { on.set(static_cast<size_t>(command), enabled); }

}  // namespace

void TransferRule(const TCommandState& state, TCommandSet& on) {
  Set(on, TCommand::actDumpDatabase, state.connected && state.hasDumpTool);
  Set(on, TCommand::actRestoreDatabase, state.connected && state.hasClientTool);
}

const TAreaCommands& TransferCommands() {
  static const TAreaCommands kArea{"transfer", kCommands, &TransferRule};
  return kArea;
}
