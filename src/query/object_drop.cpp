/*
 * Builds the texts that tree nodes and Info panel items insert into the SQL editors, and the drag
 * data that carries them.
 */
#include "query/object_drop.h"

#include <QMimeData>

#include "schema/sql_text.h"

QString TreeNodeInsertText(TTreeNodeKind kind, const QString& database, const QString& table) {
  switch (kind) {
    case TTreeNodeKind::Database: return QuoteName(database);
    case TTreeNodeKind::Table:
    case TTreeNodeKind::View: return QuoteName(database, table);
    case TTreeNodeKind::Other: return QString();
  }
  // Reached only for a value outside the enumerators, and gives an empty text like Other.
  return QString();
}

QString InfoPanelInsertText(TInfoGroup group, const QString& name) {
  switch (group) {
    case TInfoGroup::Engines: return QStringLiteral(" ENGINE=") + name + QLatin1Char(' ');
    case TInfoGroup::Charsets: return QStringLiteral(" CHARSET=") + name + QLatin1Char(' ');
    case TInfoGroup::Other: return QString();
  }
  return QString();
}

QMimeData* ObjectMimeData(const QString& text) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kObjectMimeType), text.toUtf8());
  // An empty text sets no plain-text format, so only the object type is carried.
  if (!text.isEmpty()) data->setText(text);
  return data;
}
