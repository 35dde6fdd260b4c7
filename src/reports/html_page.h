#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Text for an HTML page: & < > " and ' as character references, so a name, comment or
// value always shows as text.
QString HtmlEscape(const QString& text);

// One table of a report: a heading (left out when empty), an optional caption row
// spanning the table, header cells and rows. Every text is plain and escaped when the
// table is written.
struct TReportTable {
  QString heading;      // "<h3>" above the table
  QString caption;      // a "desc" row spanning every column above the header
  QString headerClass;  // "red", "green", "grey" or empty
  QStringList headers;
  QList<QStringList> rows;
  QList<int> numericColumns;  // cells of class "int"
  QList<int> descColumns;     // cells of class "desc"
  bool fullWidth = false;
};

// One page of the reports: the frame (title, the shared stylesheet, the credit line)
// around body lines. Pages are well-formed XHTML-compatible markup, declare UTF-8 and
// are written as UTF-8 with CR LF line ends.
class THtmlPage {
 public:
  explicit THtmlPage(const QString& title);

  // A line of markup as it stands (the caller escaped what it holds).
  void Line(const QString& markup);
  void Heading3(const QString& text);
  void Table(const TReportTable& table);

  // The whole page.
  QString Text() const;
  // Writes Text() to path (replacing it); false with *error when that fails.
  bool Save(const QString& path, QString* error) const;

 private:
  QString m_title;
  QStringList m_body;
};

// The shared stylesheet, one rule per line.
QStringList ReportStyleSheet();

// Writes text to path as UTF-8 (replacing it); false with *error when that fails.
bool WriteReportFile(const QString& path, const QString& text, QString* error);

// File names of the detailed report's pages made from object names: letters, digits,
// "-" and "_" stay, every other character becomes "~" and its four hex digits, so the
// name holds no "/", ":" or "..", never leaves the report folder, and two different
// objects never share a page. A database page never takes the name of one of the
// report's own pages (index.htm, toc.htm, ...).
QString DatabasePageName(const QString& database);
QString TablePageName(const QString& database, const QString& table);
