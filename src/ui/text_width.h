#pragma once

#include <QFontMetrics>
#include <QString>
#include <array>

// Widths of many short texts in one font, for sizing columns and tiles. Shaping each
// text costs far more than the rest of filling a list: Latin-1 texts are measured by the
// sum of their characters' advances (each measured once), others as a whole. Kerning is
// left out, which sizing can afford.
class TTextWidths {
 public:
  explicit TTextWidths(const QFont& font) : m_metrics(font) { m_advance.fill(-1); }

  int Width(const QString& text) {
    int width = 0;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u >= 256) return m_metrics.horizontalAdvance(text);
      int& advance = m_advance[u];
      if (advance < 0) advance = m_metrics.horizontalAdvance(c);
      width += advance;
    }
    return width;
  }

  const QFontMetrics& Metrics() const { return m_metrics; }

 private:
  QFontMetrics m_metrics;
  std::array<int, 256> m_advance;
};
