#pragma once

#include <QPointer>
#include <functional>

#include "transfer/console_runner.h"
#include "ui/area.h"

class TToolStatus;

// Backup and restore through the client tools: "Backup database" and "Restore database"
// in the Tools menu. It owns the window's one console runner (every tool run of the
// window goes through it, one at a time) and shows the running tool in the status bar.
class TTransferArea final : public TArea {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TTransferArea)

 public:
  explicit TTransferArea(TAreaHost& host);
  ~TTransferArea() override;

  TConsoleRunner& Runner() const { return *m_runner; }

  void BackupDatabase();
  void RestoreDatabase();
  // Runs a job and waits for it, the window served meanwhile (drag and drop, the
  // transfer windows); a failure is reported. The result of the run.
  TToolResult RunAndWait(const TToolJob& job, const QString& caption);
  // Who the tools connect as for the window's connection.
  TToolConnection Connection() const;

 private:
  using TDone = std::function<void(const TToolResult&)>;
  bool StartJob(const TToolJob& job, const QString& caption, const QString& failureText, TDone done = {});
  QStringList DatabaseNames() const;
  QStringList TableNames(const QString& database) const;
  QString AskDumpFile(bool xml);

  QPointer<TConsoleRunner> m_runner;
  QPointer<TToolStatus> m_status;
  QString m_failureText;
  TDone m_done;
};

// The area as the window's list names it.
const TAreaDef& TransferArea();
