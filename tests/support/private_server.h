#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/session_profile.h"
#include "mysql/mysql_client.h"

// A MariaDB server of the test's own (scripts/sandbox-server), for tests that kill,
// pause or stop their server: the shared one of scripts/test must stay up for the
// others. Started by Start (a few seconds), stopped (and its folder removed) when it
// goes; Restart makes a fresh one after a test killed it.
class TPrivateServer {
 public:
  TPrivateServer() = default;
  ~TPrivateServer();
  TPrivateServer(const TPrivateServer&) = delete;
  TPrivateServer& operator=(const TPrivateServer&) = delete;

  // False with *error set when the server did not start.
  bool Start(QString* error);
  bool Restart(QString* error);
  void Stop();

  qint64 ProcessId() const { return m_pid; }
  QString Host() const { return m_host; }
  unsigned int Port() const { return m_port; }
  QString User() const { return m_user; }
  QString Password() const { return m_password; }

  // A client set up for this server (not yet connected).
  std::unique_ptr<TMysqlClient> NewClient() const;
  void SetUp(TMysqlClient& client) const;
  TSessionProfile Profile() const;

  // Signals to the server process: SIGKILL, SIGSTOP, SIGCONT.
  void Kill();
  void Pause();
  void Resume();

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  qint64 m_pid = 0;
  QString m_host;
  unsigned int m_port = 0;
  QString m_user;
  QString m_password;
};
