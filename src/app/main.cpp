// wendle: prepares the data folders and settings, shows the main window, and writes the
// settings back when it closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "core/client_tool.h"
#include "core/session_store.h"
#include "platform/data_folders.h"
#include "settings/app_settings.h"
#include "shell/application.h"
#include "shell/main_window.h"

namespace {

// Stops the program right after the window's first paint; used to time start-up.
class FirstPaintQuit final : public QObject {
 public:
  using QObject::QObject;
  // Watches the window. On its first paint it queues quit for a later event-loop turn, so the
  // paint in progress completes. m_done stops later paints from queuing quit again. Every event is
  // passed on unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_done) {
      m_done = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool m_done = false;
};

}  // namespace

namespace {

// wendle --store-profile NAME HOST PORT USER: stores a profile without a window (used by
// scripts/run for its sample server). The password is read from standard input.
int StoreProfile(int argc, char* argv[]) {
  // Only a core application is created, because this mode needs no display.
  QCoreApplication core(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  // Qt's argument list includes the program path and the flag itself, so NAME, HOST, PORT and USER
  // make six entries. Exit code 2 marks wrong usage; code 1 marks a failure.
  if (args.size() != 6) {
    std::fprintf(stderr, "wendle: --store-profile needs NAME HOST PORT USER\n");
    return 2;
  }
  QString error;
  if (!TDataFolders::Prepare(&error)) {
    std::fprintf(stderr, "wendle: %s\n", qPrintable(error));
    return 1;
  }
  QTextStream in(stdin);
  TSessionProfile profile;
  profile.host = args[3];
  // A port that is not a number becomes 0.
  profile.port = args[4].toInt();
  profile.username = args[5];
  // Only the first line of standard input is taken as the password; empty or closed input gives an
  // empty password.
  profile.password = in.readLine();
  const TSessionStoreResult stored = WriteSessionProfile(args[2], profile);
  if (!stored.ok) {
    std::fprintf(stderr, "wendle: %s\n", qPrintable(stored.error));
    return 1;
  }
  // The profile is still written when the password cannot be kept. This is only reported as a
  // note, and the exit code stays 0.
  if (!stored.passwordsKept)
    std::fprintf(stderr, "wendle: the password is not kept (%s); connecting will ask for it\n",
                 qPrintable(stored.secretNote));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version answer without needing a display.
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--version" || arg == "-v") {
      std::printf("wendle %s\n", WENDLE_VERSION);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::printf(
          "Usage: wendle [PROFILE]\n"
          "Corvane: administer and use MySQL and MariaDB servers.\n\n"
          "  PROFILE      connect with the stored connection profile of that name\n"
          "  --store-profile NAME HOST PORT USER\n"
          "               store (or refresh) a connection profile; the password is read\n"
          "               from standard input and kept in the desktop's secret store\n"
          "  --help       show this help and exit\n"
          "  --version    show the version and exit\n");
      return 0;
    }
  }

  // --store-profile counts only as the first argument.
  if (argc >= 2 && QByteArray(argv[1]) == "--store-profile") return StoreProfile(argc, argv);

  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("wendle"));
  QApplication::setOrganizationName(QStringLiteral("Brambleway"));
  QApplication::setApplicationVersion(QStringLiteral(WENDLE_VERSION));

  QString error;
  // The data folders must exist before settings are read from them. A failure shows a message box
  // and exits with 1.
  if (!TDataFolders::Prepare(&error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Corvane"), error);
    return 1;
  }
  TAppSettings& settings = Settings();
  settings.Load(TDataFolders::SettingsFile());
  settings.LoadToolPaths(TDataFolders::RegistryFile());
  RemoveStaleToolOptionFiles();

  const bool benchStartup = QApplication::arguments().contains(QStringLiteral("--bench-startup"));
  int result = 0;
  {
    TForm1 window;
    app.SetErrorHandler([&window](const QString& what) { window.ReportUnhandledError(what); });
    FirstPaintQuit quitter;
    if (benchStartup) window.installEventFilter(&quitter);
    window.show();
    result = app.exec();
    window.close();
    // A start-up timing run skips saving, so benchmarking leaves the stored settings unchanged.
    if (!benchStartup) window.SaveSettingsAtExit();
    app.SetErrorHandler(nullptr);
  }
  return result;
}
