#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A private folder with the stub systemctl and pkexec of tests/admin, named by
// WENDLE_SYSTEMCTL and WENDLE_PKEXEC while the object lives: units are files in it, and
// every call the program makes is recorded there.
class TServiceStubs {
 public:
  TServiceStubs() {
    // Open to every user: a test that drops its rights still runs the stubs, and they
    // still record their calls.
    QFile(m_dir.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup | QFile::WriteGroup |
                                       QFile::ExeGroup);
    QDir().mkpath(m_dir.filePath(QStringLiteral("units")));
    Copy(QStringLiteral(WENDLE_STUB_SYSTEMCTL), QStringLiteral("systemctl"));
    Copy(QStringLiteral(WENDLE_STUB_PKEXEC), QStringLiteral("pkexec"));
    qputenv("WENDLE_SYSTEMCTL", File(QStringLiteral("systemctl")).toLocal8Bit());
    qputenv("WENDLE_PKEXEC", File(QStringLiteral("pkexec")).toLocal8Bit());
  }
  ~TServiceStubs() {
    qunsetenv("WENDLE_SYSTEMCTL");
    qunsetenv("WENDLE_PKEXEC");
  }
  TServiceStubs(const TServiceStubs&) = delete;
  TServiceStubs& operator=(const TServiceStubs&) = delete;

  QString File(const QString& name) const { return m_dir.filePath(name); }
  void Write(const QString& name, const QByteArray& content) const {
    QFile f(File(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
  void AddUnit(const QString& name, const char* active, const char* freezer = "running",
               const QString& description = QStringLiteral("stub server")) const {
    Write(QStringLiteral("units/") + name,
          QStringLiteral("Description=%1\nActiveState=%2\nFreezerState=%3\n")
              .arg(description, QLatin1String(active), QLatin1String(freezer))
              .toUtf8());
  }
  QStringList Calls(const QString& log = QStringLiteral("calls")) const {
    QFile f(File(log));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Calls that change a service (start, stop, freeze, thaw).
  QStringList Controls() const {
    QStringList controls;
    for (const QString& call : Calls())
      if (!call.startsWith(QLatin1String("show")) && !call.startsWith(QLatin1String("list")) &&
          !call.startsWith(QLatin1String("--version")))
        controls << call;
    return controls;
  }
  void ClearCalls() const { QFile::remove(File(QStringLiteral("calls"))); }

 private:
  void Copy(const QString& from, const QString& to) {
    QVERIFY(QFile::copy(from, File(to)));
    QFile(File(to)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                   QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
  }
  QTemporaryDir m_dir;
};
