/*
 * Edits one column definition in a dialog. Each item of the type tree holds a type code under
 * Qt::UserRole: -1 for group headers, TypeCodes::Unknown for "Other types". Items of "Other types"
 * also hold the type text to write. Changing the current item runs OnTypeChanged, which enables
 * only the widgets that type uses, refills the collations, renews the length warning and the OK
 * button. LoadFromRecord fills the widgets from a TMyField and remembers the loaded default.
 * StoreToRecord writes the default and length back only when they changed or the record is new.
 * LengthRangeWarning and OtherTypeNames need no dialog.
 */
#include "ddl/field_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ddl/user_datatype_dialog.h"
#include "schema/addon_database.h"
#include "ddl/member_list_edit.h"
#include "schema/field_definition.h"
#include "schema/type_codes.h"
#include "ui/window_translation.h"

namespace {

using namespace TypeCodes;

// The type text an item of "Other types" writes.
constexpr int kTypeTextRole = Qt::UserRole + 1;

// Full version comparison: major.minor.release against the given one.
bool AtLeast(const TServerVersion& v, int major, int minor, int release) {
  // Compares part by part and decides at the first part that differs. Against 5.0.3: 5.1.0 passes
  // at the minor part, 4.9.9 fails at the major part, and 5.0.3 itself passes because the release
  // test is >=.
  if (v.major != major) return v.major > major;
  if (v.minor != minor) return v.minor > minor;
  return v.release >= release;
}

// Gives the syntax line shown in bold in a type's tooltip. FLOAT, BLOB, TEXT, BIT and YEAR write
// their whole line themselves. Codes not listed give the bare type name.
QString SyntaxLine(int code) {
  const QString name = TypeName(code);
  switch (code) {
    case TinyInt:
    case SmallInt:
    case MediumInt:
    case Int:
    case Integer:
    case BigInt: return name + QStringLiteral("[(M)] [UNSIGNED] [ZEROFILL]");
    case Real:
    case Double: return name + QStringLiteral("[(M,D)] [UNSIGNED] [ZEROFILL]");
    case Float: return QStringLiteral("FLOAT(p) [UNSIGNED] [ZEROFILL]");
    case Decimal:
    case Numeric: return name + QStringLiteral("[(M[,D])] [UNSIGNED] [ZEROFILL]");
    case Char:
    case VarChar: return name + QStringLiteral("(M) [CHARACTER SET charset_name] [COLLATE collation_name]");
    case Blob: return QStringLiteral("BLOB[(M)]");
    case TinyText:
    case MediumText:
    case LongText: return name + QStringLiteral(" [CHARACTER SET charset_name] [COLLATE collation_name]");
    case Text: return QStringLiteral("TEXT[(M)] [CHARACTER SET charset_name] [COLLATE collation_name]");
    case Enum:
    case Set:
      return name + QStringLiteral("('value1','value2',...) [CHARACTER SET charset_name] [COLLATE collation_name]");
    case Bit: return QStringLiteral("BIT[(M)]");
    case Binary:
    case VarBinary: return name + QStringLiteral("(M)");
    case Year: return QStringLiteral("YEAR[(2|4)]");
    default: return name;
  }
}

// Codes without a text give an empty string, so their tooltip ends after the line breaks.
QString Description(int code) {
  switch (code) {
    case TinyInt: return QStringLiteral("A very small integer: -128 to 127, or 0 to 255 unsigned.");
    case SmallInt: return QStringLiteral("A small integer: -32768 to 32767, or 0 to 65535 unsigned.");
    case MediumInt: return QStringLiteral("A medium-sized integer: -8388608 to 8388607, or 0 to 16777215 unsigned.");
    case Int:
    case Integer:
      return QStringLiteral("A normal-size integer: -2147483648 to 2147483647, or 0 to 4294967295 unsigned.");
    case BigInt: return QStringLiteral("A large integer: -2^63 to 2^63-1, or 0 to 2^64-1 unsigned.");
    case Real:
    case Double: return QStringLiteral("A double-precision floating-point number.");
    case Float: return QStringLiteral("A floating-point number; p up to 24 gives single, 25 to 53 double precision.");
    case Decimal:
    case Numeric: return QStringLiteral("An exact fixed-point number of M digits, D of them after the point.");
    case Date: return QStringLiteral("A date from '1000-01-01' to '9999-12-31'.");
    case Time: return QStringLiteral("A time from '-838:59:59' to '838:59:59'.");
    case Timestamp: return QStringLiteral("A point in time, stored in UTC.");
    case DateTime: return QStringLiteral("A date and time from '1000-01-01 00:00:00' to '9999-12-31 23:59:59'.");
    case Char: return QStringLiteral("A fixed-length string of M characters, padded with blanks.");
    case VarChar: return QStringLiteral("A variable-length string of at most M characters.");
    case TinyBlob: return QStringLiteral("Binary data of at most 255 bytes.");
    case Blob: return QStringLiteral("Binary data of at most 65535 bytes.");
    case MediumBlob: return QStringLiteral("Binary data of at most 16777215 bytes.");
    case LongBlob: return QStringLiteral("Binary data of at most 4294967295 bytes.");
    case TinyText: return QStringLiteral("Text of at most 255 bytes.");
    case Text: return QStringLiteral("Text of at most 65535 bytes.");
    case MediumText: return QStringLiteral("Text of at most 16777215 bytes.");
    case LongText: return QStringLiteral("Text of at most 4294967295 bytes.");
    case Enum: return QStringLiteral("One value out of the listed members.");
    case Set: return QStringLiteral("Any combination of the listed members (at most 64).");
    case Bit: return QStringLiteral("A bit field of M bits, 1 to 64.");
    case Year: return QStringLiteral("A year in two or four digits.");
    case Bool:
    case Boolean: return QStringLiteral("A synonym for TINYINT(1): zero is false, anything else true.");
    case Binary: return QStringLiteral("A fixed-length binary string of M bytes.");
    case VarBinary: return QStringLiteral("A variable-length binary string of at most M bytes.");
    default: return {};
  }
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool on) {
  for (QWidget* w : widgets) w->setEnabled(on);
}

}  // namespace

