// grantwell: gives the user who started it (through pkexec) full access to one file or
// folder tree that wendle could not write, and leaves the outcome in that user's
// classes.conf. Runs as root; acts only for PKEXEC_UID and only on its one path.
#include <QApplication>
#include <QDir>
#include <QLocale>

#include "grantwell/access_form.h"
#include "grantwell/grantwell_texts.h"
#include "grantwell/result_flag.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString path;
  if (argc > 1) {
    // One path; a relative one is taken from the folder grantwell started in, without
    // resolving links (the walk refuses them).
    path = QString::fromLocal8Bit(argv[1]);
    if (!path.isEmpty() && !QDir::isAbsolutePath(path)) path = QDir::current().absoluteFilePath(path);
    path = QDir::cleanPath(path);
  }
  TGrantwellTexts texts;
  const QString language = GrantwellLanguageFile(QCoreApplication::applicationDirPath(),
                                                 QLocale::languageToString(QLocale::system().language()));
  if (!language.isEmpty() && texts.Load(language)) RecordLanguage(language);
  TAccessForm form(path, texts);
  form.show();
  app.exec();
  // 0, 1000 (failed or aborted) or 1001 (cancelled); an exit status keeps the low byte
  // (232, 233). wendle reads the result flag, not this.
  return form.ExitCode();
}
