/*
 * Shows a line source as scrollable fixed-pitch text, fetching and painting only the rows and
 * columns in view. SetLines installs a TTextLines whose count and widestChars size the scroll
 * bars. The vertical bar's value is the first visible line; the horizontal bar's value is a pixel
 * offset. Every read goes through Fetch, which checks the line number and asks the source for only
 * as many characters as the view needs. The selection is kept as an anchor Pos and a cursor Pos
 * (line, character index) set by the mouse. Painting and SelectedText order the two, so either may
 * come first.
 */
#include "query/result_text_view.h"

#include "query/control_pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// Columns per tab stop. NextColumn uses it, and so do the painted width, ColumnOf and PosAt
// through it; the widestChars bound in the header counts tabs the same way.
constexpr int kTabStop = 8;
constexpr int kMargin = 2;

// Column after ch when ch starts at column. A tab jumps to the next multiple of kTabStop, so from
// 5 or 7 it goes to 8 and from 8 to 16; any other character advances by one.
inline qsizetype NextColumn(QChar ch, qsizetype column) {
  return ch == QLatin1Char('\t') ? (column / kTabStop + 1) * kTabStop : column + 1;
}

// The display form of text up to column limit: tabs expanded, control characters as
// their pictures.
QString Expand(const QString& text, qsizetype limit) {
  QString out;
  out.reserve(std::min<qsizetype>(text.size(), limit) + 8);
  for (const QChar ch : text) {
    // The limit is checked before each append, so an expanded tab can carry the result a few
    // characters past it; the reserve leaves room for that.
    if (out.size() >= limit) break;
    const char16_t u = ch.unicode();
    if (u == '\t') {
      // Pads to the next tab stop: at output length 3 a tab adds 5 spaces.
      out.append(QString(NextColumn(ch, out.size()) - out.size(), QLatin1Char(' ')));
    } else if (IsControl(u)) {
      out.append(ControlPicture(u));
    } else {
      out.append(ch);
    }
  }
  return out;
}

// Display column of a character index, expanding tabs the same way Expand does. For a, b, tab, c,
// index 3 gives 8 and index 4 gives 9.
qsizetype ColumnOf(const QString& text, qsizetype index) {
  qsizetype column = 0;
  const qsizetype end = std::min(index, text.size());
  for (qsizetype i = 0; i < end; ++i) column = NextColumn(text[i], column);
  // Past the end (the line break of a selection) counts as one more column.
  return column + (index > text.size() ? 1 : 0);
}

}  // namespace

// A fixed-pitch font makes every character CharWidth pixels wide, which all the column arithmetic
// below depends on.
TResultTextView::TResultTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

// Takes the new source, drops the old selection and scrolls to the top-left before resizing the
// scroll bars for the new count and width.
void TResultTextView::SetLines(TTextLines lines) {
  m_lines = std::move(lines);
  m_anchor = m_cursor = Pos();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateScrollBars();
  viewport()->update();
}

void TResultTextView::Clear() { SetLines(TTextLines()); }

// Returns an empty string for a line outside 0..count-1 or when no source function is set. A
// maxChars of -1 asks for the whole line.
QString TResultTextView::Fetch(qint64 line, qsizetype maxChars) const {
  if (line < 0 || line >= m_lines.count || !m_lines.line) return QString();
  return m_lines.line(line, maxChars);
}

QString TResultTextView::Line(qint64 index) const { return Fetch(index, -1); }

// Fetches every line in full, so its cost grows with the whole result rather than with the view.
QString TResultTextView::toPlainText() const {
  QString text;
  for (qint64 i = 0; i < m_lines.count; ++i) {
    if (i) text += QLatin1Char('\n');
    text += Line(i);
  }
  return text;
}

bool TResultTextView::HasSelection() const { return !(m_anchor == m_cursor); }

