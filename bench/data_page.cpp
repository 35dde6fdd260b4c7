// The data sheet on a large table: opening it (first page), a page deep into it, and
// scrolling a 1,000-row page. Run by scripts/bench:
//   bench_data_page DATABASE TABLE open     opens the sheet; prints ms= and statements=
//   bench_data_page DATABASE TABLE deep     prints first_ms= (first page), deep_ms= and back_ms=
//                                           (Next page onto the last 100 rows, then back)
//   bench_data_page DATABASE TABLE scroll   prints max_frame_ms= of scrolling 1,000 rows
// The table's columns and indexes are read before the timing starts, as selecting the
// table in the tree does.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/session.h"
#include "core/workbench.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"

namespace {

double Ms(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: bench_data_page DATABASE TABLE open|deep|scroll\n");
    return 2;
  }
  // A private settings folder: no page state of an earlier run applies.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TSession session;
  TBenchWorkbench bench;
  if (!BenchConnect(*session.Client(), "bench_data_page")) return 1;
  TServerVersion version;
  version.versionClass = 3;
  version.triggersViewSupported = true;
  session.SetVersion(version);
  session.Flow()->SetSink(&bench);
  TMySQLDatabases* schema = session.ResetSchema();
  schema->DatabaseFilter = args[1];
  int modelStatements = 0;
  schema->OnQuery = [&modelStatements](const QString&) { ++modelStatements; };
  if (!schema->Load() || !schema->DatabaseByName(args[1])) return 1;
  TMySQLTable* table = schema->DatabaseByName(args[1])->TableByName(args[2]);
  if (!table) {
    std::fprintf(stderr, "bench_data_page: no table %s.%s\n", qPrintable(args[1]), qPrintable(args[2]));
    return 1;
  }
  table->LoadFields();
  table->LoadIndexes();

  TfrmExtraTable window(&session, &bench, nullptr);
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();
  TDataTree* grid = window.Grid();
  const QString mode = args[3];
  int code = 0;
  if (mode == QLatin1String("open")) {
    bench.statements = 0;
    modelStatements = 0;
    QElapsedTimer timer;
    timer.start();
    window.ShowTable(table);
    grid->viewport()->repaint();
    QApplication::processEvents();
    std::printf("ms=%.1f statements=%d rows=%d\n", Ms(timer), bench.statements + modelStatements,
                grid->Model()->RowCount());
  } else if (mode == QLatin1String("deep")) {
    window.ShowTable(table);
    table->StartRow = 0;
    QElapsedTimer first;
    first.start();
    grid->RefreshData();
    grid->viewport()->repaint();
    const double firstMs = Ms(first);
    bool ok = false;
    const qint64 total = table->Status.Rows.toLongLong(&ok);
    table->StartRow = static_cast<qint32>(qMax<qint64>(0, (ok ? total : 2000000) - 200));
    table->AtEnd = false;
    grid->RefreshData();
    QElapsedTimer deep;
    deep.start();
    grid->NextPage();
    grid->viewport()->repaint();
    const double deepMs = Ms(deep);
    // And back: "Previous page" from there, by key range as well.
    QElapsedTimer back;
    back.start();
    grid->PriorPage();
    grid->viewport()->repaint();
    std::printf("first_ms=%.1f deep_ms=%.1f back_ms=%.1f rows=%d\n", firstMs, deepMs, Ms(back),
                grid->Model()->RowCount());
  } else if (mode == QLatin1String("scroll")) {
    window.ShowTable(table);
    table->Limit = 1000;
    table->StartRow = 0;
    grid->RefreshData();
    QApplication::processEvents();
    QScrollBar* bar = grid->verticalScrollBar();
    double worst = 0;
    int frames = 0, slow = 0;
    for (int value = 0; value <= bar->maximum(); value += 3) {
      QElapsedTimer frame;
      frame.start();
      bar->setValue(value);
      grid->viewport()->repaint();
      const double ms = Ms(frame);
      worst = qMax(worst, ms);
      if (ms > 16) ++slow;
      ++frames;
    }
    std::printf("max_frame_ms=%.2f frames=%d slow_frames=%d rows=%d\n", worst, frames, slow, grid->Model()->RowCount());
  } else {
    code = 2;
  }
  if (!bench.error.isEmpty()) {
    std::fprintf(stderr, "bench_data_page: %s\n", qPrintable(bench.error));
    code = 1;
  }
  return code;
}
