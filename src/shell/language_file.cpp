/*
 * Reads and writes language files and the language-choice file, both in one ini format, and
 * applies them. TIniText parses and writes that format, and Read keeps the last parse for as long
 * as the file's path, size and time stay the same. Window texts come from TRANSLATIONS lines named
 * window.component.property; each is applied through a caption or hint access, or else through a
 * writable string property. The Msg and Dialogs sections fill the Catalog. StartLanguage and
 * SwitchLanguage translate the windows, record each window's choice, set the global path, then
 * reload the message catalog and the dialog texts; WriteBuiltInLanguageFile writes the current
 * texts as a file that reads back the same.
 */
#include "shell/language_file.h"

#include "platform/atomic_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QStringDecoder>
#include <QTabWidget>
#include <optional>

#include "ui/wait_cursor.h"
#include "core/catalog.h"
#include "platform/data_folders.h"

namespace {

// kSelf as a component addresses the window's own title, and kCaption and kHint pick the access
// paths below; the latter two are compared without regard to letter case.
const QString kTranslations = QStringLiteral("TRANSLATIONS");
const QString kSelf = QStringLiteral("@SELF");
const QString kCaption = QStringLiteral("Caption");
const QString kHint = QStringLiteral("Hint");

// The language file in use for the whole process; empty when none is set. StartLanguage and
// SwitchLanguage set it.
QString g_languageFilePath;

// An empty path is refused without touching the file system, and a folder does not count as a
// file.
bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Example: "btnOK" becomes "btnok". The first character of 0x80 or above discards the ASCII work
// and fully folds the original name; for ASCII the two ways give the same key.
QString Key(const QString& name) {
  // Names are nearly always ASCII: lower-case them directly, fold the rest fully.
  QString key = name;
  for (QChar& c : key) {
    const char16_t u = c.unicode();
    if (u >= 0x80) return name.toCaseFolded();
    if (u >= 'A' && u <= 'Z') c = QChar(char16_t(u + 32));
  }
  return key;
}

// At least two characters with the same quote mark at both ends, so a lone '"' or '"a\'' is not
// enclosed.
bool Enclosed(const QString& value) {
  return value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
         value.back() == value.front();
}

// Example: '  "a b"  ' reads as 'a b'. Only one pair is removed, so '""x""' reads as '"x"'.
QString Unquote(QString value) {
  value = value.trimmed();
  return Enclosed(value) ? value.mid(1, value.size() - 2) : value;
}

// Quotes a value that reading would otherwise change (blanks at either end, or a
// value already enclosed in quotes), so it reads back exactly.
QString Quoted(const QString& value) {
  // Example: ' x' is written as '" x"', which trimming and unquoting turn back into ' x'. '"a"' is
  // written as '""a""' and reads back as '"a"'.
  if (value != value.trimmed() || Enclosed(value)) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

struct TIniEntry {
  QString name;
  QString value;
};

// A file may repeat a section name; Entries joins such sections in file order.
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
  static std::optional<TIniText> Read(const QString& path) {
    if (!FileExists(path)) return std::nullopt;
    // Start-up reads the same language file three times (window texts, catalog, dialog
    // texts): the last file parsed is kept while its size and time stay the same.
    const QFileInfo info(path);
    // The stamp joins the absolute path, size and modification time, so a change in any of them
    // forces a new parse.
    const QString stamp = info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) +
                          QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
    // Function-level statics shared by every caller hold a one-entry cache; each caller receives
    // its own copy of the parse.
    static QString lastStamp;
    static std::optional<TIniText> last;
    if (stamp == lastStamp && last) return last;
    QFile file(path);
    // A file that exists but cannot be opened leaves the cached parse as it was.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    last = Parse(file.readAll());
    lastStamp = stamp;
    return last;
  }

