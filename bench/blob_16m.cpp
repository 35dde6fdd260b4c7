// A large BLOB cell through the data sheet: "Load data" from a file into a LONGBLOB
// cell, post (with the page read again), "Save data" to a file, in one process. Run by
// scripts/bench:
//   bench_blob_16m DATABASE TABLE IN OUT
// The table has an INT key and a LONGBLOB as its second column; its first row's cell is
// emptied first. Prints seconds= (load, post, refresh, save), value_bytes= and
// growth_kb= (peak resident memory above what the process held before the load).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/session.h"
#include "data/data_tree.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"

namespace {

long StatusKb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "usage: bench_blob_16m DATABASE TABLE IN OUT\n");
    return 2;
  }
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TSession session;
  TBenchWorkbench bench;
  if (!BenchConnect(*session.Client(), "bench_blob_16m")) return 1;
  TServerVersion version;
  version.versionClass = 3;
  session.SetVersion(version);
  session.Flow()->SetSink(&bench);
  // The packet limit as the window reads it when it connects.
  const TStatementResult packet = session.Flow()->Read(QStringLiteral("SELECT @@max_allowed_packet"));
  TServerCaptures captures;
  captures.maxAllowedPacket = packet.ok() && packet.rows ? packet.rows->Value(0).toLongLong() : 1048576;
  session.SetCaptures(captures);
  session.Flow()->Read(
      QStringLiteral("UPDATE %1 SET %2 = NULL").arg(QuoteName(args[1], args[2]), QStringLiteral("`v`")));
  TMySQLDatabases* schema = session.ResetSchema();
  schema->DatabaseFilter = args[1];
  if (!schema->Load() || !schema->DatabaseByName(args[1])) return 1;
  TMySQLTable* table = schema->DatabaseByName(args[1])->TableByName(args[2]);
  if (!table) return 1;
  TDataTree grid(&session, &bench);
  grid.SetTable(table, false);
  grid.GotoCell(0, 1);
  const long before = StatusKb("VmRSS:");
  QElapsedTimer timer;
  timer.start();
  if (!grid.LoadDataFrom(args[3]) || !grid.Post(true)) {
    std::fprintf(stderr, "bench_blob_16m: load or post failed: %s\n", qPrintable(bench.error));
    return 1;
  }
  grid.GotoCell(0, 1);
  if (!grid.SaveDataTo(args[4])) return 1;
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  const long peak = StatusKb("VmHWM:");
  const qint64 size = QFile(args[3]).size();
  if (QFile(args[4]).size() != size) {
    std::fprintf(stderr, "bench_blob_16m: the saved file differs in size\n");
    return 1;
  }
  std::printf("seconds=%.3f value_bytes=%lld growth_kb=%ld\n", seconds, static_cast<long long>(size), peak - before);
  return 0;
}
