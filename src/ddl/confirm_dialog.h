#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class TMySQLDatabase;
class TMySQLTable;

// A question with OK and Cancel and a check box (usually "Generate SQL only"), for the
// structure commands that need no dialog of their own; Cancel is the default answer.
// Made for one question.
class TfrmConfirm final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmConfirm)

 public:
  TfrmConfirm(const QString& caption, const QString& message, bool checked, const QString& checkCaption,
              QWidget* parent = nullptr);
  bool Checked() const;
  QCheckBox* CheckBox() const { return m_check; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  QCheckBox* m_check;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

// True on OK; then *sqlOnly receives the check box state (it also gives the initial one).
bool AskConfirmation(QWidget* parent, const QString& caption, const QString& message, bool* sqlOnly,
                     const QString& checkCaption);

// A question followed by what answering it loses (on a paragraph of its own); the
// question alone when the loss is not known.
QString WithLoss(const QString& question, const QString& loss);
// What dropping the database loses, from its table list as already read; empty when the
// list was not read.
QString DatabaseLoss(const TMySQLDatabase* database);
// What emptying or dropping the table (Rows) or dropping one of its fields (FieldValues)
// loses, from its status row as already read; empty when that row was not read.
enum class TLoss { Rows, FieldValues };
QString TableRowsLoss(const TMySQLTable* table, TLoss loss);
