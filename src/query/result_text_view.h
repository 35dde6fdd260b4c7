#pragma once

#include <QAbstractScrollArea>
#include <functional>

// Where the lines of a TResultTextView come from. line(i, maxChars) gives line i, or
// with maxChars >= 0 at least its first maxChars characters (more is allowed).
struct TTextLines {
  qint64 count = 0;
  std::function<QString(qint64 line, qsizetype maxChars)> line;
  qint64 widestChars = 0;  // a bound of the longest line, tabs counted as 8, for scrolling
};

// The Text page of a result page: plain lines in the fixed-pitch font, no word wrap,
// both scroll bars. Only the lines (and columns) in view are asked for and painted, so
// a result of millions of lines shows at once. Tabs stop every 8 columns; control
// characters show as their pictures. Text is selected with the mouse (Shift+click
// extends) or Ctrl+A and copied with Ctrl+C or the context menu as it is, tabs and all.
// Owned by its result page.
class TResultTextView final : public QAbstractScrollArea {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TResultTextView)

 public:
  explicit TResultTextView(QWidget* parent = nullptr);

  void SetLines(TTextLines lines);
  void Clear();

  qint64 LineCount() const { return m_lines.count; }
  QString Line(qint64 index) const;
  // Every line, joined by line feeds.
  QString toPlainText() const;

  bool HasSelection() const;
  QString SelectedText() const;
  void SelectAll();
  void ClearSelection();
  void Copy() const;
  qint64 FirstVisibleLine() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Pos {
    qint64 line = 0;
    qsizetype index = 0;  // character index within the line's text
    bool operator<(const Pos& o) const { return line < o.line || (line == o.line && index < o.index); }
    bool operator==(const Pos& o) const { return line == o.line && index == o.index; }
  };

  void UpdateScrollBars();
  int LineHeight() const;
  int CharWidth() const;
  int VisibleLines() const;
  Pos PosAt(const QPoint& point) const;
  QString Fetch(qint64 line, qsizetype maxChars) const;

  TTextLines m_lines;
  Pos m_anchor;
  Pos m_cursor;
  bool m_selecting = false;
};
