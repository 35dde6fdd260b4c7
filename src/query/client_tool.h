#pragma once

#include "core/client_tool.h"

// Runs a client tool like RunClientTool; when progressText is not empty a window with
// this text and a Cancel button appears once the tool has run for a second (a tool can
// wait for its server for ever). Application-modal: nothing else starts meanwhile.
TClientToolOutcome RunClientToolWithProgress(const TClientToolRun& run, const QString& progressText,
                                             const TToolLine& onLine);
