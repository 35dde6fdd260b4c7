#pragma once

#include <QDialog>
#include <functional>

#include "transfer/tool_commands.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Restore database": the database to restore into (or a new one, made by the create-
// database dialog), the file to run and mysql's options. In settings mode ("Restore
// settings") only the options show, as the stored defaults. Created per use by the
// transfer area; it runs nothing itself.
class TRestoreDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TRestoreDialog)

 public:
  enum class TMode { Restore, Settings };
  // The create-database dialog: the new database's name, empty when none was made.
  using TCreateDatabase = std::function<QString()>;
  using TDatabaseLister = std::function<QStringList()>;

  TRestoreDialog(TMode mode, const TRestoreOptions& options, TDatabaseLister databases, const QString& currentDatabase,
                 TCreateDatabase createDatabase, QWidget* parent = nullptr);

  TRestoreOptions Options() const;
  QString Database() const;
  QString File() const;

  QListWidget* DatabaseList() const { return m_databases; }
  QLineEdit* FileEdit() const { return m_file; }
  QPushButton* NewButton() const { return m_new; }
  QPushButton* OkButton() const { return m_ok; }
  QCheckBox* OptionBox(int index) const { return m_boxes.value(index); }

 private:
  void FillDatabases(const QString& select);
  void Check();

  TMode m_mode;
  TDatabaseLister m_lister;
  TCreateDatabase m_create;
  QListWidget* m_databases = nullptr;
  QLineEdit* m_file = nullptr;
  QPushButton* m_new = nullptr;
  QPushButton* m_ok = nullptr;
  QList<QCheckBox*> m_boxes;
};
