#pragma once

#include <QDialog>
#include <QStringList>

#include "schema/index_definition.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The index dialog: name, kind ("Create as"), method, the columns of the key and the
// key-part length of a single character column. Used by "Create index", "Edit index" and
// the table designer. Made for one index.
class TfrmIndex final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmIndex)

 public:
  explicit TfrmIndex(QWidget* parent = nullptr);

  // The "Database" and "Table" lists (always disabled) with the item shown.
  void SetPlace(const QStringList& databases, const QString& database, const QStringList& tables, const QString& table);
  // The column list; prefixable: the column's type takes a key-part length (character and
  // binary-string types). Nothing is ticked.
  void SetColumns(const QStringList& names, const QList<bool>& prefixable);
  // Ticks the named columns; the key keeps their order (later ticks go after them).
  void TickColumns(const QStringList& names);
  void SetIndexName(const QString& name);
  void SetKind(TCreateIndexType kind);
  void SetMethod(TIndexType method);
  void SetSubPart(int length);
  void SetDoNotExecuteEnabled(bool on);

  // Name, kind, method and columns (key order) as chosen; SubPart from "Character count"
  // while the field is open (0 when not a number).
  TMyIndex Index() const;
  QStringList TickedColumns() const;
  bool DoNotExecute() const;

  QLineEdit* NameEdit() const { return m_name; }
  QListWidget* ColumnList() const { return m_columns; }
  QLineEdit* SubPartEdit() const { return m_subPart; }
  QComboBox* KindBox() const { return m_kind; }
  QComboBox* MethodBox() const { return m_method; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void OnColumnTicked();

  QLineEdit* m_name;
  QComboBox* m_database;
  QComboBox* m_table;
  QListWidget* m_columns;
  QLineEdit* m_subPart;
  QLabel* m_subPartLabel;
  QComboBox* m_kind;
  QComboBox* m_method;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
  QStringList m_order;  // ticked columns in key order
};
