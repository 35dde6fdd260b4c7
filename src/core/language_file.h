#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Language files: ini texts named "*.lng" in the language folder (InstallPaths::
// LanguageFolder(); section and value names matched without regard to letter case).
// Section "TRANSLATIONS" translates the fixed texts of windows
// ("Form1.actConnect.Caption=..."; ui/window_translation.h applies them), section "Msg"
// replaces the message catalog (catalog.h), section "Dialogs" the captions of the
// message box and input dialog. The language last applied to each window is remembered
// in the language choice file (TDataFolders::LanguageChoiceFile(), section "Language").
// This half reads and writes the files and loads the catalog; it needs no widgets.
// Everything here runs on the main thread.

struct TIniEntry {
  QString name;
  QString value;
};

struct TIniSection {
  QString name;
  QList<TIniEntry> entries;
};

// An ini text as language and choice files use it: "[section]" lines, then
// "name=value" lines; names are trimmed and matched without regard to letter case;
// values are trimmed and lose one pair of enclosing quotes; ";" starts a comment;
// lines without "=" are ignored.
class TIniText {
 public:
  // Nothing for a missing or unreadable file.
  static std::optional<TIniText> Read(const QString& path);
  static TIniText Parse(QByteArray bytes);

  // Every line of every section of that name, in file order.
  QList<TIniEntry> Entries(const QString& section) const;
  // The section's values by IniKey(name); the first of equal names counts.
  QHash<QString, QString> Values(const QString& section) const;

  void Append(const QString& section, const QString& name, const QString& value);
  void SetValue(const QString& section, const QString& name, const QString& value);

  // Writes the text whole or not at all. Refuses names and values that would read
  // back as something else.
  bool Write(const QString& path, const QString& comment, QString* error) const;

 private:
  QList<TIniSection> m_sections;
};

// The form of a name that ini and language-file lookups compare: case-folded.
QString IniKey(const QString& name);

// The section of window texts, and the name a language file gives a window's own title.
inline constexpr char kTranslationsSection[] = "TRANSLATIONS";
inline constexpr char kWindowSelf[] = "@SELF";

// The current language file: every window created from now on is translated from it.
QString LanguageFilePath();
void SetLanguageFilePath(const QString& path);

// Loads the message catalog from the file: each key from section "Msg" (the key
// "user@example.com" from "Translations"), a key the file lacks getting its default
// again. A missing or unreadable file changes nothing and gives false.
bool LoadMessageCatalog(const QString& languageFile);
// Loads the seventeen texts of section "Dialogs" (each with its default). A missing or
// unreadable file changes nothing and gives false.
bool LoadDialogTexts(const QString& languageFile);

// The language choice file, section "Language", one value per window name.
QString ChosenLanguageFile(const QString& windowName, const QString& fallback);
// Creates the folder when missing; false with *error when the file cannot be written.
bool RecordLanguageChoice(const QString& windowName, const QString& languageFile, QString* error);

// The "*.lng" files of the folder (full paths), by name.
QStringList AvailableLanguageFiles(const QString& languageFolder);

// Writes a language file holding the built-in texts: "TRANSLATIONS" with the catalog's
// "Translations" key and then windowTexts ("Form1.actConnect.Caption" = text, line
// breaks already written as "~~"), "Msg" with every other key, "Dialogs" with the
// default dialog texts. Written whole or not at all.
bool WriteLanguageFile(const QString& path, const QList<TIniEntry>& windowTexts, QString* error);
