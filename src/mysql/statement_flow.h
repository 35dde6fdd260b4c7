#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "mysql/mysql_client.h"
#include "mysql/sql_error.h"

// Where the statement flow reports what happened. The window's workbench is one.
class TStatementSink {
 public:
  virtual ~TStatementSink() = default;
  // Appends to the journal; a text with line breaks gives several lines.
  virtual void Journal(const QString& text) = 0;
  // A failed statement: journal line, the SQL error dialog, the error log.
  virtual void ReportSqlError(const QString& statement, const TSqlError& error) = 0;
  // Fills the Messages list from the server's warnings of the last statement; true when
  // the list has rows.
  virtual bool LoadWarnings() = 0;
};

// How one statement goes through the flow.
struct TStatementOptions {
  TQueryMode mode = TQueryMode::StoreResult;
  bool journal = true;                 // the statement goes to the journal before it is sent
  std::optional<QString> journalText;  // written in place of the statement when set
  bool reportError = true;             // a failure (also a later statement's) goes to the sink's ReportSqlError
  bool loadWarnings = false;           // the server's warnings are read afterwards
  QString successLine;                 // written to the journal when every statement succeeded
  // The text may hold several statements (the editor's typed text); everything else the
  // program sends is one statement, and the server refuses a second one.
  bool multiStatements = false;
  // Reads the first result's rows while the flow still holds the connection. The flow then
  // frees them and reads every later result of the text, so a later statement's failure
  // is known (laterError) when Run returns. With this set, TStatementResult::rows stays
  // empty. Without it, rows of a UseResult run are the caller's to read and free.
  std::function<void(TMysqlResult& rows)> readRows;
};

// What one statement (or text of statements) brought back. ok() is false when the first
// statement failed; laterError is set when it ran but a later statement of the text, or
// reading its rows, failed.
struct TStatementResult {
  TSqlError error;
  TSqlError laterError;
  std::unique_ptr<TMysqlResult> rows;  // when the statement returned a result set
  bool hadRows = false;                // it returned one (also when readRows took it)
  quint64 affectedRows = 0;            // when it did not
  qint64 elapsedMs = 0;
  // RunEach: the statement of the text (counted from 0) this result belongs to; on the
  // whole run, the statement that failed, or the number of statements when none did.
  int statement = 0;
  bool ok() const { return !error.IsSet(); }
  // Every statement of the text succeeded.
  bool Clean() const { return ok() && !laterError.IsSet(); }
  // The first failure of the run, if any.
  const TSqlError& Failure() const { return error.IsSet() ? error : laterError; }
};

// The one path every statement of the program takes to the server: journal before
// sending, send, read rows or the affected count, report a failure with its error as a
// value, load the warnings, write the success line. Waiting, the busy state and Stop
// belong here and nowhere else. Owned by the session, over the session's client (a test
// or a tool window may make one over a client of its own).
class TStatementFlow final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TStatementFlow)

 public:
  explicit TStatementFlow(TMysqlClient* client, QObject* parent = nullptr);
  ~TStatementFlow() override;

  TMysqlClient* Client() const { return m_client; }
  // nullptr: nothing is journalled or reported (errors still come back as values).
  void SetSink(TStatementSink* sink) { m_sink = sink; }
  TStatementSink* Sink() const { return m_sink; }
  // Applied to every failed statement's error text before it is reported or handed back
  // (the session hides the statement's password literals with it, as the server's
  // message may quote them).
  using TErrorFilter = std::function<QString(const QString& errorText, const QString& statement)>;
  void SetErrorFilter(TErrorFilter filter) { m_errorFilter = std::move(filter); }

  TStatementResult Run(const QString& sql, const TStatementOptions& options = {});
  // Run for a statement already in the connection's character set (one that carries
  // bytes which are no text); shown stands for it in the journal and in error reports.
  TStatementResult RunEncoded(const QByteArray& statement, const QString& shown, const TStatementOptions& options = {});
  // Runs a text of one or more statements and hands each statement's result to each, in
  // order, as it arrives: its rows through options.readRows (freed before the next
  // statement's are read), or its affected count, with its own time. The server runs no
  // statement after a failing one: the returned result then has the error, and statement
  // says which one failed. Journal, report, warnings and success line as for Run.
  TStatementResult RunEach(const QString& sql, const TStatementOptions& options,
                           const std::function<void(const TStatementResult&)>& each);
  // Run without journal, report or warnings: the program's own reads (server
  // information, warnings, variables), whose failure only leaves a part empty.
  TStatementResult Read(const QString& sql);

  // The protocol's own commands, which are statements all the same as far as the
  // connection is concerned: one at a time, through here. Errors come back as values and
  // are neither journalled nor reported.
  TSqlError SelectDatabase(const QString& database);
  TSqlError ChangeUser(const QString& user, const QString& password);
  QString Statistics(TSqlError* error = nullptr);

  bool Busy() const { return m_busy; }

  // "Stop": the running statement is cancelled. The server is told over a short-lived
  // second connection with the same account and route (KILL QUERY); when that cannot
  // reach it within stopTimeoutSeconds, the connection is given up on this side. The
  // statement then ends with kErrorStatementStopped (or as a lost connection), the
  // journal says so, and rows read so far are dropped. Nothing happens when no
  // statement runs, nor once the server has sent everything (the statement ended while
  // the window was busy elsewhere: its result stands). Returns at once while the
  // statement is still ending.
  void Stop(int stopTimeoutSeconds = 3);
  // Stop was asked for the running statement.
  bool Stopping() const { return m_stopping; }
  // A statement was refused because another one was running (the refusal is journalled,
  // never shown as a dialog).
  static bool IsBusyRefusal(const TSqlError& error);
  // The statement ended because the user stopped it (the journal already says so).
  static bool IsStopped(const TSqlError& error) { return error.number == kErrorStatementStopped; }

 signals:
  void BusyChanged(bool busy);
  // A statement found the connection gone (server away, killed, lost, given up); the
  // client is disconnected by then. Emitted once per statement, after it ended.
  void ConnectionLost(const TSqlError& error);

 private:
  TSqlError CheckReady() const;
  TStatementResult RunOne(const QString* sql, const QByteArray* encoded, const QString& shown,
                          const TStatementOptions& options);
  // After the statement's steps, still busy: a stop turns the outcome into a
  // cancellation (true when it did). rowsCut: rows were being read when it came.
  bool ApplyStop(TSqlError& error, bool rowsCut, quint64 rowsRead);
  // After the busy scope: tells the window of a lost connection.
  void AfterStatement(const TSqlError& error);
  void Filter(TSqlError& error, const QString& statement) const;

  TMysqlClient* m_client;
  TStatementSink* m_sink = nullptr;
  TErrorFilter m_errorFilter;
  bool m_busy = false;
  bool m_stopping = false;
};
