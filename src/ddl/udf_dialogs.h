#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Loads a user-defined function from a library in the server's plugin folder. The
// library is a plain file name: "..." keeps only the chosen file's name. Made for one
// command.
class TftmAddUDF final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TftmAddUDF)

 public:
  explicit TftmAddUDF(QWidget* parent = nullptr);
  QString FunctionName() const;
  QString ReturnType() const;
  QString Library() const;
  bool Aggregate() const;
  bool DoNotExecute() const;

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* ReturnBox() const { return m_returns; }
  QLineEdit* LibraryEdit() const { return m_library; }
  QCheckBox* AggregateBox() const { return m_aggregate; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void UpdateOk();
  void ChooseLibrary();

  QLineEdit* m_name;
  QComboBox* m_returns;
  QLineEdit* m_library;
  QCheckBox* m_aggregate;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};

// Chooses one loaded function to drop. Made for one command.
class TfrmDropUDF final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmDropUDF)

 public:
  // selected: the entry equal to it (letter case ignored) is chosen; none otherwise.
  TfrmDropUDF(const QStringList& names, const QString& selected, QWidget* parent = nullptr);
  QString FunctionName() const;
  bool DoNotExecute() const;

  QComboBox* FunctionBox() const { return m_function; }
  QCheckBox* DoNotExecuteBox() const { return m_doNotExecute; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QComboBox* m_function;
  QCheckBox* m_doNotExecute;
  QPushButton* m_ok;
};
