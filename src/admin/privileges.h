#pragma once

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TMysqlResult;
class TStatementFlow;

// Quotes a value for a single-quoted literal the way the connection escapes it.
using TPrivilegeQuote = std::function<QString(const QString&)>;

// A result's column positions by name (letter case ignored), looked up once for all its
// rows.
class TColumnIndex {
 public:
  explicit TColumnIndex(const TMysqlResult& result);
  // The column of that name (any letter case); -1 when the result has none. Asked once per
  // column and row, so a name asked before is found by its address (checked against the
  // column's name, so a reused buffer never gives a wrong column).
  int operator()(const char* name) const;

 private:
  QHash<QString, int> m_columns;
  QList<QByteArray> m_names;  // per column
  mutable QHash<const char*, int> m_seen;
};

// The privileges of one account at one level of the grant tables (global, database,
// table, column). The editable privileges are Qt properties, so the users manager's
// inspector lists them generically. The owner (a node of the users manager's tree)
// deletes the object. What was read last is kept beside the edited flags, so a save
// grants and revokes exactly what the user changed and never touches privileges the
// model does not know (EVENT, TRIGGER, DELETE HISTORY ...).
class TPersistentPrivileges : public QObject {
  Q_OBJECT

 public:
  bool Assigned = false;  // the grant table has a row for the key (last load)
  bool LoadDone = false;
  bool Modified = false;  // a property was edited since the last load
  bool IsServer5 = true;  // the server is of version class 3 (5.x and later)
  QString Host;
  QString User;
  bool IsRole = false;  // a MariaDB role: named without a host in statements

  // The privilege words (as GRANT and REVOKE name them) now held and as last loaded.
  virtual QStringList Granted() const = 0;
  QStringList LoadedGrants() const { return m_loaded; }
  // Remembers the current words as the loaded state (after a load or a save).
  void MarkLoaded() { m_loaded = Granted(); }
  // Names of the properties the server (or this model) cannot write: shown disabled.
  virtual QStringList ReadOnlyProperties() const { return {}; }

 protected:
  QStringList m_loaded;
};

// Privileges in one database (mysql.db).
class TDatabasePrivileges final : public TPersistentPrivileges {
  Q_OBJECT
  Q_PROPERTY(bool CREATE_ MEMBER m_create)
  Q_PROPERTY(bool DROP_ MEMBER m_drop)
  Q_PROPERTY(bool GRANT_ MEMBER m_grant)
  Q_PROPERTY(bool REFERENCES_ MEMBER m_references)
  Q_PROPERTY(bool DELETE_ MEMBER m_delete)
  Q_PROPERTY(bool INDEX_ MEMBER m_index)
  Q_PROPERTY(bool INSERT_ MEMBER m_insert)
  Q_PROPERTY(bool SELECT_ MEMBER m_select)
  Q_PROPERTY(bool UPDATE_ MEMBER m_update)
  Q_PROPERTY(bool ALTER_ MEMBER m_alter)
  Q_PROPERTY(bool CREATE8TMP8TABLE MEMBER m_createTmpTable)
  Q_PROPERTY(bool LOCK8TABLES MEMBER m_lockTables)
  Q_PROPERTY(bool CREATE8VIEW MEMBER m_createView)
  Q_PROPERTY(bool SHOW8VIEW MEMBER m_showView)
  Q_PROPERTY(bool CREATE8ROUTINE MEMBER m_createRoutine)
  Q_PROPERTY(bool ALTER8ROUTINE MEMBER m_alterRoutine)
  Q_PROPERTY(bool EXECUTE MEMBER m_execute)

 public:
  QString Db;
  QStringList Granted() const override;
  QStringList ReadOnlyProperties() const override;
  // Reads the flags from a mysql.db row (the result's current row).
  void ReadRow(const TMysqlResult& row);
  void Clear();

