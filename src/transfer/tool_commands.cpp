/*
 * Turns dialog choices and quick actions into TToolJob descriptions for mysqldump and mysql. Every
 * job starts from NewJob, which sets the program, the password and the connection arguments. Dump
 * jobs then add options, positional targets and a result file. Source jobs feed a file to mysql's
 * standard input from that file's folder. ToolJobArguments assembles the final argument list at
 * run time and places the targets after "--". Only DumpTableFull, DumpTableData and
 * SourceIntoDatabase honour the connection's tool overrides.
 */
#include "transfer/tool_commands.h"

#include <QFileInfo>

#include "platform/client_tools.h"

namespace {

QString Tool(const TToolConnection& c, const QString& name, const QString& override) {
  // An override is used only when it is set and ClientToolPresent accepts it. Otherwise the tool
  // is looked up by name in the connection's tools folder.
  if (!override.isEmpty() && ClientToolPresent(override)) return override;
  return ClientToolPath(c.toolsFolder, name);
}

// With honourOverride false, c.mysqldumpOverride is not consulted at all.
QString Mysqldump(const TToolConnection& c, bool honourOverride) {
  return Tool(c, QStringLiteral("mysqldump"), honourOverride ? c.mysqldumpOverride : QString());
}

QString Mysql(const TToolConnection& c, bool honourOverride) {
  return Tool(c, QStringLiteral("mysql"), honourOverride ? c.mysqlOverride : QString());
}

// Host, port, user and the connection's SSL options. Names go to the server as UTF-8
// whatever the locale, so the tool's character set is fixed.
QStringList ConnectionArguments(const TToolConnection& c) {
  QStringList args = {QStringLiteral("--host=") + c.host, QStringLiteral("--port=") + QString::number(c.port),
                      QStringLiteral("--user=") + c.user};
  args << c.sslArguments << QStringLiteral("--default-character-set=utf8mb4");
  return args;
}

TToolJob NewJob(const TToolConnection& c, const QString& program) {
  TToolJob job;
  job.run.program = program;
  // The password travels in its own field, not in the argument list.
  job.run.password = c.password;
  job.run.arguments = ConnectionArguments(c);
  return job;
}

TToolJob DumpJob(const TToolConnection& c, const QString& program, const QStringList& options,
                 const QStringList& targets, const QString& file) {
  TToolJob job = NewJob(c, program);
  job.run.arguments << options;
  job.targets = targets;
  // Names the final target only. The --result-file argument is built later by ToolJobArguments
  // from whatever path the caller passes.
  job.resultFile = file;
  return job;
}

// mysql reads the file as its input rather than by name in a "source" command, where a
// name holding ";" or a line break would become SQL. Its folder is the tool's working
// folder, so "source" lines inside the file still find their files; the program's own
// working folder stays as it is.
TToolJob SourceJob(const TToolConnection& c, const QString& program, const QStringList& options, const QString& file) {
  TToolJob job = NewJob(c, program);
  job.run.arguments << options;
  const QFileInfo info(file);
  job.run.standardInputFile = info.absoluteFilePath();
  job.run.workingDirectory = info.absolutePath();
  // Counted by default for every source job; RestoreJob changes this afterwards.
  job.countsErrorLines = true;
  return job;
}

// The fixed set for the quick actions; --force keeps mysql running after errors, which is why
// these jobs count error lines.
QStringList SourceOptions() {
  return {QStringLiteral("--safe-updates"), QStringLiteral("--quick"), QStringLiteral("--force"),
          QStringLiteral("--wait")};
}

// Takes the list by value so a temporary such as FullDumpSet() can be extended and returned.
QStringList WithVerbose(QStringList options) {
  options << QStringLiteral("--verbose");
  return options;
}

}  // namespace

// The same flags as ticking every Advanced box of the dump dialog except verbose and XML.
QStringList FullDumpSet() {
  return {QStringLiteral("--add-drop-table"),  QStringLiteral("--add-locks"),       QStringLiteral("--allow-keywords"),
          QStringLiteral("--comments"),        QStringLiteral("--complete-insert"), QStringLiteral("--compress"),
          QStringLiteral("--lock-all-tables"), QStringLiteral("--force"),           QStringLiteral("--hex-blob"),
          QStringLiteral("--quote-names")};
}

// "--" ends the options, so names are read as names even when they begin with "-". For example,
// targets {"shop", "orders"} with resultFile "/x/t" give the connection arguments, then
// "--result-file=/x/t", "--", "shop", "orders".
QStringList ToolJobArguments(const TToolJob& job, const QString& resultFile) {
  QStringList args = job.run.arguments;
  if (!resultFile.isEmpty()) args << QStringLiteral("--result-file=") + resultFile;
  if (!job.targets.isEmpty()) args << QStringLiteral("--") << job.targets;
  return args;
}

bool TDumpOptions::HasDelimiters() const {
  return !fieldsTerminatedBy.isEmpty() || !fieldsEnclosedBy.isEmpty() || !fieldsOptEnclosedBy.isEmpty() ||
         !fieldsEscapedBy.isEmpty() || !linesTerminatedBy.isEmpty();
}

// Tab mode needs both a delimiter and an existing folder. If the folder is missing, the dump falls
// back to a single-file dump and the delimiters are dropped.
bool DumpTabMode(const TDumpOptions& options, const QString& tabFolder) {
  return options.HasDelimiters() && !tabFolder.isEmpty() && QFileInfo(tabFolder).isDir();
}