// Only CHAR, BINARY, VARCHAR, VARBINARY, BIT and YEAR are checked; every other code returns empty.
// Blank text counts as 1, or as 4 for YEAR, so a blank box never fails. Text that is not a number
// fails for the checked types. Example: VARCHAR "300" on server 5.0.2 exceeds 255 and fails with
// the range "0..255"; on 5.0.3 the limit is 65535 and it passes. The message quotes the text as
// typed, untrimmed.
QString LengthRangeWarning(int code, const QString& length, const TServerVersion& version) {
  bool ok = true;
  int value = 1;
  if (length.trimmed().isEmpty())
    value = code == Year ? 4 : 1;
  else
    value = length.trimmed().toInt(&ok);
  // The wide VARCHAR and VARBINARY limit applies from server 5.0.3.
  const bool wideVarchar = AtLeast(version, 5, 0, 3);
  QString word;
  QString range;
  // A failed number conversion already fails; each case adds its own bounds.
  bool fails = !ok;
  switch (code) {
    case Char:
    case Binary:
      word = code == Char ? QStringLiteral("CHAR") : QStringLiteral("BINARY");
      range = QStringLiteral("0..255");
      fails = fails || value < 0 || value > 255;
      break;
    case VarChar:
    case VarBinary:
      word = code == VarChar ? QStringLiteral("VARCHAR") : QStringLiteral("VARBINARY");
      range = wideVarchar ? QStringLiteral("0..65535") : QStringLiteral("0..255");
      fails = fails || value < 0 || value > (wideVarchar ? 65535 : 255);
      break;
    case Bit:
      word = QStringLiteral("BIT");
      range = QStringLiteral("1..64");
      fails = fails || value < 1 || value > 64;
      break;
    case Year:
      word = QStringLiteral("YEAR");
      range = QStringLiteral("2 or 4");
      fails = fails || (value != 2 && value != 4);
      break;
    default: return {};
  }
  if (!fails) return {};
  return QStringLiteral("Illegal field length value for \"") + word + QStringLiteral("\"\n\nValue: ") + length +
         QStringLiteral("\nAllowed range: ") + range;
}

