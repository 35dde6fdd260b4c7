#pragma once

#include <QPointer>

#include "admin/maintenance_options.h"
#include "ui/area.h"

class TProcessesWindow;

// The server administration area (its commands: admin/server_commands.h): system
// variables (refresh, edit, the Info panel's menu), user datatypes, table maintenance
// through mysqlcheck, Admin > Flush and the processes window.
const TAreaDef& ServerArea();

// The window half: made once by the window, connects the commands above to their work.
class TServerArea final : public TArea {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TServerArea)

 public:
  explicit TServerArea(TAreaHost& host);
  ~TServerArea() override;
  void ConnectionChanged(bool connected) override;

  TProcessesWindow* Processes() const;

  // The maintenance dialog's settings mode: the operation's stored defaults; true when
  // they were stored.
  static bool EditMaintenanceDefaults(TMaintenanceOp op, QWidget* parent);

 private:
  void EditVariable();
  void ShowInfoMenu(const QPoint& at);
  void AddDatatype();
  void EditDatatype();
  void DropDatatype();
  QString SelectedDatatype() const;
  void ReportModelFailure(const QString& statement);
  void Flush(TCommand command);
  void RunMaintenance(TMaintenanceOp op);
  void ShowProcesses();

  QPointer<TProcessesWindow> m_processes;
};
