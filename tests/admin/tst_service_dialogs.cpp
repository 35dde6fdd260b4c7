// The services dialog, the request dialog, the start-page tile action and the area's
// rule, over the stub systemctl (tollhaven runs for real, on the stub).
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "admin/service_dialogs.h"
#include "admin/services_area.h"
#include "service_stubs.h"

namespace {

// Looks a button up by its object name; it returns null when no child has that name, so the caller
// must pass a name the dialog really has.
QPushButton* Button(QWidget* dialog, const char* name) {
  return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// Which of Start, Stop, Pause, Resume are enabled.
QList<bool> Buttons(QWidget* dialog) {
  QList<bool> on;
  // The order Start, Stop, Pause, Resume is the order of every expected list the tests compare
  // against.
  for (const char* name : {"btnStart", "btnStop", "btnPause", "btnResume"}) on << Button(dialog, name)->isEnabled();
  return on;
}

// Answers the next modal message box (once it shows: a launch may wait first) and keeps
// its text.
void AnswerNextMessage(QString* text) {
  // The timer has no parent and polls every 10 ms until a message box is the active modal widget,
  // so it can be armed before the call that opens the box and blocks.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, text] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *text = box->text();
      box->accept();
      timer->deleteLater();
      timer->stop();
    }
  });
  timer->start(10);
}

}  // namespace

class TestServiceDialogs : public QObject {
  Q_OBJECT

 private slots:
  void servicesDialogEnablesByTheRowsState();
  void servicesDialogStartsThroughTollhaven();
  void servicesDialogWithoutManagerSaysSo();
  void requestDialogWithoutServicesOffersOnlyIgnoreAndCancel();
  void requestDialogStartsTheChosenService();
  void requestOnlyForLocalServersWithoutARunningService();
  void tileStartsAStoppedService();
  void servicesCommandNeedsNoConnection();
};

// Checks that each row's state decides which of the four control buttons the services dialog
// enables.
void TestServiceDialogs::servicesDialogEnablesByTheRowsState() {
  TServiceStubs stubs;
  // AddUnit takes the unit name, its active state and optionally a freezer state; an active unit
  // with a frozen freezer counts as paused.
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive");
  stubs.AddUnit(QStringLiteral("mysql.service"), "active", "frozen");
  stubs.AddUnit(QStringLiteral("mysqlx.service"), "active");
  TfrmServices dialog;
  QVERIFY(dialog.Fill());
  QTreeWidget* list = dialog.List();
  QCOMPARE(list->topLevelItemCount(), 3);
  // Before any row is current, all four buttons stay disabled.
  QCOMPARE(Buttons(&dialog), (QList<bool>{false, false, false, false}));
  // The rows come in the order the units were added, so row 0 is the stopped unit, row 1 the
  // frozen one and row 2 the active one.
  const QList<QList<bool>> expected = {{true, false, false, false},   // stopped
                                       {false, false, false, true},   // paused
                                       {false, true, true, false}};   // running
  for (int row = 0; row < 3; ++row) {
    list->setCurrentItem(list->topLevelItem(row));
    QCOMPARE(Buttons(&dialog), expected[row]);
  }
  // Column 2 holds the state text, so the frozen unit reads Paused.
  QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("Paused"));
  // Filling the list and moving the selection only read states; no control reaches systemctl.
  QVERIFY(stubs.Controls().isEmpty());
}

void TestServiceDialogs::servicesDialogStartsThroughTollhaven() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive", "running", QStringLiteral("MariaDB server"));
  TfrmServices dialog;
  QVERIFY(dialog.Fill());
  QTreeWidgetItem* row = dialog.List()->topLevelItem(0);
  // Column 1 shows the unit's description, the fourth AddUnit argument.
  QCOMPARE(row->text(1), QStringLiteral("MariaDB server"));
  dialog.List()->setCurrentItem(row);
  QTest::mouseClick(Button(&dialog, "btnStart"), Qt::LeftButton);
  // tollhaven asks systemctl (no --no-block: it waits for the start).
  QCOMPARE(stubs.Controls(), QStringList{"start -- mariadb.service"});
  // The row's state text may change only after the click returns, so the check retries until it
  // reads Running.
  QTRY_COMPARE(row->text(2), QStringLiteral("Running"));
  QCOMPARE(Buttons(&dialog), (QList<bool>{false, true, true, false}));

  // A failing tollhaven says why, with its message.
  stubs.Write(QStringLiteral("fail-freeze"), "1");
  QString message;
  // Armed before RunControl, because the failure opens a modal box that would otherwise block the
  // test.
  AnswerNextMessage(&message);
  dialog.RunControl(TServiceControl::Suspend);
  QCOMPARE(message, QStringLiteral("Can't suspend service"));
}

void TestServiceDialogs::servicesDialogWithoutManagerSaysSo() {
  TServiceStubs stubs;
  // The stub's down file makes systemctl not answer, so Fill fails and reports it in a modal box.
  stubs.Write(QStringLiteral("down"), "");
  TfrmServices dialog;
  QString message;
  AnswerNextMessage(&message);
  QVERIFY(!dialog.Fill());
  QCOMPARE(message, QStringLiteral("Cannot connect to Service Manager"));
  // A failed Fill leaves the tree without rows.
  QCOMPARE(dialog.List()->topLevelItemCount(), 0);
}

void TestServiceDialogs::requestDialogWithoutServicesOffersOnlyIgnoreAndCancel() {
  TServiceStubs stubs;
  // An empty service list: the combo box is disabled, and only Ignore and Cancel can close the
  // dialog.
  TfrmRequestService dialog(nullptr, {});
  QVERIFY(!dialog.Services()->isEnabled());
  for (const char* name : {"btnOK", "btnStartService", "btnStopService"}) QVERIFY(!Button(&dialog, name)->isEnabled());
  for (const char* name : {"btnIgnore", "btnCancel"}) QVERIFY(Button(&dialog, name)->isEnabled());
  QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("No MySQL services available"));
}