// The constructor builds the type tree first, then names every widget for the language files and
// screen readers, lays them out and connects them. Its final OnTypeChanged runs with no type
// selected, so the name box and OK start disabled. A type must be chosen (SelectType or
// LoadFromRecord) before a name can be typed.
TfrmFieldEditor::TfrmFieldEditor(const TServerVersion& version, const QStringList& charsets,
                                 const QStringList& collations, QWidget* parent)
    : QDialog(parent), m_version(version), m_collations(collations) {
  setObjectName(QStringLiteral("frmFieldEditor"));
  setWindowTitle(QStringLiteral("Field"));
  auto named = [](QWidget* w, const char* object, const QString& accessible) {
    w->setObjectName(QLatin1String(object));
    w->setAccessibleName(accessible);
  };
  m_types = new QTreeWidget;
  m_types->setHeaderHidden(true);
  named(m_types, "tvTypes", QStringLiteral("Data types"));
  BuildTypeTree();

  m_name = new QLineEdit;
  named(m_name, "edFieldName", QStringLiteral("Field name"));
  // Limits the field name to 64 characters.
  m_name->setMaxLength(64);
  m_typeCaption = new QLineEdit;
  m_typeCaption->setReadOnly(true);
  named(m_typeCaption, "edTypeCaption", QStringLiteral("Type"));
  // Stays hidden until OnTypeChanged finds a type selected; it then shows that type's caption.
  m_typeCaption->hide();
  // One validator, owned by the dialog, serves both length and decimals. It accepts only digits,
  // and it accepts an empty box.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  m_length = new QLineEdit(QStringLiteral("1"));
  named(m_length, "edLength", QStringLiteral("Length"));
  m_length->setValidator(digits);
  m_decimals = new QLineEdit(QStringLiteral("1"));
  named(m_decimals, "edDecimals", QStringLiteral("Decimals"));
  m_decimals->setValidator(digits);
  m_default = new QLineEdit;
  named(m_default, "edDefault", QStringLiteral("Default value"));
  m_defaultKind = new QComboBox;
  named(m_defaultKind, "cbDefaultKind", QStringLiteral("Default kind"));
  // The code reads this combo's index back as dkNone, dkNull, dkText and dkExpression, so these
  // items must stay in that order.
  m_defaultKind->addItems({QStringLiteral("No default"), QStringLiteral("NULL"), QStringLiteral("Text"),
                           QStringLiteral("Expression")});
  m_comment = new QLineEdit;
  named(m_comment, "edComment", QStringLiteral("Comment"));
  m_values = new QLineEdit;
  named(m_values, "edValues", QStringLiteral("Values (comma-separated)"));
  m_valuesButton = new QPushButton(QStringLiteral("..."));
  named(m_valuesButton, "btnValues", QStringLiteral("Edit values"));
  m_null = new QCheckBox(QStringLiteral("NULL allowed"));
  named(m_null, "chkNull", QStringLiteral("NULL allowed"));
  m_autoIncrement = new QCheckBox(QStringLiteral("Autoincrement"));
  named(m_autoIncrement, "chkAutoIncrement", QStringLiteral("Autoincrement"));
  m_unsigned = new QCheckBox(QStringLiteral("Unsigned"));
  named(m_unsigned, "chkUnsigned", QStringLiteral("Unsigned"));
  m_zerofill = new QCheckBox(QStringLiteral("Zerofill"));
  named(m_zerofill, "chkZerofill", QStringLiteral("Zerofill"));
  m_binary = new QCheckBox(QStringLiteral("Binary"));
  named(m_binary, "chkBinary", QStringLiteral("Binary"));
  m_primary = new QCheckBox(QStringLiteral("Primary key"));
  named(m_primary, "chkPrimary", QStringLiteral("Primary key"));
  // SetPrimary changes this box's check and enabled state, but not its visibility.
  m_primary->hide();
  m_charset = new QComboBox;
  named(m_charset, "cbCharset", QStringLiteral("Charset"));
  m_charset->addItems(charsets);
  m_collation = new QComboBox;
  named(m_collation, "cbCollate", QStringLiteral("Collate"));
  m_rangeWarning = new QLabel;
  named(m_rangeWarning, "lblRangeError", QStringLiteral("Range error"));
  m_rangeWarning->setStyleSheet(QStringLiteral("color: #a00000"));
  m_rangeWarning->setWordWrap(true);
  m_doNotExecute = NewDoNotExecuteBox();

  auto* form = new QFormLayout;
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_name, 2);
  nameRow->addWidget(m_typeCaption, 1);
  form->addRow(QStringLiteral("Field name"), nameRow);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(m_length);
  sizes->addWidget(new QLabel(QStringLiteral("Decimals")));
  sizes->addWidget(m_decimals);
  form->addRow(QStringLiteral("Length"), sizes);
  form->addRow(m_rangeWarning);
  auto* flags = new QHBoxLayout;
  for (QCheckBox* box : {m_unsigned, m_zerofill, m_binary}) flags->addWidget(box);
  form->addRow(QStringLiteral("Flags"), flags);
  form->addRow(QStringLiteral("Charset"), m_charset);
  form->addRow(QStringLiteral("Collate"), m_collation);
  auto* values = new QHBoxLayout;
  values->addWidget(m_values);
  values->addWidget(m_valuesButton);
  form->addRow(QStringLiteral("Values (comma-separated)"), values);
  auto* defaultRow = new QHBoxLayout;
  defaultRow->addWidget(m_defaultKind);
  defaultRow->addWidget(m_default, 1);
  form->addRow(QStringLiteral("Default value"), defaultRow);
  auto* more = new QHBoxLayout;
  more->addWidget(m_null);
  more->addWidget(m_autoIncrement);
  more->addWidget(m_primary);
  form->addRow(more);
  form->addRow(QStringLiteral("Comment"), m_comment);
  // DoNotExecute counts the box only while this group is enabled.
  m_creation = new QGroupBox(QStringLiteral("Creation options"));
  m_creation->setAccessibleName(QStringLiteral("Creation options"));
  auto* creation = new QVBoxLayout(m_creation);
  creation->addWidget(m_doNotExecute);
  form->addRow(m_creation);

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Column Types.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);

  m_userTypes = new QPushButton(QStringLiteral("User..."));
  named(m_userTypes, "btnUserTypes", QStringLiteral("User defined field types"));
  m_userTypes->setToolTip(QStringLiteral("User defined field types"));
  // Stays disabled until SetDatatypeReader supplies a reader.
  m_userTypes->setEnabled(false);
  auto* typeSide = new QVBoxLayout;
  typeSide->addWidget(m_types, 1);
  typeSide->addWidget(m_userTypes, 0, Qt::AlignLeft);
  auto* body = new QHBoxLayout;
  body->addLayout(typeSide, 1);
  body->addLayout(form, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addWidget(buttons);

  connect(m_types, &QTreeWidget::currentItemChanged, this, &TfrmFieldEditor::OnTypeChanged);
  connect(m_name, &QLineEdit::textChanged, this, &TfrmFieldEditor::UpdateOk);
  connect(m_length, &QLineEdit::textChanged, this, &TfrmFieldEditor::CheckRange);
  connect(m_charset, &QComboBox::currentIndexChanged, this, &TfrmFieldEditor::FillCollations);
  connect(m_binary, &QCheckBox::toggled, this, &TfrmFieldEditor::OnBinaryToggled);
  // Ticking Zerofill also ticks Unsigned; unticking Zerofill leaves Unsigned as it is.
  connect(m_zerofill, &QCheckBox::toggled, this, [this](bool on) {
    if (on) m_unsigned->setChecked(true);
  });
  connect(m_valuesButton, &QPushButton::clicked, this, &TfrmFieldEditor::EditValues);
  connect(m_defaultKind, &QComboBox::currentIndexChanged, this, &TfrmFieldEditor::OnDefaultKind);
  // Text typed while there is no default makes it a literal; the kind stays chosen.
  connect(m_default, &QLineEdit::textChanged, this, [this](const QString& text) {
    const int kind = m_defaultKind->currentIndex();
    // Only the No default and NULL kinds switch to Text; a chosen Expression stays Expression.
    if (!text.isEmpty() && (kind == dkNone || kind == dkNull)) m_defaultKind->setCurrentIndex(dkText);
  });
  connect(m_collation, &QComboBox::currentTextChanged, this, [this](const QString& collation) {
    // A binary collation is what Binary means for a character column.
    if (m_binary->isEnabled() && collation.endsWith(QLatin1String("_bin"))) m_binary->setChecked(true);
  });
  // The reader fills the list and an error text. A failure without text gets a generic message.
  // The picker opens even after a failure and shows the error. A type is applied only when the
  // picker is accepted and something was chosen.
  connect(m_userTypes, &QPushButton::clicked, this, [this] {
    QList<TUserDatatype> datatypes;
    QString error;
    if (!m_datatypeReader(&datatypes, &error) && error.isEmpty())
      error = QStringLiteral("The user defined datatypes could not be read.");
    TfrmGetUserVar picker(datatypes, error, this);
    if (picker.exec() == QDialog::Accepted && picker.Chosen()) ApplyUserDatatype(*picker.Chosen());
  });
  TranslateDialog(this);
  // Runs after translation, so the enable states are set for the translated widgets.
  OnTypeChanged();
  resize(720, 440);
}

