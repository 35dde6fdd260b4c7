#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class TMySQLDatabase;
class TMySQLTable;
class TSession;
class TWorkbench;
struct TSqlError;

// What the database and whole-table commands need of the window that starts them: the
// database and table the user chose, a parent for dialogs, and the tree's refreshes.
// Every refresh reads the server again, so none of them keeps a schema object alive: a
// command takes the names it needs before it sends anything.
class TDatabaseHost {
 public:
  virtual ~TDatabaseHost() = default;
  virtual QWidget* DialogParent() const = 0;
  virtual TMySQLDatabase* CurrentDatabase() const = 0;
  virtual TMySQLTable* CurrentTable() const = 0;
  // "Refresh all"; then the database of that name, when given and shown, is selected and
  // expanded one level.
  virtual void RebuildTree(const QString& selectDatabase) = 0;
  // The database's node filled again from a reload of the database, and selected.
  virtual void RefreshDatabase(const QString& database) = 0;
  // The table read again from the server; its node selected.
  virtual void RefreshTable(const QString& database, const QString& table) = 0;
  // The table now has the new name: its node follows, and whatever shows it.
  virtual void TableRenamed(const QString& database, const QString& oldName, const QString& newName) = 0;
};

// The commands that act on whole databases and whole tables: create, change, rename and
// show a database; rename, refresh, show, empty, duplicate and move a table. Each opens
// its dialog or confirmation, builds its statements with the builders of
// database_statements.h and runs them through the session's statement flow. Owned by the
// main window.
class TDatabaseCommands final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDatabaseCommands)

 public:
  TDatabaseCommands(TSession* session, TWorkbench* workbench, TDatabaseHost* host, QObject* parent = nullptr);

  void CreateDatabase();
  // The create-database dialog and statement; the name of the database created, empty
  // when the dialog was cancelled, SQL only was chosen or the server refused.
  QString AskCreateDatabase();
  void DatabaseProperties();
  // Creates the new database with the old one's character set and collation, moves
  // every table with RENAME TABLE, and drops the old database only once nothing is left
  // in it. A database that holds views, routines, triggers or events is refused before
  // anything changes, with the list of them. A failure on the way leaves each table in
  // one of the two databases and says which.
  void RenameDatabase();
  void ShowCreateDatabase();

  void RenameTable();
  void RefreshTable();
  void ShowCreateTable();
  void EmptyTable();
  // CREATE TABLE ... LIKE and, with data, INSERT ... SELECT of every stored column; an
  // existing target is refused by the server, and a failed copy takes back the table it
  // made.
  void DuplicateTable();
  // RENAME TABLE into another database; nothing is dropped.
  void MoveTable();

 private:
  struct TObject {
    QString kind;
    QString name;
  };
  // Every object of the database (tables first); false, with the failure reported, when
  // the server refused the read.
  bool ReadObjects(const QString& database, QList<TObject>* objects);
  QStringList DatabaseNames() const;
  QStringList TableNames(const TMySQLDatabase* database) const;
  // A refusal or an outcome the user must read: journal and error dialog.
  void Tell(const QString& message);
  bool Send(const QString& sql, const QString& successLine, quint64* affectedRows = nullptr,
            TSqlError* error = nullptr);

  TSession* m_session;
  TWorkbench* m_workbench;
  TDatabaseHost* m_host;
};
