#pragma once

#include <QDialog>

#include "query/sql_search.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

// The "Search Text" dialog, and with replace on the "Replace text" dialog: the texts
// with their histories and the search options. Created for one use by
// TSqlSearchCommands.
class TSearchDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSearchDialog)

 public:
  TSearchDialog(bool replace, const TSearchOptions& options, QWidget* parent = nullptr);

  // The options as the dialog shows them, with the texts put first in their histories.
  TSearchOptions Options() const;

 private:
  bool m_replace;
  TSearchOptions m_base;
  QComboBox* m_text = nullptr;
  QComboBox* m_replaceText = nullptr;
  QCheckBox* m_caseSensitive = nullptr;
  QCheckBox* m_wholeWords = nullptr;
  QCheckBox* m_regularExpression = nullptr;
  QRadioButton* m_forward = nullptr;
  QRadioButton* m_backward = nullptr;
  QRadioButton* m_fromCaret = nullptr;
  QRadioButton* m_entireScope = nullptr;
  QRadioButton* m_global = nullptr;
  QRadioButton* m_selected = nullptr;
};
