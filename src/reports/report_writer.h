#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "reports/html_page.h"

class TMySQLDatabase;
class TMySQLDatabases;
class TMySQLTable;
class TMysqlClient;
class TStatementFlow;
struct TStatementResult;
struct TSessionProfile;

// The single-page reports of the Report menu.
enum class TSimpleReport { Variables, Status, Engines, Privileges, Charsets };

// What the "Report options" dialog chose for the detailed report.
struct TDetailedOptions {
  bool allDatabases = true;
  QStringList databases;  // reported when allDatabases is off
  bool indexes = true;
  bool createStatement = true;
  bool connectionSummary = true;
  bool variables = true;
  bool additional = true;  // only for servers of version class 2 and later
};

// Rows of name and value (the connection summary).
using TNameValueRows = QList<QStringList>;

// The connection's properties as the detailed report's summary shows them.
TNameValueRows ConnectionSummary(const TMysqlClient& client, const TSessionProfile& profile,
                                 const QString& currentDatabase);

// Writes the report pages of one connection: reads what they show through the statement
// flow (the SHOW statements as the program's own reads: one that fails, or that the
// account may not run, leaves its section out) and the schema model, and writes the
// files into a folder. Made per report by the Report commands; owns nothing.
class TReportWriter {
 public:
  TReportWriter(TStatementFlow* flow, TMySQLDatabases* schema);

  // Turns a CREATE statement into page markup with its text escaped (the window colours
  // it as the SQL editor does); unset, it is shown as preformatted text.
  std::function<QString(const QString& sql)> sqlMarkup;
  // Told of each statement the writer itself sends (the schema model tells its own
  // through its OnQuery).
  std::function<void(const QString& sql)> onStatement;
  // Told before each step of the detailed report; false stops the report there.
  std::function<bool(int done, int total, const QString& what)> progress;

  // Each writes its page into folder and returns the file's full path; empty with *error
  // when the file cannot be written.
  QString WriteSimple(TSimpleReport report, const QString& folder, QString* error);
  QString WriteDatabases(const QList<TMySQLDatabase*>& databases, const QString& folder, QString* error);
  // withCreate: the one table's report also shows its CREATE statement.
  QString WriteTables(const QList<TMySQLTable*>& tables, bool withCreate, const QString& folder, QString* error);
  // The framed site in folder; the path of its index.htm. Empty with *error when a page
  // cannot be written, or with *stopped when progress stopped it.
  QString WriteDetailed(const TDetailedOptions& options, const TNameValueRows& summary, int versionClass,
                        const QString& folder, QString* error, bool* stopped);

  // The sections the pages are made of.
  // A table of the statement's result: the given header cells over the first columns of
  // each row, or every column under the result's column names when headers is empty.
  // False (nothing written) when the statement failed.
  bool AppendQuery(THtmlPage& page, const QString& sql, const QString& heading, const QStringList& headers,
                   bool fullWidth);
  void AppendDatabase(THtmlPage& page, TMySQLDatabase& database);
  void AppendTable(THtmlPage& page, TMySQLTable& table, bool indexes);
  void AppendCreate(THtmlPage& page, TMySQLTable& table);

 private:
  void AppendSimpleSections(THtmlPage& page, TSimpleReport report, bool fullWidth);
  bool Step(int done, int total, const QString& what);
  TStatementResult Read(const QString& sql);

  TStatementFlow* m_flow;
  TMySQLDatabases* m_schema;
};
