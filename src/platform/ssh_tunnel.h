#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

// Where and how an SSH tunnel forwards the MySQL port. The password (method
// "Password") or key file (method "Key file") is held only in memory.
struct TTunnelSpec {
  QString sshHost;
  int sshPort = 0;   // 0 = ssh's default
  int protocol = 2;  // 1 is refused: OpenSSH speaks only protocol 2
  QString sshUser;
  QString password;  // used when keyFile is empty
  QString keyFile;
  int localPort = 0;      // local end of the forwarding
  int remotePort = 3306;  // MySQL port as seen from the SSH host (127.0.0.1:remotePort)
};

class TAskpassChannel;

// One OpenSSH tunnel process (ssh -N -L ...). The password reaches ssh through
// SSH_ASKPASS: the wendle-askpass helper fetches it once from a private socket
// (TAskpassChannel), so it is neither on a command line nor in any environment. The
// tunnel counts as open once the local port accepts connections.
// Owned by the main window for the connection that uses it.
class TSshTunnel final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSshTunnel)

 public:
  explicit TSshTunnel(QObject* parent = nullptr);
  ~TSshTunnel() override;  // stops the process

  // Launches ssh. False with *error when the request is refused (protocol 1, no host,
  // local port already taken, helper or ssh missing) or ssh cannot be started.
  bool Start(const TTunnelSpec& spec, QString* error);
  // Keeps the event loop turning until the local port accepts connections (true), ssh
  // ends (false, *error holds what ssh said) or timeoutMs pass (false).
  bool WaitOpen(int timeoutMs, QString* error);
  qint64 ProcessId() const;  // 0 when no process runs
  bool IsRunning() const;
  void Stop();  // terminates the process and waits for it

  // The arguments passed to ssh (no secret is among them); for the journal and tests.
  QStringList Arguments() const;
  // Path of ssh; the environment variable WENDLE_SSH overrides it for tests.
  static QString SshProgram();
  // Path of the askpass helper beside the running program.
  static QString AskpassProgram();

 signals:
  void Finished(int exitCode);

 private:
  QProcess* m_process = nullptr;
  TAskpassChannel* m_askpass = nullptr;  // while ssh may still ask for the password
  QStringList m_arguments;
  QString m_stderr;     // what ssh said, kept short; the error when it ends early
  int m_localPort = 0;  // where WaitOpen probes
};
