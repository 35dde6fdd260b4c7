#pragma once

#include <QDialog>

class QCheckBox;

// A question with OK and Cancel and a check box (usually "Generate SQL only"), for the
// structure commands that need no dialog of their own. Made for one question.
class TfrmConfirm final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmConfirm)

 public:
  TfrmConfirm(const QString& caption, const QString& message, bool checked, const QString& checkCaption,
              QWidget* parent = nullptr);
  bool Checked() const;
  QCheckBox* CheckBox() const { return m_check; }

 private:
  QCheckBox* m_check;
};

// True on OK; then *sqlOnly receives the check box state (it also gives the initial one).
bool AskConfirmation(QWidget* parent, const QString& caption, const QString& message, bool* sqlOnly,
                     const QString& checkCaption);
