#include <QtTest>

#include <QTemporaryDir>

#include "platform/install_paths.h"

// The program's shipped files beside it (the build tree) or in the installed folders
// relative to its folder; temporary trees stand in for both.
class TestInstallPaths : public QObject {
  Q_OBJECT

 private slots:
  void findsEachKindOfFile_data() {
    QTest::addColumn<QStringList>("files");  // created under the root; "bin" is the program's folder
    QTest::addColumn<bool>("beside");        // expected beside the program, else in the installed folders

    const QStringList shipped = {"help/index.html", "English.lng", "libwendle-xlsx.so", "wendle-askpass",
                                 "generators/a.tmpl"};
    QStringList beside, installed;
    for (const QString& f : shipped) beside << "bin/" + f;
    installed << QStringLiteral("bin/" WENDLE_INSTALLED_HELP "/index.html")
              << QStringLiteral("bin/" WENDLE_INSTALLED_LANG "/English.lng")
              << QStringLiteral("bin/" WENDLE_INSTALLED_MODULES "/libwendle-xlsx.so")
              << QStringLiteral("bin/" WENDLE_INSTALLED_HELPERS "/wendle-askpass")
              << QStringLiteral("bin/" WENDLE_INSTALLED_GENERATORS "/a.tmpl");
    QTest::newRow("build tree") << beside << true;
    QTest::newRow("installed") << installed << false;
    QTest::newRow("both: the build tree wins") << beside + installed << true;
    // A missing file is looked for where an installation puts it.
    QTest::newRow("nothing shipped") << QStringList() << false;
  }

  void findsEachKindOfFile() {
    QFETCH(QStringList, files);
    QFETCH(bool, beside);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("bin"));
    for (const QString& f : files) {
      const QString path = QDir::cleanPath(root.filePath(f));
      QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString bin = root.filePath("bin");
    auto at = [&](const char* installedFolder, const QString& besideFolder) {
      return QDir::cleanPath(beside ? besideFolder : bin + "/" + installedFolder);
    };
    QCOMPARE(InstallPaths::HelpFolder(bin), at(WENDLE_INSTALLED_HELP, bin + "/help"));
    QCOMPARE(InstallPaths::LanguageFolder(bin), at(WENDLE_INSTALLED_LANG, bin));
    QCOMPARE(InstallPaths::GeneratorsFolder(bin), at(WENDLE_INSTALLED_GENERATORS, bin + "/generators"));
    QCOMPARE(InstallPaths::ModuleFile("libwendle-xlsx.so", bin),
             at(WENDLE_INSTALLED_MODULES "/libwendle-xlsx.so", bin + "/libwendle-xlsx.so"));
    QCOMPARE(InstallPaths::HelperProgram("wendle-askpass", bin),
             at(WENDLE_INSTALLED_HELPERS "/wendle-askpass", bin + "/wendle-askpass"));
  }

  void aFolderIsNotAFile() {
    // A folder named like a module or helper is not one.
    QTemporaryDir root;
    const QString bin = root.filePath("bin");
    QVERIFY(QDir().mkpath(bin + "/wendle-askpass"));
    QVERIFY(QDir().mkpath(bin + "/English.lng"));
    QCOMPARE(InstallPaths::HelperProgram("wendle-askpass", bin),
             QDir::cleanPath(bin + "/" WENDLE_INSTALLED_HELPERS "/wendle-askpass"));
    QCOMPARE(InstallPaths::LanguageFolder(bin), QDir::cleanPath(bin + "/" WENDLE_INSTALLED_LANG));
  }
};

QTEST_GUILESS_MAIN(TestInstallPaths)
#include "tst_install_paths.moc"
