/*
 * Shows the grid's current row as a form with one editor per column, built by type, and keeps the
 * two views in step. Rebuild makes the editors and buttons whenever the grid's columns or
 * writability change; for the same columns it only reloads values. LoadValues fills the editors
 * from the grid's model. Each user change goes through Write into the grid's row buffer. The
 * shared m_loading flag stops filling from counting as an edit, and stops the grid's echo of an
 * edit from being loaded back. Submit, Submit and Next and Reset run only when the grid's command
 * bits allow Post or Cancel.
 */
#include "data/data_form.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "core/commands.h"
#include "data/blob_content.h"
#include "data/data_tree.h"
#include "schema/type_codes.h"

namespace B = DataCommandBits;

namespace {

// Both tests rely on the type codes of each family being contiguous, from TinyBlob to LongBlob and
// from TinyText to LongText.
bool IsBlob(int code) { return code >= TypeCodes::TinyBlob && code <= TypeCodes::LongBlob; }
bool IsText(int code) { return code >= TypeCodes::TinyText && code <= TypeCodes::LongText; }

// The bit editor: one box per bit, the first box the highest bit.
class TBitBoxes final : public QWidget {
 public:
  TBitBoxes(int bits, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // A length of 0 or less still gets one box. With bits = 8, the first box is named "Bit 7" and
    // the last "Bit 0".
    for (int i = 0; i < qMax(1, bits); ++i) {
      auto* box = new QToolButton(this);
      box->setCheckable(true);
      box->setFixedSize(16, 16);
      box->setAccessibleName(QStringLiteral("Bit %1").arg(qMax(1, bits) - 1 - i));
      row->addWidget(box);
      m_boxes << box;
    }
    row->addStretch(1);
  }
  // Returns one digit per box, highest bit first, so its length always equals the box count.
  QString Digits() const {
    QString d;
    for (const QToolButton* b : m_boxes) d += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return d;
  }
  void SetDigits(const QString& digits) {
    // Right-aligned: missing leading digits are 0.
    const QString d = digits.right(m_boxes.size()).rightJustified(m_boxes.size(), QLatin1Char('0'));
    for (int i = 0; i < m_boxes.size(); ++i) m_boxes[i]->setChecked(d[i] == QLatin1Char('1'));
  }
  const QList<QToolButton*>& Boxes() const { return m_boxes; }

 private:
  QList<QToolButton*> m_boxes;
};

// Empty parts are dropped, so "a,,b" gives ["a", "b"] and an empty text gives no members.
QStringList SetMembers(const QString& text) {
  QStringList out;
  for (const QString& m : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) out << m;
  return out;
}

}  // namespace

TDataForm::TDataForm(TDataTree* grid, QWidget* parent) : QScrollArea(parent), m_grid(grid) {
  setObjectName(QStringLiteral("DataForm"));
  setAccessibleName(QStringLiteral("Record form"));
  setWidgetResizable(true);
  // A cell change reloads the values, a cursor move refreshes the buttons (and may rebuild, see
  // UpdateButtons), and a new page rebuilds.
  connect(m_grid, &TDataTree::CellChanged, this, &TDataForm::LoadValues);
  connect(m_grid, &TDataTree::CursorChanged, this, &TDataForm::UpdateButtons);
  connect(m_grid, &TDataTree::DataReady, this, &TDataForm::Rebuild);
  Rebuild();
}

