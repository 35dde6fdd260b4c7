// Connecting and building the whole connection tree, as after a connect: the schema
// model loaded, every node made, the server node selected and its list filled. Run by
// scripts/bench against 200 databases of 50 tables (plus a view and a routine each).
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_tree_10k [--filter db1,db2,...]
//                                                          [--statements FILE]
// --filter builds the tree of those databases only; --statements writes the statements
// the tree sent, one per line ending in ";", for the command-line client to replay.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "bench_connect.h"
#include "bench_tree.h"
#include "settings/app_settings.h"
#include "shell/connection_tree_model.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString filter, statementsFile;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--filter")) filter = args[i + 1];
    if (args[i] == QLatin1String("--statements")) statementsFile = args[i + 1];
  }
  Settings().hideSysDB = true;  // the server's own databases are not what is measured

  QElapsedTimer timer;
  timer.start();
  TBenchTree bench;
  TMysqlClient& client = *bench.session.Client();
  if (!BenchConnect(client, "bench_tree_10k")) return 1;
  bench.Open(filter);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;

  const TConnectionTreeModel* model = bench.tree->TreeModel();
  const int databases = model->TopCount() > 0 ? model->Top(0)->ChildCount() : 0;
  if (databases == 0) {
    std::fprintf(stderr, "bench_tree_10k: no databases in the tree\n");
    return 1;
  }
  const QStringList statements = bench.Statements();
  if (!statementsFile.isEmpty()) {
    QFile file(statementsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::fprintf(stderr, "bench_tree_10k: cannot write %s\n", qPrintable(statementsFile));
      return 1;
    }
    for (const QString& sql : statements) file.write((sql + QStringLiteral(";\n")).toUtf8());
  }
  std::printf("databases=%d tables=%d statements=%lld seconds=%.3f\n", databases,
              static_cast<int>(bench.tree->TableNames().size()), static_cast<long long>(statements.size()), seconds);
  return 0;
}
