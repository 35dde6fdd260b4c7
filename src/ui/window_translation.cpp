/*
 * Applies and extracts window texts through language-file entries named window.component.property.
 * Reading (WindowTexts) and writing (SetText) both go through CaptionAccess and HintAccess, so
 * every extracted text can be set back the same way. CollectComponents finds objects by walking a
 * window's object tree, keyed by IniKey and without entering nested dialogs or main windows.
 * StartLanguage, SwitchLanguage and TranslateDialog record the choice and translate. Then they
 * make the file current and reload the catalog and dialog texts, which DialogCaption and
 * ApplyDialogTexts read for message boxes.
 */
#include "ui/window_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QTabWidget>
#include <optional>

#include "core/catalog.h"
#include "ui/form_labels.h"
#include "ui/wait_cursor.h"

namespace {

const QString kTranslations = QString::fromLatin1(kTranslationsSection);
const QString kSelf = QString::fromLatin1(kWindowSelf);
// SetText compares property names case-insensitively, so "caption" or "HINT" in a file also match.
const QString kCaption = QStringLiteral("Caption");
const QString kHint = QStringLiteral("Hint");

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// How an object shows a caption or a hint. Reading and writing go through the same
// place, so written language files and the translator agree.
struct TTextAccess {
  std::function<QString()> get;
  std::function<void(const QString&)> set;
};

// A tab page's parent is the tab widget's internal stack, and its grandparent is the QTabWidget.
// indexOf confirms the page really is one of its tabs, since other widgets can sit two levels
// below a tab widget.
QTabWidget* TabsHolding(QWidget* page) {
  QWidget* stack = page->parentWidget();
  auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
  return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// Order matters: QAction and QMenu are tested before the broader widget classes. A plain QWidget
// gets a caption only when it is a tab page, through its tab text; any other object has none.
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
    // The tab index is looked up again on each get or set rather than captured, so the accessor
    // still finds the page after tabs are reordered.
    if (QTabWidget* tabs = TabsHolding(w))
      return TTextAccess{[tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                         [tabs, w](const QString& t) { tabs->setTabText(tabs->indexOf(w), t); }};
  }
  return std::nullopt;
}

std::optional<TTextAccess> HintAccess(QObject* o) {
  // A hint shows as the tool tip and, while the mouse is over it, in the status bar.
  if (auto* a = qobject_cast<QAction*>(o))
    return TTextAccess{[a] { return a->statusTip(); },
                       [a](const QString& t) {
                         a->setToolTip(t);
                         a->setStatusTip(t);
                       }};
  if (auto* w = qobject_cast<QWidget*>(o))
    return TTextAccess{[w] { return w->toolTip(); },
                       [w](const QString& t) {
                         w->setToolTip(t);
                         w->setStatusTip(t);
                       }};
  return std::nullopt;
}

// Sets a text-typed property; false when the object has no such property.
bool SetText(QObject* o, const QString& property, const QString& text) {
  std::optional<TTextAccess> access;
  if (property.compare(kCaption, Qt::CaseInsensitive) == 0)
    access = CaptionAccess(o);
  else if (property.compare(kHint, Qt::CaseInsensitive) == 0)
    access = HintAccess(o);
  // Caption and Hint go through the accessors first. Only an object with no such accessor falls
  // through to a Qt property of that name.
  if (access) {
    access->set(text);
    return true;
  }
  const QMetaObject* meta = o->metaObject();
  // The first property whose name matches, ignoring case, decides. If it is not a writable QString
  // or it is objectName, the set fails without trying later properties.
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (property.compare(QLatin1String(p.name()), Qt::CaseInsensitive) != 0) continue;
    // The object's name is what language files find it by; it is not a text to translate.
    if (p.metaType().id() != QMetaType::QString || !p.isWritable() || qstrcmp(p.name(), "objectName") == 0)
      return false;
    // Returns false when the property rejects the value.
    return p.write(o, text);
  }
  return false;
}

// Another window inside this one (a dialog parented to it) owns its own objects.
bool IsOtherWindow(QObject* o, const QWidget* window) {
  // The window itself never counts, so collecting from a dialog's own root is not skipped.
  auto* w = qobject_cast<QWidget*>(o);
  return w && w != window && (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w));
}

// The window's named objects, parents before children; of equal names (letter case
// ignored) the first.
void CollectComponents(QObject* parent, const QWidget* window, QHash<QString, QObject*>* byName,
                       QList<QObject*>* ordered) {
  // Depth-first, parents before children, so an object wins a name it shares with any of its
  // descendants.
  for (QObject* child : parent->children()) {
    // Skipping here also leaves out the nested window's whole subtree.
    if (IsOtherWindow(child, window)) continue;
    if (!child->objectName().isEmpty()) {
      // ApplyTranslations looks names up through the same IniKey, so both sides agree on letter
      // case.
      const QString key = IniKey(child->objectName());
      // A later object with a taken key is dropped but still recursed into, so its own differently
      // named children are found.
      if (!byName->contains(key)) {
        byName->insert(key, child);
        if (ordered) ordered->append(child);
      }
    }
    CollectComponents(child, window, byName, ordered);
  }
}

