#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// What a strict XML parser reads from a report page: the error (empty when the page is
// well formed), the text of every element (entities resolved) and every link target.
struct TParsedPage {
  QString error;
  QStringList texts;   // text nodes, trimmed, empty ones left out
  QStringList links;   // href of every <a> and src of every <frame>
  QStringList scripts; // names of <script> elements (none may come through)
  QString title;
};

inline TParsedPage ParsePage(const QByteArray& bytes) {
  TParsedPage page;
  QXmlStreamReader xml(bytes);
  QString element;
  QString text;  // the characters since the last tag
  const auto flush = [&] {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) page.texts << trimmed;
    if (element == QLatin1String("title") && !trimmed.isEmpty()) page.title = trimmed;
    text.clear();
  };
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() || xml.isEndElement()) flush();
    if (xml.isStartElement()) {
      element = xml.name().toString();
      if (element == QLatin1String("a")) page.links << xml.attributes().value(QLatin1String("href")).toString();
      if (element == QLatin1String("frame")) page.links << xml.attributes().value(QLatin1String("src")).toString();
      if (element == QLatin1String("script")) page.scripts << element;
    } else if (xml.isCharacters()) {
      text += xml.text();
    }
  }
  if (xml.hasError())
    page.error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
  return page;
}

inline TParsedPage ParsePageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TParsedPage page;
    page.error = QStringLiteral("cannot read ") + path;
    return page;
  }
  return ParsePage(file.readAll());
}