// Walks from the earlier Pos to the later one; only the first line is cut at its start and only
// the last at its end. An end index past the last line's length stands for its line break and adds
// a line feed. Example: with lines ab and cd, a selection from (0,1) to (1,1) gives b, a line
// feed, then c.
QString TResultTextView::SelectedText() const {
  if (!HasSelection()) return QString();
  const Pos from = std::min(m_anchor, m_cursor);
  const Pos to = std::max(m_anchor, m_cursor);
  QString text;
  for (qint64 i = from.line; i <= to.line && i < m_lines.count; ++i) {
    const QString line = Line(i);
    const qsizetype start = i == from.line ? std::min(from.index, line.size()) : 0;
    if (i == to.line) {
      text += line.mid(start, std::max<qsizetype>(0, std::min(to.index, line.size()) - start));
      if (to.index > line.size()) text += QLatin1Char('\n');
    } else {
      text += line.mid(start);
      text += QLatin1Char('\n');
    }
  }
  return text;
}

void TResultTextView::SelectAll() {
  if (m_lines.count == 0) return;
  m_anchor = Pos();
  // The cursor goes to the end of the last line, so the selection covers all text with no trailing
  // line feed.
  m_cursor = Pos{m_lines.count - 1, Line(m_lines.count - 1).size()};
  viewport()->update();
}

void TResultTextView::ClearSelection() {
  m_anchor = m_cursor;
  viewport()->update();
}

void TResultTextView::Copy() const {
  if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

// The floors of 1 keep VisibleLines, paintEvent and PosAt from dividing by zero.
int TResultTextView::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }
int TResultTextView::CharWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M'))); }
int TResultTextView::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }
qint64 TResultTextView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

// The vertical range is in lines, capped at INT_MAX because scroll bars hold an int: 100 lines
// with 20 visible give 0..80. The horizontal range is in pixels: 50 characters at 8 pixels plus
// both margins is 404, so a 300-pixel viewport scrolls 0..104.
void TResultTextView::UpdateScrollBars() {
  const qint64 lines = std::min<qint64>(m_lines.count, INT_MAX);
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<qint64>(0, lines - VisibleLines())));
  verticalScrollBar()->setPageStep(VisibleLines());
  verticalScrollBar()->setSingleStep(1);
  const qint64 width = std::min<qint64>(m_lines.widestChars * CharWidth() + 2 * kMargin, INT_MAX);
  horizontalScrollBar()->setRange(0, static_cast<int>(std::max<qint64>(0, width - viewport()->width())));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(CharWidth());
}

void TResultTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// A font change alters the line height and the character width, so both ranges are recomputed.
void TResultTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateScrollBars();
}

