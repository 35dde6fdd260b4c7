// "Save result" to CSV of a filled result page: the rows of ExecuteSQLText's page are
// written to a file as the export dialog writes them. Run by scripts/bench against the
// table bench/make_table.sql builds; prints the seconds of the export alone and of the
// whole run (query, page, export).
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_export_csv_1m OUT.csv ["SELECT * FROM bench.t"]

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <cstdio>

#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/result_data.h"
#include "core/result_export.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/result_pages.h"
#include "query/sql_runner.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_export_csv_1m OUT.csv [SELECT]\n");
    return 2;
  }
  QElapsedTimer whole;
  whole.start();
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString sql = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("SELECT * FROM bench.t");
  TSession session;
  if (!BenchConnect(*session.Client(), "bench_export_csv_1m")) return 1;

  QTabWidget window;
  for (const char* name : {"Fields", "Indexes", "Data"}) window.addTab(new QWidget, QString::fromLatin1(name));
  auto* editor = new QsciScintilla;
  window.addTab(editor, QStringLiteral("SQL Editor"));
  TBenchWorkbench bench;
  session.Flow()->SetSink(&bench);
  TResultPages pages(&window, 4, &bench, editor);
  TSqlRunner runner(&session, &bench, &pages, editor);
  runner.ExecuteSQLText(sql, true);
  TResultPage* page = pages.ActivePage();
  if (!page || !bench.error.isEmpty()) {
    std::fprintf(stderr, "bench_export_csv_1m: %s\n",
                 qPrintable(bench.error.isEmpty() ? QStringLiteral("no result page") : bench.error));
    return 1;
  }

  QElapsedTimer timer;
  timer.start();
  const TExportOutcome outcome = ExportResult(*page->Result(), TExportFormat::Csv, out);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  if (!outcome.ok) {
    std::fprintf(stderr, "bench_export_csv_1m: %s\n", qPrintable(outcome.error));
    return 1;
  }
  std::printf("rows=%lld export_seconds=%.3f whole_seconds=%.3f\n", static_cast<long long>(page->Result()->RowCount()),
              seconds, double(whole.nsecsElapsed()) / 1e9);
  return 0;
}
