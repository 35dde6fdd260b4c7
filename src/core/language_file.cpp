/*
 * Reads and writes ini-style texts for language files and the language choice file, and loads
 * catalog and dialog texts from them. Parse turns bytes into ordered sections of name/value
 * entries, and Read adds a one-file cache in front of it. Values gives a lookup by case-folded
 * name, and Write serializes the sections back through one atomic file write. The load functions
 * look up each catalog key or dialog text name, fall back to its default, and hand the result to
 * Catalog. WriteLanguageFile builds the same three sections from the built-in texts with Append.
 */
#include "core/language_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/catalog.h"
#include "platform/atomic_file.h"
#include "platform/data_folders.h"

namespace {

// Set and read only through SetLanguageFilePath and LanguageFilePath; it stays empty until first
// set.
QString g_languageFilePath;

// An empty path never counts as a file, so Read gives nothing for it without touching the disk.
bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool Enclosed(const QString& value) {
  // Both ends must carry the same quote character, so 'x" is not enclosed, and a lone quote
  // character is not enclosed either.
  return value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
         value.back() == value.front();
}

// Trims first, then strips only one pair, keeping inner blanks: "  ' x '  " gives " x ".
QString Unquote(QString value) {
  value = value.trimmed();
  return Enclosed(value) ? value.mid(1, value.size() - 2) : value;
}

// Quotes a value that reading would otherwise change (blanks at either end, or a
// value already enclosed in quotes), so it reads back exactly.
QString Quoted(const QString& value) {
  // For example, " x" is written as "\" x\"", which Unquote reads back as " x". "'a'" is written
  // as "\"'a'\"", so only the added outer pair is removed on reading.
  if (value != value.trimmed() || Enclosed(value)) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

const QString kTranslations = QString::fromLatin1(kTranslationsSection);

// Index i names caption i for both LoadDialogTexts and WriteLanguageFile, so both read and write
// the same names.
const char* const kCaptionNames[Catalog::kDialogCaptionCount] = {"Captions0", "Captions1", "Captions2", "Captions3",
                                                                 "Captions4"};

// Gives BCaptions0, BCaptions1 and so on, for the button texts.
QString ButtonValueName(int i) { return QStringLiteral("BCaptions") + QString::number(i); }

// Parse splits lines at '\n', and its trimming drops '\r', so either character in a name or value
// would not read back the same.
bool HasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

}  // namespace

// For example, "Form1.Caption" gives "form1.caption".
QString IniKey(const QString& name) {
  // Names are nearly always ASCII: lower-case them directly, fold the rest fully.
  QString key = name;
  for (QChar& c : key) {
    const char16_t u = c.unicode();
    // Folds the untouched original name, so the letters already lowered in key are discarded.
    if (u >= 0x80) return name.toCaseFolded();
    if (u >= 'A' && u <= 'Z') c = QChar(char16_t(u + 32));
  }
  return key;
}

std::optional<TIniText> TIniText::Read(const QString& path) {
  if (!FileExists(path)) return std::nullopt;
  // Start-up reads the same language file three times (window texts, catalog, dialog
  // texts): the last file parsed is kept while its size and time stay the same.
  const QFileInfo info(path);
  // The key is the absolute path, size and modification time in milliseconds, joined by '|'.
  const QString stamp = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
  // One shared entry for all paths: reading a different file replaces it. The caller gets a copy,
  // so later changes to that copy do not reach the cache.
  static QString lastStamp;
  static std::optional<TIniText> last;
  if (stamp == lastStamp && last) return last;
  QFile file(path);
  // A failed open leaves the cached entry as it was.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  last = Parse(file.readAll());
  lastStamp = stamp;
  return last;
}

TIniText TIniText::Parse(QByteArray bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  // Files from older editors come in an 8-bit code page rather than UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // Latin-1 maps each byte to one character, so this fallback cannot fail.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);

  TIniText ini;
  TIniSection* section = nullptr;
  // Splitting at '\n' alone also handles CRLF files, because trimming removes the '\r'.
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.front() == QLatin1Char(';')) continue;
    if (line.front() == QLatin1Char('[')) {
      const qsizetype close = line.indexOf(QLatin1Char(']'));
      // For "[Msg]", close is 4, and mid(1, 3) gives "Msg". Without ']', the rest of the line is
      // the name. A repeated heading starts a new section, and Entries merges them.
      ini.m_sections.append({line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString(), {}});
      section = &ini.m_sections.last();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Lines before the first heading are dropped. The split is at the first '=', so values may
    // contain '='.
    if (!section || equals < 0) continue;
    section->entries.append({line.left(equals).trimmed().toString(), Unquote(line.mid(equals + 1).toString())});
  }
  return ini;
}

