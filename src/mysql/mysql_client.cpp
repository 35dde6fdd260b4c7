#include "mysql/mysql_client.h"

#include <utility>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

// State of one TMysqlClient; lives as long as the client. Everything here is used on
// the client's thread only, except what the connect thread gets copies of.
struct TMysqlClientPrivate {
  QString host;
  unsigned int port = 3306;
  QString user;
  QString password;
  unsigned long clientFlags = 0;
  bool useSSL = false;
  QString sslKey;
  QString sslCert;
  QString sslCA;
  QString sslCipher;
  int connectTimeout = 30;
  int readTimeout = 8 * 3600;
  QString database;

  MYSQL* mysql = nullptr;  // the open connection; null when there is none
  int state = csDisconnected;
  bool busy = false;
  bool multiStatements = false;  // the server's setting for this connection
  QString charset = QStringLiteral("utf8mb4");
  QByteArray codec;  // empty: UTF-8

  // A connect runs mysql_real_connect on its own thread with its own handle; see OpenHandle.
  bool connecting = false;
  bool cancelConnect = false;

  // Waiting (see WaitFor).
  QElapsedTimer served;            // since the event loop was last served
  QElapsedTimer sinceQuery;        // since the last Query began
  QEventLoop* waitLoop = nullptr;  // the local loop of the wait in progress
  bool stopRequested = false;      // the user stopped the running statement
  bool awaitingAnswer = false;     // a statement was sent; its answer has not been read
  bool abandoned = false;          // Abandon gave the connection up
  QString databaseAtLoss;
  // What may have changed the current database (see DatabaseChanges).
  quint64 databaseChanges = 0;
  bool databaseChangedByStatement = false;

  std::vector<TMysqlResult*> results;  // every live result of this client
  TMysqlResult* openUse = nullptr;     // the use-result that still holds the connection
  bool keepLaterResults = false;       // NextResult reads them, not DrainPendingResults

  quint64 affectedRows = 0;
  quint64 insertId = 0;
  unsigned int warningCount = 0;

  QString lastError;
  unsigned int lastErrorNumber = 0;
  QString lastSqlState;
  QString secretInFlight;  // a password ChangeUser is trying: kept out of error texts
};

namespace {

constexpr int kMaxErrorLength = 200;
// Passwords shorter than this are not masked in error texts: they would match ordinary
// words and numbers ("at line 1") and make the message unreadable.
constexpr int kMinMaskedSecret = 4;

void EnsureLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

bool IsConnectionLoss(unsigned int number) {
  switch (number) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN: return true;
    default: return false;
  }
}

// How long a wait may keep the event loop unserved while the socket is not ready yet
// (and rows may stream in without a wait), in milliseconds.
constexpr qint64 kServeEveryMs = 25;

// A connect's thread and the client share this; whichever side comes last closes the
// handle (the client when the connect finished, the thread when the client gave it up).
struct TConnectJob {
  std::mutex mutex;
  bool done = false;
  bool abandoned = false;
  bool ok = false;
};

// Connector/C leaves its socket inheritable: every tool the program starts would hold
// the program's authenticated connection to the server.
void MarkCloseOnExec(MYSQL* m) {
  const int fd = static_cast<int>(mysql_get_socket(m));
  if (fd < 0) return;
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0 && !(flags & FD_CLOEXEC)) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

QString MaskSecret(QString text, const QString& secret) {
  if (secret.size() >= kMinMaskedSecret) text.replace(secret, QStringLiteral("***"));
  return text;
}

// Copies an attribute; a change while a connection is open (or opening) closes it,
// since the connection no longer matches what the caller asked for.
template <typename T>
void Assign(TMysqlClient* client, T& field, const T& value) {
  if (field == value) return;
  field = value;
  if (client->Connected() || client->ConnectInProgress()) client->Close();
}

}  // namespace

QString KillQueryStatement(quint64 connectionId) { return QStringLiteral("KILL QUERY %1").arg(connectionId); }

bool IsConnectionLossError(unsigned int number) {
  return IsConnectionLoss(number) || number == CR_CONNECTION_ERROR || number == CR_CONN_HOST_ERROR;
}

// The library is set up on the first connect, not here: the window creates its client
// at start-up, when nothing needs the library yet.
TMysqlClient::TMysqlClient(QObject* parent) : QObject(parent), d(std::make_unique<TMysqlClientPrivate>()) {
  d->served.start();
  d->sinceQuery.start();
}

TMysqlClient::~TMysqlClient() {
  // A connect still running on its thread closes its own handle when it ends.
  DetachResults();
  if (d->mysql) mysql_close(d->mysql);
}

void TMysqlClient::SetHost(const QString& host) { Assign(this, d->host, host); }
QString TMysqlClient::Host() const { return d->host; }
void TMysqlClient::SetPort(unsigned int port) { Assign(this, d->port, port); }
unsigned int TMysqlClient::Port() const { return d->port; }
void TMysqlClient::SetUser(const QString& user) { Assign(this, d->user, user); }
QString TMysqlClient::User() const { return d->user; }
void TMysqlClient::SetPassword(const QString& password) { Assign(this, d->password, password); }
void TMysqlClient::SetClientFlags(unsigned long flags) { Assign(this, d->clientFlags, flags); }
unsigned long TMysqlClient::ClientFlags() const { return d->clientFlags; }
void TMysqlClient::SetUseSSL(bool on) { Assign(this, d->useSSL, on); }
bool TMysqlClient::UseSSL() const { return d->useSSL; }
void TMysqlClient::SetSslKey(const QString& path) { Assign(this, d->sslKey, path); }
void TMysqlClient::SetSslCert(const QString& path) { Assign(this, d->sslCert, path); }
void TMysqlClient::SetSslCA(const QString& path) { Assign(this, d->sslCA, path); }
void TMysqlClient::SetSslCipher(const QString& cipher) { Assign(this, d->sslCipher, cipher); }
void TMysqlClient::SetConnectTimeout(int seconds) { Assign(this, d->connectTimeout, seconds); }
int TMysqlClient::ConnectTimeout() const { return d->connectTimeout; }
void TMysqlClient::SetDatabase(const QString& database) { Assign(this, d->database, database); }
void TMysqlClient::SetReadTimeout(int seconds) { d->readTimeout = std::max(0, seconds); }
int TMysqlClient::ReadTimeout() const { return d->readTimeout; }

