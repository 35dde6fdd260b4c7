#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Asks for the user to switch the open connection to. Collects values only.
class TfrmChangeUser final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmChangeUser)

 public:
  TfrmChangeUser(const QString& currentUser, bool canOverwriteSession, QWidget* parent = nullptr);

  QString NewUser() const;
  QString NewPassword() const;
  bool OverwriteSession() const;

 private:
  QLineEdit* m_newUser = nullptr;
  QLineEdit* m_newPassword = nullptr;
  QCheckBox* m_overwrite = nullptr;
};
