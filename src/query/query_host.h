#pragma once

#include <QString>
#include <functional>

#include "core/session_profile.h"

class QWidget;
class QsciScintilla;
class TMysqlClient;

// What statement execution and the result pages need from the window that holds them:
// the connection, the main SQL editor and the Output panel's routines. The main window
// fills one of these; tests fill it with their own recorders. Callbacks left empty are
// skipped (except journal, which every command writes).
struct TQueryHost {
  TMysqlClient* client = nullptr;
  // The main SQL editor ("SQL Editor" page): its selection or whole text is run, its
  // whole text goes into the history and onto new result pages.
  QsciScintilla* mainEditor = nullptr;

  // Appends to the journal; a text with line breaks gives several lines.
  std::function<void(const QString& text)> journal;
  // Makes the "Journal" page of the Output panel the active one.
  std::function<void()> showJournal;
  // Empties the Messages list and clears the "Messages" page's image.
  std::function<void()> clearMessages;
  // Reports the client's last error for a failed statement (journal, dialog, error log).
  std::function<void(const QString& statement)> reportSqlError;
  // Fills the Messages list from the server's warnings.
  std::function<bool()> loadWarnings;
  // Whether "Add to history" is checked, and the history addition itself.
  std::function<bool()> historyEnabled;
  std::function<void(const QString& text)> addToHistory;
  // A failure that is no statement's error (a file that cannot be read, a tool that
  // cannot start): the top-level error handling.
  std::function<void(const QString& message)> reportFailure;
  // The connection's password, handed to the mysql client tool through a private file.
  std::function<QString()> password;
  // The profile the connection was made with: client tools take its SSL settings.
  std::function<TSessionProfile()> profile;
  // Makes the SQL box of a result page (highlighter, editor settings, completion, F1);
  // when empty, a plain QScintilla editor with the SQL lexer and the editor settings.
  std::function<QsciScintilla*(QWidget* parent)> createSqlBox;
  // Makes the fixed "SQL Editor" page the active page after a result page is closed;
  // when empty, the last fixed page of the page control is made active.
  std::function<void()> showSqlEditor;
};