bool TMysqlClient::Connect() {
  if (d->connecting) {
    SetError(CR_ALREADY_CONNECTED, QStringLiteral("HY000"),
             tr("A connection is already being opened; wait for it to finish."));
    return false;
  }
  if (d->mysql) Close();
  NoteDatabaseChange(false);
  ClearError();
  if (d->useSSL) {
    // The library would only fail inside the handshake, with a vaguer message.
    for (const QString* path : {&d->sslKey, &d->sslCert, &d->sslCA}) {
      if (!path->isEmpty() && !QFileInfo::exists(*path)) {
        SetError(CR_SSL_CONNECTION_ERROR, QStringLiteral("HY000"), tr("SSL file not found: %1").arg(*path));
        return false;
      }
    }
  }
  d->charset = QStringLiteral("utf8mb4");
  d->codec.clear();
  return OpenHandle(d->user.toUtf8(), d->password.toUtf8(), d->database.toUtf8());
}

QByteArray TMysqlClient::CodecForCharset(const QString& name) {
  // The server's names and the codecs of the same tables (the server's latin1 is
  // Windows-1252, its sjis and big5 the plain standards, not Microsoft's variants).
  static const QHash<QString, QByteArray> kCodecs = {
      {QStringLiteral("utf8mb4"), "UTF-8"},
      {QStringLiteral("utf8"), "UTF-8"},
      {QStringLiteral("utf8mb3"), "UTF-8"},
      {QStringLiteral("latin1"), "windows-1252"},
      {QStringLiteral("ascii"), "US-ASCII"},
      {QStringLiteral("latin2"), "ISO-8859-2"},
      {QStringLiteral("greek"), "ISO-8859-7"},
      {QStringLiteral("hebrew"), "ISO-8859-8"},
      {QStringLiteral("latin5"), "ISO-8859-9"},
      {QStringLiteral("latin7"), "ISO-8859-13"},
      {QStringLiteral("cp1250"), "windows-1250"},
      {QStringLiteral("cp1251"), "windows-1251"},
      {QStringLiteral("cp1256"), "windows-1256"},
      {QStringLiteral("cp1257"), "windows-1257"},
      {QStringLiteral("koi8r"), "KOI8-R"},
      {QStringLiteral("koi8u"), "KOI8-U"},
      {QStringLiteral("gbk"), "GBK"},
      {QStringLiteral("gb2312"), "GB2312"},
      {QStringLiteral("big5"), "Big5"},
      {QStringLiteral("sjis"), "Shift_JIS"},
      {QStringLiteral("cp932"), "windows-31j"},
      {QStringLiteral("ujis"), "EUC-JP"},
      {QStringLiteral("eucjpms"), "EUC-JP"},
      {QStringLiteral("euckr"), "EUC-KR"},
  };
  const QByteArray codec = kCodecs.value(name.trimmed().toLower());
  if (codec.isEmpty() || codec == "UTF-8") return codec;
  return QStringEncoder(codec.constData()).isValid() && QStringDecoder(codec.constData()).isValid() ? codec
                                                                                                    : QByteArray();
}

bool TMysqlClient::SetCharacterSet(const QString& name) {
  FinishOpenResult();
  ClearError();
  if (!CheckReady("change the character set")) return false;
  const QByteArray codec = CodecForCharset(name);
  if (codec.isEmpty()) {
    SetError(CR_CANT_READ_CHARSET, QStringLiteral("HY000"),
             tr("The character set %1 cannot be used: this program cannot convert text to it").arg(name));
    return false;
  }
  const QByteArray charsetName = name.trimmed().toLower().toLatin1();
  int rc = 0;
  int status = mysql_set_character_set_start(&rc, d->mysql, charsetName.constData());
  while (status) status = mysql_set_character_set_cont(&rc, d->mysql, WaitFor(d->mysql, status));
  if (rc != 0) {
    HandleFailure();
    return false;
  }
  d->charset = name.trimmed().toLower();
  d->codec = codec == "UTF-8" ? QByteArray() : codec;
  return true;
}

QString TMysqlClient::CharacterSet() const { return d->charset; }
QByteArray TMysqlClient::CodecName() const { return d->codec; }

QByteArray TMysqlClient::Encode(const QString& text) const {
  if (d->codec.isEmpty()) return text.toUtf8();
  QStringEncoder encoder(d->codec.constData());
  return encoder.encode(text);
}

QString TMysqlClient::Decode(const char* data, qsizetype length) const {
  if (d->codec.isEmpty()) return QString::fromUtf8(data, length);
  QStringDecoder decoder(d->codec.constData());
  return decoder.decode(QByteArrayView(data, length));
}

