#pragma once

#include <QObject>
#include <QString>
#include <memory>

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
  bool journal = true;      // the statement goes to the journal before it is sent
  bool reportError = true;  // a failure goes to the sink's ReportSqlError
  bool loadWarnings = false;  // the server's warnings are read afterwards
  QString successLine;      // written to the journal when the statement succeeded
};

// What one statement brought back. ok() is false when error is set.
struct TStatementResult {
  TSqlError error;
  std::unique_ptr<TMysqlResult> rows;  // when the statement returned a result set
  quint64 affectedRows = 0;            // when it did not
  qint64 elapsedMs = 0;
  bool ok() const { return !error.IsSet(); }
};

// The one path every statement of the program takes to the server: journal before
// sending, send, read rows or the affected count, report a failure with its error as a
// value, load the warnings, write the success line. Waiting, the busy state and Stop
// belong here and nowhere else. Owned by the session, over the session's client.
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

  TStatementResult Run(const QString& sql, const TStatementOptions& options = {});
  bool Busy() const { return m_busy; }

 signals:
  void BusyChanged(bool busy);

 private:
  TMysqlClient* m_client;
  TStatementSink* m_sink = nullptr;
  bool m_busy = false;
};
