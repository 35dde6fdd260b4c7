// The processes window refreshed every second for 10 s while 200 idle client connections
// are open: the longest gap in the event loop's service, measured by a 1 ms timer. Run by
// scripts/bench; prints max_ms=<x> rows=<process rows last read>.
// WENDLE_TEST_HOST/PORT/USER/PASSWORD name the server.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "admin/processes_model.h"
#include "admin/processes_window.h"
#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/session.h"
#include "mysql/mysql_client.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TSession session;
  if (!BenchConnect(*session.Client(), "bench_processes_refresh")) return 1;
  TSessionProfile profile;
  profile.host = session.Client()->Host();
  profile.port = static_cast<int>(session.Client()->Port());
  profile.username = session.Client()->User();
  profile.password = qEnvironmentVariable("WENDLE_TEST_PASSWORD");
  session.SetProfile(profile, QString());
  // Room for the idle connections beside everything else.
  session.Client()->Execute(QStringLiteral("SET GLOBAL max_connections = GREATEST(@@global.max_connections, 400)"));
  std::vector<std::unique_ptr<TMysqlClient>> idle;
  for (int i = 0; i < 200; ++i) {
    auto client = std::make_unique<TMysqlClient>();
    if (!BenchConnect(*client, "bench_processes_refresh")) return 1;
    idle.push_back(std::move(client));
  }

  TBenchWorkbench bench;
  TProcessesWindow window(session, bench);
  window.show();
  if (!window.Refresh()) {
    std::fprintf(stderr, "bench_processes_refresh: the first read failed\n");
    return 1;
  }
  window.SetInterval(1000);

  qint64 maxGap = 0;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    maxGap = std::max(maxGap, now - last);
    last = now;
  });
  tick.start(1);
  QTimer::singleShot(10000, &app, &QCoreApplication::quit);
  app.exec();
  std::printf("max_ms=%lld rows=%d\n", static_cast<long long>(maxGap), window.Model()->rowCount());
  return window.Model()->rowCount() >= 200 ? 0 : 1;
}