bool TMysqlClient::OpenHandle(const QByteArray& user, const QByteArray& password, const QByteArray& database) {
  EnsureLibrary();
  MYSQL* m = mysql_init(nullptr);
  if (!m) {
    SetError(CR_OUT_OF_MEMORY, QStringLiteral("HY000"), tr("Out of memory while opening a connection"));
    return false;
  }
  if (d->connectTimeout > 0) {
    const unsigned int timeout = static_cast<unsigned int>(d->connectTimeout);
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  }
  if (d->readTimeout > 0) {
    // A server that stops answering ends a read (or write) after this long as a lost
    // connection, not a wait for ever; Stop ends it sooner.
    const unsigned int timeout = static_cast<unsigned int>(d->readTimeout);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
  }
  // Statements are sent and read with the library's non-blocking API (see WaitFor).
  mysql_options(m, MYSQL_OPT_NONBLOCK, nullptr);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, d->charset.toLatin1().constData());
  // A server may ask for any client file through LOAD DATA LOCAL: never allow it.
  const unsigned int localInfile = 0;
  mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  // A silent reconnect would lose the session (database, variables, temporary tables)
  // without the user knowing; a lost connection is reported instead.
  const my_bool reconnect = 0;
  mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
  if (d->clientFlags & CLIENT_COMPRESS) mysql_options(m, MYSQL_OPT_COMPRESS, nullptr);
  if (d->useSSL) {
    const auto setPath = [m](mysql_option option, const QString& value) {
      if (!value.isEmpty()) mysql_options(m, option, value.toUtf8().constData());
    };
    setPath(MYSQL_OPT_SSL_KEY, d->sslKey);
    setPath(MYSQL_OPT_SSL_CERT, d->sslCert);
    setPath(MYSQL_OPT_SSL_CA, d->sslCA);
    setPath(MYSQL_OPT_SSL_CIPHER, d->sslCipher);
    // Without a file the library would not ask for TLS at all.
    const my_bool enforce = 1;
    mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &enforce);
    if (!d->sslCA.isEmpty()) {
      const my_bool verify = 1;
      mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    }
  }
  // Multi-statements stay off from the start; Query turns them on only for a text that is
  // meant to hold several statements. Multi-results stay on for procedures' result sets.
  const unsigned long flags = (d->clientFlags | CLIENT_MULTI_RESULTS) &
                              ~static_cast<unsigned long>(CLIENT_LOCAL_FILES | CLIENT_MULTI_STATEMENTS);

  auto job = std::make_shared<TConnectJob>();
  const QByteArray host = d->host.toUtf8();
  const unsigned int port = d->port;

  d->connecting = true;
  d->cancelConnect = false;
  d->abandoned = false;
  d->databaseAtLoss.clear();
  SetState(csConnecting);
  // The thread only sees copies, the handle and the job; it never touches this object,
  // which may even be destroyed while it runs.
  std::thread thread([m, host, user, password, database, port, flags, job] {
    mysql_thread_init();
    const bool ok =
        mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), user.constData(), password.constData(),
                           database.isEmpty() ? nullptr : database.constData(), port, nullptr, flags) != nullptr;
    if (ok) MarkCloseOnExec(m);
    bool closeHere = false;
    {
      const std::lock_guard<std::mutex> lock(job->mutex);
      job->ok = ok;
      job->done = true;
      closeHere = job->abandoned;
    }
    if (closeHere) mysql_close(m);
    mysql_thread_end();
  });
  const auto finished = [job] {
    const std::lock_guard<std::mutex> lock(job->mutex);
    return job->done;
  };
  QPointer<TMysqlClient> self(this);
  if (QCoreApplication::instance()) {
    // The window goes on being served; a short poll notices the end (the thread never
    // posts to an object that may be gone by then).
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!self || d->cancelConnect || finished()) loop.quit();
    });
    poll.start();
    if (!finished()) loop.exec();
  } else {
    while (!finished()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bool giveUp = false;
  {
    const std::lock_guard<std::mutex> lock(job->mutex);
    if (!job->done) giveUp = job->abandoned = true;
  }
  if (giveUp) {
    thread.detach();  // it closes the handle when the library returns
  } else {
    thread.join();
  }
  if (!self) {
    if (!giveUp) mysql_close(m);
    return false;
  }
  d->connecting = false;

  if (giveUp) {
    SetError(CR_CONNECTION_ERROR, QStringLiteral("HY000"), tr("The connection was closed while it was being opened"));
    SetState(csDisconnected);
    return false;
  }
  if (d->cancelConnect) {
    mysql_close(m);
    SetError(CR_CONNECTION_ERROR, QStringLiteral("HY000"), tr("The connection was closed while it was being opened"));
    SetState(csDisconnected);
    return false;
  }
  if (!job->ok) {
    d->mysql = m;  // lets SetErrorFromHandle read the handle's error
    SetErrorFromHandle();
    d->mysql = nullptr;
    mysql_close(m);
    SetState(csDisconnected);
    return false;
  }
  if (d->useSSL && !mysql_get_ssl_cipher(m)) {
    // The library falls back to plain text when the server has no TLS and no CA is
    // to be verified; "use SSL" must not end in an unencrypted session.
    mysql_close(m);
    SetError(CR_SSL_CONNECTION_ERROR, QStringLiteral("HY000"),
             tr("SSL was requested, but the server does not support it"));
    SetState(csDisconnected);
    return false;
  }
  d->mysql = m;
  d->multiStatements = false;
  SetState(csConnected);
  return true;
}

int TMysqlClient::WaitFor(st_mysql* m, int status) {
  const int fd = static_cast<int>(mysql_get_socket(m));
  const bool timed = status & MYSQL_WAIT_TIMEOUT;
  const qint64 limitMs = timed ? qint64(mysql_get_timeout_value_ms(m)) : 0;
  short events = 0;
  if (status & MYSQL_WAIT_READ) events |= POLLIN;
  if (status & MYSQL_WAIT_WRITE) events |= POLLOUT;
  if (status & MYSQL_WAIT_EXCEPT) events |= POLLPRI;
  // The status bits for what the socket is ready for; 0 when it is not (yet).
  const auto ready = [&](int ms) {
    pollfd p{fd, events, 0};
    if (::poll(&p, 1, ms) <= 0) return 0;
    int s = 0;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) s |= MYSQL_WAIT_READ;
    if (p.revents & (POLLOUT | POLLHUP | POLLERR)) s |= MYSQL_WAIT_WRITE;
    if (p.revents & POLLPRI) s |= MYSQL_WAIT_EXCEPT;
    return s & status ? s & status : status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
  };
  QElapsedTimer waited;
  waited.start();
  const bool haveLoop = QCoreApplication::instance() != nullptr;
  for (;;) {
    // Given up: the socket is shut down, so the library's next step fails at once.
    if (d->abandoned) return status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE) ? status & ~MYSQL_WAIT_TIMEOUT : status;

    const qint64 left = timed ? limitMs - waited.elapsed() : std::numeric_limits<int>::max();
    if (left <= 0) return MYSQL_WAIT_TIMEOUT;
    // A short answer is waited for without a turn of the event loop; the window is served
    // at the latest kServeEveryMs after its last turn.
    const qint64 slice = haveLoop ? kServeEveryMs - d->served.elapsed() : 50;
    if (slice > 0) {
      if (const int s = ready(int(std::min(slice, left)))) return s;
      continue;
    }
    QEventLoop loop;
    QSocketNotifier onRead(qintptr(fd), QSocketNotifier::Read);
    QSocketNotifier onWrite(qintptr(fd), QSocketNotifier::Write);
    onRead.setEnabled(events & POLLIN);
    onWrite.setEnabled(events & POLLOUT);
    // Notifiers are served by whatever loop runs, also one nested above this one (a
    // popup menu's exec); quitting this loop then takes effect only when that one ends.
    QThread* thread = QThread::currentThread();
    const int ownLevel = thread->loopLevel() + 1;
    QPointer<TMysqlClient> guard(this);
    const auto wake = [&] {
      loop.quit();
      if (thread->loopLevel() > ownLevel && guard) emit AnswerHeldByNestedLoop();
    };
    QObject::connect(&onRead, &QSocketNotifier::activated, &loop, [&] {
      onRead.setEnabled(false);
      wake();
    });
    QObject::connect(&onWrite, &QSocketNotifier::activated, &loop, [&] {
      onWrite.setEnabled(false);
      wake();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timed) timeout.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
    QPointer<TMysqlClient> self(this);
    QEventLoop* outer = std::exchange(d->waitLoop, &loop);
    emit Waiting();
    if (!self) return status;
    if (d->abandoned) {
      d->waitLoop = outer;
      continue;
    }
    loop.exec();
    if (!self) return status;  // the owner went away while the window was served
    d->waitLoop = outer;
    d->served.restart();
    if (const int s = ready(0)) return s;
  }
}

