#pragma once

#include <QDialog>
#include <functional>

#include "admin/maintenance_options.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QTabWidget;

// The maintenance dialog of Tools > Check, Repair, Analyze and Optimize: the databases
// and tables to work on ("Main") and the tool's options ("Advanced"). In settings mode the
// "Main" page is hidden and the options are the operation's stored defaults ("Defaults").
// Made for one use by the server area.
class TfrmMaintenance final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmMaintenance)

 public:
  using TTablesOf = std::function<QStringList(const QString& database)>;
  // Run mode: the databases, the one to select, its tables (tablesOf) and the table to
  // select.
  TfrmMaintenance(TMaintenanceOp op, const TMaintenanceOptions& options, const QStringList& databases,
                  const QString& database, const TTablesOf& tablesOf, const QString& table, QWidget* parent = nullptr);
  // Settings mode.
  TfrmMaintenance(TMaintenanceOp op, const TMaintenanceOptions& options, QWidget* parent = nullptr);

  TMaintenanceOptions Options() const;
  TMaintenanceTargets Targets() const;

  QListWidget* DatabaseList() const { return m_databases; }
  QListWidget* TableList() const { return m_tables; }
  QCheckBox* AllDatabasesBox() const { return m_all; }
  QTabWidget* Pages() const { return m_pages; }

 private:
  void Build(TMaintenanceOp op, bool settings, const TMaintenanceOptions& options);
  void FillTables(const QString& select);

  TTablesOf m_tablesOf;
  QTabWidget* m_pages = nullptr;
  QListWidget* m_databases = nullptr;
  QListWidget* m_tables = nullptr;
  QCheckBox* m_all = nullptr;
  QCheckBox* m_ignoreErrors = nullptr;
  QCheckBox* m_autoFix = nullptr;
  QCheckBox* m_compression = nullptr;
  QCheckBox* m_changedOnly = nullptr;
  QCheckBox* m_useFrm = nullptr;
  QButtonGroup* m_output = nullptr;
  QButtonGroup* m_amount = nullptr;
};

// The window title of an operation ("Check"), and of its settings mode ("Check settings").
QString MaintenanceTitle(TMaintenanceOp op, bool settings);
