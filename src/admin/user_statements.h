#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "admin/privileges.h"

// One account as the create/edit-user dialog shows it: name, limits and the twenty
// global privileges of its boxes (in box order, see UserBoxColumns).
struct TUserStruct {
  QString User;
  QString Host;
  bool IsRole = false;
  qulonglong MaxQuestions = 0, MaxUpdates = 0, MaxConnections = 0;
  std::array<bool, 20> Privileges{};
};
using TUsers = QList<TUserStruct>;

// The dialog's twenty boxes: their mysql.user column and the privilege GRANT names.
constexpr int kUserBoxCount = 20;
const char* UserBoxColumn(int box);
const char* UserBoxPrivilege(int box);

// Every row of a mysql.user result (from its current row to the end).
TUsers ReadUsers(TMysqlResult& rows);

// The account a connection is logged in as: the user name equal, the hosts equal once
// lower-cased with 127.0.0.1 read as localhost.
bool IsOwnAccount(const QString& user, const QString& host, const QString& loginUser, const QString& loginHost);

// The server has ALTER USER (MySQL 5.7.6 and later, MariaDB 10.2 and later): passwords
// and limits are changed with it; older servers take SET PASSWORD and GRANT USAGE.
bool HasAlterUser(const QString& serverVersionText);

// Statement builders for whole accounts (values through quote; passwords as literals
// the journal masks).
namespace UserSql {

// CREATE USER with the password and the limits above 0, then the GRANT of the ticked
// boxes (none: no GRANT).
QStringList CreateUser(const TUserStruct& user, const QString& password, const TPrivilegeQuote& quote);
// What an edit changed: REVOKE and GRANT of the boxes that changed, the limits that
// changed and the password when one was typed. Nothing when nothing changed.
QStringList EditUser(const TUserStruct& before, const TUserStruct& after, const QString& password,
                     bool alterUser, const TPrivilegeQuote& quote);
QString DropUser(const QString& user, const QString& host, bool role, const TPrivilegeQuote& quote);
QString ChangePassword(const QString& user, const QString& host, const QString& password, bool alterUser,
                       const TPrivilegeQuote& quote);

// Makes the server read the grant tables again.
QString FlushPrivileges();
// Several statements as one text for the SQL editor, each ended by ";".
QString Script(const QStringList& statements);

}  // namespace UserSql
