/*
 * Builds a dialog for one trigger with three pages: Properties holds the name, the read-only table
 * text and the event and timing lists; Statement holds a SQL editor that starts with
 * ObjectSql::DefaultBody(); Additional holds the do-not-execute box. OK follows the name field. A
 * caller constructs the dialog, optionally calls LoadTrigger to refill it from an existing or
 * failed trigger, runs it, then reads Trigger() and DoNotExecute().
 */
#include "ddl/trigger_dialog.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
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

TfrmAddTrigger::TfrmAddTrigger(const QString& tableText, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddTrigger"));
  setWindowTitle(QStringLiteral("Create trigger"));
  auto* pages = new QTabWidget;
  pages->setAccessibleName(QStringLiteral("Pages"));

  m_name = new QLineEdit;
  Named(m_name, "edName", QStringLiteral("Name"));
  // Shows tableText exactly as the caller passed it; it cannot be edited and is not part of
  // Trigger().
  auto* table = new QLineEdit(tableText);
  Named(table, "edTable", QStringLiteral("Table"));
  table->setReadOnly(true);
  m_event = new QComboBox;
  Named(m_event, "cbEvent", QStringLiteral("Trigger event"));
  m_event->addItems(ObjectSql::TriggerEvents());
  m_timing = new QComboBox;
  Named(m_timing, "cbTime", QStringLiteral("Trigger time"));
  m_timing->addItems(ObjectSql::TriggerTimings());
  auto* group = new QGroupBox(QStringLiteral("Properties"));
  auto* groupForm = new QFormLayout(group);
  groupForm->addRow(QStringLiteral("Trigger event"), m_event);
  groupForm->addRow(QStringLiteral("Trigger time"), m_timing);
  auto* properties = new QWidget;
  auto* form = new QFormLayout(properties);
  form->addRow(QStringLiteral("Name"), m_name);
  form->addRow(QStringLiteral("Table"), table);
  form->addRow(group);
  pages->addTab(properties, QStringLiteral("Properties"));

  m_body = NewSqlTextEditor("edStatement", QStringLiteral("Statement"));
  m_body->setText(ObjectSql::DefaultBody());
  pages->addTab(m_body, QStringLiteral("Statement"));

  m_doNotExecute = NewDoNotExecuteBox();
  QWidget* additional = NewOptionsPage(
      QStringLiteral("Options"),
      DoNotExecuteExplanation() + QStringLiteral(". Note than SQL executoin do not save internal trigger data."),
      {m_doNotExecute});
  pages->addTab(additional, QStringLiteral("Additional"));

  auto* buttons = NewOkCancelButtons(this, QStringLiteral("Triggers.htm"));
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  resize(520, 420);
  // Any non-empty text enables OK, including text made only of blanks, since the text is not
  // trimmed here.
  connect(m_name, &QLineEdit::textChanged, this, [this] { m_ok->setEnabled(!m_name->text().isEmpty()); });
  TranslateDialog(this);
  // OK starts off because the name starts empty and no textChanged has fired yet; a later
  // LoadTrigger with a non-empty name turns it on through the lambda above.
  m_ok->setEnabled(false);
}

void TfrmAddTrigger::LoadTrigger(const TStringTrigger& trigger) {
  m_name->setText(trigger.Name);
  // MatchFixedString matches the whole text regardless of letter case, so " insert " finds an item
  // spelled "INSERT". When nothing matches, findText gives -1 and the list is left with no choice,
  // so Trigger() then returns an empty event. An empty Event keeps the current choice.
  if (!trigger.Event.isEmpty())
    m_event->setCurrentIndex(m_event->findText(trigger.Event.trimmed(), Qt::MatchFixedString));
  if (!trigger.Timing.isEmpty())
    m_timing->setCurrentIndex(m_timing->findText(trigger.Timing.trimmed(), Qt::MatchFixedString));
  // The body is put in as given; trimming happens only when Trigger() reads it back.
  m_body->setText(trigger.Statement);
}

TStringTrigger TfrmAddTrigger::Trigger() const {
  TStringTrigger trigger;
  trigger.Name = m_name->text();
  trigger.Event = m_event->currentText();
  trigger.Timing = m_timing->currentText();
  // Only the body is trimmed. Name, event and timing are returned as they stand.
  trigger.Statement = m_body->text().trimmed();
  return trigger;
}

bool TfrmAddTrigger::DoNotExecute() const { return m_doNotExecute->isChecked(); }
