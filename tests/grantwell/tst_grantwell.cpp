// grantwell's window over real access lists in a temporary folder, acting for the user
// "nobody" (PKEXEC_UID): the grant on a file and on a tree with links pointing outside,
// an abort half-way, a file system without access lists, a missing path, the exit codes
// and the result flag as wendle reads it.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "grantwell/access_form.h"
#include "grantwell/acl_tree.h"
#include "platform/registry.h"

namespace {

// The user id the form acts for. It is exported as PKEXEC_UID and passed to every read of access
// lists.
constexpr uid_t kNobody = 65534;

// Finds a child by object name as a label, then as a line edit, then as a push button. The name
// must belong to one of those three kinds.
QString Text(QWidget* form, const char* name) {
  if (auto* label = form->findChild<QLabel*>(QLatin1String(name))) return label->text();
  if (auto* edit = form->findChild<QLineEdit*>(QLatin1String(name))) return edit->text();
  return form->findChild<QPushButton*>(QLatin1String(name))->text();
}

// Works for push buttons only.
bool Enabled(QWidget* form, const char* name) { return form->findChild<QPushButton*>(QLatin1String(name))->isEnabled(); }

// The user's own entry of path ("user:nobody:rwx"), empty when it has none.
std::string EntryOf(const QString& path) { return Acl::ReadState(path.toStdString(), kNobody).entry; }

// Writes one byte. A failed open returns from the helper and marks the test failed.
void MakeFile(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

}  // namespace

class TestGrantwell : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void aclListsKeepTheirOrderAndMask();
  void grantOnAFile();
  void treeWithLinksPointingOutside();
  void abortHalfWay();
  void fileSystemWithoutAccessLists();
  void missingPath_data();
  void missingPath();
  void cancelBeforeStarting();
  void languageFileTexts();

 private:
  // True only when the stored integer is 1. A missing file or value reads as -1, so it gives
  // false.
  bool Flag() const;
  QString m_config;
  QTemporaryDir m_home;
  // A new temporary folder for each test function, made in init.
  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGrantwell::initTestCase() {
  // The whole case is skipped without root, since it chowns a folder and grants for another user.
  if (geteuid() != 0) QSKIP("grantwell acts for another user only as root");
  qputenv("PKEXEC_UID", QByteArray::number(kNobody));
  // The flag is written as that user: its config folder must be its own to write.
  m_config = m_home.filePath(QStringLiteral("config"));
  QVERIFY(QDir().mkpath(m_config));
  // QTemporaryDir makes its folder owner-only; 0755 lets the other user reach the config folder
  // inside it.
  QVERIFY(chmod(QFile::encodeName(m_home.path()).constData(), 0755) == 0);
  QVERIFY(chown(QFile::encodeName(m_config).constData(), kNobody, kNobody) == 0);
  // Points the registry, both in the form and in Flag, at this folder.
  qputenv("XDG_CONFIG_HOME", m_config.toLocal8Bit());
}

void TestGrantwell::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  // Each test starts without the flag file, so Flag() is false until something writes it.
  QFile::remove(m_config + QStringLiteral("/Brambleway/classes.conf"));
}

bool TestGrantwell::Flag() const {
  TRegistry classes(m_config + QStringLiteral("/Brambleway/classes.conf"));
  return classes.ReadInteger(TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\Misc")),
                             QStringLiteral("grantwell"), -1) == 1;
}

