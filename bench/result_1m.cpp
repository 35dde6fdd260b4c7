// "Execute SQL" in the table form as the user sees it: ExecuteSQLText of one SELECT,
// the result page filled (grid and text), and both pages painted offscreen. Run by
// scripts/bench against the table bench/make_table.sql builds; prints the seconds from
// the query to the painted text page and the peak resident memory.
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_result_1m ["SELECT * FROM bench.t"]

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/result_data.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "query/result_pages.h"
#include "query/result_text_view.h"
#include "query/sql_runner.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString sql = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("SELECT * FROM bench.t");
  TSession session;
  if (!BenchConnect(*session.Client(), "bench_result_1m")) return 1;

  QTabWidget window;
  for (const char* name : {"Fields", "Indexes", "Data"}) window.addTab(new QWidget, QString::fromLatin1(name));
  auto* editor = new QsciScintilla;
  editor->setText(sql);
  window.addTab(editor, QStringLiteral("SQL Editor"));
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();

  TBenchWorkbench bench;
  session.Flow()->SetSink(&bench);
  TResultPages pages(&window, 4, &bench, editor);
  TSqlRunner runner(&session, &bench, &pages, editor);

  QElapsedTimer timer;
  timer.start();
  runner.ExecuteSQLText(sql, true);
  TResultPage* page = pages.ActivePage();
  if (!page || !bench.error.isEmpty()) {
    std::fprintf(stderr, "bench_result_1m: %s\n",
                 qPrintable(bench.error.isEmpty() ? QStringLiteral("no result page") : bench.error));
    return 1;
  }
  // Both pages painted as a user would see them.
  page->Grid()->scrollToBottom();
  page->Grid()->repaint();
  page->InnerPages()->setCurrentWidget(page->Text());
  page->Text()->viewport()->repaint();
  QApplication::processEvents();
  const double seconds = double(timer.nsecsElapsed()) / 1e9;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("rows=%lld seconds=%.3f peak_rss_kb=%ld value_bytes=%lld\n",
              static_cast<long long>(page->Result()->RowCount()), seconds, usage.ru_maxrss,
              static_cast<long long>(page->Result()->ValueBytes()));
  return 0;
}
