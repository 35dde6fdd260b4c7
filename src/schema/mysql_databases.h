#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "schema/mysql_table.h"
#include "schema/owned_list.h"
#include "schema/stored_procs.h"

class TMysqlClient;
class TMysqlResult;
class TMySQLDatabases;
class TStatementFlow;
struct TSqlError;

// One database of the server and its tables and views, in the server's order. Owned by
// the TMySQLDatabases of the connection.
class TMySQLDatabase {
 public:
  TMySQLDatabase(TMySQLDatabases* owner, const QString& name);
  TMySQLDatabase(const TMySQLDatabase&) = delete;
  TMySQLDatabase& operator=(const TMySQLDatabase&) = delete;

  TMySQLDatabases* Owner() const { return m_owner; }
  TMysqlClient* Client() const;

  QString DatabaseName;
  bool Loaded = false;
  bool Selected = false;
  // The version comment of SHOW CREATE DATABASE ("/*!40100 DEFAULT CHARACTER SET ..."),
  // empty when the server gave none.
  QString CreateOptions;

  // Lists the tables (full: with their kind, table or view) and reads their status
  // rows. Nothing when Loaded; false when the list could not be read.
  bool Load(bool full);
  bool Refresh();
  void Clear();

  int Count() const { return m_tables.Count(); }
  TMySQLTable* Items(int i) const { return m_tables.Item(i); }
  int IndexOf(const TMySQLTable* table) const { return m_tables.IndexOf(table); }
  // Replaces (and frees) the table at i.
  bool Put(int i, std::unique_ptr<TMySQLTable> table);
  TMySQLTable* AddTable(std::unique_ptr<TMySQLTable> table);
  void RemoveTable(TMySQLTable* table);
  // Exact (letter case kept) name; nullptr when none.
  TMySQLTable* TableByName(const QString& name) const;
  // Asks the server for one table or view of this database (after a structure change)
  // and returns it with its status read, not yet in the list; nullptr when the server
  // has no such table.
  std::unique_ptr<TMySQLTable> FetchTable(const QString& name);

  // on: becomes the one selected database and the connection's current database.
  bool Select(bool on);
  bool CharsetAndCollation(QString* charset, QString* collation) const;

 private:
  void ReadStatusRows();

  TMySQLDatabases* m_owner;
  TOwnedList<TMySQLTable> m_tables;
};

// The in-memory picture of one connection's server: its databases with their tables,
// and the stored routines. Created per connection view (the main window's tree, each
// side of a transfer) over a statement flow it does not own; the creator sets VersionClass, the
// hiding and filter options and the notifications before the first Load. Used on the
// main thread only.
//
// Notifications are plain callbacks, unset by default. Results are read whole before
// they run, so a notification may itself use the connection.
//   OnQuery  every statement the model (and TAddonDatabase) sends, before it is sent:
//            the journal;
//   OnRow    every index row and table status row read, as its values;
//   OnError  the client's error text when reading columns, indexes, foreign keys or a
//            status row fails (other failures are return values and LastError).
class TMySQLDatabases {
 public:
  TMySQLDatabases(TStatementFlow* flow, int versionClass);
  TMySQLDatabases(const TMySQLDatabases&) = delete;
  TMySQLDatabases& operator=(const TMySQLDatabases&) = delete;

  TMysqlClient* Client() const;
  TStatementFlow* Flow() const { return m_flow; }
  // Values in statements are quoted by the connection, which knows the server's mode and
  // the connection's character set; Quoter hands that to the statement builders.
  QString Quote(const QString& value) const;
  std::function<QString(const QString&)> Quoter() const;  // a TQuoteValue

  int VersionClass = 0;  // 1 = 4.0, 2 = 4.1, 3 = 5 and later
  // Hides mysql, information_schema, performance_schema, sys and the add-on database.
  bool HideSystemDatabases = false;
  // Comma-separated database names to show; empty shows all.
  QString DatabaseFilter;
  // The server keeps triggers in INFORMATION_SCHEMA (every server since 5.0.10);
  // otherwise the add-on database keeps them.
  bool TriggersViewSupported = true;
  // The program's own database on the server (TAddonDatabase); tests use their own.
  QString AddonDatabaseName = QStringLiteral("orvalis_addons");
  // The server's character-set names (SHOW CHARACTER SET); read on first need when the
  // creator leaves it empty.
  QStringList Charsets;

  std::function<void(const QString& sql)> OnQuery;
  std::function<void(const QStringList& row)> OnRow;
  std::function<void(const QString& error)> OnError;

  TMySQLStoredProcs Routines;

  bool Loaded() const { return m_loaded; }
  bool Load();
  bool Refresh();
  void Clear();
  // Reads the routine list again (version class 3 only): mysql.proc where the server has
  // it and lets the user read it, else INFORMATION_SCHEMA.ROUTINES.
  bool LoadRoutines();

  int Count() const { return m_databases.Count(); }
  TMySQLDatabase* Items(int i) const { return m_databases.Item(i); }
  int IndexOf(const TMySQLDatabase* database) const { return m_databases.IndexOf(database); }
  // Exact name; nullptr when none.
  TMySQLDatabase* DatabaseByName(const QString& name) const;
  // mysql, information_schema, performance_schema, sys or the add-on database.
  bool IsSystemDatabase(const QString& name) const;
  // Every database the server listed at the last Load, hidden and filtered ones too.
  // Unknown (nullopt) before a Load.
  std::optional<bool> ServerHasDatabase(const QString& name) const;
  // A database the program itself created since the last Load.
  void NoteServerDatabase(const QString& name);

  // Sends one statement through the flow (OnQuery first, as the model's own journal; the
  // flow neither journals nor reports it). On failure LastError holds the server's text.
  bool Run(const QString& sql, std::unique_ptr<TMysqlResult>* result = nullptr);
  // Runs work with the session's sql_mode set to sqlMode, an object's own mode (its body
  // and literals mean what they meant when it was made), and puts the session's mode back
  // afterwards; a null sqlMode runs work under the session's mode. Values work quotes are
  // quoted for the mode it runs under. False when the mode could not be set (work did not
  // run; *ran, when given, tells) or work failed; LastError says why.
  bool RunUnderSqlMode(const QString& sqlMode, const std::function<bool()>& work, bool* ran = nullptr);
  // Raises OnError with LastError.
  void ReportError();
  // Text of the last failed model operation: the server's error, or the model's own
  // reason (an unknown trigger, a refused value).
  QString LastError() const { return m_lastError; }
  unsigned int LastErrorNumber() const { return m_lastErrorNumber; }
  void SetLastError(const QString& text, unsigned int number = 0);
  void SetLastError(const TSqlError& error);
  const QStringList& CharsetNames();
  // The server is MariaDB at or above the given version number (e.g. 100104).
  bool IsMariaDbFrom(unsigned long version) const;

 private:
  bool ReadRoutinesFromProc();
  bool ReadRoutinesFromSchema();

  TStatementFlow* m_flow;
  TOwnedList<TMySQLDatabase> m_databases;
  QStringList m_serverDatabases;
  bool m_loaded = false;
  bool m_charsetsRead = false;
  QString m_lastError;
  unsigned int m_lastErrorNumber = 0;
};