void TestGrantwell::aclListsKeepTheirOrderAndMask() {
  using namespace Acl;
  // Owner rw-, group r--, others ---, with an older entry of the user and one of another.
  const List before = {{UserObj, 6, 0xFFFFFFFF}, {User, 4, kNobody}, {User, 5, 1000},
                       {GroupObj, 4, 0xFFFFFFFF}, {Mask, 5, 0xFFFFFFFF}, {Other, 0, 0xFFFFFFFF}};
  // The user's older r-- entry moves after the entry of user 1000 and becomes rwx. The other
  // entries keep their place, and the mask goes from 5 to 7 so the named entry's rights are not
  // cut back.
  const List after = WithFullAccess(before, kNobody);
  const List expected = {{UserObj, 6, 0xFFFFFFFF}, {User, 5, 1000}, {User, 7, kNobody},
                         {GroupObj, 4, 0xFFFFFFFF}, {Mask, 7, 0xFFFFFFFF}, {Other, 0, 0xFFFFFFFF}};
  QVERIFY(after == expected);
  List decoded;
  // Encode then Decode gives the same list back.
  QVERIFY(Decode(Encode(after), &decoded));
  QVERIFY(decoded == after);
  // A short byte string is refused.
  QVERIFY(!Decode(std::string("\x01\x00\x00\x00", 4), &decoded));
  // Mode 0640 gives owner 6, group 4 and others 0, with no mask and no named entries.
  QVERIFY(FromMode(0640) == (List{{UserObj, 6, 0xFFFFFFFF}, {GroupObj, 4, 0xFFFFFFFF}, {Other, 0, 0xFFFFFFFF}}));
}

void TestGrantwell::grantOnAFile() {
  const QString file = m_dir->filePath(QStringLiteral("data.ibd"));
  MakeFile(file);
  // Group r-- and no rights for others, so the checks below can show that both survive the grant.
  QVERIFY(chmod(QFile::encodeName(file).constData(), 0640) == 0);
  TAccessForm form(file, TGrantwellTexts());
  form.show();
  QCOMPARE(form.State(), TAccessForm::Mode::Ready);
  QVERIFY(!Flag());
  // Before the grant the user has no entry.
  QCOMPARE(Text(&form, "Edit1"), QStringLiteral("Not available"));
  QCOMPARE(Text(&form, "Label3"), QStringLiteral("nobody is not an owner of selected object"));
  QVERIFY(Enabled(&form, "Button1"));

  // PressOk runs the whole grant before returning, so the checks that follow see the finished
  // state.
  form.PressOk();
  QCOMPARE(form.ExitCode(), 0);
  QCOMPARE(form.windowTitle(), QStringLiteral("Done"));
  QCOMPARE(Text(&form, "Label3"), QStringLiteral("Access updated for user nobody"));
  QCOMPARE(Text(&form, "Edit1"), QStringLiteral("user:nobody:rwx"));
  QCOMPARE(Text(&form, "Button3"), QStringLiteral("Close"));
  QVERIFY(!Enabled(&form, "Button2"));
  QVERIFY(Flag());
  // The owner, the group and the others keep what they had.
  struct stat st {};
  QVERIFY(stat(QFile::encodeName(file).constData(), &st) == 0);
  QCOMPARE(st.st_uid, uid_t(0));
  // The group bits of st_mode are left out: with a mask in the list they show the mask, which the
  // grant raised to rwx. The group's own r-- is read from the list below instead. The owner keeps
  // rw and others keep nothing.
  QCOMPARE(st.st_mode & 0707, mode_t(0600));
  const std::string text = Acl::StateText(file.toStdString(), Acl::ReadState(file.toStdString(), kNobody));
  QVERIFY2(text.find("group::r--") != std::string::npos, text.c_str());
  // The flag file belongs to the user it was written for.
  QVERIFY(stat(QFile::encodeName(m_config + QStringLiteral("/Brambleway/classes.conf")).constData(), &st) == 0);
  // The flag file is owned by the user, not by root.
  QCOMPARE(st.st_uid, kNobody);
  // On the finished form Ok closes it, and the exit code stays 0.
  form.PressOk();
  QVERIFY(!form.isVisible());
  QCOMPARE(form.ExitCode(), 0);
}

