#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "mysql/mysql_client.h"

// The server the test script started, named by WENDLE_TEST_*. Each test executable
// makes its own databases (names carry the process id) and drops them at the end.
namespace TestServer {

// Name of the first WENDLE_TEST_* variable that is missing; empty when all are set.
inline QString MissingVariable() {
  for (const char* name : {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"})
    if (!qEnvironmentVariableIsSet(name)) return QLatin1String(name);
  return QString();
}

inline QString Host() { return qEnvironmentVariable("WENDLE_TEST_HOST"); }

// A client set up for the test server; the account's own or the one given.
inline std::unique_ptr<TMysqlClient> NewClient(const QString& user = QString(), const QString& password = QString()) {
  auto client = std::make_unique<TMysqlClient>();
  client->SetHost(Host());
  client->SetPort(qEnvironmentVariable("WENDLE_TEST_PORT").toUInt());
  client->SetUser(user.isEmpty() ? qEnvironmentVariable("WENDLE_TEST_USER") : user);
  client->SetPassword(user.isEmpty() ? qEnvironmentVariable("WENDLE_TEST_PASSWORD") : password);
  return client;
}

inline QString Suffix() { return QString::number(QCoreApplication::applicationPid()); }

// Points HOME and XDG_CONFIG_HOME at a private folder for the run.
inline void UsePrivateHome(QTemporaryDir& home) {
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (home.path() + QLatin1String("/.config")).toLocal8Bit());
}

}  // namespace TestServer

#define REQUIRE_TEST_SERVER()                                                                                   \
  do {                                                                                                          \
    const QString missing = TestServer::MissingVariable();                                                     \
    if (!missing.isEmpty())                                                                                     \
      QFAIL(qPrintable(QStringLiteral("%1 is not set; scripts/test starts a server and sets it").arg(missing))); \
  } while (false)
