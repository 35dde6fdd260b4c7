/*
 * Runs the account commands against the connected server through the session's statement flow,
 * reporting into the workbench. Add, edit and delete fill a dialog, build statements with UserSql
 * and pass them to RunAccountStatements. That call either puts the statements into the SQL editor
 * or sends them in turn and then flushes privileges. Each dialog loops, so a failed run reopens
 * it, while a script put into the editor ends the command. For the own account, ChangePassword
 * keeps the client, the profile and, on consent, the secret store in step.
 */
#include "admin/user_commands.h"

#include "admin/user_dialogs.h"
#include "core/catalog.h"
#include "core/server_statements.h"
#include "core/session.h"
#include "core/session_store.h"
#include "core/workbench.h"
#include "mysql/statement_flow.h"
#include "platform/secret_store.h"

namespace UserCommands {

namespace {

// Binds the session's own quoting so the statement builders quote values the way this connection
// does; the lambda holds a reference, so it must not outlive the session.
TPrivilegeQuote QuoteOf(TSession& session) {
  return [&session](const QString& value) { return session.QuoteValue(value); };
}

bool AlterUser(TSession& session) { return HasAlterUser(session.Client()->ServerVersion()); }

}  // namespace

QString LoginUser(const TSession& session) { return session.Profile().username; }
QString LoginHost(const TSession& session) { return session.Profile().host; }

bool ReadAccounts(TSession& session, TWorkbench& workbench, TUsers* users) {
  users->clear();
  if (!session.IsConnected()) return false;
  TStatementOptions options;
  // The flow does not report this error; it goes to the journal and false is returned.
  options.reportError = false;
  TStatementResult r = session.Flow()->Run(ServerSql::SelectAccounts(), options);
  if (!r.ok()) {
    workbench.Journal(r.error.text);
    return false;
  }
  if (r.rows) *users = ReadUsers(*r.rows);
  return true;
}

void FlushPrivileges(TSession& session) {
  if (session.IsConnected()) session.Flow()->Run(UserSql::FlushPrivileges());
}

bool RunAccountStatements(TSession& session, TWorkbench& workbench, const QStringList& statements, bool sqlOnly,
                          const QString& successLine, const QString& undo) {
  if (statements.isEmpty()) return false;
  if (sqlOnly) {
    workbench.PutIntoSqlEditor(UserSql::Script(statements));
    // A script put into the editor counts as not run, so callers return false: the accounts on the
    // server did not change.
    return false;
  }
  if (!session.IsConnected()) return false;
  for (int i = 0; i < statements.size(); ++i) {
    TStatementOptions options;
    const bool last = i == statements.size() - 1;
    // Warnings and the success line go only with the last statement, so the whole set reports
    // once.
    options.loadWarnings = last;
    if (last) options.successLine = successLine;
    if (!session.Flow()->Run(statements[i], options).ok()) {
      // The undo runs only when an earlier statement succeeded, for create user dropping the
      // half-made account; if the first one fails nothing changed, so nothing is undone.
      if (i > 0 && !undo.isEmpty()) session.Flow()->Run(undo);
      return false;
    }
  }
  FlushPrivileges(session);
  return true;
}

bool AddUser(TSession& session, TWorkbench& workbench, QWidget* parent) {
  if (!session.IsConnected()) return false;
  TfrmCreateUser dialog(LoginHost(session), parent);
  while (dialog.exec() == QDialog::Accepted) {
    const TUserStruct user = dialog.Values();
    const QStringList statements = UserSql::CreateUser(user, dialog.Password(), QuoteOf(session));
    if (RunAccountStatements(session, workbench, statements, dialog.DoNotExecute(),
                             QStringLiteral(">User ") + user.User + QStringLiteral(" created"),
                             UserSql::DropUser(user.User, user.Host, false, QuoteOf(session))))
      return true;
    // After a failed run the loop reopens the dialog with its values so the user can correct them;
    // a script put into the editor ends the command instead.
    if (dialog.DoNotExecute()) return false;
  }
  return false;
}

bool EditUser(TSession& session, TWorkbench& workbench, QWidget* parent, const QString& user, const QString& host) {
  TUsers users;
  if (!ReadAccounts(session, workbench, &users)) return false;
  TfrmCreateUser dialog(users, user, host, parent);
  while (dialog.exec() == QDialog::Accepted) {
    const TUserStruct before = dialog.Original();
    const QStringList statements =
        UserSql::EditUser(before, dialog.Values(), dialog.Password(), AlterUser(session), QuoteOf(session));
    if (statements.isEmpty()) return false;  // nothing changed: nothing is sent
    if (RunAccountStatements(session, workbench, statements, dialog.DoNotExecute(),
                             QStringLiteral(">User ") + before.User + QStringLiteral(" modified"))) {
      // For the account logged in with, the edit statements did the server side, so ChangePassword
      // gets empty user and host and only brings the client, profile and secret store along.
      if (!dialog.Password().isEmpty() && IsOwnAccount(before.User, before.Host, LoginUser(session), LoginHost(session)))
        ChangePassword(session, workbench, QString(), QString(), dialog.Password());
      return true;
    }
    if (dialog.DoNotExecute()) return false;
  }
  return false;
}

bool DeleteUser(TSession& session, TWorkbench& workbench, QWidget* parent) {
  TUsers users;
  if (!ReadAccounts(session, workbench, &users)) return false;
  TfrmDeleteUser dialog(users, LoginUser(session), LoginHost(session), parent);
  while (dialog.exec() == QDialog::Accepted) {
    const int i = dialog.SelectedAccount();
    // A negative index means nothing, or the account in use, was chosen; nothing is deleted.
    if (i < 0) return false;
    const TUserStruct& u = users[i];
    if (RunAccountStatements(session, workbench, {UserSql::DropUser(u.User, u.Host, u.IsRole, QuoteOf(session))},
                             dialog.DoNotExecute(),
                             QStringLiteral(">User ") + u.User + QLatin1Char('@') + u.Host + QStringLiteral(" deleted")))
      return true;
    if (dialog.DoNotExecute()) return false;
  }
  return false;
}

bool ChangePassword(TSession& session, TWorkbench& workbench, const QString& user, const QString& host,
                    const QString& password) {
  if (!session.IsConnected()) return false;
  // An empty user: the password was already set (the edit dialog); only the connection
  // and the profile follow.
  if (!user.isEmpty() || !host.isEmpty()) {
    TStatementOptions options;
    options.successLine = QStringLiteral(">Password for %1@%2 successfully changed").arg(user, host);
    if (!session.Flow()->Run(UserSql::ChangePassword(user, host, password, AlterUser(session), QuoteOf(session)), options)
             .ok())
      return false;
    if (!IsOwnAccount(user, host, LoginUser(session), LoginHost(session))) return true;
  }
  session.Client()->SetPassword(password);
  TSessionProfile profile = session.Profile();
  profile.password = password;
  const QString name = session.SessionName();
  session.SetProfile(profile, name);
  // The secret store is offered only when the session has a name and the store already keeps a
  // secret for it.
  if (!name.isEmpty() && TSecretStore::Read(SessionStore::SecretKey(name, false)).Ok() &&
      workbench.AskConfirmation(QStringLiteral("Change password"),
                                QStringLiteral("Keep the new password for \"%1\" in the secret store too?").arg(name)))
    WriteSessionCredentials(name, profile.username, password);
  return true;
}

}  // namespace UserCommands
