#pragma once

#include <QDialog>

#include "schema/triggers.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QsciScintilla;

// Creates or edits one trigger of a table: name, event, timing and body. The caller hands
// Trigger() to the table's trigger operations. Made for one command.
class TfrmAddTrigger final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmAddTrigger)

 public:
  // tableText: the quoted database and table the trigger belongs to.
  explicit TfrmAddTrigger(const QString& tableText, QWidget* parent = nullptr);

  // Name, event, timing and body of a trigger (edit, or a failed create tried again).
  void LoadTrigger(const TStringTrigger& trigger);
  // Name, event, timing and the body, trimmed; schema and table are the caller's.
  TStringTrigger Trigger() const;
  bool DoNotExecute() const;

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* EventBox() const { return m_event; }
  QComboBox* TimingBox() const { return m_timing; }
  QsciScintilla* BodyEditor() const { return m_body; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QLineEdit* m_name;
  QComboBox* m_event;
  QComboBox* m_timing;
  QsciScintilla* m_body;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};
