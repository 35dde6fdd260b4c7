/*
 * Exercises TMysqlClient and TMysqlResult against a live server whose address and account come
 * from the environment. Two loopback helpers stand in for failing servers. TFakeServer accepts a
 * connection and drops it without a greeting, optionally only once released; FreePort gives a port
 * that nothing listens on. initTestCase connects an admin client and creates a per-process
 * database with a five-row kv table, plus a second account allowed to read it; cleanupTestCase
 * drops both. Each test function makes its own client through NewClient or ConnectedClient, and
 * m_admin is kept for setup, KILL and reading back what other clients stored.
 */
#include "mysql/mysql_client.h"
#include "mysql/server_version.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Field type numbers of the protocol, as TMysqlColumn::typeCode reports them.
constexpr int kTypeLong = 3;
constexpr int kTypeNewDecimal = 246;
constexpr int kTypeBlob = 252;
constexpr int kTypeVarString = 253;

// Server errors lie in the 1000 range and client-library errors in the 2000 range. The tests
// compare LastErrorNumber against these.
constexpr unsigned int kErrAccessDenied = 1045;
constexpr unsigned int kErrBadDb = 1049;
constexpr unsigned int kErrNoSuchTable = 1146;
constexpr unsigned int kErrParse = 1064;
constexpr unsigned int kErrCantConnect = 2002;  // Connector/C's number for TCP too (2003 in others)
constexpr unsigned int kErrServerLost = 2013;
constexpr unsigned int kErrSsl = 2026;

// A TCP listener on a free loopback port that plays a broken server: it accepts one
// connection and closes it without a greeting, at once or when released. Owned by the
// test function that uses it; its destructor ends its thread.
class TFakeServer {
 public:
  explicit TFakeServer(bool holdUntilReleased = false) : m_hold(holdUntilReleased) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 4) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      m_port = ntohs(addr.sin_port);
  }
  ~TFakeServer() {
    Release();
    ::shutdown(m_fd, SHUT_RDWR);  // wakes an accept that no client ever answered
    // The order matters. Release frees a thread held before closing its peer, and shutdown wakes a
    // thread still blocked in accept. Only after the join is the listening socket closed, so the
    // thread never uses a closed descriptor.
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
  }
  unsigned int Port() const { return m_port; }
  // Starts the single accepting thread. It sends nothing, so the client sees its connection end
  // without a greeting. Call it at most once per object, because assigning to a joinable
  // std::thread terminates the program.
  void ServeOne() {
    m_thread = std::thread([this] {
      const int peer = ::accept(m_fd, nullptr, nullptr);
      std::unique_lock lock(m_mutex);
      // The predicate is checked under the mutex, so a Release that came before this wait is not
      // lost. When not holding, the wait passes at once.
      m_wake.wait(lock, [this] { return !m_hold; });
      if (peer >= 0) ::close(peer);
    });
  }
  // Changes m_hold under the same mutex the waiting thread checks it with.
  void Release() {
    std::lock_guard lock(m_mutex);
    m_hold = false;
    m_wake.notify_all();
  }
  // True when a client has connected and nobody accepted it yet.
  bool HasPendingConnection() const {
    // A listening socket polls readable while a connection waits in its backlog. The zero timeout
    // makes this a snapshot, and nothing is accepted.
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int m_fd = -1;
  unsigned int m_port = 0;
  // Read by the thread and written by Release, always under m_mutex.
  bool m_hold;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_thread;
};

// A loopback port that nothing listens on, found at run time.
unsigned int FreePort() {
  // Binds port 0, reads the port the kernel chose and closes the socket at once, leaving that port
  // with no listener.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Collects the first argument of each StateChanged emission, as an int, in emission order.
QList<int> States(const QSignalSpy& spy) {
  QList<int> states;
  for (const QList<QVariant>& args : spy) states << args.at(0).toInt();
  return states;
}

}  // namespace

// Lets TQueryMode serve as a QTest data column.
Q_DECLARE_METATYPE(TQueryMode)

// TMysqlClient and TMysqlResult against the server named by WENDLE_TEST_*: connects,
// results of both modes, multi-statement texts, sessions and failures. Works in a
// database and with a second account of its own, both removed at the end.
class TstMysqlClient : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();

  void connectOutcome_data();
  void connectOutcome();
  void connectKeepsWindowResponsive();
  void closeOrDestroyWhileConnecting();
  void missingSslFileStopsBeforeNetwork();
  void sslIsEnforced();
  void compression_data();
  void compression();
  void reconnectAndAttributeChanges();

  void values_data();
  void values();
  void columnDescriptors_data();
  void columnDescriptors();
  void multiStatements_data();
  void multiStatements();
  void queryWhileUseResultOpen();
  void secondStatementRefusedUnlessAsked();
  void characterSetIsOneFact_data();
  void characterSetIsOneFact();
  void unconvertibleCharacterSetRefused();
  void affectedRowsAndWarnings();
  void localInfileRefused();

  void selectDatabase();
  void changeUser();
  void statisticsAndProcessList();
  void closeWithOpenResults();
  void lostConnection();
  void escapeString_data();
  void escapeString();
  void binaryStringsWhole_data();
  void binaryStringsWhole();
  void passwordNotInQueryError();

 private:
  std::unique_ptr<TMysqlClient> NewClient() const;
  std::unique_ptr<TMysqlClient> ConnectedClient() const;
  QString Scalar(TMysqlClient& client, const QString& sql) const;

  QString m_host;
  unsigned int m_port = 0;
  QString m_user;
  QString m_password;
  QString m_db;
  QString m_otherUser;
  QString m_otherPassword;
  std::unique_ptr<TMysqlClient> m_admin;
};

// Uses the environment's credentials and no database, and is left unconnected.
std::unique_ptr<TMysqlClient> TstMysqlClient::NewClient() const {
  auto client = std::make_unique<TMysqlClient>();
  client->SetHost(m_host);
  client->SetPort(m_port);
  client->SetUser(m_user);
  client->SetPassword(m_password);
  client->SetConnectTimeout(20);
  return client;
}

// Selects m_db before connecting. A failure only warns, so the caller's first check or query
// reports it.
std::unique_ptr<TMysqlClient> TstMysqlClient::ConnectedClient() const {
  auto client = NewClient();
  client->SetDatabase(m_db);
  if (!client->Connect()) qWarning("connect failed: %s", qPrintable(client->LastError()));
  return client;
}

QString TstMysqlClient::Scalar(TMysqlClient& client, const QString& sql) const {
  std::unique_ptr<TMysqlResult> rows;
  if (!client.Query(sql, TQueryMode::StoreResult, &rows) || !rows || rows->Eof()) return QStringLiteral("<none>");
  return rows->Value(0);
}

