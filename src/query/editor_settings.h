#pragma once

#include <QFont>
#include <QString>

#include "settings/app_settings.h"

class QsciLexer;
class QsciScintilla;

// Bookmarks 0..9 of the SQL editors are markers 0..9 (a digit glyph each) in margin 1;
// margin 0 holds the line numbers.
constexpr int kBookmarkMarginIndex = 1;
constexpr unsigned kBookmarkMarkerMask = 0x3FF;

// Puts the editor part of the settings on one SQL editor: gutter (visibility, width,
// numbering, colour, font), font, right edge, extra line spacing, tab width, bookmark
// glyphs and keys (Ctrl+Shift+digit sets or clears a bookmark, Ctrl+digit goes to it),
// caret, colours, word wrap and the editor options Scintilla has. The current line is
// never highlighted. Call it after the editor's lexer is set (setting a lexer resets
// the margin styles) and again whenever the settings change; it may be applied any
// number of times.
void ApplyEditorSettings(QsciScintilla* editor, const TAppSettings& settings = Settings());

// The font a stored name stands for: "Courier New" (the stored default) and families
// this machine does not have give the system fixed-pitch font. Style bits as TFontStyleBit.
QFont EditorFont(const QString& name, int pointSize, int styleBits = 0);

// The highlighter section of a lexer style is "SQL_" + this name: the style's
// description, without characters that would break a section header. Empty for
// styles the lexer does not use.
QString HighlighterAttrName(const QsciLexer* lexer, int style);

// The main window's highlighter colours: read from the settings onto the lexer at first
// show (attributes or values the settings lack keep the lexer's own), and written back
// from it when the window is destroyed. A background equal to the editor's background
// is stored as clNone and keeps following the editor background.
void ApplyHighlighterColors(QsciLexer* lexer, const TAppSettings& settings = Settings());
void StoreHighlighterColors(const QsciLexer* lexer, TAppSettings& settings = Settings());
