#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Edit variable": one system variable's old value and the new value to set, with "Do not
// execute SQL" on its "Additional" page. Made for one edit by the server area.
class TfrmEditVariable final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmEditVariable)

 public:
  TfrmEditVariable(const QString& name, const QString& scope, const QString& value, QWidget* parent = nullptr);

  QString NewValue() const;
  bool DoNotExecute() const;
  QLineEdit* NewValueEdit() const { return m_newValue; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void Check();

  QString m_oldValue;
  QLineEdit* m_newValue = nullptr;
  QCheckBox* m_doNotExecute = nullptr;
  QPushButton* m_ok = nullptr;
};
