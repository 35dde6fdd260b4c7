#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "core/result_export.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class TResultData;

// "Export data view": the user picks a format, the target file, and whether the header
// row and the export date go in; OK writes the file with a progress window on large
// results and reports a file error here, leaving the dialog open to try another place.
// It starts on the format and in the folder of the last export that succeeded (kept in
// the settings), CSV in the home folder the first time. Modal, made for one "Save
// result" and freed after it.
class TExportDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TExportDialog)

 public:
  // Writes the file in place of ExportResult over rows held in memory (the rows of a
  // statement run only once the user chose the file).
  using TWriter = std::function<TExportOutcome(TExportFormat format, const QString& path, const TExportOptions&)>;

  TExportDialog(std::shared_ptr<const TResultData> data, QWidget* parent = nullptr);
  TExportDialog(TWriter writer, QWidget* parent = nullptr);

  // The format the dialog starts with: the last one exported, else CSV.
  static TExportFormat RememberedExportFormat();

  TExportFormat Format() const;
  void SetFormat(TExportFormat format);
  QString Path() const;
  void SetPath(const QString& path);
  TExportOptions Options() const;

  // Writes the file with the current choices; the outcome of the last try.
  TExportOutcome Export();
  const TExportOutcome& LastOutcome() const { return m_outcome; }

 public slots:
  void accept() override;

 private:
  void Browse();
  TExportOutcome ExportHeld(const QString& path);  // the rows of m_data
  void FormatChanged();

  std::shared_ptr<const TResultData> m_data;
  TWriter m_writer;
  QListWidget* m_formats = nullptr;
  QLineEdit* m_path = nullptr;
  QCheckBox* m_headerRow = nullptr;
  QCheckBox* m_exportDate = nullptr;
  TExportOutcome m_outcome;
};