// Older servers get fewer types. Below major 5 there is no BOOL, BOOLEAN, YEAR, BINARY or
// VARBINARY. BIT needs 5.0.3. So 4.1 lists six integer types and no BIT, while 5.0.2 lists
// everything except BIT.
void TfrmFieldEditor::BuildTypeTree() {
  const bool five = m_version.major > 4;
  const bool bit = AtLeast(m_version, 5, 0, 3);  // BIT as a real type came with 5.0.3
  const QList<QPair<const char*, QList<int>>> groups{
      {"Integer types", five ? QList<int>{TinyInt, SmallInt, MediumInt, Int, Integer, BigInt, Bool, Boolean}
                             : QList<int>{TinyInt, SmallInt, MediumInt, Int, Integer, BigInt}},
      {"Real types", {Real, Double, Float, Decimal, Numeric}},
      {"Date and time types",
       five ? QList<int>{Date, Time, Timestamp, DateTime, Year} : QList<int>{Date, Time, Timestamp, DateTime}},
      {"String types", five ? QList<int>{Char, VarChar, TinyText, Text, MediumText, LongText, Binary, VarBinary}
                            : QList<int>{Char, VarChar, TinyText, Text, MediumText, LongText}},
      {"Blob types", {TinyBlob, Blob, MediumBlob, LongBlob}},
      {"Special types", bit ? QList<int>{Enum, Set, Bit} : QList<int>{Enum, Set}},
  };
  for (const auto& [caption, codes] : groups) {
    auto* group = new QTreeWidgetItem(m_types, {QString::fromLatin1(caption)});
    // A header holds -1 so SelectedType gives -1 for it; TypeSelected tells headers apart by their
    // missing parent.
    group->setData(0, Qt::UserRole, -1);
    for (int code : codes) {
      auto* item = new QTreeWidgetItem(group, {TypeName(code)});
      item->setData(0, Qt::UserRole, code);
      // Both parts are HTML-escaped before they go into the tooltip markup.
      item->setToolTip(0, QStringLiteral("<b><font color=navy>") + SyntaxLine(code).toHtmlEscaped() +
                              QStringLiteral("</font></b><br><br>") + Description(code).toHtmlEscaped());
    }
    group->setExpanded(true);
  }
  // Types the program has no code for (JSON, the spatial types, the server's own) are
  // written as they are named; a column of such a type keeps its type text.
  for (const QString& word : OtherTypeNames(m_version)) AddOtherType(word, word);
}

