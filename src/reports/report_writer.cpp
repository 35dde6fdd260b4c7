/*
 * Turns server query results and the loaded schema into report pages. WriteSimple, WriteDatabases
 * and WriteTables each write one page and return its path, or an empty string with *error set.
 * WriteDetailed writes a framed set of pages: index.htm, toc.htm, the optional summary and
 * variable pages, one page per chosen database and per non-view table, and the optional additional
 * pages. Every statement goes through Read, which first passes it to onStatement. Every page step
 * goes through Step, whose progress callback can stop the run.
 */
#include "reports/report_writer.h"

#include <QDir>

#include "core/session_profile.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "reports/report_statements.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"

namespace {

struct TSimpleSpec {
  QString file;
  QString title;
};

// These file names are also on the list of own page names, so no database page can take one of
// them. A value outside the switch gives an empty file and title.
TSimpleSpec SimpleSpec(TSimpleReport report) {
  switch (report) {
    case TSimpleReport::Variables: return {QStringLiteral("varreport.htm"), QStringLiteral("Variables report")};
    case TSimpleReport::Status: return {QStringLiteral("statreport.htm"), QStringLiteral("Status report")};
    case TSimpleReport::Engines: return {QStringLiteral("engreport.htm"), QStringLiteral("Engines report")};
    case TSimpleReport::Privileges: return {QStringLiteral("privreport.htm"), QStringLiteral("Privileges report")};
    case TSimpleReport::Charsets: return {QStringLiteral("csetsreport.htm"), QStringLiteral("Charsets report")};
  }
  return {};
}

const QStringList& VariableHeaders() {
  static const QStringList headers{QStringLiteral("Variable name"), QStringLiteral("Value")};
  return headers;
}

// Wraps the text in double quotes without escaping it; the page escapes the heading later.
QString YesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The empty string is the failure signal that the save lambda and the single-page writers pass on.
QString SavePage(const THtmlPage& page, const QString& folder, const QString& file, QString* error) {
  const QString path = QDir(folder).filePath(file);
  return page.Save(path, error) ? path : QString();
}

// The column flags the fields table lists.
QString FlagsText(quint32 flags) {
  QString text;
  if (flags & TColumnFlag::PrimaryKey) text += QStringLiteral("primary, ");
  if (flags & TColumnFlag::UniqueKey) text += QStringLiteral("unique, ");
  if (flags & TColumnFlag::MultipleKey) text += QStringLiteral("multiple, ");
  if (flags & TColumnFlag::AutoIncrement) text += QStringLiteral("autoinc, ");
  text = text.trimmed();
  if (text.endsWith(QLatin1Char(','))) text.chop(1);
  return text;
}

// The target "content" names the right-hand frame in index.htm, so a link clicked in the table of
// contents opens there. Both href and caption are escaped.
QString Link(const QString& href, const QString& caption, bool dbLink) {
  return QStringLiteral("<a%1 href=\"%2\" target=\"content\">%3</a>")
      .arg(dbLink ? QStringLiteral(" class=\"dblink\"") : QString(), HtmlEscape(href), HtmlEscape(caption));
}

// One box of the table of contents: a heading row and a row per link.
void TocBox(THtmlPage& page, const QString& heading, const QList<QPair<QString, QString>>& links) {
  page.Line(QStringLiteral("<table border=\"1\" cellpadding=\"4\" width=\"100%\">"));
  page.Line(QStringLiteral("<tr><th class=\"grey\">%1</th></tr>").arg(HtmlEscape(heading)));
  for (const auto& [href, caption] : links)
    page.Line(QStringLiteral("<tr><td class=\"menu\">%1</td></tr>").arg(Link(href, caption, true)));
  page.Line(QStringLiteral("</table>"));
  page.Line(QStringLiteral("<br />"));
}

}  // namespace

