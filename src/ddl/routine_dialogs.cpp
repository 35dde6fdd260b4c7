/*
 * Builds the dialogs that create or change a stored routine and the one that picks a routine to
 * drop. TfrmStoredprocs lays out Properties, Body, Params and Additional pages. SetForCreate
 * prepares it for a new routine, and LoadRoutine fills it from a routine's record. Input reads the
 * widgets back into a TRoutineInput. Each parameter row holds its own type, length and mode
 * editors. The lists m_types and m_attributes run beside the rows, so that the attributes read
 * from the server survive only while a row keeps its type. TfrmDropProc lists routine entries and
 * shows the database of the chosen one.
 */
#include "ddl/routine_dialogs.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ddl/structure_flow.h"
#include "schema/stored_procs.h"
#include "ui/window_translation.h"

namespace {

// Gives a widget an object name and an accessible name in one call.
void Named(QWidget* w, const char* object, const QString& accessible) {
  w->setObjectName(QLatin1String(object));
  w->setAccessibleName(accessible);
}

// Selects the item equal to text, letter case ignored; with none, an editable box shows
// the text as it is and a fixed one shows no selection.
// A type box whose text is chosen whole when it takes the focus, so that typing a type
// replaces the one shown instead of running on from its end.
class TSelectAllOnFocus final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning false lets the focus event go on to the line edit, so its own focus handling still
  // runs; the queued selectAll runs after the current event has been handled.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn)
      if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return false;
  }
};

void SelectAllOnFocus(QComboBox* box) {
  // The filter is a child of the line edit and is deleted with it; a box with no line edit, one
  // that is not editable, gets no filter.
  if (QLineEdit* edit = box->lineEdit()) edit->installEventFilter(new TSelectAllOnFocus(edit));
}

void ChooseText(QComboBox* box, const QString& text) {
  // MatchFixedString is a whole-text match with case ignored, so " int" (trimmed to "int") selects
  // an item "INT".
  const int at = box->findText(text.trimmed(), Qt::MatchFixedString);
  if (at >= 0) {
    box->setCurrentIndex(at);
  } else if (box->isEditable()) {
    // The index is cleared first so that no earlier item stays current; setEditText then puts the
    // trimmed text in the edit.
    box->setCurrentIndex(-1);
    box->setEditText(text.trimmed());
  } else {
    box->setCurrentIndex(-1);
  }
}

// Cell columns of the parameter table, in the order of the header labels set in the constructor.
enum TParamColumn { pcName, pcType, pcLength, pcMode };

}  // namespace

// Returns an editor with no parent, for the caller to place in a layout or tab. The lexer is its
// child and is deleted with it. The default font and the font of every style are set to the
// system's fixed-width font. Margin 1 gets zero width, which hides it.
QsciScintilla* NewSqlTextEditor(const char* objectName, const QString& accessibleName) {
  auto* editor = new QsciScintilla;
  Named(editor, objectName, accessibleName);
  auto* lexer = new QsciLexerSQL(editor);
  lexer->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lexer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  editor->setLexer(lexer);
  editor->setUtf8(true);
  editor->setMarginWidth(1, 0);
  return editor;
}

// ---- TfrmStoredprocs ------------------------------------------------------------------

