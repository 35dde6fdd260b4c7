#pragma once

#include <QColor>
#include <QPalette>

// A colour as the settings file stores it: 0x00BBGGRR, or a system colour (high byte
// 0xFF, the system colour's number in the low byte). Written as a signed 32-bit decimal,
// the way earlier settings files hold it (clBtnFace is -16777201); reading also takes
// the unsigned form. Converted to QColor only where a colour is drawn.
using TWinColor = qint32;

constexpr TWinColor SystemWinColor(int index) { return TWinColor(0xFF000000u | unsigned(index & 0xFF)); }
constexpr TWinColor WinRgb(int r, int g, int b) { return TWinColor((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF)); }

// The system colours the settings name, by their numbers on the desktop the file format
// comes from; ColorFromWin maps them to this desktop's palette roles.
constexpr TWinColor clScrollBar = SystemWinColor(0);
constexpr TWinColor clBackground = SystemWinColor(1);
constexpr TWinColor clActiveCaption = SystemWinColor(2);
constexpr TWinColor clInactiveCaption = SystemWinColor(3);
constexpr TWinColor clMenu = SystemWinColor(4);
constexpr TWinColor clWindow = SystemWinColor(5);
constexpr TWinColor clWindowFrame = SystemWinColor(6);
constexpr TWinColor clMenuText = SystemWinColor(7);
constexpr TWinColor clWindowText = SystemWinColor(8);
constexpr TWinColor clCaptionText = SystemWinColor(9);
constexpr TWinColor clActiveBorder = SystemWinColor(10);
constexpr TWinColor clInactiveBorder = SystemWinColor(11);
constexpr TWinColor clAppWorkSpace = SystemWinColor(12);
constexpr TWinColor clHighlight = SystemWinColor(13);
constexpr TWinColor clHighlightText = SystemWinColor(14);
constexpr TWinColor clBtnFace = SystemWinColor(15);
constexpr TWinColor clBtnShadow = SystemWinColor(16);
constexpr TWinColor clGrayText = SystemWinColor(17);
constexpr TWinColor clBtnText = SystemWinColor(18);
constexpr TWinColor clInactiveCaptionText = SystemWinColor(19);
constexpr TWinColor clBtnHighlight = SystemWinColor(20);
constexpr TWinColor cl3DDkShadow = SystemWinColor(21);
constexpr TWinColor cl3DLight = SystemWinColor(22);
constexpr TWinColor clInfoText = SystemWinColor(23);
constexpr TWinColor clInfoBk = SystemWinColor(24);
constexpr TWinColor clHotLight = SystemWinColor(26);
constexpr TWinColor clGradientActiveCaption = SystemWinColor(27);
constexpr TWinColor clGradientInactiveCaption = SystemWinColor(28);
constexpr TWinColor clMenuHighlight = SystemWinColor(29);
constexpr TWinColor clMenuBar = SystemWinColor(30);
// "No colour of its own": a highlighter attribute with it takes the editor's background.
constexpr TWinColor clNone = 0x1FFFFFFF;
constexpr TWinColor clDefault = 0x20000000;

inline bool IsSystemWinColor(TWinColor c) { return c < 0; }

// A stored number as a colour: the signed or unsigned 32-bit form; nothing else.
bool WinColorFromNumber(qint64 number, TWinColor* color);

// clNone and clDefault give an invalid QColor (the caller's surrounding colour applies).
// System colours come from the palette given, or from the application's palette.
QColor ColorFromWin(TWinColor c, const QPalette& palette);
QColor ColorFromWin(TWinColor c);
// Always an RGB value; system colours are not recovered from a QColor.
TWinColor WinFromColor(const QColor& color);