void TestServiceDialogs::requestDialogStartsTheChosenService() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive");
  // Each entry holds the unit name, a description and a state; the combo shows it as "name
  // (State)".
  TfrmRequestService dialog(nullptr, {{QStringLiteral("mariadb.service"), QString(), ssStopped}});
  QCOMPARE(dialog.Services()->currentText(), QStringLiteral("mariadb.service (Stopped)"));
  auto* status = dialog.findChild<QLabel*>(QStringLiteral("lblStatus"));
  QCOMPARE(status->text(), QStringLiteral("mariadb.service Status: Stopped"));
  // While the chosen service is stopped, OK stays disabled and only Start is offered.
  QVERIFY(!Button(&dialog, "btnOK")->isEnabled());
  QVERIFY(Button(&dialog, "btnStartService")->isEnabled());
  QVERIFY(!Button(&dialog, "btnStopService")->isEnabled());
  QTest::mouseClick(Button(&dialog, "btnStartService"), Qt::LeftButton);
  // Unlike the services dialog, the request dialog starts the unit with --no-block.
  QCOMPARE(stubs.Controls(), QStringList{"start --no-block -- mariadb.service"});
  // OK turns on only once the dialog sees the service running, which may come after the click
  // returns, so the check retries.
  QTRY_VERIFY(Button(&dialog, "btnOK")->isEnabled());
  QCOMPARE(status->text(), QStringLiteral("mariadb.service Status: Running"));
  QVERIFY(Button(&dialog, "btnStopService")->isEnabled());
  QVERIFY(!Button(&dialog, "btnStartService")->isEnabled());
}

void TestServiceDialogs::requestOnlyForLocalServersWithoutARunningService() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive");
  // Remote or tunnelled: the services of this machine are not asked.
  QVERIFY(!RequestLocalService(nullptr, QStringLiteral("db.example.org"), false));
  QVERIFY(!RequestLocalService(nullptr, QStringLiteral("localhost"), true));
  // For a remote or tunnelled host, RequestLocalService returns false without running systemctl at
  // all.
  QVERIFY(stubs.Calls().isEmpty());
  // Local with a stopped service: the dialog; Cancel gives up, Ignore tries again.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) Button(dialog, "btnCancel")->click();
  });
  QVERIFY(!RequestLocalService(nullptr, QStringLiteral("127.0.0.1"), false));
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) Button(dialog, "btnIgnore")->click();
  });
  // Ignore makes the call return true, so the caller tries to connect again.
  QVERIFY(RequestLocalService(nullptr, QStringLiteral("localhost"), false));
  // A running service, or none at all: no dialog (a test would hang on it).
  stubs.AddUnit(QStringLiteral("mysql.service"), "active");
  // With one unit now active, the call returns false and shows no dialog.
  QVERIFY(!RequestLocalService(nullptr, QStringLiteral("localhost"), false));
  QFile::remove(stubs.File(QStringLiteral("units/mysql.service")));
  QFile::remove(stubs.File(QStringLiteral("units/mariadb.service")));
  // With both unit files removed and no services left, an empty host name also gets false without
  // a dialog.
  QVERIFY(!RequestLocalService(nullptr, QString(), false));
  // Neither Cancel nor Ignore started or stopped a unit.
  QVERIFY(stubs.Controls().isEmpty());
}

void TestServiceDialogs::tileStartsAStoppedService() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive", "running", QStringLiteral("MariaDB"));
  const QList<TServiceTile> tiles = ServiceTiles();
  QCOMPARE(tiles.size(), 1);
  // line1 puts the description after "Display name: ", and line2 holds the state text.
  QCOMPARE(tiles[0].line1, QStringLiteral("Display name: MariaDB"));
  QCOMPARE(tiles[0].line2, QStringLiteral("Stopped"));
  QVERIFY(!tiles[0].running);
  // ToggleServiceTile starts a tile that is not running and returns the new state as an int.
  QCOMPARE(ToggleServiceTile(nullptr, tiles[0].name, tiles[0].running), int(ssRunning));
  QVERIFY(ServiceTiles()[0].running);
  // Given running as true, it stops the unit; the second recorded control is that stop.
  QCOMPARE(ToggleServiceTile(nullptr, QStringLiteral("mariadb.service"), true), int(ssStopped));
  QCOMPARE(stubs.Controls().size(), 2);
  QVERIFY(stubs.Controls()[1].startsWith(QLatin1String("stop ")));
}

void TestServiceDialogs::servicesCommandNeedsNoConnection() {
  const TAreaCommands& area = ServicesAreaCommands();
  // The area has exactly one command, and it stays available while the application is busy.
  QCOMPARE(area.commands.size(), size_t(1));
  QCOMPARE(area.commands[0].command, TCommand::actServices);
  QVERIFY(area.commands[0].whileBusy);
  TCommandState disconnected, connected, busy;
  connected.connected = busy.connected = true;
  busy.busy = true;
  // The rule must enable only actServices in each state: disconnected, connected and busy alike.
  for (const TCommandState& state : {disconnected, connected, busy}) {
    // Each state starts from an empty set, so one iteration's result cannot carry into the next.
    TCommandSet on;
    area.rule(state, on);
    QCOMPARE(on, TCommandSet().set(static_cast<size_t>(TCommand::actServices)));
  }
}

QTEST_MAIN(TestServiceDialogs)
#include "tst_service_dialogs.moc"