TfrmStoredprocs::TfrmStoredprocs(const QStringList& databases, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStoredprocs"));
  setWindowTitle(QStringLiteral("Create stored proc"));
  m_pages = new QTabWidget;
  m_pages->setAccessibleName(QStringLiteral("Pages"));

  // Properties.
  m_name = new QLineEdit;
  Named(m_name, "edName", QStringLiteral("Name"));
  m_type = new QComboBox;
  Named(m_type, "cbType", QStringLiteral("Type"));
  m_type->addItems({QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION")});
  m_returns = new QComboBox;
  Named(m_returns, "cbReturns", QStringLiteral("Returns"));
  m_returns->setEditable(true);
  SelectAllOnFocus(m_returns);
  m_returns->addItems(ObjectSql::RoutineTypeNames());
  m_returnsLabel = new QLabel(QStringLiteral("Returns"));
  m_returnsLabel->setBuddy(m_returns);
  m_length = new QLineEdit;
  Named(m_length, "edLength", QStringLiteral("Length"));
  // Accepts only digits, commas and spaces, such as "10,2" or "255".
  m_length->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9, ]*")), this));
  m_lengthLabel = new QLabel(QStringLiteral("Length"));
  m_lengthLabel->setBuddy(m_length);
  m_database = new QComboBox;
  Named(m_database, "cbDatabase", QStringLiteral("Database"));
  m_database->addItems(databases);
  // No database is chosen at first, and UpdateOk keeps OK disabled until one is.
  m_database->setCurrentIndex(-1);
  auto* common = new QGroupBox(QStringLiteral("Common"));
  auto* commonForm = new QFormLayout(common);
  commonForm->addRow(QStringLiteral("Name"), m_name);
  commonForm->addRow(QStringLiteral("Type"), m_type);
  auto* returnsRow = new QHBoxLayout;
  returnsRow->addWidget(m_returns, 1);
  returnsRow->addWidget(m_lengthLabel);
  returnsRow->addWidget(m_length);
  commonForm->addRow(m_returnsLabel, returnsRow);
  commonForm->addRow(QStringLiteral("Database"), m_database);

  m_language = new QComboBox;
  Named(m_language, "cbLanguage", QStringLiteral("Language"));
  m_language->addItem(QStringLiteral("SQL"));
  m_dataAccess = new QComboBox;
  Named(m_dataAccess, "cbDataAccess", QStringLiteral("SQL Data access"));
  m_dataAccess->addItems({QStringLiteral("CONTAINS_SQL"), QStringLiteral("NO_SQL"), QStringLiteral("READS_SQL_DATA"),
                          QStringLiteral("MODIFIES_SQL_DATA")});
  // Shown for reading only. A new routine keeps the first item, CONTAINS_SQL, and LoadRoutine
  // selects the routine's own value, which Input then passes on.
  m_dataAccess->setEnabled(false);
  m_deterministic = new QCheckBox(QStringLiteral("Is deterministic"));
  Named(m_deterministic, "chkDeterministic", QStringLiteral("Is deterministic"));
  m_security = new QComboBox;
  Named(m_security, "cbSecurity", QStringLiteral("Security type"));
  m_security->addItems({QStringLiteral("INVOKER"), QStringLiteral("DEFINER")});
  // Index 1 is DEFINER, the same default that TRoutineInput has.
  m_security->setCurrentIndex(1);
  m_comment = new QLineEdit;
  Named(m_comment, "edComment", QStringLiteral("Comment"));
  auto* attributes = new QGroupBox(QStringLiteral("Attributes"));
  auto* attributesForm = new QFormLayout(attributes);
  attributesForm->addRow(QStringLiteral("Language"), m_language);
  attributesForm->addRow(QStringLiteral("SQL Data access"), m_dataAccess);
  attributesForm->addRow(m_deterministic);
  attributesForm->addRow(QStringLiteral("Security type"), m_security);
  attributesForm->addRow(QStringLiteral("Comment"), m_comment);
  auto* properties = new QWidget;
  auto* propertiesLayout = new QVBoxLayout(properties);
  propertiesLayout->addWidget(common);
  propertiesLayout->addWidget(attributes);
  propertiesLayout->addStretch();
  m_pages->addTab(properties, QStringLiteral("Properties"));

  // Body.
  m_body = NewSqlTextEditor("edBody", QStringLiteral("Body"));
  m_body->setText(ObjectSql::DefaultBody());
  m_pages->addTab(m_body, QStringLiteral("Body"));

  // Parameters.
  m_params = new QTableWidget(0, 4);
  Named(m_params, "lvParams", QStringLiteral("Parameters"));
  m_params->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Length"), QStringLiteral("Param type")});
  m_params->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_params->setSelectionMode(QAbstractItemView::SingleSelection);
  m_params->horizontalHeader()->setStretchLastSection(true);
  m_params->verticalHeader()->hide();
  auto* addParam = new QPushButton(QStringLiteral("+"));
  Named(addParam, "btnAddParam", QStringLiteral("Add column"));
  addParam->setToolTip(QStringLiteral("Add column"));
  m_deleteParam = new QPushButton(QStringLiteral("-"));
  Named(m_deleteParam, "btnDeleteParam", QStringLiteral("Delete column"));
  m_deleteParam->setToolTip(QStringLiteral("Delete column"));
  // Enabled by the currentCellChanged handler below once a parameter row is current.
  m_deleteParam->setEnabled(false);
  auto* paramButtons = new QHBoxLayout;
  paramButtons->addWidget(addParam);
  paramButtons->addWidget(m_deleteParam);
  paramButtons->addStretch();
  auto* paramsPage = new QWidget;
  auto* paramsLayout = new QVBoxLayout(paramsPage);
  paramsLayout->addLayout(paramButtons);
  paramsLayout->addWidget(m_params);
  m_pages->addTab(paramsPage, QStringLiteral("Params"));

  // Additional.
  m_doNotExecute = NewDoNotExecuteBox();
  QWidget* additional = NewOptionsPage(QStringLiteral("Creation options"), DoNotExecuteExplanation(), {m_doNotExecute});
  m_pages->addTab(additional, QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Stored Procedures.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(buttons);
  resize(560, 480);

  connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
    OnTypeChanged();
    UpdateOk();
  });
  // A new Returns text can turn the length field on or off.
  connect(m_returns, &QComboBox::currentTextChanged, this, &TfrmStoredprocs::OnTypeChanged);
  connect(m_name, &QLineEdit::textChanged, this, &TfrmStoredprocs::UpdateOk);
  connect(m_database, &QComboBox::currentIndexChanged, this, &TfrmStoredprocs::UpdateOk);
  connect(addParam, &QPushButton::clicked, this, &TfrmStoredprocs::AddParameter);
  connect(m_deleteParam, &QPushButton::clicked, this, &TfrmStoredprocs::DeleteParameter);
  // Only the new current row is used; a row of -1 (no current row) disables the delete button.
  connect(m_params, &QTableWidget::currentCellChanged, this,
          [this](int row) { m_deleteParam->setEnabled(row >= 0 && row < m_params->rowCount()); });
  TranslateDialog(this);
  // The first type is PROCEDURE, so the dialog opens with Returns and Length disabled.
  OnTypeChanged();
  UpdateOk();
}

