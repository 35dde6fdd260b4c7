/*
 * Builds the export dialog and writes the chosen file. The constructor fills the format list from
 * ExportFormats(), tags each row with its format number, and presets the path from the remembered
 * format and folder. Format() and SetFormat() map between rows and those numbers, and
 * FormatChanged() swaps a known suffix on the path. OK runs accept(), which calls Export(): that
 * uses the writer when one was given, otherwise ExportHeld() over the held result. On success
 * Export() stores the format and folder in the settings for the next dialog; a failure or a cancel
 * keeps the dialog open.
 */
#include "query/export_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/file_access.h"
#include "core/result_data.h"
#include "settings/app_settings.h"

namespace {

// Results below this many rows are written without a progress window.
constexpr qint64 kProgressFromRows = 20000;

// How many characters of the path show without scrolling.
constexpr int kPathChars = 60;

}  // namespace

// Delegates to the result constructor with no data and then sets the writer, so m_data stays null
// and Export() takes the writer branch.
TExportDialog::TExportDialog(TWriter writer, QWidget* parent)
    : TExportDialog(std::shared_ptr<const TResultData>(), parent) {
  m_writer = std::move(writer);
}

TExportDialog::TExportDialog(std::shared_ptr<const TResultData> result, QWidget* parent)
    : QDialog(parent), m_data(std::move(result)) {
  setObjectName(QStringLiteral("TExportDialog"));
  setWindowTitle(QStringLiteral("Export data view"));
  auto* layout = new QVBoxLayout(this);

  m_formats = new QListWidget(this);
  m_formats->setObjectName(QStringLiteral("Formats"));
  m_formats->setAccessibleName(QStringLiteral("Format"));
  // Each row keeps its format's number under Qt::UserRole, and Format() and SetFormat() go only
  // through that number, so the row order need not follow the enum.
  for (const TExportFormatInfo& info : ExportFormats()) {
    auto* item = new QListWidgetItem(info.name, m_formats);
    item->setData(Qt::UserRole, static_cast<int>(info.format));
  }
  layout->addWidget(m_formats);

  auto* form = new QFormLayout;
  auto* pathRow = new QHBoxLayout;
  m_path = new QLineEdit(this);
  m_path->setObjectName(QStringLiteral("FileName"));
  auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
  pathRow->addWidget(m_path, 1);
  pathRow->addWidget(browse);
  // A label text alone goes beside a row of two controls without a buddy, and shows
  // its "&" as it is.
  auto* pathLabel = new QLabel(QStringLiteral("&File:"), this);
  pathLabel->setBuddy(m_path);
  m_path->setAccessibleName(QStringLiteral("File"));
  // Wide enough for a path in the home folder.
  m_path->setMinimumWidth(m_path->fontMetrics().averageCharWidth() * kPathChars);
  form->addRow(pathLabel, pathRow);
  layout->addLayout(form);

  m_headerRow = new QCheckBox(QStringLiteral("&Header row (column names)"), this);
  m_headerRow->setChecked(true);
  m_exportDate = new QCheckBox(QStringLiteral("Export &date"), this);
  m_exportDate->setChecked(true);
  layout->addWidget(m_headerRow);
  layout->addWidget(m_exportDate);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TExportDialog::reject);
  connect(browse, &QPushButton::clicked, this, &TExportDialog::Browse);

  // The format and folder of the last export, CSV in the home folder the first time.
  const TExportFormat format = RememberedExportFormat();
  const QString folder = Settings().lastExportFolder;
  // A remembered folder that is empty or is no longer a directory falls back to the home folder;
  // the file name is "result." plus the remembered format's suffix.
  const QDir dir = !folder.isEmpty() && QFileInfo(folder).isDir() ? QDir(folder) : QDir::home();
  m_path->setText(dir.filePath(QStringLiteral("result.") + ExportFormatInfo(format).suffix));
  // This runs before currentRowChanged is connected, so selecting the first row does not call
  // FormatChanged and rewrite the path just built.
  SetFormat(format);
  connect(m_formats, &QListWidget::currentRowChanged, this, &TExportDialog::FormatChanged);
}

TExportFormat TExportDialog::RememberedExportFormat() {
  for (const TExportFormatInfo& info : ExportFormats())
    if (static_cast<int>(info.format) == Settings().lastExportFormat) return info.format;
  return TExportFormat::Csv;
}

TExportFormat TExportDialog::Format() const {
  const QListWidgetItem* item = m_formats->currentItem();
  // With no current row, as when SetFormat found no row carrying the format, CSV is returned.
  return item ? static_cast<TExportFormat>(item->data(Qt::UserRole).toInt()) : TExportFormat::Csv;
}

