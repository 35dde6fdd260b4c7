/*
 * Shows whether the invoking user has an entry in one path's access list and, on OK, gives that
 * user full access to the path and everything below it. The constructor builds fixed-position
 * widgets, applies caption translations and then reads the object's state. ShowObjectState turns
 * the result of Acl::ReadState into a mode. PressOk and PressCancel act on that mode: in Ready, OK
 * starts RunUpdate, which runs the grant on the GUI thread and pumps events between entries so the
 * Cancel button, relabelled Abort, can set m_abort. After a run the mode is Finished, OK closes
 * the window, and m_exitCode holds the result.
 */
#include "grantwell/access_form.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "grantwell/acl_tree.h"
#include "grantwell/result_flag.h"

namespace {

// Pixel width to which paths are elided, a little under the name label's 476 so the text fits.
constexpr int kNameWidth = 460;

// Every button sits on the same row at y 120 with the same size, and x picks the column. The
// object name is what Translate looks up.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAccessibleName(caption);
  button->setGeometry(x, 120, 100, 29);
  return button;
}

// The colour is a style-sheet colour name such as "navy".
void SetColoured(QLabel* label, const QString& text, const char* colour) {
  label->setText(text);
  label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
}

}  // namespace

TAccessForm::TAccessForm(const QString& path, const TGrantwellTexts& texts, QWidget* parent)
    : QDialog(parent), m_path(path), m_texts(texts) {
  setObjectName(QStringLiteral("AccessForm"));
  setWindowTitle(QStringLiteral("Update access"));
  setFixedSize(560, 158);
  m_image = new QLabel(this);
  m_image->setObjectName(QStringLiteral("Image1"));
  m_image->setAccessibleName(QStringLiteral("Object icon"));
  m_image->setGeometry(12, 16, 48, 48);
  m_name = new QLabel(this);
  m_name->setObjectName(QStringLiteral("LabelName"));
  m_name->setAccessibleName(QStringLiteral("Object"));
  m_name->setGeometry(72, 16, 476, 17);
  m_owner = new QLabel(QStringLiteral("Entry"), this);
  m_owner->setObjectName(QStringLiteral("LabelOwner"));
  m_owner->setGeometry(72, 44, 38, 17);
  m_entry = new QLineEdit(this);
  m_entry->setObjectName(QStringLiteral("Edit1"));
  m_entry->setAccessibleName(QStringLiteral("Access entry"));
  m_entry->setReadOnly(true);
  m_entry->setEnabled(false);
  m_entry->setGeometry(112, 40, 433, 25);
  m_owner->setBuddy(m_entry);
  m_result = new QLabel(this);
  m_result->setObjectName(QStringLiteral("Label3"));
  m_result->setAccessibleName(QStringLiteral("Result"));
  m_result->setWordWrap(true);
  m_result->setGeometry(12, 72, 537, 41);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("ProgressBar1"));
  m_progress->setAccessibleName(QStringLiteral("Progress"));
  m_progress->setGeometry(12, 80, 533, 21);
  m_progress->hide();
  m_details = MakeButton(this, "Button1", QStringLiteral("Details"), 12);
  m_cancel = MakeButton(this, "Button2", m_texts.cancel, 340);
  m_ok = MakeButton(this, "Button3", QStringLiteral("OK"), 448);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &TAccessForm::PressOk);
  connect(m_cancel, &QPushButton::clicked, this, &TAccessForm::PressCancel);
  // The state is read again on each click rather than kept from ShowObjectState, so after an
  // update the list shows the current entries. The details dialog is modal and is destroyed when
  // exec returns.
  connect(m_details, &QPushButton::clicked, this, [this] {
    const Acl::State state = Acl::ReadState(m_path.toStdString(), InvokingUser());
    QDialog view(this);
    view.setObjectName(QStringLiteral("DetailsForm"));
    view.setWindowTitle(QStringLiteral("Details"));
    auto* layout = new QVBoxLayout(&view);
    auto* text = new QPlainTextEdit(QString::fromStdString(Acl::StateText(m_path.toStdString(), state)), &view);
    text->setObjectName(QStringLiteral("memoDetails"));
    text->setAccessibleName(QStringLiteral("Access list"));
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &view);
    connect(buttons, &QDialogButtonBox::rejected, &view, &QDialog::reject);
    layout->addWidget(buttons);
    view.exec();
  });
  // Translate runs first so that the texts ShowObjectState and SetCloseRole set on the name label
  // and the OK button replace any translated captions for those controls.
  Translate();
  ShowObjectState();
}

