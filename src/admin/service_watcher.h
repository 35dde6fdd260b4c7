#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;
class QTimer;

// The states a service is shown in. The numbers are the ones the dialogs and the start
// page test (1 stopped, 4 running, 7 paused); systemd's states map onto them (see
// ServiceStateOf).
enum TServiceState : int {
  ssUnknown = 0,
  ssStopped = 1,
  ssStartPending = 2,
  ssStopPending = 3,
  ssRunning = 4,
  ssContinuePending = 5,
  ssPausePending = 6,
  ssPaused = 7,
};

// One local MySQL or MariaDB service as listed.
struct TServiceInfo {
  QString name;         // the unit's name ("mariadb.service")
  QString displayName;  // its description
  int state = ssUnknown;
  bool operator==(const TServiceInfo&) const = default;
};

// What a service control command asks for.
enum class TServiceControl { Start, Stop, Suspend, Resume };

// The program that stands for the service manager: WENDLE_SYSTEMCTL when set, else
// "systemctl".
QString SystemctlProgram();
// True for the units this program lists and may touch: a service unit name (letters,
// digits, ":-_.\@", ".service" optional) beginning with "mysql" or "mariadb" in any
// letter case. Template units ("name@.service") are not services that run.
bool IsMySqlServiceName(const QString& name);
// The state of a unit from systemd's ActiveState and FreezerState.
int ServiceStateOf(const QString& activeState, const QString& freezerState);
// The catalog text of a state ("Running", "Unknown state" ...).
QString ServiceStateText(int state);
// The argument of tollhaven for a control ("--start" ...).
QString TollhavenSwitch(TServiceControl control);
// tollhaven's code from its exit status (a byte: the codes from 301 on come as 111..120).
int TollhavenCodeOfStatus(int status);
// The message of a tollhaven exit code; empty for 0 and for codes it does not have.
QString TollhavenExitText(int code);

// Reads the services from `systemctl show` output: blocks of "Key=Value" lines separated
// by empty lines, one block per unit. Units that are not MySQL services, and units
// systemd does not know (LoadState=not-found), are left out.
QList<TServiceInfo> ParseServiceBlocks(const QString& showOutput);

// The local services as the service manager reports them, and the one service the
// dialogs watch. Listing and control run systemctl and wait for it (a short local call);
// the watch polls the current service without blocking: each poll is a systemctl run of
// its own, started at most every interval, and reports the state through StateReported.
// Owned by its window (the main window keeps one for the whole run, each request dialog
// its own).
class ServiceWatcher final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ServiceWatcher)

 public:
  explicit ServiceWatcher(QObject* parent = nullptr);
  ~ServiceWatcher() override;

  // True when the service manager answers.
  bool ManagerAvailable();
  // The MySQL services, by name; empty when the manager does not answer (*ok false).
  QList<TServiceInfo> ListServices(bool* ok = nullptr);
  // True when a listed MySQL service is running.
  bool MySqlServiceRunning();
  // The state of one service now; ssUnknown when it cannot be read (*ok false).
  int QueryState(const QString& name, bool* ok = nullptr);

  // The service the watch follows; false (and no current service) when the name is not
  // a MySQL service the manager knows.
  bool OpenService(const QString& name);
  QString CurrentService() const { return m_current; }
  // Controls the current service directly (with this process's rights); the error text
  // of systemctl when it fails.
  bool Control(TServiceControl control, QString* error = nullptr);

  // Polls the current service every interval while running.
  void StartPolling(int intervalMs = 50);
  void StopPolling();
  // One poll now, waited for; reports and returns the state.
  int Poll();

 signals:
  // Every poll's outcome for the current service.
  void StateReported(const QString& service, int state);

 private:
  void PollStep();
  void PollFinished();

  QString m_current;
  QProcess* m_poll = nullptr;
  QTimer* m_timer = nullptr;
};

// Which of Start, Stop, Pause and Resume a service in a state allows.
struct TServiceButtons {
  bool start = false;
  bool stop = false;
  bool pause = false;
  bool resume = false;
  bool operator==(const TServiceButtons&) const = default;
};
TServiceButtons ServiceButtonsFor(int state);

// True for a connection that reaches a server on this machine directly (no tunnel):
// "localhost", an empty host, or a loopback address.
bool IsLocalServerHost(const QString& host, bool tunnelled);