void ApplyTranslations(QWidget* window, const QList<TIniEntry>& lines, QObject* within) {
  const QString windowName = window->objectName();
  if (windowName.isEmpty()) return;
  QHash<QString, QObject*> components;
  bool collected = false;
  for (const TIniEntry& line : lines) {
    const qsizetype dot1 = line.name.indexOf(QLatin1Char('.'));
    const qsizetype dot2 = dot1 < 0 ? -1 : line.name.indexOf(QLatin1Char('.'), dot1 + 1);
    // An entry needs two dots. "Main.btnOk.Caption" gives window "Main", component "btnOk" and
    // property "Caption"; everything after the second dot is the property. The window name must
    // match exactly, letter case counting.
    if (dot2 < 0 || QStringView(line.name).left(dot1) != windowName) continue;
    const QString component = line.name.mid(dot1 + 1, dot2 - dot1 - 1);
    QString text = line.value;
    // "~~" stands for a line break, the reverse of what WriteBuiltInLanguageFile writes.
    text.replace(QLatin1String("~~"), QLatin1String("\n"));
    if (component == kSelf) {
      // With 'within', only part of the window is being translated, so its title is left alone.
      if (!within) window->setWindowTitle(text);
      continue;
    }
    // Objects are gathered once per call, and only when a component entry for this window appears.
    // 'within' is added by hand because CollectComponents visits only children.
    if (!collected) {
      if (within && !within->objectName().isEmpty()) components.insert(IniKey(within->objectName()), within);
      CollectComponents(within ? within : window, window, &components, nullptr);
      collected = true;
    }
    // Unknown components, and properties SetText cannot set, are skipped without notice.
    if (QObject* o = components.value(IniKey(component))) SetText(o, line.name.mid(dot2 + 1), text);
  }
}

bool IsProgramWindow(QWidget* w) {
  // Unnamed windows cannot be addressed by entries, and other top-level widgets are not program
  // windows.
  return !w->objectName().isEmpty() && (qobject_cast<QMainWindow*>(w) || qobject_cast<QDialog*>(w));
}

}  // namespace

void TranslateWindow(QWidget* window, const QString& languageFile, QObject* within) {
  if (!window) return;
  // A file that cannot be read leaves the window as it is.
  if (const std::optional<TIniText> ini = TIniText::Read(languageFile))
    ApplyTranslations(window, ini->Entries(kTranslations), within);
}

void TranslateDialog(QWidget* dialog) {
  if (!dialog) return;
  const QString path = LanguageFilePath();
  if (FileExists(path)) {
    // A dialog's value in the choice file is kept for the record only and never read
    // back, so failing to write it does not keep the dialog from opening.
    if (!dialog->objectName().isEmpty()) RecordLanguageChoice(dialog->objectName(), path, nullptr);
    TranslateWindow(dialog, path);
  }
  // After the translation: a name taken from a label is in the label's language.
  LinkFormLabels(dialog);
}

bool StartLanguage(QWidget* mainWindow, const QString& languageFolder, QString* error) {
  const QString windowName = mainWindow->objectName();
  const QString path = ChosenLanguageFile(windowName, QDir(languageFolder).filePath(QStringLiteral("English.lng")));
  if (FileExists(path)) TranslateWindow(mainWindow, path);
  // The window is already translated before this write. On failure it keeps the new texts, while
  // the current path, catalog and dialog texts stay as they were.
  if (!RecordLanguageChoice(windowName, path, error)) return false;
  SetLanguageFilePath(path);
  LoadMessageCatalog(path);
  LoadDialogTexts(path);
  return true;
}

void FillLanguageMenu(QMenu* menu, const QString& languageFolder, const QString& current,
                      const std::function<void(const QString& languageFile)>& onChoose) {
  menu->clear();
  // An empty current stays empty instead of going through QFileInfo. Any other value is made
  // absolute before being compared with each listed file.
  const QString currentPath = current.isEmpty() ? QString() : QFileInfo(current).absoluteFilePath();
  for (const QString& file : AvailableLanguageFiles(languageFolder)) {
    QString caption = QFileInfo(file).completeBaseName();
    // Doubling "&" shows a file name like "R&D" literally instead of turning D into a mnemonic.
    QAction* action = menu->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
    action->setStatusTip(file);
    action->setToolTip(file);
    action->setCheckable(true);
    action->setChecked(file == currentPath);
    // The lambda holds copies of onChoose and file, because the reference parameter is gone once
    // this returns. The menu as context ends the connection with the menu.
    QObject::connect(action, &QAction::triggered, menu, [onChoose, file] { onChoose(file); });
  }
}

