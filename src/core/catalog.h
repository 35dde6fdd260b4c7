#pragma once

#include <QString>
#include <QStringList>

// The message catalog: every text the program sets at run time (messages and
// questions, dialog titles, list-column captions, tree folders, start-page tiles,
// service states) under a fixed key with a built-in English text. The entries are
// process-wide; any code reads them, only the language-file loader
// (LoadMessageCatalog, language_file.h) writes them. Main thread only.
//
// Texts are kept as a language file writes them, where "~~" marks a line break in the
// few keys that have one (HasLineBreaks); the current text has those marks resolved.
namespace Catalog {

inline constexpr int kKeyCount = 283;

// The one key that language files keep in section "Translations" instead of "Msg":
// the caption of the stored-procedure window when it alters an existing routine.
inline constexpr char kTranslationsKey[] = "user@example.com";

// The current text of key; the key itself for a key the catalog does not have.
QString Text(const char* key);
QString Text(const QString& key);
// The current text of key with each "%s", in order, replaced by the next argument.
// Arguments go in verbatim (a "%s" inside one is not filled again); marks without an
// argument become empty.
QString Format(const char* key, const QStringList& args);

// Every key, in catalog order.
const QStringList& Keys();
bool Contains(const QString& key);
// The built-in text as written ("~~" marks unresolved); empty for an unknown key.
QString BuiltInText(const QString& key);
// What a language file that lacks the key yields, as written. The built-in text,
// except for cptStoredProcs ("Stored Procs" against the built-in "Stored procedures").
QString FileDefaultText(const QString& key);
// True for the keys whose "~~" marks are line breaks.
bool HasLineBreaks(const QString& key);

// Sets the current text of key from a text as written (marks resolved for the keys
// that have them). Unknown keys are ignored.
void SetWrittenText(const QString& key, const QString& written);
// Every entry back to its built-in text.
void Reset();

// Texts of the program's message box and input dialog (section "Dialogs" of a
// language file). Indexes follow the value names: Captions0..4 and BCaptions0..10.
enum TDialogCaption { dcWarning, dcError, dcInformation, dcConfirmation, dcCustom, kDialogCaptionCount };
enum TDialogButton {
  dbYes,
  dbNo,
  dbOK,
  dbCancel,
  dbAbort,
  dbRetry,
  dbIgnore,
  dbAll,
  dbNoToAll,
  dbYesToAll,
  dbHelp,
  kDialogButtonCount
};

struct TDialogTexts {
  QString cancelCap;                      // Cancel button of the input dialog
  QString captions[kDialogCaptionCount];  // window titles by kind
  QString buttons[kDialogButtonCount];    // button captions

  static TDialogTexts Defaults();
  bool operator==(const TDialogTexts& other) const;
};

const TDialogTexts& DialogTexts();
void SetDialogTexts(const TDialogTexts& texts);

}  // namespace Catalog