void TestGrantwell::treeWithLinksPointingOutside() {
  const QString top = m_dir->filePath(QStringLiteral("top"));
  const QString outside = m_dir->filePath(QStringLiteral("outside"));
  QVERIFY(QDir().mkpath(top + QStringLiteral("/sub/deeper")));
  QVERIFY(QDir().mkpath(outside));
  MakeFile(top + QStringLiteral("/a.txt"));
  MakeFile(top + QStringLiteral("/sub/b.txt"));
  MakeFile(outside + QStringLiteral("/secret.txt"));
  QVERIFY(QFile::link(outside, top + QStringLiteral("/link-dir")));
  QVERIFY(QFile::link(outside + QStringLiteral("/secret.txt"), top + QStringLiteral("/link-file")));
  // Besides plain files and folders, the tree holds a link to a folder outside, a link to a file
  // outside and a named pipe.
  QVERIFY(mkfifo(QFile::encodeName(top + QStringLiteral("/pipe")).constData(), 0600) == 0);

  // CountEntries gives 7 for this tree, the same total that every Progressed signal must carry.
  QCOMPARE(Acl::CountEntries(top.toStdString()), 7L);
  TAccessForm form(top, TGrantwellTexts());
  form.show();
  QList<long> progress;
  connect(&form, &TAccessForm::Progressed, this, [&progress](long processed, long total) {
    QCOMPARE(total, 7L);
    progress << processed;
  });
  form.PressOk();
  // One signal per entry, counting up from 1 with no gap and no repeat.
  QCOMPARE(progress, (QList<long>{1, 2, 3, 4, 5, 6, 7}));
  QCOMPARE(form.ExitCode(), 0);
  // The top folder, a.txt, sub, sub/b.txt and sub/deeper each get the user's rwx entry.
  QVERIFY(Flag());
  for (const char* inside : {"", "/a.txt", "/sub", "/sub/b.txt", "/sub/deeper"})
    QCOMPARE(EntryOf(top + QLatin1String(inside)), std::string("user:nobody:rwx"));
  const std::string sub = Acl::StateText("", Acl::ReadState((top + QStringLiteral("/sub")).toStdString(), kNobody));
  // The folder also gets a default entry, the one that new objects created inside it inherit.
  QVERIFY2(sub.find("default:user:nobody:rwx") != std::string::npos, sub.c_str());
  // Nothing behind the links changed; a link itself is never an object grantwell opens.
  QCOMPARE(EntryOf(outside), std::string());
  // The targets behind both links keep no entry for the user.
  QCOMPARE(EntryOf(outside + QStringLiteral("/secret.txt")), std::string());
  TAccessForm link(top + QStringLiteral("/link-dir"), TGrantwellTexts());
  // A form opened on a link itself reports NotFound.
  QCOMPARE(link.State(), TAccessForm::Mode::NotFound);
}

void TestGrantwell::abortHalfWay() {
  const QString top = m_dir->filePath(QStringLiteral("many"));
  QVERIFY(QDir().mkpath(top));
  for (int i = 0; i < 6; ++i) MakeFile(top + QStringLiteral("/f%1").arg(i));
  TAccessForm form(top, TGrantwellTexts());
  form.show();
  // Presses Cancel from inside the signal once two entries are done. While the run is going,
  // Button2 reads Abort.
  connect(&form, &TAccessForm::Progressed, &form, [&form](long processed) {
    if (processed == 2) {
      QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Button2"))->text(), QStringLiteral("Abort"));
      form.PressCancel();
    }
  });
  form.PressOk();
  // An abort gives exit code 1000 and no flag. f0 and f1 keep their grant and f5 is left
  // untouched.
  QCOMPARE(form.ExitCode(), 1000);
  QCOMPARE(form.windowTitle(), QStringLiteral("User aborted"));
  QVERIFY(!Flag());
  QCOMPARE(EntryOf(top + QStringLiteral("/f0")), std::string("user:nobody:rwx"));
  QCOMPARE(EntryOf(top + QStringLiteral("/f1")), std::string("user:nobody:rwx"));
  QCOMPARE(EntryOf(top + QStringLiteral("/f5")), std::string());
  QCOMPARE(Text(&form, "Button3"), QStringLiteral("Close"));
  // After the abort, Button2 goes back to Cancel.
  QCOMPARE(Text(&form, "Button2"), QStringLiteral("Cancel"));
}