bool SwitchLanguage(const QString& languageFile, QString* error) {
  {
    // The braces limit the wait cursor to the window pass. An early return still restores the
    // cursor through its destructor.
    TWaitCursor wait;
    // An unreadable file skips the window pass but still falls through to set the path and reload
    // the texts.
    if (const std::optional<TIniText> ini = TIniText::Read(languageFile)) {
      const QList<TIniEntry> lines = ini->Entries(kTranslations);
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!IsProgramWindow(window)) continue;
        // Stops at the first window whose choice cannot be recorded. Windows handled before it are
        // already translated, and the current path is not changed.
        if (!RecordLanguageChoice(window->objectName(), languageFile, error)) return false;
        ApplyTranslations(window, lines, nullptr);
      }
    }
  }
  // A file that has vanished clears the current path, and the catalog and dialog texts then load
  // from the empty path.
  SetLanguageFilePath(FileExists(languageFile) ? languageFile : QString());
  LoadMessageCatalog(LanguageFilePath());
  LoadDialogTexts(LanguageFilePath());
  return true;
}

QList<TWindowText> WindowTexts(QWidget* window) {
  QList<TWindowText> texts;
  // The title is listed under the @SELF component with the Caption property.
  if (!window->windowTitle().isEmpty()) texts.append({kSelf, kCaption, window->windowTitle()});
  QHash<QString, QObject*> byName;
  QList<QObject*> ordered;
  // ordered keeps the depth-first order, duplicates removed, which gives the file its object
  // order.
  CollectComponents(window, window, &byName, &ordered);
  for (QObject* o : std::as_const(ordered)) {
    // One object can yield both a Caption and a Hint entry. A widget that is not a tab page yields
    // only a Hint.
    if (const std::optional<TTextAccess> caption = CaptionAccess(o); caption && !caption->get().isEmpty())
      texts.append({o->objectName(), kCaption, caption->get()});
    if (const std::optional<TTextAccess> hint = HintAccess(o); hint && !hint->get().isEmpty())
      texts.append({o->objectName(), kHint, hint->get()});
  }
  return texts;
}

bool WriteBuiltInLanguageFile(const QString& path, const QList<QWidget*>& windows, QString* error) {
  QList<TIniEntry> lines;
  for (QWidget* window : windows) {
    for (const TWindowText& t : WindowTexts(window)) {
      QString text = t.text;
      // Line breaks are stored as "~~", so "Line1\nLine2" becomes "Line1~~Line2", which
      // ApplyTranslations turns back.
      lines.append({window->objectName() + QLatin1Char('.') + t.component + QLatin1Char('.') + t.property,
                    text.replace(QLatin1Char('\n'), QLatin1String("~~"))});
    }
  }
  return WriteLanguageFile(path, lines, error);
}

QString DialogCaption(QMessageBox::Icon icon) {
  const Catalog::TDialogTexts& t = Catalog::DialogTexts();
  switch (icon) {
    case QMessageBox::Warning: return t.captions[Catalog::dcWarning];
    case QMessageBox::Critical: return t.captions[Catalog::dcError];
    case QMessageBox::Information: return t.captions[Catalog::dcInformation];
    case QMessageBox::Question: return t.captions[Catalog::dcConfirmation];
    // Any other icon, NoIcon included, uses the custom caption.
    default: return t.captions[Catalog::dcCustom];
  }
}

void ApplyDialogTexts(QMessageBox* box) {
  // Standard buttons missing from this table keep Qt's own caption. button() gives null for
  // buttons the box does not show, and those are skipped.
  static const std::pair<QMessageBox::StandardButton, Catalog::TDialogButton> kButtons[] = {
      {QMessageBox::Yes, Catalog::dbYes},
      {QMessageBox::No, Catalog::dbNo},
      {QMessageBox::Ok, Catalog::dbOK},
      {QMessageBox::Cancel, Catalog::dbCancel},
      {QMessageBox::Abort, Catalog::dbAbort},
      {QMessageBox::Retry, Catalog::dbRetry},
      {QMessageBox::Ignore, Catalog::dbIgnore},
      {QMessageBox::NoToAll, Catalog::dbNoToAll},
      {QMessageBox::YesToAll, Catalog::dbYesToAll},
      {QMessageBox::Help, Catalog::dbHelp},
  };
  const Catalog::TDialogTexts& t = Catalog::DialogTexts();
  for (const auto& [standard, index] : kButtons)
    if (QAbstractButton* button = box->button(standard)) button->setText(t.buttons[index]);
}
