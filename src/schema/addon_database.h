#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "schema/name_values.h"

#include <memory>

class TMysqlResult;
class TMySQLDatabases;
class TMySQLTable;

// A named column-type preset of the structure dialogs (one row of `datatypes`).
struct TUserDatatype {
  QString Name;
  QString From;  // one of the 27 prototype names: TINYINT ... SET
  QString Default;
  QString Values;  // length, "length,decimals", TIMESTAMP width or ENUM/SET members
  bool NotNull = false;
  bool Unsigned = false;
  bool Zerofill = false;
};

// An SQL template listed in the connection tree (one row of `templates`).
struct TSqlTemplate {
  QString Name;
  QString Short;
  QString Body;
};

// One trigger read from a server's trigger definition file.
struct TRawTrigger {
  QString Database, Table, Name, Timing, Event, Body;
};

// Reads one piece of a trigger definition file (the rows LOAD DATA makes of it); parts
// it cannot find stay empty.
TRawTrigger ParseRawTrigger(const QString& text);

// The program's own database on the server, `orvalis_addons`: user datatypes, SQL
// templates and, for servers without INFORMATION_SCHEMA.TRIGGERS, trigger records.
// Sends its statements through the connection's model (so OnQuery journals them and
// LastError explains a failure). Reading from a server that has no add-on database
// gives empty lists, not an error; the database and the datatypes and templates tables
// are made the first time something is stored. Short-lived: made where needed.
class TAddonDatabase {
 public:
  static const QStringList& DatatypePrototypes();  // the 27 names of `Type_from`

  // Works in the model's AddonDatabaseName.
  explicit TAddonDatabase(TMySQLDatabases& model);
  QString DatabaseName() const { return m_name; }

  // Connect-time setup for servers without the triggers view: the database, the trigger
  // tables (version class 3), templates and datatypes. Stops at the first failure.
  bool SetupAddonDatabase();
  // The database and its templates and datatypes tables, made when missing.
  bool EnsureStore();

  // All datatypes in table order. True with an empty list when the add-on database or
  // its table does not exist.
  bool ReadDatatypes(QList<TUserDatatype>* datatypes);
  // True when a datatype of that name was read.
  bool ReadDatatype(const QString& name, TUserDatatype* datatype);
  bool AddDatatype(const TUserDatatype& datatype);
  // Rewrites the datatype oldName (which may get a new name) in one statement, so a
  // refused change keeps the old row; adds it when there is no such row.
  bool ChangeDatatype(const QString& oldName, const TUserDatatype& datatype);
  bool DeleteDatatype(const QString& name);
  QString DatatypeInsertText(const TUserDatatype& datatype) const;
  QString DatatypeDeleteText(const QString& name) const;

  // All templates; true with an empty list when there are none to read.
  bool ReadTemplates(QList<TSqlTemplate>* templates);
  // Every column of the template's row; true when one was read.
  bool ReadTemplate(const QString& name, TNameValues* row);

  // Reads the table's trigger file into `raw_triggers` (version class 3 servers without
  // the triggers view). Returns whether it tried. A server-side failure adds four lines
  // to *journal and stops further tries until ResetTriggerFileStop (the next database).
  bool LoadTriggerFile(const TMySQLTable& table, const QString& dataDirectory, QStringList* journal);
  bool TriggerFilesStopped() const { return m_triggerFilesStopped; }
  void ResetTriggerFileStop() { m_triggerFilesStopped = false; }
  // Turns the rows of `raw_triggers` into rows of `triggers` (version class 3).
  bool ImportRawTriggers();

 private:
  // Runs a read; a missing add-on database or table counts as an empty success.
  bool Read(const QString& sql, std::unique_ptr<TMysqlResult>* result);
  QString TableOptions() const;

  TMySQLDatabases& m_model;
  QString m_name;
  bool m_triggerFilesStopped = false;
};