void TstMysqlClient::initTestCase() {
  // All four variables are needed; QFAIL stops the whole test case if one is missing.
  const char* names[] = {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"};
  for (const char* name : names)
    if (!qEnvironmentVariableIsSet(name))
      QFAIL(qPrintable(QStringLiteral("%1 is not set; scripts/test starts a server and sets it").arg(name)));
  m_host = qEnvironmentVariable("WENDLE_TEST_HOST");
  m_port = qEnvironmentVariable("WENDLE_TEST_PORT").toUInt();
  m_user = qEnvironmentVariable("WENDLE_TEST_USER");
  m_password = qEnvironmentVariable("WENDLE_TEST_PASSWORD");
  // The process id keeps the database and account names of separate processes apart.
  const QString suffix = QString::number(QCoreApplication::applicationPid());
  m_db = QStringLiteral("tst_mysql_client_") + suffix;
  m_otherUser = QStringLiteral("tst_mc_") + suffix;
  // The password holds a single quote, a double quote and a backslash. So it must go through
  // EscapeString to build CREATE USER, and ChangeUser must send it intact for the switch in
  // changeUser to succeed.
  m_otherPassword = QStringLiteral("Oth3r'pw\"\\x");

  m_admin = NewClient();
  QVERIFY2(m_admin->Connect(), qPrintable(m_admin->LastError()));
  QVERIFY2(m_admin->Execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_db)),
           qPrintable(m_admin->LastError()));
  QVERIFY2(m_admin->Execute(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'")
                                .arg(m_otherUser, m_host, m_admin->EscapeString(m_otherPassword))),
           qPrintable(m_admin->LastError()));
  // SELECT only, and only on the test database.
  QVERIFY(m_admin->Execute(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%3'").arg(m_db, m_otherUser, m_host)));
  QVERIFY(m_admin->Execute(QStringLiteral("CREATE TABLE `%1`.kv (id INT NOT NULL PRIMARY KEY, v VARCHAR(10))"
                                          " ENGINE=InnoDB")
                               .arg(m_db)));
  // Five rows with ids 1 to 5, which several tests count or stream.
  QVERIFY(
      m_admin->Execute(QStringLiteral("INSERT INTO `%1`.kv VALUES (1,'a'),(2,'b'),(3,'c'),(4,'d'),(5,'e')").arg(m_db)));
}

void TstMysqlClient::cleanupTestCase() {
  // Nothing can be dropped without a connected admin. The results of the drops are not checked.
  if (!m_admin || !m_admin->Connected()) return;
  m_admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_db));
  m_admin->Execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(m_otherUser, m_host));
  m_admin->Close();
}

// ---- connecting -------------------------------------------------------------------

void TstMysqlClient::connectOutcome_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<unsigned int>("error");
  // Each row names a target, whether Connect must succeed, and the error number it must leave.
  QTest::newRow("success") << "server" << true << 0u;
  QTest::newRow("wrong password") << "wrong password" << false << kErrAccessDenied;
  QTest::newRow("nothing listens on the port") << "free port" << false << kErrCantConnect;
  QTest::newRow("server closes without greeting") << "broken server" << false << kErrServerLost;
}

void TstMysqlClient::connectOutcome() {
  QFETCH(QString, target);
  QFETCH(bool, ok);
  QFETCH(unsigned int, error);
  auto client = NewClient();
  const QString wrongPassword = QStringLiteral("Not-the-Passw0rd");
  // Made for every row, but only the broken-server row starts it; for the others its destructor
  // just shuts an idle listener.
  TFakeServer broken;
  if (target == QLatin1String("wrong password")) client->SetPassword(wrongPassword);
  if (target == QLatin1String("free port")) client->SetPort(FreePort());
  if (target == QLatin1String("broken server")) {
    broken.ServeOne();
    client->SetPort(broken.Port());
  }
  QSignalSpy states(client.get(), &TMysqlClient::StateChanged);
  QSignalSpy messages(client.get(), &TMysqlClient::StatusMessage);

  // Connect returns only once the attempt has ended, either way.
  QCOMPARE(client->Connect(), ok);
  QCOMPARE(client->Connected(), ok);
  QVERIFY(!client->ConnectInProgress());
  // Exactly two states are reported: Connecting, then Connected or Disconnected.
  QCOMPARE(States(states), (QList<int>{csConnecting, ok ? csConnected : csDisconnected}));
  QCOMPARE(messages.count(), 0);  // a failed connect is answered by its error, not a message
  if (error == kErrCantConnect && client->LastErrorNumber() == 2003) error = 2003;
  QCOMPARE(client->LastErrorNumber(), error);
  QVERIFY(!client->LastError().contains(m_password));
  QVERIFY(!client->LastError().contains(wrongPassword));
  if (!ok) {
    QVERIFY(!client->LastError().isEmpty());
    QVERIFY(client->ServerVersion().isEmpty());
    return;
  }
  QVERIFY(client->LastError().isEmpty());
  const QString version = client->ServerVersion();
  // The reported version must not carry a "5.5.5-" prefix.
  QVERIFY2(!version.startsWith(QLatin1String("5.5.5-")), qPrintable(version));
  const TServerVersion parsed = ParseServerVersion(version);
  // The version number is major*10000 + minor*100 + release, so 10.11.6 gives 101106.
  QCOMPARE(client->ServerVersionNumber(),
           static_cast<unsigned long>(parsed.major * 10000 + parsed.minor * 100 + parsed.release));
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT VERSION()")), version);
  QCOMPARE(client->ProtocolVersion(), 10u);
  QVERIFY2(client->HostInfo().contains(m_host), qPrintable(client->HostInfo()));
  QVERIFY(!TMysqlClient::ClientVersion().isEmpty());
  // With no character set chosen, the connection uses utf8mb4.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT @@character_set_client")), QStringLiteral("utf8mb4"));
  QVERIFY(client->CurrentDatabase().isEmpty());
}

void TstMysqlClient::connectKeepsWindowResponsive() {
  // The server holds the connection until the event loop has run our check, so the
  // check sees the connect in flight whatever the timing.
  TFakeServer slow(true);
  slow.ServeOne();
  auto client = NewClient();
  client->SetPort(slow.Port());
  QSignalSpy messages(client.get(), &TMysqlClient::StatusMessage);
  bool checked = false;
  // A zero timer fires only when an event loop runs, so checked being true afterwards proves that
  // Connect runs one while it waits. Inside it, a second Connect and an Execute are refused.
  // Release then lets the fake drop the connection, which ends Connect with 2013.
  QTimer::singleShot(0, client.get(), [&] {
    checked = true;
    QVERIFY(client->ConnectInProgress());
    QVERIFY(client->Busy());
    QVERIFY(!client->Connected());
    QVERIFY(!client->Connect());
    QVERIFY2(client->LastError().contains(QLatin1String("already being opened")), qPrintable(client->LastError()));
    QVERIFY(!client->Execute(QStringLiteral("SELECT 1")));
    slow.Release();
  });
  QVERIFY(!client->Connect());
  QVERIFY(checked);
  QCOMPARE(client->LastErrorNumber(), kErrServerLost);
  QVERIFY(!client->ConnectInProgress());
  QVERIFY(!client->Busy());
  QCOMPARE(messages.count(), 0);
}

void TstMysqlClient::closeOrDestroyWhileConnecting() {
  {
    TFakeServer slow(true);
    slow.ServeOne();
    auto client = NewClient();
    client->SetPort(slow.Port());
    QSignalSpy states(client.get(), &TMysqlClient::StateChanged);
    // Close is called from the event loop Connect runs. Connect must then fail with "closed while"
    // and report only Connecting and Disconnected.
    QTimer::singleShot(0, this, [&] {
      client->Close();
      slow.Release();
    });
    QVERIFY(!client->Connect());
    QVERIFY2(client->LastError().contains(QLatin1String("closed while")), qPrintable(client->LastError()));
    QVERIFY(!client->Connected());
    QCOMPARE(States(states), (QList<int>{csConnecting, csDisconnected}));
  }
  {
    // Destroyed from the event loop that Connect runs: Connect must not touch it after.
    TFakeServer slow(true);
    slow.ServeOne();
    // Taken out of the unique_ptr because the timer lambda deletes the client while Connect is
    // still running on it.
    TMysqlClient* client = NewClient().release();
    client->SetPort(slow.Port());
    QTimer::singleShot(0, this, [&] {
      slow.Release();
      delete client;
    });
    QVERIFY(!client->Connect());
  }
}