// Built in a fixed row order. The Unix socket row is filled only when the host info mentions
// "socket", in any letter case. Compression shows Yes when either the client flag or the profile
// asks for it. The named pipe row is always No, and Status is filled only while connected.
TNameValueRows ConnectionSummary(const TMysqlClient& client, const TSessionProfile& profile,
                                 const QString& currentDatabase) {
  const QString hostInfo = client.HostInfo();
  const bool viaSocket = hostInfo.contains(QLatin1String("socket"), Qt::CaseInsensitive);
  return {
      {QStringLiteral("Host"), client.Host()},
      {QStringLiteral("Username"), client.User()},
      {QStringLiteral("Unix socket"), viaSocket ? hostInfo : QString()},
      {QStringLiteral("Port"), QString::number(client.Port())},
      {QStringLiteral("Current database"), currentDatabase},
      {QStringLiteral("Use named pipe"), YesNo(false)},
      {QStringLiteral("Connection timeout"), QString::number(client.ConnectTimeout())},
      {QStringLiteral("Use compression"), YesNo((client.ClientFlags() & kClientCompress) != 0 || profile.compression)},
      {QStringLiteral("Status"), client.Connected() ? QStringLiteral("MYSQL_STATUS_READY") : QString()},
      {QStringLiteral("Thread ID"), QString::number(client.ConnectionId())},
      {QStringLiteral("Warnings total"), QString::number(client.WarningCount())},
      {QStringLiteral("Server version"), client.ServerVersion()},
      {QStringLiteral("Client version"), TMysqlClient::ClientVersion()},
      {QStringLiteral("Protocol version"), QString::number(client.ProtocolVersion())},
      {QStringLiteral("Server info"), hostInfo},
      {QStringLiteral("Last error"), client.LastError()},
      {QStringLiteral("Use SSL"), YesNo(client.UseSSL())},
  };
}

TReportWriter::TReportWriter(TStatementFlow* flow, TMySQLDatabases* schema) : m_flow(flow), m_schema(schema) {}

// Returns false and leaves the page unchanged when the statement fails or gives no result set.
// With no headers given, the result's column names are used. Each row keeps the first min(headers,
// result columns) cells; for example, three headers over a six-column result keep the first three.
bool TReportWriter::AppendQuery(THtmlPage& page, const QString& sql, const QString& heading,
                                const QStringList& headers, bool fullWidth) {
  TStatementResult result = Read(sql);
  if (!result.ok() || !result.rows) return false;
  TMysqlResult& rows = *result.rows;
  TReportTable table;
  table.heading = heading;
  table.fullWidth = fullWidth;
  table.headers = headers;
  if (headers.isEmpty())
    for (int i = 0; i < rows.ColumnCount(); ++i) table.headers << rows.Column(i).name;
  const int columns = qMin(static_cast<int>(table.headers.size()), rows.ColumnCount());
  for (; !rows.Eof(); rows.Next()) {
    QStringList row;
    for (int i = 0; i < columns; ++i) row << rows.Value(i);
    table.rows << row;
  }
  page.Table(table);
  return true;
}

// Callers ignore AppendQuery's result, so a statement that fails only drops its table. The
// Variables report puts three tables on one page.
void TReportWriter::AppendSimpleSections(THtmlPage& page, TSimpleReport report, bool fullWidth) {
  switch (report) {
    case TSimpleReport::Variables:
      AppendQuery(page, ReportSql::ShowGlobalVariables(), QStringLiteral("Global variables"), VariableHeaders(),
                  fullWidth);
      AppendQuery(page, ReportSql::ShowLocalVariables(), QStringLiteral("Local variables"), VariableHeaders(),
                  fullWidth);
      AppendQuery(page, ReportSql::ShowSessionVariables(), QStringLiteral("Session variables"), VariableHeaders(),
                  fullWidth);
      break;
    case TSimpleReport::Status:
      AppendQuery(page, ReportSql::ShowStatus(), QStringLiteral("Status"), VariableHeaders(), fullWidth);
      break;
    case TSimpleReport::Engines:
      AppendQuery(page, ReportSql::ShowEngines(), QStringLiteral("Engines"),
                  {QStringLiteral("Engine name"), QStringLiteral("Support"), QStringLiteral("Description")}, fullWidth);
      break;
    case TSimpleReport::Privileges:
      AppendQuery(page, ReportSql::ShowPrivileges(), QStringLiteral("Privileges"),
                  {QStringLiteral("Privilege"), QStringLiteral("Context"), QStringLiteral("Comment")}, fullWidth);
      break;
    case TSimpleReport::Charsets:
      AppendQuery(page, ReportSql::ShowCharacterSet(), QStringLiteral("Charsets"),
                  {QStringLiteral("Charset"), QStringLiteral("Description"), QStringLiteral("Default collation"),
                   QStringLiteral("Max. length")},
                  fullWidth);
      break;
  }
}

QString TReportWriter::WriteSimple(TSimpleReport report, const QString& folder, QString* error) {
  const TSimpleSpec spec = SimpleSpec(report);
  THtmlPage page(spec.title);
  AppendSimpleSections(page, report, false);
  return SavePage(page, folder, spec.file, error);
}

