/*
 * Builds a tool connection from a session: host, port and user from its client (left empty and
 * zero when it has none), password and SSL options from its profile.
 */
#include "transfer/tool_connection.h"

#include "core/session.h"
#include "mysql/mysql_client.h"

TToolConnection ToolConnectionOf(const TSession& session, const QString& toolsFolder) {
  TToolConnection c;
  if (const TMysqlClient* client = session.Client()) {
    c.host = client->Host();
    c.port = client->Port();
    c.user = client->User();
  }
  c.password = session.Profile().password;
  c.sslArguments = ClientToolSslArguments(session.Profile());
  c.toolsFolder = toolsFolder;
  c.mysqlOverride = session.MysqlToolOverride();
  c.mysqldumpOverride = session.MysqldumpToolOverride();
  return c;
}
