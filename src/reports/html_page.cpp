/*
 * HtmlEscape is the one escaping step for all page text. THtmlPage collects body lines; Table
 * turns a TReportTable into rows of escaped cells. Text wraps the body in the head, shared
 * stylesheet and credit line, and Save writes that through WriteReportFile. SafeName maps database
 * and table names to file names that cannot clash with each other or with the report's own pages.
 */
#include "reports/html_page.h"

#include <QFile>
#include <QSet>

QString HtmlEscape(const QString& text) {
  QString out;
  // Reserves about one eighth extra room for the longer references, so a text with few special
  // characters needs no regrowth.
  out.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      case '\'': out += QLatin1String("&#39;"); break;
      default:
        // Control characters other than tab and line breaks are no text in a page.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
          out += QChar(0xFFFD);
        else
          out += c;
    }
  }
  return out;
}

QStringList ReportStyleSheet() {
  return {
      QStringLiteral("h2 {color: #000099; font-family: Tahoma; font-size: 22px}"),
      QStringLiteral("h3 {font-family: Tahoma; font-size: 16px; color: #000099}"),
      QStringLiteral("h4 {color: green; font-family: Tahoma; font-size: 18px; font-style: italic}"),
      QStringLiteral("p {font-family: Tahoma; font-size: 14px}"),
      QStringLiteral("table {border-collapse: collapse; border-width: 1px; border-color: #483D8B; empty-cells: show; "
                     "padding: 4px}"),
      QStringLiteral("td {border-width: 1px; border-color: #483D8B}"),
      QStringLiteral("td.menu {border-width: 1px; border-color: #483D8B; vertical-align: middle}"),
      QStringLiteral("td.desc {border-width: 1px; border-color: #483D8B; font-weight: bold}"),
      QStringLiteral("td.int {border-width: 1px; border-color: #484848; text-align: right}"),
      QStringLiteral("th {background-color: #4682B4; color: #F0FFFF}"),
      QStringLiteral("th.red {background-color: #8B4513; color: #F0FFFF}"),
      QStringLiteral("th.green {background-color: #556B2F; color: #F0FFFF}"),
      QStringLiteral("th.grey {background-color: #606060; color: #F0FFFF}"),
      QStringLiteral("a:link {font-family: Tahoma; font-size: 12px; color:#0000E0; text-decoration:none}"),
      QStringLiteral("a:visited {font-family: Tahoma; font-size: 12px; color:#000080; text-decoration:none}"),
      QStringLiteral("a:hover {font-family: Tahoma; font-size: 12px; color:#E00000; text-decoration:none}"),
      QStringLiteral("a:active {font-family: Tahoma; font-size: 12px; color:#E00000; text-decoration:underline}"),
      QStringLiteral("a:focus {font-family: Tahoma; font-size: 12px; color:#00E000; text-decoration:underline}"),
      QStringLiteral("a.dblink {font-weight: bold}"),
      QStringLiteral("p.copyright {color: #606060; font-family: Tahoma; font-size: 12px; font-style: italic}"),
      QStringLiteral("body {margin: 5px; background-color: #FDFDFD}"),
  };
}

THtmlPage::THtmlPage(const QString& title) : m_title(title) {}

void THtmlPage::Line(const QString& markup) { m_body << markup; }

void THtmlPage::Heading3(const QString& text) { m_body << QStringLiteral("<h3>%1</h3>").arg(HtmlEscape(text)); }

// The caption row's colspan is at least 1, so a table with no headers still gets valid markup.
// Rows are written with their own cell count, which may differ from the header count. A column
// listed in both numericColumns and descColumns gets class "int", because that check comes first.
void THtmlPage::Table(const TReportTable& table) {
  if (!table.heading.isEmpty()) Heading3(table.heading);
  m_body << (table.fullWidth ? QStringLiteral("<table border=\"1\" cellpadding=\"4\" width=\"100%\">")
                             : QStringLiteral("<table border=\"1\" cellpadding=\"4\">"));
  const int columns = static_cast<int>(table.headers.size());
  if (!table.caption.isEmpty())
    m_body << QStringLiteral("<tr><td class=\"desc\" colspan=\"%1\">%2</td></tr>")
                  .arg(qMax(columns, 1))
                  .arg(HtmlEscape(table.caption));
  QString header = QStringLiteral("<tr>");
  const QString th = table.headerClass.isEmpty() ? QStringLiteral("<th>")
                                                 : QStringLiteral("<th class=\"%1\">").arg(table.headerClass);
  for (const QString& cell : table.headers) header += th + HtmlEscape(cell) + QStringLiteral("</th>");
  m_body << header + QStringLiteral("</tr>");
  for (const QStringList& row : table.rows) {
    QString line = QStringLiteral("<tr>");
    for (int i = 0; i < row.size(); ++i) {
      if (table.numericColumns.contains(i))
        line += QStringLiteral("<td class=\"int\">");
      else if (table.descColumns.contains(i))
        line += QStringLiteral("<td class=\"desc\">");
      else
        line += QStringLiteral("<td>");
      line += HtmlEscape(row[i]) + QStringLiteral("</td>");
    }
    m_body << line + QStringLiteral("</tr>");
  }
  m_body << QStringLiteral("</table>");
}

