/*
 * Lists the user datatypes so one can be picked, and previews the chosen one as a single line. The
 * constructor keeps the datatypes only when no error was given. When none are kept, one disabled
 * message row is shown instead. Every change of row runs UpdateChoice, which bases OK and the
 * preview on Chosen(); Chosen() maps the current row onto the kept list.
 */
#include "ddl/user_datatype_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ddl/dialog_parts.h"
#include "ui/window_translation.h"

// From is trimmed and upper-cased. Values are trimmed and put in parentheses only when they are
// non-empty. Default is quoted as it stands. For example, From "varchar", Values " 40 " and
// NotNull give "VARCHAR(40) NOT NULL".
QString DatatypePreview(const TUserDatatype& d) {
  QString text = d.From.trimmed().toUpper();
  const QString values = d.Values.trimmed();
  if (!values.isEmpty()) text += QLatin1Char('(') + values + QLatin1Char(')');
  if (d.Unsigned) text += QStringLiteral(" UNSIGNED");
  if (d.Zerofill) text += QStringLiteral(" ZEROFILL");
  if (d.NotNull) text += QStringLiteral(" NOT NULL");
  if (!d.Default.isEmpty()) text += QStringLiteral(" DEFAULT '") + d.Default + QLatin1Char('\'');
  return text;
}

TfrmGetUserVar::TfrmGetUserVar(const QList<TUserDatatype>& datatypes, const QString& error, QWidget* parent)
    : QDialog(parent), m_datatypes(error.isEmpty() ? datatypes : QList<TUserDatatype>()) {
  setObjectName(QStringLiteral("frmGetUserVar"));
  setWindowTitle(QStringLiteral("User defined datatype"));
  m_list = new QListWidget;
  m_list->setObjectName(QStringLiteral("lbTypes"));
  m_list->setAccessibleName(QStringLiteral("User defined datatypes"));
  m_preview = new QLabel;
  m_preview->setObjectName(QStringLiteral("lblPreview"));
  m_preview->setAccessibleName(QStringLiteral("Preview"));
  m_preview->setTextFormat(Qt::PlainText);
  if (m_datatypes.isEmpty()) {
    // The message is the only entry, and it cannot be chosen.
    auto* item =
        new QListWidgetItem(error.isEmpty() ? QStringLiteral("No user defined datatypes available") : error, m_list);
    item->setFlags(Qt::NoItemFlags);
  } else {
    for (const TUserDatatype& d : m_datatypes) m_list->addItem(d.Name);
  }
  auto* buttons = NewOkCancelButtons(this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_preview);
  layout->addWidget(buttons);
  connect(m_list, &QListWidget::currentRowChanged, this, &TfrmGetUserVar::UpdateChoice);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
    // The disabled message row leaves OK off, so double-clicking it does nothing.
    if (m_ok->isEnabled()) accept();
  });
  // Choosing row 0 emits currentRowChanged. UpdateChoice is still called below, because with an
  // empty list no signal fires and OK must start off.
  if (!m_datatypes.isEmpty()) m_list->setCurrentRow(0);
  UpdateChoice();
  TranslateDialog(this);
  resize(360, 300);
}

const TUserDatatype* TfrmGetUserVar::Chosen() const {
  const int row = m_list->currentRow();
  // Row -1 gives nullptr. So does the message row: it is row 0 while m_datatypes is empty, which
  // puts it out of range.
  return row >= 0 && row < m_datatypes.size() ? &m_datatypes.at(row) : nullptr;
}

void TfrmGetUserVar::UpdateChoice() {
  const TUserDatatype* chosen = Chosen();
  m_ok->setEnabled(chosen != nullptr);
  m_preview->setText(chosen ? DatatypePreview(*chosen) : QString());
}
