#pragma once

#include <QDialog>
#include <QStringList>

#include "reports/report_writer.h"

class QCheckBox;
class QListWidget;
class QRadioButton;

// "Report options" of the detailed report: which databases (all, or those ticked in the
// list), the table pages' parts and the additional pages. Every box starts ticked.
class TReportOptionsDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TReportOptionsDialog)

 public:
  TReportOptionsDialog(const QStringList& databases, QWidget* parent = nullptr);
  TDetailedOptions Options() const;

 private:
  void UpdateControls();

  QRadioButton* m_all;
  QRadioButton* m_selected;
  QListWidget* m_databases;
  QCheckBox* m_indexes;
  QCheckBox* m_create;
  QCheckBox* m_summary;
  QCheckBox* m_variables;
  QCheckBox* m_additional;
};