  static TIniText Parse(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Files from older editors come in an 8-bit code page rather than UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The Latin-1 fallback maps each byte to the code point of the same value, so any bytes
    // decode; valid UTF-8 never takes this path.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);

    TIniText ini;
    TIniSection* section = nullptr;
    // Splitting on "\n" alone is enough: trimming removes the "\r" of lines ending in CR LF.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
      line = line.trimmed();
      // Only a ";" at the start of a line begins a comment; a ";" later in a value stays part of
      // it.
      if (line.isEmpty() || line.front() == QLatin1Char(';')) continue;
      if (line.front() == QLatin1Char('[')) {
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        // The name runs from after "[" to the first "]", or to the line's end when there is none.
        // Example: "[Msg] x" and "[Msg" both give "Msg".
        ini.m_sections.append({line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString(), {}});
        section = &ini.m_sections.last();
        continue;
      }
      const qsizetype equals = line.indexOf(QLatin1Char('='));
      // Lines before the first section header are dropped, as are lines without "=".
      if (!section || equals < 0) continue;
      // The split is at the first "=", so "a = b=c" gives the name "a" and the value "b=c".
      section->entries.append({line.left(equals).trimmed().toString(), Unquote(line.mid(equals + 1).toString())});
    }
    return ini;
  }

  // Every line of every section of that name, in file order.
  QList<TIniEntry> Entries(const QString& section) const {
    QList<TIniEntry> all;
    for (const TIniSection& s : m_sections)
      if (s.name.compare(section, Qt::CaseInsensitive) == 0) all << s.entries;
    return all;
  }

  // The section's values by case-folded name; the first of equal names counts.
  QHash<QString, QString> Values(const QString& section) const {
    QHash<QString, QString> values;
    for (const TIniEntry& e : Entries(section))
      if (!values.contains(Key(e.name))) values.insert(Key(e.name), e.value);
    return values;
  }

  void Append(const QString& section, const QString& name, const QString& value) {
    // Continues the last section only when its name matches exactly (letter case counts);
    // otherwise it opens a new one, so consecutive appends to one section stay together.
    if (m_sections.isEmpty() || m_sections.last().name != section) m_sections.append({section, {}});
    m_sections.last().entries.append({name, value});
  }

  // Changes the first entry of that name in the first section of that name, or appends to that
  // section, or adds the section at the end; both matches ignore letter case. Later sections of
  // the same name are left alone.
  void SetValue(const QString& section, const QString& name, const QString& value) {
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

  // Writes the text whole or not at all. Refuses names and values that would read
  // back as something else.
  bool Write(const QString& path, const QString& comment, QString* error) const {
    QString text;
    if (!comment.isEmpty()) text += QStringLiteral("; ") + comment + QLatin1Char('\n');
    for (const TIniSection& s : m_sections) {
      // Sections after the first, or after the comment line, are set apart by a blank line.
      if (!text.isEmpty()) text += QLatin1Char('\n');
      text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
      for (const TIniEntry& e : s.entries) {
        const QString name = e.name.trimmed();
        // Each refusal avoids a wrong read-back: blanks at either end would be trimmed, "=" would
        // split the name, a leading "[" or ";" would read as a header or a comment, and a line
        // break would split the line. Values need only the line-break test, since Quoted covers
        // blanks and quotes.
        if (name.isEmpty() || name != e.name || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) ||
            name.startsWith(QLatin1Char(';')) || HasLineBreak(name) || HasLineBreak(e.value)) {
          if (error) *error = QStringLiteral("Cannot write \"%1\" into %2").arg(e.name, path);
          // Nothing is written once any entry is refused; the error names the first such entry.
          return false;
        }
        text += name + QLatin1Char('=') + Quoted(e.value) + QLatin1Char('\n');
      }
    }
    QString why;
    // Written as UTF-8, which Parse tries first.
    if (WriteFileAtomically(path, text.toUtf8(), &why)) return true;
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
    return false;
  }

 private:
  static bool HasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
  }

  QList<TIniSection> m_sections;
};

// How an object shows a caption or a hint. Reading and writing go through the same
// place, so written language files and the translator agree.
struct TTextAccess {
  std::function<QString()> get;
  std::function<void(const QString&)> set;
};

