#pragma once

#include <QString>
#include <QStringList>

#include "admin/user_statements.h"

class QWidget;
class TSession;
class TWorkbench;

// The account commands of the Admin menu and of the users manager, over the session's
// statement flow and the window's workbench. Each does nothing without a connection.
namespace UserCommands {

// The accounts of mysql.user, read through the flow (journalled); false when the read
// failed (the error is journalled).
bool ReadAccounts(TSession& session, TWorkbench& workbench, TUsers* users);

// The account statements of a dialog: with sqlOnly they go into the SQL editor and
// nothing is sent; otherwise each is sent in turn, the success line follows the last,
// warnings are loaded, and FLUSH PRIVILEGES follows a success. undo is sent when a
// later statement fails after the first succeeded (the account just created goes
// again). True when everything ran.
bool RunAccountStatements(TSession& session, TWorkbench& workbench, const QStringList& statements, bool sqlOnly,
                          const QString& successLine, const QString& undo = QString());

// The create-user, edit-user and delete-user dialogs, answered and run; true when the
// accounts changed on the server.
bool AddUser(TSession& session, TWorkbench& workbench, QWidget* parent);
bool EditUser(TSession& session, TWorkbench& workbench, QWidget* parent, const QString& user, const QString& host);
bool DeleteUser(TSession& session, TWorkbench& workbench, QWidget* parent);

// Sets an account's password (ALTER USER, or SET PASSWORD on servers without it). For
// the account this connection uses, later reconnects use the new password, and a
// password kept in the secret store for the profile is replaced there when the user
// agrees.
bool ChangePassword(TSession& session, TWorkbench& workbench, const QString& user, const QString& host,
                    const QString& password);

// FLUSH PRIVILEGES through the flow, journalled.
void FlushPrivileges(TSession& session);

// The login of the connection: user name and host as the profile gives them.
QString LoginUser(const TSession& session);
QString LoginHost(const TSession& session);

}  // namespace UserCommands
