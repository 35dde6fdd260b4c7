// "Backup database" and "Restore database" as the window runs them: the dialog's job with
// its stored defaults through the console runner, the journal's lines taken as they come.
//   bench_dump_1m dump FILE        dumps every table of the database bench into FILE
//   bench_dump_1m restore FILE DB  runs FILE into DB
// Prints "max_ms=<n>": the event loop's longest stall meanwhile (a timer asks to be served
// every millisecond). WENDLE_TEST_HOST/PORT/USER/PASSWORD name the server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include "transfer/console_runner.h"
#include "transfer/tool_commands.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool dump = args.size() == 3 && args[1] == QLatin1String("dump");
  const bool restore = args.size() == 4 && args[1] == QLatin1String("restore");
  if (!dump && !restore) {
    std::fprintf(stderr, "usage: bench_dump_1m dump FILE | restore FILE DB\n");
    return 2;
  }
  TToolConnection c;
  c.host = qEnvironmentVariable("WENDLE_TEST_HOST");
  c.port = qEnvironmentVariable("WENDLE_TEST_PORT").toUInt();
  c.user = qEnvironmentVariable("WENDLE_TEST_USER");
  c.password = qEnvironmentVariable("WENDLE_TEST_PASSWORD");
  c.toolsFolder = QStringLiteral("/usr/bin");
  TDumpTarget target;
  target.database = QStringLiteral("bench");
  target.allTables = true;
  const TToolJob job = dump ? DumpDialogJob(c, TDumpOptions(), QString(), target, args[2])
                            : RestoreJob(c, args[2], args[3], TRestoreOptions());

  TConsoleRunner runner;
  qint64 lines = 0;
  QObject::connect(&runner, &TConsoleRunner::Lines, [&](const QStringList& l) { lines += l.size(); });
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 maxGap = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    maxGap = std::max(maxGap, now - last);
    last = now;
  });
  QString error;
  clock.start();
  tick.start();
  if (!runner.Start(job, &error)) {
    std::fprintf(stderr, "bench_dump_1m: %s\n", qPrintable(error));
    return 1;
  }
  const TToolResult result = runner.Wait();
  if (!result.Succeeded()) {
    std::fprintf(stderr, "bench_dump_1m: %s\n", qPrintable(result.error));
    return 1;
  }
  std::printf("max_ms=%lld lines=%lld\n", static_cast<long long>(maxGap), static_cast<long long>(lines));
  return 0;
}