// A tab page's parent is the tab widget's inner stack, whose parent is the tab widget; indexOf
// confirms that the widget really is one of its pages.
QTabWidget* TabsHolding(QWidget* page) {
  QWidget* stack = page->parentWidget();
  auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
  return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// More specific types are tested first; the tab-text access is last, so a button or label that is
// also a tab page keeps its own text.
std::optional<TTextAccess> CaptionAccess(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o))
    return TTextAccess{[a] { return a->text(); }, [a](const QString& t) { a->setText(t); }};
  if (auto* m = qobject_cast<QMenu*>(o))
    return TTextAccess{[m] { return m->title(); }, [m](const QString& t) { m->setTitle(t); }};
  if (auto* b = qobject_cast<QAbstractButton*>(o))
    return TTextAccess{[b] { return b->text(); }, [b](const QString& t) { b->setText(t); }};
  if (auto* l = qobject_cast<QLabel*>(o))
    return TTextAccess{[l] { return l->text(); }, [l](const QString& t) { l->setText(t); }};
  if (auto* g = qobject_cast<QGroupBox*>(o))
    return TTextAccess{[g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); }};
  if (auto* d = qobject_cast<QDockWidget*>(o))
    return TTextAccess{[d] { return d->windowTitle(); }, [d](const QString& t) { d->setWindowTitle(t); }};
  if (auto* w = qobject_cast<QWidget*>(o)) {
    if (QTabWidget* tabs = TabsHolding(w))
      return TTextAccess{[tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                         [tabs, w](const QString& t) { tabs->setTabText(tabs->indexOf(w), t); }};
  }
  return std::nullopt;
}

std::optional<TTextAccess> HintAccess(QObject* o) {
  // A hint shows as the tool tip and, while the mouse is over it, in the status bar.
  if (auto* a = qobject_cast<QAction*>(o))
    return TTextAccess{[a] { return a->statusTip(); }, [a](const QString& t) {
                         a->setToolTip(t);
                         a->setStatusTip(t);
                       }};
  // Every widget has a hint access, so a Hint line never falls through to the property search for
  // a widget.
  if (auto* w = qobject_cast<QWidget*>(o))
    return TTextAccess{[w] { return w->toolTip(); }, [w](const QString& t) {
                         w->setToolTip(t);
                         w->setStatusTip(t);
                       }};
  return std::nullopt;
}

// Sets a text-typed property; false when the object has no such property.
bool SetText(QObject* o, const QString& property, const QString& text) {
  std::optional<TTextAccess> access;
  // Only Caption and Hint use the accesses; every other property name goes to the meta-object
  // search below.
  if (property.compare(kCaption, Qt::CaseInsensitive) == 0)
    access = CaptionAccess(o);
  else if (property.compare(kHint, Qt::CaseInsensitive) == 0)
    access = HintAccess(o);
  if (access) {
    access->set(text);
    return true;
  }
  const QMetaObject* meta = o->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    // The first property whose name matches without regard to letter case decides, whether it is
    // written or refused.
    if (property.compare(QLatin1String(p.name()), Qt::CaseInsensitive) != 0) continue;
    // The object's name is what language files find it by; it is not a text to translate.
    if (p.metaType().id() != QMetaType::QString || !p.isWritable() || qstrcmp(p.name(), "objectName") == 0)
      return false;
    // Returns false when Qt cannot write the value.
    return p.write(o, text);
  }
  return false;
}

// Another window inside this one (a dialog parented to it) owns its own objects.
bool IsOtherWindow(QObject* o, const QWidget* window) {
  auto* w = qobject_cast<QWidget*>(o);
  // The window passed in is not counted as another window, so the window being translated is still
  // walked.
  return w && w != window && (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w));
}

// The window's named objects, parents before children; of equal names (letter case
// ignored) the first.
void CollectComponents(QObject* parent, const QWidget* window, QHash<QString, QObject*>* byName,
                       QList<QObject*>* ordered) {
  // Each name is recorded before its children are walked, so in a pre-order walk the first of
  // equal names wins.
  for (QObject* child : parent->children()) {
    if (IsOtherWindow(child, window)) continue;
    if (!child->objectName().isEmpty()) {
      const QString key = Key(child->objectName());
      if (!byName->contains(key)) {
        byName->insert(key, child);
        if (ordered) ordered->append(child);
      }
    }
    CollectComponents(child, window, byName, ordered);
  }
}

