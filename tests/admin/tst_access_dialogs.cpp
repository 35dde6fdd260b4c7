// The "File warning" dialog from "Save to file" and the "Protected directory" check, as a
// user who may not write the folder (a root test drops to "nobody" for the write). The
// repair goes to the stub pkexec, which records it and starts nothing.
#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLinkButton>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "admin/access_dialogs.h"
#include "admin/rights_launch.h"
#include "query/sql_file.h"
#include "service_stubs.h"

namespace {

// Runs work as a user other than root when the test runs as root.
template <typename Work>
void AsOtherUser(const Work& work) {
  const bool root = geteuid() == 0;
  if (root) QCOMPARE(setegid(65534) | seteuid(65534), 0);
  work();
  if (root) QCOMPARE(seteuid(0) | setegid(0), 0);
}

struct TSeen {
  bool shown = false;
  QString content;
  QStringList choices;  // the command links' titles
};

// Answers the next command-link dialog with the choice id (0: closes it) and notes it.
// Where no dialog may come, the caller serves the event loop once right after, which
// drops the answer.
void Choose(int id, TSeen* seen) {
  QTimer::singleShot(0, [id, seen] {
    auto* dialog = qobject_cast<TfrmVistaDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen->shown = true;
    seen->content = dialog->findChild<QLabel*>(QStringLiteral("lblContent"))->text();
    for (auto* link : dialog->findChildren<QCommandLinkButton*>()) seen->choices << link->text();
    if (id == 0)
      dialog->reject();
    else
      dialog->findChild<QCommandLinkButton*>(QStringLiteral("btnChoice%1").arg(id))->click();
  });
}

}  // namespace

class TestAccessDialogs : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void saveIntoProtectedFolderOffersTheRepair_data();
  void saveIntoProtectedFolderOffersTheRepair();
  void protectedDataDirectoryAsksUntilIgnored();

 private:
  std::unique_ptr<TServiceStubs> m_stubs;
  std::unique_ptr<QTemporaryDir> m_root;
  QString m_folder;
};

void TestAccessDialogs::init() {
  m_stubs = std::make_unique<TServiceStubs>();
  m_stubs->Write(QStringLiteral("no-run"), "");
  m_root = std::make_unique<QTemporaryDir>();
  QFile(m_root->path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                       QFile::ExeOther);
  m_folder = m_root->filePath(QStringLiteral("locked"));
  QVERIFY(QDir().mkpath(m_folder));
  QFile existing(m_folder + QStringLiteral("/old.sql"));
  QVERIFY(existing.open(QIODevice::WriteOnly));
  existing.close();
  existing.setPermissions(QFile::ReadOwner | QFile::ReadOther);
  QFile(m_folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
}

void TestAccessDialogs::cleanup() {
  QFile(m_folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  m_root.reset();
  m_stubs.reset();
}

void TestAccessDialogs::saveIntoProtectedFolderOffersTheRepair_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("repaired");  // what grantwell is started on ("" none, "folder", "file")
  QTest::newRow("abort") << "new.sql" << int(acAbort) << "";
  QTest::newRow("continue") << "new.sql" << int(acContinue) << "";
  QTest::newRow("closed") << "new.sql" << 0 << "";
  QTest::newRow("folder") << "new.sql" << int(acModifyFolder) << "folder";
  QTest::newRow("existing file") << "old.sql" << int(acModifyFile) << "file";
  QTest::newRow("file not there yet") << "new.sql" << int(acModifyFile) << "folder";
}

void TestAccessDialogs::saveIntoProtectedFolderOffersTheRepair() {
  QFETCH(QString, file);
  QFETCH(int, choice);
  QFETCH(QString, repaired);
  InstallFileAccessFix();  // as the services area does in the window
  QsciScintilla box;
  box.setText(QStringLiteral("SELECT 1;"));
  const QString path = m_folder + QLatin1Char('/') + file;
  TSeen seen;
  bool saved = true;
  AsOtherUser([&] {
    QVERIFY(IsAccessDenied(path));
    Choose(choice, &seen);
    saved = SaveSqlToPath(nullptr, &box, path);
  });
  QVERIFY(!saved);
  QVERIFY(seen.shown);
  QCOMPARE(seen.content, QStringLiteral("File %1 can't be created or replaced due to unsufficient access permissions")
                             .arg(path));
  QCOMPARE(seen.choices, (QStringList{"Modify directory permissions (recommended)", "Modify file permissions",
                                      "Continue", "Abort"}));
  const QString grantwell = GrantwellProgram();
  const QStringList expected = repaired.isEmpty()            ? QStringList()
                               : repaired == QLatin1String("file") ? QStringList{grantwell + QLatin1Char(' ') + path}
                                                                   : QStringList{grantwell + QLatin1Char(' ') + m_folder};
  QCOMPARE(m_stubs->Calls(QStringLiteral("pkexec-calls")), expected);
}

void TestAccessDialogs::protectedDataDirectoryAsksUntilIgnored() {
  TSeen writable, repair, ignore, again;
  AsOtherUser([&] {
    // A folder this user may write, and one that is not on this machine: no question.
    // (Had a dialog come, the timer would have closed and noted it.)
    Choose(0, &writable);
    CheckDataDirectory(nullptr, QStringLiteral("/no/such/datadir"));
    CheckDataDirectory(nullptr, QDir::tempPath());
    QCoreApplication::processEvents();
    Choose(acModifyFolder, &repair);
    CheckDataDirectory(nullptr, m_folder + QLatin1Char('/'));
    Choose(acContinue, &ignore);
    CheckDataDirectory(nullptr, m_folder);
    Choose(0, &again);
    CheckDataDirectory(nullptr, m_folder);
    QCoreApplication::processEvents();
  });
  QVERIFY(!writable.shown);
  QVERIFY(repair.shown);
  QCOMPARE(repair.content, QStringLiteral("MySQL data directory: %1 is not writable").arg(m_folder));
  QCOMPARE(repair.choices, (QStringList{"Modify directory permissions", "Ignore"}));
  QVERIFY(ignore.shown);
  QVERIFY(!again.shown);
  QCOMPARE(m_stubs->Calls(QStringLiteral("pkexec-calls")), QStringList{GrantwellProgram() + QLatin1Char(' ') + m_folder});
}

QTEST_MAIN(TestAccessDialogs)
#include "tst_access_dialogs.moc"
