// wendle: prepares the data folders and settings, shows the main window, and writes the
// settings back when it closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "app_settings.h"
#include "application.h"
#include "data_folders.h"
#include "main_window.h"

namespace {

// Stops the program right after the window's first paint; used to time start-up.
class FirstPaintQuit final : public QObject {
 public:
  using QObject::QObject;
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
          "  --help       show this help and exit\n"
          "  --version    show the version and exit\n");
      return 0;
    }
  }

  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("wendle"));
  QApplication::setOrganizationName(QStringLiteral("Brambleway"));
  QApplication::setApplicationVersion(QStringLiteral(WENDLE_VERSION));

  QString error;
  if (!TDataFolders::Prepare(&error)) {
    QMessageBox::critical(nullptr, QStringLiteral("Corvane"), error);
    return 1;
  }
  TAppSettings& settings = Settings();
  settings.Load(TDataFolders::SettingsFile());
  settings.LoadToolPaths(TDataFolders::RegistryFile());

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
    app.SetErrorHandler(nullptr);
  }
  if (!benchStartup) {
    settings.Save(TDataFolders::SettingsFile());
    settings.SaveToolPaths(TDataFolders::RegistryFile());
  }
  return result;
}
