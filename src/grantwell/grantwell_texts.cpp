/*
 * Builds grantwell's window texts from built-in defaults and lets one language file override them.
 * Load reads the file line by line, tracking the current bracketed section. It keeps only Msg
 * values whose names already exist, the two dialog captions and the AccessForm control captions.
 * Msg fills the first "%s" of a text. GrantwellLanguageFile decides which file Load gets,
 * preferring the one beside the program.
 */
#include "grantwell/grantwell_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

TGrantwellTexts::TGrantwellTexts() {
  // These names are the only Msg names Load accepts: a name missing here is ignored in any
  // language file.
  const std::pair<const char*, const char*> defaults[] = {
      {"msgNotObjectOwner", "%s is not an owner of selected object"},
      {"msgIsObjectOwner", "%s is an owner of selected object"},
      {"msgAccessUpdated", "Access updated for user %s"},
      {"msgAccessInfoNotAvailable", "Access information not available (not a NTFS partition)"},
      {"msgAccessObjectNotFound", "Selected object was not found on your filesystem"},
      {"txtNotAvailable", "Not available"},
      {"msgObjectNotFound", "Object not found"},
      {"msgProgressPercentage", "%s percent done"},
      {"btnErrorCaption", "Error"},
      {"btnUserAbortedCaption", "User aborted"},
      {"btnCloseCaption", "Close"},
      {"btnDoneCaption", "Done"},
  };
  for (const auto& [name, text] : defaults) msg.insert(QLatin1String(name), QLatin1String(text));
}

QString TGrantwellTexts::Msg(const char* name, const QString& arg) const {
  QString text = Msg(name);
  // Only the first "%s" is replaced, so "%s percent done" with "40" gives "40 percent done"; a
  // text without "%s" comes back unchanged.
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  if (at >= 0) text.replace(at, 2, arg);
  return text;
}

bool TGrantwellTexts::Load(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream stream(&in);
  QString section;
  while (!stream.atEnd()) {
    const QString line = stream.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Section names are lowercased, so "[TRANSLATIONS]" and "[Msg]" match the comparisons below.
      section = line.mid(1, line.size() - 2).toLower();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Skips lines with no '=' and lines with an empty name ('=' first).
    if (eq <= 0) continue;
    const QString name = line.left(eq).trimmed();
    QString value = line.mid(eq + 1);
    // Quotes go only when a value both starts and ends with one; a lone '"' of size 1 stays.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    value.replace(QLatin1String("~~"), QLatin1String("\n"));
    if (section == QLatin1String("msg")) {
      if (msg.contains(name)) msg.insert(name, value);
    } else if (section == QLatin1String("dialogs")) {
      if (name.compare(QLatin1String("BCaptions3"), Qt::CaseInsensitive) == 0) cancel = value;
      if (name.compare(QLatin1String("BCaptions4"), Qt::CaseInsensitive) == 0) abort = value;
    } else if (section == QLatin1String("translations")) {
      // Drops the 11 characters of "AccessForm.", so "AccessForm.btnClose.Caption" is stored as
      // "btnClose.Caption".
      if (name.startsWith(QLatin1String("AccessForm."))) translations.insert(name.mid(11), value);
    }
  }
  // True once the file opened, even if no line matched a known name.
  return true;
}

QString GrantwellLanguageFile(const QString& programFolder, const QString& languageName) {
  const QString fileName = languageName + QStringLiteral(".lng");
  const QString beside = programFolder + QLatin1Char('/') + fileName;
  if (QFileInfo(beside).isFile()) return beside;
#ifdef WENDLE_INSTALLED_LANG
  const QString installed =
      QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(WENDLE_INSTALLED_LANG) + QLatin1Char('/') + fileName);
  if (QFileInfo(installed).isFile()) return installed;
#endif
  return QString();
}