QStringList DumpOptionArguments(const TDumpOptions& o, const QString& tabFolder) {
  QStringList args;
  const std::pair<bool, const char*> boxes[] = {
      {o.dropTable, "--add-drop-table"},
      {o.addLocks, "--add-locks"},
      {o.allowKeywords, "--allow-keywords"},
      {o.additionalInfo, "--comments"},
      {o.completeInsert, "--complete-insert"},
      {o.useCompression, "--compress"},
      {o.lockAllTables, "--lock-all-tables"},
      {o.ignoreErrors, "--force"},
      {o.verboseAll, "--verbose"},
      {o.dumpXml, "--xml"},
      {o.dumpHex, "--hex-blob"},
      {o.quoteNames, "--quote-names"},
  };
  // Flags follow the table's order, which matches the dialog's boxes.
  for (const auto& [on, flag] : boxes)
    if (on) args << QString::fromLatin1(flag);
  if (!DumpTabMode(o, tabFolder)) return args;
  args << QStringLiteral("--tab=") + tabFolder;
  const std::pair<const QString*, const char*> delimiters[] = {
      {&o.fieldsTerminatedBy, "--fields-terminated-by="},
      {&o.fieldsEnclosedBy, "--fields-enclosed-by="},
      {&o.fieldsOptEnclosedBy, "--fields-optionally-enclosed-by="},
      {&o.fieldsEscapedBy, "--fields-escaped-by="},
      {&o.linesTerminatedBy, "--lines-terminated-by="},
  };
  for (const auto& [text, flag] : delimiters)
    if (!text->isEmpty()) args << QString::fromLatin1(flag) + *text;
  return args;
}

// All databases never counts as empty. Otherwise the target is empty without a database, or with
// neither All tables nor any picked table.
bool TDumpTarget::IsEmpty() const {
  if (allDatabases) return false;
  return database.isEmpty() || (!allTables && tables.isEmpty());
}

TToolJob DumpDialogJob(const TToolConnection& connection, const TDumpOptions& options, const QString& tabFolder,
                       const TDumpTarget& target, const QString& resultFile) {
  QStringList flags = DumpOptionArguments(options, tabFolder);
  QStringList targets;
  if (target.allDatabases) {
    flags << QStringLiteral("--all-databases");
  } else {
    targets << target.database;
    // Database "shop" with tables a and b gives targets shop a b. With All tables ticked the
    // target is just shop, which dumps the whole database.
    if (!target.allTables) targets << target.tables;
  }
  // In tab mode no result file is set, because the tool writes its files into the tab folder.
  return DumpJob(connection, Mysqldump(connection, false), flags, targets,
                 DumpTabMode(options, tabFolder) ? QString() : resultFile);
}

TToolJob RestoreJob(const TToolConnection& connection, const QString& file, const QString& database,
                    const TRestoreOptions& o) {
  QStringList options;
  const std::pair<bool, const char*> boxes[] = {{o.safeUpdates, "--safe-updates"},
                                                {o.quick, "--quick"},
                                                {o.noAutoRehash, "--no-auto-rehash"},
                                                {o.force, "--force"},
                                                {o.wait, "--wait"}};
  for (const auto& [on, flag] : boxes)
    if (on) options << QString::fromLatin1(flag);
  // Added after the option boxes, on every restore.
  options << QStringLiteral("--database=") + database;
  TToolJob job = SourceJob(connection, Mysql(connection, false), options, file);
  // Without --force the tool stops at the first error and says so by its exit code.
  job.countsErrorLines = o.force;
  return job;
}

TToolJob DumpDatabaseFile(const TToolConnection& connection, const QString& database, const QString& file) {
  // --databases makes the single name a whole database rather than a database followed by tables.
  return DumpJob(connection, Mysqldump(connection, false), FullDumpSet() << QStringLiteral("--databases"), {database},
                 file);
}

TToolJob DumpTableFile(const TToolConnection& connection, const QString& database, const QString& table,
                       const QString& file) {
  // Without --databases, the first target is the database and the second is its table.
  return DumpJob(connection, Mysqldump(connection, false), FullDumpSet(), {database, table}, file);
}

TToolJob DumpTableFull(const TToolConnection& connection, const QString& database, const QString& table,
                       const QString& file) {
  return DumpJob(connection, Mysqldump(connection, true), WithVerbose(FullDumpSet()), {database, table}, file);
}

TToolJob DumpTableData(const TToolConnection& connection, const QString& database, const QString& table,
                       const QString& file) {
  // Data only: the extra flags drop the database and table creation statements, and the later
  // --skip-comments turns off the set's --comments.
  return DumpJob(connection, Mysqldump(connection, true),
                 WithVerbose(FullDumpSet()) << QStringLiteral("--no-create-db") << QStringLiteral("--no-create-info")
                                            << QStringLiteral("--skip-comments"),
                 {database, table}, file);
}

TToolJob SourceIntoDatabase(const TToolConnection& connection, const QString& file, const QString& database) {
  // Uses the fixed SourceOptions, not the stored restore settings.
  return SourceJob(connection, Mysql(connection, true), SourceOptions() << QStringLiteral("--database=") + database,
                   file);
}

TToolJob SourceFile(const TToolConnection& connection, const QString& file) {
  // No --database is given, so the file's statements run with no default database unless the file
  // selects one.
  return SourceJob(connection, Mysql(connection, false), SourceOptions(), file);
}
