#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;

// "Move table": the target database (never the table's own) and "Do not execute SQL".
// Made for one command.
class TfrmMoveTable final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmMoveTable)

 public:
  // databases: every database of the schema model; own is left out of the list.
  TfrmMoveTable(const QStringList& databases, const QString& own, QWidget* parent = nullptr);

  QString TargetDatabase() const;
  bool DoNotExecute() const;

  QListWidget* DatabaseList() const { return m_databases; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QListWidget* m_databases;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};
