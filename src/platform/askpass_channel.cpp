/*
 * Hands one secret to one local peer over a Unix socket: Open makes a private temporary folder,
 * binds and listens on a socket in it, and puts a notifier on the listener, so the event loop
 * calls Serve when a connection waits. Serve accepts it, checks the peer's user and, when a parent
 * process is set, the peer's parent, sends the secret and then closes the whole channel. Close is
 * the single teardown that Open, Serve and the destructor share: it wipes the secret, closes the
 * listener and removes the folder with its socket.
 */
#include "platform/askpass_channel.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// The parent of a process, from /proc; 0 when it cannot be told.
qint64 ParentOf(qint64 pid) {
  // A process that is gone, or a /proc without the file, gives 0 here.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // "pid (command) state ppid ...": the command may hold anything, so read after its
  // last closing parenthesis.
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return 0;
  // Skipping ") " leaves "state ppid ...", so field 1 is the parent: "123 (a) b) S 45 0" splits
  // after the last ')' into S, 45, 0 and gives 45.
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

}  // namespace

TAskpassChannel::TAskpassChannel(QObject* parent) : QObject(parent) {}

TAskpassChannel::~TAskpassChannel() { Close(); }

bool TAskpassChannel::Open(const QByteArray& secret, QString* error) {
  // A second Open first drops the earlier folder, socket and secret.
  Close();
  auto fail = [&](const QString& why) {
    Close();
    if (error) *error = QStringLiteral("Cannot prepare the password for ssh: %1").arg(why);
    return false;
  };
  // mkdtemp: mode 0700, so no other user can even reach the socket.
  m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wendle-askpass-XXXXXX"));
  if (!m_folder->isValid()) return fail(m_folder->errorString());
  m_path = m_folder->filePath(QStringLiteral("socket"));
  const QByteArray name = QFile::encodeName(m_path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-filled, and the name must leave room for the terminating zero, so a name
  // exactly as long as sun_path is refused.
  if (size_t(name.size()) >= sizeof address.sun_path)
    return fail(QStringLiteral("the temporary folder's path is too long"));
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  // Non-blocking, so accept4 in Serve returns at once when the waiting connection has already
  // gone; close-on-exec keeps the listener out of the ssh child.
  m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listener < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 4) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  m_secret = secret;
  m_notifier = new QSocketNotifier(qintptr(m_listener), QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &TAskpassChannel::Serve);
  return true;
}

void TAskpassChannel::Serve() {
  // With no connection waiting, accept4 fails and the channel stays open for the next one.
  const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (peer < 0) return;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // SO_PEERCRED gives the uid and pid the peer had when it connected; the parent check is skipped
  // while no parent process is set.
  const bool trusted = ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                       credentials.uid == ::geteuid() && (m_parentPid == 0 || ParentOf(credentials.pid) == m_parentPid);
  if (!trusted) {
    // Someone else's knock: refused, and the channel stays for the real helper.
    ::close(peer);
    return;
  }
  qsizetype done = 0;
  while (done < m_secret.size()) {
    // Partial sends continue from the offset, and EINTR retries; MSG_NOSIGNAL keeps a peer that
    // hangs up from raising SIGPIPE here. Any other error ends the loop, and the channel still
    // closes.
    const ssize_t n = ::send(peer, m_secret.constData() + done, size_t(m_secret.size() - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  ::close(peer);
  // One accepted peer ends the channel, so the secret is sent at most once per Open.
  Close();
  emit Answered();
}

void TAskpassChannel::Close() {
  if (m_notifier) {
    m_notifier->setEnabled(false);
    // Deferred deletion, because Close can run inside Serve, which this notifier's signal called;
    // it is disabled first so it cannot fire again before then.
    m_notifier->deleteLater();
    m_notifier = nullptr;
  }
  if (m_listener >= 0) ::close(m_listener);
  m_listener = -1;
  // The bytes are overwritten before the array is emptied.
  m_secret.fill('\0');
  m_secret.clear();
  m_folder.reset();  // removes the socket with its folder
  m_path.clear();
}
