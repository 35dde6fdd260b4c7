/*
 * Holds two dialogs for user-defined functions. TftmAddUDF collects a function name, a return
 * type, a library file and the aggregate flag. UpdateOk runs on every edit of the name or library
 * and keeps OK on only for a non-blank name and a library name that ObjectSql::IsPlainLibraryName
 * accepts; other non-empty library text turns red and gets a tooltip. The "..." button browses for
 * a file but keeps only its file name. TfrmDropUDF lists the given function names, preselects the
 * caller's choice, and needs a current entry for OK.
 */
#include "ddl/udf_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ddl/object_statements.h"
#include "ddl/routine_dialogs.h"
#include "ui/window_translation.h"

namespace {

// Sets a widget's object name and accessible name in one call.
void Named(QWidget* w, const char* object, const QString& accessible) {
  w->setObjectName(QLatin1String(object));
  w->setAccessibleName(accessible);
}

}  // namespace

TftmAddUDF::TftmAddUDF(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ftmAddUDF"));
  setWindowTitle(QStringLiteral("Create UDF"));
  m_name = new QLineEdit;
  Named(m_name, "edFunctionName", QStringLiteral("Function name"));
  m_returns = new QComboBox;
  Named(m_returns, "cbReturnValue", QStringLiteral("Return value"));
  m_returns->addItems(ObjectSql::UdfReturnTypes());
  m_library = new QLineEdit;
  Named(m_library, "edLibraryName", QStringLiteral("Library name"));
  auto* browse = new QPushButton(QStringLiteral("..."));
  Named(browse, "btnBrowse", QStringLiteral("Choose library"));
  m_aggregate = new QCheckBox(QStringLiteral("Aggregate"));
  Named(m_aggregate, "chkAggregate", QStringLiteral("Aggregate"));
  auto* libraryRow = new QHBoxLayout;
  libraryRow->addWidget(m_library, 1);
  libraryRow->addWidget(browse);
  auto* group = new QGroupBox(QStringLiteral("Properties"));
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("Function name"), m_name);
  form->addRow(QStringLiteral("Return value"), m_returns);
  form->addRow(QStringLiteral("Library name"), libraryRow);
  form->addRow(m_aggregate);
  auto* function = new QWidget;
  auto* functionLayout = new QVBoxLayout(function);
  functionLayout->addWidget(group);
  functionLayout->addStretch();
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  pages->addTab(function, QStringLiteral("Function"));
  m_doNotExecute = NewDoNotExecuteBox();
  pages->addTab(NewOptionsPage(QStringLiteral("Options"), DoNotExecuteExplanation(), {m_doNotExecute}),
                QStringLiteral("Additional"));
  auto* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  connect(m_name, &QLineEdit::textChanged, this, &TftmAddUDF::UpdateOk);
  connect(m_library, &QLineEdit::textChanged, this, &TftmAddUDF::UpdateOk);
  connect(browse, &QPushButton::clicked, this, &TftmAddUDF::ChooseLibrary);
  TranslateDialog(this);
  // Called once here because no textChanged has fired yet; it sets OK and the library field's look
  // for the empty start.
  UpdateOk();
}

void TftmAddUDF::UpdateOk() {
  // The server loads libraries from its plugin folder only: a path is refused here.
  const bool plain = ObjectSql::IsPlainLibraryName(m_library->text().trimmed());
  // Empty library text is never marked red. Whether it enables OK depends only on
  // IsPlainLibraryName.
  m_library->setStyleSheet(plain || m_library->text().isEmpty() ? QString() : QStringLiteral("color: red"));
  m_library->setToolTip(plain || m_library->text().isEmpty()
                            ? QString()
                            : QStringLiteral("The server loads a library from its plugin folder: give its file name "
                                             "without a path"));
  // The name is trimmed here, so a name made only of blanks leaves OK off. The library check uses
  // the trimmed text as well.
  m_ok->setEnabled(!m_name->text().trimmed().isEmpty() && plain);
}

void TftmAddUDF::ChooseLibrary() {
  const QString file =
      QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Library (*.so *.dll);;All files (*)"));
  // A cancelled file dialog returns an empty string and the field stays as it was. Otherwise
  // "/usr/lib/plugin/udf.so" becomes "udf.so". The setText fires textChanged, so UpdateOk
  // re-checks the field.
  if (!file.isEmpty()) m_library->setText(QFileInfo(file).fileName());
}

// These getters trim the same way UpdateOk's checks did, so the values returned are the ones that
// were validated.
QString TftmAddUDF::FunctionName() const { return m_name->text().trimmed(); }
QString TftmAddUDF::ReturnType() const { return m_returns->currentText(); }
QString TftmAddUDF::Library() const { return m_library->text().trimmed(); }
bool TftmAddUDF::Aggregate() const { return m_aggregate->isChecked(); }
bool TftmAddUDF::DoNotExecute() const { return m_doNotExecute->isChecked(); }

TfrmDropUDF::TfrmDropUDF(const QStringList& names, const QString& selected, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDropUDF"));
  setWindowTitle(QStringLiteral("Drop UDF"));
  m_function = new QComboBox;
  Named(m_function, "cbFunction", QStringLiteral("Function"));
  m_function->addItems(names);
  auto* group = new QGroupBox(QStringLiteral("Select UDF to drop"));
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("Function"), m_function);
  auto* properties = new QWidget;
  auto* propertiesLayout = new QVBoxLayout(properties);
  propertiesLayout->addWidget(group);
  propertiesLayout->addStretch();
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  pages->addTab(properties, QStringLiteral("Properties"));
  m_doNotExecute = NewDoNotExecuteBox();
  pages->addTab(NewOptionsPage(QStringLiteral("Creation options"), DoNotExecuteExplanation(), {m_doNotExecute}),
                QStringLiteral("Additional"));
  auto* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  // Nothing chosen, nothing to drop.
  connect(m_function, &QComboBox::currentIndexChanged, this, [this](int i) { m_ok->setEnabled(i >= 0); });
  TranslateDialog(this);
  // at stays -1 when selected is empty, because the loop condition ends the loop at once, or when
  // no name matches. If several names match apart from letter case, the last one wins.
  int at = -1;
  for (int i = 0; i < names.size() && !selected.isEmpty(); ++i)
    if (names.at(i).compare(selected, Qt::CaseInsensitive) == 0) at = i;
  // An index of -1 leaves the list with no current entry, so FunctionName() returns an empty
  // string.
  m_function->setCurrentIndex(at);
  // OK is set directly because currentIndexChanged fires only on a real change. For example, when
  // at is 0 and the list already stood on its first item after addItems, no signal fires, and the
  // list was filled before the connection was made.
  m_ok->setEnabled(at >= 0);
}

QString TfrmDropUDF::FunctionName() const { return m_function->currentText(); }
bool TfrmDropUDF::DoNotExecute() const { return m_doNotExecute->isChecked(); }
