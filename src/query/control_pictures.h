#pragma once

#include <QChar>

// How a one-line view shows a control character inside a value: line breaks as "↵" and
// tabs as "→" (glyphs nearly every font has), the others as their Control Pictures.
inline QChar ControlPicture(char16_t u) {
  switch (u) {
    case '\n':
    case '\r': return QChar(0x21B5);
    case '\t': return QChar(0x2192);
    case 0x7F: return QChar(0x2421);
    default: return QChar(char16_t(0x2400 + u));
  }
}

inline bool IsControl(char16_t u) { return u < 0x20 || u == 0x7F; }
