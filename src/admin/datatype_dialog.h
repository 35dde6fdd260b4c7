#pragma once

#include <QDialog>

#include "admin/datatype_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Add datatype" / "Edit datatype": one user datatype of the add-on database. The
// prototype decides which of the other controls take part (DatatypeEnabling). Made for
// one use by the server area.
class TfrmUserVariable final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmUserVariable)

 public:
  // edit false: "Add datatype" with an empty record.
  TfrmUserVariable(const TUserDatatype& record, bool edit, QWidget* parent = nullptr);

  TDatatypeForm Form() const;
  // The record to store: the dialog's fields over the record it was opened with.
  TUserDatatype Record() const { return RecordFromForm(Form(), m_record); }

  QLineEdit* NameEdit() const { return m_name; }
  QComboBox* PrototypeBox() const { return m_prototype; }
  QLineEdit* LengthEdit() const { return m_length; }
  QLineEdit* DecimalsEdit() const { return m_decimals; }
  QLineEdit* DefaultEdit() const { return m_default; }
  QLineEdit* ValuesEdit() const { return m_values; }
  QCheckBox* UnsignedBox() const { return m_unsigned; }
  QCheckBox* ZerofillBox() const { return m_zerofill; }
  QComboBox* TimeFormatBox() const { return m_timeFormat; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void ApplyPrototype();
  void EditValues();

  TUserDatatype m_record;
  QLineEdit* m_name = nullptr;
  QComboBox* m_prototype = nullptr;
  QLineEdit* m_default = nullptr;
  QCheckBox* m_notNull = nullptr;
  QLabel* m_lengthLabel = nullptr;
  QLineEdit* m_length = nullptr;
  QLabel* m_decimalsLabel = nullptr;
  QLineEdit* m_decimals = nullptr;
  QCheckBox* m_unsigned = nullptr;
  QCheckBox* m_zerofill = nullptr;
  QLineEdit* m_values = nullptr;
  QPushButton* m_valuesButton = nullptr;
  QComboBox* m_timeFormat = nullptr;
  QPushButton* m_ok = nullptr;
};