QList<TIniEntry> TIniText::Entries(const QString& section) const {
  QList<TIniEntry> all;
  for (const TIniSection& s : m_sections)
    if (s.name.compare(section, Qt::CaseInsensitive) == 0) all << s.entries;
  return all;
}

QHash<QString, QString> TIniText::Values(const QString& section) const {
  QHash<QString, QString> values;
  for (const TIniEntry& e : Entries(section))
    if (!values.contains(IniKey(e.name))) values.insert(IniKey(e.name), e.value);
  return values;
}

void TIniText::Append(const QString& section, const QString& name, const QString& value) {
  // Merges only with the last section, and only by exact name, so interleaved sections produce
  // repeated headings.
  if (m_sections.isEmpty() || m_sections.last().name != section) m_sections.append({section, {}});
  m_sections.last().entries.append({name, value});
}

void TIniText::SetValue(const QString& section, const QString& name, const QString& value) {
  // Updates the first matching entry in the first matching section and keeps that entry's own
  // spelling of the name. If the section lacks the name, the entry is appended there.
  for (TIniSection& s : m_sections) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (TIniEntry& e : s.entries) {
      if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
        e.value = value;
        return;
      }
    }
    s.entries.append({name, value});
    return;
  }
  m_sections.append({section, {{name, value}}});
}

bool TIniText::Write(const QString& path, const QString& comment, QString* error) const {
  QString text;
  if (!comment.isEmpty()) text += QStringLiteral("; ") + comment + QLatin1Char('\n');
  for (const TIniSection& s : m_sections) {
    // Puts a blank line before each heading except at the very start of the text.
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
    for (const TIniEntry& e : s.entries) {
      const QString name = e.name.trimmed();
      // Refuses any name that Parse would change or misread. Values need only the line-break test,
      // because Quoted protects their blanks and quotes. On refusal nothing is written.
      if (name.isEmpty() || name != e.name || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) ||
          name.startsWith(QLatin1Char(';')) || HasLineBreak(name) || HasLineBreak(e.value)) {
        if (error) *error = QStringLiteral("Cannot write \"%1\" into %2").arg(e.name, path);
        return false;
      }
      text += name + QLatin1Char('=') + Quoted(e.value) + QLatin1Char('\n');
    }
  }
  QString why;
  // Written as UTF-8 without a byte order mark.
  if (WriteFileAtomically(path, text.toUtf8(), &why)) return true;
  if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
  return false;
}

QString LanguageFilePath() { return g_languageFilePath; }
void SetLanguageFilePath(const QString& path) { g_languageFilePath = path; }

bool LoadMessageCatalog(const QString& languageFile) {
  const std::optional<TIniText> ini = TIniText::Read(languageFile);
  if (!ini) return false;
  const QHash<QString, QString> messages = ini->Values(QStringLiteral("Msg"));
  const QHash<QString, QString> translations = ini->Values(kTranslations);
  const QString translationsKey = QString::fromLatin1(Catalog::kTranslationsKey);
  for (const QString& key : Catalog::Keys()) {
    // Only the catalog's translations key comes from TRANSLATIONS; every other key comes from Msg.
    const QHash<QString, QString>& section = key == translationsKey ? translations : messages;
    // A key the file lacks gets its default again, whatever an earlier language set.
    Catalog::SetWrittenText(key, section.value(IniKey(key), Catalog::FileDefaultText(key)));
  }
  return true;
}

