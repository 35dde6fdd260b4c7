#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TMysqlClient;

// The round-trip corpus of stored routines and triggers: objects whose content an editor
// easily changes by accident. A function of another definer with SQL SECURITY DEFINER, a
// comment, DETERMINISTIC and READS SQL DATA; a procedure with a DECIMAL(10,2) parameter
// and SQL SECURITY INVOKER; triggers of another definer; bodies with backslashes in
// literals (x\y, C:\dir\new), quotes, comments and line breaks; grants on both routines
// to another account. Every object is made under the sql_mode the caller gives, so it
// carries that mode, and its literals are written for that mode. Names need quoting.
namespace AwkwardRoutines {

struct TObject {
  QString kind;  // FUNCTION, PROCEDURE or TRIGGER
  QString name;
  QString table;  // triggers: the table they belong to
};

// The accounts the corpus names, user@host: the routines' and triggers' definer, and the
// account the routines are granted to. Unique per test server run.
QString DefinerAccount();
QString GranteeAccount();
// Creates both accounts (the definer gets every right on database, so its objects run)
// and drops them again.
bool CreateAccounts(TMysqlClient& client, const QString& database, QString* error);
void DropAccounts(TMysqlClient& client);

// Makes the corpus in database (which exists) under sqlMode, with tag in every name so
// several corpora share one database; the client's session mode is DEFAULT afterwards.
// The objects made are appended to objects.
bool Create(TMysqlClient& client, const QString& database, const QString& sqlMode, const QString& tag,
            QList<TObject>* objects, QString* error);

// What the object does, as hex: a routine's result, or the value a trigger leaves in a
// new row numbered round (inserted, then updated). "<error: ...>" when it fails.
QString Result(TMysqlClient& client, const QString& database, const TObject& object, int round);
// Every column of the object's SHOW CREATE row; empty when it cannot be read.
QStringList ShowCreateRow(TMysqlClient& client, const QString& database, const TObject& object);
// The routine's rows of mysql.procs_priv, every column, one line each.
QString Grants(TMysqlClient& client, const QString& database, const TObject& object);

}  // namespace AwkwardRoutines
