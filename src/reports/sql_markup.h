#pragma once

#include <QString>
#include <memory>

class QsciScintilla;
class TSqlLexer;

// Statements as page markup, coloured by the SQL editor's own highlighter with the
// colours the settings give it: a "<pre>" of spans, every piece of text escaped. One
// made per report serves all its statements.
class TSqlMarkup final {
 public:
  TSqlMarkup();
  ~TSqlMarkup();
  TSqlMarkup(const TSqlMarkup&) = delete;
  TSqlMarkup& operator=(const TSqlMarkup&) = delete;

  QString Markup(const QString& sql);

 private:
  // An editor that is never shown styles the text as the SQL editor would.
  std::unique_ptr<TSqlLexer> m_lexer;
  std::unique_ptr<QsciScintilla> m_editor;
};
