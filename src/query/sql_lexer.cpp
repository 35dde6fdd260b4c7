/*
 * Sets QScintilla's SQL lexer up for MySQL text and supplies its word lists, style names, default
 * colours and font. keywords hands set numbers 1, 5, 6 and 7 the SqlKeywords lists and set 8 the
 * table names built by SetTableNames; every other set gets nullptr. description gives the style
 * names that head the settings sections, and defaultColor and defaultFont give the look that holds
 * until the settings change it.
 */
#include "query/sql_lexer.h"

#include <QFontDatabase>
#include <QSet>

#include "core/sql_keywords.h"
#include "settings/win_color.h"

// "#" starts a line comment, backquotes mark names, and comments fold; compact folding is off.
TSqlLexer::TSqlLexer(QObject* parent) : QsciLexerSQL(parent) {
  setHashComments(true);
  setQuotedIdentifiers(true);
  setBackslashEscapes(true);  // the servers' default; NO_BACKSLASH_ESCAPES is rare
  setFoldComments(true);
  setFoldCompact(false);
}

const char* TSqlLexer::keywords(int set) const {
  switch (set) {
    case 1: return SqlKeywords::Keywords().constData();
    case 5: return SqlKeywords::Functions().constData();
    case 6: return SqlKeywords::DataTypes().constData();
    case 7: return SqlKeywords::Exceptions().constData();
    case kTableNameSet: return m_tableNames.constData();
    default: return nullptr;  // no Oracle, SQL*Plus or doc-comment words
  }
}

QString TSqlLexer::description(int style) const {
  // These names become the highlighter sections of the settings file ("SQL_" + name).
  switch (style) {
    case Keyword: return QStringLiteral("Reserved word");
    case kFunctionStyle: return QStringLiteral("Function");
    case kDataTypeStyle: return QStringLiteral("Data type");
    case kExceptionStyle: return QStringLiteral("Exception");
    case kTableNameStyle: return QStringLiteral("Table name");
    case PlusKeyword:
    case PlusPrompt:
    case PlusComment:
    case CommentDocKeyword:
    case CommentDocKeywordError: return QString();  // never produced with the lists above
    default: return QsciLexerSQL::description(style);
  }
}

QColor TSqlLexer::defaultColor(int style) const {
  switch (style) {
    case Comment:
    case CommentLine:
    case CommentDoc:
    case CommentLineHash:
    case PlusComment:
    case CommentDocKeyword:
    case CommentDocKeywordError: return QColor(0x80, 0x80, 0x80);  // grey
    case Number: return QColor(0x00, 0x80, 0x80);                  // teal
    case Keyword: return QColor(0x00, 0x00, 0xFF);                 // blue
    case DoubleQuotedString:
    case SingleQuotedString: return QColor(0xFF, 0x00, 0x00);  // red
    case kFunctionStyle: return QColor(0x80, 0x00, 0x00);      // maroon
    case kDataTypeStyle: return QColor(0x00, 0x00, 0x80);      // navy
    case kExceptionStyle: return QColor(0xFF, 0x00, 0x00);     // red
    // Table names take the system hot-light colour when ColorFromWin yields a valid one, else a
    // fixed blue.
    case kTableNameStyle: {
      const QColor hot = ColorFromWin(clHotLight);
      return hot.isValid() ? hot : QColor(0x00, 0x66, 0xCC);
    }
    // Every other style follows the window text colour, falling back to black.
    default: {
      const QColor text = ColorFromWin(clWindowText);
      return text.isValid() ? text : QColor(Qt::black);
    }
  }
}

QFont TSqlLexer::defaultFont(int /*style*/) const {
  // One face for every style, nothing bold (the keywords included) until the settings
  // say otherwise.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A pixel size, so the height is the same whatever the screen's resolution.
  font.setPixelSize(17);
  return font;
}

void TSqlLexer::SetTableNames(const QStringList& names) {
  // seen answers the duplicate test, while words keeps the names in their first order.
  QSet<QByteArray> seen;
  QList<QByteArray> words;
  for (const QString& name : names) {
    const QByteArray word = name.toLower().toUtf8();
    // The list is split on blanks, so a name holding a space or tab cannot be a word; duplicates
    // are tested after lower-casing, so "Orders" and "orders" give one word.
    if (word.isEmpty() || word.contains(' ') || word.contains('\t') || seen.contains(word)) continue;
    seen.insert(word);
    words << word;
  }
  // For example "Orders", "orders" and "my table" give the list "orders".
  m_tableNames = words.join(' ');
}
