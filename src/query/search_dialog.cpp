/*
 * Builds the search or replace dialog from a TSearchOptions and reads the edited options back. The
 * constructor fills editable combo boxes from the text histories. It adds check boxes for the
 * matching rules and three pairs of exclusive radio buttons for direction, scope and origin. The
 * replace form adds the replacement box and renames OK. Options starts from the options the dialog
 * was built with, so fields the dialog does not show pass through unchanged, and overwrites the
 * rest from the widgets.
 */
#include "query/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// NoInsert keeps Enter from adding the typed text to the list; Options updates the history through
// SqlSearch::Remember instead. setCurrentText runs after addItems so the given text shows even
// when it is not among the items.
QComboBox* TextBox(const QString& text, const QStringList& history, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(history);
  box->setCurrentText(text);
  box->setMinimumContentsLength(30);
  return box;
}

// Two exclusive choices in their own group box (radio buttons are exclusive per parent),
// the second one checked when 'second' is true.
QGroupBox* Pair(const QString& title, const QString& first, QRadioButton** a, const QString& secondText,
                QRadioButton** b, bool second, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(group);
  *a = new QRadioButton(first, group);
  *b = new QRadioButton(secondText, group);
  layout->addWidget(*a);
  layout->addWidget(*b);
  (second ? *b : *a)->setChecked(true);
  return group;
}

}  // namespace

// m_base keeps the incoming options for Options to start from.
TSearchDialog::TSearchDialog(bool replace, const TSearchOptions& o, QWidget* parent)
    : QDialog(parent), m_replace(replace), m_base(o) {
  setObjectName(replace ? QStringLiteral("dlgReplaceText") : QStringLiteral("dlgSearchText"));
  setWindowTitle(replace ? QStringLiteral("Replace text") : QStringLiteral("Search Text"));

  auto* form = new QFormLayout;
  m_text = TextBox(o.text, o.textHistory, this);
  m_text->setObjectName(QStringLiteral("cbSearchText"));
  form->addRow(QStringLiteral("&Search for:"), m_text);
  // Only the replace form creates m_replaceText. Options reads it only when m_replace is set, so
  // it stays null otherwise.
  if (replace) {
    m_replaceText = TextBox(o.replaceText, o.replaceHistory, this);
    m_replaceText->setObjectName(QStringLiteral("cbReplaceText"));
    form->addRow(QStringLiteral("&Replace with:"), m_replaceText);
  }

  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  m_caseSensitive = new QCheckBox(QStringLiteral("C&ase sensitive"), options);
  m_wholeWords = new QCheckBox(QStringLiteral("&Whole words only"), options);
  m_regularExpression = new QCheckBox(QStringLiteral("Regular e&xpression"), options);
  m_caseSensitive->setChecked(o.caseSensitive);
  m_wholeWords->setChecked(o.wholeWords);
  m_regularExpression->setChecked(o.regularExpression);
  for (QCheckBox* box : {m_caseSensitive, m_wholeWords, m_regularExpression}) optionsLayout->addWidget(box);

  auto* grid = new QGridLayout;
  grid->addWidget(options, 0, 0);
  grid->addWidget(Pair(QStringLiteral("Direction"), QStringLiteral("&Forward"), &m_forward, QStringLiteral("&Backward"),
                       &m_backward, o.backwards, this),
                  0, 1);
  // Each pair gets its own group box, which keeps the three choices independent of one another.
  grid->addWidget(Pair(QStringLiteral("Scope"), QStringLiteral("&Global"), &m_global, QStringLiteral("Selected &text"),
                       &m_selected, o.selectionOnly, this),
                  1, 0);
  grid->addWidget(Pair(QStringLiteral("Origin"), QStringLiteral("&Entire scope"), &m_entireScope,
                       QStringLiteral("From &cursor"), &m_fromCaret, o.fromCaret, this),
                  1, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  if (replace) buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Replace &all"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  // Focus starts in the search text with its contents selected, so typing replaces them.
  m_text->setFocus();
  m_text->lineEdit()->selectAll();
}

// Only the second button of each pair is read; unchecked means forward, global and entire scope.
TSearchOptions TSearchDialog::Options() const {
  TSearchOptions o = m_base;
  o.text = m_text->currentText();
  SqlSearch::Remember(&o.textHistory, o.text);
  if (m_replace) {
    o.replaceText = m_replaceText->currentText();
    SqlSearch::Remember(&o.replaceHistory, o.replaceText);
  }
  o.caseSensitive = m_caseSensitive->isChecked();
  o.wholeWords = m_wholeWords->isChecked();
  o.regularExpression = m_regularExpression->isChecked();
  o.backwards = m_backward->isChecked();
  o.selectionOnly = m_selected->isChecked();
  o.fromCaret = m_fromCaret->isChecked();
  return o;
}