// Returns applies only to FUNCTION. Length is enabled only for a function whose Returns text
// TypeTakesLength accepts, and Input drops the text of a disabled length field.
void TfrmStoredprocs::OnTypeChanged() {
  const bool function = m_type->currentText() == QLatin1String("FUNCTION");
  m_returns->setEnabled(function);
  m_returnsLabel->setEnabled(function);
  const bool length = function && ObjectSql::TypeTakesLength(m_returns->currentText());
  m_length->setEnabled(length);
  m_lengthLabel->setEnabled(length);
}

void TfrmStoredprocs::UpdateOk() {
  m_ok->setEnabled(!m_name->text().trimmed().isEmpty() && m_database->currentIndex() >= 0);
}

void TfrmStoredprocs::SetForCreate(const QString& database) {
  // A database missing from the list gives findText -1, so no database is chosen and OK stays
  // disabled.
  m_database->setCurrentIndex(m_database->findText(database));
  m_returns->setCurrentIndex(0);
  m_type->setCurrentIndex(0);
  // Called explicitly because setting an index that is already current emits no signal.
  OnTypeChanged();
  UpdateOk();
}

void TfrmStoredprocs::LoadRoutine(const TMySQLStoredProc& routine) {
  setWindowTitle(QStringLiteral("Change stored proc"));
  m_name->setText(routine.Name);
  ChooseText(m_type, routine.IsFunction() ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"));
  QString type, length;
  // The returns text is split into type, length and attributes, for example a type of "decimal", a
  // length of "10,2" and "unsigned" as the rest. The type is kept in m_returnsType so that Input
  // reuses the attributes only while the Returns box still shows that type.
  ObjectSql::SplitTypeText(routine.Returns, &type, &length, &m_returnsAttributes);
  m_returnsType = type;
  ChooseText(m_returns, type);
  m_length->setText(length);
  m_deterministic->setChecked(routine.IsDeterministic.trimmed().toUpper() == QLatin1String("YES"));
  ChooseText(m_database, routine.Database);
  // An edit cannot move the routine to another database.
  m_database->setEnabled(false);
  ChooseText(m_language, routine.Language.isEmpty() ? QStringLiteral("SQL") : routine.Language);
  ChooseText(m_security, routine.SecurityType);
  ChooseText(m_dataAccess, routine.SqlDataAccess);
  m_comment->setText(routine.Comment);
  m_body->setText(routine.Body);
  m_params->setRowCount(0);
  m_types.clear();
  m_attributes.clear();
  // The table and its side lists are cleared first, so that rows and side entries are appended in
  // step from index 0.
  for (const ObjectSql::TRoutineParam& param : ObjectSql::ParseParameters(routine.ParamList)) AppendParameterRow(param);
  m_paramListText = routine.ParamList;
  m_loadedParams = Input().params;
  OnTypeChanged();
  UpdateOk();
}

void TfrmStoredprocs::AppendParameterRow(const ObjectSql::TRoutineParam& param) {
  const int row = m_params->rowCount();
  m_params->insertRow(row);
  // Index r of m_types and m_attributes belongs to table row r; DeleteParameter removes the same
  // index from all three.
  m_types.insert(row, param.type);
  m_attributes.insert(row, param.attributes);
  m_params->setItem(row, pcName, new QTableWidgetItem(param.name));
  auto* type = new QComboBox;
  type->setAccessibleName(QStringLiteral("Parameter type"));
  type->setEditable(true);
  SelectAllOnFocus(type);
  type->addItems(ObjectSql::RoutineTypeNames());
  ChooseText(type, param.type);
  m_params->setCellWidget(row, pcType, type);
  auto* length = new QLineEdit(param.length);
  length->setAccessibleName(QStringLiteral("Parameter length"));
  length->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9, ]*")), length));
  m_params->setCellWidget(row, pcLength, length);
  auto* mode = new QComboBox;
  mode->setAccessibleName(QStringLiteral("Parameter mode"));
  mode->addItems({QStringLiteral("<none>"), QStringLiteral("IN"), QStringLiteral("OUT"), QStringLiteral("INOUT")});
  ChooseText(mode, param.mode.isEmpty() ? QStringLiteral("<none>") : param.mode);
  m_params->setCellWidget(row, pcMode, mode);
  // The row is looked up when the signal arrives rather than captured, because deleting an earlier
  // row shifts this one. With the length editor as context, the connection ends when that row's
  // editor is destroyed.
  connect(type, &QComboBox::currentTextChanged, length, [this, type] {
    for (int r = 0; r < m_params->rowCount(); ++r)
      if (m_params->cellWidget(r, pcType) == type) UpdateLengthEditor(r);
  });
  // The connection above came after ChooseText, so the first enabled state is set here.
  UpdateLengthEditor(row);
}

