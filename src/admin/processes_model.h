#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class TMysqlResult;

// The rows of SHOW FULL PROCESSLIST as the processes window shows them: id, user, host,
// db, command, time, state, info (read by column name, so extra columns do no harm). Id
// and time sort as numbers (Qt::UserRole). Owned by the processes window.
class TProcessListModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TProcessListModel)

 public:
  explicit TProcessListModel(QObject* parent = nullptr);

  static const QStringList& ColumnNames();
  // Replaces the rows with the result's (read to its end).
  void Load(TMysqlResult& result);
  void SetRows(QList<QStringList> rows);
  // The process id of a row; 0 when there is none.
  quint64 ProcessId(int row) const;
  const QStringList& Row(int row) const { return m_rows.at(row); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QList<QStringList> m_rows;
};
