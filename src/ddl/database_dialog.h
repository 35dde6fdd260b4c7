#pragma once

#include <QDialog>
#include <QStringList>

#include "ddl/database_statements.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The database dialog of "Create database" and "Database properties": name, character
// set and collation (each with its "Default" box), "Do not execute SQL". In properties
// mode the name is shown read-only. Made for one command.
class TfrmCreateDatabase final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmCreateDatabase)

 public:
  // charsets and collations: the server's lists; charsetsEnabled false (servers of 4.0)
  // leaves the list at "<default>".
  TfrmCreateDatabase(const QStringList& charsets, const QStringList& collations, bool charsetsEnabled,
                     QWidget* parent = nullptr);
  // Properties mode: the name read-only, the database's character set and collation
  // chosen (letter case ignored; "<default>" for a collation not in the list).
  void ShowProperties(const QString& name, const QString& charset, const QString& collation);

  QString DatabaseName() const;
  DdlSql::TDatabaseOptions Options() const;
  bool DoNotExecute() const;

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* CharsetBox() const { return m_charset; }
  QComboBox* CollationBox() const { return m_collation; }
  QCheckBox* DefaultCharsetBox() const { return m_defaultCharset; }
  QCheckBox* DefaultCollationBox() const { return m_defaultCollation; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void CharsetChanged();
  void CollationChanged();
  void UpdateOk();

  QStringList m_collations;
  QLineEdit* m_name;
  QComboBox* m_charset;
  QCheckBox* m_defaultCharset;
  QComboBox* m_collation;
  QCheckBox* m_defaultCollation;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};
