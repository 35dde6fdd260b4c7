#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "mysql/sql_error.h"

class TMysqlResult;
struct TMysqlClientPrivate;
struct st_mysql_res;  // the library's result handle; only the .cpp files see its layout
struct st_mysql;      // the library's connection handle

// How a query hands back its rows: UseResult reads rows from the server as the caller
// moves through them (the connection serves nothing else until the result is freed or
// read to its end); StoreResult reads every row before Query returns.
enum class TQueryMode { UseResult, StoreResult };

// States the client reports through StateChanged; the number is also the image index
// of the status bar's client-state button.
enum TClientState : int {
  csDisconnected = 0,
  csConnecting = 1,
  csConnected = 2,
  csBusy = 3,
};

// Client flag for the compressed protocol, as stored in profiles.
constexpr unsigned long kClientCompress = 32;

// The error a statement ends with when the user stopped it (the server's own number for
// an interrupted statement).
constexpr unsigned int kErrorStatementStopped = 1317;
// The connection is gone (server away, connection killed, lost or given up).
bool IsConnectionLossError(unsigned int number);
// The statement that stops the running statement of the connection with that id.
QString KillQueryStatement(quint64 connectionId);

// One column descriptor of a result.
struct TMysqlColumn {
  QString name;
  QString table;
  QString orgName;
  QString orgTable;
  QString database;
  QString defaultValue;
  int typeCode = 0;             // the protocol's field type number (MYSQL_TYPE_*)
  unsigned long length = 0;     // declared display length
  unsigned long maxLength = 0;  // longest value in a stored result, 0 otherwise
  unsigned int flags = 0;       // NOT_NULL_FLAG, PRI_KEY_FLAG, BLOB_FLAG, BINARY_FLAG, ...
  unsigned int decimals = 0;
  unsigned int charsetNr = 0;  // 63 = binary

  bool IsBinary() const { return charsetNr == 63; }
};

// Flags of TMysqlColumn::flags that callers test (values of the protocol).
namespace TColumnFlag {
constexpr unsigned int NotNull = 1;
constexpr unsigned int PrimaryKey = 2;
constexpr unsigned int UniqueKey = 4;
constexpr unsigned int MultipleKey = 8;
constexpr unsigned int Blob = 16;
constexpr unsigned int Unsigned = 32;
constexpr unsigned int ZeroFill = 64;
constexpr unsigned int Binary = 128;
constexpr unsigned int Enum = 256;
constexpr unsigned int AutoIncrement = 512;
constexpr unsigned int Timestamp = 1024;
constexpr unsigned int Set = 2048;
constexpr unsigned int Numeric = 32768;
}  // namespace TColumnFlag

