#pragma once

#include "transfer/tool_commands.h"

class TSession;

// Who a client tool connects as for a session: the host, port and user its client
// connected with (through the session's tunnel, when it has one), the profile's password
// and SSL options, the session's tool overrides, and the program's tools folder.
TToolConnection ToolConnectionOf(const TSession& session, const QString& toolsFolder);
