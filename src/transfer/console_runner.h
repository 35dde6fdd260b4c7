#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "core/client_tool.h"
#include "transfer/tool_commands.h"

// How a tool run ended.
struct TToolResult {
  QString program;
  TClientToolOutcome outcome;
  int errorLines = 0;  // "ERROR ..." lines of a tool that goes on after errors
  QString lastErrorLine;
  QString error;  // empty when the run succeeded: what failed, with the tool's last message
  bool Succeeded() const { return error.isEmpty(); }
};

// The console runner: runs one client tool at a time in the background and relays what
// it writes into the journal. The main window's transfer area owns the one instance and
// reuses it for every run. Each start journals the command line (never the password,
// which reaches the tool through its private option file); the output lines follow in
// batches (a chatty tool never holds the window up), then ">Done". A run is checked by
// its exit code and, for a file run with --force, by the tool's error lines. A dump
// writes a temporary file beside its target, renamed over the target only when the tool
// succeeded, so a failed or stopped dump never replaces an earlier good file. The tool
// leads its own process group, which Stop ends.
class TConsoleRunner final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TConsoleRunner)

 public:
  explicit TConsoleRunner(QObject* parent = nullptr);
  ~TConsoleRunner() override;

  bool Running() const { return m_running; }
  // Starts a run. False, with *error, when a tool runs already or the run cannot be set
  // up (its folder unwritable, the password too long); nothing is journalled then.
  bool Start(const TToolJob& job, QString* error);
  // Serves the event loop until the running tool has ended (at once when none runs); the
  // result of the last run.
  TToolResult Wait();
  // Ends the running tool and what it started (its process group); the run fails as stopped.
  void Stop();
  const TToolResult& LastResult() const { return m_result; }

 signals:
  // Lines for the journal, in order.
  void Lines(const QStringList& lines);
  // Bytes written so far for a dump, or of the input file read for a restore (total is
  // the file's size; 0 when unknown).
  void Progress(qint64 done, qint64 total);
  void Finished(const TToolResult& result);

 private:
  void ReadChannel(QProcess::ProcessChannel channel, bool atEnd);
  void AddLine(const QString& line, bool fromError);
  void FlushLines();
  void ReportProgress();
  void Finish(bool failedToStart);
  bool CommitResultFile(QString* error);
  void SignalGroup(int signal);

  std::unique_ptr<QProcess> m_process;
  std::unique_ptr<TClientToolProcess> m_setup;
  TToolJob m_job;
  QString m_tempFile;  // the dump's temporary file beside its target
  QStringList m_pending;
  QTimer m_flushTimer;
  QTimer m_progressTimer;
  TToolResult m_result;
  qint64 m_inputSize = 0;
  bool m_running = false;
  bool m_stopped = false;
};