// The one server connection of a window. The program sends every statement through the
// TStatementFlow over it (which calls Query and the protocol commands here), never
// directly. Error() describes the last failed operation; the flow hands it on as a value,
// so code outside this folder never asks the client for it (LastError and its siblings
// remain for the client's own tests). Owned by the session (or by a tool window for its
// own link).
class TMysqlClient final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TMysqlClient)

 public:
  explicit TMysqlClient(QObject* parent = nullptr);
  ~TMysqlClient() override;

  // Connection attributes, kept for the next Connect. Changing one while connected
  // closes the connection.
  void SetHost(const QString& host);
  QString Host() const;
  void SetPort(unsigned int port);
  unsigned int Port() const;
  void SetUser(const QString& user);
  QString User() const;
  void SetPassword(const QString& password);
  void SetClientFlags(unsigned long flags);  // kClientCompress for compression
  unsigned long ClientFlags() const;
  void SetUseSSL(bool on);
  bool UseSSL() const;
  void SetSslKey(const QString& path);
  void SetSslCert(const QString& path);
  void SetSslCA(const QString& path);  // when given, the server certificate is verified
  void SetSslCipher(const QString& cipher);
  void SetConnectTimeout(int seconds);
  int ConnectTimeout() const;
  void SetDatabase(const QString& database);  // database to select on connect; empty = none

  // Longest wait for the server's next bytes while a statement runs or its rows are read,
  // in seconds (0 = no limit); past it the connection counts as lost. Kept for the next
  // Connect.
  void SetReadTimeout(int seconds);
  int ReadTimeout() const;

  // Opens the connection with the stored attributes. Runs the network part off the
  // main thread (name lookup and handshake) and keeps the event loop turning meanwhile,
  // so the window stays responsive; ConnectInProgress is true during that time. Close
  // gives a connect up at once.
  bool Connect();
  bool Connected() const;
  bool ConnectInProgress() const;
  bool Busy() const;  // a statement or connect is running

  // Waiting. Every call here that talks to the server (query, next result, storing,
  // fetching and freeing rows, select database, change user, statistics, character set)
  // uses the library's non-blocking API: while the server works, the calling thread
  // serves its event loop (a local loop on the socket's notifiers and the library's
  // timeout), at least every few tens of milliseconds, also while rows stream in. The
  // calls still return only when their work is done, so callers read as a plain sequence
  // of steps; what the event loop runs meanwhile must not start another statement here
  // (the statement flow refuses one; the window disables its commands).

  // Serves the event loop when it has gone unserved for more than afterMs: rows that
  // stream in without a wait, and the end of a statement before its caller goes on to
  // work of its own.
  void ServeIfDue(int afterMs = 25);

  // The server's id of this connection (what KILL names); 0 while not connected.
  quint64 ConnectionId() const;
  // Rows read so far of the result being read row by row (for progress).
  quint64 RowsRead() const;
  // The user asked to stop the running statement: a result being read row by row ends
  // at its next row, and its rest is read and dropped. Cleared by the next Query.
  void RequestStop();
  bool StopRequested() const;
  // The server still works on the running text: no answer to its current statement has
  // arrived yet, rows are still to be read, or later statements of the text are still to
  // come. False once everything the server had to send is here (or waiting in the
  // socket): a Stop then has nothing left to stop.
  bool ServerWorking() const;
  // Sends KILL QUERY for this connection's running statement over a short-lived second
  // connection with the same account, host and port (so through the same tunnel), giving
  // up after timeoutSeconds; the error when the server could not be told.
  TSqlError KillRunningQuery(int timeoutSeconds);
  // Gives the connection up on this side at once (the server does not answer): a wait in
  // progress ends with a lost connection, and the connection is closed.
  void Abandon();
  // The connection was lost because Abandon gave it up (until the next Connect).
  bool Abandoned() const;
  // The database that was current when the connection was lost (for a reconnect).
  QString DatabaseAtLoss() const;
  // The connection is inside a transaction (the server's status of the last reply).
  bool InTransaction() const;

  static QString ClientVersion();
  QString ServerVersion() const;
  unsigned int ProtocolVersion() const;
  unsigned long ServerVersionNumber() const;  // e.g. 101119
  QString HostInfo() const;
  // Asks the server where it does not report the session's schema; see DatabaseChanges.
  QString CurrentDatabase() const;
  // Counts what may have changed the current database: connecting, selecting a
  // database, changing the user (after which the library's value, LibraryDatabase, is
  // exact), and statement texts that may change it: the user's own (multi-statement)
  // texts, USE, DROP DATABASE. After those only the server knows it for sure (the
  // library follows them only where the server reports the session's schema):
  // DatabaseChangedByStatement says the last change was one.
  quint64 DatabaseChanges() const;
  bool DatabaseChangedByStatement() const;
  // The current database as the library holds it; never asks the server.
  QString LibraryDatabase() const;
  // Rows of a result, or further results of a text, still wait to be read: a new
  // statement would cut them off.
  bool HoldsResults() const;
  // A statement text that may change the current database though it is no text of
  // the user's (USE, DROP DATABASE).
  static bool MayChangeDatabase(const QByteArray& statement);

  // The connection's character set: set with the client library (so escaping knows it),
  // and every statement is encoded and every result decoded in it. A set the program
  // cannot convert text to is refused with a message; the former one stays. A new
  // Connect starts with utf8mb4.
  bool SetCharacterSet(const QString& name);
  QString CharacterSet() const;
  // The text codec for a server character set name; empty when the program has none.
  static QByteArray CodecForCharset(const QString& name);
  // Text in the connection's character set and back.
  QByteArray Encode(const QString& text) const;
  QString Decode(const char* data, qsizetype length) const;

  // Sends the whole text as one command. Returns false when the (first) statement
  // failed. When it returns rows and result is given, *result receives them; a text
  // with several statements hands back the first result, and the rest are read and
  // dropped when that result is freed (or at once when there is none), so the
  // connection is ready for the next command. An error in a later statement is kept
  // as the last error (LastError) for the caller to report.
  // multiStatements lets the text hold several statements; otherwise the server refuses
  // anything after the first (the connection keeps the setting off between such texts,
  // so a statement built from a name can never carry a second one).
  bool Query(const QString& sql, TQueryMode mode, std::unique_ptr<TMysqlResult>* result = nullptr,
             bool multiStatements = false);
  // The same for a statement already in the connection's character set (one that
  // carries bytes which are no text, see QuoteBytes).
  bool QueryEncoded(const QByteArray& statement, TQueryMode mode, std::unique_ptr<TMysqlResult>* result = nullptr,
                    bool multiStatements = false);
  // Query for statements whose rows the caller does not want.
  bool Execute(const QString& sql);

  // For a caller that reads every result of a text itself: while set, Query and the end
  // of a result leave the later statements' results waiting for NextResult instead of
  // reading and dropping them. The caller must read them all before the next Query
  // (which otherwise drops what is left).
  void SetKeepLaterResults(bool keep);
  // Moves to the next statement's result of the text Query sent (after reading what is
  // left of the one before). True with *result set (rows, as Query hands them) or with
  // AffectedRows() its count; false when there is no further result (Error not set) or
  // that statement failed (Error set: the server runs no statement after it).
  bool NextResult(TQueryMode mode, std::unique_ptr<TMysqlResult>* result);

  quint64 AffectedRows() const;  // server's count for the last statement without rows
  quint64 InsertId() const;
  unsigned int WarningCount() const;

  // The last failed operation as a value; not set when it succeeded. Code outside this
  // folder gets errors from the statement flow instead of asking the client.
  TSqlError Error() const;
  QString LastError() const;  // at most 200 characters
  unsigned int LastErrorNumber() const;
  QString LastSqlState() const;
  void ClearError();

  // Empty = none: the protocol cannot leave a database, so this changes the user to the
  // same account without one, which resets the session as a reconnect would.
  bool SelectDatabase(const QString& database);
  // On failure the former user stays, on a usable connection (reconnected with the former
  // account should the connection have been dropped). Empty database = none.
  bool ChangeUser(const QString& user, const QString& password, const QString& database = QString());
  QString Statistics();
  std::unique_ptr<TMysqlResult> ProcessList();
  void Close();

  // Escapes a value for a single-quoted literal with the connection's character set
  // (the plain MySQL escape rules when not connected).
  QString EscapeString(const QString& value) const;
  // 'value', escaped by EscapeString: right under the server's sql_mode of the moment
  // (NO_BACKSLASH_ESCAPES doubles quotes instead of using backslashes).
  QString QuoteString(const QString& value) const;
  // Appends bytes as a binary string literal to a statement in the connection's
  // character set: _binary'...', escaped by the client library (zero bytes and all),
  // written straight into the statement (a large value is not copied twice).
  void AppendQuotedBytes(QByteArray* statement, const QByteArray& bytes) const;

 signals:
  void StateChanged(int state);
  // The event loop is about to be served in the middle of a statement (the window shows
  // its busy state then; statements that never wait that long stay unnoticed).
  void Waiting();
  // The server's answer has come while a nested event loop (a popup menu's or a dialog's
  // exec) runs above the wait: the statement goes on only once that loop ends. The
  // window closes its popups on this, so a finished statement is never held by a menu.
  void AnswerHeldByNestedLoop();
  void StatusMessage(const QString& text);

 private:
  friend class TMysqlResult;
  void SetState(int state);
  void NoteDatabaseChange(bool byStatement);
  void SetErrorFromHandle();
  void SetError(unsigned int number, const QString& sqlState, const QString& text);
  void DrainPendingResults();
  void ResultFinished(TMysqlResult* result);
  void NoteConnectionLoss();
  void ForgetResult(TMysqlResult* result);
  bool CheckReady(const char* what);
  void FinishOpenResult();
  void HandleFailure();
  bool ReconnectAfterFailedChangeUser(const QByteArray& database);
  // The library's non-blocking steps: the status a *_start or *_cont call returned is
  // waited for here (socket ready or the library's timeout), serving the event loop;
  // the return value is the status for the next *_cont call.
  int WaitFor(st_mysql* m, int status);
  int RunQuery(st_mysql* m, const QByteArray& bytes);
  st_mysql_res* StoreResult(st_mysql* m);
  int NextResultStep(st_mysql* m);
  void FreeResult(st_mysql_res* res);
  bool OpenHandle(const QByteArray& user, const QByteArray& password, const QByteArray& database);
  std::unique_ptr<TMysqlResult> WrapResult(st_mysql_res* res, bool stored);
  void DetachResults();
  bool SwitchMultiStatements(bool on);
  QByteArray CodecName() const;  // empty for UTF-8

  std::unique_ptr<TMysqlClientPrivate> d;
};

