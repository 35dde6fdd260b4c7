#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "mysql/server_version.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TMyField;
struct TUserDatatype;

// The column editor: name, a type from a tree grouped by kind (by server version),
// length and decimals with their range checks, flags, character set and collation, ENUM
// and SET members, default, NULL, auto-increment and comment. Fills a TMyField. Made
// for one column by the table designer or a column command.
class TfrmFieldEditor final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmFieldEditor)

 public:
  // The default is chosen, never guessed from its text: none, NULL, the text as a
  // literal, or the text as an expression (CURRENT_TIMESTAMP, a function call).
  enum TDefaultKind { dkNone = 0, dkNull = 1, dkText = 2, dkExpression = 3 };
  // charsets: the items of the character-set list (empty in the table designer);
  // collations: the server's collation names.
  TfrmFieldEditor(const TServerVersion& version, const QStringList& charsets, const QStringList& collations,
                  QWidget* parent = nullptr);

  void SetFieldName(const QString& name);
  // Another column already is auto-increment: this one may not be.
  void SetHasAutoIncrement(bool on);
  void SetPrimary(bool on, bool enabled);
  // Selects the type item of code (nothing for a code the tree does not hold).
  void SelectType(int code);
  // The code of the selected type; -1 for a group, no selection and the types without a
  // code (JSON, spatial ...).
  int SelectedType() const;
  // A type item (with or without a code) is selected.
  bool TypeSelected() const;
  // Its name; for a type without a code the text the column is written with.
  QString SelectedTypeText() const;
  void LoadFromRecord(const TMyField& field);
  void StoreToRecord(TMyField* field) const;
  bool DoNotExecute() const;
  void SetCreationOptionsEnabled(bool on);
  // The range check's warning for the current length; empty when it passes.
  QString RangeWarning() const;
  // The type names of the tree, in order (groups left out).
  QStringList TypeNames() const;
  // Reads the user datatypes of the add-on database: false with the reason when they
  // could not be read. Without a reader "User..." is off.
  using TDatatypeReader = std::function<bool(QList<TUserDatatype>* datatypes, QString* error)>;
  void SetDatatypeReader(TDatatypeReader reader);
  // Takes a user datatype over: its base type, and by that type its size (length and
  // decimals, or the members), unsigned and zerofill.
  void ApplyUserDatatype(const TUserDatatype& datatype);
  QPushButton* UserTypesButton() const { return m_userTypes; }

  QLineEdit* NameEdit() const { return m_name; }
  QLineEdit* LengthEdit() const { return m_length; }
  QLineEdit* DecimalsEdit() const { return m_decimals; }
  QLineEdit* DefaultEdit() const { return m_default; }
  // What the default is: TDefaultKind, in the box's order.
  QComboBox* DefaultKindBox() const { return m_defaultKind; }
  QLineEdit* CommentEdit() const { return m_comment; }
  QLineEdit* ValuesEdit() const { return m_values; }
  QCheckBox* NullBox() const { return m_null; }
  QCheckBox* AutoIncrementBox() const { return m_autoIncrement; }
  QCheckBox* UnsignedBox() const { return m_unsigned; }
  QCheckBox* ZerofillBox() const { return m_zerofill; }
  QCheckBox* BinaryBox() const { return m_binary; }
  QComboBox* CharsetBox() const { return m_charset; }
  QComboBox* CollationBox() const { return m_collation; }
  QPushButton* OkButton() const { return m_ok; }
  QTreeWidget* TypeTree() const { return m_types; }

 private:
  void BuildTypeTree();
  // The item of a type without a code under "Other types", added when missing.
  QTreeWidgetItem* AddOtherType(const QString& caption, const QString& typeText);
  void OnTypeChanged();
  void FillCollations();
  void OnBinaryToggled(bool on);
  void UpdateOk();
  void OnDefaultKind();
  void CheckRange();
  void EditValues();

  TServerVersion m_version;
  QStringList m_collations;
  bool m_hasAutoIncrement = false;
  bool m_keepAutoIncrement = false;  // the loaded column is auto-increment itself
  QTreeWidget* m_types = nullptr;
  QTreeWidgetItem* m_otherTypes = nullptr;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_typeCaption = nullptr;
  QLineEdit* m_length = nullptr;
  QLineEdit* m_decimals = nullptr;
  QLineEdit* m_default = nullptr;
  QLineEdit* m_comment = nullptr;
  QLineEdit* m_values = nullptr;
  QPushButton* m_valuesButton = nullptr;
  QCheckBox* m_null = nullptr;
  QCheckBox* m_autoIncrement = nullptr;
  QCheckBox* m_unsigned = nullptr;
  QCheckBox* m_zerofill = nullptr;
  QCheckBox* m_binary = nullptr;
  QCheckBox* m_primary = nullptr;
  QCheckBox* m_doNotExecute = nullptr;
  QGroupBox* m_creation = nullptr;
  QComboBox* m_charset = nullptr;
  QComboBox* m_collation = nullptr;
  QLabel* m_rangeWarning = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_userTypes = nullptr;
  TDatatypeReader m_datatypeReader;
  QComboBox* m_defaultKind = nullptr;
  int m_loadedDefaultKind = dkNone;
  QString m_loadedDefault;
};

// The types without a code the type tree offers for a server version under "Other
// types": JSON, the spatial types, MariaDB's INET4, INET6 and UUID.
QStringList OtherTypeNames(const TServerVersion& version);

// The server-independent rule of the Length range check: empty when length passes for
// the type code, else the warning text ("Illegal field length value for ...").
QString LengthRangeWarning(int typeCode, const QString& length, const TServerVersion& version);