// Only keys of the form "Control.Caption" apply, with the suffix matched case-insensitively. Keys
// with no dot or a leading dot are skipped. "@SELF" names the window; otherwise a QLabel with that
// object name is tried before a QPushButton, so "Button1.Caption" renames the Details button.
void TAccessForm::Translate() {
  for (auto it = m_texts.translations.cbegin(); it != m_texts.translations.cend(); ++it) {
    const qsizetype dot = it.key().indexOf(QLatin1Char('.'));
    if (dot <= 0 || it.key().mid(dot + 1).compare(QLatin1String("Caption"), Qt::CaseInsensitive) != 0) continue;
    const QString control = it.key().left(dot);
    if (control == QLatin1String("@SELF")) {
      setWindowTitle(it.value());
    } else if (auto* label = findChild<QLabel*>(control)) {
      label->setText(it.value());
    } else if (auto* button = findChild<QPushButton*>(control)) {
      button->setText(it.value());
      button->setAccessibleName(it.value());
    }
  }
}

void TAccessForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag is written as false only on the first show, so showing the window again cannot
  // overwrite the true written after a successful update.
  if (m_flagWritten) return;
  m_flagWritten = true;
  WriteResultFlag(false);
}

void TAccessForm::SetIcon(int standardPixmap) {
  m_image->setPixmap(style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardPixmap)).pixmap(48, 48));
}

// Cancel is disabled, but its caption goes back from Abort to the cancel text.
void TAccessForm::SetCloseRole() {
  m_ok->setText(m_texts.Msg("btnCloseCaption"));
  m_ok->setAccessibleName(m_ok->text());
  m_cancel->setEnabled(false);
  m_cancel->setText(m_texts.cancel);
}

void TAccessForm::ShowObjectState() {
  const Acl::State state = Acl::ReadState(m_path.toStdString(), InvokingUser());
  const QString account = InvokingUserName();
  // An empty path is treated like a missing object.
  if (m_path.isEmpty() || state.kind == Acl::Kind::NotFound) {
    m_mode = Mode::NotFound;
    m_details->setEnabled(false);
    SetCloseRole();
    m_name->setText(m_texts.Msg("msgObjectNotFound"));
    m_entry->setText(m_texts.Msg("txtNotAvailable"));
    SetColoured(m_result, m_texts.Msg("msgAccessObjectNotFound"), "maroon");
    SetIcon(QStyle::SP_MessageBoxCritical);
    return;
  }
  m_name->setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, kNameWidth));
  m_name->setToolTip(m_path);
  if (state.kind == Acl::Kind::NotAvailable) {
    m_mode = Mode::NotAvailable;
    m_details->setEnabled(false);
    SetCloseRole();
    m_entry->setText(m_texts.Msg("txtNotAvailable"));
    SetColoured(m_result, m_texts.Msg("msgAccessInfoNotAvailable"), "navy");
    SetIcon(QStyle::SP_MessageBoxInformation);
    return;
  }
  // A call made after a completed run keeps Finished, so OK stays in its close role.
  if (m_mode != Mode::Finished) m_mode = Mode::Ready;
  m_image->setPixmap(QFileIconProvider().icon(QFileInfo(m_path)).pixmap(48, 48));
  m_details->setEnabled(true);
  m_entry->setText(QString::fromStdString(state.entry));
  // An empty entry means the user matched neither the owner entry nor a named user entry.
  if (!state.entry.empty()) {
    SetColoured(m_result, m_texts.Msg("msgIsObjectOwner", account), "navy");
  } else {
    SetColoured(m_result, m_texts.Msg("msgNotObjectOwner", account), "maroon");
    m_entry->setText(m_texts.Msg("txtNotAvailable"));
  }
}

