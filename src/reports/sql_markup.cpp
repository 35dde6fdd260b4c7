#include "reports/sql_markup.h"

#include <Qsci/qsciscintilla.h>

#include "query/editor_settings.h"
#include "query/sql_lexer.h"
#include "reports/html_page.h"

QString SqlMarkup(const QString& sql) {
  // An editor that is never shown styles the text as the SQL editor would.
  QsciScintilla editor;
  TSqlLexer lexer;
  ApplyHighlighterColors(&lexer);
  editor.setLexer(&lexer);
  editor.setText(sql);
  const QByteArray bytes = sql.toUtf8();
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, static_cast<long>(bytes.size()));

  QString out = QStringLiteral("<pre style=\"font-family: monospace\">");
  int start = 0;
  const auto flush = [&](int end, int style) {
    if (end <= start) return;
    const QString text = HtmlEscape(QString::fromUtf8(bytes.constData() + start, end - start));
    const QFont font = lexer.font(style);
    out += QStringLiteral("<span style=\"color: %1%2%3\">%4</span>")
               .arg(lexer.color(style).name(), font.bold() ? QStringLiteral("; font-weight: bold") : QString(),
                    font.italic() ? QStringLiteral("; font-style: italic") : QString(), text);
  };
  int current = bytes.isEmpty() ? 0 : static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0L));
  for (int i = 1; i <= bytes.size(); ++i) {
    // A run ends where the style changes, never inside a character's bytes.
    if (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) continue;
    const int style =
        i < bytes.size() ? static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<long>(i)))
                         : -1;
    if (style != current) {
      flush(i, current);
      start = i;
      current = style;
    }
  }
  editor.setLexer(nullptr);
  return out + QStringLiteral("</pre>");
}
