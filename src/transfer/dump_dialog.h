#pragma once

#include <QDialog>
#include <functional>

#include "transfer/tool_commands.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

// "Backup database": what to dump (every database, one database with all or some of its
// tables, or delimited text files into a folder) and the dump's options. In settings mode
// ("Dump settings") only the options show, as the stored defaults. Created per use by the
// transfer area; it runs nothing itself.
class TDumpDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDumpDialog)

 public:
  enum class TMode { Dump, Settings };
  using TTableLister = std::function<QStringList(const QString& database)>;

  // databases in the schema model's order; the current database and table (the tree's)
  // are selected.
  TDumpDialog(TMode mode, const TDumpOptions& options, const QStringList& databases, const QString& currentDatabase,
              const QString& currentTable, TTableLister tables, QWidget* parent = nullptr);

  TDumpOptions Options() const;
  QString OutputFolder() const;
  TDumpTarget Target() const;

  QListWidget* DatabaseList() const { return m_databases; }
  QListWidget* TableList() const { return m_tables; }
  QCheckBox* AllDatabasesBox() const { return m_allDatabases; }
  QCheckBox* AllTablesBox() const { return m_allTables; }
  QLineEdit* OutputFolderEdit() const { return m_folder; }
  QTabWidget* Pages() const { return m_pages; }
  QCheckBox* OptionBox(int index) const { return m_boxes.value(index); }
  QLineEdit* DelimiterEdit(int index) const { return m_delimiters.value(index); }

 private:
  QWidget* BuildMainPage();
  QWidget* BuildAdvancedPage(const TDumpOptions& options);
  QWidget* BuildDelimitersPage(const TDumpOptions& options);
  void DatabaseChosen();
  void AllDatabasesToggled();

  TTableLister m_tableLister;
  QTabWidget* m_pages = nullptr;
  QListWidget* m_databases = nullptr;
  QListWidget* m_tables = nullptr;
  QCheckBox* m_allDatabases = nullptr;
  QCheckBox* m_allTables = nullptr;
  QLineEdit* m_folder = nullptr;
  QList<QCheckBox*> m_boxes;
  QList<QLineEdit*> m_delimiters;
};