void ApplyTranslations(QWidget* window, const QList<TIniEntry>& lines) {
  const QString windowName = window->objectName();
  // A window without a name cannot be addressed by any line.
  if (windowName.isEmpty()) return;
  QHash<QString, QObject*> components;
  bool collected = false;
  for (const TIniEntry& line : lines) {
    // Example: "Main.btnOK.Caption" gives dot1 = 4 and dot2 = 10, so the component is "btnOK" and
    // the property "Caption". Any further dots stay in the property part.
    const qsizetype dot1 = line.name.indexOf(QLatin1Char('.'));
    const qsizetype dot2 = dot1 < 0 ? -1 : line.name.indexOf(QLatin1Char('.'), dot1 + 1);
    // The window part is matched exactly, letter case included, unlike the component part.
    if (dot2 < 0 || QStringView(line.name).left(dot1) != windowName) continue;
    const QString component = line.name.mid(dot1 + 1, dot2 - dot1 - 1);
    QString text = line.value;
    // "~~" stands for a line break, which an ini line cannot hold; WriteBuiltInLanguageFile
    // converts the other way.
    text.replace(QLatin1String("~~"), QLatin1String("\n"));
    // "@SELF" sets the title whatever the property part says; it is matched exactly.
    if (component == kSelf) {
      window->setWindowTitle(text);
      continue;
    }
    // Components are collected once per call, and only when some line for this window names a
    // component.
    if (!collected) {
      CollectComponents(window, window, &components, nullptr);
      collected = true;
    }
    // Unknown components and properties are passed over without notice.
    if (QObject* o = components.value(Key(component))) SetText(o, line.name.mid(dot2 + 1), text);
  }
}

bool IsProgramWindow(QWidget* w) {
  return !w->objectName().isEmpty() && (qobject_cast<QMainWindow*>(w) || qobject_cast<QDialog*>(w));
}


// The names of the caption values in the Dialogs section, indexed like TDialogTexts::captions.
const char* const kCaptionNames[Catalog::kDialogCaptionCount] = {"Captions0", "Captions1", "Captions2", "Captions3",
                                                                  "Captions4"};

// Example: 3 gives "BCaptions3".
QString ButtonValueName(int i) { return QStringLiteral("BCaptions") + QString::number(i); }

}  // namespace

QString LanguageFilePath() { return g_languageFilePath; }
void SetLanguageFilePath(const QString& path) { g_languageFilePath = path; }

bool LoadMessageCatalog(const QString& languageFile) {
  const std::optional<TIniText> ini = TIniText::Read(languageFile);
  // A missing or unreadable file returns false and leaves the catalog as it was.
  if (!ini) return false;
  const QHash<QString, QString> messages = ini->Values(QStringLiteral("Msg"));
  const QHash<QString, QString> translations = ini->Values(kTranslations);
  const QString translationsKey = QString::fromLatin1(Catalog::kTranslationsKey);
  for (const QString& key : Catalog::Keys()) {
    // Only the translations key is read from TRANSLATIONS; every other key comes from Msg.
    const QHash<QString, QString>& section = key == translationsKey ? translations : messages;
    // A key the file lacks gets its default again, whatever an earlier language set.
    Catalog::SetWrittenText(key, section.value(Key(key), Catalog::FileDefaultText(key)));
  }
  return true;
}

bool LoadDialogTexts(const QString& languageFile) {
  const std::optional<TIniText> ini = TIniText::Read(languageFile);
  if (!ini) return false;
  const QHash<QString, QString> values = ini->Values(QStringLiteral("Dialogs"));
  const Catalog::TDialogTexts defaults = Catalog::TDialogTexts::Defaults();
  Catalog::TDialogTexts texts;
  // Each value the file lacks takes its default, so no earlier language's text survives.
  texts.cancelCap = values.value(Key(QStringLiteral("CancelCap")), defaults.cancelCap);
  for (int i = 0; i < Catalog::kDialogCaptionCount; ++i)
    texts.captions[i] = values.value(Key(QLatin1String(kCaptionNames[i])), defaults.captions[i]);
  for (int i = 0; i < Catalog::kDialogButtonCount; ++i)
    texts.buttons[i] = values.value(Key(ButtonValueName(i)), defaults.buttons[i]);
  Catalog::SetDialogTexts(texts);
  return true;
}

void TranslateWindow(QWidget* window, const QString& languageFile) {
  if (!window) return;
  if (const std::optional<TIniText> ini = TIniText::Read(languageFile))
    ApplyTranslations(window, ini->Entries(kTranslations));
}

void TranslateDialog(QWidget* dialog) {
  const QString path = LanguageFilePath();
  // Without a language file in use, the dialog keeps its built-in texts.
  if (!dialog || !FileExists(path)) return;
  // A dialog's value in the choice file is kept for the record only and never read
  // back, so failing to write it does not keep the dialog from opening.
  if (!dialog->objectName().isEmpty()) RecordLanguageChoice(dialog->objectName(), path, nullptr);
  TranslateWindow(dialog, path);
}

