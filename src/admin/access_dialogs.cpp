/*
 * Builds the command-link dialogs that offer to repair file and folder rights, and runs the access
 * helper when one is chosen. TfrmVistaDialog lays out one button per choice and records the id of
 * the clicked one. CheckDataDirectory and OfferFileAccessFix fill it with catalog texts, exec it,
 * and hand the chosen folder or file to RunAccessHelper, which launches the helper program and
 * waits for it. InstallFileAccessFix registers a callback that shows the file dialog only when
 * IsAccessDenied holds. Data folders the user chose to ignore are kept in one process-wide list
 * that CheckDataDirectory both reads and extends.
 */
#include "admin/access_dialogs.h"

#include "ui/file_access.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "admin/rights_launch.h"
#include "core/catalog.h"
#include "ui/task_dialog.h"

namespace {

// A function-local static, so the list is built on first use and lasts the whole process; this
// file only appends to it, so an ignored folder stays silent until exit.
QStringList& IgnoredDataFolders() {
  static QStringList folders;
  return folders;
}

// NoIcon, Information and any other value fall back to the information pixmap.
QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

}  // namespace

// The style's shield comes first; when the style has none (a null icon), the theme's
// "security-high" is used, which can itself be null.
QIcon ShieldIcon() {
  QIcon shield = QApplication::style()->standardIcon(QStyle::SP_VistaShield);
  if (shield.isNull()) shield = QIcon::fromTheme(QStringLiteral("security-high"));
  return shield;
}

TfrmVistaDialog::TfrmVistaDialog(QWidget* parent, const QString& title, QMessageBox::Icon icon,
                                 const QString& instruction, const QString& content, const QString& details,
                                 const QList<TCommandLink>& links)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmVistaDialog"));
  setWindowTitle(title);
  setMinimumWidth(640);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(PixmapOf(icon)).pixmap(32, 32));
  picture->setAccessibleName(QStringLiteral("Icon"));
  head->addWidget(picture, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  auto* main = new QLabel(instruction, this);
  QFont big = main->font();
  big.setBold(true);
  main->setFont(big);
  main->setObjectName(QStringLiteral("lblInstruction"));
  main->setAccessibleName(instruction);
  auto* body = new QLabel(content, this);
  body->setObjectName(QStringLiteral("lblContent"));
  body->setWordWrap(true);
  // Plain text, so paths or catalog texts containing markup characters are shown literally.
  body->setTextFormat(Qt::PlainText);
  body->setAccessibleName(content);
  texts->addWidget(main);
  texts->addWidget(body);
  head->addLayout(texts, 1);
  layout->addLayout(head);

  // A link flagged isDefault becomes the default button; when none is flagged, the first link is.
  // Example: {A, B isDefault} makes B the default, {A, B} makes A.
  bool anyDefault = false;
  for (const TCommandLink& link : links) anyDefault = anyDefault || link.isDefault;
  layout->setSpacing(6);
  for (qsizetype i = 0; i < links.size(); ++i) {
    const TCommandLink& link = links[i];
    auto* button = new QCommandLinkButton(link.title, link.subtitle, this);
    button->setObjectName(QStringLiteral("btnChoice%1").arg(link.id));
    button->setAccessibleName(link.title);
    if (link.shield) button->setIcon(ShieldIcon());
    if (link.isDefault || (!anyDefault && i == 0)) button->setDefault(true);
    // Clicking stores the link's id and accepts; closing the dialog any other way leaves m_choice
    // at acNone.
    connect(button, &QCommandLinkButton::clicked, this, [this, id = link.id] {
      m_choice = id;
      accept();
    });
    layout->addWidget(button);
  }

  // With empty details no toggle or label is made and m_details stays null, which
  // SetDetailsLinksEnabled checks for.
  if (!details.isEmpty()) {
    auto* toggle = new QPushButton(QStringLiteral("Show details"), this);
    toggle->setObjectName(QStringLiteral("btnDetails"));
    toggle->setAccessibleName(QStringLiteral("Show details"));
    // Not auto-default, so Enter still reaches the default command link rather than this toggle.
    toggle->setAutoDefault(false);
    m_details = new QLabel(details, this);
    m_details->setObjectName(QStringLiteral("lblDetails"));
    m_details->setAccessibleName(QStringLiteral("Details"));
    m_details->setWordWrap(true);
    m_details->setTextFormat(Qt::PlainText);
    m_details->setVisible(false);
    connect(toggle, &QPushButton::clicked, this, [this, toggle] {
      const bool show = !m_details->isVisible();
      m_details->setVisible(show);
      toggle->setText(show ? QStringLiteral("Hide details") : QStringLiteral("Show details"));
    });
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(m_details);
  }
}

