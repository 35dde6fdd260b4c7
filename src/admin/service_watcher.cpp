/*
 * Talks to systemd through systemctl to list MySQL and MariaDB service units, read their state and
 * control them. It also holds pure helpers that map systemctl's fields and tollhaven's exit codes
 * to the program's service states and texts. ServiceWatcher offers blocking calls (ListServices,
 * QueryState, Control, Poll) and a timer-driven poll that runs systemctl show asynchronously,
 * reporting each result through StateReported. OpenService must succeed first, since Control, Poll
 * and the timed poll all work on the m_current it sets.
 */
#include "admin/service_watcher.h"

#include <QProcess>
#include <algorithm>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>

#include "admin/systemctl_statements.h"
#include "core/catalog.h"

namespace {

// A service manager answers in well under a second; a hung one must not hold the window
// for long.
constexpr int kSystemctlTimeoutMs = 15000;

// err holds systemctl's trimmed standard error, or QProcess's error string when the program did
// not start or finish.
struct TRun {
  int exitCode = -1;  // -1: not started, crashed or timed out
  QString out;
  QString err;
};

// Blocking: waits up to kSystemctlTimeoutMs to start and as long again to finish. Standard input
// is closed at once so a command reading it cannot wait. On timeout the process is killed and
// reaped and exitCode stays -1; a crash leaves -1 too, since only a normal exit copies the code.
TRun RunSystemctl(const QStringList& arguments) {
  TRun run;
  QProcess process;
  process.start(SystemctlProgram(), arguments);
  if (!process.waitForStarted(kSystemctlTimeoutMs)) {
    run.err = process.errorString();
    return run;
  }
  process.closeWriteChannel();
  if (!process.waitForFinished(kSystemctlTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.err = process.errorString();
    return run;
  }
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

// The unit names of list-units/list-unit-files output (first column; a failed unit's
// line may begin with a marker).
QStringList UnitNamesOf(const QString& listing) {
  QStringList names;
  // The first word of a line holding a dot counts as the line's name; lines without one add
  // nothing, and IsMySqlServiceName later drops words that are no MySQL service.
  for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    for (const QString& word : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
      if (word.contains(QLatin1Char('.'))) {
        names << word;
        break;
      }
    }
  }
  return names;
}

}  // namespace

// A non-empty WENDLE_SYSTEMCTL environment variable names the program to run instead of systemctl;
// both the blocking runs and the timed poll take the program from here.
QString SystemctlProgram() {
  const QString stub = qEnvironmentVariable("WENDLE_SYSTEMCTL");
  return stub.isEmpty() ? QStringLiteral("systemctl") : stub;
}

bool IsMySqlServiceName(const QString& name) {
  static const QRegularExpression kShape(
      QStringLiteral("^(?i:mysql|mariadb)[A-Za-z0-9:_.\\\\-]*(@[A-Za-z0-9:_.\\\\-]+)?(\\.service)?$"));
  return name.size() <= 255 && kShape.match(name).hasMatch();
}

// Active states are split by freezer state into paused, pausing, thawing or running; inactive and
// failed both count as stopped, so a failed unit is offered Start; any other value is unknown.
int ServiceStateOf(const QString& activeState, const QString& freezerState) {
  if (activeState == QLatin1String("active") || activeState == QLatin1String("reloading") ||
      activeState == QLatin1String("refreshing")) {
    if (freezerState == QLatin1String("frozen")) return ssPaused;
    if (freezerState == QLatin1String("freezing")) return ssPausePending;
    if (freezerState == QLatin1String("thawing")) return ssContinuePending;
    return ssRunning;
  }
  if (activeState == QLatin1String("inactive") || activeState == QLatin1String("failed")) return ssStopped;
  if (activeState == QLatin1String("activating")) return ssStartPending;
  if (activeState == QLatin1String("deactivating")) return ssStopPending;
  return ssUnknown;
}

QString ServiceStateText(int state) {
  static const char* const kKeys[] = {"statUnknownState",    "statStopped",      "statStartPending",
                                      "statStopPending",     "statRunning",      "statContinuePending",
                                      "statPausePending",    "statPaused"};
  // The state value itself indexes kKeys, so the keys follow the state constants' order; anything
  // outside ssStopped..ssPaused gets the first key.
  return Catalog::Text(state >= ssStopped && state <= ssPaused ? kKeys[state] : kKeys[0]);
}

QString TollhavenSwitch(TServiceControl control) {
  switch (control) {
    case TServiceControl::Start: return QStringLiteral("--start");
    case TServiceControl::Stop: return QStringLiteral("--stop");
    case TServiceControl::Suspend: return QStringLiteral("--suspend");
    case TServiceControl::Resume: return QStringLiteral("--resume");
  }
  return QString();
}

QString TollhavenExitText(int code) {
  struct Entry {
    int code;
    const char* text;
  };
  static const Entry kTexts[] = {
      {100, "Command line parameters are not specified"},
      {101, "Can't open service"},
      {102, "Can't start service"},
      {103, "Can't stop service"},
      {104, "Can't suspend service"},
      {105, "Can't resume service"},
      {106, "Wrong parameters amount"},
      {107, "Unknown command line parameter"},
      {200, "The requested access was denied or specified service control manager database handle does not have "
            "access to the service"},
      {201, "The specified handle is invalid"},
      {202, "The service binary file could not be found"},
      {203, "An instance of the service is already running"},
      {204, "The database is locked"},
      {205, "The service depends on a service that does not exist or has been marked for deletion"},
      {206, "The service depends on another service that has failed to start"},
      {207, "The service has been disabled"},
      {208, "The service could not be logged on"},
      {209, "The service has been marked for deletion"},
      {210, "A thread could not be created for the Win32 service"},
      {211, "The service did not respond to the start request in a timely fashion"},
      {301, "The specified database does not exist"},
      {302, "A parameter that was specified is invalid"},
      {303, "The specified service name is invalid"},
      {305, "The specified service does not exist"},
      {306, "The requested control code cannot be sent to the service because the state of the service is stopped "
            "or pending"},
      {307, "The service has not been started"},
      {308, "The requested control code is not valid, or it is unacceptable to the service"},
      {309, "The service cannot be stopped because other running services are dependent on it."},
      {400, "Unknown error"},
  };
  // Empty string for a code not in the table.
  for (const Entry& e : kTexts)
    if (e.code == code) return QString::fromLatin1(e.text);
  return QString();
}

int TollhavenCodeOfStatus(int status) {
  if (status == 120) return 400;
  // Status 120 maps to 400 and 111 to 119 move up by 190, so 111 becomes 301; every other status
  // is kept.
  return status >= 111 && status <= 119 ? status + 190 : status;
}

// Reads systemctl show output as blocks of key=value lines, closed by a blank line, by a new Id
// line or by the end. A block is kept only with an Id, a LoadState other than not-found and an Id
// that IsMySqlServiceName accepts; other keys are ignored and a value keeps everything after the
// first "=".
QList<TServiceInfo> ParseServiceBlocks(const QString& showOutput) {
  QList<TServiceInfo> services;
  QString id, description, load, active, freezer;
  const auto flush = [&] {
    if (!id.isEmpty() && load != QLatin1String("not-found") && IsMySqlServiceName(id))
      services.append({id, description, ServiceStateOf(active, freezer)});
    id.clear(), description.clear(), load.clear(), active.clear(), freezer.clear();
  };
  for (const QString& raw : showOutput.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) {
      flush();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QStringView key = QStringView(line).left(eq);
    const QString value = line.mid(eq + 1);
    if (key == u"Id") {
      // A second Id without a blank line in between closes the previous block first.
      if (!id.isEmpty()) flush();
      id = value;
    } else if (key == u"Description") {
      description = value;
    } else if (key == u"LoadState") {
      load = value;
    } else if (key == u"ActiveState") {
      active = value;
    } else if (key == u"FreezerState") {
      freezer = value;
    }
  }
  flush();
  return services;
}

ServiceWatcher::ServiceWatcher(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
  connect(m_timer, &QTimer::timeout, this, &ServiceWatcher::PollStep);
}

ServiceWatcher::~ServiceWatcher() { StopPolling(); }

// True only when systemctl --version starts and exits with 0.
bool ServiceWatcher::ManagerAvailable() {
  return RunSystemctl({QStringLiteral("--version")}).exitCode == 0;
}

// ok is set once list-units succeeded, even when list-unit-files failed (its names are then left
// out), no MySQL name turned up or the show call fails. Template names holding "@." and duplicates
// are dropped, one show call reads all states, and the result is sorted by name ignoring case.
QList<TServiceInfo> ServiceWatcher::ListServices(bool* ok) {
  if (ok) *ok = false;
  const TRun units = RunSystemctl(SystemctlListArguments(false));
  if (units.exitCode != 0) return {};
  const TRun files = RunSystemctl(SystemctlListArguments(true));
  QStringList names;
  for (const QString& name : UnitNamesOf(units.out) + (files.exitCode == 0 ? UnitNamesOf(files.out) : QStringList()))
    if (IsMySqlServiceName(name) && !name.contains(QLatin1String("@.")) && !names.contains(name)) names << name;
  if (ok) *ok = true;
  if (names.isEmpty()) return {};
  const TRun show = RunSystemctl(SystemctlShowArguments(names));
  if (show.exitCode != 0) return {};
  QList<TServiceInfo> services = ParseServiceBlocks(show.out);
  std::sort(services.begin(), services.end(),
            [](const TServiceInfo& a, const TServiceInfo& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
  return services;
}

bool ServiceWatcher::MySqlServiceRunning() {
  const QList<TServiceInfo> services = ListServices();
  return std::any_of(services.begin(), services.end(), [](const TServiceInfo& s) { return s.state == ssRunning; });
}

// A name that IsMySqlServiceName refuses never reaches systemctl; ok is set only when show
// returned a kept block.
int ServiceWatcher::QueryState(const QString& name, bool* ok) {
  if (ok) *ok = false;
  if (!IsMySqlServiceName(name)) return ssUnknown;
  const TRun show = RunSystemctl(SystemctlShowArguments({name}));
  const QList<TServiceInfo> found = show.exitCode == 0 ? ParseServiceBlocks(show.out) : QList<TServiceInfo>();
  if (found.isEmpty()) return ssUnknown;
  if (ok) *ok = true;
  return found.first().state;
}

// A failed open clears m_current, so Control refuses and polls report nothing until another open
// succeeds.
bool ServiceWatcher::OpenService(const QString& name) {
  bool ok = false;
  QueryState(name, &ok);
  m_current = ok ? name : QString();
  return ok;
}

// On failure the error is systemctl's standard error or, when that is empty, the table's text for
// code 400.
bool ServiceWatcher::Control(TServiceControl control, QString* error) {
  if (m_current.isEmpty()) {
    if (error) *error = Catalog::Format("msgCannotOpenService", {m_current});
    return false;
  }
  const TRun run = RunSystemctl(SystemctlControlArguments(control, m_current, true));
  if (run.exitCode == 0) return true;
  if (error) *error = run.err.isEmpty() ? TollhavenExitText(400) : run.err;
  return false;
}

// Polls once at once so the first state arrives without waiting a whole interval.
void ServiceWatcher::StartPolling(int intervalMs) {
  m_timer->start(intervalMs);
  PollStep();
}

// Disconnects before killing so the killed process cannot reach PollFinished and report ssUnknown;
// it then waits for the process and deletes it at once. The destructor calls this too.
void ServiceWatcher::StopPolling() {
  m_timer->stop();
  if (m_poll) {
    m_poll->disconnect(this);
    m_poll->kill();
    m_poll->waitForFinished();
    delete m_poll;
    m_poll = nullptr;
  }
}

// Blocking query that also emits StateReported, so listening dialogs update at once as well as the
// caller getting the state.
int ServiceWatcher::Poll() {
  if (m_current.isEmpty()) return ssUnknown;
  const int state = QueryState(m_current);
  emit StateReported(m_current, state);
  return state;
}

void ServiceWatcher::PollStep() {
  // One poll at a time: a slow manager makes the polls sparser, never piles them up.
  if (m_poll || m_current.isEmpty()) return;
  m_poll = new QProcess(this);
  // The process carries the service it asked about, so PollFinished drops a result that arrives
  // after OpenService switched services.
  m_poll->setProperty("service", m_current);
  connect(m_poll, &QProcess::finished, this, &ServiceWatcher::PollFinished);
  // A process that failed to start emits no finished signal, so that error is routed to
  // PollFinished here.
  connect(m_poll, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) PollFinished();
  });
  m_poll->start(SystemctlProgram(), SystemctlShowArguments({m_current}));
}

// The null check makes a second call for the same process do nothing. A crash, a nonzero exit or a
// start failure reports ssUnknown. The process is freed with deleteLater because this runs from
// its own signal.
void ServiceWatcher::PollFinished() {
  QProcess* poll = m_poll;
  if (!poll) return;
  m_poll = nullptr;
  const QString service = poll->property("service").toString();
  const bool answered = poll->exitStatus() == QProcess::NormalExit && poll->exitCode() == 0 &&
                        poll->error() != QProcess::FailedToStart;
  const QList<TServiceInfo> found =
      answered ? ParseServiceBlocks(QString::fromLocal8Bit(poll->readAllStandardOutput())) : QList<TServiceInfo>();
  poll->deleteLater();
  if (service == m_current) emit StateReported(service, found.isEmpty() ? ssUnknown : found.first().state);
}

// Start only for stopped, Stop and Pause only for running, Resume only for paused; pending and
// unknown states turn all four off.
TServiceButtons ServiceButtonsFor(int state) {
  TServiceButtons on;
  on.start = state == ssStopped;
  on.stop = on.pause = state == ssRunning;
  on.resume = state == ssPaused;
  return on;
}

// After trimming and lowering, an empty host, localhost, ::1 and any 127. address count as local;
// a tunnelled connection never does, whatever its host.
bool IsLocalServerHost(const QString& host, bool tunnelled) {
  if (tunnelled) return false;
  const QString h = host.trimmed().toLower();
  return h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("::1") ||
         h.startsWith(QLatin1String("127."));
}