// The style rules go between the style tags one per line. All lines are joined with CR LF, and one
// more CR LF ends the page.
QString THtmlPage::Text() const {
  QStringList lines{QStringLiteral("<html>"), QStringLiteral("<head>"),
                    QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />"),
                    QStringLiteral("<title>%1</title>").arg(HtmlEscape(m_title)),
                    QStringLiteral("<style type=\"text/css\">")};
  lines << ReportStyleSheet();
  lines << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
  lines << m_body;
  lines << QStringLiteral("<p class=\"copyright\">Written by the Corvane report generator</p>")
        << QStringLiteral("</body>") << QStringLiteral("</html>");
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool THtmlPage::Save(const QString& path, QString* error) const { return WriteReportFile(path, Text(), error); }

bool WriteReportFile(const QString& path, const QString& text, QString* error) {
  // Pages are replaced in place: a report is written again as a whole, and syncing
  // each of a large server's pages to the disk would cost more than all its statements.
  QFile file(path);
  const QByteArray bytes = text.toUtf8();
  // A short write counts as failure: the byte count must equal the UTF-8 size. flush must also
  // succeed before the call returns true.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

namespace {

// Keeps ASCII letters, digits, "-" and "_", and writes any other UTF-16 unit as "~" plus four
// lower-case hex digits. For example "my db" becomes "my~0020db", and "." becomes "~002e". With
// escapeFirst set, the first character is encoded even when plain.
QString SafeName(const QString& name, bool escapeFirst) {
  QString out;
  for (int i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool plain = c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'));
    if (plain && !(escapeFirst && i == 0))
      out += c;
    else
      out += QStringLiteral("~%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  }
  return out;
}

// The detailed report's own pages (without ".htm").
bool IsOwnPageName(const QString& name) {
  // Compared in lower case, so "Index" also counts as an own page.
  static const QSet<QString> own{
      QStringLiteral("index"),      QStringLiteral("toc"),        QStringLiteral("intro"),
      QStringLiteral("processes"),  QStringLiteral("globalvar"),  QStringLiteral("localvar"),
      QStringLiteral("sessionvar"), QStringLiteral("statvar"),    QStringLiteral("engines"),
      QStringLiteral("privileges"), QStringLiteral("charsets"),   QStringLiteral("collations"),
      QStringLiteral("varreport"),  QStringLiteral("statreport"), QStringLiteral("engreport"),
      QStringLiteral("privreport"), QStringLiteral("csetsreport"), QStringLiteral("dbreport"),
      QStringLiteral("tabreport")};
  return own.contains(name.toLower());
}

QString DatabasePart(const QString& database) {
  // An empty name still gets a name of its own.
  if (database.isEmpty()) return QStringLiteral("~");
  // Encoding the first character breaks a clash. For example "index" becomes "~0069ndex", so its
  // page is "~0069ndex.htm", not the frame page "index.htm".
  return SafeName(database, IsOwnPageName(database));
}

}  // namespace

QString DatabasePageName(const QString& database) { return DatabasePart(database) + QStringLiteral(".htm"); }

// A dot inside a name becomes "~002e", so the one plain dot always separates database from table.
// For example ("shop", "orders") gives "shop.orders.htm", and an empty table name gives
// "shop.~.htm".
QString TablePageName(const QString& database, const QString& table) {
  return DatabasePart(database) + QLatin1Char('.') + (table.isEmpty() ? QStringLiteral("~") : SafeName(table, false)) +
         QStringLiteral(".htm");
}
