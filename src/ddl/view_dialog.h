#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "ddl/object_statements.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QsciScintilla;
struct TViewDefinition;

// Creates a view from ticked columns of a prototype table or from a typed SELECT, or
// alters an existing view's SELECT. The caller builds the statement from Input(). Made
// for one command.
class TfrmCreateView final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmCreateView)

 public:
  // What the dialog asks of the schema: the base tables of a database, the tables and
  // views of a database (to tell an existing name) and the columns of a table.
  struct TSchemaLookup {
    std::function<QStringList(const QString& database)> baseTables;
    std::function<QStringList(const QString& database)> allTables;
    std::function<QStringList(const QString& database, const QString& table)> columns;
  };

  TfrmCreateView(const QStringList& databases, TSchemaLookup lookup, QWidget* parent = nullptr);

  // "Create view": both database lists on the current database.
  void SetForCreate(const QString& database);
  // "View properties": the view's definition and its SELECT text.
  void LoadView(const TViewDefinition& view, const QString& selectText);
  ObjectSql::TViewInput Input() const;
  bool DoNotExecute() const;
  bool Altering() const { return m_altering; }
  // "View properties": whether the algorithm, the check option or the SELECT text differ
  // from the view as loaded.
  bool Changed() const;

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* DatabaseBox() const { return m_database; }
  QComboBox* AlgorithmBox() const { return m_algorithm; }
  QCheckBox* ReplaceBox() const { return m_replace; }
  QComboBox* PrototypeDatabaseBox() const { return m_protoDatabase; }
  QComboBox* PrototypeTableBox() const { return m_protoTable; }
  QTreeWidget* ColumnList() const { return m_columns; }
  QCheckBox* EditSelectBox() const { return m_editSelect; }
  QsciScintilla* SelectEditor() const { return m_select; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QCheckBox* GenerateAlterBox() const { return m_generateAlter; }
  QPushButton* OkButton() const { return m_ok; }
  // 0 "No option" ... 3 "LOCAL CHECK OPTION".
  void SetCheckOption(int option);

 private:
  void OnPrototypeDatabase();
  void OnPrototypeTable();
  void OnEditSelect();
  void UpdateOk();

  TSchemaLookup m_lookup;
  bool m_altering = false;
  QTabWidget* m_pages;
  QWidget* m_columnsPage;
  QLineEdit* m_name;
  QComboBox* m_database;
  QComboBox* m_algorithm;
  QCheckBox* m_replace;
  QComboBox* m_protoDatabase;
  QComboBox* m_protoTable;
  QButtonGroup* m_option;
  QTreeWidget* m_columns;
  QCheckBox* m_editSelect;
  QsciScintilla* m_select;
  QCheckBox* m_doNotExecute;
  QCheckBox* m_generateAlter;
  QPushButton* m_ok;
  ObjectSql::TViewInput m_loaded;
  QString m_pickedSelect;  // the SELECT last made from the ticked columns
};