void TMysqlClient::ServeIfDue(int afterMs) {
  if (d->served.elapsed() < afterMs || !QCoreApplication::instance()) return;
  emit Waiting();
  QCoreApplication::processEvents(QEventLoop::AllEvents, int(kServeEveryMs));
  d->served.restart();
}

int TMysqlClient::RunQuery(st_mysql* m, const QByteArray& bytes) {
  int rc = 0;
  d->awaitingAnswer = true;
  const auto answered = qScopeGuard([this] { d->awaitingAnswer = false; });
  int status = mysql_real_query_start(&rc, m, bytes.constData(), static_cast<unsigned long>(bytes.size()));
  while (status) status = mysql_real_query_cont(&rc, m, WaitFor(m, status));
  return rc;
}

st_mysql_res* TMysqlClient::StoreResult(st_mysql* m) {
  MYSQL_RES* res = nullptr;
  int status = mysql_store_result_start(&res, m);
  while (status) status = mysql_store_result_cont(&res, m, WaitFor(m, status));
  return res;
}

int TMysqlClient::NextResultStep(st_mysql* m) {
  int rc = 0;
  d->awaitingAnswer = true;
  const auto answered = qScopeGuard([this] { d->awaitingAnswer = false; });
  int status = mysql_next_result_start(&rc, m);
  while (status) status = mysql_next_result_cont(&rc, m, WaitFor(m, status));
  return rc;
}

void TMysqlClient::FreeResult(st_mysql_res* res) {
  // An unbuffered result reads (and drops) what is left of its rows here.
  MYSQL* m = res->handle;
  if (!m) {
    mysql_free_result(res);
    return;
  }
  int status = mysql_free_result_start(res);
  while (status) status = mysql_free_result_cont(res, WaitFor(m, status));
}

quint64 TMysqlClient::ConnectionId() const { return d->mysql ? mysql_thread_id(d->mysql) : 0; }

quint64 TMysqlClient::RowsRead() const { return d->openUse ? d->openUse->RowCount() : 0; }

void TMysqlClient::RequestStop() { d->stopRequested = true; }
bool TMysqlClient::StopRequested() const { return d->stopRequested; }

bool TMysqlClient::ServerWorking() const {
  if (!d->mysql) return false;
  if (d->awaitingAnswer) {
    // The answer may be here already, held only because the window was being served.
    const int fd = static_cast<int>(mysql_get_socket(d->mysql));
    pollfd p{fd, POLLIN, 0};
    return fd < 0 || ::poll(&p, 1, 0) <= 0;
  }
  // Rows still streaming, or statements of the text still to come.
  return d->busy || d->openUse || mysql_more_results(d->mysql);
}
bool TMysqlClient::Abandoned() const { return d->abandoned; }
QString TMysqlClient::DatabaseAtLoss() const { return d->databaseAtLoss; }

bool TMysqlClient::InTransaction() const {
  if (!d->mysql) return false;
  unsigned int status = 0;
  mariadb_get_infov(d->mysql, MARIADB_CONNECTION_SERVER_STATUS, &status);
  return status & SERVER_STATUS_IN_TRANS;
}

void TMysqlClient::Abandon() {
  if (d->connecting) {
    d->cancelConnect = true;
    return;
  }
  if (!d->mysql) return;
  d->abandoned = true;
  // The library's step waiting on the socket (now or next) fails at once as a lost
  // connection; the handle is closed when that step has returned.
  const int fd = static_cast<int>(mysql_get_socket(d->mysql));
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  if (d->waitLoop) d->waitLoop->quit();
  if (!d->busy && !d->openUse) {
    SetError(CR_SERVER_LOST, QStringLiteral("HY000"), tr("The connection was given up on this side"));
    NoteConnectionLoss();
  }
}