// Creates the "Other types" group on first use. The caption is matched case-insensitively against
// the upper-cased captions already there. On a match, that item's type text is replaced and the
// item is returned. So loading a column "point" reuses the POINT item but writes the column's own
// text. A new item shows the caption in upper case.
QTreeWidgetItem* TfrmFieldEditor::AddOtherType(const QString& caption, const QString& typeText) {
  if (!m_otherTypes) {
    m_otherTypes = new QTreeWidgetItem(m_types, {QStringLiteral("Other types")});
    m_otherTypes->setData(0, Qt::UserRole, -1);
    m_otherTypes->setExpanded(true);
  }
  for (int i = 0; i < m_otherTypes->childCount(); ++i) {
    QTreeWidgetItem* known = m_otherTypes->child(i);
    if (known->text(0).compare(caption, Qt::CaseInsensitive) == 0) {
      known->setData(0, kTypeTextRole, typeText);
      return known;
    }
  }
  auto* item = new QTreeWidgetItem(m_otherTypes, {caption.toUpper()});
  item->setData(0, Qt::UserRole, TypeCodes::Unknown);
  item->setData(0, kTypeTextRole, typeText);
  item->setToolTip(0, QStringLiteral("<b><font color=navy>") + caption.toUpper().toHtmlEscaped() +
                          QStringLiteral("</font></b><br><br>") +
                          QStringLiteral("A type the server knows; the column is written with this type as it is "
                                         "named.")
                              .toHtmlEscaped());
  return item;
}

// Example: MariaDB 10.6 gets JSON (10.2.7 and up), the eight spatial types and INET6 (10.5 and
// up). It gets no INET4 (needs 10.10) and no UUID (needs 10.7). MySQL 8.0 gets JSON and the
// spatial types, and 4.0 gets none. A 10.x version passes the 4.1.0 test, so MariaDB always has
// the spatial types.
QStringList OtherTypeNames(const TServerVersion& v) {
  QStringList names;
  // MariaDB numbers its releases 10 and up; MySQL 5 to 9.
  const bool mariaDb = v.major >= 10;
  if (mariaDb ? AtLeast(v, 10, 2, 7) : AtLeast(v, 5, 7, 8)) names << QStringLiteral("JSON");
  if (AtLeast(v, 4, 1, 0))
    names << QStringList{QStringLiteral("GEOMETRY"),     QStringLiteral("POINT"),
                         QStringLiteral("LINESTRING"),   QStringLiteral("POLYGON"),
                         QStringLiteral("MULTIPOINT"),   QStringLiteral("MULTILINESTRING"),
                         QStringLiteral("MULTIPOLYGON"), QStringLiteral("GEOMETRYCOLLECTION")};
  if (mariaDb && AtLeast(v, 10, 10, 0)) names << QStringLiteral("INET4");
  if (mariaDb && AtLeast(v, 10, 5, 0)) names << QStringLiteral("INET6");
  if (mariaDb && AtLeast(v, 10, 7, 0)) names << QStringLiteral("UUID");
  return names;
}

// Gives the captions of every group's children, "Other types" included, in tree order.
QStringList TfrmFieldEditor::TypeNames() const {
  QStringList names;
  for (int g = 0; g < m_types->topLevelItemCount(); ++g)
    for (int i = 0; i < m_types->topLevelItem(g)->childCount(); ++i)
      names << m_types->topLevelItem(g)->child(i)->text(0);
  return names;
}

void TfrmFieldEditor::SetFieldName(const QString& name) { m_name->setText(name); }

// The User button is enabled exactly when the moved-in reader tests true.
void TfrmFieldEditor::SetDatatypeReader(TDatatypeReader reader) {
  m_datatypeReader = std::move(reader);
  m_userTypes->setEnabled(static_cast<bool>(m_datatypeReader));
}

// An unknown source type, or one this server's tree lacks, leaves the dialog untouched. The type
// is selected first, because OnTypeChanged resets the widgets the values go into. Values holds the
// size. For real types "10,2" gives length 10 and decimals 2, and "8" gives length 8 and decimals
// 0. Types not listed below take only the type.
void TfrmFieldEditor::ApplyUserDatatype(const TUserDatatype& datatype) {
  const int code = TypeCode(datatype.From);
  if (code < 0 || !TypeNames().contains(TypeName(code))) return;
  SelectType(code);
  const QString size = datatype.Values.trimmed();
  switch (code) {
    case TinyInt:
    case SmallInt:
    case MediumInt:
    case Int:
    case Integer:
    case BigInt:
      m_unsigned->setChecked(datatype.Unsigned);
      m_zerofill->setChecked(datatype.Zerofill);
      m_length->setText(size);
      break;
    case Real:
    case Double:
    case Float:
    case Decimal:
    case Numeric: {
      m_unsigned->setChecked(datatype.Unsigned);
      m_zerofill->setChecked(datatype.Zerofill);
      const int comma = size.indexOf(QLatin1Char(','));
      m_length->setText(comma >= 0 ? size.left(comma).trimmed() : size);
      m_decimals->setText(comma >= 0 ? size.mid(comma + 1).trimmed() : QStringLiteral("0"));
      break;
    }
    case Char:
    case VarChar:
    case Binary:
    case VarBinary: m_length->setText(size); break;
    case Enum:
    case Set: {
      // Members may be stored quoted ('a','b') or bare (a,b).
      m_values->setText(MemberListText(ParseMemberList(size)));
      break;
    }
    default: break;
  }
}