QString ChosenLanguageFile(const QString& windowName, const QString& fallback) {
  // With no choice file, or no entry for the window, the fallback is used; window names are
  // matched after case folding.
  const std::optional<TIniText> ini = TIniText::Read(TDataFolders::LanguageChoiceFile());
  if (!ini) return fallback;
  return ini->Values(QStringLiteral("Language")).value(Key(windowName), fallback);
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
  if (QFileInfo::exists(choiceFile)) {
    std::optional<TIniText> existing = TIniText::Read(choiceFile);
    // A choice file that exists but cannot be read is not replaced, since a rewrite would keep
    // only this window's entry.
    if (!existing) {
      if (error) *error = QStringLiteral("Cannot read %1").arg(choiceFile);
      return false;
    }
    const QHash<QString, QString> values = existing->Values(QStringLiteral("Language"));
    const auto it = values.constFind(Key(windowName));
    // An unchanged choice writes nothing. Paths are compared exactly as strings.
    if (it != values.cend() && *it == languageFile) return true;
    // Every section and entry is kept; comment lines are not, since parsing drops them.
    ini = std::move(*existing);
  }
  ini.SetValue(QStringLiteral("Language"), windowName, languageFile);
  return ini.Write(choiceFile, QString(), error);
}

bool StartLanguage(QWidget* mainWindow, const QString& programFolder, QString* error) {
  const QString windowName = mainWindow->objectName();
  // Without a recorded choice, English.lng in the program folder is used.
  const QString path = ChosenLanguageFile(windowName, QDir(programFolder).filePath(QStringLiteral("English.lng")));
  // A chosen file that no longer exists leaves the window with its built-in texts, yet it is still
  // recorded and set as the path.
  if (FileExists(path)) TranslateWindow(mainWindow, path);
  // When the choice cannot be recorded, the call returns false before the path or the catalog
  // changes.
  if (!RecordLanguageChoice(windowName, path, error)) return false;
  SetLanguageFilePath(path);
  // Results are ignored here: a missing file leaves the catalog and the dialog texts as they were.
  LoadMessageCatalog(path);
  LoadDialogTexts(path);
  return true;
}

QStringList AvailableLanguageFiles(const QString& programFolder) {
  QStringList files;
  // Only plain files, sorted by name without regard to letter case.
  const QFileInfoList found = QDir(programFolder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files,
                                                               QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : found) files << info.absoluteFilePath();
  return files;
}

void FillLanguageMenu(QMenu* menu, const QString& programFolder, const QString& current,
                      const std::function<void(const QString& languageFile)>& onChoose) {
  // clear deletes the earlier actions the menu owns, so refilling does not pile up entries.
  menu->clear();
  // Comparing absolute paths lets a relative current path still find its entry.
  const QString currentPath = current.isEmpty() ? QString() : QFileInfo(current).absoluteFilePath();
  for (const QString& file : AvailableLanguageFiles(programFolder)) {
    QString caption = QFileInfo(file).completeBaseName();
    // A "&" in a file name is doubled so that it shows as itself rather than marking a shortcut
    // key.
    QAction* action = menu->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
    action->setStatusTip(file);
    action->setToolTip(file);
    action->setCheckable(true);
    action->setChecked(file == currentPath);
    // The lambda holds copies of onChoose and the file, and the menu as context ends the
    // connection together with the menu.
    QObject::connect(action, &QAction::triggered, menu, [onChoose, file] { onChoose(file); });
  }
}

bool SwitchLanguage(const QString& languageFile, QString* error) {
  {
    // The wait cursor lasts only for the translation pass, including an early return.
    TWaitCursor wait;
    if (const std::optional<TIniText> ini = TIniText::Read(languageFile)) {
      const QList<TIniEntry> lines = ini->Entries(kTranslations);
      for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only named main windows and dialogs are translated.
        if (!IsProgramWindow(window)) continue;
        // The first window whose choice cannot be recorded stops the pass; windows handled before
        // it keep the new texts.
        if (!RecordLanguageChoice(window->objectName(), languageFile, error)) return false;
        ApplyTranslations(window, lines);
      }
    }
  }
  // A file that does not exist leaves no path in use.
  SetLanguageFilePath(FileExists(languageFile) ? languageFile : QString());
  LoadMessageCatalog(LanguageFilePath());
  LoadDialogTexts(LanguageFilePath());
  return true;
}