TSqlError TMysqlClient::KillRunningQuery(int timeoutSeconds) {
  const quint64 id = ConnectionId();
  if (!id) return TSqlError{CR_SERVER_GONE_ERROR, QStringLiteral("08003"), tr("Not connected to a server")};
  TMysqlClient killer;
  killer.d->host = d->host;
  killer.d->port = d->port;
  killer.d->user = d->user;
  killer.d->password = d->password;
  killer.d->clientFlags = d->clientFlags & ~static_cast<unsigned long>(CLIENT_COMPRESS);
  killer.d->useSSL = d->useSSL;
  killer.d->sslKey = d->sslKey;
  killer.d->sslCert = d->sslCert;
  killer.d->sslCA = d->sslCA;
  killer.d->sslCipher = d->sslCipher;
  killer.d->connectTimeout = timeoutSeconds;
  killer.d->readTimeout = timeoutSeconds;
  if (!killer.Connect() || !killer.Query(KillQueryStatement(id), TQueryMode::StoreResult)) {
    // ER_NO_SUCH_THREAD: the statement (and connection) already ended on the server.
    if (killer.LastErrorNumber() == ER_NO_SUCH_THREAD) return {};
    return killer.Error();
  }
  return {};
}

bool TMysqlClient::Connected() const { return d->mysql != nullptr; }
bool TMysqlClient::ConnectInProgress() const { return d->connecting; }
bool TMysqlClient::Busy() const { return d->busy || d->connecting; }

QString TMysqlClient::ClientVersion() { return QString::fromUtf8(mysql_get_client_info()); }

QString TMysqlClient::ServerVersion() const {
  return d->mysql ? QString::fromUtf8(mysql_get_server_info(d->mysql)) : QString();
}

unsigned int TMysqlClient::ProtocolVersion() const { return d->mysql ? mysql_get_proto_info(d->mysql) : 0; }

unsigned long TMysqlClient::ServerVersionNumber() const { return d->mysql ? mysql_get_server_version(d->mysql) : 0; }

QString TMysqlClient::HostInfo() const {
  return d->mysql ? QString::fromUtf8(mysql_get_host_info(d->mysql)) : QString();
}

quint64 TMysqlClient::DatabaseChanges() const { return d->databaseChanges; }
bool TMysqlClient::DatabaseChangedByStatement() const { return d->databaseChangedByStatement; }

void TMysqlClient::NoteDatabaseChange(bool byStatement) {
  ++d->databaseChanges;
  d->databaseChangedByStatement = byStatement;
}

