/*
 * Builds the data grid's in-place cell editors and moves text between them and the model.
 * createEditor picks a widget by the type of the page column (model column minus one),
 * setEditorData fills it from the cell's EditRole text, and setModelData writes back only when the
 * user changed something, each editor keeping its own marker of change: the combo's opening index
 * in a property, TSetEditor's flag, the document's modified state or QLineEdit::isModified. The
 * type filters come from FilterOf and serve both the line editor's validator and Accepts.
 * updateEditorGeometry lets multi-line editors grow past the cell.
 */
#include "data/data_cell_editor.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "data/data_grid_model.h"
#include "schema/type_codes.h"
#include "settings/app_settings.h"

namespace {

// The ranges rely on the order of the TypeCodes values: the integer types lie between TinyInt and
// BigInt, and the boolean and year types are added one by one.
bool IsIntegerLike(int code) {
  return (code >= TypeCodes::TinyInt && code <= TypeCodes::BigInt) || code == TypeCodes::Bool ||
         code == TypeCodes::Boolean || code == TypeCodes::Year;
}
bool IsFloatLike(int code) { return code >= TypeCodes::Real && code <= TypeCodes::Numeric; }
bool IsDateLike(int code) { return code >= TypeCodes::Date && code <= TypeCodes::DateTime; }
// Types whose typed text is checked against the column length; BIT counts here too.
bool WatchesLength(int code) {
  return code == TypeCodes::Char || code == TypeCodes::VarChar || code == TypeCodes::Binary ||
         code == TypeCodes::VarBinary || code == TypeCodes::Bit;
}

// The entry an ENUM list was opened at (a property of the list).
const char* const kOpenedAt = "openedAt";

// NULL typed in capitals sets the cell to NULL, so every filter lets it through.
const QString kNullWord = QStringLiteral("NULL");

// Each pattern has a second branch matching every prefix of NULL ("", "N", "NU", "NUL", "NULL"),
// so the validator, which sees the text after each key, lets NULL be typed letter by letter. For
// floats "-1,5e+" passes: minus, digits, comma as decimal point, exponent sign with no digits yet.
// An empty QRegularExpression has an empty pattern, which callers read as no filter.
QRegularExpression FilterOf(int code) {
  if (IsIntegerLike(code)) return QRegularExpression(QStringLiteral("^-?[0-9]*$|^N(U(LL?)?)?$"));
  if (IsFloatLike(code))
    return QRegularExpression(QStringLiteral("^-?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]*)?$|^N(U(LL?)?)?$"));
  if (IsDateLike(code)) return QRegularExpression(QStringLiteral("^[0-9: .-]*$|^N(U(LL?)?)?$"));
  if (code == TypeCodes::Bit) return QRegularExpression(QStringLiteral("^[01]*$|^N(U(LL?)?)?$"));
  return QRegularExpression();
}

}  // namespace

