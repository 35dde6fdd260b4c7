// "Export the whole result to a file" as CSV for a result far larger than the result
// pages keep: the statement runs through the statement flow and its rows go to the file
// as they arrive. Run by scripts/bench against a 10,000,000-row table; prints the seconds
// and the resident memory at rest (connected, before the statement), at its peak, and
// the growth between the two.
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_export_csv_10m OUT.csv "SELECT ..."

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

#include "bench_connect.h"
#include "bench_workbench.h"
#include "core/result_export.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"

namespace {

// The resident memory now, in kB.
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_export_csv_10m OUT.csv SELECT\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString sql = QString::fromLocal8Bit(argv[2]);
  TSession session;
  if (!BenchConnect(*session.Client(), "bench_export_csv_10m")) return 1;
  TBenchWorkbench bench;
  session.Flow()->SetSink(&bench);
  const long restKb = ResidentKb();

  QElapsedTimer timer;
  timer.start();
  TExportOutcome outcome;
  quint64 rows = 0;
  TStatementOptions options;
  options.mode = TQueryMode::UseResult;
  options.readRows = [&](TMysqlResult& result) {
    outcome = ExportRows(result, TExportFormat::Csv, out, TExportOptions());
    rows = result.RowCount();
  };
  const TStatementResult result = session.Flow()->Run(sql, options);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  if (!result.ok() || !outcome.ok) {
    std::fprintf(stderr, "bench_export_csv_10m: %s\n",
                 qPrintable(result.ok() ? outcome.error : result.error.text));
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("rows=%llu seconds=%.3f rest_kb=%ld peak_rss_kb=%ld growth_kb=%ld\n",
              static_cast<unsigned long long>(rows), seconds, restKb, usage.ru_maxrss, usage.ru_maxrss - restKb);
  return 0;
}
