#pragma once

#include <QString>
#include <QStringList>

// Starting other programs with raised rights, and what the access repair needs: the
// write-access test and the outcome grantwell leaves behind.

// True when administrative work needs raised rights: this process is not root.
bool NeedsRaisedRights();
// The program that raises rights: WENDLE_PKEXEC when set, else "pkexec".
QString PkexecProgram();

// A program and its arguments as they are started.
struct TLaunch {
  QString program;
  QStringList arguments;
  bool operator==(const TLaunch&) const = default;
};
// The start of program with arguments, through pkexec when raised is set.
TLaunch PlanLaunch(const QString& program, const QStringList& arguments, bool raised);

// The outcome of a start: started false when the program could not be started (or
// pkexec refused to: dismissed, not authorised), with the reason in error.
struct TLaunchResult {
  bool started = false;
  int exitCode = 0;
  QString error;
};
// Starts the launch and waits for it to end, serving the event loop (windows repaint,
// user input is held back) meanwhile.
TLaunchResult RunAndWait(const TLaunch& launch);

// Runs program with arguments, through pkexec when NeedsRaisedRights; waits for it.
TLaunchResult RunWithRights(const QString& program, const QStringList& arguments);

// Where the helper programs lie: beside wendle, in the build tree and installed alike.
QString TollhavenProgram();
QString GrantwellProgram();

// The result flag of grantwell (classes.conf of the registry layer); false when missing.
bool AccessHelperResult();
// Clears the flag before grantwell starts, so an old success is never read as this one.
void ClearAccessHelperResult();
// The registry-layer file that holds the flag: ConfigRoot()/classes.conf.
QString ClassesFile();

// True when this process may write the file, or create entries in the folder: an
// effective-ID access test.
bool HasWriteAccess(const QString& path);

// What CheckDataDirectory decided for the data directory the server reports.
enum class TDataDirVerdict { NotHere, Writable, Ignored, Protected };
// The folder to test (the value trimmed, one trailing "/" removed) and the verdict for
// it; ignoredFolders are the folders the user chose to ignore in this run.
TDataDirVerdict DataDirVerdict(const QString& datadir, const QStringList& ignoredFolders, QString* folder);