bool LoadDialogTexts(const QString& languageFile) {
  const std::optional<TIniText> ini = TIniText::Read(languageFile);
  if (!ini) return false;
  const QHash<QString, QString> values = ini->Values(QStringLiteral("Dialogs"));
  // Every text falls back to its own default, and all of them are set together in one
  // SetDialogTexts call.
  const Catalog::TDialogTexts defaults = Catalog::TDialogTexts::Defaults();
  Catalog::TDialogTexts texts;
  texts.cancelCap = values.value(IniKey(QStringLiteral("CancelCap")), defaults.cancelCap);
  for (int i = 0; i < Catalog::kDialogCaptionCount; ++i)
    texts.captions[i] = values.value(IniKey(QLatin1String(kCaptionNames[i])), defaults.captions[i]);
  for (int i = 0; i < Catalog::kDialogButtonCount; ++i)
    texts.buttons[i] = values.value(IniKey(ButtonValueName(i)), defaults.buttons[i]);
  Catalog::SetDialogTexts(texts);
  return true;
}

QString ChosenLanguageFile(const QString& windowName, const QString& fallback) {
  // This read replaces the cached language file, so the next language-file read parses it again.
  const std::optional<TIniText> ini = TIniText::Read(TDataFolders::LanguageChoiceFile());
  if (!ini) return fallback;
  // A missing file, or a window name the file does not list, gives fallback.
  return ini->Values(QStringLiteral("Language")).value(IniKey(windowName), fallback);
}

bool RecordLanguageChoice(const QString& windowName, const QString& languageFile, QString* error) {
  const QString choiceFile = TDataFolders::LanguageChoiceFile();
  const QString folder = QFileInfo(choiceFile).absolutePath();
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the folder %1").arg(folder);
    return false;
  }
  TIniText ini;
  // A missing file starts an empty text; only an existing file that cannot be read is an error.
  if (QFileInfo::exists(choiceFile)) {
    std::optional<TIniText> existing = TIniText::Read(choiceFile);
    if (!existing) {
      if (error) *error = QStringLiteral("Cannot read %1").arg(choiceFile);
      return false;
    }
    const QHash<QString, QString> values = existing->Values(QStringLiteral("Language"));
    const auto it = values.constFind(IniKey(windowName));
    // When the recorded choice already matches exactly, nothing is written.
    if (it != values.cend() && *it == languageFile) return true;
    // Keeps the entries for other windows. Comment lines are lost, because Parse skips them.
    ini = std::move(*existing);
  }
  ini.SetValue(QStringLiteral("Language"), windowName, languageFile);
  return ini.Write(choiceFile, QString(), error);
}

QStringList AvailableLanguageFiles(const QString& languageFolder) {
  QStringList files;
  const QFileInfoList found =
      QDir(languageFolder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : found) files << info.absoluteFilePath();
  return files;
}

bool WriteLanguageFile(const QString& path, const QList<TIniEntry>& windowTexts, QString* error) {
  TIniText ini;
  const QString translationsKey = QString::fromLatin1(Catalog::kTranslationsKey);
  // The translations key is placed first, ahead of the window texts.
  ini.Append(kTranslations, translationsKey, Catalog::BuiltInText(translationsKey));
  for (const TIniEntry& line : windowTexts) ini.Append(kTranslations, line.name, line.value);
  for (const QString& key : Catalog::Keys())
    if (key != translationsKey) ini.Append(QStringLiteral("Msg"), key, Catalog::BuiltInText(key));
  const Catalog::TDialogTexts dialogs = Catalog::TDialogTexts::Defaults();
  ini.Append(QStringLiteral("Dialogs"), QStringLiteral("CancelCap"), dialogs.cancelCap);
  for (int i = 0; i < Catalog::kDialogCaptionCount; ++i)
    ini.Append(QStringLiteral("Dialogs"), QLatin1String(kCaptionNames[i]), dialogs.captions[i]);
  for (int i = 0; i < Catalog::kDialogButtonCount; ++i)
    ini.Append(QStringLiteral("Dialogs"), ButtonValueName(i), dialogs.buttons[i]);
  // A refused entry or a failed write leaves any existing file at path unchanged.
  return ini.Write(path,
                   QStringLiteral("Built-in English texts of Corvane. To add a language, copy this file to "
                                  "<Language>.lng beside the program and translate the texts after \"=\"."),
                   error);
}
