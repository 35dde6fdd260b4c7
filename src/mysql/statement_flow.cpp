#include "mysql/statement_flow.h"

#include <QElapsedTimer>

namespace {

// Keeps the busy flag up for the length of one statement, whatever way it ends.
class TBusyScope {
 public:
  TBusyScope(bool& flag, bool& stopping, TStatementFlow* flow) : m_flag(flag), m_stopping(stopping), m_flow(flow) {
    m_flag = true;
    m_stopping = false;
    emit m_flow->BusyChanged(true);
  }
  ~TBusyScope() {
    m_flag = false;
    m_stopping = false;
    emit m_flow->BusyChanged(false);
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  bool& m_flag;
  bool& m_stopping;
  TStatementFlow* m_flow;
};

// Lets RunEach read every result of its text, and lets the client drop later results
// again for every other statement, however the run ends.
class TKeepLaterResults {
 public:
  explicit TKeepLaterResults(TMysqlClient* client) : m_client(client) { m_client->SetKeepLaterResults(true); }
  ~TKeepLaterResults() { m_client->SetKeepLaterResults(false); }
  TKeepLaterResults(const TKeepLaterResults&) = delete;
  TKeepLaterResults& operator=(const TKeepLaterResults&) = delete;

 private:
  TMysqlClient* m_client;
};

}  // namespace

TStatementFlow::TStatementFlow(TMysqlClient* client, QObject* parent) : QObject(parent), m_client(client) {}

TStatementFlow::~TStatementFlow() = default;

namespace {

constexpr unsigned int kBusyRefusal = 2014;
const char kBusyText[] = "The connection is busy with another statement; this one was not run";

}  // namespace

TSqlError TStatementFlow::CheckReady() const {
  // The connection serves one statement at a time.
  if (m_busy || (m_client && m_client->Busy()))
    return TSqlError{kBusyRefusal, QStringLiteral("HY000"), QString::fromLatin1(kBusyText)};
  if (!m_client || !m_client->Connected())
    return TSqlError{2006, QStringLiteral("HY000"), QStringLiteral("Not connected to a server")};
  return {};
}

bool TStatementFlow::IsBusyRefusal(const TSqlError& error) {
  return error.number == kBusyRefusal && error.text == QLatin1String(kBusyText);
}

void TStatementFlow::Stop(int stopTimeoutSeconds) {
  if (!m_busy || m_stopping || !m_client) return;
  // Everything the server had to send is here: the statement is over, its result stands.
  if (!m_client->ServerWorking()) return;
  m_stopping = true;
  m_client->RequestStop();
  if (m_sink) m_sink->Journal(QStringLiteral(">Stop: cancelling the statement..."));
  const TSqlError error = m_client->KillRunningQuery(stopTimeoutSeconds);
  // The statement may have ended (and another begun) while the server was told.
  if (!error.IsSet() || !m_busy) return;
  if (m_sink)
    m_sink->Journal(
        QStringLiteral(">The server could not be told to stop (%1); the connection is given up on this side.")
            .arg(error.text));
  m_client->Abandon();
}

bool TStatementFlow::ApplyStop(TSqlError& error, bool rowsCut, quint64 rowsRead) {
  if (!m_stopping) return false;
  if (error.IsSet() && IsConnectionLossError(error.number)) {
    // Given up (or lost meanwhile): the window offers to reconnect.
    if (m_sink) m_sink->Journal(QStringLiteral(">The statement was cancelled; the connection is closed."));
    return true;
  }
  if (!error.IsSet() && !rowsCut) {
    // The server ended the statement without an error (it had finished, or it ends an
    // interrupted statement without rows as a success): what it did stands.
    if (m_sink)
      m_sink->Journal(QStringLiteral(">The statement ended after Stop without an error; what it did stands."));
    return false;
  }
  error = TSqlError{kErrorStatementStopped, QStringLiteral("70100"), QStringLiteral("The statement was cancelled")};
  if (m_sink) {
    m_sink->Journal(QStringLiteral(">The statement was cancelled."));
    if (rowsCut)
      m_sink->Journal(QStringLiteral(">Its result was not complete (%1 rows read); it was dropped.").arg(rowsRead));
    if (m_client->InTransaction())
      m_sink->Journal(
          QStringLiteral(">The server rolled back only the cancelled statement; the transaction is still open."));
  }
  return true;
}

void TStatementFlow::AfterStatement(const TSqlError& error) {
  if (error.IsSet() && IsConnectionLossError(error.number) && m_client && !m_client->Connected())
    emit ConnectionLost(error);
}

void TStatementFlow::Filter(TSqlError& error, const QString& statement) const {
  if (m_errorFilter && !error.text.isEmpty()) error.text = m_errorFilter(error.text, statement);
}

TStatementResult TStatementFlow::Run(const QString& sql, const TStatementOptions& options) {
  return RunOne(&sql, nullptr, sql, options);
}

TStatementResult TStatementFlow::RunEncoded(const QByteArray& statement, const QString& shown,
                                            const TStatementOptions& options) {
  return RunOne(nullptr, &statement, shown, options);
}

TStatementResult TStatementFlow::RunOne(const QString* text, const QByteArray* encoded, const QString& sql,
                                        const TStatementOptions& options) {
  TStatementResult outcome;
  if (options.journal && m_sink) m_sink->Journal(options.journalText.value_or(sql));
  outcome.error = CheckReady();
  const bool started = outcome.ok();
  bool stopped = false;
  if (started) {
    TBusyScope busy(m_busy, m_stopping, this);
    QElapsedTimer timer;
    timer.start();
    const bool ok = text ? m_client->Query(*text, options.mode, &outcome.rows, options.multiStatements)
                         : m_client->QueryEncoded(*encoded, options.mode, &outcome.rows, options.multiStatements);
    bool rowsCut = false;
    quint64 rowsRead = 0;
    if (!ok) {
      outcome.error = m_client->Error();
    } else {
      outcome.hadRows = outcome.rows != nullptr;
      if (!outcome.rows) outcome.affectedRows = m_client->AffectedRows();
      if (outcome.rows && options.readRows) {
        options.readRows(*outcome.rows);
        rowsRead = outcome.rows->RowCount();
        // Freeing reads what is left of the rows and the later statements' results.
        outcome.rows.reset();
      }
      // Rows that came while (or after) a stop was asked for are not the whole result.
      rowsCut = m_stopping && outcome.hadRows;
      // Stored rows and texts without rows had their later results read by Query; a
      // use-result handed to the caller has not, so its later errors come when it is freed.
      if (!outcome.rows || outcome.rows->IsStored()) outcome.laterError = m_client->Error();
    }
    TSqlError& failure = outcome.error.IsSet() ? outcome.error : outcome.laterError;
    if (rowsCut) {
      outcome.error = outcome.laterError.IsSet() ? outcome.laterError : TSqlError{};
      outcome.laterError = {};
    }
    stopped = ApplyStop(rowsCut ? outcome.error : failure, rowsCut, rowsRead);
    if (stopped) outcome.rows.reset();
    outcome.elapsedMs = timer.elapsed();
    // A long read ends with the window served, before the caller shows what came.
    m_client->ServeIfDue(5);
  }
  Filter(outcome.error, sql);
  Filter(outcome.laterError, sql);
  if (IsBusyRefusal(outcome.error)) {
    if (m_sink && options.reportError) m_sink->Journal(outcome.error.text);
  } else if (!outcome.Clean()) {
    if (options.reportError && m_sink && !stopped) m_sink->ReportSqlError(sql, outcome.Failure());
  } else if (!options.successLine.isEmpty() && m_sink) {
    m_sink->Journal(options.successLine);
  }
  if (options.loadWarnings && m_sink && m_client->Connected()) m_sink->LoadWarnings();
  if (started) AfterStatement(outcome.Failure());
  return outcome;
}

TStatementResult TStatementFlow::RunEach(const QString& sql, const TStatementOptions& options,
                                         const std::function<void(const TStatementResult&)>& each) {
  TStatementResult total;
  if (options.journal && m_sink) m_sink->Journal(options.journalText.value_or(sql));
  total.error = CheckReady();
  const bool started = total.ok();
  bool stopped = false;
  if (started) {
    TBusyScope busy(m_busy, m_stopping, this);
    TKeepLaterResults keep(m_client);
    QElapsedTimer all, one;
    all.start();
    one.start();
    std::unique_ptr<TMysqlResult> rows;
    bool ok = m_client->Query(sql, options.mode, &rows, options.multiStatements);
    for (int index = 0;; ++index) {
      if (!ok) {
        // No further result and no error: every statement ran.
        total.error = m_client->Error();
        total.statement = index;
        stopped = ApplyStop(total.error, false, 0);
        break;
      }
      TStatementResult result;
      result.statement = index;
      result.hadRows = rows != nullptr;
      if (!rows) result.affectedRows = m_client->AffectedRows();
      if (rows && options.readRows) options.readRows(*rows);
      const quint64 rowsRead = rows ? rows->RowCount() : 0;
      rows.reset();  // reads what is left of the rows; a failure there is this statement's
      result.error = m_client->Error();
      const bool rowsCut = m_stopping && result.hadRows;
      if (rowsCut || (m_stopping && result.error.IsSet())) {
        if (rowsCut && !IsConnectionLossError(result.error.number)) result.error = {};
        stopped = ApplyStop(result.error, rowsCut, rowsRead);
      }
      if (result.error.IsSet()) {
        total.error = result.error;
        total.statement = index;
        break;
      }
      result.elapsedMs = one.restart();
      if (each) each(result);
      ok = m_client->NextResult(options.mode, &rows);
      if (!ok && !m_client->Error().IsSet()) {
        total.statement = index + 1;
        break;
      }
    }
    total.elapsedMs = all.elapsed();
    m_client->ServeIfDue(5);
  }
  Filter(total.error, sql);
  if (IsBusyRefusal(total.error)) {
    if (m_sink && options.reportError) m_sink->Journal(total.error.text);
  } else if (!total.ok()) {
    if (options.reportError && m_sink && !stopped) m_sink->ReportSqlError(sql, total.error);
  } else if (!options.successLine.isEmpty() && m_sink) {
    m_sink->Journal(options.successLine);
  }
  if (options.loadWarnings && m_sink && m_client->Connected()) m_sink->LoadWarnings();
  if (started) AfterStatement(total.error);
  return total;
}

TStatementResult TStatementFlow::Read(const QString& sql) {
  TStatementOptions options;
  options.journal = false;
  options.reportError = false;
  return Run(sql, options);
}

TSqlError TStatementFlow::SelectDatabase(const QString& database) {
  TSqlError error = CheckReady();
  if (error.IsSet()) return error;
  {
    TBusyScope busy(m_busy, m_stopping, this);
    if (m_client->SelectDatabase(database)) return {};
    error = m_client->Error();
  }
  AfterStatement(error);
  return error;
}

TSqlError TStatementFlow::ChangeUser(const QString& user, const QString& password) {
  TSqlError error = CheckReady();
  if (error.IsSet()) return error;
  {
    TBusyScope busy(m_busy, m_stopping, this);
    if (m_client->ChangeUser(user, password)) return {};
    error = m_client->Error();
  }
  AfterStatement(error);
  return error;
}

QString TStatementFlow::Statistics(TSqlError* error) {
  TSqlError failure = CheckReady();
  QString text;
  if (!failure.IsSet()) {
    {
      TBusyScope busy(m_busy, m_stopping, this);
      text = m_client->Statistics();
      if (text.isNull()) failure = m_client->Error();
    }
    AfterStatement(failure);
  }
  if (error) *error = failure;
  return text;
}
