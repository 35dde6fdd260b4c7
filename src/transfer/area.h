#pragma once

#include <QPoint>
#include <QPointer>
#include <functional>

#include "transfer/console_runner.h"
#include "ui/area.h"

class QDropEvent;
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
  void ConnectionChanged(bool connected) override;

  void BackupDatabase();
  void RestoreDatabase();
  // Runs a job and waits for it, the window served meanwhile (drag and drop, the
  // transfer windows); a failure is reported. The result of the run.
  TToolResult RunAndWait(const TToolJob& job, const QString& caption);
  // Who the tools connect as for the window's connection.
  TToolConnection Connection() const;
  // Files dropped onto the tree, in order, with the database at the drop point (empty
  // where there is none): a database dump (.dbd) runs as it is, a table dump (.tbd) into
  // that database (or one asked for), a script (.sql) goes into the SQL editor; anything
  // else is noted in the journal. Stops after the first dump that was restored.
  void DropFiles(const QStringList& files, const QString& databaseAtDrop);
  // The dump file a drag of a database or table node carries, made in the private
  // temporary folder; empty when the dump failed (reported).
  QString MakeDragFile(const TSelectedNode& node);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using TDone = std::function<void(const TToolResult&)>;
  bool StartJob(const TToolJob& job, const QString& caption, const QString& failureText, TDone done = {});
  QStringList DatabaseNames() const;
  QStringList TableNames(const QString& database) const;
  QString AskDumpFile(bool xml);
  void WatchTree();
  bool FromTree(const QDropEvent* event) const;
  void StartFileDrag(const TSelectedNode& node);
  void RunAction(TCommand command);

  QPointer<TConsoleRunner> m_runner;
  QPointer<TToolStatus> m_status;
  QString m_failureText;
  TDone m_done;
  QPointer<QWidget> m_treeViewport;
  QPoint m_pressPoint;
  bool m_pressed = false;
  QString m_dragFile;  // the last drag's dump; removed by the next drag and at the end
};

// The area as the window's list names it.
const TAreaDef& TransferArea();
