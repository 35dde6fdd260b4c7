#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/session_profile.h"
#include "mysql/mysql_client.h"

class TSession;

// The throwaway server scripts/test starts, named by WENDLE_TEST_* (host, port, user,
// password). Each test executable makes its own databases (names carry the process id)
// and drops them at the end. A missing variable fails the test (REQUIRE_TEST_SERVER);
// nothing is skipped.
namespace TestServer {

// Name of the first WENDLE_TEST_* variable that is missing; empty when all are set.
QString MissingVariable();

QString Host();
unsigned int Port();
QString User();
QString Password();

// A client set up for the test server (not yet connected); the account's own or the one
// given.
std::unique_ptr<TMysqlClient> NewClient(const QString& user = QString(), const QString& password = QString());
// The client of a session set up the same way, and connected; false (with the client's
// error in *error) when the server refused.
bool ConnectSession(TSession& session, QString* error = nullptr);
// The test server as a connection profile, as the window's connect commands take it.
TSessionProfile Profile();

// A free TCP port on 127.0.0.1 (free when asked).
int FreePort();

// The test server reached through an SSH tunnel to the test sshd, by key file or by
// password; the tunnel's local end is a free port.
TSessionProfile TunnelProfile(bool keyFile);

// The process id, for database and account names of this run.
QString Suffix();

// Points HOME and XDG_CONFIG_HOME (HOME/.config) at a private folder for the run, so
// settings, registry, history and error log never touch the real user's files.
void UsePrivateHome(const QTemporaryDir& home);

// UsePrivateHome, and the program's data folders made in it (what a window needs);
// false with *error when they cannot be made.
bool UsePrivateDataFolders(const QTemporaryDir& home, QString* error);

}  // namespace TestServer

// The WENDLE_TEST_* environment variable, empty when unset.
inline QString Env(const char* name) { return qEnvironmentVariable(name); }
// The test server as a connection profile (the window tests' name for it).
inline TSessionProfile ServerProfile() { return TestServer::Profile(); }

#define REQUIRE_TEST_SERVER()                                                                                    \
  do {                                                                                                           \
    const QString missing = TestServer::MissingVariable();                                                       \
    if (!missing.isEmpty())                                                                                      \
      QFAIL(qPrintable(QStringLiteral("%1 is not set; scripts/test starts a server and sets it").arg(missing))); \
  } while (false)
