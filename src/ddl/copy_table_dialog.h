#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Duplicate table": the target database and name, structure only or structure and
// data, "Do not execute SQL". The source itself is refused as target. Made for one
// command.
class TfrmCopyTable final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmCopyTable)

 public:
  // databases: every database of the schema model; the source's is chosen and the name
  // proposed is the first free "table_N" among tablesOfSource.
  TfrmCopyTable(const QStringList& databases, const QString& sourceDatabase, const QString& sourceTable,
                const QStringList& tablesOfSource, QWidget* parent = nullptr);

  QString TargetDatabase() const;
  QString TargetTable() const;
  bool WithData() const;
  bool DoNotExecute() const;

  QComboBox* DatabaseBox() const { return m_database; }
  QLineEdit* NameEdit() const { return m_name; }
  QRadioButton* WithDataButton() const { return m_withData; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void Check();

  QString m_sourceDatabase;
  QString m_sourceTable;
  QComboBox* m_database;
  QLineEdit* m_name;
  QRadioButton* m_structureOnly;
  QRadioButton* m_withData;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};
