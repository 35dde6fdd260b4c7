/*
 * Works out the user grantwell acts for and writes that user's files with that user's effective
 * IDs. AsInvokingUser drops to the user's group and user IDs, runs the write, then returns to
 * root. If root cannot be regained, it ends the process with _exit. WriteResultFlag and
 * RecordLanguage both write under UserConfigRoot through it.
 */
#include "grantwell/result_flag.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QSettings>

namespace {

// Runs work with the invoking user's effective IDs (when grantwell is root) and
// switches back afterwards.
template <typename Work>
bool AsInvokingUser(const Work& work) {
  const uid_t uid = InvokingUser();
  const passwd* pw = getpwuid(uid);
  // Without a passwd entry the uid number doubles as the group id.
  const gid_t gid = pw ? pw->pw_gid : static_cast<gid_t>(uid);
  // Only a root process acting for a non-root user switches; otherwise work runs with the current
  // IDs.
  const bool switching = geteuid() == 0 && uid != 0;
  // Group before user: once the effective uid is no longer root, the group could not be changed.
  if (switching && (setegid(gid) != 0 || seteuid(uid) != 0)) {
    if (seteuid(0) != 0 || setegid(0) != 0) _exit(1000);
    return false;
  }
  const bool ok = work();
  // Failing to get root back would leave the program half the user, half root: stop.
  if (switching && (seteuid(0) != 0 || setegid(0) != 0)) _exit(1000);
  return ok;
}

}  // namespace

uid_t InvokingUser() {
  bool ok = false;
  // A missing or non-numeric PKEXEC_UID falls back to the real uid.
  const uint uid = qEnvironmentVariable("PKEXEC_UID").toUInt(&ok);
  return ok ? static_cast<uid_t>(uid) : getuid();
}

QString InvokingUserName() {
  if (const passwd* pw = getpwuid(InvokingUser())) return QString::fromLocal8Bit(pw->pw_name);
  return QStringLiteral("uid %1").arg(InvokingUser());
}

QString UserConfigRoot() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
    const passwd* pw = getpwuid(InvokingUser());
    config = QString::fromLocal8Bit(pw ? pw->pw_dir : "/nonexistent") + QStringLiteral("/.config");
  }
  return config + QStringLiteral("/Brambleway");
}

bool WriteResultFlag(bool success) {
  return AsInvokingUser([success] {
    // The folders are created with the user's IDs, so they belong to the user.
    if (!QDir().mkpath(UserConfigRoot())) return false;
    QSettings classes(UserConfigRoot() + QStringLiteral("/classes.conf"), QSettings::IniFormat);
    classes.setValue(QStringLiteral("Software/Brambleway/Misc/grantwell"), success ? 1 : 0);
    classes.sync();
    return classes.status() == QSettings::NoError;
  });
}

void RecordLanguage(const QString& file) {
  AsInvokingUser([&file] {
    if (!QDir().mkpath(UserConfigRoot())) return false;
    QSettings choice(UserConfigRoot() + QStringLiteral("/grantwell.ini"), QSettings::IniFormat);
    choice.setValue(QStringLiteral("Language/AccessForm"), file);
    choice.sync();
    return choice.status() == QSettings::NoError;
  });
}
