#pragma once

#include <QString>
#include <QStringList>

#include "core/client_tool.h"

// The command lines of the client tools for backup, restore and the transfer windows.
// Plain functions from values to a run: no widgets, no connection, so each is
// table-tested. The password never becomes an argument: it travels in the run and
// reaches the tool through its private option file.

// Who a tool connects as, and which tools it runs.
struct TToolConnection {
  QString host;
  unsigned int port = 0;
  QString user;
  QString password;
  QStringList sslArguments;  // ClientToolSslArguments of the connection's profile
  QString toolsFolder;       // the program's tools folder
  // The connection's own tool paths (the transfer windows set them for their
  // connections; empty on the main connection). Honoured where the builder says so,
  // and only when the path names a file that may be run.
  QString mysqlOverride;
  QString mysqldumpOverride;
};

// One tool run as the console runner takes it. Its arguments are the options; the
// runner puts the result file (when there is one), then "--" and the targets after them,
// so a name that starts with "-" is never read as an option.
struct TToolJob {
  TClientToolRun run;
  QStringList targets;  // databases and tables, each one argument as it is named
  QString resultFile;   // the dump's file; empty: the tool writes no file of its own
  // A restore: the input file is run with --force, so the tool's error lines (and not
  // only its exit code) tell whether it ran cleanly.
  bool countsErrorLines = false;
};

// The arguments of a job as the tool gets them, writing its result to resultFile.
QStringList ToolJobArguments(const TToolJob& job, const QString& resultFile);

// The check boxes and delimiter fields of the dump dialog, in the order their options go
// on the command line.
struct TDumpOptions {
  bool dropTable = false;
  bool addLocks = false;
  bool allowKeywords = true;
  bool additionalInfo = false;
  bool completeInsert = false;
  bool useCompression = true;
  bool lockAllTables = false;
  bool ignoreErrors = false;
  bool verboseAll = true;
  bool dumpXml = false;
  bool dumpHex = false;
  bool quoteNames = true;
  QString fieldsTerminatedBy;
  QString fieldsEnclosedBy;
  QString fieldsOptEnclosedBy;
  QString fieldsEscapedBy;
  QString linesTerminatedBy;

  bool operator==(const TDumpOptions&) const = default;
  bool HasDelimiters() const;
};

// The options the dialog's boxes stand for, then, in tab mode (a delimiter given and
// tabFolder an existing folder), --tab and the delimiters; without tab mode the
// delimiters are dropped.
QStringList DumpOptionArguments(const TDumpOptions& options, const QString& tabFolder);
// Tab mode as DumpOptionArguments decides it.
bool DumpTabMode(const TDumpOptions& options, const QString& tabFolder);

// What the dump dialog dumps: every database, or one database with all its tables or
// with the tables listed.
struct TDumpTarget {
  bool allDatabases = false;
  QString database;
  bool allTables = false;
  QStringList tables;
  // Nothing to dump: no database, or neither all tables nor any table chosen.
  bool IsEmpty() const;
};

// The dump dialog's run: mysqldump of the tools folder (no override), the options, the
// target; resultFile empty in tab mode.
TToolJob DumpDialogJob(const TToolConnection& connection, const TDumpOptions& options, const QString& tabFolder,
                       const TDumpTarget& target, const QString& resultFile);

// The restore dialog's options, in their order on the command line.
struct TRestoreOptions {
  bool safeUpdates = false;
  bool quick = false;
  bool noAutoRehash = false;
  bool force = false;
  bool wait = false;
  bool operator==(const TRestoreOptions&) const = default;
};

// The restore dialog's run: mysql of the tools folder (no override) reading the file as
// its input, in the file's folder, into database.
TToolJob RestoreJob(const TToolConnection& connection, const QString& file, const QString& database,
                    const TRestoreOptions& options);

// A database (with its CREATE DATABASE) or one table into a file, with the full dump set;
// the tools folder's mysqldump.
TToolJob DumpDatabaseFile(const TToolConnection& connection, const QString& database, const QString& file);
TToolJob DumpTableFile(const TToolConnection& connection, const QString& database, const QString& table,
                       const QString& file);
// For the transfer windows: one table with its definition, or its rows only; the
// connection's mysqldump override is honoured.
TToolJob DumpTableFull(const TToolConnection& connection, const QString& database, const QString& table,
                       const QString& file);
TToolJob DumpTableData(const TToolConnection& connection, const QString& database, const QString& table,
                       const QString& file);
// A dump file run by mysql: into database (the connection's mysql override honoured), or
// as it is, a database dump naming its own database (the tools folder's mysql).
TToolJob SourceIntoDatabase(const TToolConnection& connection, const QString& file, const QString& database);
TToolJob SourceFile(const TToolConnection& connection, const QString& file);

// The full dump set, in its order.
QStringList FullDumpSet();
