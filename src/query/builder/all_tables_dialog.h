#pragma once

#include <QDialog>
#include <QList>
#include <utility>

class QListWidget;
class QPushButton;

// "No table selected": every table and view of the schema model as `database`.`table`,
// for "Add table" when no table is selected in the tree. OK once an entry is clicked.
class TfrmAllTablesGet final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmAllTablesGet)

 public:
  // tables: (database, table) in the model's order.
  explicit TfrmAllTablesGet(const QList<std::pair<QString, QString>>& tables, QWidget* parent = nullptr);

  QListWidget* List() const { return m_list; }
  QPushButton* OkButton() const { return m_ok; }
  // The chosen (database, table); empty names when none.
  std::pair<QString, QString> Chosen() const;

 private:
  QList<std::pair<QString, QString>> m_tables;
  QListWidget* m_list;
  QPushButton* m_ok;
};
