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

 private:
  bool& m_flag;
  TStatementFlow* m_flow;
};

}  // namespace

TStatementFlow::TStatementFlow(TMysqlClient* client, QObject* parent) : QObject(parent), m_client(client) {}

TStatementFlow::~TStatementFlow() = default;

TStatementResult TStatementFlow::Run(const QString& sql, const TStatementOptions& options) {
  TStatementResult outcome;
  if (options.journal && m_sink) m_sink->Journal(sql);
  if (!m_client || !m_client->Connected()) {
    outcome.error = TSqlError{2006, QStringLiteral("HY000"), QStringLiteral("Not connected to a server")};
  } else if (m_busy) {
    // The connection serves one statement at a time.
    outcome.error = TSqlError{0, QStringLiteral("HY000"), QStringLiteral("The connection is busy with another statement")};
  } else {
    TBusyScope busy(m_busy, this);
    QElapsedTimer timer;
    timer.start();
    m_client->ClearError();
    const bool ok = m_client->Query(sql, options.mode, &outcome.rows);
    if (ok && !outcome.rows) outcome.affectedRows = m_client->AffectedRows();
    outcome.elapsedMs = timer.elapsed();
    if (!ok) outcome.error = TSqlError{m_client->LastErrorNumber(), m_client->LastSqlState(), m_client->LastError()};
  }
  if (!outcome.ok()) {
    if (options.reportError && m_sink) m_sink->ReportSqlError(sql, outcome.error);
  } else if (!options.successLine.isEmpty() && m_sink) {
    m_sink->Journal(options.successLine);
  }
  if (options.loadWarnings && m_sink) m_sink->LoadWarnings();
  return outcome;
}
