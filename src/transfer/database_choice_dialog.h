#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// "Database": asks which database a dropped table dump goes into. Created per use.
class TDatabaseChoiceDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDatabaseChoiceDialog)

 public:
  TDatabaseChoiceDialog(const QStringList& databases, QWidget* parent = nullptr);
  QString Database() const;
  QListWidget* DatabaseList() const { return m_list; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QListWidget* m_list;
  QPushButton* m_ok;
};

// The database chosen; empty when cancelled.
QString AskDatabase(const QStringList& databases, QWidget* parent);
