#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "admin/service_watcher.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "MySQL Services" dialog: the local MySQL services with their state, and Start,
// Stop, Pause and Resume for the selected one (through tollhaven, with raised rights when
// this user has none). Watches the selected service while open.
class TfrmServices final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmServices)

 public:
  explicit TfrmServices(QWidget* parent = nullptr);
  // Lists the services; false (after the message) when the service manager does not answer.
  bool Fill();
  QTreeWidget* List() const { return m_list; }
  // Sends a control to the selected service and waits for tollhaven.
  void RunControl(TServiceControl control);

 private:
  void SelectRow(QTreeWidgetItem* item);
  void OnStateReported(const QString& service, int state);
  void EnableButtons(int state);

  ServiceWatcher* m_watcher;
  QTreeWidget* m_list;
  QPushButton* m_buttons[4];
  int m_lastState = -1;
};

// The "MySQL service not available" dialog: the stopped local MySQL services, started or
// stopped directly, and OK once the chosen one runs.
class TfrmRequestService final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmRequestService)

 public:
  TfrmRequestService(QWidget* parent, const QList<TServiceInfo>& services);
  QComboBox* Services() const { return m_combo; }

 private:
  void OnSelected();
  void ShowState(const QString& name, int state);
  void Control(TServiceControl control);

  ServiceWatcher* m_watcher;
  QComboBox* m_combo;
  QLabel* m_picture;
  QLabel* m_status;
  QPushButton* m_start;
  QPushButton* m_stop;
  QPushButton* m_ok;
  int m_lastState = -1;
};

// Runs a control of a service through tollhaven (with raised rights where needed); false
// after telling the user when it failed.
bool RunTollhaven(QWidget* parent, TServiceControl control, const QString& service);

// The start page's service tiles: one per local MySQL service.
struct TServiceTile {
  QString name;
  QString line1;  // "Display name: ..."
  QString line2;  // the state text
  bool running = false;
};
QList<TServiceTile> ServiceTiles();
// A service tile activated: stops a running service, starts any other, and waits until
// it left the pending state. Returns the final state.
int ToggleServiceTile(QWidget* parent, const QString& name, bool running);

// After a connect to a server on this machine failed: when the service manager lists
// MySQL services and none runs, the "MySQL service not available" dialog offers to start
// one. True when the user closed it with OK or Ignore: the caller tries again. (A local
// server that is no service, started by hand or in a container, is reached without it.)
bool RequestLocalService(QWidget* parent, const QString& host, bool tunnelled);
