/*
 * Drives the main window's backup, restore, drag-and-drop and tool-settings paths against the real
 * server and tools. Each test queues dialog handlers in a TModalAnswers before triggering the
 * action that shows those dialogs, in the order they will appear. It then waits on the window's
 * TConsoleRunner for the external tool and checks rows, files, journal lines and the tree.
 * initTestCase must run first: it moves HOME and the data folders into a private temporary folder
 * and resets settings, so the registry file read later is the run's own.
 */
#include <QAction>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include "ddl/database_dialog.h"
#include "mysql/mysql_client.h"
#include "platform/data_folders.h"
#include "query/sql_editor.h"
#include "schema/sql_text.h"
#include "settings/app_settings.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "support/modal_answers.h"
#include "support/test_server.h"
#include "transfer/console_runner.h"
#include "transfer/database_choice_dialog.h"
#include "transfer/dump_dialog.h"
#include "transfer/restore_dialog.h"
#include "transfer/tool_defaults_store.h"
#include "ui/tool_defaults.h"

// "Backup database" and "Restore database" from the Tools menu of the main window against
// the real server and the real tools: the dialogs start from the tree's selection, the
// dump lands under the chosen name, the restore brings the rows back into the chosen (or
// a newly made) database and the tree shows them, a failed restore is reported as failed,
// and the settings mode stores the defaults.
class TstBackupWindow : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_home;

  // UpdateCommands runs first so the action's enabled state reflects the current selection. A
  // QVERIFY2 failure here returns only from this helper and marks the test failed, and the action
  // is then not triggered.
  static void Trigger(TForm1& w, const char* name) {
    w.UpdateCommands();
    QAction* action = w.Action(QString::fromLatin1(name));
    QVERIFY2(action && action->isEnabled(), name);
    action->trigger();
  }
  // Returns a default TToolResult when the window has no runner, which happens when no tool was
  // started.
  static TToolResult WaitForTool(TForm1& w) {
    auto* runner = w.findChild<TConsoleRunner*>();
    return runner ? runner->Wait() : TToolResult();
  }

 private slots:
  void initTestCase() {
    REQUIRE_TEST_SERVER();
    QString error;
    QVERIFY2(TestServer::UsePrivateDataFolders(m_home, &error), qPrintable(error));
    Settings() = TAppSettings();
    Settings().RecomputeToolFlags();
  }

  void BackupAndRestoreFromTheToolsMenu() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    // The name mixes a space, a non-ASCII letter, a backtick and a quote to exercise quoting
    // through the tools. The suffix keeps it per run, and the DROP IF EXISTS below clears
    // leftovers.
    const QString db = "tst bw " + TestServer::Suffix() + " \u00fc`'";
    const QString copy = db + " copy";
    const QString table = "t \"q\"";
    for (const QString& name : {db, copy}) QVERIFY(w.Client()->Execute("DROP DATABASE IF EXISTS " + QuoteName(name)));
    QVERIFY(w.Client()->Execute("CREATE DATABASE " + QuoteName(db)));
    QVERIFY(w.Client()->Execute("CREATE TABLE " + QuoteName(db, table) + " (i int PRIMARY KEY)"));
    QVERIFY(w.Client()->Execute("CREATE TABLE " + QuoteName(db, "other") + " (i int)"));
    QVERIFY(w.Client()->Execute("INSERT INTO " + QuoteName(db, table) + " VALUES (1), (2), (3)"));
    TConnectionTree* tree = w.ConnectionTree();
    tree->RefreshAll();
    // The database node is selected before the table node. The dump dialog below expects that
    // database current and exactly that table as the target.
    tree->SelectNode(tree->FindDatabaseNode(db));
    QVERIFY(tree->FindTableNode(db, table).isValid());
    tree->SelectNode(tree->FindTableNode(db, table));
    TModalAnswers answers;
    QTemporaryDir dir;
    const QString chosen = dir.filePath("backup of db");  // no extension: ".sql" is added

    // First queued answer, for the first modal dialog: the dump dialog. The save dialog that
    // follows takes the next one.
    answers.Push([&](QWidget* dialog) {
      auto* dump = qobject_cast<TDumpDialog*>(dialog);
      QVERIFY(dump);
      QCOMPARE(dump->windowTitle(), QStringLiteral("Dump database"));
      QStringList listed;
      for (int i = 0; i < dump->DatabaseList()->count(); ++i) listed << dump->DatabaseList()->item(i)->text();
      QVERIFY2(dump->DatabaseList()->currentItem(), qPrintable(listed.join('|')));
      QCOMPARE(dump->DatabaseList()->currentItem()->text(), db);
      QCOMPARE(dump->AllTablesBox()->text(), "All fables from \"" + db + "\"");
      QCOMPARE(dump->Target().tables, QStringList{table});
      dump->accept();
    });
    answers.Push([&](QWidget* dialog) {
      auto* save = qobject_cast<QFileDialog*>(dialog);
      QVERIFY(save);
      QCOMPARE(save->nameFilters().first(), QStringLiteral("SQL file (*.sql)"));
      save->selectFile(chosen);
      QMetaObject::invokeMethod(save, "accept");
    });
    Trigger(w, "actDumpDatabase");
    TToolResult result = WaitForTool(w);
    QVERIFY2(result.Succeeded(), qPrintable(result.error));
    // The save dialog added ".sql" to the chosen name because it had no extension.
    const QString file = chosen + ".sql";
    QVERIFY(QFile::exists(file));
    const QStringList journal = w.JournalLines();
    QVERIFY(journal.contains(">Done"));
    // The journal shows the tool runs, so every line is checked to be free of the server password.
    for (const QString& line : journal) QVERIFY2(!line.contains(TestServer::Password()), qPrintable(line));

    // Into a new database made by "New" in the restore dialog.
    answers.Push([&](QWidget* dialog) {
      auto* restore = qobject_cast<TRestoreDialog*>(dialog);
      QVERIFY(restore);
      QVERIFY(restore->DatabaseList()->currentItem());
      QCOMPARE(restore->DatabaseList()->currentItem()->text(), db);
      QVERIFY(!restore->OkButton()->isEnabled());  // no file yet
      // Queued from inside this handler because the create dialog opens while the restore dialog
      // is still modal, during the click below. It is then the next answer in line.
      answers.Push([&](QWidget* create) {
        auto* createDialog = qobject_cast<TfrmCreateDatabase*>(create);
        QVERIFY(createDialog);
        createDialog->NameEdit()->setText(copy);
        createDialog->accept();
      });
      restore->NewButton()->click();
      // After "New" the freshly made database is the current choice, so the restore goes into
      // copy, not db.
      QCOMPARE(restore->DatabaseList()->currentItem()->text(), copy);
      restore->FileEdit()->setText(file);
      QVERIFY(restore->OkButton()->isEnabled());
      restore->accept();
    });
    Trigger(w, "actRestoreDatabase");
    result = WaitForTool(w);
    QVERIFY2(result.Succeeded(), qPrintable(result.error));
    std::unique_ptr<TMysqlResult> rows;
    QVERIFY(w.Client()->Query("SELECT COUNT(*) FROM " + QuoteName(copy, table), TQueryMode::StoreResult, &rows));
    QCOMPARE(rows->Value(0), QStringLiteral("3"));
    QVERIFY(tree->FindTableNode(copy, table).isValid());
    QVERIFY(!tree->FindTableNode(copy, "other").isValid());  // only the selected table was dumped

    // A file that fails: reported as failed.
    const QString bad = dir.filePath("bad.sql");
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    // Invalid SQL makes the restore tool exit with an error.
    badFile.write("SELEC broken;\n");
    badFile.close();
    answers.Push([&](QWidget* dialog) {
      auto* restore = qobject_cast<TRestoreDialog*>(dialog);
      QVERIFY(restore);
      restore->FileEdit()->setText(bad);
      restore->accept();
    });
    Trigger(w, "actRestoreDatabase");
    QString reported;
    // Queued after Trigger has returned, because the restore dialog was already answered inside
    // it. The failure box appears only while the test waits for the tool, and its label texts are
    // collected there.
    answers.Push([&](QWidget* box) {
      for (const QLabel* label : box->findChildren<QLabel*>()) reported += label->text() + '\n';
    });
    result = WaitForTool(w);
    QVERIFY(!result.Succeeded());
    QVERIFY2(reported.contains("Restore failed"), qPrintable(reported));

    // Zero pending answers proves that every expected dialog actually appeared.
    QCOMPARE(answers.Pending(), 0);
    for (const QString& name : {db, copy}) QVERIFY(w.Client()->Execute("DROP DATABASE " + QuoteName(name)));
    w.CloseConnection();
  }

  // Dump files dropped onto the tree: a table dump onto a database node goes into that
  // database, one dropped elsewhere asks which database, a database dump restores itself,
  // a script goes into the SQL editor, anything else gets the two notes. And a table
  // dragged out of the tree carries its dump, made in the private temporary folder.
  void DumpFilesDraggedOutAndDroppedOn() {
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ConnectWith(ServerProfile(), QString(), TConnectEntry::Direct));
    const QString db = "tst dd " + TestServer::Suffix() + " \u00e9";
    const QString target = db + " target";
    const QString table = "t/x 'q'";
    for (const QString& name : {db, target}) QVERIFY(w.Client()->Execute("DROP DATABASE IF EXISTS " + QuoteName(name)));
    QVERIFY(w.Client()->Execute("CREATE DATABASE " + QuoteName(db)));
    QVERIFY(w.Client()->Execute("CREATE DATABASE " + QuoteName(target)));
    QVERIFY(w.Client()->Execute("CREATE TABLE " + QuoteName(db, table) + " (i int)"));
    QVERIFY(w.Client()->Execute("INSERT INTO " + QuoteName(db, table) + " VALUES (1), (2)"));
    TConnectionTree* tree = w.ConnectionTree();
    tree->RefreshAll();
    tree->SelectNode(tree->FindDatabaseNode(db));
    tree->SelectNode(tree->FindTableNode(db, table));
    QTreeView* view = tree->TreeView();

    // Dragging the table out: press, move 10 pixels, the dump is made, the drag starts
    // (ended here with Escape).
    const QPoint start = view->visualRect(tree->FindTableNode(db, table)).center();
    // QDrag runs its own event loop, so this timer polls every 20 ms for the drag object and
    // cancels it with Escape. Without the timer, the test would block until a real user ended the
    // drag.
    QTimer escape;
    escape.setInterval(20);
    QObject::connect(&escape, &QTimer::timeout, [&] {
      if (!view->findChild<QDrag*>()) return;
      escape.stop();
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(view->viewport(), &key);
    });
    escape.start();
    QMouseEvent press(QEvent::MouseButtonPress, start, view->viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &press);
    // Moves 12 pixels down, past the drag distance, so the view starts a drag rather than treating
    // this as a click.
    const QPoint moved = start + QPoint(0, 12);
    QMouseEvent move(QEvent::MouseMove, moved, view->viewport()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    // The '/' in the table name becomes '_' in the file name, and .tbd marks a table dump.
    const QString dragged = TDataFolders::TempFolder() + "/t_x 'q'.tbd";
    QVERIFY2(QFile::exists(dragged), qPrintable(w.JournalLines().join('\n')));
    QFile draggedFile(dragged);
    QVERIFY(draggedFile.open(QIODevice::ReadOnly));
    QVERIFY(draggedFile.readAll().contains("INSERT INTO"));
    draggedFile.close();

    // Sends the enter and drop events for the given files at a viewport point. It then lets the
    // queued drop work run and waits for any tool that work started.
    const auto drop = [&](const QStringList& files, const QPoint& at) {
      QMimeData mime;
      QList<QUrl> urls;
      for (const QString& f : files) urls << QUrl::fromLocalFile(f);
      mime.setUrls(urls);
      // As a real drag does: enter (which makes the tree the drag's target), then drop.
      QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(view->viewport(), &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(view->viewport(), &event);
      QVERIFY(event.isAccepted());
      QTest::qWait(0);  // the drop's work runs once the drop has ended
      if (auto* runner = w.findChild<TConsoleRunner*>()) runner->Wait();
    };
    // Returns -1 when the query fails, for instance when the table does not exist.
    const auto count = [&](const QString& database) {
      std::unique_ptr<TMysqlResult> rows;
      if (!w.Client()->Query("SELECT COUNT(*) FROM " + QuoteName(database, table), TQueryMode::StoreResult, &rows))
        return -1;
      return rows->Value(0).toInt();
    };

    // Onto the target's node: into the target.
    drop({dragged}, view->visualRect(tree->FindDatabaseNode(target)).center());
    QCOMPARE(count(target), 2);
    QVERIFY(tree->FindTableNode(target, table).isValid());

    // Onto empty space: the database is asked for.
    QVERIFY(w.Client()->Execute("DROP TABLE " + QuoteName(target, table)));
    TModalAnswers answers;
    answers.Push([&](QWidget* dialog) {
      auto* choice = qobject_cast<TDatabaseChoiceDialog*>(dialog);
      QVERIFY(choice);
      QVERIFY(!choice->OkButton()->isEnabled());
      const QList<QListWidgetItem*> items = choice->DatabaseList()->findItems(target, Qt::MatchExactly);
      QVERIFY(!items.isEmpty());
      items.first()->setSelected(true);
      QVERIFY(choice->OkButton()->isEnabled());
      choice->accept();
    });
    // With every node collapsed, the bottom-left corner of the viewport holds no item, so the drop
    // lands on empty space.
    view->collapseAll();
    const QPoint empty(2, view->viewport()->height() - 2);
    QVERIFY(!view->indexAt(empty).isValid());
    drop({dragged}, empty);
    QCOMPARE(count(target), 2);

    // Cancelled: the note.
    view->collapseAll();
    QVERIFY(!view->indexAt(empty).isValid());
    // No answer is queued this time, so TModalAnswers cancels the database choice dialog and the
    // window writes the note.
    drop({dragged}, empty);
    QVERIFY2(w.JournalLines().contains("> Note: File t_x 'q'.tbd ignored (no database selected)"),
             qPrintable(w.JournalLines().mid(w.JournalLines().size() - 5).join('\n')));

    // A text file: the two notes. A script: the SQL editor. A database dump: restored.
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    const QString script = dir.filePath("s.sql");
    for (const QString& f : {text, script}) {
      QFile file(f);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("SELECT 42;\n");
    }
    // Both files go in one drop: the text file produces the two notes, and the script's text goes
    // into the SQL editor.
    drop({text, script}, empty);
    const QStringList journal = w.JournalLines();
    QVERIFY(journal.contains("> Note: File notes.txt ignored while extension is not accepted from Corvane"));
    QVERIFY(journal.contains("> Note: Accepted file extensions: *.dbd (Database dump); *.tbd (Table dump); *.sql"));
    QCOMPARE(w.SqlEditor()->text().trimmed(), QStringLiteral("SELECT 42;"));

    QVERIFY(w.Client()->Execute("DROP TABLE " + QuoteName(db, table)));
    const QString dbFile = dir.filePath("whole.dbd");
    // The database dump is made here with the tool directly, outside the window. The extra row 3
    // makes a count of 3 prove the dump came back.
    TToolConnection c;
    c.host = TestServer::Host();
    c.port = TestServer::Port();
    c.user = TestServer::User();
    c.password = TestServer::Password();
    c.toolsFolder = Settings().toolsFolder;
    QVERIFY(w.Client()->Execute("INSERT INTO " + QuoteName(target, table) + " VALUES (3)"));
    TConsoleRunner runner;
    QString error;
    QVERIFY(runner.Start(DumpDatabaseFile(c, target, dbFile), &error));
    QVERIFY(runner.Wait().Succeeded());
    // The target database is dropped, so the database dump must create it again when restored.
    QVERIFY(w.Client()->Execute("DROP DATABASE " + QuoteName(target)));
    drop({dbFile}, empty);
    QCOMPARE(count(target), 3);
    QVERIFY(tree->FindDatabaseNode(target).isValid());

    QCOMPARE(answers.Pending(), 0);
    for (const QString& name : {db, target}) QVERIFY(w.Client()->Execute("DROP DATABASE " + QuoteName(name)));
    w.CloseConnection();
  }

  // The settings mode of both dialogs is registered for the Settings dialog and stores
  // what it shows.
  void SettingsModeStoresTheDefaults() {
    TForm1 w;
    // Editors are looked up by tool name and test true when one is registered.
    const TToolDefaultsEditor dump = ToolDefaultsEditor("mysqldump");
    const TToolDefaultsEditor restore = ToolDefaultsEditor("mysql");
    QVERIFY(dump && restore);
    TModalAnswers answers;
    answers.Push([](QWidget* dialog) {
      auto* d = qobject_cast<TDumpDialog*>(dialog);
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QStringLiteral("Dump settings"));
      QCOMPARE(d->Pages()->count(), 2);
      QCOMPARE(d->Pages()->tabText(0), QStringLiteral("Defaults"));
      d->OptionBox(0)->setChecked(true);  // "drop table"
      d->DelimiterEdit(0)->setText(";");
      d->accept();
    });
    // Calling the editor shows the dialog modally. The queued handler edits and accepts it, and
    // the result is true.
    QVERIFY(dump(&w));
    // The defaults are read back from the private data folders' registry file, which the accepted
    // dialog wrote.
    const TDumpOptions stored = LoadDumpOptions(TDataFolders::RegistryFile());
    QVERIFY(stored.dropTable);
    QCOMPARE(stored.fieldsTerminatedBy, QStringLiteral(";"));
    answers.Push([](QWidget* dialog) {
      auto* d = qobject_cast<TRestoreDialog*>(dialog);
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QStringLiteral("Restore settings"));
      QVERIFY(d->OkButton()->isEnabled());
      d->OptionBox(1)->setChecked(true);  // quick
      d->accept();
    });
    QVERIFY(restore(&w));
    QVERIFY(LoadRestoreOptions(TDataFolders::RegistryFile()).quick);
    // A rejected settings dialog makes the editor return false.
    answers.Push([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    QVERIFY(!dump(&w));
  }
};

// Generates main with a QApplication, which the window and the dialogs need.
QTEST_MAIN(TstBackupWindow)
#include "tst_backup_window.moc"
