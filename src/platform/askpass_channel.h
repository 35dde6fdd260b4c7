#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTemporaryDir;

// Hands a secret to the wendle-askpass helper without putting it in any process's
// environment or command line: a Unix socket in a private folder (mode 0700) that
// answers one connection of this user (when a parent process is set, only a direct
// child of it) with the secret, then closes and removes itself. The helper learns only
// the socket's path, through WENDLE_ASKPASS_SOCKET. Serving needs the event loop to
// turn. Owned by TSshTunnel for the life of one ssh process.
class TAskpassChannel final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TAskpassChannel)

 public:
  static constexpr const char* kSocketVariable = "WENDLE_ASKPASS_SOCKET";

  explicit TAskpassChannel(QObject* parent = nullptr);
  ~TAskpassChannel() override;

  // Creates the folder and the listening socket. False with *error when that fails.
  bool Open(const QByteArray& secret, QString* error);
  QString SocketPath() const { return m_path; }
  // Only a process whose parent is this one is answered (ssh runs the helper itself).
  void SetParentProcess(qint64 pid) { m_parentPid = pid; }
  bool IsOpen() const { return m_listener >= 0; }
  void Close();

 signals:
  void Answered();

 private:
  void Serve();

  std::unique_ptr<QTemporaryDir> m_folder;
  QString m_path;
  QByteArray m_secret;
  int m_listener = -1;
  QSocketNotifier* m_notifier = nullptr;
  qint64 m_parentPid = 0;
};
