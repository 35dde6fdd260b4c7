/*
 * Turns SQL text into an HTML "<pre>" of coloured spans, using an editor that is never shown and
 * the SQL lexer. The constructor gives the lexer the highlighter colours from the settings and
 * attaches it to the editor. Markup then reads back the style the editor gave each byte.
 */
#include "reports/sql_markup.h"

#include <Qsci/qsciscintilla.h>

#include "query/editor_settings.h"
#include "query/sql_lexer.h"
#include "reports/html_page.h"

TSqlMarkup::TSqlMarkup() : m_lexer(std::make_unique<TSqlLexer>()), m_editor(std::make_unique<QsciScintilla>()) {
  ApplyHighlighterColors(m_lexer.get());
  m_editor->setLexer(m_lexer.get());
}

// Detaches the lexer from the editor before the members are destroyed; the editor is destroyed
// first.
TSqlMarkup::~TSqlMarkup() { m_editor->setLexer(nullptr); }

QString TSqlMarkup::Markup(const QString& sql) {
  m_editor->setText(sql);
  const QByteArray bytes = sql.toUtf8();
  // Scintilla positions count UTF-8 bytes, so the whole byte length is styled, not the QString
  // length.
  m_editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, static_cast<long>(bytes.size()));
  const auto styleAt = [this](int position) {
    return static_cast<int>(m_editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<long>(position)));
  };

  QString out = QStringLiteral("<pre style=\"font-family: monospace\">");
  int start = 0;
  // Empty text skips the loop and gives an empty "<pre>" element.
  int current = bytes.isEmpty() ? 0 : styleAt(0);
  for (int i = 1; i <= bytes.size(); ++i) {
    // A run ends where the style changes, never inside a character's bytes.
    if (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) continue;
    // Past the last byte the style is -1, which never equals a real style, so the final run is
    // always written. For "SELECT 1", the keyword bytes 0..5 become one span, the space another
    // and the "1" a third.
    const int style = i < bytes.size() ? styleAt(i) : -1;
    if (style == current) continue;
    const QFont font = m_lexer->font(current);
    out += QStringLiteral("<span style=\"color: %1%2%3\">%4</span>")
               .arg(m_lexer->color(current).name(), font.bold() ? QStringLiteral("; font-weight: bold") : QString(),
                    font.italic() ? QStringLiteral("; font-style: italic") : QString(),
                    HtmlEscape(QString::fromUtf8(bytes.constData() + start, i - start)));
    start = i;
    current = style;
  }
  return out + QStringLiteral("</pre>");
}
