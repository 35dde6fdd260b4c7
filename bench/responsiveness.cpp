// How well the window is served while statements run, as the user meets it through
// ExecuteSQLText (result page filled and painted offscreen). Run by scripts/bench:
//   bench_responsiveness stall ["SELECT * FROM bench.t"]
//     the gaps in the event loop's service while the statement's rows are read and
//     shown, measured by a 1 ms timer: prints max_ms=<x> p99_ms=<y> gaps=<n>
//   bench_responsiveness cancel
//     SELECT SLEEP(30) stopped 500 ms in: prints ms=<time from Stop to the runner being
//     ready for the next statement>
// WENDLE_TEST_HOST/PORT/USER/PASSWORD name the server.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/result_pages.h"
#include "query/sql_runner.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("stall");
  if (mode != QLatin1String("stall") && mode != QLatin1String("cancel")) {
    std::fprintf(stderr, "usage: bench_responsiveness stall|cancel [statement]\n");
    return 2;
  }
  const QString sql = mode == QLatin1String("cancel")
                          ? QStringLiteral("SELECT SLEEP(30)")
                          : (argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("SELECT * FROM bench.t"));
  TSession session;
  if (!BenchConnect(*session.Client(), "bench_responsiveness")) return 1;

  QTabWidget window;
  auto* editor = new QsciScintilla;
  editor->setText(sql);
  window.addTab(editor, QStringLiteral("SQL Editor"));
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();

  TBenchWorkbench bench;
  session.Flow()->SetSink(&bench);
  TResultPages pages(&window, 1, &bench, editor);
  TSqlRunner runner(&session, &bench, &pages, editor);

  if (mode == QLatin1String("cancel")) {
    QElapsedTimer sinceStop;
    QTimer::singleShot(500, [&] {
      sinceStop.start();
      session.Flow()->Stop();
    });
    runner.ExecuteSQLText(sql, true);
    if (!sinceStop.isValid()) {
      std::fprintf(stderr, "bench_responsiveness: the statement ended before Stop\n");
      return 1;
    }
    const double ms = double(sinceStop.nsecsElapsed()) / 1e6;
    if (!session.IsConnected() || session.Flow()->Busy()) {
      std::fprintf(stderr, "bench_responsiveness: the connection is not usable after Stop\n");
      return 1;
    }
    std::printf("ms=%.1f\n", ms);
    return 0;
  }

  // A 1 ms timer records how long the event loop went unserved each time it fired.
  std::vector<double> gaps;
  gaps.reserve(1 << 16);
  std::vector<std::pair<double, double>> trace;  // (end of gap, gap) for WENDLE_BENCH_TRACE
  QElapsedTimer all;
  all.start();
  QElapsedTimer last;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    gaps.push_back(double(last.nsecsElapsed()) / 1e6);
    trace.emplace_back(double(all.nsecsElapsed()) / 1e6, gaps.back());
    last.restart();
  });
  tick.start();
  last.start();
  runner.ExecuteSQLText(sql, true);
  // The gap from the last service to the end of the command counts as well.
  gaps.push_back(double(last.nsecsElapsed()) / 1e6);
  tick.stop();
  if (!bench.error.isEmpty() || !pages.ActivePage()) {
    std::fprintf(stderr, "bench_responsiveness: %s\n",
                 qPrintable(bench.error.isEmpty() ? QStringLiteral("no result page") : bench.error));
    return 1;
  }
  if (qEnvironmentVariableIsSet("WENDLE_BENCH_TRACE")) {
    for (const auto& [at, gap] : trace)
      if (gap > 20) std::fprintf(stderr, "gap %.1f ms ending at %.1f ms\n", gap, at);
    std::fprintf(stderr, "total %.1f ms\n", double(all.nsecsElapsed()) / 1e6);
  }
  std::sort(gaps.begin(), gaps.end());
  const double max = gaps.back();
  const double p99 = gaps[std::min(gaps.size() - 1, size_t(double(gaps.size()) * 0.99))];
  std::printf("max_ms=%.1f p99_ms=%.1f gaps=%zu\n", max, p99, gaps.size());
  return 0;
}
