#pragma once

#include <QString>
#include <span>

#include "core/commands.h"

// The text of the server administration's statements: setting a system variable, the
// flush and reset commands, the process list and killing a process. Plain functions: no
// client, no widgets.
namespace AdminSql {

// A variable node's caption "name=value" split at the first "=" (the value may hold more).
struct TVariableText {
  QString name;
  QString value;
};
TVariableText SplitVariable(const QString& text);

// SET @@global.name=value (scope "GLOBAL") or SET @@session.name=value (any other scope).
// The value is sent as typed: strings carry their own quotes. A system variable's name is
// a bare word the server gave; a name that is not one gives an empty text.
QString SetVariable(const QString& scope, const QString& name, const QString& value);

// One command of Admin > Flush and its statement.
struct TFlushCommand {
  TCommand command;
  const char* statement;
  bool destroys;     // deletes binary logs or replication state: asked first, No the default
  bool queryCache;   // needs a server with a query cache
};
std::span<const TFlushCommand> FlushCommands();
// The entry of a flush or reset command; nullptr for any other command.
const TFlushCommand* FlushCommand(TCommand command);

QString ShowFullProcessList();
// KILL QUERY id, or KILL CONNECTION id.
QString Kill(quint64 processId, bool queryOnly);

}  // namespace AdminSql
