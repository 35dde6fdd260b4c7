/*
 * Shows a running tool's caption and byte progress in a status-bar widget with a Stop button wired
 * to the console runner. Begin sets the caption and shows the widget; the runner's Progress
 * signals rewrite the label, and its Finished signal hides the widget again.
 */
#include "transfer/tool_status.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QStyle>

#include "transfer/console_runner.h"

// C locale, one decimal and SI units, so 1500000 bytes reads "1.5 MB" whatever the user's locale.
QString ByteCountText(qint64 bytes) { return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

TToolStatus::TToolStatus(TConsoleRunner& runner, QWidget* parent)
    : QWidget(parent), m_label(new QLabel), m_stop(new QToolButton) {
  setObjectName(QStringLiteral("ToolStatus"));
  m_label->setObjectName(QStringLiteral("lblToolProgress"));
  m_label->setAccessibleName(QStringLiteral("Tool progress"));
  m_stop->setObjectName(QStringLiteral("btnStopTool"));
  m_stop->setAccessibleName(QStringLiteral("Stop the tool"));
  m_stop->setToolTip(QStringLiteral("Stop the running tool"));
  m_stop->setText(QStringLiteral("Stop"));
  m_stop->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  m_stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_label);
  layout->addWidget(m_stop);
  connect(m_stop, &QToolButton::clicked, &runner, &TConsoleRunner::Stop);
  connect(&runner, &TConsoleRunner::Progress, this, &TToolStatus::ShowProgress);
  connect(&runner, &TConsoleRunner::Finished, this, &QWidget::hide);
  hide();
}

void TToolStatus::Begin(const QString& caption) {
  m_caption = caption;
  m_label->setText(caption);
  show();
}

void TToolStatus::ShowProgress(qint64 done, qint64 total) {
  QString text = m_caption + QStringLiteral(": ") + ByteCountText(done);
  // A total of zero or less counts as unknown and is left out, giving for example "Dump: 1.5 MB".
  if (total > 0) text += QStringLiteral(" of ") + ByteCountText(total);
  m_label->setText(text);
}
