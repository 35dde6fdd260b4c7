/*
 * Provides the two service dialogs and the start page's service tile helpers on top of
 * ServiceWatcher. TfrmServices lists the services, opens the selected one in its watcher and
 * updates that row and its buttons from the watcher's StateReported signal; its buttons run
 * controls through RunTollhaven. TfrmRequestService is shown by RequestLocalService only when no
 * listed service runs; it controls the chosen service through its watcher directly and enables OK
 * once that service reports running. ToggleServiceTile goes through tollhaven when raised rights
 * are needed, otherwise through a watcher, then blocks until the state leaves pending.
 */
#include "admin/service_dialogs.h"

#include <QComboBox>
#include <algorithm>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/access_dialogs.h"
#include "admin/rights_launch.h"
#include "core/catalog.h"
#include "ui/task_dialog.h"
#include "ui/window_translation.h"

namespace {

// One step for the dialogs' polling timers and for WaitWhilePending.
constexpr int kPollMs = 50;
// Item data on column 0 holding the row's last known state as an int, read back when the row is
// selected.
constexpr int kStateRole = Qt::UserRole + 1;

// Play icon for running, stop icon for every other state, pending ones included.
QPixmap StatePicture(QWidget* w, bool running) {
  return w->style()
      ->standardIcon(running ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop)
      .pixmap(32, 32);
}

// The button is owned by parent; its accessible name repeats the caption and its object name is
// the given one.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAccessibleName(caption);
  return button;
}

bool IsPending(int state) {
  return state == ssStartPending || state == ssStopPending || state == ssContinuePending ||
         state == ssPausePending;
}

// Polls the service until it leaves its pending state, serving the window meanwhile.
int WaitWhilePending(ServiceWatcher& watcher, int state) {
  // Each pass runs a local event loop for kPollMs with user input excluded, so the window repaints
  // and timers fire but no click starts another action, then asks again; the loop ends only once
  // Poll returns a non-pending state.
  while (IsPending(state)) {
    QEventLoop loop;
    QTimer::singleShot(kPollMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    state = watcher.Poll();
  }
  return state;
}

}  // namespace

// Runs tollhaven through RunWithRights with the control's switch and the service name. A launch
// that did not start shows the launcher's error as critical; a nonzero exit status is mapped by
// TollhavenCodeOfStatus to a table code and shown as a warning, so exit 115 shows the text of code
// 305.
bool RunTollhaven(QWidget* parent, TServiceControl control, const QString& service) {
  const TLaunchResult run = RunWithRights(TollhavenProgram(), {TollhavenSwitch(control), service});
  if (!run.started) {
    ShowMessage(parent, QMessageBox::Critical, run.error);
    return false;
  }
  if (run.exitCode != 0) {
    ShowMessage(parent, QMessageBox::Warning, TollhavenExitText(TollhavenCodeOfStatus(run.exitCode)));
    return false;
  }
  return true;
}

