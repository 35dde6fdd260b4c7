/*
 * Builds the add/edit datatype dialog: five group boxes on one "Properties" tab, filled from a
 * TDatatypeForm, with the prototype combo deciding through DatatypeEnabling which controls are
 * enabled. Form() reads the controls back, and Record() lays that over the record the dialog was
 * opened with, so fields the form does not cover survive. OK is enabled only while the name is not
 * empty. Changing the prototype reapplies the enabling and, for a timestamp, resets the time
 * format to the first entry.
 */
#include "admin/datatype_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ddl/dialog_parts.h"
#include "ddl/member_list_edit.h"
#include "ui/window_translation.h"

namespace {

// The widget is created without a parent; adding it to a layout further down reparents it to the
// dialog.
QLineEdit* NewEdit(const char* name, const char* accessible) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QLatin1String(name));
  edit->setAccessibleName(QLatin1String(accessible));
  return edit;
}

// The caption doubles as the accessible name.
QCheckBox* NewBox(const char* name, const char* caption) {
  auto* box = new QCheckBox(QLatin1String(caption));
  box->setObjectName(QLatin1String(name));
  box->setAccessibleName(QLatin1String(caption));
  return box;
}

}  // namespace

TfrmUserVariable::TfrmUserVariable(const TUserDatatype& record, bool edit, QWidget* parent)
    : QDialog(parent), m_record(record) {
  setObjectName(QStringLiteral("frmUserVariable"));
  setWindowTitle(Catalog::Text(edit ? "cptEditDatatype" : "cptNewDatatype"));
  resize(460, 463);

  auto* datatype = new QGroupBox(QStringLiteral("Datatype"));
  datatype->setObjectName(QStringLiteral("gbDatatype"));
  auto* datatypeForm = new QFormLayout(datatype);
  m_name = NewEdit("edName", "Name");
  m_prototype = new QComboBox;
  m_prototype->setObjectName(QStringLiteral("cbPrototype"));
  m_prototype->setAccessibleName(QStringLiteral("Prototype"));
  // The combo holds the same list the form functions index, so a combo position is the prototype
  // number that DatatypeEnabling and RecordFromForm use.
  m_prototype->addItems(TAddonDatabase::DatatypePrototypes());
  m_default = NewEdit("edDefault", "Default value");
  m_notNull = NewBox("chkNotNull", "Not null");
  datatypeForm->addRow(QStringLiteral("Name"), m_name);
  datatypeForm->addRow(QStringLiteral("Prototype"), m_prototype);
  datatypeForm->addRow(QStringLiteral("Default value"), m_default);
  datatypeForm->addRow(m_notNull);

  auto* sizes = new QGroupBox(QStringLiteral("Length and decimals"));
  sizes->setObjectName(QStringLiteral("gbLength"));
  auto* sizesForm = new QFormLayout(sizes);
  m_length = NewEdit("edLength", "Length");
  m_decimals = NewEdit("edDecimals", "Decimals");
  m_lengthLabel = new QLabel(QStringLiteral("Length"));
  m_decimalsLabel = new QLabel(QStringLiteral("Decimals"));
  sizesForm->addRow(m_lengthLabel, m_length);
  sizesForm->addRow(m_decimalsLabel, m_decimals);

  auto* flags = new QGroupBox(QStringLiteral("Flags"));
  flags->setObjectName(QStringLiteral("gbFlags"));
  auto* flagsLayout = new QHBoxLayout(flags);
  m_unsigned = NewBox("chkUnsigned", "Unsigned");
  m_zerofill = NewBox("chkZerofill", "Zerofill");
  flagsLayout->addWidget(m_unsigned);
  flagsLayout->addWidget(m_zerofill);

  auto* values = new QGroupBox(QStringLiteral("Values (comma-separated)"));
  values->setObjectName(QStringLiteral("gbValues"));
  auto* valuesLayout = new QHBoxLayout(values);
  m_values = NewEdit("edValues", "Values");
  m_valuesButton = new QPushButton(QStringLiteral("..."));
  m_valuesButton->setObjectName(QStringLiteral("btnValues"));
  m_valuesButton->setAccessibleName(QStringLiteral("Edit values"));
  valuesLayout->addWidget(m_values);
  valuesLayout->addWidget(m_valuesButton);

  auto* time = new QGroupBox(QStringLiteral("Time format"));
  time->setObjectName(QStringLiteral("gbTimeFormat"));
  auto* timeLayout = new QHBoxLayout(time);
  m_timeFormat = new QComboBox;
  m_timeFormat->setObjectName(QStringLiteral("cbTimeFormat"));
  m_timeFormat->setAccessibleName(QStringLiteral("Time format"));
  // The position chosen here is the time-format index that TimeFormatForWidth returns and
  // RecordFromForm turns back into a width.
  m_timeFormat->addItems({QStringLiteral("YYYYMMDDHHMMSS"), QStringLiteral("YYMMDDHHMMSS"), QStringLiteral("YYYYMMDD"),
                          QStringLiteral("YYMMDD")});
  timeLayout->addWidget(m_timeFormat);

  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  // The casts give the initializer list a single element type.
  for (QWidget* group : {static_cast<QWidget*>(datatype), static_cast<QWidget*>(sizes), static_cast<QWidget*>(flags),
                         static_cast<QWidget*>(values), static_cast<QWidget*>(time)})
    pageLayout->addWidget(group);
  pageLayout->addStretch();
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  pages->addTab(page, QStringLiteral("Properties"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("index.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  TranslateDialog(this);

  // In add mode a default form is shown, but the record passed in is still kept and used by
  // Record().
  const TDatatypeForm form = edit ? FormFromRecord(record) : TDatatypeForm();
  m_name->setText(form.name);
  m_prototype->setCurrentIndex(form.prototype);
  m_default->setText(form.defaultValue);
  m_notNull->setChecked(form.notNull);
  m_length->setText(form.length);
  m_decimals->setText(form.decimals);
  m_unsigned->setChecked(form.isUnsigned);
  m_zerofill->setChecked(form.zerofill);
  m_values->setText(form.values);
  m_timeFormat->setCurrentIndex(form.timeFormat);
  // Runs once after filling so the enabling matches the loaded prototype. The signal below is
  // connected only afterwards, so loading a timestamp does not reset its stored format.
  ApplyPrototype();

  connect(m_prototype, &QComboBox::currentIndexChanged, this, [this] {
    ApplyPrototype();
    // A timestamp starts from the full format whenever it is chosen.
    if (DatatypeEnabling(m_prototype->currentIndex()).timeFormat) m_timeFormat->setCurrentIndex(0);
  });
  // textChanged from the earlier setText fired before this connect, hence the explicit initial
  // state below.
  connect(m_name, &QLineEdit::textChanged, this, [this](const QString& name) { m_ok->setEnabled(!name.isEmpty()); });
  connect(m_valuesButton, &QPushButton::clicked, this, &TfrmUserVariable::EditValues);
  m_ok->setEnabled(!m_name->text().isEmpty());
  m_name->setFocus();
}

// qMax turns a combo with no selection (-1) into position 0.
TDatatypeForm TfrmUserVariable::Form() const {
  TDatatypeForm form;
  form.name = m_name->text();
  form.prototype = qMax(0, m_prototype->currentIndex());
  form.defaultValue = m_default->text();
  form.notNull = m_notNull->isChecked();
  form.length = m_length->text();
  form.decimals = m_decimals->text();
  form.isUnsigned = m_unsigned->isChecked();
  form.zerofill = m_zerofill->isChecked();
  form.values = m_values->text();
  form.timeFormat = qMax(0, m_timeFormat->currentIndex());
  return form;
}

// With no selection the first prototype is forced; each label is enabled together with its edit.
void TfrmUserVariable::ApplyPrototype() {
  if (m_prototype->currentIndex() < 0) m_prototype->setCurrentIndex(0);
  const TDatatypeEnabling e = DatatypeEnabling(m_prototype->currentIndex());
  m_length->setEnabled(e.length);
  m_lengthLabel->setEnabled(e.length);
  m_decimals->setEnabled(e.decimals);
  m_decimalsLabel->setEnabled(e.decimals);
  m_unsigned->setEnabled(e.flags);
  m_zerofill->setEnabled(e.flags);
  m_default->setEnabled(e.defaultValue);
  m_values->setEnabled(e.values);
  m_valuesButton->setEnabled(e.values);
  m_timeFormat->setEnabled(e.timeFormat);
}

// The members are edited in the line edit itself.
void TfrmUserVariable::EditValues() { EditMemberList(m_values); }