// Load(true) runs before Count and Items are read. The values are copied as the status holds them,
// and columns 3 to 8, Rows through Auto increment, are right-aligned.
void TReportWriter::AppendDatabase(THtmlPage& page, TMySQLDatabase& database) {
  database.Load(true);
  TReportTable table;
  table.heading = QStringLiteral("Database report for ") + Quoted(database.DatabaseName);
  table.headers = QStringList{QStringLiteral("Table name"),
                              QStringLiteral("Engine"),
                              QStringLiteral("Row format"),
                              QStringLiteral("Rows"),
                              QStringLiteral("Avg.row length"),
                              QStringLiteral("Data length"),
                              QStringLiteral("Max. data length"),
                              QStringLiteral("Index length"),
                              QStringLiteral("Auto increment"),
                              QStringLiteral("Created"),
                              QStringLiteral("Last updated"),
                              QStringLiteral("Last checked"),
                              QStringLiteral("Collation"),
                              QStringLiteral("Comment")};
  table.numericColumns = {3, 4, 5, 6, 7, 8};
  for (int i = 0; i < database.Count(); ++i) {
    const TMySQLTable* t = database.Items(i);
    const TMyStatus& s = t->Status;
    table.rows << QStringList{t->TableName,       s.Engine,        s.Row_format,   s.Rows,        s.Avg_row_length,
                              s.Data_length,      s.Max_data_length, s.Index_length, s.Auto_increment, s.Create_time,
                              s.Update_time,      s.Check_time,    s.Collation,    s.Comment};
  }
  page.Table(table);
}

// One page, with one table per database in the list's order.
QString TReportWriter::WriteDatabases(const QList<TMySQLDatabase*>& databases, const QString& folder,
                                      QString* error) {
  THtmlPage page(QStringLiteral("Database report"));
  for (TMySQLDatabase* database : databases) AppendDatabase(page, *database);
  return SavePage(page, folder, QStringLiteral("dbreport.htm"), error);
}

// Fields are loaded first. "Not null" comes from the field data when there is any, and otherwise
// from the NotNull flag. Indexes and foreign keys are read only when asked for and only for tables
// that are not views. The index table is always written then, even when empty, while the foreign
// key table appears only when there is at least one key.
void TReportWriter::AppendTable(THtmlPage& page, TMySQLTable& table, bool indexes) {
  table.LoadFields();
  page.Line(QStringLiteral("<center>"));
  page.Heading3(QStringLiteral("Table report for ") + Quoted(table.DatabaseName + QLatin1Char('.') + table.TableName));
  TReportTable fields;
  fields.fullWidth = true;
  fields.caption = QStringLiteral("Fields");
  fields.headers = QStringList{QStringLiteral("Field name"), QStringLiteral("Type"),          QStringLiteral("Flags"),
                               QStringLiteral("Not null"),   QStringLiteral("Key"),           QStringLiteral("Default value"),
                               QStringLiteral("Comment")};
  for (int i = 0; i < table.Fields.Count(); ++i) {
    const TMySQLField* field = table.Field(i);
    const TMyField& data = field->FieldData;
    const bool notNull = field->HasFieldData ? !data.AllowNull : (field->Flags & TColumnFlag::NotNull) != 0;
    fields.rows << QStringList{field->FieldName, data.TypeText,    FlagsText(field->Flags),
                               YesNo(notNull),   data.KeyText,     data.Default,
                               data.Comment};
  }
  page.Table(fields);
  if (indexes && !table.IsView) {
    table.LoadIndexes();
    table.LoadForeignKeys();
    TReportTable keys;
    keys.fullWidth = true;
    keys.caption = QStringLiteral("Indexes");
    keys.headerClass = QStringLiteral("red");
    keys.headers = QStringList{QStringLiteral("Index name"),  QStringLiteral("Non unique"), QStringLiteral("Column name"),
                               QStringLiteral("Subpart"),     QStringLiteral("Packed"),     QStringLiteral("NULL"),
                               QStringLiteral("Index type"),  QStringLiteral("Comment")};
    for (int i = 0; i < table.Indexes.Count(); ++i) {
      const QStringList& raw = table.Index(i)->IndexData.RawRow;
      // A raw index row shorter than a column constant gives an empty cell instead of reading past
      // the end.
      const auto at = [&raw](int column) { return column < raw.size() ? raw[column] : QString(); };
      keys.rows << QStringList{at(TMyIndex::rcKeyName), at(TMyIndex::rcNonUnique), at(TMyIndex::rcColumnName),
                               at(TMyIndex::rcSubPart), at(TMyIndex::rcPacked),    at(TMyIndex::rcNull),
                               at(TMyIndex::rcIndexType), at(TMyIndex::rcComment)};
    }
    page.Line(QStringLiteral("<br />"));
    page.Table(keys);
    if (table.ForeignKeys.Count() > 0) {
      TReportTable foreign;
      foreign.fullWidth = true;
      foreign.caption = QStringLiteral("Foreign keys");
      foreign.headerClass = QStringLiteral("green");
      foreign.headers = QStringList{QStringLiteral("Constraint"),       QStringLiteral("ID"),
                                    QStringLiteral("Field Names"),      QStringLiteral("Reference Table"),
                                    QStringLiteral("Reference Fields"), QStringLiteral("On Update"),
                                    QStringLiteral("On Delete")};
      for (int i = 0; i < table.ForeignKeys.Count(); ++i) {
        const TMySQLForeignKey* key = table.ForeignKey(i);
        foreign.rows << QStringList{key->Constraint,      key->ID,       key->FieldNames, key->ReferenceTable,
                                    key->ReferenceFields, key->OnUpdate, key->OnDelete};
      }
      page.Line(QStringLiteral("<br />"));
      page.Table(foreign);
    }
  }
  page.Line(QStringLiteral("</center>"));
}

