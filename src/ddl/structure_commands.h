#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
enum class TCommand : int;  // core/commands.h
class TMySQLTable;
class TSession;
class TWorkbench;
struct TMyField;
struct TMySQLField;
struct TMySQLForeignKey;
struct TMySQLIndex;
struct TUserDatatype;
namespace DdlSql {
struct TColumnPosition;
}
using DdlSqlPosition = DdlSql::TColumnPosition;

// The page of the main window a structure command shows after its refresh.
enum class TStructurePage { Fields, Indexes };

// What the structure commands need of the window that starts them: the table, column,
// index and foreign key the user chose, a parent for dialogs, and the refresh after a
// change. The main window implements it over its connection tree.
class TStructureHost {
 public:
  virtual ~TStructureHost() = default;
  virtual QWidget* DialogParent() const = 0;
  virtual TMySQLTable* CurrentTable() const = 0;
  // The database of the selection; empty when none.
  virtual QString CurrentDatabase() const = 0;
  // The selected row of the table's column list; nullptr when none.
  virtual TMySQLField* SelectedField() const = 0;
  virtual TMySQLIndex* SelectedIndex() const = 0;
  virtual TMySQLForeignKey* SelectedForeignKey() const = 0;
  // Selects row 'row' of the column list and scrolls to it.
  virtual void SelectFieldRow(int row) = 0;
  // The table was changed: it is read again from the server, the page is shown and, on
  // the Fields page, the column of that name is selected (none for an empty name).
  virtual void TableChanged(const QString& database, const QString& table, TStructurePage page,
                            const QString& column) = 0;
  // A table was created (oldName empty) or its name or options changed: the tree shows it
  // under newName, read again from the server, and selects it.
  virtual void TableReplaced(const QString& database, const QString& oldName, const QString& newName) = 0;
  // Whether the window's command is enabled now (the maintenance commands the table
  // designer offers); none by default.
  virtual bool CommandEnabled(TCommand command) const {
    (void)command;
    return false;
  }
};

// The table, column, index and key commands ("Create table", "Table properties", of the main window ("Create field",
// "Field properties", "Rename field", "Drop field", the moves and the column navigation, "Create index", "Edit index",
// "Drop index", "Define primary keys", "Add foreign key", "Drop foreign key"). Each opens its dialog or confirmation
// (again, with what the user typed, when the server refuses the statement), builds its statement with DdlSql and runs
// it through RunStructure. Owned by the main window.
class TStructureCommands final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TStructureCommands)

 public:
  enum class TMove { Up, Down, First, Last };
  enum class TStep { Next, Prior, First, Last };

  TStructureCommands(TSession* session, TWorkbench* workbench, TStructureHost* host, QObject* parent = nullptr);

  void CreateTable();
  void TableProperties();

  void AddField();
  void EditField();
  void RenameField();
  void DropField();
  void MoveField(TMove move);
  // The column of row from dropped onto row onto of the column list: it goes after that
  // column. Nothing happens when it is dropped onto itself or onto the row just above it.
  void DropFieldOnto(int from, int onto);
  void StepField(TStep step);

  void CreateIndex();
  void EditIndex();
  void DropIndex();
  void PrimaryKeys();
  void AddForeignKey();
  void DropForeignKey();

 private:
  // The column as the server has it now: the SHOW FULL FIELDS row parsed into *field,
  // and its definition from SHOW CREATE TABLE. False when it could not be read.
  bool ReadColumn(const QString& database, const QString& table, const QString& column, TMyField* field,
                  QString* definition) const;
  QString CreateTableText(const QString& database, const QString& table) const;
  // The column's definition as SHOW CREATE TABLE prints it (without its name), its
  // literals written for the session's sql_mode; empty when the column is not there.
  QString ColumnDefinition(const QString& database, const QString& table, const QString& column) const;
  // Moves the column with its whole definition as SHOW CREATE TABLE gives it.
  void MoveColumnTo(TMySQLTable* table, const QString& column, const DdlSqlPosition& position);
  int FieldRow(const TMySQLTable* table, const TMySQLField* field) const;
  QStringList FieldNames(const TMySQLTable* table) const;
  QStringList EditorCharsets() const;
  QString Quote(const QString& value) const;
  // The user datatypes of the add-on database, for the column editor.
  bool ReadDatatypes(QList<TUserDatatype>* datatypes, QString* error) const;

  TSession* m_session;
  TWorkbench* m_workbench;
  TStructureHost* m_host;
};
