#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

// Chooses the columns of a table's primary key. OK only while a column is ticked; the
// key keeps the order of the current key, then of the ticks. Made for one use.
class TfrmPrimaryKeys final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmPrimaryKeys)

 public:
  TfrmPrimaryKeys(const QStringList& columns, const QStringList& primary, QWidget* parent = nullptr);
  QStringList Ticked() const;
  bool DoNotExecute() const;
  QListWidget* ColumnList() const { return m_columns; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void Update();

  QListWidget* m_columns;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
  QStringList m_order;
};