// All four control buttons start disabled until a row is selected; each lambda captures its own
// control from controls, whose order matches m_buttons. Buttons get the shield icon when
// NeedsRaisedRights says so. The watcher is a child of the dialog, and its destructor stops
// polling.
TfrmServices::TfrmServices(QWidget* parent) : QDialog(parent), m_watcher(new ServiceWatcher(this)) {
  setObjectName(QStringLiteral("frmServices"));
  setWindowTitle(QStringLiteral("MySQL Services"));
  resize(560, 320);
  auto* layout = new QVBoxLayout(this);
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("lvServices"));
  m_list->setAccessibleName(QStringLiteral("Services"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({Catalog::Text("cptServiceName"), Catalog::Text("cptDisplayName"),
                           Catalog::Text("cptServiceStatus")});
  layout->addWidget(m_list);
  auto* row = new QHBoxLayout;
  m_buttons[0] = MakeButton(this, "btnStart", QStringLiteral("Start"));
  m_buttons[1] = MakeButton(this, "btnStop", QStringLiteral("Stop"));
  m_buttons[2] = MakeButton(this, "btnPause", QStringLiteral("Pause"));
  m_buttons[3] = MakeButton(this, "btnResume", QStringLiteral("Resume"));
  const TServiceControl controls[] = {TServiceControl::Start, TServiceControl::Stop, TServiceControl::Suspend,
                                      TServiceControl::Resume};
  const bool shield = NeedsRaisedRights();
  for (int i = 0; i < 4; ++i) {
    m_buttons[i]->setEnabled(false);
    if (shield) m_buttons[i]->setIcon(ShieldIcon());
    connect(m_buttons[i], &QPushButton::clicked, this, [this, c = controls[i]] { RunControl(c); });
    row->addWidget(m_buttons[i]);
  }
  row->addStretch();
  auto* close = MakeButton(this, "btnClose", QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  layout->addLayout(row);
  connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { SelectRow(item); });
  // Keyboard moves change the current item without a click, so both signals lead to SelectRow; the
  // null current item sent after clear() is ignored.
  connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) SelectRow(item);
  });
  connect(m_watcher, &ServiceWatcher::StateReported, this, &TfrmServices::OnStateReported);
  TranslateDialog(this);
}

// On failure the message is shown, false returned and the list left empty. Polling starts here,
// but PollStep does nothing until SelectRow's OpenService has set the watcher's current service.
bool TfrmServices::Fill() {
  m_list->clear();
  bool ok = false;
  const QList<TServiceInfo> services = m_watcher->ListServices(&ok);
  if (!ok) {
    ShowMessage(this, QMessageBox::Critical, Catalog::Text("msgCannotConnecttoServiceManager"));
    return false;
  }
  for (const TServiceInfo& s : services) {
    auto* item = new QTreeWidgetItem(m_list, {s.name, s.displayName, ServiceStateText(s.state)});
    item->setData(0, kStateRole, s.state);
  }
  m_list->header()->resizeSections(QHeaderView::ResizeToContents);
  m_watcher->StartPolling(kPollMs);
  return true;
}

void TfrmServices::SelectRow(QTreeWidgetItem* item) {
  // Cleared so the first state reported for this row is applied even when it equals the previous
  // row's; all buttons stay off while the service is opened.
  m_lastState = -1;
  EnableButtons(ssUnknown);
  const QString name = item->text(0);
  if (!m_watcher->OpenService(name)) {
    ShowMessage(this, QMessageBox::Warning, Catalog::Format("msgCannotOpenService", {name}));
    return;
  }
  // Buttons follow the state stored at fill time or at the last report, not a fresh query; the
  // next poll corrects them.
  EnableButtons(item->data(0, kStateRole).toInt());
}

void TfrmServices::EnableButtons(int state) {
  const TServiceButtons on = ServiceButtonsFor(state);
  m_buttons[0]->setEnabled(on.start);
  m_buttons[1]->setEnabled(on.stop);
  m_buttons[2]->setEnabled(on.pause);
  m_buttons[3]->setEnabled(on.resume);
}

void TfrmServices::OnStateReported(const QString& service, int state) {
  QTreeWidgetItem* item = m_list->currentItem();
  // Reports for another service, such as a poll begun before the selection changed, and repeats of
  // the last state are dropped, so the row changes only when the state does.
  if (!item || item->text(0) != service || state == m_lastState) return;
  item->setText(2, ServiceStateText(state));
  item->setData(0, kStateRole, state);
  m_lastState = state;
  EnableButtons(state);
}

void TfrmServices::RunControl(TServiceControl control) {
  QTreeWidgetItem* item = m_list->currentItem();
  if (!item) return;
  // The result is not used: success or failure, the state is read again below.
  RunTollhaven(this, control, item->text(0));
  // The next poll shows the outcome; one now makes it visible at once.
  m_lastState = -1;
  m_watcher->Poll();
}

