#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

// Language files: ini texts named "*.lng" in the program folder (section and value
// names matched without regard to letter case). Section "TRANSLATIONS" translates the
// fixed texts of windows ("Form1.actConnect.Caption=..."), section "Msg" replaces the
// message catalog (catalog.h), section "Dialogs" the captions of the message box and
// input dialog. The language last applied to each window is remembered in the
// language choice file (TDataFolders::LanguageChoiceFile(), section "Language").
// Everything here runs on the main thread.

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

// Applies the file's "TRANSLATIONS" lines that name this window (its objectName,
// letter case counting): "@SELF" sets the window title; any other name is looked up
// among the window's own objects by objectName, letter case ignored, and the property
// set when it holds text: "Caption" is the text, title or tab caption the object
// shows, "Hint" its tool tip and status tip, and a Qt property of type QString may be
// named directly. "~~" in a text is a line break. Anything else is ignored silently.
void TranslateWindow(QWidget* window, const QString& languageFile);

// What every dialog calls once its fixed layout is built: when the current language
// file exists, records it for the dialog in the choice file and translates the dialog.
// Catalog texts the dialog sets afterwards win over the translation.
void TranslateDialog(QWidget* dialog);

// The language choice file, section "Language", one value per window name.
QString ChosenLanguageFile(const QString& windowName, const QString& fallback);
// Creates the folder when missing; false with *error when the file cannot be written.
bool RecordLanguageChoice(const QString& windowName, const QString& languageFile, QString* error);

// Start-up of the main window, once its objects exist: the language remembered for it
// (default programFolder/English.lng) translates it when that file exists, is written
// back to the choice file, becomes the current language file and loads the catalog and
// the dialog texts. False with *error when the choice file cannot be written; the
// catalog then keeps its texts.
bool StartLanguage(QWidget* mainWindow, const QString& programFolder, QString* error);

// The "*.lng" files of the folder (full paths), by name.
QStringList AvailableLanguageFiles(const QString& programFolder);
// Clears the menu and lists the folder's language files: caption the file name without
// extension, hint the full path, the current one checked. Choosing one calls onChoose.
void FillLanguageMenu(QMenu* menu, const QString& programFolder, const QString& current,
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