// Marks that the table already has an autoincrement column. OnTypeChanged then disables that box
// for integer types, unless the loaded column is the autoincrement one.
void TfrmFieldEditor::SetHasAutoIncrement(bool on) {
  m_hasAutoIncrement = on;
  OnTypeChanged();
}

void TfrmFieldEditor::SetPrimary(bool on, bool enabled) {
  m_primary->setChecked(on);
  m_primary->setEnabled(enabled);
}

void TfrmFieldEditor::SetCreationOptionsEnabled(bool on) { m_creation->setEnabled(on); }

// The tick counts only while the creation options are enabled; otherwise the result is false
// whatever the box shows.
bool TfrmFieldEditor::DoNotExecute() const { return m_creation->isEnabled() && m_doNotExecute->isChecked(); }

// Selects the first item carrying the code and stops there. An absent code leaves the selection
// unchanged. A new current item fires currentItemChanged, which runs OnTypeChanged.
void TfrmFieldEditor::SelectType(int code) {
  for (int g = 0; g < m_types->topLevelItemCount(); ++g)
    for (int i = 0; i < m_types->topLevelItem(g)->childCount(); ++i) {
      QTreeWidgetItem* item = m_types->topLevelItem(g)->child(i);
      if (item->data(0, Qt::UserRole).toInt() == code) {
        m_types->setCurrentItem(item);
        return;
      }
    }
}

