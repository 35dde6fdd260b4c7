// The services reached from the main window: File > MySQL service(s) opens the services
// dialog (also while disconnected), and the start page shows a tile per service whose
// double-click starts or stops it. Over the stub systemctl.
#include <QAction>
#include <QTest>
#include <QTreeWidget>

#include "core/commands.h"
#include "shell/main_window.h"
#include "shell/start_page.h"
#include "service_stubs.h"
#include "support/modal_answers.h"

class TestServicesWindow : public QObject {
  Q_OBJECT

 private slots:
  void servicesCommandOpensTheDialog();
  void serviceTilesStartAndStop();
};

void TestServicesWindow::servicesCommandOpensTheDialog() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "active");
  TForm1 w;
  QAction* services = w.Action(TCommand::actServices);
  QCOMPARE(services->text(), QStringLiteral("MySQL service(s)"));
  QVERIFY(services->isEnabled());
  TModalAnswers answers;
  int rows = -1;
  QString name;
  // The callback runs once the dialog is shown and reads its object name and tree row count; rows
  // starts at -1, so a dialog that never appears cannot pass the later row check.
  answers.Push([&](QWidget* dialog) {
    name = dialog->objectName();
    rows = dialog->findChild<QTreeWidget*>()->topLevelItemCount();
  });
  services->trigger();
  QCOMPARE(answers.shown, 1);
  QCOMPARE(name, QStringLiteral("frmServices"));
  // One row for the single stubbed unit that was added.
  QCOMPARE(rows, 1);
}

void TestServicesWindow::serviceTilesStartAndStop() {
  TServiceStubs stubs;
  stubs.AddUnit(QStringLiteral("mariadb.service"), "inactive", "running", QStringLiteral("MariaDB database server"));
  TForm1 w;
  w.LoadStartPage();
  // The tiles are read again on each call, and each activation is followed by a fresh lookup; it
  // yields index -1 and an empty tile when no tile is in the tgServices group.
  const auto serviceTile = [&w]() -> std::pair<int, TStartTile> {
    const QList<TStartTile> tiles = w.StartPage()->Tiles();
    for (int i = 0; i < tiles.size(); ++i)
      if (tiles[i].group == tgServices) return {i, tiles[i]};
    return {-1, TStartTile()};
  };
  auto [index, tile] = serviceTile();
  QVERIFY(index >= 0);
  QCOMPARE(tile.caption, QStringLiteral("mariadb.service"));
  QCOMPARE(tile.line1, QStringLiteral("Display name: MariaDB database server"));
  QCOMPARE(tile.icon, int(tiServiceStopped));
  // The first activation acts on the stopped unit; the next lookup expects the running icon and a
  // "Running" second line.
  w.StartPage()->ActivateTile(index);
  std::tie(index, tile) = serviceTile();
  QCOMPARE(tile.icon, int(tiServiceRunning));
  QCOMPARE(tile.line2, QStringLiteral("Running"));
  w.StartPage()->ActivateTile(index);
  QCOMPARE(serviceTile().second.icon, int(tiServiceStopped));
  // Two control requests reached the stub: one per activation.
  QCOMPARE(stubs.Controls().size(), 2);
}

QTEST_MAIN(TestServicesWindow)
#include "tst_services_window.moc"
