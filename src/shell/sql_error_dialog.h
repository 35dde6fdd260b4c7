#pragma once

#include <QDialog>

class QCheckBox;

// Shows the text of a failed statement's error with the choice to stop showing such
// dialogs. Created for one error by the main window.
class TfrmSqlError final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmSqlError)

 public:
  TfrmSqlError(const QString& errorText, QWidget* parent = nullptr);
  bool NeverShowAgain() const;

 private:
  QCheckBox* m_neverShow = nullptr;
};