 private:
  bool m_create = false, m_drop = false, m_grant = false, m_references = false, m_delete = false, m_index = false,
       m_insert = false, m_select = false, m_update = false, m_alter = false, m_createTmpTable = false,
       m_lockTables = false, m_createView = false, m_showView = false, m_createRoutine = false,
       m_alterRoutine = false, m_execute = false;
};

// Privileges on one table (mysql.tables_priv). The four column flags summarise the
// column privileges the account holds in the table; they are granted per column.
class TTablePrivileges final : public TPersistentPrivileges {
  Q_OBJECT
  Q_PROPERTY(bool CREATE_ MEMBER m_create)
  Q_PROPERTY(bool DROP_ MEMBER m_drop)
  Q_PROPERTY(bool GRANT_ MEMBER m_grant)
  Q_PROPERTY(bool REFERENCES_ MEMBER m_references)
  Q_PROPERTY(bool ALTER_ MEMBER m_alter)
  Q_PROPERTY(bool DELETE_ MEMBER m_delete)
  Q_PROPERTY(bool INDEX_ MEMBER m_index)
  Q_PROPERTY(bool INSERT_ MEMBER m_insert)
  Q_PROPERTY(bool SELECT_ MEMBER m_select)
  Q_PROPERTY(bool UPDATE_ MEMBER m_update)
  Q_PROPERTY(bool SELECT8COLUMN MEMBER m_selectColumn)
  Q_PROPERTY(bool INSERT8COLUMN MEMBER m_insertColumn)
  Q_PROPERTY(bool UPDATE8COLUMN MEMBER m_updateColumn)
  Q_PROPERTY(bool REFERENCES8COLUMN MEMBER m_referencesColumn)

 public:
  QString Db;
  QString TableName;
  QStringList Granted() const override;
  QStringList ReadOnlyProperties() const override;
  // Reads a mysql.tables_priv row: Table_priv and Column_priv word by word.
  void ReadRow(const TMysqlResult& row);
  void Clear();

 private:
  bool m_create = false, m_drop = false, m_grant = false, m_references = false, m_alter = false, m_delete = false,
       m_index = false, m_insert = false, m_select = false, m_update = false, m_selectColumn = false,
       m_insertColumn = false, m_updateColumn = false, m_referencesColumn = false;
};

// Privileges on one column (mysql.columns_priv).
class TColumnPrivileges final : public TPersistentPrivileges {
  Q_OBJECT
  Q_PROPERTY(bool SELECT_ MEMBER m_select)
  Q_PROPERTY(bool INSERT_ MEMBER m_insert)
  Q_PROPERTY(bool UPDATE_ MEMBER m_update)
  Q_PROPERTY(bool REFERENCES_ MEMBER m_references)

 public:
  QString Db;
  QString TableName;
  QString ColumnName;
  QStringList Granted() const override;
  void ReadRow(const TMysqlResult& row);
  void Clear();

 private:
  bool m_select = false, m_insert = false, m_update = false, m_references = false;
};

// The account's global privileges, resource limits and SSL requirements (mysql.user).
class TUserPrivileges final : public TPersistentPrivileges {
  Q_OBJECT