// Adds nothing when the statement fails, returns no row, or returns fewer than two columns. The
// statement text is taken from the second column, Value(1).
void TReportWriter::AppendCreate(THtmlPage& page, TMySQLTable& table) {
  TStatementResult result = Read(ReportSql::ShowCreateTable(table.DatabaseName, table.TableName));
  if (!result.ok() || !result.rows || result.rows->Eof() || result.rows->ColumnCount() < 2) return;
  const QString sql = QStringLiteral("# CREATE statement for ") + QuoteName(table.DatabaseName, table.TableName) +
                      QLatin1Char('\n') + result.rows->Value(1) + QLatin1Char(';');
  // When the sqlMarkup hook is set, it builds the markup. Otherwise the text is escaped inside a
  // pre block.
  page.Line(sqlMarkup ? sqlMarkup(sql) : QStringLiteral("<pre>") + HtmlEscape(sql) + QStringLiteral("</pre>"));
}

// Table pages here always include indexes; only the CREATE statement is optional.
QString TReportWriter::WriteTables(const QList<TMySQLTable*>& tables, bool withCreate, const QString& folder,
                                   QString* error) {
  THtmlPage page(QStringLiteral("Table report"));
  for (TMySQLTable* table : tables) {
    AppendTable(page, *table, true);
    if (withCreate) AppendCreate(page, *table);
  }
  return SavePage(page, folder, QStringLiteral("tabreport.htm"), error);
}

TStatementResult TReportWriter::Read(const QString& sql) {
  // The listener sees each statement before it runs, so it also sees statements that fail.
  if (onStatement) onStatement(sql);
  return m_flow->Read(sql);
}

// Without a progress callback every step continues; a callback returning false stops the run.
bool TReportWriter::Step(int done, int total, const QString& what) { return !progress || progress(done, total, what); }

