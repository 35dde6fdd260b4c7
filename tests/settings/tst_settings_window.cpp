/*
 * Tests that the Settings command, its start-page tile and "Modify toolbars" in the main window
 * take effect. Each test builds a TForm1, queues one handler per expected modal dialog in
 * TModalAnswers, and triggers the command. It then checks the window, the global Settings() and
 * the files in the private data folder. Handlers run in the order pushed, so a dialog opened from
 * inside another dialog is answered by the next handler. initTestCase points the data folders at
 * m_home, and init resets Settings() so no test starts from another's OK.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include "core/session_store.h"
#include "platform/data_folders.h"
#include "platform/registry.h"
#include "prefs/settings_dialog.h"
#include "prefs/toolbar_editor.h"
#include "query/sql_editor.h"
#include "query/sql_lexer.h"
#include "settings/app_settings.h"
#include "settings/settings_fixture.h"
#include "settings/user_toolbars.h"
#include "shell/connection_dialog.h"
#include "shell/main_window.h"
#include "shell/session_manager.h"
#include "shell/start_page.h"
#include "support/modal_answers.h"
#include "support/test_server.h"

namespace {

// Collects the start page's tile captions, so tests can check for the "Settings" tile and for
// tiles of stored profiles.
QStringList TileCaptions(TForm1& window) {
  QStringList captions;
  for (const TStartTile& tile : window.StartPage()->Tiles()) captions << tile.caption;
  return captions;
}

// Emits aboutToShow before the lookup, so an action the menu creates when shown is found; the
// caller checks the result for null.
QAction* ModifyToolbarsAction(TForm1& window) {
  auto* menu = window.findChild<QMenu*>("mnuToolbars");
  emit menu->aboutToShow();
  return menu->findChild<QAction*>("actModifyToolbars");
}

}  // namespace

// The Settings command and "Modify toolbars" from the main window: reachable, Cancel
// changing nothing but the profiles (stored at once), OK putting the settings on the
// window, and the user toolbars kept in their file for the next start.
class TstSettingsWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
  }
  // Runs before every test: settings applied by one test's OK would otherwise carry into the next.
  void init() { Settings() = TAppSettings(); }

  // Cancel throws away the page edits, but a profile added through the profiles panel is already
  // stored and stays.
  void cancelKeepsOnlyTheAddedProfile() {
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction* settings = window.Action(TCommand::actSettings);
    QVERIFY(settings->isEnabled());
    QVERIFY(!NotBuiltCommands().test(static_cast<size_t>(TCommand::actSettings)));
    QVERIFY(TileCaptions(window).contains("Settings"));
    const QString file = m_home.filePath("compare.cfg");
    // Snapshot of the settings as they would be written, compared after Cancel to prove nothing in
    // memory changed.
    const QByteArray before = SavedBytes(Settings(), file);

    TModalAnswers answers;
    bool sawPanel = false;
    // QVERIFY inside a handler only returns from the lambda, so the result is also kept in
    // sawPanel and checked after trigger returns. Clicking btnAdd opens the add-profile dialog on
    // top of this one; the second handler answers it before btnCancel is clicked.
    answers.Push([&](QWidget* w) {
      auto* dialog = qobject_cast<TfrmSettings*>(w);
      QVERIFY(dialog);
      auto* panel = dialog->findChild<TfrmSessions*>();
      sawPanel = panel && panel->isVisibleTo(dialog);
      QVERIFY(panel);
      // Change something on every kind of page, then add a profile and cancel.
      dialog->findChild<QCheckBox*>("chkGutterVisible")->setChecked(false);
      dialog->findChild<QCheckBox*>("chkTasks")->setChecked(false);
      dialog->ChooseToolsFolder(m_home.path());
      panel->findChild<QPushButton*>("btnAdd")->click();
      dialog->findChild<QPushButton*>("btnCancel")->click();
    });
    answers.Push([](QWidget* w) {
      auto* add = qobject_cast<TDialog*>(w);
      QVERIFY(add);
      TSessionProfile profile;
      profile.host = QStringLiteral("127.0.0.1");
      add->SetProfile(QStringLiteral("kept profile"), profile);
      add->accept();
    });
    settings->trigger();
    QVERIFY(sawPanel);
    // Zero pending proves both dialogs actually appeared.
    QCOMPARE(answers.Pending(), 0);
    QVERIFY(SessionExists("kept profile"));
    QVERIFY(TileCaptions(window).contains("kept profile"));
    QVERIFY(TileCaptions(window).contains("Settings"));
    QCOMPARE(SavedBytes(Settings(), file), before);
    // The chosen tools folder is dropped both in memory and in the registry file.
    QCOMPARE(Settings().toolsFolder, TAppSettings().toolsFolder);
    TAppSettings reread;
    reread.LoadToolPaths(TDataFolders::RegistryFile());
    QCOMPARE(reread.toolsFolder, TAppSettings().toolsFolder);
    // Removes the profile so it does not stay in the shared data folder for later tests.
    QVERIFY(DeleteSessionProfile("kept profile").ok);
  }

  // OK: the tools folder is stored in the registry layer and its flags recomputed, and
  // the editor, highlighter and start page follow at once. The start-page tile opens the
  // same dialog.
  void okPutsTheSettingsOnTheWindow() {
    QTemporaryDir tools;
    // A folder holding a tool of this name is what should turn hasDumpTool on once chosen.
    QVERIFY(MakeTool(tools.path(), "mysqldump"));
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TSqlEditor* editor = window.SqlEditor();
    QVERIFY(!Settings().hasDumpTool);
    // Filled inside the handler while the dialog is open, then compared after it closes.
    int style = -1;
    bool wasBold = false;

    TModalAnswers answers;
    answers.Push([&](QWidget* w) {
      auto* dialog = qobject_cast<TfrmSettings*>(w);
      QVERIFY(dialog);
      dialog->ChooseToolsFolder(tools.path());
      dialog->findChild<QLineEdit*>("edtTabWidth")->setText("3");
      dialog->findChild<QCheckBox*>("chkTasks")->setChecked(false);
      auto* list = dialog->findChild<QListWidget*>("lbAttributes");
      QListWidgetItem* item = list->findItems("Reserved word", Qt::MatchExactly).value(0);
      QVERIFY(item);
      list->setCurrentItem(item);
      // The item's UserRole holds the lexer style number whose font is compared.
      style = item->data(Qt::UserRole).toInt();
      wasBold = editor->SqlLexer()->font(style).bold();
      // Setting bold to the opposite of the current value makes the check independent of the
      // default style.
      dialog->findChild<QToolButton*>("btnBold")->setChecked(!wasBold);
      dialog->findChild<QPushButton*>("btnOK")->click();
    });
    // Opened through the start-page tile rather than the action, covering the second way in.
    QVERIFY(window.ActivateTileByCaption("Settings"));
    QCOMPARE(answers.Pending(), 0);

    QCOMPARE(Settings().toolsFolder, tools.path());
    QVERIFY(Settings().hasDumpTool);
    TAppSettings reread;
    reread.LoadToolPaths(TDataFolders::RegistryFile());
    QCOMPARE(reread.toolsFolder, tools.path());
    QCOMPARE(editor->tabWidth(), 3);
    QCOMPARE(editor->SqlLexer()->font(style).bold(), !wasBold);
    // After OK the start page no longer offers a "Settings" tile.
    QVERIFY(!TileCaptions(window).contains("Settings"));
  }

  // A toolbar made in "Modify toolbars" shows at once, is written when the window closes
  // and comes back at the next start.
  void modifiedToolbarsAreKeptForTheNextStart() {
    // Removes any file from earlier runs, so only this test's toolbar can be read back.
    QFile::remove(UserToolbarsFile());
    {
      // The first window lives in its own scope, so it is closed and destroyed before the file is
      // checked.
      TForm1 window;
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QAction* modify = ModifyToolbarsAction(window);
      QVERIFY(modify);
      QVERIFY(modify->isEnabled());
      TModalAnswers answers;
      answers.Push([](QWidget* w) {
        auto* editor = qobject_cast<TfrmToolbars*>(w);
        QVERIFY(editor);
        QVERIFY(editor->CommandList()->count() > 50);
        editor->AddToolbar("My tools");
        editor->InsertCommand("actConnect");
        editor->InsertCommand("-");
        editor->InsertCommand("actSettings");
        editor->accept();
      });
      modify->trigger();
      QCOMPARE(answers.Pending(), 0);
      // With no stored toolbars the first new one is named Toolbar1.
      auto* bar = window.findChild<QToolBar*>("Toolbar1");
      QVERIFY(bar);
      QVERIFY(bar->isVisibleTo(&window));
      QCOMPARE(bar->windowTitle(), QString("My tools"));
      // Two commands and the separator make three actions.
      QCOMPARE(bar->actions().size(), 3);
      QCOMPARE(bar->actions()[0], window.Action(TCommand::actConnect));
      // Closing the window is what writes the user toolbars file.
      QVERIFY(window.close());
    }
    const QList<TUserToolbar> stored = LoadUserToolbars(UserToolbarsFile());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].caption, QString("My tools"));
    QCOMPARE(stored[0].buttons.size(), 3);
    QCOMPARE(stored[0].buttons[2].action, QString("actSettings"));

    // A fresh window must rebuild Toolbar1 from the file alone.
    TForm1 again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    auto* bar = again.findChild<QToolBar*>("Toolbar1");
    QVERIFY(bar);
    QVERIFY(bar->isVisibleTo(&again));

    // Deleting every user toolbar empties the file too.
    TModalAnswers answers;
    answers.Push([](QWidget* w) {
      auto* editor = qobject_cast<TfrmToolbars*>(w);
      QVERIFY(editor);
      editor->DeleteToolbar();
      editor->accept();
    });
    ModifyToolbarsAction(again)->trigger();
    // The toolbar may be removed or only hidden; either passes.
    QVERIFY(!again.findChild<QToolBar*>("Toolbar1") || !again.findChild<QToolBar*>("Toolbar1")->isVisibleTo(&again));
    QVERIFY(again.close());
    // With every toolbar deleted, the file written at close holds none.
    QCOMPARE(LoadUserToolbars(UserToolbarsFile()).size(), 0);
  }

 private:
  // Private data folder for the whole test case; it is removed when the test object is destroyed.
  QTemporaryDir m_home;
};

QTEST_MAIN(TstSettingsWindow)
#include "tst_settings_window.moc"
