/*
 * Builds the dialog that shows one failed statement's error text beside a warning icon, with a
 * "Never show again" check box and a default OK button that accepts it. The constructor lays
 * everything out and then applies translations. NeverShowAgain reports the check box's state at
 * the moment it is called.
 */
#include "shell/sql_error_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/catalog.h"
#include "ui/window_translation.h"

TfrmSqlError::TfrmSqlError(const QString& errorText, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSQLError"));
  setWindowTitle(QStringLiteral("SQL Error"));
  setMinimumSize(534, 161);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  auto* text = new QLabel(errorText, this);
  text->setObjectName(QStringLiteral("lblError"));
  text->setWordWrap(true);
  // Plain text, so markup characters in a server's message are shown as typed rather than read as
  // rich text.
  text->setTextFormat(Qt::PlainText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(icon);
  row->addWidget(text, 1);
  // The message row gets the stretch, so extra height goes to the text while the button row keeps
  // its size.
  layout->addLayout(row, 1);
  auto* bottom = new QHBoxLayout;
  m_neverShow = new QCheckBox(QStringLiteral("Never show again"), this);
  m_neverShow->setObjectName(QStringLiteral("chkNeverShow"));
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(m_neverShow);
  bottom->addStretch(1);
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  // The fixed texts first, then the catalog's, so the catalog's win.
  TranslateDialog(this);
  setWindowTitle(Catalog::Text("cptSQLError"));
  m_neverShow->setText(Catalog::Text("cptNeverShow"));
}

bool TfrmSqlError::NeverShowAgain() const { return m_neverShow->isChecked(); }