void TfrmStoredprocs::UpdateLengthEditor(int row) {
  auto* type = qobject_cast<QComboBox*>(m_params->cellWidget(row, pcType));
  // With no type box in the row, the length editor is disabled.
  if (QWidget* length = m_params->cellWidget(row, pcLength))
    length->setEnabled(type && ObjectSql::TypeTakesLength(type->currentText()));
}

void TfrmStoredprocs::AddParameter() {
  QStringList names;
  for (int r = 0; r < m_params->rowCount(); ++r)
    if (const QTableWidgetItem* item = m_params->item(r, pcName)) names << item->text();
  ObjectSql::TRoutineParam param;
  // The names already in the table go to ProposeName together with the "Param_" prefix.
  param.name = ProposeName(QStringLiteral("Param_"), names);
  param.type = QStringLiteral("INT");
  AppendParameterRow(param);
  const int row = m_params->rowCount() - 1;
  m_params->setCurrentCell(row, pcName);
  m_params->scrollToItem(m_params->item(row, pcName));
  // The name cell is opened for editing only when the dialog is shown.
  if (isVisible()) m_params->editItem(m_params->item(row, pcName));
}

void TfrmStoredprocs::DeleteParameter() {
  const int row = m_params->currentRow();
  if (row < 0 || row >= m_params->rowCount()) return;
  m_params->removeRow(row);
  m_types.removeAt(row);
  m_attributes.removeAt(row);
  // The row above becomes current. Deleting row 2 of 3 makes row 1 current, and deleting row 0
  // gives qMax(0, -1) = 0, the new first row.
  if (m_params->rowCount() > 0) m_params->setCurrentCell(qMax(0, row - 1), pcName);
  // An empty table leaves no current row, so the button goes off.
  m_deleteParam->setEnabled(m_params->rowCount() > 0 && m_params->currentRow() >= 0);
}

