#pragma once

#include <QString>
#include <QStringList>

class TRegistry;

// Table maintenance through mysqlcheck: the four operations, the options of the maintenance
// dialog with their stored defaults (one registry key per operation), and the tool's
// arguments. Plain values.
enum class TMaintenanceOp { Check, Repair, Analyse, Optimize };

struct TMaintenanceOptions {
  bool ignoreErrors = true;       // -f
  bool autoFix = true;            // --auto-repair
  bool useCompression = true;     // --compress
  bool changedTablesOnly = true;  // --check-only-changed (check only)
  bool useFrmFile = false;        // --use-frm (repair only)
  int outputControl = 0;          // default, -s, -v
  int checkAmount = 0;            // default, -q, -m, -e

  bool operator==(const TMaintenanceOptions&) const = default;
};

// "\Software\Brambleway\SQL\sqlcheck\Check" ... "Analyse" ... "Optimize".
QString MaintenanceKeyPath(TMaintenanceOp op);
// The operation's stored options, defaults for what is missing.
TMaintenanceOptions LoadMaintenanceOptions(const TRegistry& registry, TMaintenanceOp op);
// Writes every option to the operation's key; false with *error when the write failed.
bool SaveMaintenanceOptions(TRegistry& registry, TMaintenanceOp op, const TMaintenanceOptions& options,
                            QString* error = nullptr);

// What to work on: every database, or one database and some of its tables.
struct TMaintenanceTargets {
  bool allDatabases = false;
  QString database;
  QStringList tables;
  // Nothing to run: one database without a table chosen.
  bool Empty() const { return !allDatabases && (database.isEmpty() || tables.isEmpty()); }
};

// The tool's arguments after the connection options: the options in the dialog's order
// (only those the installed tool takes with the operation), the operation's flag, then
// the targets, each name an argument of its own.
QStringList MaintenanceArguments(TMaintenanceOp op, const TMaintenanceOptions& options,
                                 const TMaintenanceTargets& targets);