// Does nothing for a dialog without details.
void TfrmVistaDialog::SetDetailsLinksEnabled(bool on) {
  if (!m_details) return;
  // Rich text lets the details carry anchors; external opening stays off so activation goes
  // through the handler below.
  m_details->setTextFormat(on ? Qt::RichText : Qt::PlainText);
  m_details->setOpenExternalLinks(false);
  m_details->setTextInteractionFlags(on ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                        : Qt::NoTextInteraction);
  // The link target is passed to QUrl::fromLocalFile, so an anchor's href must be a local path,
  // not a URL.
  if (on)
    connect(m_details, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl::fromLocalFile(link)); });
}

// Clearing first means AccessHelperResult afterwards reports on this run only.
bool RunAccessHelper(QWidget* parent, const QString& path) {
  ClearAccessHelperResult();
  // grantwell follows no link, also not in the folders above the object: it gets the
  // path with the links resolved (as this user sees them).
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist; the path is then passed as given.
  const QString target = canonical.isEmpty() ? path : canonical;
  // RunAndWait blocks until the helper ends. True only means the helper started; whether it
  // succeeded is read from AccessHelperResult.
  const TLaunchResult run = RunAndWait(PlanLaunch(GrantwellProgram(), {target}, NeedsRaisedRights()));
  if (!run.started) {
    ShowTaskDialog(parent, QString(), QString(), run.error, QMessageBox::Information);
    return false;
  }
  return true;
}

// Returns at once unless the verdict is Protected; folders in the ignored list are passed to
// DataDirVerdict.
void CheckDataDirectory(QWidget* parent, const QString& datadir) {
  QString folder;
  if (DataDirVerdict(datadir, IgnoredDataFolders(), &folder) != TDataDirVerdict::Protected) return;
  // Escaped because SetDetailsLinksEnabled(true) below makes the details label render rich text;
  // the subtitle goes to a plain-text label and is not escaped.
  const QString details = Catalog::Format("msgProtectedDataDirHelpTextVista", {folder.toHtmlEscaped()});
  TfrmVistaDialog dialog(
      parent, QStringLiteral("Protected directory"), QMessageBox::Question, Catalog::Text("msgProtectedDataDir"),
      Catalog::Format("msgProtectedDataDirSubtitle", {folder}), details,
      {{acModifyFolder, Catalog::Text("msgModifyOp"), Catalog::Format("msgModufyOpExplained", {folder}), true, true},
       {acContinue, Catalog::Text("msgIgnoreOp"), Catalog::Text("msgIgnoreOpExplained"), false, false}});
  dialog.SetDetailsLinksEnabled(true);
  dialog.exec();
  // Any other outcome, including closing the dialog (acNone), adds the folder to the ignored list.
  if (dialog.Choice() == acModifyFolder)
    RunAccessHelper(parent, folder);
  else
    IgnoredDataFolders() << folder;
}

// An existing path is judged by its own write access; a missing one by its folder, and only when
// that folder is a directory, so a missing folder gives false.
bool IsAccessDenied(const QString& path) {
  const QFileInfo file(path);
  if (file.exists()) return !HasWriteAccess(path);
  const QString folder = file.absolutePath();
  return QFileInfo(folder).isDir() && !HasWriteAccess(folder);
}

bool OfferFileAccessFix(QWidget* parent, const QString& path, const QString& error) {
  const QFileInfo file(path);
  // Native separators, since this folder is both shown in the text and passed to the helper.
  const QString folder = QDir::toNativeSeparators(file.absolutePath());
  TfrmVistaDialog dialog(
      parent, QStringLiteral("File warning"), QMessageBox::Warning, Catalog::Text("msgCannotCreateFile"),
      Catalog::Format("msgCannotCreateFileExplained", {path}), error,
      {{acModifyFolder, Catalog::Text("msgModifyDirPermissions"),
        Catalog::Format("msgModifyDirPermissionsExplained", {folder}), true, true},
       {acModifyFile, Catalog::Text("msgModifyFilePermissions"),
        Catalog::Format("msgModifyFilePermissionsExplained", {file.fileName()}), true, false},
       {acContinue, Catalog::Text("cptListUmsgContinueOpername"), Catalog::Text("msgContinueOpExplained"), false,
        false},
       {acAbort, Catalog::Text("msgAbortOp"), Catalog::Text("msgAbortOpExplained"), false, false}});
  dialog.exec();
  // Modify choices return the helper's result; Abort returns false; Continue and a closed dialog
  // (acNone) return true.
  switch (dialog.Choice()) {
    case acModifyFolder:
    case acModifyFile: {
      // grantwell can only open what exists: a file not yet created is mended through
      // its folder.
      const QString target = dialog.Choice() == acModifyFile && file.exists() ? path : folder;
      RunAccessHelper(parent, target);
      return AccessHelperResult();
    }
    case acAbort: return false;
    default: return true;
  }
}

// The callback returns false when the failure is not a lack of rights; otherwise it shows the
// dialog and returns true whatever the user chose, dropping OfferFileAccessFix's result.
void InstallFileAccessFix() {
  SetFileAccessFix([](QWidget* parent, const QString& path, const QString& error) {
    if (!IsAccessDenied(path)) return false;
    OfferFileAccessFix(parent, path, error);
    return true;
  });
}