TfrmRequestService::TfrmRequestService(QWidget* parent, const QList<TServiceInfo>& services)
    : QDialog(parent), m_watcher(new ServiceWatcher(this)) {
  setObjectName(QStringLiteral("frmRequestService"));
  setWindowTitle(QStringLiteral("MySQL service not available"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Service not available"), this);
  group->setObjectName(QStringLiteral("grpNotAvailable"));
  auto* inner = new QVBoxLayout(group);
  auto* text = new QLabel(QStringLiteral("Active MySQL service for your request \"localhost\" not available. Below is "
                                         "the list with all stopped MySQL services found on your system. Select a "
                                         "service you want use and click Start to continue."),
                          group);
  text->setObjectName(QStringLiteral("lblExplanation"));
  text->setWordWrap(true);
  inner->addWidget(text);
  auto* caption = new QLabel(QStringLiteral("Available MySQL services"), group);
  caption->setObjectName(QStringLiteral("lblServices"));
  m_combo = new QComboBox(group);
  m_combo->setObjectName(QStringLiteral("cbServices"));
  m_combo->setAccessibleName(QStringLiteral("Available MySQL services"));
  caption->setBuddy(m_combo);
  inner->addWidget(caption);
  auto* line = new QHBoxLayout;
  line->addWidget(m_combo, 1);
  m_start = MakeButton(group, "btnStartService", Catalog::Text("cptStartService"));
  m_stop = MakeButton(group, "btnStopService", Catalog::Text("cptStopService"));
  line->addWidget(m_start);
  line->addWidget(m_stop);
  inner->addLayout(line);
  auto* stateLine = new QHBoxLayout;
  m_picture = new QLabel(group);
  m_picture->setAccessibleName(QStringLiteral("Service state picture"));
  m_status = new QLabel(group);
  m_status->setObjectName(QStringLiteral("lblStatus"));
  m_status->setAccessibleName(QStringLiteral("Service status"));
  stateLine->addWidget(m_picture);
  stateLine->addWidget(m_status, 1);
  inner->addLayout(stateLine);
  layout->addWidget(group);
  auto* row = new QHBoxLayout;
  row->addStretch();
  m_ok = MakeButton(this, "btnOK", Catalog::DialogTexts().buttons[Catalog::dbOK]);
  auto* ignore = MakeButton(this, "btnIgnore", Catalog::DialogTexts().buttons[Catalog::dbIgnore]);
  auto* cancel = MakeButton(this, "btnCancel", Catalog::DialogTexts().buttons[Catalog::dbCancel]);
  row->addWidget(m_ok);
  row->addWidget(ignore);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // Ignore closes with Accepted just as OK does, so RequestLocalService returns true for both.
  connect(ignore, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_start, &QPushButton::clicked, this, [this] { Control(TServiceControl::Start); });
  connect(m_stop, &QPushButton::clicked, this, [this] { Control(TServiceControl::Stop); });
  connect(m_watcher, &ServiceWatcher::StateReported, this, &TfrmRequestService::ShowState);
  TranslateDialog(this);

  // Each entry is "name (state text)", which OnSelected parses back.
  for (const TServiceInfo& s : services) m_combo->addItem(s.name + QStringLiteral(" (") + ServiceStateText(s.state) + QLatin1Char(')'));
  // With no services all controls stay off and no polling starts.
  if (m_combo->count() == 0) {
    m_combo->setEnabled(false);
    m_start->setEnabled(false);
    m_stop->setEnabled(false);
    m_ok->setEnabled(false);
    m_status->setText(Catalog::Text("cptNoServiceAvailable"));
    return;
  }
  connect(m_combo, &QComboBox::currentIndexChanged, this, &TfrmRequestService::OnSelected);
  // Index 0 is already current after the items were added, so this emits no change and OnSelected
  // is called directly.
  m_combo->setCurrentIndex(0);
  OnSelected();
  m_watcher->StartPolling(kPollMs);
}

// Takes the name as the trimmed text before the first "(" and the state text after it, at most 32
// characters with a closing ")" chopped. Only running and not running are told apart here; the
// watcher's first poll brings the exact state.
void TfrmRequestService::OnSelected() {
  const QString entry = m_combo->currentText();
  const qsizetype open = entry.indexOf(QLatin1Char('('));
  const QString name = entry.left(open < 0 ? entry.size() : open).trimmed();
  QString stateText = open < 0 ? QString() : entry.mid(open + 1, 32);
  if (stateText.endsWith(QLatin1Char(')'))) stateText.chop(1);
  m_lastState = -1;
  const bool running = stateText == ServiceStateText(ssRunning);
  ShowState(name, running ? ssRunning : ssStopped);
  // Cleared once more so the first polled state is applied even when it matches the guessed one.
  m_lastState = -1;
  m_watcher->OpenService(name);
}

// Start is offered only when neither running nor pending, Stop and OK only when running; the
// picture is redrawn only when the state changed, since polls report every kPollMs.
void TfrmRequestService::ShowState(const QString& name, int state) {
  const bool running = state == ssRunning;
  m_status->setText(name + QStringLiteral(" Status: ") + ServiceStateText(state));
  m_stop->setEnabled(running);
  m_start->setEnabled(!running && !IsPending(state));
  m_ok->setEnabled(running);
  if (state != m_lastState) m_picture->setPixmap(StatePicture(this, running));
  m_lastState = state;
}

// Sends the control with systemctl through the watcher, without tollhaven; Poll then reports the
// new state at once through StateReported to ShowState.
void TfrmRequestService::Control(TServiceControl control) {
  QString error;
  if (!m_watcher->Control(control, &error)) ShowMessage(this, QMessageBox::Warning, error);
  m_watcher->Poll();
}

// Uses a temporary watcher; when the service manager fails, ListServices returns an empty list and
// there are no tiles.
QList<TServiceTile> ServiceTiles() {
  ServiceWatcher watcher;
  QList<TServiceTile> tiles;
  for (const TServiceInfo& s : watcher.ListServices())
    tiles.append({s.name, Catalog::Format("srvDisplayName", {s.displayName}), ServiceStateText(s.state),
                  s.state == ssRunning});
  return tiles;
}

// When raised rights are needed, tollhaven performs the control, a failure returns a fresh
// QueryState, and the service is opened afterwards only so Poll can read it. Otherwise the watcher
// opens the service and sends the control itself: an open failure gives ssUnknown, a control
// failure returns one poll's state without waiting.
int ToggleServiceTile(QWidget* parent, const QString& name, bool running) {
  ServiceWatcher watcher;
  const TServiceControl control = running ? TServiceControl::Stop : TServiceControl::Start;
  if (NeedsRaisedRights()) {
    if (!RunTollhaven(parent, control, name)) return watcher.QueryState(name);
    if (!watcher.OpenService(name)) {
      ShowMessage(parent, QMessageBox::Warning, Catalog::Format("msgCannotOpenService", {name}));
      return ssUnknown;
    }
  } else {
    QString error;
    if (!watcher.OpenService(name)) {
      ShowMessage(parent, QMessageBox::Warning, Catalog::Format("msgCannotOpenService", {name}));
      return ssUnknown;
    }
    if (!watcher.Control(control, &error)) {
      ShowMessage(parent, QMessageBox::Warning, error);
      return watcher.Poll();
    }
  }
  // A start first reported as ssStartPending keeps polling every kPollMs until the state leaves
  // pending.
  return WaitWhilePending(watcher, watcher.Poll());
}

// Returns false, showing nothing, for a non-local or tunnelled host, an unanswering service
// manager, no MySQL services, or when any of them already runs; only otherwise is the modal dialog
// shown.
bool RequestLocalService(QWidget* parent, const QString& host, bool tunnelled) {
  if (!IsLocalServerHost(host, tunnelled)) return false;
  ServiceWatcher watcher;
  bool ok = false;
  const QList<TServiceInfo> services = watcher.ListServices(&ok);
  if (!ok || services.isEmpty()) return false;
  if (std::any_of(services.begin(), services.end(), [](const TServiceInfo& s) { return s.state == ssRunning; }))
    return false;
  TfrmRequestService dialog(parent, services);
  return dialog.exec() == QDialog::Accepted;
}
