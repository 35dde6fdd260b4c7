#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "admin/user_statements.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Change password": the account line, the password twice; OK while both agree (both
// empty sets an empty password). Made per use by the users manager.
class TfrmChangePassword final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmChangePassword)

 public:
  TfrmChangePassword(const QString& account, QWidget* parent = nullptr);
  QString Password() const;
  QLineEdit* PasswordEdit() const { return m_password; }
  QLineEdit* ConfirmEdit() const { return m_confirm; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void Check();
  QLineEdit* m_password;
  QLineEdit* m_confirm;
  QPushButton* m_ok;
};

// "Create user" and "Edit user": name, host, password, limits, the twenty global
// privileges with the "Defaults" selector, and "Do not execute SQL". Editing lists the
// accounts read from mysql.user and starts from the one given. Made per use.
class TfrmCreateUser final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmCreateUser)

 public:
  // Create mode: users empty; host starts with connectionHost.
  TfrmCreateUser(const QString& connectionHost, QWidget* parent = nullptr);
  // Edit mode over the accounts; the one with exactly this user and host is selected.
  TfrmCreateUser(const TUsers& users, const QString& user, const QString& host, QWidget* parent = nullptr);

  bool EditMode() const { return m_editMode; }
  // The account as the dialog holds it now, and (edit mode) as it was read.
  TUserStruct Values() const;
  TUserStruct Original() const;
  int SelectedAccount() const;
  QString Password() const;
  bool DoNotExecute() const;

  QLineEdit* UserEdit() const { return m_userEdit; }
  QComboBox* UserList() const { return m_userList; }
  QLineEdit* HostEdit() const { return m_host; }
  QLineEdit* PasswordEdit() const { return m_password; }
  QLineEdit* ConfirmEdit() const { return m_confirm; }
  QLineEdit* LimitEdit(int i) const { return m_limits[i]; }
  QCheckBox* Box(int i) const { return m_boxes[i]; }
  QComboBox* Defaults() const { return m_defaults; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void Build();
  void ShowAccount(int index);
  void ApplyDefaults(int entry);
  void Check();

  bool m_editMode = false;
  bool m_applying = false;
  TUsers m_users;
  QLineEdit* m_userEdit = nullptr;
  QComboBox* m_userList = nullptr;
  QLineEdit* m_host = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_confirm = nullptr;
  QLineEdit* m_limits[3] = {};
  QCheckBox* m_boxes[kUserBoxCount] = {};
  QComboBox* m_defaults = nullptr;
  QCheckBox* m_doNotExecute = nullptr;
  QPushButton* m_ok = nullptr;
};

// "Delete user": the accounts with the one this connection uses marked "Active", which
// cannot be chosen. Made per use.
class TfrmDeleteUser final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmDeleteUser)

 public:
  TfrmDeleteUser(const TUsers& users, const QString& loginUser, const QString& loginHost, QWidget* parent = nullptr);
  // The chosen account, or -1.
  int SelectedAccount() const;
  bool DoNotExecute() const;
  QTreeWidget* List() const { return m_list; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void Check();
  TUsers m_users;
  QTreeWidget* m_list;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
  int m_active = -1;
};
