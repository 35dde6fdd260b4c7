#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks a new name for a database, table or column, refusing an empty name, the old
// name and any name already taken (letter case ignored). Made for one question.
class TfrmSaferRename final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmSaferRename)

 public:
  TfrmSaferRename(const QString& groupCaption, const QString& oldName, const QStringList& existing,
                  QWidget* parent = nullptr);
  QString NewName() const;
  bool DoNotExecute() const;
  QLineEdit* NewNameEdit() const { return m_newName; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }
  QString WarningText() const;

 private:
  void Check();

  QString m_group;
  QString m_oldName;
  QStringList m_existing;
  QLineEdit* m_newName;
  QLabel* m_warning;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};

// True on OK; then *doNotExecute and *newName hold the answers.
bool AskNewName(QWidget* parent, const QString& groupCaption, bool* doNotExecute, QString* newName,
                const QString& oldName, const QStringList& existing);
