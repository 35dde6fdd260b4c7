// make_lng: writes the language file with the program's built-in English texts (the
// message catalog, the dialog texts and the fixed texts of the windows a language
// file translates). The build runs it, so English.lng never drifts from the program.
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "prefs/settings_dialog.h"
#include "prefs/toolbar_editor.h"
#include "shell/change_user_dialog.h"
#include "shell/charset_dialog.h"
#include "shell/connection_dialog.h"
#include "shell/main_window.h"
#include "shell/session_manager.h"
#include "shell/sql_error_dialog.h"
#include "ui/window_translation.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_lng OUTPUT\n");
    return 2;
  }
  // The windows read and write the per-user folders: give them a private home, so the
  // user's files stay untouched and no remembered language translates them first.
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "make_lng: cannot create a temporary folder\n");
    return 1;
  }
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString output = QString::fromLocal8Bit(argv[1]);

  // The main window starts with the language remembered for it, else the program
  // folder's English.lng, which may be an older output of this very program.
  QString error;
  if (!RecordLanguageChoice(QStringLiteral("Form1"), home.filePath(QStringLiteral("none.lng")), &error)) {
    std::fprintf(stderr, "make_lng: %s\n", qPrintable(error));
    return 1;
  }

  // A message box raised while a window is built would wait for a click that never
  // comes during a build.
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    std::fprintf(stderr, "make_lng: closing an unexpected dialog \"%s\"\n", qPrintable(modal->windowTitle()));
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  watchdog.start(100);

  TForm1 mainWindow;
  mainWindow.QueryBuilder();  // made on demand; its texts belong in the file
  TDialog connection(TDialog::Mode::Direct);
  TfrmChangeUser changeUser(QString(), false);
  TfCharset charset(3, {}, nullptr);
  TfrmSessions sessions;
  TfrmSqlError sqlError(QString(), nullptr);
  TSettingsDialogParts settingsParts;
  settingsParts.profilesPanel = [](QWidget* parent) { return TfrmSessions::CreatePanel(parent); };
  TfrmSettings settings(settingsParts, TAppSettings());
  TfrmToolbars toolbars({}, {});
  if (!WriteBuiltInLanguageFile(
          output, {&mainWindow, &connection, &changeUser, &charset, &sessions, &sqlError, &settings, &toolbars},
          &error)) {
    std::fprintf(stderr, "make_lng: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
