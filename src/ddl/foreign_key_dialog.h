#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "ddl/statements.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The foreign-key dialog: the table's columns, the referenced table and its columns, the
// ON DELETE / ON UPDATE actions and the constraint's name. Made for one key.
class TfrmAddForeignKey final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmAddForeignKey)

 public:
  // columnsOf gives the column names of a referenced table (loading them when needed).
  TfrmAddForeignKey(const QStringList& columns, const QStringList& referenceTables,
                    std::function<QStringList(const QString&)> columnsOf, QWidget* parent = nullptr);
  DdlSql::TForeignKeyInput Key() const;
  bool DoNotExecute() const;

  QLineEdit* IdEdit() const { return m_id; }
  QLineEdit* SymbolEdit() const { return m_symbol; }
  QListWidget* ColumnList() const { return m_columns; }
  QComboBox* ReferenceTableBox() const { return m_referenceTable; }
  QListWidget* ReferenceColumnList() const { return m_referenceColumns; }
  QComboBox* OnDeleteBox() const { return m_onDelete; }
  QComboBox* OnUpdateBox() const { return m_onUpdate; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }

 private:
  void FillReferenceColumns();

  std::function<QStringList(const QString&)> m_columnsOf;
  QLineEdit* m_id;
  QLineEdit* m_symbol;
  QListWidget* m_columns;
  QComboBox* m_referenceTable;
  QListWidget* m_referenceColumns;
  QComboBox* m_onDelete;
  QComboBox* m_onUpdate;
  QCheckBox* m_doNotExecute;
};