 public:
  enum Admin_Privileg {
    _CREATE_TEMPORARY_TABLES = 0x1,
    _LOCK_TABLES = 0x2,
    _CREATE_USER = 0x4,
    _PROCESS = 0x8,
    _RELOAD = 0x10,
    _REPLICATION_CLIENT = 0x20,
    _REPLICATION_SLAVE = 0x40,
    _SHOW_DATABASES = 0x80,
    _SHUTDOWN = 0x100,
    _SUPER = 0x200,
  };
  Q_DECLARE_FLAGS(Admin_, Admin_Privileg)
  Q_FLAG(Admin_)
  enum Database_Privileg {
    CREATE_ = 0x1,
    DROP_ = 0x2,
    GRANT_ = 0x4,
    REFERENCES_ = 0x8,
    DELETE_ = 0x10,
    INDEX_ = 0x20,
    INSERT_ = 0x40,
    SELECT_ = 0x80,
    UPDATE_ = 0x100,
  };
  Q_DECLARE_FLAGS(Database_, Database_Privileg)
  Q_FLAG(Database_)
  enum View_Privileg { _CREATE_VIEW = 0x1, _SHOW_VIEW = 0x2 };
  Q_DECLARE_FLAGS(View_, View_Privileg)
  Q_FLAG(View_)
  enum Routine_Privileg { _ALTER_ROUTINE = 0x1, _CREATE_ROUTINE = 0x2, _EXECUTE = 0x4 };
  Q_DECLARE_FLAGS(Routine_, Routine_Privileg)
  Q_FLAG(Routine_)
  enum File_Access_Privileg { _FILE = 0x1 };
  Q_DECLARE_FLAGS(File_Access_, File_Access_Privileg)
  Q_FLAG(File_Access_)
  enum _SSL_Type { NoSSL, ANY, X509, SPECIFIED };
  Q_ENUM(_SSL_Type)

 private:
  // Declared here, after the enumerations moc must know.
  Q_PROPERTY(Admin_ _Admin_Priv READ AdminPriv WRITE SetAdminPriv)
  Q_PROPERTY(Database_ _Database_Priv READ DatabasePriv WRITE SetDatabasePriv)
  Q_PROPERTY(View_ _View_Priv READ ViewPriv WRITE SetViewPriv)
  Q_PROPERTY(Routine_ _Routine_Priv READ RoutinePriv WRITE SetRoutinePriv)
  Q_PROPERTY(File_Access_ _File_Access_Priv READ FileAccessPriv WRITE SetFileAccessPriv)
  Q_PROPERTY(qulonglong Max__Questions MEMBER m_maxQuestions)
  Q_PROPERTY(qulonglong Max__Connections MEMBER m_maxConnections)
  Q_PROPERTY(qulonglong Max__Updates MEMBER m_maxUpdates)
  Q_PROPERTY(qulonglong Max__User_Connections MEMBER m_maxUserConnections)
  Q_PROPERTY(_SSL_Type SSL__Type READ SslType WRITE SetSslType)
  Q_PROPERTY(QString SSL_Cipher MEMBER m_sslCipher)
  Q_PROPERTY(QString X5O9__Issuer MEMBER m_x509Issuer)
  Q_PROPERTY(QString X5O9__Subject MEMBER m_x509Subject)

 public:
  // Resource limits and SSL requirements as one comparable value.
  struct TLimits {
    qulonglong maxQuestions = 0, maxUpdates = 0, maxConnections = 0, maxUserConnections = 0;
    _SSL_Type sslType = NoSSL;
    QString sslCipher, x509Issuer, x509Subject;
    bool operator==(const TLimits&) const = default;
  };

  Admin_ AdminPriv() const { return m_admin; }
  void SetAdminPriv(Admin_ v) { m_admin = v; }
  Database_ DatabasePriv() const { return m_database; }
  void SetDatabasePriv(Database_ v) { m_database = v; }
  View_ ViewPriv() const { return m_view; }
  void SetViewPriv(View_ v) { m_view = v; }
  Routine_ RoutinePriv() const { return m_routine; }
  void SetRoutinePriv(Routine_ v) { m_routine = v; }
  File_Access_ FileAccessPriv() const { return m_file; }
  void SetFileAccessPriv(File_Access_ v) { m_file = v; }
  _SSL_Type SslType() const { return m_sslType; }
  void SetSslType(_SSL_Type v) { m_sslType = v; }

  QStringList Granted() const override;
  QStringList ReadOnlyProperties() const override;
  TLimits Limits() const;
  TLimits LoadedLimits() const { return m_loadedLimits; }
  void SetLimits(const TLimits& limits);
  void MarkLoadedLimits() { m_loadedLimits = Limits(); }
  // Reads a mysql.user row: User, Host, role flag, global privileges, limits, SSL.
  void ReadRow(const TMysqlResult& row);
  void ReadRow(const TMysqlResult& row, const TColumnIndex& columns);
  void Clear();

