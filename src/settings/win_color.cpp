#include "settings/win_color.h"

#include <QGuiApplication>
#include <limits>

namespace {

struct TSystemRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The roles this desktop's styles give the system colours (the same pairing Qt uses on
// the desktop the numbers come from: "window" is the background of edit fields).
TSystemRole SystemRole(int index) {
  using P = QPalette;
  switch (index) {
    case 0: return {P::Active, P::Button};  // scroll bar
    case 1: return {P::Active, P::Dark};    // desktop
    case 2:                                 // active caption
    case 27: return {P::Active, P::Highlight};
    case 3:  // inactive caption
    case 28: return {P::Active, P::Mid};
    case 4:                                          // menu
    case 30: return {P::Active, P::Window};          // menu bar
    case 5: return {P::Active, P::Base};             // window
    case 6: return {P::Active, P::Shadow};           // window frame
    case 7: return {P::Active, P::WindowText};       // menu text
    case 8: return {P::Active, P::Text};             // window text
    case 9: return {P::Active, P::HighlightedText};  // caption text
    case 10:                                         // active border
    case 11: return {P::Active, P::Window};          // inactive border
    case 12: return {P::Active, P::Dark};            // application workspace
    case 13:                                         // highlight
    case 29: return {P::Active, P::Highlight};       // menu highlight
    case 14: return {P::Active, P::HighlightedText};
    case 15: return {P::Active, P::Button};  // button face
    case 16: return {P::Active, P::Dark};    // button shadow
    case 17: return {P::Disabled, P::Text};  // grey text
    case 18: return {P::Active, P::ButtonText};
    case 19: return {P::Disabled, P::WindowText};  // inactive caption text
    case 20: return {P::Active, P::Light};         // button highlight
    case 21: return {P::Active, P::Shadow};        // 3D dark shadow
    case 22: return {P::Active, P::Midlight};      // 3D light
    case 23: return {P::Active, P::ToolTipText};
    case 24: return {P::Active, P::ToolTipBase};
    case 26: return {P::Active, P::Link};  // hot light
    default: return {P::Active, P::Window};
  }
}

}  // namespace

bool WinColorFromNumber(qint64 number, TWinColor* color) {
  if (number < std::numeric_limits<qint32>::min() || number > qint64(std::numeric_limits<quint32>::max())) return false;
  *color = TWinColor(quint32(number));
  return true;
}

QColor ColorFromWin(TWinColor c, const QPalette& palette) {
  if (c == clNone || c == clDefault) return QColor();
  if (IsSystemWinColor(c)) {
    const TSystemRole r = SystemRole(c & 0xFF);
    return palette.color(r.group, r.role);
  }
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QColor ColorFromWin(TWinColor c) {
  // Without a GUI application (tests of the plain store) the built-in palette stands in.
  return ColorFromWin(
      c, qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette());
}

TWinColor WinFromColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return WinRgb(rgb.red(), rgb.green(), rgb.blue());
}
