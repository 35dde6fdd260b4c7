#include "data/data_cell_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "schema/type_codes.h"

namespace {

bool IsIntegerLike(int code) {
  return (code >= TypeCodes::TinyInt && code <= TypeCodes::BigInt) || code == TypeCodes::Bool ||
         code == TypeCodes::Boolean || code == TypeCodes::Year;
}
bool IsFloatLike(int code) { return code >= TypeCodes::Real && code <= TypeCodes::Numeric; }
bool IsDateLike(int code) { return code >= TypeCodes::Date && code <= TypeCodes::DateTime; }
bool WatchesLength(int code) {
  return code == TypeCodes::Char || code == TypeCodes::VarChar || code == TypeCodes::Binary ||
         code == TypeCodes::VarBinary || code == TypeCodes::Bit;
}

// NULL typed in capitals sets the cell to NULL, so every filter lets it through.
const QString kNullWord = QStringLiteral("NULL");

QRegularExpression FilterOf(int code) {
  if (IsIntegerLike(code)) return QRegularExpression(QStringLiteral("^-?[0-9]*$|^N(U(LL?)?)?$"));
  if (IsFloatLike(code))
    return QRegularExpression(QStringLiteral("^-?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]*)?$|^N(U(LL?)?)?$"));
  if (IsDateLike(code)) return QRegularExpression(QStringLiteral("^[0-9: .-]*$|^N(U(LL?)?)?$"));
  if (code == TypeCodes::Bit) return QRegularExpression(QStringLiteral("^[01]*$|^N(U(LL?)?)?$"));
  return QRegularExpression();
}

}  // namespace

bool TDataCellDelegate::Accepts(int typeCode, const QString& text) {
  const QRegularExpression filter = FilterOf(typeCode);
  if (filter.pattern().isEmpty()) return true;
  return filter.match(text).hasMatch();
}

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
  auto* edit = new QLineEdit(parent);
  edit->setAccessibleName(c.name);
  edit->setFrame(false);
  const QRegularExpression filter = FilterOf(c.typeCode);
  if (!filter.pattern().isEmpty()) edit->setValidator(new QRegularExpressionValidator(filter, edit));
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
    const int at = list->findText(text);
    list->setCurrentIndex(at >= 0 ? at : 0);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // The fetched text goes in whole, even where the filter would refuse it.
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TDataCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, list->currentText(), Qt::EditRole);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    QString text = edit->text();
    const int column = index.column() - 1;
    // A comma typed into a floating-point cell is its decimal point.
    if (column >= 0 && column < m_columns.size() && IsFloatLike(m_columns[column].typeCode))
      text.replace(QLatin1Char(','), QLatin1Char('.'));
    model->setData(index, text, Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}