// The line edit and the "..." button share a row without margins. The list is a child of this
// widget but becomes its own popup window, and focus is passed on to the line edit.
TSetEditor::TSetEditor(const QStringList& members, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_list(new QListWidget(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_edit->setFrame(false);
  m_edit->setAccessibleName(QStringLiteral("Set values"));
  row->addWidget(m_edit, 1);
  auto* more = new QToolButton(this);
  more->setText(QStringLiteral("..."));
  more->setAccessibleName(QStringLiteral("Set values"));
  // Clicking "..." leaves the focus in the line edit.
  more->setFocusPolicy(Qt::NoFocus);
  row->addWidget(more);
  setFocusProxy(m_edit);
  // The check list is a popup: a click outside it closes it.
  m_list->setWindowFlags(Qt::Popup);
  m_list->setAccessibleName(QStringLiteral("Members"));
  for (const QString& m : members) {
    auto* item = new QListWidgetItem(m, m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Every tick rebuilds the whole text from the ticked items in list order, not in the order they
  // were typed, and marks the editor changed. ShowList blocks these signals while it syncs the
  // ticks, so opening the list is not a change.
  connect(m_list, &QListWidget::itemChanged, this, [this] {
    QStringList ticked;
    for (int i = 0; i < m_list->count(); ++i)
      if (m_list->item(i)->checkState() == Qt::Checked) ticked << m_list->item(i)->text();
    m_edit->setText(ticked.join(QLatin1Char(',')));
    m_changed = true;
  });
  connect(m_edit, &QLineEdit::textEdited, this, [this] { m_changed = true; });
  // A click on the text of a member ticks it too.
  connect(m_list, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(more, &QToolButton::clicked, this, &TSetEditor::ShowList);
  m_edit->installEventFilter(this);
}

QString TSetEditor::Text() const { return m_edit->text(); }

void TSetEditor::SetText(const QString& text) {
  m_edit->setText(text);
  m_changed = false;
}

// Members are matched by exact text after splitting on commas, with empty parts skipped, so "a, b"
// does not tick a member "b". The height is between 1 and 12 rows plus 6 pixels: 3 members give 3
// rows, 20 give 12. The width is at least 160. The popup is a top-level window, so it is placed in
// global coordinates just below the editor.
void TSetEditor::ShowList() {
  const QStringList ticked = m_edit->text().split(QLatin1Char(','), Qt::SkipEmptyParts);
  const QSignalBlocker quiet(m_list);
  for (int i = 0; i < m_list->count(); ++i)
    m_list->item(i)->setCheckState(ticked.contains(m_list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
  const int rows = qMin(12, qMax(1, m_list->count()));
  m_list->resize(qMax(width(), 160), rows * m_list->sizeHintForRow(0) + 6);
  m_list->move(mapToGlobal(QPoint(0, height())));
  m_list->show();
  m_list->setFocus();
}

// A double click on the text opens the list and is consumed, so the line edit does not handle it
// as well.
bool TSetEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::MouseButtonDblClick) {
    ShowList();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// With no filter for the type, any text is accepted.
bool TDataCellDelegate::Accepts(int typeCode, const QString& text) {
  const QRegularExpression filter = FilterOf(typeCode);
  if (filter.pattern().isEmpty()) return true;
  return filter.match(text).hasMatch();
}

// Model column 0 is no page column, so page column = model column - 1. Columns outside the page
// get Qt's default editor. ENUM and SET columns with no members fall through to the line editor.
QWidget* TDataCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  const int column = index.column() - 1;
  if (column < 0 || column >= m_columns.size()) return QStyledItemDelegate::createEditor(parent, option, index);
  const TDataColumn& c = m_columns[column];
  if (c.typeCode == TypeCodes::Enum && !c.members.isEmpty()) {
    auto* list = new QComboBox(parent);
    list->setAccessibleName(QStringLiteral("Select value"));
    list->addItems(c.members);
    return list;
  }
  if (c.typeCode == TypeCodes::Set && !c.members.isEmpty()) {
    auto* set = new TSetEditor(c.members, parent);
    set->setAccessibleName(c.name);
    return set;
  }
  // Text with line breaks gets several lines when multi-line input is on.
  const bool textual = c.typeCode == TypeCodes::Char || c.typeCode == TypeCodes::VarChar ||
                       c.typeCode == TypeCodes::Binary || c.typeCode == TypeCodes::VarBinary;
  // Binary types count as text here too. The multi-line editor is chosen only when the current
  // value already holds a line break.
  if (textual && Settings().allowMultilineInput && index.data(Qt::EditRole).toString().contains(QLatin1Char('\n'))) {
    auto* lines = new QPlainTextEdit(parent);
    lines->setAccessibleName(c.name);
    lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return lines;
  }
  auto* edit = new QLineEdit(parent);
  edit->setAccessibleName(c.name);
  edit->setFrame(false);
  const QRegularExpression filter = FilterOf(c.typeCode);
  if (!filter.pattern().isEmpty()) edit->setValidator(new QRegularExpressionValidator(filter, edit));
  // The type name and length are captured by value, so the check does not read m_columns later.
  // While the text is too long, ExceedSize is sent on every change. For example, VARCHAR(5) with
  // "abcdef" turns red and sends (name, 5, 6). The exact word NULL is never counted as too long.
  if (WatchesLength(c.typeCode) && c.length > 0) {
    const QString typeName = TypeName(c.typeCode);
    const int length = c.length;
    connect(edit, &QLineEdit::textChanged, edit, [this, edit, typeName, length](const QString& text) {
      const bool over = text.size() > length && text != kNullWord;
      edit->setStyleSheet(over ? QStringLiteral("color: red") : QString());
      if (over) emit ExceedSize(typeName, length, static_cast<int>(text.size()));
    });
  }
  return edit;
}

void TDataCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    // NULL, or a text that is no member, selects nothing.
    const int at = index.data(TDataGridModel::NullRole).toBool() ? -1 : list->findText(text);
    list->setCurrentIndex(at);
    // Kept so that setModelData can tell whether the selection moved.
    list->setProperty(kOpenedAt, at);
    return;
  }
  if (auto* set = qobject_cast<TSetEditor*>(editor)) {
    set->SetText(text);
    return;
  }
  if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
    lines->setPlainText(text);
    // Only typing after this point counts as a change.
    lines->document()->setModified(false);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // The fetched text goes in whole, even where the filter would refuse it.
    const QValidator* validator = edit->validator();
    // The same validator object is put back afterwards. QLineEdit::setText also clears isModified,
    // which setModelData relies on.
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TDataCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // Only what the user changed is written back.
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    // Nothing selected, or the entry it opened at, writes nothing, so a NULL cell opened and
    // closed stays NULL.
    if (list->currentIndex() < 0 || list->currentIndex() == list->property(kOpenedAt).toInt()) return;
    model->setData(index, list->currentText(), Qt::EditRole);
    return;
  }
  if (auto* set = qobject_cast<TSetEditor*>(editor)) {
    if (set->Changed()) model->setData(index, set->Text(), Qt::EditRole);
    return;
  }
  if (auto* lines = qobject_cast<QPlainTextEdit*>(editor)) {
    if (lines->document()->isModified()) model->setData(index, lines->toPlainText(), Qt::EditRole);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    if (!edit->isModified()) return;
    QString text = edit->text();
    // The same column mapping as in createEditor. Every comma is replaced, not only the first.
    const int column = index.column() - 1;
    // A comma typed into a floating-point cell is its decimal point.
    if (column >= 0 && column < m_columns.size() && IsFloatLike(m_columns[column].typeCode))
      text.replace(QLatin1Char(','), QLatin1Char('.'));
    model->setData(index, text, Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void TDataCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  // Several lines reach below the cell.
  if (qobject_cast<QPlainTextEdit*>(editor)) {
    // At least five text lines plus 8 pixels high and 240 wide: a font 16 pixels high gives 88.
    QRect r = option.rect;
    r.setHeight(qMax(r.height(), option.fontMetrics.height() * 5 + 8));
    r.setWidth(qMax(r.width(), 240));
    editor->setGeometry(r);
  }
}