void TDataForm::Rebuild() {
  const QList<TDataColumn>& columns = m_grid->Model()->Columns();
  // The signature is the writable flag ("0" or "1") followed by each column's name and type code.
  // UpdateButtons checks the first character to notice a change in writability.
  QString signature = QString::number(m_grid->Writable());
  for (const TDataColumn& c : columns) signature += QChar(0) + c.name + QChar(1) + QString::number(c.typeCode);
  // The same columns and writability keep the existing editors, so focus and scroll position
  // survive; only the values are refreshed.
  if (signature == m_builtFor && m_body) {
    LoadValues();
    return;
  }
  m_builtFor = signature;
  m_editors.clear();
  m_labels.clear();
  m_captions.clear();
  m_body = new QWidget(this);
  auto* grid = new QGridLayout(m_body);
  const bool writable = m_grid->Writable();
  for (int i = 0; i < columns.size(); ++i) {
    const TDataColumn& c = columns[i];
    // A cell is read-only when the grid is not writable, when the column is auto-increment, or
    // when the column takes no values.
    const bool readOnly = !writable || c.autoIncrement || !c.TakesValues();
    QString caption =
        c.name + QStringLiteral(" (") + (c.typeWord.isEmpty() ? TypeName(c.typeCode) : c.typeWord) + QLatin1Char(')');
    if (c.autoIncrement) caption += QStringLiteral(" autoinc");
    m_captions << caption;
    auto* label = new QLabel(caption, m_body);
    grid->addWidget(label, i, 0, Qt::AlignTop | Qt::AlignLeft);
    m_labels << label;
    QWidget* editor = nullptr;
    // Binary TEXT is handled like a BLOB: it shows a byte count rather than its text.
    if (IsBlob(c.typeCode) || (IsText(c.typeCode) && c.binary)) {
      auto* box = new QWidget(m_body);
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      auto* size = new QLineEdit(box);
      size->setObjectName(QStringLiteral("BlobSize"));
      size->setAccessibleName(c.name);
      size->setReadOnly(true);
      row->addWidget(size, 1);
      // The lambda captures box, row and c by reference, which is safe only because it is called
      // within this loop pass. Each slot captures i by value.
      const auto button = [&](const QString& text, auto slot, bool enabled) {
        auto* b = new QPushButton(text, box);
        b->setAccessibleName(text + QLatin1Char(' ') + c.name);
        b->setEnabled(enabled);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
      };
      button(
          QStringLiteral("Load"), [this, i] { LoadBlob(i); }, !readOnly);
      button(
          QStringLiteral("Save"), [this, i] { SaveBlob(i); }, true);
      button(
          QStringLiteral("Clear"),
          [this, i] {
            // Moves the grid's cursor to this column of the current row first, because the grid's
            // cell commands act on the cell under its cursor. LoadBlob and SaveBlob do the same.
            m_grid->GotoCell(m_grid->CurrentRow(), i);
            m_grid->ClearData();
          },
          !readOnly);
      editor = box;
    } else if (IsText(c.typeCode)) {
      auto* box = new QWidget(m_body);
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      auto* text = new QPlainTextEdit(box);
      text->setAccessibleName(c.name);
      text->setReadOnly(readOnly);
      text->setFixedHeight(80);
      connect(text, &QPlainTextEdit::textChanged, this,
              [this, i, text] { Write(i, m_grid->Model()->ToStored(i, text->toPlainText())); });
      row->addWidget(text, 1);
      auto* load = new QPushButton(QStringLiteral("Load"), box);
      load->setAccessibleName(QStringLiteral("Load ") + c.name);
      load->setEnabled(!readOnly);
      connect(load, &QPushButton::clicked, this, [this, i] { LoadBlob(i); });
      row->addWidget(load, 0, Qt::AlignTop);
      editor = box;
    } else if (c.typeCode == TypeCodes::Enum) {
      auto* list = new QComboBox(m_body);
      list->setAccessibleName(c.name);
      list->addItems(c.members);
      list->setEnabled(!readOnly);
      connect(list, &QComboBox::currentTextChanged, this, [this, i](const QString& text) { Write(i, text); });
      editor = list;
    } else if (c.typeCode == TypeCodes::Set) {
      auto* list = new QListWidget(m_body);
      list->setAccessibleName(c.name);
      for (const QString& m : c.members) {
        auto* item = new QListWidgetItem(m, list);
        item->setFlags(readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
      // Allows 20 pixels per member plus 8, capped at 120. For example, 3 members give 68 pixels
      // and 6 members give 120 instead of 128.
      list->setFixedHeight(qMin(120, 8 + 20 * static_cast<int>(c.members.size())));
      connect(list, &QListWidget::itemChanged, this, [this, i, list] {
        QStringList ticked;
        for (int k = 0; k < list->count(); ++k)
          if (list->item(k)->checkState() == Qt::Checked) ticked << list->item(k)->text();
        Write(i, ticked.join(QLatin1Char(',')));
      });
      editor = list;
    } else if (c.typeCode == TypeCodes::Bit) {
      auto* bits = new TBitBoxes(c.length, m_body);
      bits->setAccessibleName(c.name);
      bits->setMinimumHeight(24);
      for (QToolButton* b : bits->Boxes()) {
        b->setEnabled(!readOnly);
        // A toggle writes the whole digit string, not just the one bit that changed.
        connect(b, &QToolButton::toggled, this, [this, i, bits] { Write(i, bits->Digits()); });
      }
      editor = bits;
    } else {
      auto* line = new QLineEdit(m_body);
      line->setAccessibleName(c.name);
      line->setReadOnly(readOnly);
      // Shown (and typed) through the code-page conversion, as in the grid.
      connect(line, &QLineEdit::textEdited, this,
              [this, i](const QString& text) { Write(i, m_grid->Model()->ToStored(i, text)); });
      editor = line;
    }
    label->setBuddy(editor);
    grid->addWidget(editor, i, 1);
    m_editors << editor;
  }
  auto* buttons = new QHBoxLayout;
  m_submitNext = new QPushButton(QStringLiteral("Submit and Next"), m_body);
  m_submitNext->setAccessibleName(QStringLiteral("Submit and Next"));
  m_submit = new QPushButton(QStringLiteral("Submit"), m_body);
  m_submit->setAccessibleName(QStringLiteral("Submit"));
  m_reset = new QPushButton(QStringLiteral("Reset"), m_body);
  m_reset->setAccessibleName(QStringLiteral("Reset"));
  m_reset->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(m_submitNext, &QPushButton::clicked, this, &TDataForm::SubmitAndNext);
  connect(m_submit, &QPushButton::clicked, this, &TDataForm::Submit);
  connect(m_reset, &QPushButton::clicked, this, &TDataForm::Reset);
  buttons->addWidget(m_submitNext);
  buttons->addWidget(m_submit);
  buttons->addWidget(m_reset);
  buttons->addStretch(1);
  // The buttons take the row after the last column and span both columns. The empty stretching row
  // below pushes everything to the top.
  grid->addLayout(buttons, static_cast<int>(columns.size()), 0, 1, 2);
  grid->setRowStretch(static_cast<int>(columns.size()) + 1, 1);
  grid->setColumnStretch(1, 1);
  // Builds a fresh body on every rebuild and replaces the old one.
  setWidget(m_body);  // deletes the former body
  LoadValues();
  // The new buttons start disabled until they get the grid's current command bits.
  UpdateButtons(m_grid->AvailableCommands());
}

void TDataForm::LoadValues() {
  // The form's own change coming back from the grid: the editors show it already.
  if (!m_body || m_loading) return;
  TDataGridModel* model = m_grid->Model();
  const QList<TDataColumn>& columns = model->Columns();
  // When the editors were built for a different column set, they are left untouched until Rebuild
  // runs.
  if (columns.size() != m_editors.size()) return;
  const int row = m_grid->CurrentRow();
  m_loading = true;
  for (int i = 0; i < columns.size(); ++i) {
    const TDataColumn& c = columns[i];
    QWidget* editor = m_editors[i];
    // none is true when there is no current row or when the model's current cell is NULL.
    const bool none = row < 0 || model->CellNull(i);
    // NULL is told apart from empty text in every kind of editor: its label says so.
    const bool shownNull = row >= 0 && model->data(model->index(row, i + 1), TDataGridModel::NullRole).toBool();
    m_labels[i]->setText(m_captions.value(i) + (shownNull ? QStringLiteral(" = ") + TDataGridModel::NullText()
                                                          : QString()));
    // A new row's cell shows what it gets unless typed into: its default, its key.
    const bool untouched = model->IsNewRow(row) && !model->Buffer().value(i).Changed;
    const QString hint = untouched ? model->data(model->index(row, i + 1), Qt::DisplayRole).toString() : QString();
    const bool nullHint = untouched && hint == TDataGridModel::NullText();
    // Picks the editor text. With no row it is empty. An untouched new-row cell whose hint is the
    // NULL text is also empty. Any other untouched new-row cell shows its hint, and every other
    // cell shows the model's edit text.
    const QString text = row < 0      ? QString()
                         : nullHint   ? QString()
                         : untouched ? hint
                                     : model->data(model->index(row, i + 1), Qt::EditRole).toString();
    const QString placeholder = shownNull || nullHint ? TDataGridModel::NullText() : QString();
    if (IsBlob(c.typeCode) || (IsText(c.typeCode) && c.binary)) {
      auto* size = editor->findChild<QLineEdit*>(QStringLiteral("BlobSize"));
      const qint64 n = none ? 0 : model->CellSize(i);
      // For a non-NULL cell the size line shows, for example, "BLOB data - 0 Bytes" when there is
      // no current row, since n is then 0.
      size->setText(shownNull || nullHint ? TDataGridModel::NullText() : QStringLiteral("BLOB data - %1 Bytes").arg(n));
    } else if (IsText(c.typeCode)) {
      auto* edit = editor->findChild<QPlainTextEdit*>();
      const QString value = none ? QString() : model->Converted(i, m_grid->DecodeBytes(model->CellBytes(i, true)));
      // The text is set only when it differs, which avoids resetting the cursor inside the editor.
      if (edit->toPlainText() != value) edit->setPlainText(value);
      edit->setPlaceholderText(placeholder);
    } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
      // NULL, and a text that is no member, select nothing.
      list->setCurrentIndex(row < 0 ? 0 : shownNull ? -1 : list->findText(text));
      list->setPlaceholderText(placeholder);
    } else if (auto* set = qobject_cast<QListWidget*>(editor)) {
      const QStringList ticked = SetMembers(text);
      for (int k = 0; k < set->count(); ++k)
        set->item(k)->setCheckState(ticked.contains(set->item(k)->text()) ? Qt::Checked : Qt::Unchecked);
    } else if (auto* bits = dynamic_cast<TBitBoxes*>(editor)) {
      bits->SetDigits(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      if (line->text() != text) line->setText(text);
      line->setPlaceholderText(placeholder);
    }
  }
  m_loading = false;
}

void TDataForm::Write(int column, const QString& text) {
  if (m_loading || m_grid->CurrentRow() < 0) return;
  // SetCellText makes the grid report the change, which calls LoadValues. The flag makes that call
  // return early and also blocks the editors' own change signals.
  m_loading = true;  // the grid's echo of this change is not loaded back
  m_grid->SetCellText(column, text);
  m_loading = false;
}

void TDataForm::LoadBlob(int column) {
  if (m_grid->CurrentRow() < 0) return;
  m_grid->GotoCell(m_grid->CurrentRow(), column);
  m_grid->LoadData();
}

void TDataForm::SaveBlob(int column) {
  if (m_grid->CurrentRow() < 0) return;
  m_grid->GotoCell(m_grid->CurrentRow(), column);
  m_grid->SaveData();
}

void TDataForm::FocusColumn(int column) {
  QWidget* editor = m_editors.value(column);
  if (!editor) return;
  // A box of several controls (BLOB, TEXT, BIT) takes the focus in its first one.
  QWidget* target = editor;
  // Plain container widgets default to NoFocus, so the first child that accepts focus is used
  // instead, such as the size line or the text box.
  if (editor->focusPolicy() == Qt::NoFocus)
    for (QWidget* child : editor->findChildren<QWidget*>())
      if (child->focusPolicy() != Qt::NoFocus) {
        target = child;
        break;
      }
  target->setFocus();
  ensureWidgetVisible(editor);
}

void TDataForm::ShowColumn(int column) {
  if (QWidget* editor = m_editors.value(column)) ensureWidgetVisible(editor);
}

void TDataForm::UpdateButtons(quint16 available) {
  // "Edit" turned on or off: the editors are made again, writable or not.
  if (m_body && !m_builtFor.startsWith(QString::number(m_grid->Writable()))) {
    Rebuild();
    return;
  }
  // Nothing to update before the first Rebuild has created the buttons.
  if (!m_submit) return;
  m_submit->setEnabled(available & B::Post);
  m_reset->setEnabled(available & B::Cancel);
  m_submitNext->setEnabled((available & B::Post) && (available & B::Next));
}

void TDataForm::Submit() {
  if (m_grid->AvailableCommands() & B::Post) m_grid->Post(true);
}

void TDataForm::SubmitAndNext() {
  // The row is read before posting, and the form moves on only if the post succeeds and a next row
  // exists. On the last row it stays put.
  const int row = m_grid->CurrentRow();
  if (!(m_grid->AvailableCommands() & B::Post) || !m_grid->Post(true)) return;
  if (row + 1 < m_grid->Model()->RowCount()) m_grid->GotoRow(row + 1);
}

void TDataForm::Reset() {
  if (m_grid->AvailableCommands() & B::Cancel) m_grid->Cancel();
}