int TfrmFieldEditor::SelectedType() const {
  const QTreeWidgetItem* item = m_types->currentItem();
  // Gives -1 with no current item or with a group header selected.
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

bool TfrmFieldEditor::TypeSelected() const {
  const QTreeWidgetItem* item = m_types->currentItem();
  return item && item->parent();
}

QString TfrmFieldEditor::SelectedTypeText() const {
  const QTreeWidgetItem* item = m_types->currentItem();
  if (!item || !item->parent()) return {};
  // A non-negative code gives the item's caption; any other code gives the type text the item
  // holds, as "Other types" items do.
  return SelectedType() >= 0 ? item->text(0) : item->data(0, kTypeTextRole).toString();
}

// First disables every type-dependent widget and unticks Binary, then enables what the code uses.
// Example: VARCHAR opens Binary, default, length and charset; the collation opens only through
// FillCollations, when matching collations exist. Autoincrement is offered only for integer types,
// and only when the table has none or the loaded column is the one.
void TfrmFieldEditor::OnTypeChanged() {
  SetEnabled({m_length, m_decimals, m_autoIncrement, m_binary, m_unsigned, m_zerofill, m_default, m_values,
              m_valuesButton, m_charset, m_collation},
             false);
  m_binary->setChecked(false);
  const int code = SelectedType();
  const bool autoIncrementAllowed = !m_hasAutoIncrement || m_keepAutoIncrement;
  switch (code) {
    case TinyInt:
    case SmallInt:
    case MediumInt:
    case Int:
    case Integer:
    case BigInt:
      SetEnabled({m_length, m_unsigned, m_zerofill, m_default}, true);
      m_autoIncrement->setEnabled(autoIncrementAllowed);
      break;
    case Real:
    case Double:
    case Decimal:
    case Numeric: SetEnabled({m_length, m_decimals, m_unsigned, m_zerofill, m_default}, true); break;
    case Float: SetEnabled({m_length, m_unsigned, m_zerofill, m_default}, true); break;
    case Char:
    case VarChar: SetEnabled({m_binary, m_default, m_length, m_charset}, true); break;
    case Blob: m_length->setEnabled(true); break;
    case TinyText:
    case Text:
    case MediumText:
    case LongText:
      SetEnabled({m_binary, m_charset}, true);
      m_length->setEnabled(code == Text);
      break;
    case Enum:
    case Set: SetEnabled({m_binary, m_default, m_values, m_valuesButton, m_charset}, true); break;
    case Bit: SetEnabled({m_length, m_unsigned, m_zerofill, m_default}, true); break;
    case Year: m_length->setEnabled(true); break;
    case Binary:
    case VarBinary: SetEnabled({m_default, m_length}, true); break;
    default:
      // Dates and times, the other blobs, BOOL: nothing more; the default stays open
      // for the types that take one, and for the types without a code (the server
      // decides what they take).
      if (IsTemporalType(code) || code == Bool || code == Boolean || (code < 0 && TypeSelected()))
        m_default->setEnabled(true);
      break;
  }
  // The kind combo follows the default box; OnDefaultKind then keeps the box editable only for the
  // Text and Expression kinds.
  m_defaultKind->setEnabled(m_default->isEnabled());
  OnDefaultKind();
  // A disabled Autoincrement is unticked, unless the loaded column's flag is being kept.
  if (!m_autoIncrement->isEnabled() && !m_keepAutoIncrement) m_autoIncrement->setChecked(false);
  if (m_charset->isEnabled()) FillCollations();
  m_typeCaption->setVisible(TypeSelected());
  m_typeCaption->setText(TypeSelected() ? m_types->currentItem()->text(0) : QString());
  // A name can be typed only once a real type, not a group header, is selected.
  m_name->setEnabled(TypeSelected());
  CheckRange();
  UpdateOk();
}

// A charset beginning with "(" or "[" is a placeholder and gets no collations. A collation matches
// when it equals the charset or starts with the charset and "_". For "utf8", "utf8_bin" matches
// but "utf8mb4_bin" does not. When any match, "(default)" goes first and is selected.
void TfrmFieldEditor::FillCollations() {
  const QString charset = m_charset->currentText();
  m_collation->clear();
  if (!charset.isEmpty() && !charset.startsWith(QLatin1Char('(')) && !charset.startsWith(QLatin1Char('[')))
    for (const QString& collation : m_collations)
      if (collation.startsWith(charset + QLatin1Char('_')) || collation == charset) m_collation->addItem(collation);
  if (m_collation->count() > 0) {
    m_collation->insertItem(0, QStringLiteral("(default)"));
    m_collation->setCurrentIndex(0);
    m_collation->setEnabled(m_charset->isEnabled());
  } else {
    m_collation->setEnabled(false);
  }
}

void TfrmFieldEditor::OnBinaryToggled(bool on) {
  // Does nothing when Binary is unticked, when the collation is disabled, or when a _bin collation
  // is already chosen. Unticking never restores the earlier collation.
  if (!on || !m_collation->isEnabled() || m_collation->currentText().endsWith(QLatin1String("_bin"))) return;
  for (int i = 0; i < m_collation->count(); ++i)
    if (m_collation->itemText(i).indexOf(QLatin1String("_bin")) > 0) {
      m_collation->setCurrentIndex(i);
      return;
    }
}

void TfrmFieldEditor::OnDefaultKind() {
  const int kind = m_defaultKind->currentIndex();
  const bool typed = kind == dkText || kind == dkExpression;
  // The box is editable only for a literal or an expression, and only while the kind combo is
  // enabled.
  m_default->setEnabled(m_defaultKind->isEnabled() && typed);
  if (!typed) {
    // The clearing runs with the box's signals blocked, so its textChanged handlers do not run.
    const QSignalBlocker block(m_default);
    m_default->clear();
  }
}

void TfrmFieldEditor::UpdateOk() { m_ok->setEnabled(!m_name->text().isEmpty() && TypeSelected()); }

QString TfrmFieldEditor::RangeWarning() const {
  // Types whose length box is closed are never checked.
  if (!m_length->isEnabled()) return {};
  return LengthRangeWarning(SelectedType(), m_length->text(), m_version);
}

void TfrmFieldEditor::CheckRange() {
  // The check only warns: the server has the last word.
  const QString warning = RangeWarning();
  // The label shows, and takes space, only while a warning exists.
  m_rangeWarning->setText(warning.isEmpty() ? QString() : QStringLiteral("Range error: ") + warning);
  m_rangeWarning->setVisible(!warning.isEmpty());
}

void TfrmFieldEditor::EditValues() { EditMemberList(m_values); }

// m_keepAutoIncrement is set before the type is selected, so OnTypeChanged keeps the column's own
// autoincrement box. The type comes before the other values because OnTypeChanged unticks Binary
// and may clear the default.
void TfrmFieldEditor::LoadFromRecord(const TMyField& field) {
  m_keepAutoIncrement = field.AutoIncrement;
  m_name->setText(field.Name);
  if (field.TypeCode >= 0) {
    SelectType(field.TypeCode);
  } else if (!field.TypeText.trimmed().isEmpty()) {
    // A type without a code is offered under its own name and written as read.
    const QString text = field.TypeText.trimmed();
    // The caption is the text before any "(" and then before the first space: "mytype(3) unsigned"
    // is listed as MYTYPE but written as read.
    const QString word = text.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), 0, 0);
    m_types->setCurrentItem(AddOtherType(word, text));
  }
  m_primary->setChecked(field.PrimaryKey);
  // Picks the kind. An explicitly empty literal is Text. An empty default is No default. The
  // expression NULL becomes the NULL kind, and any other expression stays an expression.
  // Everything else is a Text literal.
  int kind = dkText;
  if (field.DefaultIsEmptyText)
    kind = dkText;
  else if (field.Default.isEmpty())
    kind = dkNone;
  else if (field.DefaultIsExpression)
    kind = field.Default.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? dkNull : dkExpression;
  m_default->setText(kind == dkNull ? QString() : field.Default);
  // The kind is set after the text: the text handler may already have switched it to Text, and
  // this restores the loaded kind.
  m_defaultKind->setCurrentIndex(kind);
  OnDefaultKind();
  // StoreToRecord compares against these two values, so an untouched default is written back in
  // its stored form.
  m_loadedDefaultKind = kind;
  m_loadedDefault = m_default->text();
  m_null->setChecked(field.AllowNull);
  m_autoIncrement->setChecked(field.AutoIncrement);
  // Setting the length text fires CheckRange through its signal; a length the type does not show
  // still holds the loaded value.
  m_length->setText(QString::number(field.Length));
  m_decimals->setText(QString::number(field.Decimals));
  m_unsigned->setChecked(field.Unsigned);
  m_zerofill->setChecked(field.Zerofill);
  m_binary->setChecked(field.BinaryFlag);
  m_values->setText(field.ValuesText());
  if (!field.Charset.isEmpty()) {
    int at = m_charset->findText(field.Charset);
    // A charset missing from the list is appended. With an empty list, the index stays -1 and no
    // charset is selected.
    if (at < 0 && m_charset->count() > 0) {
      m_charset->addItem(field.Charset);
      at = m_charset->count() - 1;
    }
    m_charset->setCurrentIndex(at);
    FillCollations();
    const int collation = m_collation->findText(field.Collation);
    if (collation >= 0) m_collation->setCurrentIndex(collation);
    // A _bin collation ticks Binary only for types where Binary is enabled.
    if (field.Collation.endsWith(QLatin1String("_bin")) && m_binary->isEnabled()) m_binary->setChecked(true);
  }
  m_comment->setText(field.Comment);
  CheckRange();
  UpdateOk();
}