// Rows of one statement. The current row starts at the first row (Eof when there is
// none). Values are decoded from the connection's character set; Raw gives the bytes
// unchanged. Owned by the caller of
// Query; freeing it (or reading it to its end) makes the connection ready again. Should
// not outlive its client: when the client closes or goes first, the result keeps its
// column descriptors and reads as empty (Eof).
class TMysqlResult final {
  Q_DISABLE_COPY_MOVE(TMysqlResult)

 public:
  ~TMysqlResult();

  int ColumnCount() const;
  const TMysqlColumn& Column(int index) const;
  // -1 when no column has that name; letter case ignored unless caseSensitive.
  int ColumnIndex(const QString& name, bool caseSensitive = false) const;

  bool Eof() const;
  bool Next();  // moves to the next row; false (and Eof) at the end
  bool IsNull(int column) const;
  const char* Data(int column) const;  // nullptr for NULL
  unsigned long Length(int column) const;
  // The current row's values (a null pointer for NULL) and their lengths, ColumnCount()
  // of each, valid until the next Next(); null when there is no current row. For readers
  // that take every cell of many rows (a call per row, not two per cell).
  const char* const* RowValues() const;
  const unsigned long* RowLengths() const;
  QByteArray Raw(int column) const;                // a null QByteArray for NULL
  QString Value(int column) const;                 // a null QString for NULL, "" for an empty value
  QString Value(const QString& columnName) const;  // null QString for an unknown column too

  bool IsStored() const;
  // Every row was read: at the end, not cut short by a read error or the user's Stop.
  bool ReadToEnd() const;
  quint64 RowCount() const;  // rows of a stored result; rows read so far otherwise
  bool Seek(quint64 row);    // stored results only

 private:
  friend class TMysqlClient;
  struct Impl;
  explicit TMysqlResult(std::unique_ptr<Impl> impl);
  static std::unique_ptr<TMysqlResult> Create(TMysqlClient* client, st_mysql_res* res, bool stored);
  void Finish();            // reads the rest of a use-result so the connection is free
  void Detach();            // the client is closing: drop the rows, keep the column descriptors
  bool ReadFailed() const;  // a use-result's row could not be read (error on the handle)
  bool CutShort();          // notes that the rows ended early; false
  std::unique_ptr<Impl> m;
};