void TResultTextView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int lineHeight = LineHeight();
  const int charWidth = CharWidth();
  const int ascent = fontMetrics().ascent();
  const int hscroll = horizontalScrollBar()->value();
  const qint64 first = FirstVisibleLine();
  // These are the first and last columns the viewport touches. With hscroll 34 and charWidth 8,
  // firstColumn is (34-2)/8 = 4. With a 300-pixel viewport, lastColumn is 334/8 + 1 = 42.
  const qsizetype firstColumn = std::max(0, hscroll - kMargin) / charWidth;
  const qsizetype lastColumn = (hscroll + viewport()->width()) / charWidth + 1;
  const Pos from = std::min(m_anchor, m_cursor);
  const Pos to = std::max(m_anchor, m_cursor);
  const bool selection = HasSelection();
  const QPalette& pal = palette();

  // The row at index VisibleLines is the partly shown one at the bottom.
  for (int row = 0; row <= VisibleLines(); ++row) {
    const qint64 line = first + row;
    if (line >= m_lines.count) break;
    // Characters are at least one column wide: this many cover the visible columns.
    const QString text = Fetch(line, lastColumn + 1);
    const QString shown = Expand(text, lastColumn + 1);
    const int y = row * lineHeight;
    const int x0 = kMargin - hscroll;
    // The highlight spans display columns from ColumnOf. Lines inside the selection extend to the
    // view's right edge, so the selected line break shows.
    if (selection && line >= from.line && line <= to.line) {
      const qsizetype a = line == from.line ? ColumnOf(text, from.index) : 0;
      const qsizetype b = line == to.line ? ColumnOf(text, to.index) : std::max(shown.size(), lastColumn + 1);
      if (b > a) {
        const QRect r(x0 + static_cast<int>(a) * charWidth, y, static_cast<int>(b - a) * charWidth, lineHeight);
        painter.fillRect(r, pal.brush(QPalette::Highlight));
      }
    }
    // Text is drawn from firstColumn on, so characters scrolled off the left are not laid out.
    if (shown.size() > firstColumn) {
      painter.setPen(pal.color(QPalette::Text));
      painter.drawText(x0 + static_cast<int>(firstColumn) * charWidth, y + ascent, shown.mid(firstColumn));
      if (selection && line >= from.line && line <= to.line) {
        // The selected part again in the highlighted text colour, clipped to it.
        const qsizetype a = line == from.line ? ColumnOf(text, from.index) : 0;
        const qsizetype b = line == to.line ? ColumnOf(text, to.index) : shown.size();
        if (b > a) {
          painter.save();
          painter.setClipRect(x0 + static_cast<int>(a) * charWidth, y, static_cast<int>(b - a) * charWidth, lineHeight);
          painter.setPen(pal.color(QPalette::HighlightedText));
          painter.drawText(x0 + static_cast<int>(firstColumn) * charWidth, y + ascent, shown.mid(firstColumn));
          painter.restore();
        }
      }
    }
  }
}

// Maps a viewport point to a Pos. The row gives the line, clamped to the lines that exist, and x
// gives a fractional column. The point snaps to the nearer character boundary by comparing the
// column with each character's midpoint. In a, tab, b, column 3.0 lies before the tab's midpoint
// 4.5, which gives index 1.
TResultTextView::Pos TResultTextView::PosAt(const QPoint& point) const {
  const qint64 line =
      std::clamp<qint64>(FirstVisibleLine() + point.y() / LineHeight(), 0, std::max<qint64>(0, m_lines.count - 1));
  const double column =
      std::max(0.0, double(point.x() + horizontalScrollBar()->value() - kMargin) / double(CharWidth()));
  // Two characters past the clicked column are enough, since each character takes at least one
  // column.
  const QString text = Fetch(line, static_cast<qsizetype>(column) + 2);
  qsizetype col = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype next = NextColumn(text[i], col);
    if (column < (col + next) / 2.0) return {line, i};
    col = next;
  }
  // Beyond the end: the line's end (the full line, as the fetch may have cut it).
  return {line, Line(line).size()};
}

// Without Shift the anchor moves to the click, which starts a new selection; with Shift only the
// cursor moves, which extends the old one.
void TResultTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_lines.count == 0) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const Pos pos = PosAt(event->position().toPoint());
  if (!(event->modifiers() & Qt::ShiftModifier)) m_anchor = pos;
  m_cursor = pos;
  m_selecting = true;
  viewport()->update();
}

void TResultTextView::mouseMoveEvent(QMouseEvent* event) {
  // Only a drag that began with a left press in mousePressEvent moves the cursor.
  if (!m_selecting) return;
  const QPoint p = event->position().toPoint();
  // Dragging past an edge scrolls that way.
  if (p.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (p.y() > viewport()->height()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (p.x() < 0) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (p.x() > viewport()->width()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Computed after the scroll, so the cursor follows the newly exposed line.
  m_cursor = PosAt(p);
  viewport()->update();
}

void TResultTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_selecting = false;
  QAbstractScrollArea::mouseReleaseEvent(event);
}

// Keys scroll the view; they never move the cursor or change the selection. Home scrolls to the
// left edge, Ctrl+Home also to the top, and Ctrl+End to the bottom.
void TResultTextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) v->setValue(0);
      h->setValue(0);
      return;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) v->setValue(v->maximum());
      return;
    default: QAbstractScrollArea::keyPressEvent(event);
  }
}
