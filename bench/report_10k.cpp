// The detailed report with every option of a large server: the schema model loaded, the
// framed site written (every database and table page, CREATE statements coloured). Run
// by scripts/bench against 20 databases of 500 tables each.
//   WENDLE_TEST_HOST/PORT/USER/PASSWORD=... bench_report_10k --filter db1,db2,...
//                                                            [--statements FILE]
// --statements writes the statements the report sent, one per line ending in ";", for
// the command-line client to replay.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_connect.h"
#include "core/session_profile.h"
#include "mysql/statement_flow.h"
#include "reports/report_writer.h"
#include "reports/sql_markup.h"
#include "schema/mysql_databases.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString filter, statementsFile;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--filter")) filter = args[i + 1];
    if (args[i] == QLatin1String("--statements")) statementsFile = args[i + 1];
  }

  TMysqlClient client;
  if (!BenchConnect(client, "bench_report_10k")) return 1;
  TStatementFlow flow(&client);
  TMySQLDatabases schema(&flow, 3);
  schema.DatabaseFilter = filter;
  QStringList statements;
  schema.OnQuery = [&statements](const QString& sql) { statements << sql; };
  TReportWriter writer(&flow, &schema);
  TSqlMarkup markup;
  writer.sqlMarkup = [&markup](const QString& sql) { return markup.Markup(sql); };
  writer.onStatement = [&statements](const QString& sql) { statements << sql; };

  QTemporaryDir folder;
  QString error;
  bool stopped = false;
  const QString index = writer.WriteDetailed(TDetailedOptions(), ConnectionSummary(client, TSessionProfile(), QString()),
                                             3, folder.path(), &error, &stopped);
  if (index.isEmpty()) {
    std::fprintf(stderr, "bench_report_10k: %s\n", qPrintable(error));
    return 1;
  }
  if (schema.Count() == 0) {
    std::fprintf(stderr, "bench_report_10k: no databases reported\n");
    return 1;
  }
  if (!statementsFile.isEmpty()) {
    QFile file(statementsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::fprintf(stderr, "bench_report_10k: cannot write %s\n", qPrintable(statementsFile));
      return 1;
    }
    for (const QString& sql : statements) file.write(sql.toUtf8() + ";\n");
  }
  return 0;
}
