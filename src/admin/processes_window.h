#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTimer;
class TMysqlClient;
class TProcessListModel;
class TSession;
class TStatementFlow;
class TWorkbench;

// "Processes": the server's process list (SHOW FULL PROCESSLIST), sortable, refreshed on
// demand or every 1 or 5 seconds, with "Kill query" and "Kill connection" for the
// selected rows. It reads over a connection of its own (same account and route as the
// window's), so the window's connection stays free for the user's statements; kills are
// journalled and their failures reported through the workbench. Owned by the server
// area; closed with the window's connection.
class TProcessesWindow final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TProcessesWindow)

 public:
  TProcessesWindow(TSession& session, TWorkbench& workbench, QWidget* parent = nullptr);
  ~TProcessesWindow() override;

  // Opens its own connection (when not open yet) and reads the list; false when the
  // server could not be reached (the status line says why).
  bool Refresh();
  // Kills the selected rows' statements (queryOnly) or connections after the user
  // confirmed; the window's own connection and this window's are refused.
  void KillSelected(bool queryOnly);
  // 0 (off), 1000 or 5000.
  void SetInterval(int milliseconds);

  TProcessListModel* Model() const { return m_model; }
  QTableView* View() const { return m_view; }
  QComboBox* IntervalBox() const { return m_interval; }
  QLabel* StatusLine() const { return m_status; }
  quint64 OwnConnectionId() const;

 private:
  QList<quint64> SelectedIds() const;
  void UpdateButtons();

  TSession& m_session;
  TWorkbench& m_workbench;
  std::unique_ptr<TMysqlClient> m_client;
  std::unique_ptr<TStatementFlow> m_flow;
  TProcessListModel* m_model = nullptr;
  QSortFilterProxyModel* m_sorted = nullptr;
  QTableView* m_view = nullptr;
  QComboBox* m_interval = nullptr;
  QLabel* m_status = nullptr;
  QPushButton* m_killQuery = nullptr;
  QPushButton* m_killConnection = nullptr;
  QTimer* m_timer = nullptr;
};
