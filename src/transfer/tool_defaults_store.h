#pragma once

#include <QString>

#include "platform/registry.h"
#include "transfer/tool_commands.h"

// The stored defaults of the dump and restore dialogs in the registry layer: the dump
// options under \Software\Brambleway\SQL\sqlcheck\Dump, the restore options under
// ...\sqlcheck\Restore. A value that is missing or unreadable reads as its default.
TDumpOptions LoadDumpOptions(const QString& registryFile);
TRegistryStatus SaveDumpOptions(const QString& registryFile, const TDumpOptions& options);
TRestoreOptions LoadRestoreOptions(const QString& registryFile);
TRegistryStatus SaveRestoreOptions(const QString& registryFile, const TRestoreOptions& options);