void TExportDialog::SetFormat(TExportFormat format) {
  // For a format that no row carries, the current row is left as it was.
  for (int i = 0; i < m_formats->count(); ++i)
    if (m_formats->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(format)) m_formats->setCurrentRow(i);
}

// The path is trimmed, so a path of only spaces counts as empty in Export().
QString TExportDialog::Path() const { return m_path->text().trimmed(); }
void TExportDialog::SetPath(const QString& path) { m_path->setText(path); }

TExportOptions TExportDialog::Options() const {
  TExportOptions options;
  options.headerRow = m_headerRow->isChecked();
  options.exportDate = m_exportDate->isChecked();
  return options;
}

void TExportDialog::FormatChanged() {
  // A file name that ends in one of the formats' suffixes follows the new format.
  const QString path = Path();
  const QFileInfo info(path);
  for (const TExportFormatInfo& f : ExportFormats()) {
    if (info.suffix().compare(f.suffix, Qt::CaseInsensitive) == 0) {
      // Only the suffix is swapped. If a listed suffix is "csv", then "data.CSV" matches it
      // regardless of case, loses three characters to leave "data.", and gets the newly selected
      // format's suffix. A path whose suffix belongs to no listed format is left alone.
      m_path->setText(path.left(path.size() - f.suffix.size()) + ExportFormatInfo(Format()).suffix);
      return;
    }
  }
}

void TExportDialog::Browse() {
  const TExportFormatInfo& f = ExportFormatInfo(Format());
  // The filter lists the selected format's files first, then all files, and the file dialog opens
  // at the current path.
  const QString filter = QStringLiteral("%1 (*.%2);;All files (*)").arg(f.name, f.suffix);
  const QString path = QFileDialog::getSaveFileName(this, windowTitle(), Path(), filter);
  // A cancelled file dialog returns an empty string, which leaves the path unchanged.
  if (!path.isEmpty()) m_path->setText(path);
}

TExportOutcome TExportDialog::Export() {
  // Reset first, so LastOutcome() never reports an earlier try.
  m_outcome = TExportOutcome();
  const QString path = Path();
  if (path.isEmpty()) {
    m_outcome.error = QStringLiteral("Choose the file to write.");
    return m_outcome;
  }
  if (m_writer) {
    // A writer takes precedence over held data.
    m_outcome = m_writer(Format(), path, Options());
  } else if (!m_data) {
    m_outcome.error = QStringLiteral("This page holds no result to export.");
    return m_outcome;
  } else {
    m_outcome = ExportHeld(path);
  }
  if (m_outcome.ok) {
    // Kept for the next export (the settings file is written at exit).
    Settings().lastExportFormat = static_cast<int>(Format());
    // Only a successful export updates the remembered format and folder; absolutePath() resolves a
    // relative path against the working directory.
    Settings().lastExportFolder = QFileInfo(path).absolutePath();
  }
  return m_outcome;
}

TExportOutcome TExportDialog::ExportHeld(const QString& path) {
  std::unique_ptr<QProgressDialog> progress;
  TExportProgress onProgress;
  // Smaller results run with an empty callback and no window. From kProgressFromRows rows on, a
  // window-modal progress dialog is made, which appears only if the export lasts beyond 300 ms.
  if (m_data->RowCount() >= kProgressFromRows) {
    progress = std::make_unique<QProgressDialog>(QStringLiteral("Exporting %1 rows...").arg(m_data->RowCount()),
                                                 QStringLiteral("Cancel"), 0, 1000, this);
    progress->setWindowTitle(windowTitle());
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    QProgressDialog* p = progress.get();
    onProgress = [p](qint64 done, qint64 rows) {
      // Maps progress onto 0..1000: for example, 5000 of 20000 rows gives 250, and zero rows gives
      // 1000. processEvents() lets the Cancel click through, and the callback returns false once
      // it was pressed.
      p->setValue(rows > 0 ? static_cast<int>(done * 1000 / rows) : 1000);
      QCoreApplication::processEvents();
      return !p->wasCanceled();
    };
  }
  // The progress dialog is destroyed by its unique_ptr when this returns.
  return ExportResult(*m_data, Format(), path, Options(), onProgress);
}

void TExportDialog::accept() {
  // The dialog closes only after a successful write.
  const TExportOutcome outcome = Export();
  if (outcome.cancelled) return;  // the dialog stays, the old file too
  if (!outcome.ok) {
    // Refused for lack of rights: the access repair is offered; the dialog stays either
    // way, so the user exports again.
    if (!OfferFileAccessRepair(this, Path(), outcome.error)) QMessageBox::warning(this, windowTitle(), outcome.error);
    return;
  }
  // Any notes from the export are shown one per line in a single message before the dialog closes.
  if (!outcome.notes.isEmpty()) QMessageBox::information(this, windowTitle(), outcome.notes.join(QLatin1Char('\n')));
  QDialog::accept();
}
