// Selecting a table node in the connection tree for the first time: its columns,
// indexes, foreign keys, status and triggers read and shown. Run by scripts/bench
// against a 200-column table; prints the milliseconds of the selection and the number
// of statements it sent.
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_select_table DATABASE TABLE

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "bench_connect.h"
#include "bench_tree.h"
#include "settings/app_settings.h"
#include "shell/object_list.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: bench_select_table DATABASE TABLE\n");
    return 2;
  }
  const QString database = args[1];
  const QString table = args[2];
  Settings().hideSysDB = true;

  TBenchTree bench;
  TMysqlClient& client = *bench.session.Client();
  if (!BenchConnect(client, "bench_select_table")) return 1;
  bench.Open(database);
  // What the window's server information gives the tree after connecting.
  QStringList charsets;
  if (std::unique_ptr<TMysqlResult> r; client.Query(QStringLiteral("SHOW CHARACTER SET"), TQueryMode::StoreResult, &r))
    for (; r && !r->Eof(); r->Next()) charsets << r->Value(0);
  bench.tree->SetServerCharsets(charsets);
  bench.window.show();
  QApplication::processEvents();

  const QModelIndex node = bench.tree->FindTableNode(database, table);
  if (!node.isValid()) {
    std::fprintf(stderr, "bench_select_table: no table %s.%s\n", qPrintable(database), qPrintable(table));
    return 1;
  }
  const qsizetype sentBefore = bench.Statements().size();
  QElapsedTimer timer;
  timer.start();
  bench.tree->SelectNode(node);
  QApplication::processEvents();  // the lists painted
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  const qsizetype sent = bench.Statements().size() - sentBefore;

  const int columns = bench.tree->ObjectList()->RowCount();
  if (!bench.errors.isEmpty() || columns == 0) {
    std::fprintf(stderr, "bench_select_table: %s\n",
                 qPrintable(bench.errors.isEmpty() ? QStringLiteral("no columns") : bench.errors.join('\n')));
    return 1;
  }
  std::printf("ms=%.1f statements=%lld columns=%d indexes=%d foreign_keys=%d triggers=%d\n", ms,
              static_cast<long long>(sent), columns, bench.tree->IndexList()->RowCount(),
              bench.tree->ForeignKeyList()->RowCount(), bench.tree->TriggerList()->RowCount());
  return 0;
}