void TstMysqlClient::missingSslFileStopsBeforeNetwork() {
  TFakeServer listener;  // nobody accepts: any connect attempt would wait in its backlog
  auto client = NewClient();
  client->SetPort(listener.Port());
  client->SetUseSSL(true);
  // A path inside a folder that does not exist, named after the process id.
  const QString missing =
      QDir::tempPath() + QStringLiteral("/no-such-dir-%1/ca.pem").arg(QCoreApplication::applicationPid());
  client->SetSslCA(missing);
  QSignalSpy states(client.get(), &TMysqlClient::StateChanged);
  QVERIFY(!client->Connect());
  QCOMPARE(client->LastError(), QStringLiteral("SSL file not found: %1").arg(missing));
  QCOMPARE(client->LastErrorNumber(), kErrSsl);
  // No pending connection and no state change show that the missing file was caught before any
  // socket was opened and before Connecting was reported.
  QVERIFY(!listener.HasPendingConnection());
  QCOMPARE(states.count(), 0);
}

void TstMysqlClient::sslIsEnforced() {
  // @@have_ssl decides which branch applies: YES means the server offers TLS.
  const QString haveSsl = Scalar(*m_admin, QStringLiteral("SELECT @@have_ssl"));
  auto client = NewClient();
  client->SetUseSSL(true);
  if (haveSsl == QLatin1String("YES")) {
    QVERIFY2(client->Connect(), qPrintable(client->LastError()));
    std::unique_ptr<TMysqlResult> rows;
    QVERIFY(client->Query(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"), TQueryMode::StoreResult, &rows));
    // Ssl_cipher is non-empty only for an encrypted session.
    QVERIFY(!rows->Value(1).isEmpty());
  } else {
    // A server without TLS must not get a plain-text link when SSL was asked for.
    QVERIFY(!client->Connect());
    QVERIFY(!client->Connected());
    QVERIFY(!client->LastError().isEmpty());
  }
}

void TstMysqlClient::compression_data() {
  QTest::addColumn<unsigned long>("flags");
  QTest::addColumn<QString>("status");
  QTest::newRow("plain") << 0ul << "OFF";
  // kClientCompress asks for compression, and the server's Compression status must then read ON;
  // without it, OFF.
  QTest::newRow("compressed") << kClientCompress << "ON";
}

void TstMysqlClient::compression() {
  QFETCH(unsigned long, flags);
  auto client = NewClient();
  client->SetClientFlags(flags);
  QVERIFY2(client->Connect(), qPrintable(client->LastError()));
  std::unique_ptr<TMysqlResult> rows;
  QVERIFY(client->Query(QStringLiteral("SHOW SESSION STATUS LIKE 'Compression'"), TQueryMode::StoreResult, &rows));
  QVERIFY(rows && !rows->Eof());
  // QTEST compares against the row's status column.
  QTEST(rows->Value(1), "status");
  // Larger than one compressed packet, to see rows come through the compressed link.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT LENGTH(REPEAT('ab', 100000))")), QStringLiteral("200000"));
}

void TstMysqlClient::reconnectAndAttributeChanges() {
  auto client = ConnectedClient();
  QVERIFY(client->Connected());
  const QString firstId = Scalar(*client, QStringLiteral("SELECT CONNECTION_ID()"));
  QSignalSpy states(client.get(), &TMysqlClient::StateChanged);

  // Connect on an open connection replaces it.
  QVERIFY(client->Connect());
  // Connect on an open connection closes it first, then opens a new one with a different
  // CONNECTION_ID.
  QCOMPARE(States(states), (QList<int>{csDisconnected, csConnecting, csConnected}));
  QVERIFY(Scalar(*client, QStringLiteral("SELECT CONNECTION_ID()")) != firstId);

  // Setting an attribute to its current value keeps the connection; a change closes it.
  client->SetPort(m_port);
  // Setting the port and user to their present values keeps the connection. A changed timeout or
  // user closes it, and the new user is kept for the next Connect.
  client->SetUser(m_user);
  QVERIFY(client->Connected());
  client->SetConnectTimeout(client->ConnectTimeout() + 1);
  QVERIFY(!client->Connected());
  QVERIFY(client->Connect());
  client->SetUser(m_otherUser);
  QVERIFY(!client->Connected());
  QCOMPARE(client->User(), m_otherUser);
}

// ---- results ----------------------------------------------------------------------

void TstMysqlClient::values_data() {
  QTest::addColumn<TQueryMode>("mode");
  QTest::newRow("store") << TQueryMode::StoreResult;
  QTest::newRow("use") << TQueryMode::UseResult;
}

void TstMysqlClient::values() {
  QFETCH(TQueryMode, mode);
  auto client = ConnectedClient();
  // A temporary table exists only on this client's connection and ends with it.
  QVERIFY(client->Execute(QStringLiteral(
      "CREATE TEMPORARY TABLE vals (id INT NOT NULL PRIMARY KEY, txt VARCHAR(20) NULL, blb BLOB NULL)")));
  // The C++ text '\\0' reaches the server as backslash-zero, which the default mode reads as a
  // zero byte. That makes a three-byte blob.
  QVERIFY(client->Execute(
      QStringLiteral("INSERT INTO vals VALUES (1, NULL, ''), (2, '', 'a\\0b'), (3, 'h\u00e9llo \u65e5\u672c', NULL)")));

  std::unique_ptr<TMysqlResult> rows;
  QVERIFY2(client->Query(QStringLiteral("SELECT id, txt, blb FROM vals ORDER BY id"), mode, &rows),
           qPrintable(client->LastError()));
  QVERIFY(rows);
  QCOMPARE(rows->IsStored(), mode == TQueryMode::StoreResult);
  QCOMPARE(rows->ColumnCount(), 3);

  // Row 1: NULL text, empty blob.
  QVERIFY(!rows->Eof());
  QCOMPARE(rows->Value(0), QStringLiteral("1"));
  QVERIFY(rows->IsNull(1));
  // NULL and empty differ. A NULL cell has a null Data pointer and null Value and Raw, while an
  // empty blob gives a non-null empty string of length 0.
  QVERIFY(rows->Data(1) == nullptr);
  QVERIFY(rows->Value(1).isNull());
  QVERIFY(rows->Raw(1).isNull());
  QVERIFY(!rows->IsNull(2));
  QCOMPARE(rows->Length(2), 0ul);
  QVERIFY(!rows->Value(2).isNull());
  QVERIFY(rows->Value(2).isEmpty());
  QVERIFY(!rows->Raw(2).isNull());

  // Row 2: empty text, a blob with a zero byte inside.
  QVERIFY(rows->Next());
  // An empty text is not NULL either.
  QVERIFY(!rows->IsNull(1));
  QVERIFY(!rows->Value(1).isNull());
  QVERIFY(rows->Value(1).isEmpty());
  QCOMPARE(rows->Length(2), 3ul);
  QCOMPARE(rows->Raw(2), QByteArray("a\0b", 3));
  // Raw, and Data together with Length, keep the zero byte that a C string would cut off.
  QCOMPARE(QByteArray(rows->Data(2), 3), QByteArray("a\0b", 3));

  // Row 3: UTF-8 text, NULL blob; lookup by name ignores case unless asked.
  QVERIFY(rows->Next());
  QCOMPARE(rows->Value(QStringLiteral("TXT")), QStringLiteral("h\u00e9llo \u65e5\u672c"));
  // Length counts UTF-8 bytes, not characters.
  QCOMPARE(rows->Length(1), static_cast<unsigned long>(QStringLiteral("h\u00e9llo \u65e5\u672c").toUtf8().size()));
  QCOMPARE(rows->ColumnIndex(QStringLiteral("BLB")), 2);
  // The second argument makes the name match case-sensitive, so "BLB" is then not found.
  QCOMPARE(rows->ColumnIndex(QStringLiteral("BLB"), true), -1);
  QCOMPARE(rows->ColumnIndex(QStringLiteral("blb"), true), 2);
  QCOMPARE(rows->ColumnIndex(QStringLiteral("nope")), -1);
  QVERIFY(rows->Value(QStringLiteral("nope")).isNull());
  QVERIFY(rows->IsNull(2));

  // Past the last row, Next stays false, Eof is true and Data gives null. RowCount is 3 in both
  // modes; for a use-result it counts the rows read so far.
  QVERIFY(!rows->Next());
  QVERIFY(rows->Eof());
  QVERIFY(rows->Data(0) == nullptr);
  QVERIFY(!rows->Next());
  QCOMPARE(rows->RowCount(), 3ull);

  if (mode == TQueryMode::StoreResult) {
    // Seek is zero-based on a stored result: Seek(1) lands on id 2, and Seek(3) is past the end
    // and fails. A use-result cannot seek at all.
    QVERIFY(rows->Seek(1));
    QVERIFY(!rows->Eof());
    QCOMPARE(rows->Value(0), QStringLiteral("2"));
    QVERIFY(rows->Next());
    QCOMPARE(rows->Value(0), QStringLiteral("3"));
    QVERIFY(!rows->Seek(3));
  } else {
    QVERIFY(!rows->Seek(0));
  }
  // Read to its end, a use-result has handed the connection back already.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT 1")), QStringLiteral("1"));

  // No rows at all: Eof at once.
  QVERIFY(client->Query(QStringLiteral("SELECT * FROM vals WHERE id > 100"), mode, &rows));
  // A query with no rows still gives a result that has its columns and is already at Eof.
  // Assigning to rows frees the earlier result.
  QVERIFY(rows);
  QVERIFY(rows->Eof());
  QCOMPARE(rows->ColumnCount(), 3);
  QCOMPARE(rows->RowCount(), 0ull);
}

void TstMysqlClient::columnDescriptors_data() { values_data(); }

void TstMysqlClient::columnDescriptors() {
  QFETCH(TQueryMode, mode);
  auto client = ConnectedClient();
  QVERIFY(client->Execute(QStringLiteral(
      "CREATE TEMPORARY TABLE cols (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      " amount DECIMAL(8,3) UNSIGNED NOT NULL DEFAULT 0, name VARCHAR(20) NULL DEFAULT 'x', data BLOB)")));
  QVERIFY(client->Execute(
      QStringLiteral("INSERT INTO cols (amount, name, data) VALUES (1.5, 'abcd', 'z'), (2, 'ab', NULL)")));
  std::unique_ptr<TMysqlResult> rows;
  QVERIFY(client->Query(QStringLiteral("SELECT c.id, c.amount AS total, c.name, c.data FROM cols AS c"), mode, &rows));
  QVERIFY(rows);
  const bool stored = mode == TQueryMode::StoreResult;

  const TMysqlColumn& id = rows->Column(0);
  // The alias c is the table name the result reports, and orgTable is the real table.
  QCOMPARE(id.name, QStringLiteral("id"));
  QCOMPARE(id.table, QStringLiteral("c"));
  QCOMPARE(id.orgTable, QStringLiteral("cols"));
  QCOMPARE(id.database, m_db);
  QCOMPARE(id.typeCode, kTypeLong);
  const unsigned int idFlags = TColumnFlag::NotNull | TColumnFlag::PrimaryKey | TColumnFlag::AutoIncrement;
  QCOMPARE(id.flags & idFlags, idFlags);
  QVERIFY(!(id.flags & TColumnFlag::Unsigned));
  QVERIFY(id.defaultValue.isEmpty());  // only a field listing carries defaults

  const TMysqlColumn& total = rows->Column(1);
  QCOMPARE(total.name, QStringLiteral("total"));
  // The alias total is the reported name; the real column is orgName.
  QCOMPARE(total.orgName, QStringLiteral("amount"));
  QCOMPARE(total.typeCode, kTypeNewDecimal);
  QCOMPARE(total.decimals, 3u);
  QVERIFY(total.flags & TColumnFlag::Unsigned);
  QVERIFY(total.flags & TColumnFlag::NotNull);

  const TMysqlColumn& name = rows->Column(2);
  QCOMPARE(name.typeCode, kTypeVarString);
  QVERIFY(!(name.flags & TColumnFlag::NotNull));
  QVERIFY(!name.IsBinary());
  QCOMPARE(name.length, 80ul);  // 20 characters of up to 4 bytes
  // maxLength is the longest value present, and 'abcd' is 4 bytes. It is known only once all rows
  // are stored; a use-result reports 0.
  QCOMPARE(name.maxLength, stored ? 4ul : 0ul);

  const TMysqlColumn& data = rows->Column(3);
  QCOMPARE(data.typeCode, kTypeBlob);
  QVERIFY(data.flags & TColumnFlag::Blob);
  QVERIFY(data.IsBinary());

  QCOMPARE(rows->Column(4).name, QString());  // out of range: an empty descriptor
  QCOMPARE(rows->Column(-1).typeCode, 0);
}

void TstMysqlClient::multiStatements_data() {
  QTest::addColumn<TQueryMode>("mode");
  QTest::addColumn<bool>("wantRows");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("firstValue");  // first cell of the first result, if rows
  QTest::addColumn<unsigned int>("error");  // LastErrorNumber once the text is done

  for (const TQueryMode mode : {TQueryMode::StoreResult, TQueryMode::UseResult}) {
    const char* m = mode == TQueryMode::StoreResult ? "store" : "use";
    for (const bool wantRows : {true, false}) {
      const char* w = wantRows ? "" : ", rows unwanted";
      // Appends the mode and wantRows to each row and names the row after both. The six texts
      // therefore give 24 rows over two modes and two wantRows settings.
      const auto row = [&](const char* name) -> QTestData& {
        return QTest::addRow("%s: %s%s", m, name, w) << mode << wantRows;
      };
      // ok follows the first statement. error is the number left after the whole text, so an error
      // in a later statement shows there even though Query succeeds.
      row("rows then rows") << "SELECT 'first' AS a; SELECT 2 AS b" << true << "first" << 0u;
      row("rows then error") << "SELECT 'first'; SELECT * FROM no_such_table; SELECT 3" << true << "first"
                             << kErrNoSuchTable;
      row("error first") << "SELECT * FROM no_such_table; SELECT 1" << false << "" << kErrNoSuchTable;
      row("statements without rows") << "SET @a = 1; SET @b = 2; DO 1" << true << "" << 0u;
      row("no rows then error") << "SET @c = 1; SELEKT 2" << true << "" << kErrParse;
      // Its first statement has no rows, so no result is expected even though the second one
      // selects.
      row("no rows then rows") << "SET @d = 4; SELECT @d" << true << "" << 0u;
    }
  }
}

void TstMysqlClient::multiStatements() {
  QFETCH(TQueryMode, mode);
  QFETCH(bool, wantRows);
  QFETCH(QString, sql);
  QFETCH(bool, ok);
  QFETCH(QString, firstValue);
  QFETCH(unsigned int, error);
  auto client = ConnectedClient();
  QSignalSpy messages(client.get(), &TMysqlClient::StatusMessage);

  std::unique_ptr<TMysqlResult> rows;
  // The fourth argument allows several statements; nullptr means no result is wanted.
  QCOMPARE(client->Query(sql, mode, wantRows ? &rows : nullptr, true), ok);
  if (!firstValue.isEmpty() && wantRows) {
    QVERIFY(rows);
    QCOMPARE(rows->Value(0), firstValue);
    QVERIFY(!rows->Next());  // one row; for a use-result this ends it and drops the rest
  } else {
    QVERIFY(!rows);
  }
  // The result is released before the error is read, and the connection must be usable afterwards.
  rows.reset();
  QCOMPARE(client->LastErrorNumber(), error);
  QVERIFY(client->Connected());
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT 1")), QStringLiteral("1"));
  // A successful query resets the error number to 0.
  QCOMPARE(client->LastErrorNumber(), 0u);
  if (sql.startsWith(QLatin1String("SET @a")))
    QCOMPARE(Scalar(*client, QStringLiteral("SELECT CONCAT(@a, @b)")), QStringLiteral("12"));
  // None of these errors is reported as a status message.
  QCOMPARE(messages.count(), 0);
}

// A statement built from a name must not be able to carry a second one: the server
// refuses a second statement unless the caller asked for several, and switching them on
// for one text leaves them off for the next.
void TstMysqlClient::secondStatementRefusedUnlessAsked() {
  auto client = ConnectedClient();
  const QString twice = QStringLiteral("SET @injected = 0; SET @injected = 1");
  // Without the flag, the server rejects the text with a parse error and the connection stays
  // open.
  QVERIFY(!client->Query(twice, TQueryMode::StoreResult));
  QCOMPARE(client->LastErrorNumber(), kErrParse);
  QVERIFY(client->Connected());
  QVERIFY2(client->Query(twice, TQueryMode::StoreResult, nullptr, true), qPrintable(client->LastError()));
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT @injected")), QStringLiteral("1"));
  // The flag applied to the previous call only, so this text is refused too. @injected still
  // holding 1 shows that neither of its statements ran.
  QVERIFY(!client->Query(QStringLiteral("SET @injected = 2; SET @injected = 3"), TQueryMode::UseResult));
  QCOMPARE(client->LastErrorNumber(), kErrParse);
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT @injected")), QStringLiteral("1"));
  // A single statement with its closing semicolon is still one statement.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT 7;")), QStringLiteral("7"));
}

void TstMysqlClient::characterSetIsOneFact_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<QString>("text");
  QTest::newRow("latin1") << "latin1" << QStringLiteral("caf\u00e9 \u20ac 10");
  QTest::newRow("gbk") << "gbk" << QStringLiteral("\u4e2d\u6587 \u6d4b\u8bd5");
  QTest::newRow("sjis") << "sjis" << QStringLiteral("\u65e5\u672c\u8a9e\u30c6\u30ad\u30b9\u30c8");
  QTest::newRow("big5") << "big5" << QStringLiteral("\u4e2d\u6587\u5b57");
  QTest::newRow("utf8mb4") << "utf8mb4" << QStringLiteral("Gr\u00fc\u00dfe ") + QString::fromUtf8("\xF0\x9F\x98\x80");
}

// With a profile's character set the bytes stored are those the mysql tool stores for the
// same text in that set, values read back unchanged, and a name ending in a lead byte
// followed by a quote stays inside its literal.
void TstMysqlClient::characterSetIsOneFact() {
  QFETCH(QString, charset);
  QFETCH(QString, text);
  // One table per set, with t stored in that set.
  const QString table = QStringLiteral("`%1`.cs_%2").arg(m_db, charset);
  QVERIFY(m_admin->Execute(
      QStringLiteral("CREATE TABLE %1 (src VARCHAR(10), t VARCHAR(60) CHARACTER SET %2)").arg(table, charset)));
  auto client = ConnectedClient();
  // Sets the client character set on the connection, visible as @@character_set_client.
  QVERIFY2(client->SetCharacterSet(charset), qPrintable(client->LastError()));
  QCOMPARE(client->CharacterSet(), charset);
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT @@character_set_client")), charset);
  QVERIFY2(
      client->Execute(QStringLiteral("INSERT INTO %1 VALUES ('wendle', %2)").arg(table, client->QuoteString(text))),
      qPrintable(client->LastError()));

  // The same statement through the mysql tool, as a file written in that set.
  const QByteArray codec = TMysqlClient::CodecForCharset(charset);
  QVERIFY(!codec.isEmpty());
  QStringEncoder encoder(codec.constData());
  const QByteArray script = encoder.encode(QStringLiteral("INSERT INTO %1 VALUES ('tool', '%2');\n").arg(table, text));
  QVERIFY(!encoder.hasError());
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password goes through MYSQL_PWD rather than the command line.
  env.insert(QStringLiteral("MYSQL_PWD"), m_password);
  tool.setProcessEnvironment(env);
  // --no-defaults keeps option files out of the run. The tool reaches the same host and port over
  // TCP, with the profile's set as its default.
  tool.start(QStringLiteral("/usr/bin/mysql"),
             {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("--host=") + m_host,
              QStringLiteral("--port=") + QString::number(m_port), QStringLiteral("--user=") + m_user,
              QStringLiteral("--default-character-set=") + charset});
  QVERIFY(tool.waitForStarted());
  tool.write(script);
  tool.closeWriteChannel();
  QVERIFY(tool.waitForFinished(30000));
  // On a non-zero exit, the failure message is the tool's standard error.
  QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

  // HEX(t) compares the stored bytes rather than decoded text.
  const QString hex = QStringLiteral("SELECT HEX(t) FROM %1 WHERE src = '%2'");
  const QString expected = Scalar(*m_admin, hex.arg(table, QStringLiteral("tool")));
  QCOMPARE(Scalar(*m_admin, hex.arg(table, QStringLiteral("wendle"))), expected);
  // The tool's bytes must also equal the script's own literal: the bytes after the 9 characters of
  // "'tool', '" and before the 4 bytes of "');\n". So the server kept the encoded text exactly as
  // sent.
  QCOMPARE(expected, QString::fromLatin1(script.mid(script.indexOf("'tool', '") + 9).chopped(4).toHex().toUpper()));
  // Read back through the client, the bytes decode to the original text.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT t FROM %1 WHERE src = 'tool'").arg(table)), text);

  // A character whose last byte is a backslash, then a quote: one literal all the same.
  QString crafted = QStringLiteral("z\u00e9' OR 1=1 -- z");
  // For these three multi-byte sets, the crafted value starts with a character decoded from a
  // two-byte sequence. The decoder must accept that sequence without error.
  if (charset == QLatin1String("gbk") || charset == QLatin1String("big5") || charset == QLatin1String("sjis")) {
    QStringDecoder decoder(codec.constData());
    const QString lead = decoder.decode(QByteArray(charset == QLatin1String("gbk")    ? "\xbf\x5c"
                                                   : charset == QLatin1String("big5") ? "\xa5\x5c"
                                                                                      : "\x95\x5c"));
    QVERIFY(!decoder.hasError());
    crafted = lead + QStringLiteral("' OR 1=1 -- z");
  }
  // A count of 0 shows the value was compared as one literal, so its OR 1=1 took no effect.
  // Inserting it and reading it back shows it arrives unchanged.
  QCOMPARE(
      Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE t = %2").arg(table, client->QuoteString(crafted))),
      QStringLiteral("0"));
  QVERIFY2(
      client->Execute(QStringLiteral("INSERT INTO %1 VALUES ('crafted', %2)").arg(table, client->QuoteString(crafted))),
      qPrintable(client->LastError()));
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT t FROM %1 WHERE src = 'crafted'").arg(table)), crafted);
  QVERIFY(m_admin->Execute(QStringLiteral("DROP TABLE %1").arg(table)));
}

void TstMysqlClient::unconvertibleCharacterSetRefused() {
  auto client = ConnectedClient();
  QVERIFY(client->SetCharacterSet(QStringLiteral("latin1")));
  // Each refused name leaves the earlier set in place, on the client and on the server.
  for (const char* name : {"utf16", "armscii8", "no_such_set"}) {
    QVERIFY(!client->SetCharacterSet(QString::fromLatin1(name)));
    QVERIFY2(client->LastError().contains(QStringLiteral("cannot be used")), qPrintable(client->LastError()));
    QCOMPARE(client->CharacterSet(), QStringLiteral("latin1"));
    QCOMPARE(Scalar(*client, QStringLiteral("SELECT @@character_set_client")), QStringLiteral("latin1"));
  }
}

void TstMysqlClient::queryWhileUseResultOpen() {
  auto client = ConnectedClient();
  std::unique_ptr<TMysqlResult> first;
  // Three statements, the last of which fails. With a use-result, rows come from the server as
  // they are read.
  QVERIFY(client->Query(QStringLiteral("SELECT id FROM kv ORDER BY id; SELECT 'second'; SELECT * FROM no_such_table"),
                        TQueryMode::UseResult, &first, true));
  QCOMPARE(first->Value(0), QStringLiteral("1"));
  // Moves to the second of the five rows.
  QVERIFY(first->Next());

  // The connection is still streaming rows (and two more results); a new statement
  // must find it ready, and its own status must not carry the old text's error.
  std::unique_ptr<TMysqlResult> second;
  // Sending this ends the first text on the client's side.
  QVERIFY2(client->Query(QStringLiteral("SELECT 42"), TQueryMode::UseResult, &second), qPrintable(client->LastError()));
  QCOMPARE(second->Value(0), QStringLiteral("42"));
  QCOMPARE(client->LastErrorNumber(), 0u);
  QVERIFY(first->Eof());
  QVERIFY(!first->Next());
  QVERIFY(first->Data(0) == nullptr);
  QCOMPARE(first->RowCount(), 2ull);  // rows read before it was finished

  // The same with the second result still open, through the other commands.
  QVERIFY(client->Statistics().size() > 0);
  // The other commands also end an open use-result first: Statistics here, then SelectDatabase,
  // ProcessList and ChangeUser, each after a fresh streaming query.
  QVERIFY(second->Eof());
  QVERIFY(client->Query(QStringLiteral("SELECT id FROM kv"), TQueryMode::UseResult, &second));
  QVERIFY(client->SelectDatabase(m_db));
  QVERIFY(client->Query(QStringLiteral("SELECT id FROM kv"), TQueryMode::UseResult, &second));
  QVERIFY(client->ProcessList());
  QVERIFY(client->Query(QStringLiteral("SELECT id FROM kv"), TQueryMode::UseResult, &second));
  QVERIFY(client->ChangeUser(m_user, m_password, m_db));
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM kv")), QStringLiteral("5"));
}

void TstMysqlClient::affectedRowsAndWarnings() {
  auto client = ConnectedClient();
  QVERIFY(client->Execute(
      QStringLiteral("CREATE TEMPORARY TABLE counted (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, n INT NOT NULL)")));
  QVERIFY(client->Execute(QStringLiteral("INSERT INTO counted (n) VALUES (1), (2), (3), (4), (5)")));
  // AffectedRows counts the inserted rows, and InsertId is the first id of that insert.
  QCOMPARE(client->AffectedRows(), 5ull);
  QCOMPARE(client->InsertId(), 1ull);  // first id of a multi-row insert
  QVERIFY(client->Execute(QStringLiteral("INSERT INTO counted (n) VALUES (6)")));
  // The single-row insert after ids 1 to 5 gets id 6.
  QCOMPARE(client->InsertId(), 6ull);

  QVERIFY(client->Execute(QStringLiteral("UPDATE counted SET n = n + 10 WHERE id <= 3")));
  QCOMPARE(client->AffectedRows(), 3ull);
  // Rows that match but keep their value are not counted by the server.
  QVERIFY(client->Execute(QStringLiteral("UPDATE counted SET n = 11 WHERE id IN (1, 4)")));
  // Row 1 already holds 11 (1 + 10), so only row 4 changes and the count is 1.
  QCOMPARE(client->AffectedRows(), 1ull);
  QVERIFY(client->Execute(QStringLiteral("DELETE FROM counted WHERE id > 100")));
  QCOMPARE(client->AffectedRows(), 0ull);
  // The first statement's figures, not the last one's.
  QVERIFY(client->Query(QStringLiteral("DELETE FROM counted WHERE id = 1; DELETE FROM counted WHERE id > 1"),
                        TQueryMode::UseResult, nullptr, true));
  // Deleting id 1 counts 1. The second statement deletes ids 2 to 6, five rows, but the client
  // keeps the first statement's figure.
  QCOMPARE(client->AffectedRows(), 1ull);

  QVERIFY(client->Execute(QStringLiteral("DO 1/0, CAST('x' AS UNSIGNED)")));
  // Division by zero and the failed cast each give one warning. The next statement resets the
  // count.
  QCOMPARE(client->WarningCount(), 2u);
  QVERIFY(client->Execute(QStringLiteral("DO 1")));
  QCOMPARE(client->WarningCount(), 0u);
  // A streamed result learns its warnings with its last row.
  std::unique_ptr<TMysqlResult> rows;
  QVERIFY(client->Query(QStringLiteral("SELECT 1/0, CAST('x' AS UNSIGNED)"), TQueryMode::UseResult, &rows));
  // The result holds one row, so this Next reaches its end.
  QVERIFY(!rows->Next());
  QCOMPARE(client->WarningCount(), 2u);
}

void TstMysqlClient::localInfileRefused() {
  auto client = ConnectedClient();
  QVERIFY(client->Execute(QStringLiteral("CREATE TEMPORARY TABLE loaded (l TEXT)")));
  // The test's own program file serves as a local file that certainly exists.
  const QString file = QCoreApplication::applicationFilePath();  // exists and is readable
  QVERIFY(!client->Execute(
      QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE loaded").arg(client->EscapeString(file))));
  QVERIFY(client->LastErrorNumber() != 0);
  // Nothing was loaded, so the table stays empty.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM loaded")), QStringLiteral("0"));
}

// ---- session commands -------------------------------------------------------------

void TstMysqlClient::selectDatabase() {
  auto client = NewClient();
  QVERIFY(client->Connect());
  QVERIFY(client->CurrentDatabase().isEmpty());

  QVERIFY(client->Execute(QStringLiteral("SET @kept = 'yes'")));
  QVERIFY(client->SelectDatabase(m_db));
  QCOMPARE(client->CurrentDatabase(), m_db);
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM kv")), QStringLiteral("5"));
  // A user variable set before SelectDatabase is still there afterwards, so the database changed
  // within the same session.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT @kept")), QStringLiteral("yes"));

  // A USE inside a statement is followed as well.
  QVERIFY(client->Execute(QStringLiteral("USE mysql")));
  // CurrentDatabase follows a USE that went through Execute.
  QCOMPARE(client->CurrentDatabase(), QStringLiteral("mysql"));

  // A failed select keeps the former database and the connection.
  QVERIFY(!client->SelectDatabase(QStringLiteral("no_such_db_%1").arg(QCoreApplication::applicationPid())));
  QCOMPARE(client->LastErrorNumber(), kErrBadDb);
  QCOMPARE(client->CurrentDatabase(), QStringLiteral("mysql"));
  QVERIFY(client->Connected());

  // "None" leaves every database on the same connection.
  const QString id = Scalar(*client, QStringLiteral("SELECT CONNECTION_ID()"));
  // An empty name leaves every database while keeping the connection. DATABASE() is then NULL,
  // which Scalar returns as a null string.
  QVERIFY2(client->SelectDatabase(QString()), qPrintable(client->LastError()));
  QVERIFY(client->CurrentDatabase().isEmpty());
  QVERIFY(Scalar(*client, QStringLiteral("SELECT DATABASE()")).isNull());
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT CONNECTION_ID()")), id);
  QCOMPARE(client->User(), m_user);

  // The database given before connecting is the one selected.
  auto second = ConnectedClient();
  // The database set before Connect is selected right away.
  QCOMPARE(second->CurrentDatabase(), m_db);
  QCOMPARE(Scalar(*second, QStringLiteral("SELECT DATABASE()")), m_db);
}

void TstMysqlClient::changeUser() {
  auto client = ConnectedClient();
  // The account's name; its host part depends on how the server resolves 127.0.0.1.
  const QString currentUser = QStringLiteral("SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1)");
  QSignalSpy messages(client.get(), &TMysqlClient::StatusMessage);

  // Switches the account on the open connection, using the password that holds quotes and a
  // backslash.
  QVERIFY2(client->ChangeUser(m_otherUser, m_otherPassword, m_db), qPrintable(client->LastError()));
  QCOMPARE(client->User(), m_otherUser);
  QCOMPARE(Scalar(*client, currentUser), m_otherUser);
  QCOMPARE(client->CurrentDatabase(), m_db);
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM kv")), QStringLiteral("5"));

  // A refused change keeps the former account on a usable connection.
  const QString wrong = QStringLiteral("Wr0ng'pass\\word");
  // Neither the wrong password nor the real one may appear in the error text.
  QVERIFY(!client->ChangeUser(m_user, wrong, m_db));
  QCOMPARE(client->LastErrorNumber(), kErrAccessDenied);
  QVERIFY(!client->LastError().contains(wrong));
  QVERIFY(!client->LastError().contains(m_password));
  QVERIFY(client->Connected());
  QCOMPARE(client->User(), m_otherUser);
  QCOMPARE(Scalar(*client, currentUser), m_otherUser);
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM kv")), QStringLiteral("5"));

  // An unknown database is refused the same way.
  QVERIFY(
      !client->ChangeUser(m_user, m_password, QStringLiteral("no_such_db_%1").arg(QCoreApplication::applicationPid())));
  QVERIFY(client->Connected());
  QCOMPARE(client->User(), m_otherUser);
  QCOMPARE(Scalar(*client, currentUser), m_otherUser);

  // And back; the new account is the one a later Connect uses.
  QVERIFY(client->ChangeUser(m_user, m_password));
  // Switching without a database leaves none selected, and the next Connect logs in as the account
  // switched to.
  QVERIFY(client->CurrentDatabase().isEmpty());
  QVERIFY(client->Connect());
  QCOMPARE(Scalar(*client, currentUser), m_user);
  QCOMPARE(messages.count(), 0);
}

void TstMysqlClient::statisticsAndProcessList() {
  auto client = ConnectedClient();
  const QString stats = client->Statistics();
  // Statistics returns the server's one-line status text.
  QVERIFY2(stats.contains(QLatin1String("Uptime")) && stats.contains(QLatin1String("Threads")), qPrintable(stats));

  const QString id = Scalar(*client, QStringLiteral("SELECT CONNECTION_ID()"));
  std::unique_ptr<TMysqlResult> list = client->ProcessList();
  QVERIFY2(list, qPrintable(client->LastError()));
  QVERIFY(list->IsStored());
  // Columns are looked up by name; -1 means missing.
  const int idColumn = list->ColumnIndex(QStringLiteral("Id"));
  const int userColumn = list->ColumnIndex(QStringLiteral("User"));
  QVERIFY(idColumn >= 0 && userColumn >= 0);
  bool found = false;
  for (; !list->Eof(); list->Next()) {
    if (list->Value(idColumn) == id) {
      found = true;
      QCOMPARE(list->Value(userColumn), m_user);
    }
  }
  QVERIFY(found);
  QVERIFY(list->RowCount() >= 2);  // this client and the fixture's
}

void TstMysqlClient::closeWithOpenResults() {
  auto client = ConnectedClient();
  QSignalSpy states(client.get(), &TMysqlClient::StateChanged);
  QList<bool> busyWhenBusy;
  // Records Busy() at each csBusy emission, so the state and the getter can be checked to agree.
  connect(client.get(), &TMysqlClient::StateChanged, this, [&](int state) {
    if (state == csBusy) busyWhenBusy << client->Busy();
  });
  std::unique_ptr<TMysqlResult> stored;
  std::unique_ptr<TMysqlResult> streaming;
  QVERIFY(client->Query(QStringLiteral("SELECT id, v FROM kv ORDER BY id"), TQueryMode::StoreResult, &stored));
  // A 100000-row sequence streamed as a use-result, of which only the first row is read.
  QVERIFY(client->Query(QStringLiteral("SELECT seq FROM seq_1_to_100000"), TQueryMode::UseResult, &streaming));
  // Each query goes to Busy and back to Connected, even while the streaming result still has rows
  // left.
  QCOMPARE(States(states), (QList<int>{csBusy, csConnected, csBusy, csConnected}));
  QCOMPARE(busyWhenBusy, (QList<bool>{true, true}));
  QVERIFY(!client->Busy());
  QCOMPARE(stored->Value(1), QStringLiteral("a"));
  QCOMPARE(streaming->Value(0), QStringLiteral("1"));

  states.clear();
  // Close emits Disconnected once. Open results then act as finished and give null values, but
  // keep their column descriptors; the stored one can no longer seek.
  client->Close();
  QCOMPARE(States(states), QList<int>{csDisconnected});
  QVERIFY(!client->Connected());
  QVERIFY(client->ServerVersion().isEmpty());
  QVERIFY(!client->Execute(QStringLiteral("SELECT 1")));
  QVERIFY(client->LastErrorNumber() != 0);
  for (TMysqlResult* rows : {stored.get(), streaming.get()}) {
    QVERIFY(rows->Eof());
    QVERIFY(!rows->Next());
    QVERIFY(rows->Data(0) == nullptr);
    QVERIFY(rows->Value(0).isNull());
    QCOMPARE(rows->ColumnCount(), rows == stored.get() ? 2 : 1);  // descriptors stay
  }
  QVERIFY(!stored->Seek(0));
  client->Close();  // again: nothing to do, no signal
  QCOMPARE(states.count(), 1);

  // Destroying the client first leaves its results safe to use and to free.
  client = ConnectedClient();
  // Assigning a new client destroyed the former one. Here the client is reset while both of its
  // results are still open.
  QVERIFY(client->Query(QStringLiteral("SELECT seq FROM seq_1_to_100000"), TQueryMode::UseResult, &streaming));
  QVERIFY(client->Query(QStringLiteral("SELECT 1"), TQueryMode::StoreResult, &stored));
  client.reset();
  QVERIFY(streaming->Eof());
  QVERIFY(!stored->Next());
  stored.reset();
  streaming.reset();
}

void TstMysqlClient::lostConnection() {
  auto client = ConnectedClient();
  QSignalSpy messages(client.get(), &TMysqlClient::StatusMessage);
  QSignalSpy states(client.get(), &TMysqlClient::StateChanged);
  std::unique_ptr<TMysqlResult> streaming;
  // A stored result held across the loss of the connection.
  QVERIFY(client->Query(QStringLiteral("SELECT seq FROM seq_1_to_10"), TQueryMode::StoreResult, &streaming));
  const QString id = Scalar(*client, QStringLiteral("SELECT CONNECTION_ID()"));
  // The admin client kills this client's connection on the server.
  QVERIFY(m_admin->Execute(QStringLiteral("KILL CONNECTION %1").arg(id)));
  states.clear();

  QVERIFY(!client->Execute(QStringLiteral("SELECT 1")));
  QVERIFY(!client->Connected());
  // The first failure after the kill emits exactly one status message, and it must not contain the
  // password.
  QCOMPARE(messages.count(), 1);
  QVERIFY(!messages.at(0).at(0).toString().isEmpty());
  QVERIFY(!messages.at(0).at(0).toString().contains(m_password));
  QCOMPARE(States(states).last(), int(csDisconnected));
  // The stored result is cut off too.
  QVERIFY(streaming->Eof());

  // Further use reports "not connected" without more messages; Connect brings it back.
  QVERIFY(!client->Execute(QStringLiteral("SELECT 1")));
  // Statistics gives a null string when not connected.
  QVERIFY(client->Statistics().isNull());
  QCOMPARE(messages.count(), 1);
  // Connect reopens the link without emitting another message.
  QVERIFY(client->Connect());
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT 1")), QStringLiteral("1"));
  QCOMPARE(messages.count(), 1);
}

void TstMysqlClient::escapeString_data() {
  QTest::addColumn<bool>("noBackslashEscapes");
  QTest::addColumn<QString>("value");
  for (const bool nbe : {false, true}) {
    const char* mode = nbe ? "NO_BACKSLASH_ESCAPES" : "default mode";
    // Each row is added for both modes, so the seven values give 14 rows.
    const auto row = [&](const char* name) -> QTestData& { return QTest::addRow("%s: %s", mode, name) << nbe; };
    row("quotes and backslash") << QStringLiteral("it's a \"test\" \\ \\' end\\");
    row("control characters") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc\rd") + QChar(0x1a) +
                                         QStringLiteral("e"));
    row("non-ASCII") << QStringLiteral("Gr\u00fc\u00dfe \u65e5\u672c\u8a9e ") + QString::fromUtf8("\xF0\x9F\x98\x80");
    // A null QString, which reads back as an empty string.
    row("empty") << QString();
    row("o'brien") << QStringLiteral("o'brien");
    row("injection") << QStringLiteral("z' OR 1=1 -- z");
    row("backslash before quote") << QStringLiteral("z\\' OR 1=1 -- z");
  }
}

void TstMysqlClient::escapeString() {
  QFETCH(bool, noBackslashEscapes);
  QFETCH(QString, value);
  auto client = ConnectedClient();
  // Switches only this session.
  if (noBackslashEscapes) QVERIFY(client->Execute(QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'")));
  // Never connected, so it escapes by fixed rules alone.
  const TMysqlClient offline;
  const QString escaped = client->EscapeString(value);
  // The plain rules give what the library gives for a utf8mb4 connection in the default mode.
  if (!noBackslashEscapes) QCOMPARE(offline.EscapeString(value), escaped);
  // The same escaped text goes into a text column and a blob, so both its characters and its UTF-8
  // bytes are checked.
  QVERIFY(client->Execute(QStringLiteral("CREATE TEMPORARY TABLE esc (t VARCHAR(100) CHARACTER SET utf8mb4, b BLOB)")));
  QVERIFY2(client->Execute(QStringLiteral("INSERT INTO esc VALUES ('%1', '%1')").arg(escaped)),
           qPrintable(client->LastError()));
  std::unique_ptr<TMysqlResult> rows;
  QVERIFY(client->Query(QStringLiteral("SELECT t, b FROM esc"), TQueryMode::StoreResult, &rows));
  // A null value was stored as '' and comes back empty.
  QCOMPARE(rows->Value(0), value.isNull() ? QStringLiteral("") : value);
  QCOMPARE(rows->Raw(1), value.toUtf8());
  rows.reset();
  // The quoted value stays one literal: a crafted value selects nothing but itself.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM esc WHERE t = ") + client->QuoteString(value)),
           QStringLiteral("1"));
  // Appending "x" must match nothing.
  QCOMPARE(Scalar(*client, QStringLiteral("SELECT COUNT(*) FROM esc WHERE t = ") + client->QuoteString(value + "x")),
           QStringLiteral("0"));
  // A LIKE pattern with % and _ escaped by a backslash, then quoted by the connection,
  // matches the name only, in either mode.
  const QString like = QStringLiteral("SELECT '%1' LIKE %2");
  // Backslash is LIKE's escape character, so in "order\_items" the "_" matches only itself.
  // "order_items" matches, "orderXitems" does not, and "50\%" matches "50%". QuoteString has to
  // keep the backslash in both modes.
  QCOMPARE(Scalar(*client, like.arg("order_items", client->QuoteString("order\\_items"))), QStringLiteral("1"));
  QCOMPARE(Scalar(*client, like.arg("orderXitems", client->QuoteString("order\\_items"))), QStringLiteral("0"));
  QCOMPARE(Scalar(*client, like.arg("50%", client->QuoteString("50\\%"))), QStringLiteral("1"));
}

void TstMysqlClient::passwordNotInQueryError() {
  auto client = ConnectedClient();
  // The server quotes the statement near a syntax error, password and all.
  QVERIFY(!client->Execute(QStringLiteral("SELEKT PASSWORD('%1')").arg(m_password)));
  // The statement holds the password, and the server's syntax error quotes that statement.
  QCOMPARE(client->LastErrorNumber(), kErrParse);
  QVERIFY(!client->LastError().isEmpty());
  QVERIFY(!client->LastError().contains(m_password));

  // A long message is cut to 200 characters, after the password is masked.
  const QString text = QString(150, QLatin1Char('x')) + m_password + QString(150, QLatin1Char('y'));
  // The message is 150 x's, the password, then 150 y's. Masking turns the password into "***", and
  // the cut to 200 leaves 150 + 3 + 47 characters, the last 47 being y.
  QVERIFY(!client->Execute(QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%1'").arg(text)));
  // SIGNAL sets the SQLSTATE that the client reports.
  QCOMPARE(client->LastSqlState(), QStringLiteral("45000"));
  QCOMPARE(client->LastError().size(), 200);
  QVERIFY(client->LastError().startsWith(QString(150, QLatin1Char('x')) + QStringLiteral("***y")));
}

void TstMysqlClient::binaryStringsWhole_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<bool>("quotesOnly");
  // Four sets, each with and without NO_BACKSLASH_ESCAPES, make 8 rows.
  for (const char* charset : {"utf8mb4", "latin1", "gbk", "sjis"})
    for (bool quotesOnly : {false, true})
      QTest::addRow("%s%s", charset, quotesOnly ? " NO_BACKSLASH_ESCAPES" : "")
          << QString::fromLatin1(charset) << quotesOnly;
}

// Every byte value, and a lead byte before a backslash and a quote, go into a statement
// as a binary string and come back unchanged, whatever the character set and escaping
// mode of the connection.
void TstMysqlClient::binaryStringsWhole() {
  QFETCH(QString, charset);
  QFETCH(bool, quotesOnly);
  auto client = ConnectedClient();
  QVERIFY(client->SetCharacterSet(charset));
  if (quotesOnly)
    QVERIFY(client->Execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")));
  QByteArray value;
  // All 256 byte values in order, followed by 16 more bytes.
  for (int i = 0; i < 256; ++i) value += char(i);
  value += QByteArray("\xbf\\' OR 1=1 -- \x95\\'\\\x00\xff", 16);
  // Encode turns text into bytes of the connection's set. AppendQuotedBytes adds the value as a
  // quoted literal, and QueryEncoded sends the bytes as they are.
  QByteArray statement = client->Encode(QStringLiteral("SELECT HEX("));
  client->AppendQuotedBytes(&statement, value);
  statement += client->Encode(QStringLiteral(")"));
  std::unique_ptr<TMysqlResult> rows;
  QVERIFY2(client->QueryEncoded(statement, TQueryMode::StoreResult, &rows), qPrintable(client->LastError()));
  QVERIFY(rows && !rows->Eof());
  // HEX gives two upper-case digits per byte, so each of the 272 bytes must come back as it was
  // sent.
  QCOMPARE(rows->Value(0), QString::fromLatin1(value.toHex().toUpper()));
}

QTEST_GUILESS_MAIN(TstMysqlClient)
#include "tst_mysql_client.moc"
