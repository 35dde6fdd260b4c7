#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "ddl/dialog_parts.h"
#include "ddl/object_statements.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QsciScintilla;
struct TMySQLStoredProc;

// An SQL text editor with the SQL highlighting, for routine and trigger bodies and view
// SELECT texts; the caller owns it.
QsciScintilla* NewSqlTextEditor(const char* objectName, const QString& accessibleName);

// Creates or edits one stored procedure or function: name, type, returns, database,
// characteristics, parameters and body. The caller builds the statement from Input().
// Made for one command.
class TfrmStoredprocs final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmStoredprocs)

 public:
  TfrmStoredprocs(const QStringList& databases, QWidget* parent = nullptr);

  // "Add stored proc": the current database chosen, defaults elsewhere.
  void SetForCreate(const QString& database);
  // "Edit stored proc": everything from the routine; the database is fixed.
  void LoadRoutine(const TMySQLStoredProc& routine);
  ObjectSql::TRoutineInput Input() const;
  bool DoNotExecute() const;

  // "Add column" / "Delete column" of the parameter page.
  void AddParameter();
  void DeleteParameter();

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* TypeBox() const { return m_type; }
  QComboBox* ReturnsBox() const { return m_returns; }
  QLineEdit* LengthEdit() const { return m_length; }
  QComboBox* DatabaseBox() const { return m_database; }
  QCheckBox* DeterministicBox() const { return m_deterministic; }
  QComboBox* SecurityBox() const { return m_security; }
  QLineEdit* CommentEdit() const { return m_comment; }
  QsciScintilla* BodyEditor() const { return m_body; }
  QTableWidget* ParameterList() const { return m_params; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void OnTypeChanged();
  void UpdateOk();
  void AppendParameterRow(const ObjectSql::TRoutineParam& param);
  void UpdateLengthEditor(int row);

  QTabWidget* m_pages;
  QLineEdit* m_name;
  QComboBox* m_type;
  QLabel* m_returnsLabel;
  QComboBox* m_returns;
  QLabel* m_lengthLabel;
  QLineEdit* m_length;
  // What follows the returned type as read (CHARSET ...), kept while the type stays.
  QString m_returnsType, m_returnsAttributes;
  QComboBox* m_database;
  QComboBox* m_language;
  QComboBox* m_dataAccess;
  QCheckBox* m_deterministic;
  QComboBox* m_security;
  QLineEdit* m_comment;
  QsciScintilla* m_body;
  QTableWidget* m_params;
  QPushButton* m_deleteParam;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
  // Per parameter row: its type as read and what followed it (UNSIGNED, CHARSET ...),
  // kept while the row keeps that type.
  QStringList m_types, m_attributes;
  // The loaded routine's parameter list as the server gave it, and as read into rows:
  // sent as it was while the rows are unchanged.
  QString m_paramListText;
  QList<ObjectSql::TRoutineParam> m_loadedParams;
};

// Chooses one routine to drop from the server's routine list. Made for one command.
class TfrmDropProc final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmDropProc)

 public:
  struct TEntry {
    QString database, name, type;
  };
  TfrmDropProc(const QList<TEntry>& entries, int selected, QWidget* parent = nullptr);
  // The chosen entry; empty when none.
  TEntry Selected() const;
  bool DoNotExecute() const;

  QComboBox* RoutineBox() const { return m_routine; }
  QLineEdit* DatabaseEdit() const { return m_database; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }

 private:
  QList<TEntry> m_entries;
  QComboBox* m_routine;
  QLineEdit* m_database;
  QCheckBox* m_doNotExecute;
};