ObjectSql::TRoutineInput TfrmStoredprocs::Input() const {
  ObjectSql::TRoutineInput input;
  input.type = m_type->currentText();
  input.database = m_database->currentText();
  input.name = m_name->text().trimmed();
  for (int r = 0; r < m_params->rowCount(); ++r) {
    ObjectSql::TRoutineParam param;
    param.name = m_params->item(r, pcName) ? m_params->item(r, pcName)->text().trimmed() : QString();
    if (auto* type = qobject_cast<QComboBox*>(m_params->cellWidget(r, pcType))) param.type = type->currentText();
    if (auto* length = qobject_cast<QLineEdit*>(m_params->cellWidget(r, pcLength)))
      param.length = length->isEnabled() ? length->text() : QString();
    if (auto* mode = qobject_cast<QComboBox*>(m_params->cellWidget(r, pcMode))) param.mode = mode->currentText();
    // Attributes read from the server are kept only while the row's type equals the one it was
    // loaded or added with, letter case ignored. A row loaded as "decimal" with "unsigned" keeps
    // "unsigned" as "DECIMAL" and loses it once changed to INT.
    if (param.type.compare(m_types.value(r), Qt::CaseInsensitive) == 0) param.attributes = m_attributes.value(r);
    input.params << param;
  }
  // The server's own parameter text is used only for a loaded routine whose rows compare equal,
  // field by field, to the rows read right after loading. Any edit, added row or deleted row makes
  // CreateRoutine build the list from params instead.
  if (!m_paramListText.isEmpty() && input.params == m_loadedParams) input.paramListText = m_paramListText;
  input.returns = m_returns->currentText();
  // Empty for a procedure or for a Returns type with no length, since OnTypeChanged has then
  // disabled the field.
  input.returnsLength = m_length->isEnabled() ? m_length->text() : QString();
  // Same rule as for the parameters: the returns attributes survive only while the returns type is
  // unchanged.
  if (input.returns.compare(m_returnsType, Qt::CaseInsensitive) == 0) input.returnsAttributes = m_returnsAttributes;
  input.language = m_language->currentText();
  input.deterministic = m_deterministic->isChecked();
  input.dataAccess = m_dataAccess->currentText();
  input.security = m_security->currentText();
  input.comment = m_comment->text();
  input.body = m_body->text();
  return input;
}

bool TfrmStoredprocs::DoNotExecute() const { return m_doNotExecute->isChecked(); }

// ---- TfrmDropProc ---------------------------------------------------------------------

TfrmDropProc::TfrmDropProc(const QList<TEntry>& entries, int selected, QWidget* parent)
    : QDialog(parent), m_entries(entries) {
  setObjectName(QStringLiteral("frmDropProc"));
  setWindowTitle(QStringLiteral("Drop stored proc"));
  m_routine = new QComboBox;
  Named(m_routine, "cbStoredProc", QStringLiteral("Stored proc"));
  for (const TEntry& entry : entries) m_routine->addItem(entry.name);
  m_database = new QLineEdit;
  Named(m_database, "edDatabase", QStringLiteral("Database"));
  m_database->setReadOnly(true);
  auto* group = new QGroupBox(QStringLiteral("Select stored proc to drop"));
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("Stored proc"), m_routine);
  form->addRow(QStringLiteral("Database"), m_database);
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));
  auto* properties = new QWidget;
  auto* propertiesLayout = new QVBoxLayout(properties);
  propertiesLayout->addWidget(group);
  propertiesLayout->addStretch();
  pages->addTab(properties, QStringLiteral("Properties"));
  m_doNotExecute = NewDoNotExecuteBox();
  QWidget* additional = NewOptionsPage(QStringLiteral("Creation options"), QString(), {m_doNotExecute});
  pages->addTab(additional, QStringLiteral("Additional"));
  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  // Entries of the same name in other databases: the database box says which one.
  connect(m_routine, &QComboBox::currentIndexChanged, this, [this](int i) {
    // m_entries runs in step with the combo's items, so index i gives the database of the i-th
    // name; an index out of range clears the field.
    m_database->setText(i >= 0 && i < m_entries.size() ? m_entries.at(i).database : QString());
  });
  TranslateDialog(this);
  // Adding the first item already made index 0 current before the connection existed. Resetting to
  // -1 makes the next call a real change, so the database field is filled even when the index to
  // show is 0. A selected index out of range falls back to 0, and an empty list leaves no index
  // and an empty field.
  m_routine->setCurrentIndex(-1);
  m_routine->setCurrentIndex(selected >= 0 && selected < entries.size() ? selected : 0);
}

TfrmDropProc::TEntry TfrmDropProc::Selected() const {
  const int i = m_routine->currentIndex();
  // With no entry chosen, a default-constructed TEntry comes back.
  return i >= 0 && i < m_entries.size() ? m_entries.at(i) : TEntry();
}

bool TfrmDropProc::DoNotExecute() const { return m_doNotExecute->isChecked(); }
