#include "mysql/statement_flow.h"

#include <QElapsedTimer>

namespace {

// Keeps the busy flag up for the length of one statement, whatever way it ends.
class TBusyScope {
 public:
  TBusyScope(bool& flag, TStatementFlow* flow) : m_flag(flag), m_flow(flow) {
    m_flag = true;
    emit m_flow->BusyChanged(true);
  }
  ~TBusyScope() {
    m_flag = false;
    emit m_flow->BusyChanged(false);
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  bool& m_flag;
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

TSqlError TStatementFlow::CheckReady() const {
  if (!m_client || !m_client->Connected())
    return TSqlError{2006, QStringLiteral("HY000"), QStringLiteral("Not connected to a server")};
  // The connection serves one statement at a time.
  if (m_busy)
    return TSqlError{2014, QStringLiteral("HY000"), QStringLiteral("The connection is busy with another statement")};
  return {};
}

TStatementResult TStatementFlow::Run(const QString& sql, const TStatementOptions& options) {
  TStatementResult outcome;
  if (options.journal && m_sink) m_sink->Journal(options.journalText.value_or(sql));
  outcome.error = CheckReady();
  if (outcome.ok()) {
    TBusyScope busy(m_busy, this);
    QElapsedTimer timer;
    timer.start();
    const bool ok = m_client->Query(sql, options.mode, &outcome.rows, options.multiStatements);
    if (!ok) {
      outcome.error = m_client->Error();
    } else {
      outcome.hadRows = outcome.rows != nullptr;
      if (!outcome.rows) outcome.affectedRows = m_client->AffectedRows();
      if (outcome.rows && options.readRows) {
        options.readRows(*outcome.rows);
        // Freeing reads what is left of the rows and the later statements' results.
        outcome.rows.reset();
      }
      // Stored rows and texts without rows had their later results read by Query; a
      // use-result handed to the caller has not, so its later errors come when it is freed.
      if (!outcome.rows || outcome.rows->IsStored()) outcome.laterError = m_client->Error();
    }
    outcome.elapsedMs = timer.elapsed();
  }
  if (!outcome.Clean()) {
    if (options.reportError && m_sink) m_sink->ReportSqlError(sql, outcome.Failure());
  } else if (!options.successLine.isEmpty() && m_sink) {
    m_sink->Journal(options.successLine);
  }
  if (options.loadWarnings && m_sink) m_sink->LoadWarnings();
  return outcome;
}

TStatementResult TStatementFlow::RunEach(const QString& sql, const TStatementOptions& options,
                                         const std::function<void(const TStatementResult&)>& each) {
  TStatementResult total;
  if (options.journal && m_sink) m_sink->Journal(options.journalText.value_or(sql));
  total.error = CheckReady();
  if (total.ok()) {
    TBusyScope busy(m_busy, this);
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
        break;
      }
      TStatementResult result;
      result.statement = index;
      result.hadRows = rows != nullptr;
      if (!rows) result.affectedRows = m_client->AffectedRows();
      if (rows && options.readRows) options.readRows(*rows);
      rows.reset();  // reads what is left of the rows; a failure there is this statement's
      result.error = m_client->Error();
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
  }
  if (!total.ok()) {
    if (options.reportError && m_sink) m_sink->ReportSqlError(sql, total.error);
  } else if (!options.successLine.isEmpty() && m_sink) {
    m_sink->Journal(options.successLine);
  }
  if (options.loadWarnings && m_sink) m_sink->LoadWarnings();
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
  TBusyScope busy(m_busy, this);
  if (!m_client->SelectDatabase(database)) return m_client->Error();
  return {};
}

TSqlError TStatementFlow::ChangeUser(const QString& user, const QString& password) {
  TSqlError error = CheckReady();
  if (error.IsSet()) return error;
  TBusyScope busy(m_busy, this);
  if (!m_client->ChangeUser(user, password)) return m_client->Error();
  return {};
}

QString TStatementFlow::Statistics(TSqlError* error) {
  TSqlError failure = CheckReady();
  QString text;
  if (!failure.IsSet()) {
    TBusyScope busy(m_busy, this);
    text = m_client->Statistics();
    if (text.isNull()) failure = m_client->Error();
  }
  if (error) *error = failure;
  return text;
}