 private:
  Admin_ m_admin;
  Database_ m_database;
  View_ m_view;
  Routine_ m_routine;
  File_Access_ m_file;
  qulonglong m_maxQuestions = 0, m_maxConnections = 0, m_maxUpdates = 0, m_maxUserConnections = 0;
  _SSL_Type m_sslType = NoSSL;
  QString m_sslCipher, m_x509Issuer, m_x509Subject;
  TLimits m_loadedLimits;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserPrivileges::Admin_)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserPrivileges::Database_)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserPrivileges::View_)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserPrivileges::Routine_)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUserPrivileges::File_Access_)

// A resource limit as a grant table holds it: the absolute value of the decimal number,
// 0 when the text is none.
qulonglong ReadLimit(const QString& text);

// A property or set element only 5.x servers have (the inspector draws these in red).
bool IsServer5OnlyPrivilege(const QString& name);

// Statement builders (no connection, no widgets; values go through quote).
namespace PrivilegeSql {

// 'user'@'host', or 'role' for a MariaDB role.
QString Account(const QString& user, const QString& host, bool role, const TPrivilegeQuote& quote);
QString Account(const TPersistentPrivileges& p, const TPrivilegeQuote& quote);
// What a level's GRANT and REVOKE act on: *.*, `db`.*, `db`.`table`.
QString Target(const TPersistentPrivileges& p);
// The REVOKE (words held before, not now) and GRANT (words held now, not before)
// statements that take the level from before to after; none when they agree.
// "GRANT OPTION" becomes WITH GRANT OPTION; a column level names its column.
QStringList Changes(const TPersistentPrivileges& p, const QStringList& before, const QStringList& after,
                    const TPrivilegeQuote& quote);
// Every privilege of the level removed (the row goes away).
QStringList RevokeAll(const TPersistentPrivileges& p, const TPrivilegeQuote& quote);
// ALTER USER for the limits and SSL requirements that differ; empty when none do.
QString AlterLimits(const TUserPrivileges& p, const TUserPrivileges::TLimits& before,
                    const TUserPrivileges::TLimits& after, const TPrivilegeQuote& quote);

// The reads of the four levels.
QString SelectUser(const TUserPrivileges& p, const TPrivilegeQuote& quote);
QString SelectDatabase(const TDatabasePrivileges& p, const TPrivilegeQuote& quote);
QString SelectTable(const TTablePrivileges& p, const TPrivilegeQuote& quote);
QString SelectColumn(const TColumnPrivileges& p, const TPrivilegeQuote& quote);

}  // namespace PrivilegeSql

// The operations on the server. Each statement goes through the flow (journalled,
// failures reported); a write first checks that the account still exists, so a grant
// never creates an account another session dropped. True when every statement ran.
void LoadPrivileges(TPersistentPrivileges& p, TStatementFlow& flow);
// A refusal that is no statement's error (the account is gone, nothing to assign) is
// journalled and, when asked, handed back in *notice.
bool InsertPrivileges(TPersistentPrivileges& p, TStatementFlow& flow, QString* notice = nullptr);
bool UpdatePrivileges(TPersistentPrivileges& p, TStatementFlow& flow, QString* notice = nullptr);
bool DeletePrivileges(TPersistentPrivileges& p, TStatementFlow& flow, QString* notice = nullptr);
// The statements an insert, update or delete would send (for "nothing changed" checks
// and tests).
QStringList InsertStatements(const TPersistentPrivileges& p, const TPrivilegeQuote& quote);
QStringList UpdateStatements(const TPersistentPrivileges& p, const TPrivilegeQuote& quote);
QStringList DeleteStatements(const TPersistentPrivileges& p, const TPrivilegeQuote& quote);
// The journal line of a successful write ("insert", "update", "delete").
QString PrivilegeSuccessLine(const TPersistentPrivileges& p, const QString& operation);
