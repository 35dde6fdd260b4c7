#pragma once

#include <QList>
#include <QScrollArea>
#include <QStringList>

class QLabel;
class QPushButton;
class TDataTree;

// The record form: the grid's current row as one labelled editor per column, with
// "Submit", "Submit and Next" and "Reset". It edits the grid's row buffer (a change in
// either shows in the other) and submits through the grid's post, so the row is found
// and checked exactly as a grid edit is. Editors by type: one line; several lines for
// TEXT (with "Load"); a read-only size line with "Load", "Save" and "Clear" for BLOB; a
// list for ENUM; a check list for SET; one box per bit for BIT. Owned by the data window.
class TDataForm final : public QScrollArea {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDataForm)

 public:
  explicit TDataForm(TDataTree* grid, QWidget* parent = nullptr);

  // Builds the editors for the grid's columns (after every new page).
  void Rebuild();
  // Fills every editor from the grid's current row.
  void LoadValues();
  // Focuses the editor of the column (page column).
  void FocusColumn(int column);
  // Scrolls the editor of the column into view, leaving the focus where it is.
  void ShowColumn(int column);
  // The editor of a page column, and the buttons (tests and the window).
  QWidget* Editor(int column) const { return m_editors.value(column); }
  QPushButton* SubmitButton() const { return m_submit; }
  QPushButton* SubmitNextButton() const { return m_submitNext; }
  QPushButton* ResetButton() const { return m_reset; }
  int EditorCount() const { return static_cast<int>(m_editors.size()); }

  void Submit();
  void SubmitAndNext();
  void Reset();

 private:
  void UpdateButtons(quint16 available);
  // An editor's new value goes into the grid's row buffer.
  void Write(int column, const QString& text);
  void LoadBlob(int column);
  void SaveBlob(int column);

  TDataTree* m_grid;
  QWidget* m_body = nullptr;
  QList<QWidget*> m_editors;  // one per page column
  QList<QLabel*> m_labels;
  QStringList m_captions;  // the labels' texts without the NULL mark
  QPushButton* m_submit = nullptr;
  QPushButton* m_submitNext = nullptr;
  QPushButton* m_reset = nullptr;
  QString m_builtFor;      // the columns the editors were built for
  bool m_loading = false;  // editors are being filled: their changes are not edits
};