QList<TWindowText> WindowTexts(QWidget* window) {
  QList<TWindowText> texts;
  // The title is listed under "@SELF", matching what ApplyTranslations reads back.
  if (!window->windowTitle().isEmpty()) texts.append({kSelf, kCaption, window->windowTitle()});
  QHash<QString, QObject*> byName;
  QList<QObject*> ordered;
  CollectComponents(window, window, &byName, &ordered);
  // The collected order puts parents before children, which fixes the order of lines in a written
  // file.
  for (QObject* o : std::as_const(ordered)) {
    if (const std::optional<TTextAccess> caption = CaptionAccess(o); caption && !caption->get().isEmpty())
      texts.append({o->objectName(), kCaption, caption->get()});
    if (const std::optional<TTextAccess> hint = HintAccess(o); hint && !hint->get().isEmpty())
      texts.append({o->objectName(), kHint, hint->get()});
  }
  return texts;
}

bool WriteBuiltInLanguageFile(const QString& path, const QList<QWidget*>& windows, QString* error) {
  TIniText ini;
  const QString translationsKey = QString::fromLatin1(Catalog::kTranslationsKey);
  // The translations key goes into TRANSLATIONS first, the section LoadMessageCatalog reads it
  // from.
  ini.Append(kTranslations, translationsKey, Catalog::BuiltInText(translationsKey));
  for (QWidget* window : windows) {
    for (const TWindowText& t : WindowTexts(window)) {
      QString text = t.text;
      // Line breaks become "~~", the reverse of ApplyTranslations.
      ini.Append(kTranslations, window->objectName() + QLatin1Char('.') + t.component + QLatin1Char('.') + t.property,
                 text.replace(QLatin1Char('\n'), QLatin1String("~~")));
    }
  }
  for (const QString& key : Catalog::Keys())
    if (key != translationsKey) ini.Append(QStringLiteral("Msg"), key, Catalog::BuiltInText(key));
  const Catalog::TDialogTexts dialogs = Catalog::TDialogTexts::Defaults();
  ini.Append(QStringLiteral("Dialogs"), QStringLiteral("CancelCap"), dialogs.cancelCap);
  for (int i = 0; i < Catalog::kDialogCaptionCount; ++i)
    ini.Append(QStringLiteral("Dialogs"), QLatin1String(kCaptionNames[i]), dialogs.captions[i]);
  for (int i = 0; i < Catalog::kDialogButtonCount; ++i)
    ini.Append(QStringLiteral("Dialogs"), ButtonValueName(i), dialogs.buttons[i]);
  // Write may still refuse a component name that would not read back, and then the file is not
  // written.
  return ini.Write(path,
                   QStringLiteral("Built-in English texts of Corvane. To add a language, copy this file to "
                                  "<Language>.lng beside the program and translate the texts after \"=\"."),
                   error);
}

QString DialogCaption(QMessageBox::Icon icon) {
  const Catalog::TDialogTexts& t = Catalog::DialogTexts();
  switch (icon) {
    case QMessageBox::Warning: return t.captions[Catalog::dcWarning];
    case QMessageBox::Critical: return t.captions[Catalog::dcError];
    case QMessageBox::Information: return t.captions[Catalog::dcInformation];
    case QMessageBox::Question: return t.captions[Catalog::dcConfirmation];
    // NoIcon and any other icon take the custom caption.
    default: return t.captions[Catalog::dcCustom];
  }
}

void ApplyDialogTexts(QMessageBox* box) {
  static const std::pair<QMessageBox::StandardButton, Catalog::TDialogButton> kButtons[] = {
      {QMessageBox::Yes, Catalog::dbYes},       {QMessageBox::No, Catalog::dbNo},
      {QMessageBox::Ok, Catalog::dbOK},         {QMessageBox::Cancel, Catalog::dbCancel},
      {QMessageBox::Abort, Catalog::dbAbort},   {QMessageBox::Retry, Catalog::dbRetry},
      {QMessageBox::Ignore, Catalog::dbIgnore}, {QMessageBox::NoToAll, Catalog::dbNoToAll},
      {QMessageBox::YesToAll, Catalog::dbYesToAll}, {QMessageBox::Help, Catalog::dbHelp},
  };
  const Catalog::TDialogTexts& t = Catalog::DialogTexts();
  for (const auto& [standard, index] : kButtons)
    if (QAbstractButton* button = box->button(standard)) button->setText(t.buttons[index]);
}