void TestGrantwell::fileSystemWithoutAccessLists() {
  // proc keeps no access lists.
  TAccessForm form(QStringLiteral("/proc/version"), TGrantwellTexts());
  // On a file system without access lists the form shows NotAvailable. Both action buttons are
  // disabled, and Ok exits with 0 and writes no flag.
  form.show();
  QCOMPARE(form.State(), TAccessForm::Mode::NotAvailable);
  QCOMPARE(Text(&form, "Label3"), QStringLiteral("Access information not available (not a NTFS partition)"));
  QCOMPARE(Text(&form, "Edit1"), QStringLiteral("Not available"));
  QCOMPARE(Text(&form, "Button3"), QStringLiteral("Close"));
  QVERIFY(!Enabled(&form, "Button1"));
  QVERIFY(!Enabled(&form, "Button2"));
  form.PressOk();
  QCOMPARE(form.ExitCode(), 0);
  QVERIFY(!Flag());
}

void TestGrantwell::missingPath_data() {
  QTest::addColumn<QString>("path");
  // Empty, missing, relative and ".."-containing paths must all end as NotFound.
  QTest::newRow("no argument") << QString();
  QTest::newRow("missing") << QStringLiteral("/no/such/object");
  QTest::newRow("relative") << QStringLiteral("relative/path");
  QTest::newRow("dot-dot") << QStringLiteral("/tmp/../etc");
}

void TestGrantwell::missingPath() {
  QFETCH(QString, path);
  TAccessForm form(path, TGrantwellTexts());
  form.show();
  QCOMPARE(form.State(), TAccessForm::Mode::NotFound);
  QCOMPARE(Text(&form, "LabelName"), QStringLiteral("Object not found"));
  QCOMPARE(Text(&form, "Label3"), QStringLiteral("Selected object was not found on your filesystem"));
  QVERIFY(!Enabled(&form, "Button2"));
  form.PressOk();
  QCOMPARE(form.ExitCode(), 0);
  // The registry file is written, but the value it holds is not 1.
  QVERIFY(QFile::exists(m_config + QStringLiteral("/Brambleway/classes.conf")));
  QVERIFY(!Flag());
}

void TestGrantwell::cancelBeforeStarting() {
  const QString file = m_dir->filePath(QStringLiteral("f"));
  MakeFile(file);
  TAccessForm form(file, TGrantwellTexts());
  form.show();
  form.PressCancel();
  // Cancel before starting exits with 1001, hides the form and changes nothing.
  QCOMPARE(form.ExitCode(), 1001);
  QVERIFY(!form.isVisible());
  QCOMPARE(EntryOf(file), std::string());
  QVERIFY(!Flag());
}

void TestGrantwell::languageFileTexts() {
  const QString lng = m_dir->filePath(QStringLiteral("Deutsch.lng"));
  QFile f(lng);
  // Keys under [TRANSLATIONS] name a form, a widget and a property; the Form1 key names another
  // form and must not apply. The quoted message value must lose its quotes, and BCaptions3
  // supplies Button2's text.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("[TRANSLATIONS]\nAccessForm.Button1.Caption=Einzelheiten\nForm1.Button1.Caption=nicht hier\n"
          "[Msg]\nmsgObjectNotFound=\"Objekt fehlt\"\nmsgUnknown=x\n[Dialogs]\nBCaptions3=Abbrechen\n");
  f.close();
  TGrantwellTexts texts;
  QVERIFY(texts.Load(lng));
  // The language file is the given name plus .lng in the folder. An unknown name gives an empty
  // string.
  QCOMPARE(GrantwellLanguageFile(m_dir->path(), QStringLiteral("Deutsch")), lng);
  QCOMPARE(GrantwellLanguageFile(m_dir->path(), QStringLiteral("Klingon")), QString());
  // An empty path ends as NotFound, so LabelName shows the translated msgObjectNotFound.
  TAccessForm form(QString(), texts);
  QCOMPARE(Text(&form, "Button1"), QStringLiteral("Einzelheiten"));
  QCOMPARE(Text(&form, "LabelName"), QStringLiteral("Objekt fehlt"));
  QCOMPARE(Text(&form, "Button2"), QStringLiteral("Abbrechen"));
  // A message the file lacks falls back to the built-in text, with the argument filled in.
  QCOMPARE(texts.Msg("msgIsObjectOwner", QStringLiteral("ann")), QStringLiteral("ann is an owner of selected object"));
}

QTEST_MAIN(TestGrantwell)
#include "tst_grantwell.moc"
