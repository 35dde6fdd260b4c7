#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "ddl/statements.h"
#include "mysql/server_version.h"
#include "schema/field_definition.h"
#include "schema/index_definition.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TMySQLTable;
struct TUserDatatype;

// What the table designer offers: the server's version and lists, the databases.
struct TDesignerContext {
  TServerVersion version;
  QStringList databases;
  QString database;  // preselected; empty: none
  QStringList engines;
  QStringList charsets;
  QStringList collations;
  // Properties mode: the main window's maintenance commands the Extras and Data space
  // pages offer, enabled as the window has them.
  bool canOptimize = false;
  bool canCheck = false;
  bool canRepair = false;
  bool canBackup = false;
  // The user datatypes the column editor offers (none when empty).
  std::function<bool(QList<TUserDatatype>*, QString*)> datatypes;
};

// The table designer. Create mode lays out columns, keys and table options for one
// CREATE TABLE; properties mode changes an existing table's name, engine, row format,
// character set, collation and comment and shows its statistics. Made for one use.
class TfrmNewTab final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmNewTab)

 public:
  enum class TMode { Create, Properties };
  // A maintenance command chosen on the Extras or Data space page: the dialog closes as
  // by Cancel and the caller runs it.
  enum class TExtra { None, Optimize, Check, Repair, Backup };
  TfrmNewTab(TMode mode, const TDesignerContext& context, QWidget* parent = nullptr);

  // Properties mode: the table's values and statistics; the options as loaded are what
  // Options() is compared with.
  void LoadTable(const TMySQLTable& table);

  QString TableName() const;
  QString Database() const;
  DdlSql::TTableOptions Options() const;
  DdlSql::TTableOptions LoadedOptions() const { return m_loaded; }
  bool Changed() const { return m_changed; }
  QList<TMyField> Columns() const { return m_columns; }
  QList<TMyIndex> Indexes() const { return m_indexes; }
  bool DoNotExecute() const;
  TExtra ChosenExtra() const { return m_extra; }

  // The column and index lists' buttons (also for tests): an editor opens for Add and
  // Edit.
  void AddColumn();
  void EditColumn();
  void RemoveColumn();
  void MoveColumn(int by);
  void SetPrimary(bool on);
  void AddIndex();
  void EditIndex();
  void RemoveIndex();
  // Puts a column or index in without a dialog (tests, and the default "id" column).
  void AppendColumn(const TMyField& field);
  void AppendIndex(const TMyIndex& index);

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* DatabaseBox() const { return m_database; }
  QComboBox* EngineBox() const { return m_engine; }
  QComboBox* CharsetBox() const { return m_charset; }
  QComboBox* CollationBox() const { return m_collation; }
  QLineEdit* CommentEdit() const { return m_comment; }
  QComboBox* RowFormatBox() const { return m_rowFormat; }
  QTreeWidget* ColumnList() const { return m_columnList; }
  QTreeWidget* IndexList() const { return m_indexList; }
  QTreeWidget* Statistics() const { return m_statistics; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }
  QTabWidget* Pages() const { return m_pages; }
  // Properties mode: "Optimize", "Check now", "Repair now", "Backup now".
  QPushButton* ExtraButton(TExtra extra) const;

 private:
  QWidget* BuildTablePage();
  QWidget* BuildFieldsPage();
  QWidget* BuildIndexesPage();
  QWidget* BuildAdditionalPage();
  QWidget* BuildStatisticPage();
  QWidget* BuildExtrasPage();
  QPushButton* NewExtraButton(const char* object, const QString& caption, bool enabled, TExtra extra);
  void FillCollations();
  void RefreshColumnRow(int row);
  void RefreshIndexRow(int row);
  void UpdateButtons();
  void MarkChanged();
  int ColumnRow() const;
  int IndexRow() const;
  bool AnyAutoIncrement(int except) const;

  TMode m_mode;
  TDesignerContext m_context;
  QList<TMyField> m_columns;
  QList<TMyIndex> m_indexes;
  DdlSql::TTableOptions m_loaded;
  bool m_changed = false;
  bool m_loading = false;
  QTabWidget* m_pages = nullptr;
  QLineEdit* m_name = nullptr;
  QComboBox* m_database = nullptr;
  QComboBox* m_engine = nullptr;
  QComboBox* m_charset = nullptr;
  QComboBox* m_collation = nullptr;
  QLineEdit* m_comment = nullptr;
  QComboBox* m_rowFormat = nullptr;
  QLineEdit* m_nextAutoIncrement = nullptr;
  QTreeWidget* m_columnList = nullptr;
  QTreeWidget* m_indexList = nullptr;
  QTreeWidget* m_statistics = nullptr;
  QWidget* m_dataSpace = nullptr;
  QWidget* m_extras = nullptr;
  TExtra m_extra = TExtra::None;
  QList<QPair<TExtra, QPushButton*>> m_extraButtons;
  QCheckBox* m_doNotExecute = nullptr;
  QPushButton* m_ok = nullptr;
  QToolButton* m_addColumn = nullptr;
  QToolButton* m_editColumn = nullptr;
  QToolButton* m_removeColumn = nullptr;
  QToolButton* m_downColumn = nullptr;
  QToolButton* m_upColumn = nullptr;
  QToolButton* m_primary = nullptr;
  QToolButton* m_addIndex = nullptr;
  QToolButton* m_editIndex = nullptr;
  QToolButton* m_removeIndex = nullptr;
};

// The row's Flags text: "autoinc", "unsigned", "zerofill" for the set attributes, in
// that order, blanks reduced to one.
QString FlagsText(const TMyField& field);
// A size for the data-space page: "#,##0 bytes", "#,##0.00 Kb" below 1 MB, else "Mb".
QString SpaceText(quint64 bytes);