// There are two kinds of failure. A stop returns an empty string with *stopped set. A failed save
// returns an empty string with *stopped false and *error set. Pages written before either one stay
// in the folder.
QString TReportWriter::WriteDetailed(const TDetailedOptions& options, const TNameValueRows& summary,
                                     int versionClass, const QString& folder, QString* error, bool* stopped) {
  if (stopped) *stopped = false;
  const auto stop = [stopped] {
    if (stopped) *stopped = true;
    return QString();
  };
  // The additional pages need versionClass 2 or higher, even when the option is ticked.
  const bool additional = options.additional && versionClass >= 2;

  // The databases first, so the number of pages is known.
  QList<TMySQLDatabase*> databases;
  if (m_schema) {
    if (!m_schema->Loaded()) m_schema->Load();
    for (int i = 0; i < m_schema->Count(); ++i) {
      TMySQLDatabase* database = m_schema->Items(i);
      // Matching is exact: names must equal the ticked list items, letter case included.
      if (options.allDatabases || options.databases.contains(database->DatabaseName)) databases << database;
    }
  }
  int tables = 0;
  for (int i = 0; i < databases.size(); ++i) {
    // This first pass reports progress on its own scale, database i of N, before the page total is
    // known. A stop here happens before any file is written.
    if (!Step(i, static_cast<int>(databases.size()), databases[i]->DatabaseName)) return stop();
    databases[i]->Load(true);
    for (int t = 0; t < databases[i]->Count(); ++t)
      if (!databases[i]->Items(t)->IsView) ++tables;
  }
  // One step per page: index and toc, 2 for the summary, 4 for the variables, 4 for the additional
  // pages, one per database and one per non-view table. For example, all options on with two
  // databases of 3 and 1 tables gives 2+2+4+4+2+4 = 18.
  const int total = 2 + (options.connectionSummary ? 2 : 0) + (options.variables ? 4 : 0) + (additional ? 4 : 0) +
                    static_cast<int>(databases.size()) + tables;
  int done = 0;
  const auto save = [&](const THtmlPage& page, const QString& file) {
    return !SavePage(page, folder, file, error).isEmpty();
  };

  // The frame.
  if (!Step(done++, total, QStringLiteral("index.htm"))) return stop();
  const QString frameAttributes =
      QStringLiteral("marginwidth=\"0\" marginheight=\"0\" border=\"0\" frameborder=\"0\" framespacing=\"0\"");
  // The frameset page is written as raw lines, because THtmlPage would wrap it in a body. The
  // frame names TOC and content are the ones the links target.
  const QStringList index{
      QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                     "\"http://www.w3.org/TR/html4/frameset.dtd\">"),
      QStringLiteral("<html>"),
      QStringLiteral("<head>"),
      QStringLiteral("    <title>Detailed report</title>"),
      QStringLiteral("    <meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />"),
      QStringLiteral("</head>"),
      QStringLiteral("<frameset cols=\"250,*\">"),
      QStringLiteral("    <frame src=\"toc.htm\" name=\"TOC\" %1 />").arg(frameAttributes),
      QStringLiteral("    <frame src=\"intro.htm\" name=\"content\" %1 />").arg(frameAttributes),
      QStringLiteral("</frameset>"),
      QStringLiteral("</html>")};
  const QString indexPath = QDir(folder).filePath(QStringLiteral("index.htm"));
  if (!WriteReportFile(indexPath, index.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), error)) return {};

  // The table of contents.
  if (!Step(done++, total, QStringLiteral("toc.htm"))) return stop();
  THtmlPage toc(QStringLiteral("TOC"));
  if (options.connectionSummary)
    TocBox(toc, QStringLiteral("Summary"),
           {{QStringLiteral("intro.htm"), QStringLiteral("Connection")},
            {QStringLiteral("processes.htm"), QStringLiteral("Process list")}});
  if (options.variables)
    TocBox(toc, QStringLiteral("Variables"),
           {{QStringLiteral("globalvar.htm"), QStringLiteral("Global")},
            {QStringLiteral("localvar.htm"), QStringLiteral("Local")},
            {QStringLiteral("sessionvar.htm"), QStringLiteral("Session")},
            {QStringLiteral("statvar.htm"), QStringLiteral("Status")}});
  toc.Line(QStringLiteral("<table border=\"1\" cellpadding=\"4\" width=\"100%\">"));
  toc.Line(QStringLiteral("<tr><th class=\"grey\" colspan=\"2\">Databases</th></tr>"));
  // Each database row shows its count of non-view tables, and each table link is built with the
  // same TablePageName call used when that page is saved, so links and files match.
  for (TMySQLDatabase* database : databases) {
    int count = 0;
    for (int t = 0; t < database->Count(); ++t)
      if (!database->Items(t)->IsView) ++count;
    toc.Line(QStringLiteral("<tr><td class=\"menu\" colspan=\"2\"><img src=\"../../Database.gif\" border=\"0\" "
                            "alt=\"\" />&#160;%1</td></tr>")
                 .arg(Link(DatabasePageName(database->DatabaseName),
                           QStringLiteral("%1 (%2)").arg(database->DatabaseName).arg(count), true)));
    for (int t = 0; t < database->Count(); ++t) {
      const TMySQLTable* table = database->Items(t);
      if (table->IsView) continue;
      toc.Line(QStringLiteral("<tr><td>&#160;</td><td class=\"menu\"><img src=\"../../Table.gif\" border=\"0\" "
                              "alt=\"\" />&#160;%1</td></tr>")
                   .arg(Link(TablePageName(database->DatabaseName, table->TableName), table->TableName, false)));
    }
  }
  toc.Line(QStringLiteral("</table>"));
  toc.Line(QStringLiteral("<br />"));
  if (additional)
    TocBox(toc, QStringLiteral("Additional"),
           {{QStringLiteral("engines.htm"), QStringLiteral("Engines")},
            {QStringLiteral("privileges.htm"), QStringLiteral("Privileges")},
            {QStringLiteral("charsets.htm"), QStringLiteral("Charsets")},
            {QStringLiteral("collations.htm"), QStringLiteral("Collations")}});
  if (!save(toc, QStringLiteral("toc.htm"))) return {};

  if (options.connectionSummary) {
    if (!Step(done++, total, QStringLiteral("intro.htm"))) return stop();
    THtmlPage intro(QStringLiteral("Summary"));
    TReportTable properties;
    properties.heading = QStringLiteral("Connection properties");
    properties.headers = QStringList{QStringLiteral("Name"), QStringLiteral("Value")};
    // The summary rows go in as they are; column 0 gets the bold "desc" class.
    properties.rows = summary;
    properties.descColumns = {0};
    intro.Table(properties);
    if (!save(intro, QStringLiteral("intro.htm"))) return {};
    if (!Step(done++, total, QStringLiteral("processes.htm"))) return stop();
    THtmlPage processes(QStringLiteral("Processes"));
    // No headers are given, so the process list shows the server's column names.
    AppendQuery(processes, ReportSql::ShowProcessList(), QStringLiteral("Processes"), {}, true);
    if (!save(processes, QStringLiteral("processes.htm"))) return {};
  }

  if (options.variables) {
    const struct {
      const char* file;
      const char* title;
      QString sql;
    } pages[] = {{"globalvar.htm", "Global variables", ReportSql::ShowGlobalVariables()},
                 {"localvar.htm", "Local variables", ReportSql::ShowLocalVariables()},
                 {"sessionvar.htm", "Session variables", ReportSql::ShowSessionVariables()},
                 {"statvar.htm", "Status variables", ReportSql::ShowStatus()}};
    for (const auto& p : pages) {
      if (!Step(done++, total, QLatin1String(p.file))) return stop();
      THtmlPage page{QLatin1String(p.title)};
      // The title also serves as the table heading.
      AppendQuery(page, p.sql, QLatin1String(p.title), VariableHeaders(), true);
      if (!save(page, QLatin1String(p.file))) return {};
    }
  }

  for (TMySQLDatabase* database : databases) {
    if (!Step(done++, total, database->DatabaseName)) return stop();
    THtmlPage page(QStringLiteral("Database report"));
    AppendDatabase(page, *database);
    // A database page is saved before its table pages, matching the order of their progress steps.
    if (!save(page, DatabasePageName(database->DatabaseName))) return {};
    for (int t = 0; t < database->Count(); ++t) {
      TMySQLTable* table = database->Items(t);
      // Views are skipped, as in the count and the table of contents, so every step and link has a
      // page.
      if (table->IsView) continue;
      if (!Step(done++, total, database->DatabaseName + QLatin1Char('.') + table->TableName)) return stop();
      THtmlPage tablePage(QStringLiteral("Table report"));
      AppendTable(tablePage, *table, options.indexes);
      if (options.createStatement) AppendCreate(tablePage, *table);
      if (!save(tablePage, TablePageName(database->DatabaseName, table->TableName))) return {};
    }
  }

  if (additional) {
    const struct {
      const char* file;
      TSimpleReport report;
    } pages[] = {{"engines.htm", TSimpleReport::Engines},
                 {"privileges.htm", TSimpleReport::Privileges},
                 {"charsets.htm", TSimpleReport::Charsets}};
    for (const auto& p : pages) {
      if (!Step(done++, total, QLatin1String(p.file))) return stop();
      THtmlPage page(SimpleSpec(p.report).title);
      // These pages use the same sections as the single reports, with full-width tables.
      AppendSimpleSections(page, p.report, true);
      if (!save(page, QLatin1String(p.file))) return {};
    }
    if (!Step(done++, total, QStringLiteral("collations.htm"))) return stop();
    THtmlPage page(QStringLiteral("Collations report"));
    AppendQuery(page, ReportSql::ShowCollation(), QStringLiteral("Collations"), {}, true);
    if (!save(page, QStringLiteral("collations.htm"))) return {};
  }
  // The last report marks the run as complete; its return value does not matter any more.
  Step(total, total, QString());
  return indexPath;
}
