#pragma once

#include <QDialog>
#include <QString>

#include "grantwell/grantwell_texts.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The exit codes of grantwell.
enum TGrantwellExit : int { geOk = 0, geFailed = 1000, geCancelled = 1001 };

// The "Update access" window: one file or folder, whether the invoking user has an entry
// in its access list, and "OK" to give that user full access to it and everything below
// it (with progress and Abort). The program's one window.
class TAccessForm final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TAccessForm)

 public:
  enum class Mode { NotFound, NotAvailable, Ready, Running, Finished };

  TAccessForm(const QString& path, const TGrantwellTexts& texts, QWidget* parent = nullptr);

  int ExitCode() const { return m_exitCode; }
  Mode State() const { return m_mode; }
  // Shows the object's state (again).
  void ShowObjectState();
  // OK in its start role: the update; in its close role: closes.
  void PressOk();
  // Cancel in its cancel role (exit code 1001, close) or its abort role (asks to stop).
  void PressCancel();

 signals:
  // After each entry below the object (processed of total).
  void Progressed(long processed, long total);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RunUpdate();
  void SetCloseRole();
  void SetIcon(int standardPixmap);
  void Translate();

  QString m_path;
  TGrantwellTexts m_texts;
  Mode m_mode = Mode::NotFound;
  int m_exitCode = geOk;
  bool m_abort = false;
  bool m_flagWritten = false;
  QLabel* m_image;
  QLabel* m_name;
  QLabel* m_owner;
  QLineEdit* m_entry;
  QLabel* m_result;
  QProgressBar* m_progress;
  QPushButton* m_details;
  QPushButton* m_cancel;
  QPushButton* m_ok;
};