// While Running the press is ignored, so a repeated call cannot start a second walk.
void TAccessForm::PressOk() {
  if (m_mode == Mode::Ready)
    RunUpdate();
  else if (m_mode != Mode::Running)
    close();
}

void TAccessForm::PressCancel() {
  // While Running, Cancel only sets the flag that the progress callback returns. The walk stops at
  // the next entry, and RunUpdate does the rest.
  if (m_mode == Mode::Running) {
    m_abort = true;
    return;
  }
  // In NotFound, NotAvailable and Finished, Cancel is disabled and a call does nothing.
  if (m_mode != Mode::Ready) return;
  m_exitCode = geCancelled;
  close();
}

void TAccessForm::RunUpdate() {
  m_mode = Mode::Running;
  // Reset for this run so that a value left from an earlier state cannot leak into it.
  m_exitCode = geOk;
  m_abort = false;
  m_result->hide();
  m_ok->setEnabled(false);
  m_details->setEnabled(false);
  m_cancel->setText(m_texts.abort);
  m_cancel->setAccessibleName(m_texts.abort);
  m_progress->show();
  // Counts only the entries below the object, so a file gives 0.
  const long total = Acl::CountEntries(m_path.toStdString());
  long processed = 0;
  // QProgressBar takes int, so large counts are clamped. A total of 0 gives a 0..0 range, which Qt
  // draws as a busy bar.
  m_progress->setRange(0, static_cast<int>(std::min<long>(total, INT_MAX)));
  m_progress->setValue(0);
  const Acl::Outcome outcome =
      Acl::GrantFullAccess(m_path.toStdString(), InvokingUser(), [&](const std::string& entry) {
        ++processed;
        m_name->setText(fontMetrics().elidedText(QString::fromStdString(entry), Qt::ElideMiddle, kNameWidth));
        m_progress->setValue(static_cast<int>(std::min<long>(processed, INT_MAX)));
        // For example, 3 of 8 entries gives 37.5, which nearbyint rounds to 38 under the default
        // rounding mode. With no entries counted the title shows 100.
        const double percent = total > 0 ? 100.0 * static_cast<double>(processed) / static_cast<double>(total) : 100.0;
        setWindowTitle(m_texts.Msg("msgProgressPercentage", QString::number(std::nearbyint(percent))));
        emit Progressed(processed, total);
        // The window repaints and the Abort button is read between entries.
        QApplication::processEvents();
        // Returning false makes GrantBelow mark the outcome as aborted and stop walking.
        return !m_abort;
      });
  m_progress->hide();
  m_result->show();
  m_ok->setEnabled(true);
  m_mode = Mode::Finished;
  // Failures below the object alone (objectDone true, allDone false, not aborted) keep geOk but
  // still take the error branch below.
  if (!outcome.objectDone || outcome.aborted) m_exitCode = geFailed;
  if (outcome.aborted) {
    setWindowTitle(m_texts.Msg("btnUserAbortedCaption"));
    SetIcon(QStyle::SP_MessageBoxInformation);
  } else if (!outcome.allDone) {
    setWindowTitle(m_texts.Msg("btnErrorCaption"));
    SetIcon(QStyle::SP_MessageBoxCritical);
    // Only the first error recorded during the walk appears here.
    m_result->setToolTip(QString::fromStdString(outcome.error));
  } else {
    // The state is read again to show the new entry. The mode is already Finished, so it stays
    // Finished.
    ShowObjectState();
    setWindowTitle(m_texts.Msg("btnDoneCaption"));
    SetColoured(m_result, m_texts.Msg("msgAccessUpdated", InvokingUserName()), "navy");
    WriteResultFlag(true);
  }
  // Every outcome ends with OK as Close and Cancel disabled.
  SetCloseRole();
}
