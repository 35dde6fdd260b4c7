#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

// Chooses a character-set variable, its scope and a new value. The current value comes
// from the caller's reader, so the dialog itself never talks to the server.
class TfCharset final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfCharset)

 public:
  // reader(variable, global) returns the variable's current value for that scope.
  using ValueReader = std::function<QString(const QString& variable, bool global)>;

  TfCharset(int versionClass, const QStringList& serverCharsets, ValueReader reader, QWidget* parent = nullptr);

  // "character_set_client" etc., or "character_set" for the old servers' one variable.
  QString VariableName() const;
  bool GlobalScope() const;
  QString NewCharset() const;
  // The statement that makes the change.
  QString StatementText() const;

  QComboBox* TargetList() const { return m_target; }
  QComboBox* NewCharsetList() const { return m_newCharset; }
  QRadioButton* LocalScopeButton() const { return m_local; }

 private:
  void Refresh();
  void UpdateOk();

  ValueReader m_reader;
  QComboBox* m_target = nullptr;
  QLineEdit* m_current = nullptr;
  QComboBox* m_newCharset = nullptr;
  QRadioButton* m_global = nullptr;
  QRadioButton* m_local = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
};