bool TMysqlClient::MayChangeDatabase(const QByteArray& statement) {
  // The program's own statements name their objects and never USE a database; of
  // them only a DROP can take the current database away. Only the start is looked at:
  // a statement carrying a large value needs no scan.
  static const QRegularExpression kChanges(QStringLiteral("^\\s*(USE\\b|DROP\\s+(DATABASE|SCHEMA)\\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
  return kChanges.match(QString::fromLatin1(statement.left(64))).hasMatch();
}

bool TMysqlClient::HoldsResults() const { return d->openUse || (d->mysql && mysql_more_results(d->mysql)); }

QString TMysqlClient::LibraryDatabase() const {
  if (!d->mysql) return QString();
  const char* schema = nullptr;
  mariadb_get_infov(d->mysql, MARIADB_CONNECTION_SCHEMA, &schema);
  return schema && *schema ? QString::fromUtf8(schema) : QString();
}

QString TMysqlClient::CurrentDatabase() const {
  if (!d->mysql) return QString();
  // The library follows the session's schema through the server's session tracking
  // (USE in a query, DROP of the current database, change user), so no round trip.
  unsigned long server = 0;
  unsigned long client = 0;
  mariadb_get_infov(d->mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &server);
  mariadb_get_infov(d->mysql, MARIADB_CONNECTION_CLIENT_CAPABILITIES, &client);
  const bool tracked = server & client & CLIENT_SESSION_TRACKING;
  if (!tracked && !d->busy && !d->openUse && !mysql_more_results(d->mysql)) {
    // Servers without session tracking: ask, leaving the client's error state alone.
    static const char sql[] = "SELECT DATABASE()";
    if (mysql_real_query(d->mysql, sql, sizeof sql - 1) == 0) {
      if (MYSQL_RES* res = mysql_store_result(d->mysql)) {
        MYSQL_ROW row = mysql_fetch_row(res);
        const QString name = row && row[0] ? QString::fromUtf8(row[0]) : QString();
        mysql_free_result(res);
        return name;
      }
    }
  }
  return LibraryDatabase();
}

bool TMysqlClient::CheckReady(const char* what) {
  if (d->connecting) {
    SetError(CR_COMMANDS_OUT_OF_SYNC, QStringLiteral("HY000"),
             tr("Cannot %1 while a connection is being opened").arg(QLatin1String(what)));
    return false;
  }
  if (d->busy) {
    SetError(CR_COMMANDS_OUT_OF_SYNC, QStringLiteral("HY000"),
             tr("Cannot %1 while another statement is running").arg(QLatin1String(what)));
    return false;
  }
  if (!d->mysql) {
    SetError(CR_SERVER_GONE_ERROR, QStringLiteral("08003"), tr("Not connected to a server"));
    return false;
  }
  return true;
}

void TMysqlClient::FinishOpenResult() {
  if (d->openUse && !d->busy) d->openUse->Finish();
}

bool TMysqlClient::SwitchMultiStatements(bool on) {
  if (d->multiStatements == on) return true;
  const enum_mysql_set_option option = on ? MYSQL_OPTION_MULTI_STATEMENTS_ON : MYSQL_OPTION_MULTI_STATEMENTS_OFF;
  int rc = 0;
  int status = mysql_set_server_option_start(&rc, d->mysql, option);
  while (status) status = mysql_set_server_option_cont(&rc, d->mysql, WaitFor(d->mysql, status));
  if (rc != 0) return false;
  d->multiStatements = on;
  return true;
}

bool TMysqlClient::Query(const QString& sql, TQueryMode mode, std::unique_ptr<TMysqlResult>* result,
                         bool multiStatements) {
  return QueryEncoded(Encode(sql), mode, result, multiStatements);
}

bool TMysqlClient::QueryEncoded(const QByteArray& bytes, TQueryMode mode, std::unique_ptr<TMysqlResult>* result,
                                bool multiStatements) {
  if (result) result->reset();
  // An error of the previous text's later statements belongs to that text: finish it
  // before this query's error state starts.
  FinishOpenResult();
  // Results a reader of every result left behind (one that stopped early) must not
  // block this text.
  if (d->mysql && !d->busy && mysql_more_results(d->mysql)) {
    const bool keep = std::exchange(d->keepLaterResults, false);
    DrainPendingResults();
    d->keepLaterResults = keep;
  }
  ClearError();
  if (!CheckReady("run a statement")) return false;
  if (multiStatements || MayChangeDatabase(bytes)) NoteDatabaseChange(true);
  d->stopRequested = false;
  // After a pause the window's own loop was serving it: a statement that answers at
  // once then never turns the loop (nor shows the busy state). Statements that follow
  // each other closely share the count, so a long run of them still serves the window.
  if (d->sinceQuery.restart() > kServeEveryMs) d->served.restart();

  d->busy = true;
  SetState(csBusy);
  const auto done = [this](bool ok) {
    d->busy = false;
    if (d->mysql) SetState(csConnected);
    return ok;
  };

  MYSQL* m = d->mysql;
  if (!m) {  // a StateChanged receiver closed the connection
    CheckReady("run a statement");
    return done(false);
  }
  if (!SwitchMultiStatements(multiStatements) || RunQuery(m, bytes) != 0) {
    HandleFailure();
    return done(false);
  }
  d->insertId = mysql_insert_id(m);
  d->warningCount = mysql_warning_count(m);
  if (mysql_field_count(m) == 0) {
    d->affectedRows = mysql_affected_rows(m);
    DrainPendingResults();
    return done(true);
  }
  d->affectedRows = 0;
  const bool stored = mode == TQueryMode::StoreResult;
  MYSQL_RES* res = stored ? StoreResult(m) : mysql_use_result(m);
  if (!res) {
    HandleFailure();
    return done(false);
  }
  if (!result) {
    // Freeing an unbuffered result reads its rows to the end; a read error there is
    // this statement's failure.
    FreeResult(res);
    if (mysql_errno(m) != 0) {
      HandleFailure();
      return done(false);
    }
    DrainPendingResults();
    return done(true);
  }
  std::unique_ptr<TMysqlResult> rows = WrapResult(res, stored);
  // A stored result no longer needs the connection: the rest of the text can go now.
  if (stored) DrainPendingResults();
  d->busy = false;  // Next on a use-result may hand the connection back (ResultFinished)
  rows->Next();
  if (rows->ReadFailed()) return done(false);
  *result = std::move(rows);
  return done(true);
}

void TMysqlClient::SetKeepLaterResults(bool keep) { d->keepLaterResults = keep; }

bool TMysqlClient::NextResult(TQueryMode mode, std::unique_ptr<TMysqlResult>* result) {
  if (result) result->reset();
  FinishOpenResult();  // the rows of the result before must be read first
  if (d->lastErrorNumber != 0) return false;
  MYSQL* m = d->mysql;
  if (!m || d->busy || !mysql_more_results(m)) return false;
  d->busy = true;
  SetState(csBusy);
  const auto done = [this](bool ok) {
    d->busy = false;
    if (d->mysql) SetState(csConnected);
    return ok;
  };
  const int rc = NextResultStep(m);
  if (rc != 0) {
    if (rc > 0) HandleFailure();
    return done(false);
  }
  d->insertId = mysql_insert_id(m);
  d->warningCount = mysql_warning_count(m);
  d->affectedRows = 0;
  if (mysql_field_count(m) == 0) {
    d->affectedRows = mysql_affected_rows(m);
    return done(true);
  }
  const bool stored = mode == TQueryMode::StoreResult;
  MYSQL_RES* res = stored ? StoreResult(m) : mysql_use_result(m);
  if (!res) {
    HandleFailure();
    return done(false);
  }
  if (!result) {
    FreeResult(res);
    if (mysql_errno(m) != 0) {
      HandleFailure();
      return done(false);
    }
    return done(true);
  }
  std::unique_ptr<TMysqlResult> rows = WrapResult(res, stored);
  d->busy = false;
  rows->Next();
  if (rows->ReadFailed()) return done(false);
  *result = std::move(rows);
  return done(true);
}

bool TMysqlClient::Execute(const QString& sql) { return Query(sql, TQueryMode::UseResult, nullptr); }

std::unique_ptr<TMysqlResult> TMysqlClient::WrapResult(st_mysql_res* res, bool stored) {
  std::unique_ptr<TMysqlResult> result = TMysqlResult::Create(this, res, stored);
  d->results.push_back(result.get());
  if (!stored) d->openUse = result.get();
  return result;
}

void TMysqlClient::ResultFinished(TMysqlResult* result) {
  if (d->openUse != result) return;
  d->openUse = nullptr;
  // The server sends an unbuffered result's warning count with its last row.
  if (d->mysql) d->warningCount = mysql_warning_count(d->mysql);
  if (result->ReadFailed()) {
    HandleFailure();
    return;
  }
  DrainPendingResults();
}

void TMysqlClient::ForgetResult(TMysqlResult* result) {
  if (d->openUse == result) d->openUse = nullptr;
  d->results.erase(std::remove(d->results.begin(), d->results.end(), result), d->results.end());
}

void TMysqlClient::DetachResults() {
  // Detach may not call back; take the list first all the same.
  const std::vector<TMysqlResult*> results = std::move(d->results);
  d->results.clear();
  d->openUse = nullptr;
  for (TMysqlResult* result : results) result->Detach();
}

void TMysqlClient::DrainPendingResults() {
  if (d->keepLaterResults) return;
  MYSQL* m = d->mysql;
  while (m && mysql_more_results(m)) {
    const int rc = NextResultStep(m);
    if (rc < 0) break;
    if (rc > 0) {
      HandleFailure();
      return;
    }
    if (MYSQL_RES* res = mysql_use_result(m)) {
      FreeResult(res);  // reads and drops the rows
      if (mysql_errno(m) != 0) {
        HandleFailure();
        return;
      }
    } else if (mysql_field_count(m) > 0) {
      HandleFailure();
      return;
    }
  }
}

void TMysqlClient::HandleFailure() {
  if (!d->mysql) return;
  SetErrorFromHandle();
  if (IsConnectionLoss(d->lastErrorNumber)) NoteConnectionLoss();
}

void TMysqlClient::NoteConnectionLoss() {
  if (!d->mysql) return;
  const char* schema = nullptr;
  mariadb_get_infov(d->mysql, MARIADB_CONNECTION_SCHEMA, &schema);
  d->databaseAtLoss = schema ? QString::fromUtf8(schema) : QString();
  if (d->abandoned)
    SetError(CR_SERVER_LOST, QStringLiteral("HY000"),
             tr("The server did not answer; the connection was given up on this side"));
  DetachResults();
  mysql_close(d->mysql);
  d->mysql = nullptr;
  d->busy = false;
  SetState(csDisconnected);
  emit StatusMessage(tr("The connection to %1 was lost: %2").arg(d->host, d->lastError));
}

quint64 TMysqlClient::AffectedRows() const { return d->affectedRows; }
quint64 TMysqlClient::InsertId() const { return d->insertId; }
unsigned int TMysqlClient::WarningCount() const { return d->warningCount; }

TSqlError TMysqlClient::Error() const { return TSqlError{d->lastErrorNumber, d->lastSqlState, d->lastError}; }
QString TMysqlClient::LastError() const { return d->lastError; }
unsigned int TMysqlClient::LastErrorNumber() const { return d->lastErrorNumber; }
QString TMysqlClient::LastSqlState() const { return d->lastSqlState; }

void TMysqlClient::ClearError() {
  d->lastError.clear();
  d->lastErrorNumber = 0;
  d->lastSqlState.clear();
}

void TMysqlClient::SetErrorFromHandle() {
  if (!d->mysql) return;
  const char* text = mysql_error(d->mysql);
  SetError(mysql_errno(d->mysql), QString::fromLatin1(mysql_sqlstate(d->mysql)),
           Decode(text, qsizetype(qstrlen(text))));
}

void TMysqlClient::SetError(unsigned int number, const QString& sqlState, const QString& text) {
  // A password can reach a server message when it is part of a statement's text.
  QString clean = MaskSecret(MaskSecret(text, d->password), d->secretInFlight);
  if (clean.size() > kMaxErrorLength) {
    clean.truncate(kMaxErrorLength);
    if (clean.back().isHighSurrogate()) clean.chop(1);  // no half character at the cut
  }
  d->lastError = clean;
  d->lastErrorNumber = number;
  d->lastSqlState = sqlState;
}

void TMysqlClient::SetState(int state) {
  if (d->state == state) return;
  d->state = state;
  emit StateChanged(state);
}

bool TMysqlClient::SelectDatabase(const QString& database) {
  if (database.isEmpty()) {
    // The protocol has no way to leave a database; COM_CHANGE_USER with the same
    // account and no schema does it on the same connection. Like a reconnect, it
    // resets the session (variables, temporary tables, open transaction).
    return ChangeUser(d->user, d->password, QString());
  }
  FinishOpenResult();
  ClearError();
  if (!CheckReady("select a database")) return false;
  NoteDatabaseChange(false);
  d->busy = true;
  const auto done = qScopeGuard([this] { d->busy = false; });
  const QByteArray name = database.toUtf8();
  int rc = 0;
  int status = mysql_select_db_start(&rc, d->mysql, name.constData());
  while (status) status = mysql_select_db_cont(&rc, d->mysql, WaitFor(d->mysql, status));
  if (rc != 0) {
    HandleFailure();
    return false;
  }
  return true;
}

bool TMysqlClient::ChangeUser(const QString& user, const QString& password, const QString& database) {
  FinishOpenResult();
  ClearError();
  if (!CheckReady("change the user")) return false;
  const QByteArray formerDatabase = CurrentDatabase().toUtf8();
  NoteDatabaseChange(false);
  const QByteArray u = user.toUtf8();
  const QByteArray p = password.toUtf8();
  const QByteArray db = database.toUtf8();
  d->busy = true;
  SetState(csBusy);
  if (!d->mysql) {  // a StateChanged receiver closed the connection
    d->busy = false;
    return CheckReady("change the user");
  }
  my_bool failed = 0;
  int status =
      mysql_change_user_start(&failed, d->mysql, u.constData(), p.constData(), db.isEmpty() ? nullptr : db.constData());
  while (status) status = mysql_change_user_cont(&failed, d->mysql, WaitFor(d->mysql, status));
  const bool ok = !failed;
  d->busy = false;
  // The handshake is redone; should the library have opened a new socket for it, that
  // one is kept from started tools as well.
  if (d->mysql) MarkCloseOnExec(d->mysql);
  // The server resets the session to the flags of the handshake, which leave them off.
  d->multiStatements = false;
  if (ok) {
    // Kept for the next Connect, without the attribute setters' close.
    d->user = user;
    d->password = password;
    SetState(csConnected);
    return true;
  }
  d->secretInFlight = password;
  SetErrorFromHandle();
  d->secretInFlight.clear();
  const QString error = d->lastError;
  const unsigned int number = d->lastErrorNumber;
  const QString sqlState = d->lastSqlState;
  // A refused change of user must leave the former one in place. A server or library
  // that drops the connection instead gets a new one with the former account.
  int pingFailed = 0;
  if (!IsConnectionLoss(number)) {
    int ping = mysql_ping_start(&pingFailed, d->mysql);
    while (ping) ping = mysql_ping_cont(&pingFailed, d->mysql, WaitFor(d->mysql, ping));
  }
  if (IsConnectionLoss(number) || pingFailed != 0) {
    if (!ReconnectAfterFailedChangeUser(formerDatabase)) return false;
  } else {
    SetState(csConnected);
  }
  SetError(number, sqlState, error);
  return false;
}

bool TMysqlClient::ReconnectAfterFailedChangeUser(const QByteArray& database) {
  DetachResults();
  mysql_close(d->mysql);
  d->mysql = nullptr;
  if (OpenHandle(d->user.toUtf8(), d->password.toUtf8(), database)) return true;
  emit StatusMessage(tr("The connection to %1 was lost: %2").arg(d->host, d->lastError));
  return false;
}

QString TMysqlClient::Statistics() {
  FinishOpenResult();
  ClearError();
  if (!CheckReady("read the statistics")) return QString();
  const char* text = nullptr;
  d->busy = true;
  int status = mysql_stat_start(&text, d->mysql);
  while (status) status = mysql_stat_cont(&text, d->mysql, WaitFor(d->mysql, status));
  d->busy = false;
  if (!text) {
    HandleFailure();
    return QString();
  }
  return QString::fromUtf8(text);
}

std::unique_ptr<TMysqlResult> TMysqlClient::ProcessList() {
  // The statement, not COM_PROCESS_INFO (mysql_list_processes): the command is gone from
  // newer servers, and Connector/C 3.3 reads uninitialised memory while unpacking its
  // columns. SHOW PROCESSLIST gives the same columns, with Info cut to 100 characters.
  std::unique_ptr<TMysqlResult> rows;
  if (!Query(QStringLiteral("SHOW PROCESSLIST"), TQueryMode::StoreResult, &rows)) return nullptr;
  return rows;
}

void TMysqlClient::Close() {
  if (d->connecting) {
    // The connect thread owns its handle until mysql_real_connect returns; Connect
    // closes it then and reports the cancellation.
    d->cancelConnect = true;
    return;
  }
  if (d->waitLoop) {
    // A step of the library is suspended on the socket: the handle must outlive it.
    // Given up, the step fails at once and the connection is closed then.
    Abandon();
    return;
  }
  DetachResults();
  if (d->mysql) {
    mysql_close(d->mysql);
    d->mysql = nullptr;
  }
  d->busy = false;
  SetState(csDisconnected);
}

QString TMysqlClient::QuoteString(const QString& value) const {
  return QLatin1Char('\'') + EscapeString(value) + QLatin1Char('\'');
}

void TMysqlClient::AppendQuotedBytes(QByteArray* out, const QByteArray& bytes) const {
  *out += "_binary'";
  // In the character sets whose multi-byte characters may hold a byte that reads as a
  // backslash or quote, only the library knows where a character ends.
  static const QStringList kTrailBytesInAscii{QStringLiteral("big5"), QStringLiteral("cp932"), QStringLiteral("gbk"),
                                              QStringLiteral("sjis"), QStringLiteral("gb18030")};
  if (d->mysql && kTrailBytesInAscii.contains(d->charset)) {
    // Room for the worst case; only the pages written are ever touched.
    const qsizetype at = out->size();
    out->resize(at + bytes.size() * 2 + 1);
    const unsigned long n = mysql_real_escape_string(d->mysql, out->data() + at, bytes.constData(),
                                                     static_cast<unsigned long>(bytes.size()));
    if (n != static_cast<unsigned long>(-1)) {
      out->resize(at + static_cast<qsizetype>(n));
      *out += '\'';
      return;
    }
    out->resize(at);
  }
  // Everywhere else a byte below 128 is that character, whatever surrounds it: the
  // escapes go byte by byte (as the library's do, without its per-character lookups).
  const bool quotesOnly = d->mysql && (d->mysql->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
  const qsizetype at = out->size();
  out->resize(at + bytes.size() * 2 + 1);
  char* to = out->data() + at;
  for (const char c : bytes) {
    if (quotesOnly) {
      if (c == '\'') *to++ = '\'';
      *to++ = c;
      continue;
    }
    char escaped = 0;
    switch (c) {
      case 0: escaped = '0'; break;
      case '\n': escaped = 'n'; break;
      case '\r': escaped = 'r'; break;
      case '\\': escaped = '\\'; break;
      case '\'': escaped = '\''; break;
      case '"': escaped = '"'; break;
      case 0x1a: escaped = 'Z'; break;
      default: *to++ = c; continue;
    }
    *to++ = '\\';
    *to++ = escaped;
  }
  out->resize(to - out->constData());
  *out += '\'';
}

QString TMysqlClient::EscapeString(const QString& value) const {
  // Escaped as the bytes the statement will carry: in a multi-byte set a byte that looks
  // like a backslash or quote may be part of a character.
  const QByteArray from = Encode(value);
  if (d->mysql) {
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n =
        mysql_real_escape_string(d->mysql, to.data(), from.constData(), static_cast<unsigned long>(from.size()));
    if (n != static_cast<unsigned long>(-1)) {
      to.truncate(static_cast<qsizetype>(n));
      return Decode(to.constData(), to.size());
    }
  }
  QString out;
  out.reserve(value.size() + value.size() / 8 + 2);
  for (const QChar c : value) {
    switch (c.unicode()) {
      case 0: out += QLatin1String("\\0"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\\': out += QLatin1String("\\\\"); break;
      case '\'': out += QLatin1String("\\'"); break;
      case '"': out += QLatin1String("\\\""); break;
      case 0x1a: out += QLatin1String("\\Z"); break;
      default: out += c;
    }
  }
  return out;
}
