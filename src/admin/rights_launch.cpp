/*
 * Plans and runs helper programs, routing them through pkexec when this process is not root, and
 * waits for them while the event loop still serves repaints. RunAndWait turns start failures,
 * crashes and pkexec's refusal codes into an error text. Any other exit counts as started and
 * leaves the exit code to the caller. The file also reads and clears the helper's result flag in
 * the classes file, and decides through an effective-ID access test whether a data directory can
 * be written.
 */
#include "admin/rights_launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/data_folders.h"
#include "platform/install_paths.h"
#include "platform/registry.h"

namespace {

// pkexec's own failures: the dialog was dismissed (126) or the user is not authorised
// (127). The program never ran.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

const TRegistryKey& MiscKey() {
  static const TRegistryKey key = TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\Misc"));
  return key;
}

}  // namespace

bool NeedsRaisedRights() { return geteuid() != 0; }

QString PkexecProgram() {
  const QString stub = qEnvironmentVariable("WENDLE_PKEXEC");
  return stub.isEmpty() ? QStringLiteral("pkexec") : stub;
}

// With raised set, the program path becomes pkexec's first argument, made absolute against the
// current directory. For example, ("bin/x", {"-a"}) becomes (pkexec, {"<cwd>/bin/x", "-a"}).
TLaunch PlanLaunch(const QString& program, const QStringList& arguments, bool raised) {
  if (!raised) return {program, arguments};
  // pkexec wants the program's absolute path (its polkit action names it).
  return {PkexecProgram(), QStringList{QFileInfo(program).absoluteFilePath()} + arguments};
}

TLaunchResult RunAndWait(const TLaunch& launch) {
  TLaunchResult result;
  QProcess process;
  // The child's output goes straight to this process's stdout and stderr.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(launch.program, launch.arguments);
  if (!process.waitForStarted()) {
    result.error = QStringLiteral("%1: %2").arg(launch.program, process.errorString());
    return result;
  }
  // The loop runs only while the program is still running, so a finished signal can still arrive
  // to quit it.
  if (process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (process.exitStatus() != QProcess::NormalExit) {
    result.error = QStringLiteral("%1: %2").arg(launch.program, process.errorString());
    return result;
  }
  result.exitCode = process.exitCode();
  // Codes 126 and 127 mean a refusal only when pkexec was the program started. For example, 127
  // with arguments {"/opt/x"} gives "Not authorised to run /opt/x."
  const bool throughPkexec = launch.program == PkexecProgram();
  if (throughPkexec && (result.exitCode == kPkexecDismissed || result.exitCode == kPkexecNotAuthorised)) {
    result.error = result.exitCode == kPkexecDismissed
                       ? QStringLiteral("The authentication dialog was dismissed.")
                       : QStringLiteral("Not authorised to run %1.").arg(launch.arguments.value(0));
    return result;
  }
  result.started = true;
  return result;
}

TLaunchResult RunWithRights(const QString& program, const QStringList& arguments) {
  return RunAndWait(PlanLaunch(program, arguments, NeedsRaisedRights()));
}

QString TollhavenProgram() { return InstallPaths::ProgramFolder() + QStringLiteral("/tollhaven"); }
QString GrantwellProgram() { return InstallPaths::ProgramFolder() + QStringLiteral("/grantwell"); }

QString ClassesFile() { return TDataFolders::ConfigRoot() + QStringLiteral("/classes.conf"); }

bool AccessHelperResult() {
  TRegistry registry(ClassesFile());
  // A missing value reads as 0, which gives false.
  return registry.ReadInteger(MiscKey(), QStringLiteral("grantwell"), 0) != 0;
}

void ClearAccessHelperResult() {
  // The value is written only when it is present, so clearing never creates it.
  TRegistry registry(ClassesFile());
  if (registry.ValueExists(MiscKey(), QStringLiteral("grantwell")))
    registry.WriteInteger(MiscKey(), QStringLiteral("grantwell"), 0);
}

bool HasWriteAccess(const QString& path) {
  // A folder is written by creating entries in it, which also needs search rights.
  const int mode = QFileInfo(path).isDir() ? W_OK | X_OK : W_OK;
  return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

TDataDirVerdict DataDirVerdict(const QString& datadir, const QStringList& ignoredFolders, QString* folder) {
  QString path = datadir.trimmed();
  // One trailing slash is removed, but "/" itself stays. For example, " /var/lib/mysql/ " becomes
  // "/var/lib/mysql".
  if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (folder) *folder = path;
  // Existence is tested first, so a folder that is gone is NotHere even when it is ignored. The
  // folder output is set in every case.
  if (path.isEmpty() || !QFileInfo(path).isDir()) return TDataDirVerdict::NotHere;
  if (ignoredFolders.contains(path)) return TDataDirVerdict::Ignored;
  return HasWriteAccess(path) ? TDataDirVerdict::Writable : TDataDirVerdict::Protected;
}
