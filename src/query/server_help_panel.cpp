/*
 * Turns the rows of a server HELP result into HTML and shows it in a dock panel. ServerHelpHtml
 * finds the columns by name, so the layout follows whichever of name, description, example and
 * is_it_category the result has. Every value is HTML-escaped. TServerHelpPanel holds one browser
 * and replaces its page on each ShowHelp.
 */
#include "query/server_help_panel.h"

#include <QTextBrowser>

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QString ServerHelpHtml(const QString& word, const QStringList& columns, const QList<QStringList>& rows) {
  // indexOf gives -1 for a missing column. Each use below checks for that or falls back.
  const auto column = [&columns](const char* name) { return columns.indexOf(QString::fromLatin1(name)); };
  QString html = QStringLiteral("<h2>") + Escaped(word) + QStringLiteral("</h2>");
  if (rows.isEmpty()) return html + QStringLiteral("<p>The server has no help on this word.</p>");

  const int name = column("name");
  const int description = column("description");
  const int example = column("example");
  if (description >= 0) {
    // One topic: the server found exactly one match.
    for (const QStringList& row : rows) {
      // row.value gives an empty string for a short row instead of failing.
      if (name >= 0) html += QStringLiteral("<h3>") + Escaped(row.value(name)) + QStringLiteral("</h3>");
      html += QStringLiteral("<pre>") + Escaped(row.value(description)) + QStringLiteral("</pre>");
      if (example >= 0 && !row.value(example).trimmed().isEmpty())
        html += QStringLiteral("<p><b>Example</b></p><pre>") + Escaped(row.value(example)) + QStringLiteral("</pre>");
    }
    return html;
  }
  // Several topics (or a category's contents): their names, categories marked.
  const int category = column("is_it_category");
  html += QStringLiteral("<p>Press F1 on one of these names for its help:</p><ul>");
  for (const QStringList& row : rows) {
    // Without a name column, the first value stands for the topic.
    const QString text = name >= 0 ? row.value(name) : row.value(0);
    // Only a value that is exactly Y after trimming marks a category; y or Yes do not.
    const bool isCategory = category >= 0 && row.value(category).trimmed().compare(QLatin1String("Y")) == 0;
    html += QStringLiteral("<li>") + Escaped(text) + (isCategory ? QStringLiteral(" (category)") : QString()) +
            QStringLiteral("</li>");
  }
  return html + QStringLiteral("</ul>");
}

TServerHelpPanel::TServerHelpPanel(QWidget* parent) : QDockWidget(QStringLiteral("Help"), parent) {
  setObjectName(QStringLiteral("dpServerHelp"));
  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("ServerHelpText"));
  m_browser->setAccessibleName(QStringLiteral("Server help"));
  // The browser does not follow links itself, so clicking one leaves the help page in place.
  m_browser->setOpenLinks(false);
  setWidget(m_browser);
}

void TServerHelpPanel::ShowHelp(const QString& word, const QStringList& columns, const QList<QStringList>& rows) {
  m_browser->setHtml(ServerHelpHtml(word, columns, rows));
  show();
  raise();
}

QString TServerHelpPanel::Html() const { return m_browser->toHtml(); }
