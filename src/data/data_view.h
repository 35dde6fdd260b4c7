#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class TDataTree;

// The "Data view" panel under the grid: the current cell as the bytes are. A "Hex view"
// tab always (16 bytes a line); a "Data view" tab with the picture of an image, the
// header fields of an executable, the text of a rich-text document, or, for TEXT
// columns, the text in an editor whose changes go into the cell. Pictures are read from
// memory: no file is written.
class TDataView final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDataView)

 public:
  explicit TDataView(TDataTree* grid, QWidget* parent = nullptr);

  // Shows the grid's current cell again (every cell entry and value change).
  void ShowCell();

  // What is shown, for tests and the window's own checks.
  enum class TShown { Nothing, Hex, Image, Text, Header, RichText, Caption };
  TShown Shown() const { return m_shown; }
  QTabWidget* Tabs() const { return m_tabs; }
  QPlainTextEdit* TextEditor() const { return m_text; }
  QPlainTextEdit* HexEditor() const { return m_hex; }
  QLabel* Picture() const { return m_picture; }
  QString DataCaption() const;
  QString HexCaption() const;

 private:
  void Clear();
  void ShowText(const QString& text, bool editable);

  TDataTree* m_grid;
  QTabWidget* m_tabs = nullptr;
  QWidget* m_dataPage = nullptr;
  QWidget* m_hexPage = nullptr;
  QStackedWidget* m_stack = nullptr;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_picture = nullptr;
  QLabel* m_caption = nullptr;
  QPlainTextEdit* m_text = nullptr;
  QPlainTextEdit* m_hex = nullptr;
  TShown m_shown = TShown::Nothing;
  bool m_filling = false;  // the editor is being filled, or its change is being written
  int m_textColumn = -1;   // the TEXT column the editor shows
};
