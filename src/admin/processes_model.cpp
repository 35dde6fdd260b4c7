/*
 * Holds process-list rows as plain strings, one QStringList per row in ColumnNames order. Load
 * fills them from a query result, and SetRows swaps them in under a single model reset. data
 * serves text for display and tooltips, and numbers for Id and Time under Qt::UserRole, so a sort
 * proxy can order those two columns numerically.
 */
#include "admin/processes_model.h"

#include "mysql/mysql_client.h"

namespace {
constexpr int kIdColumn = 0, kTimeColumn = 5;
}  // namespace

TProcessListModel::TProcessListModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& TProcessListModel::ColumnNames() {
  static const QStringList names{QStringLiteral("Id"),      QStringLiteral("User"), QStringLiteral("Host"),
                                 QStringLiteral("db"),      QStringLiteral("Command"), QStringLiteral("Time"),
                                 QStringLiteral("State"),   QStringLiteral("Info")};
  return names;
}

void TProcessListModel::Load(TMysqlResult& result) {
  QList<QStringList> rows;
  for (; !result.Eof(); result.Next()) {
    QStringList row;
    // Each row gets one string per name in ColumnNames, whatever order the result's columns come
    // in.
    for (const QString& name : ColumnNames()) row << result.Value(name);
    rows << row;
  }
  SetRows(std::move(rows));
}

void TProcessListModel::SetRows(QList<QStringList> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

quint64 TProcessListModel::ProcessId(int row) const {
  // Out-of-range rows give 0, and so does Id text that does not parse as a number.
  return row >= 0 && row < m_rows.size() ? m_rows[row].value(kIdColumn).toULongLong() : 0;
}

int TProcessListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TProcessListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(ColumnNames().size());
}

QVariant TProcessListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const QString text = m_rows[index.row()].value(index.column());
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return text;
  if (role == Qt::UserRole) {
    // Id and Time compare as numbers here. As text "10" sorts before "9", but as numbers 9 comes
    // first.
    if (index.column() == kIdColumn || index.column() == kTimeColumn) return text.toLongLong();
    return text;
  }
  return {};
}

QVariant TProcessListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return ColumnNames().value(section);
  return {};
}
