#include <QtTest>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/result_data.h"
#include "core/search_options.h"
#include "platform/data_folders.h"
#include "prefs/settings_dialog.h"
#include "prefs/toolbar_editor.h"
#include "query/export_dialog.h"
#include "query/result_pages.h"
#include "query/search_dialog.h"
#include "query/sql_editor.h"
#include "settings/app_settings.h"
#include "shell/change_user_dialog.h"
#include "admin/datatype_dialog.h"
#include "admin/maintenance_dialog.h"
#include "admin/processes_window.h"
#include "admin/variables_dialog.h"
#include "core/session.h"
#include "shell/charset_dialog.h"
#include "shell/connection_dialog.h"
#include "shell/main_window.h"
#include "shell/session_manager.h"
#include "shell/sql_error_dialog.h"
#include "support/recording_workbench.h"
#include "shell/start_page.h"
#include "support/test_server.h"

namespace {

// What a screen reader announces for the widget: its accessible name, or what the
// toolkit makes of its text, its buddy label or its group box.
QString SpokenName(QWidget* w) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// Every control below root that takes the keyboard focus and has no name a screen
// reader could announce, as "Class objectName (parent's objectName)".
QStringList UnnamedControls(QWidget* root) {
  QStringList unnamed;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (w->window() != root) continue;  // a popup or a dialog of its own, walked on its own
    if (w->focusPolicy() == Qt::NoFocus) continue;
    // Parts of a control that are not controls of their own: a combo box's line edit
    // and list, a spin box's line edit, a scroll area's viewport.
    if (QWidget* parent = w->parentWidget()) {
      if (w->focusProxy() || qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) continue;
    }
    if (!SpokenName(w).isEmpty()) continue;
    // A tab bar is announced by its current tab; one without tabs (the docks' while
    // they are hidden) has nothing to announce.
    if (auto* bar = qobject_cast<QTabBar*>(w); bar && bar->currentIndex() < 0) continue;
    unnamed << QString("%1 %2 (in %3) [%4]")
                   .arg(w->metaObject()->className(), w->objectName(),
                        w->parentWidget() ? w->parentWidget()->objectName() : QString("-"), w->accessibleName());
  }
  return unnamed;
}

void VerifyAllNamed(QWidget* root) {
  const QStringList unnamed = UnnamedControls(root);
  QVERIFY2(unnamed.isEmpty(), qPrintable("without a name:\n" + unnamed.join('\n')));
}

}  // namespace

// Every control a screen reader meets in the main window (disconnected and connected,
// with a result page) and in its dialogs has a name to announce.
class TstAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QVERIFY(m_home.isValid());
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    Settings() = TAppSettings();
  }

  void mainWindowControlsHaveNames() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    VerifyAllNamed(&w);

    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    w.SqlEditor()->setText("SELECT 1 AS a");
    w.Action("actExecSQL")->trigger();
    QCOMPARE(w.ResultPages()->PageCount(), 1);
    VerifyAllNamed(&w);
    w.CloseConnection();
  }

  void dialogControlsHaveNames_data() {
    QTest::addColumn<int>("which");
    const char* names[] = {"connection dialog",
                           "connection dialog, new profile",
                           "session manager",
                           "change user",
                           "change charset",
                           "SQL error",
                           "search",
                           "replace",
                           "export",
                           "edit variable",
                           "user datatype",
                           "maintenance",
                           "maintenance defaults",
                           "processes",
                           "settings",
                           "modify toolbars"};
    for (int i = 0; i < int(std::size(names)); ++i) QTest::newRow(names[i]) << i;
  }
  void dialogControlsHaveNames() {
    QFETCH(int, which);
    std::unique_ptr<QDialog> dialog;
    switch (which) {
      case 0: dialog = std::make_unique<TDialog>(TDialog::Mode::Direct); break;
      case 1: dialog = std::make_unique<TDialog>(TDialog::Mode::Add); break;
      case 2: dialog = std::make_unique<TfrmSessions>(); break;
      case 3: dialog = std::make_unique<TfrmChangeUser>("root", true); break;
      case 4:
        dialog = std::make_unique<TfCharset>(3, QStringList{"latin1", "utf8mb4"},
                                             [](const QString&, bool) { return QString("utf8mb4"); });
        break;
      case 5: dialog = std::make_unique<TfrmSqlError>("Unknown column 'x'"); break;
      case 6: dialog = std::make_unique<TSearchDialog>(false, TSearchOptions()); break;
      case 7: dialog = std::make_unique<TSearchDialog>(true, TSearchOptions()); break;
      case 8: dialog = std::make_unique<TExportDialog>(std::make_shared<TResultData>()); break;
      case 9: dialog = std::make_unique<TfrmEditVariable>("sql_mode", "LOCAL", "ANSI"); break;
      case 10: dialog = std::make_unique<TfrmUserVariable>(TUserDatatype{"m", "ENUM", "", "'a'", 0, 0, 0}, true); break;
      case 11:
        dialog = std::make_unique<TfrmMaintenance>(
            TMaintenanceOp::Repair, TMaintenanceOptions(), QStringList{"db"}, "db",
            [](const QString&) { return QStringList{"t"}; }, "t");
        break;
      case 12: dialog = std::make_unique<TfrmMaintenance>(TMaintenanceOp::Check, TMaintenanceOptions()); break;
      case 13: dialog = std::make_unique<TProcessesWindow>(m_session, m_workbench); break;
      case 14: {
        TSettingsDialogParts parts;
        parts.profilesPanel = [](QWidget* parent) { return TfrmSessions::CreatePanel(parent); };
        parts.tileIcon = StartPageIcon;
        dialog = std::make_unique<TfrmSettings>(parts);
        break;
      }
      case 15:
        dialog = std::make_unique<TfrmToolbars>(QList<TUserToolbar>{TUserToolbar{"Toolbar1", 0, 1, "Mine", {}}},
                                                QList<TToolbarCommand>{{"actConnect", "Connect", QIcon()}});
        break;
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    VerifyAllNamed(dialog.get());
  }

 private:
  QTemporaryDir m_home;
  TSession m_session;
  TRecordingWorkbench m_workbench;
};

QTEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