void TfrmFieldEditor::StoreToRecord(TMyField* field) const {
  const int code = SelectedType();
  // A record with neither a name nor a type text counts as new.
  const bool fresh = field->Name.isEmpty() && field->TypeText.isEmpty();
  // For types without a code, the type must also keep the same trimmed text to count as unchanged.
  const bool sameType =
      field->TypeCode == code && (code >= 0 || field->TypeText.trimmed() == SelectedTypeText().trimmed());
  field->Name = m_name->text();
  field->TypeCode = code;
  // The stored type text is kept while the type is unchanged, cleared for coded types, and
  // otherwise taken from the selected item.
  if (!sameType) field->TypeText = code >= 0 ? QString() : SelectedTypeText();
  field->PrimaryKey = m_primary->isChecked();
  const int kind = m_defaultKind->currentIndex();
  // Written only for a new record or a changed kind or text. NULL is stored as the expression
  // "NULL". No default stores an empty string. An empty Text literal sets DefaultIsEmptyText.
  if (fresh || kind != m_loadedDefaultKind || m_default->text() != m_loadedDefault) {
    field->Default = kind == dkNull ? QStringLiteral("NULL") : kind == dkNone ? QString() : m_default->text();
    field->DefaultIsExpression = kind == dkNull || kind == dkExpression;
    field->DefaultIsEmptyText = kind == dkText && field->Default.isEmpty();
  }
  field->AllowNull = m_null->isChecked();
  field->AutoIncrement = m_autoIncrement->isChecked();
  // A length the type does not show (a new DATETIME's "1") would change the column:
  // it counts where the box is open, or where it is the loaded column's own.
  bool ok = false;
  const int length = m_length->text().toInt(&ok);
  // Traces: a new DATETIME has a closed box, so Length becomes 0 and is not given. A loaded
  // VARCHAR(50) still showing "50" is left alone. Changing it to "80" stores 80, given. A blank
  // open box stores 6, not given.
  if (m_length->isEnabled() || (sameType && !fresh)) {
    if (!(sameType && !fresh && ok && length == field->Length)) {
      field->Length = ok ? length : 6;
      field->LengthGiven = ok && m_length->isEnabled();
    }
  } else {
    field->Length = 0;
    field->LengthGiven = false;
  }
  const int decimals = m_decimals->text().toInt(&ok);
  // Decimals that are not a number are stored as 0.
  field->Decimals = ok ? decimals : 0;
  field->Unsigned = m_unsigned->isChecked();
  field->Zerofill = m_zerofill->isChecked();
  // With a binary collation chosen the collation says it; BINARY would be said twice.
  field->BinaryFlag = m_binary->isChecked() && m_binary->isEnabled() &&
                      !(m_collation->isEnabled() && m_collation->currentText().endsWith(QLatin1String("_bin")));
  field->Values = ParseMemberList(m_values->text());
  // Plain CHAR and VARCHAR, and the codes from TinyText to Set in TypeCodes' numbering, keep the
  // charset and collation shown. Every other code clears both.
  if (code == Char || code == VarChar || (code >= TinyText && code <= Set)) {
    field->Charset = m_charset->currentText();
    field->Collation = m_collation->currentText();
  } else {
    field->Charset.clear();
    field->Collation.clear();
  }
  field->Comment = m_comment->text();
}
