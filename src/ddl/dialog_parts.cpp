/*
 * Builds the parts the structure dialogs share: the "Do not execute SQL" box, an OK/Cancel button
 * box wired to a dialog's accept and reject, an optional Help button that opens a page in the
 * local help folder, and an options page that stacks an optional explanation above the given
 * boxes. Each function returns a new widget without a parent, and the caller adds it to a layout,
 * which reparents it.
 */
#include "ddl/dialog_parts.h"

#include <QVBoxLayout>

#include <QLabel>

#include <QGroupBox>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QUrl>

#include "platform/data_folders.h"

QCheckBox* NewDoNotExecuteBox() {
  auto* box = new QCheckBox(QStringLiteral("Do not execute SQL"));
  box->setObjectName(QStringLiteral("chkDoNotExecute"));
  box->setAccessibleName(QStringLiteral("Do not execute SQL"));
  return box;
}

// The dialog is the context of both connections, so they end when the dialog is destroyed. Only OK
// gets an object name; Cancel gets just an accessible name.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setAccessibleName(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The lambda holds its own copy of the topic, so the caller's string need not outlive the dialog.
QDialogButtonBox* NewOkCancelButtons(QDialog* dialog, const QString& helpTopic) {
  QDialogButtonBox* buttons = NewOkCancelButtons(dialog);
  QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName(QStringLiteral("btnHelp"));
  help->setAccessibleName(QStringLiteral("Help"));
  QObject::connect(help, &QPushButton::clicked, dialog, [helpTopic] { OpenHelpTopic(helpTopic); });
  return buttons;
}

// The path is the help folder, a slash, then the topic, turned into a file URL. The result of
// openUrl is ignored, so a missing page produces no message here.
void OpenHelpTopic(const QString& topic) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(TDataFolders::HelpFolder() + QLatin1Char('/') + topic));
}

QString DoNotExecuteExplanation() {
  return QStringLiteral("This option allows you to generate SQL  for editing instead of execution directly");
}

// The trailing stretch keeps the group at the top of the page. An empty name leaves that widget's
// object name unset.
QWidget* NewOptionsPage(const QString& groupCaption, const QString& explanation, const QList<QWidget*>& boxes,
                        const QString& groupName, const QString& explanationName) {
  auto* options = new QGroupBox(groupCaption);
  if (!groupName.isEmpty()) options->setObjectName(groupName);
  auto* optionsLayout = new QVBoxLayout(options);
  if (!explanation.isEmpty()) {
    auto* text = new QLabel(explanation);
    if (!explanationName.isEmpty()) text->setObjectName(explanationName);
    text->setWordWrap(true);
    optionsLayout->addWidget(text);
  }
  for (QWidget* box : boxes) optionsLayout->addWidget(box);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(options);
  layout->addStretch();
  return page;
}
