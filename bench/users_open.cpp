// Opening the users manager until its tree shows, on a server with many accounts and
// databases; the schema model is read first, as the window's tree has done by then. Run
// by scripts/bench; prints the milliseconds, the statements sent and the accounts shown.
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_users_open

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>

#include "admin/user_manager.h"
#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/session.h"
#include "mysql/server_version.h"
#include "schema/mysql_databases.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TSession session;
  if (!BenchConnect(*session.Client(), "bench_users_open")) return 1;
  TSessionProfile profile;
  profile.host = qEnvironmentVariable("WENDLE_TEST_HOST");
  profile.port = qEnvironmentVariable("WENDLE_TEST_PORT").toInt();
  profile.username = qEnvironmentVariable("WENDLE_TEST_USER");
  session.SetProfile(profile, QString());
  session.SetVersion(ParseServerVersion(session.Client()->ServerVersion()));
  TBenchWorkbench workbench;
  session.Flow()->SetSink(&workbench);
  if (!session.ResetSchema()->Load()) {
    std::fprintf(stderr, "bench_users_open: the databases could not be read\n");
    return 1;
  }
  workbench.statements = 0;

  QElapsedTimer timer;
  timer.start();
  TfrmUserManager manager(session, workbench);
  manager.show();
  QApplication::processEvents();  // the tree painted
  const double ms = double(timer.nsecsElapsed()) / 1e6;

  const QTreeWidgetItem* root = manager.Tree()->topLevelItem(0);
  if (!workbench.error.isEmpty() || !root) {
    std::fprintf(stderr, "bench_users_open: %s\n",
                 qPrintable(workbench.error.isEmpty() ? QStringLiteral("no tree") : workbench.error));
    return 1;
  }
  std::printf("ms=%.1f statements=%d accounts=%d\n", ms, workbench.statements, root->childCount());
  return 0;
}
