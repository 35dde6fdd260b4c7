#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

#include "core/language_file.h"

class QMenu;
class QWidget;

// The widget half of the language files (core/language_file.h reads them): translating
// windows and dialogs, the Language menu, switching languages while windows are open,
// and writing a window's texts into a language file. Everything here runs on the main
// thread.

// Applies the file's "TRANSLATIONS" lines that name this window (its objectName,
// letter case counting): "@SELF" sets the window title; any other name is looked up
// among the window's own objects by objectName, letter case ignored, and the property
// set when it holds text: "Caption" is the text, title or tab caption the object
// shows, "Hint" its tool tip and status tip, and a Qt property of type QString may be
// named directly. "~~" in a text is a line break. Anything else is ignored silently.
// With 'within', only that object and the objects below it are translated (parts of
// the window made after it was translated).
void TranslateWindow(QWidget* window, const QString& languageFile, QObject* within = nullptr);

// What every dialog calls once its fixed layout is built: when the current language
// file exists, records it for the dialog in the choice file and translates the dialog.
// Catalog texts the dialog sets afterwards win over the translation.
void TranslateDialog(QWidget* dialog);

// Start-up of the main window, once its objects exist: the language remembered for it
// (default languageFolder/English.lng) translates it when that file exists, is written
// back to the choice file, becomes the current language file and loads the catalog and
// the dialog texts. False with *error when the choice file cannot be written; the
// catalog then keeps its texts.
bool StartLanguage(QWidget* mainWindow, const QString& languageFolder, QString* error);

// Clears the menu and lists the language folder's files: caption the file name without
// extension, hint the full path, the current one checked. Choosing one calls onChoose.
void FillLanguageMenu(QMenu* menu, const QString& languageFolder, const QString& current,
                      const std::function<void(const QString& languageFile)>& onChoose);
// Switches to the language file: when it exists, every open window is recorded in the
// choice file and translated; then it becomes the current language file (empty when it
// had vanished) and the catalog and dialog texts are loaded from it. False with *error
// when the choice file cannot be written (the switch stops there).
bool SwitchLanguage(const QString& languageFile, QString* error);

// One text of a window that a language file can set.
struct TWindowText {
  QString component;  // objectName, or "@SELF"
  QString property;   // "Caption" or "Hint"
  QString text;
  bool operator==(const TWindowText& other) const = default;
};
// The window's current texts in the form TranslateWindow reads, in object order: its
// title, then each named object's caption and hint (empty ones left out; of objects
// sharing a name only the first, since only that one can be reached).
QList<TWindowText> WindowTexts(QWidget* window);

// Writes a language file holding the built-in texts: "TRANSLATIONS" with the catalog's
// "Translations" key and the current texts of the windows, "Msg" with every other key,
// "Dialogs" with the default dialog texts. Written whole or not at all.
bool WriteBuiltInLanguageFile(const QString& path, const QList<QWidget*>& windows, QString* error);

// The dialog texts for a message box: its window title by icon, and its standard
// buttons' captions.
QString DialogCaption(QMessageBox::Icon icon);
void ApplyDialogTexts(QMessageBox* box);
