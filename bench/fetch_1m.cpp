// Reads every row of one table in store mode through TMysqlClient and touches every
// cell, the way a grid or an export walks a result. Run by scripts/bench against the
// table bench/make_table.sql builds; prints the row count.
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_fetch_1m bench.t

#include "mysql/mysql_client.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

// Stored where the compiler must assume it is read, so the cell reads are not dropped.
volatile unsigned long g_sink;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_fetch_1m DATABASE.TABLE\n");
    return 2;
  }
  const char* names[] = {"WENDLE_TEST_HOST", "WENDLE_TEST_PORT", "WENDLE_TEST_USER", "WENDLE_TEST_PASSWORD"};
  for (const char* name : names) {
    if (!std::getenv(name)) {
      std::fprintf(stderr, "bench_fetch_1m: %s is not set\n", name);
      return 2;
    }
  }
  TMysqlClient client;
  client.SetHost(qEnvironmentVariable("WENDLE_TEST_HOST"));
  client.SetPort(qEnvironmentVariable("WENDLE_TEST_PORT").toUInt());
  client.SetUser(qEnvironmentVariable("WENDLE_TEST_USER"));
  client.SetPassword(qEnvironmentVariable("WENDLE_TEST_PASSWORD"));
  if (!client.Connect()) {
    std::fprintf(stderr, "bench_fetch_1m: %s\n", qPrintable(client.LastError()));
    return 1;
  }
  std::unique_ptr<TMysqlResult> rows;
  if (!client.Query(QStringLiteral("SELECT * FROM %1").arg(QString::fromLocal8Bit(argv[1])), TQueryMode::StoreResult,
                    &rows)) {
    std::fprintf(stderr, "bench_fetch_1m: %s\n", qPrintable(client.LastError()));
    return 1;
  }
  quint64 count = 0;
  unsigned long sum = 0;
  const int columns = rows ? rows->ColumnCount() : 0;
  for (; rows && !rows->Eof(); rows->Next()) {
    for (int c = 0; c < columns; ++c) {
      const char* data = rows->Data(c);
      sum += rows->Length(c) + (data ? static_cast<unsigned char>(data[0]) : 0);
    }
    ++count;
  }
  g_sink = sum;
  std::printf("%llu\n", static_cast<unsigned long long>(count));
  return 0;
}
