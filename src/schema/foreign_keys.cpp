/*
 * Turns one foreign-key clause line of a table definition into a TMySQLForeignKey. Tokenize breaks
 * the line into bare words, names (backquoted or db-qualified), skipped string literals and
 * parenthesised name lists. ParseForeignKeyLine then finds FOREIGN KEY, accepts it only at the
 * start or after CONSTRAINT and an optional name, and reads the index id, the column list, the
 * REFERENCES target and the ON DELETE and ON UPDATE actions from those tokens.
 */
#include "schema/foreign_keys.h"

#include <QList>

namespace {

// A String token keeps no text; only its kind is used.
struct TToken {
  enum TKind { Word, Name, String, List } kind = Word;
  QString text;       // a word or name (unquoted)
  QString qualifier;  // db of `db`.`name`
  QStringList items;  // names of a parenthesised list
};

// Characters that end a bare name; ReadName also stops at "." so `db`.`t` splits into qualifier
// and name.
bool IsBreak(QChar c) {
  return c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
         c == QLatin1Char('`') || c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// A `quoted` or bare name at text[pos]; pos ends after it.
QString ReadName(const QString& text, int& pos) {
  // Inside backquotes a doubled backquote is one backquote (`a``b` gives a`b); a quote that is
  // never closed reads to the end of text.
  QString out;
  if (pos < text.size() && text.at(pos) == QLatin1Char('`')) {
    ++pos;
    while (pos < text.size()) {
      const QChar c = text.at(pos++);
      if (c == QLatin1Char('`')) {
        if (pos < text.size() && text.at(pos) == QLatin1Char('`')) {
          out += c;
          ++pos;
          continue;
        }
        break;
      }
      out += c;
    }
    return out;
  }
  while (pos < text.size() && !IsBreak(text.at(pos)) && text.at(pos) != QLatin1Char('.')) out += text.at(pos++);
  return out;
}

void SkipString(const QString& text, int& pos) {
  // Expects text[pos] to be the opening quote; pos ends just after the closing quote, or at the
  // end when none. A backslash skips the next character, and a doubled quote does not close.
  const QChar quote = text.at(pos++);
  while (pos < text.size()) {
    const QChar c = text.at(pos++);
    if (c == QLatin1Char('\\')) {
      ++pos;
    } else if (c == quote) {
      if (pos < text.size() && text.at(pos) == quote)
        ++pos;
      else
        return;
    }
  }
}

QList<TToken> Tokenize(const QString& text) {
  // Blanks, commas and stray ")" between tokens are dropped, so only the order of tokens is kept.
  QList<TToken> tokens;
  int pos = 0;
  while (pos < text.size()) {
    const QChar c = text.at(pos);
    if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(')')) {
      ++pos;
      continue;
    }
    TToken token;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      SkipString(text, pos);
      token.kind = TToken::String;
    } else if (c == QLatin1Char('(')) {
      token.kind = TToken::List;
      ++pos;
      while (pos < text.size()) {
        while (pos < text.size() && (text.at(pos).isSpace() || text.at(pos) == QLatin1Char(','))) ++pos;
        if (pos >= text.size()) break;
        if (text.at(pos) == QLatin1Char(')')) {
          ++pos;
          break;
        }
        const int before = pos;
        const QString name = ReadName(text, pos);
        // ReadName read nothing here (a quote character, say), so step over it; otherwise the loop
        // would never advance.
        if (pos == before)
          ++pos;  // a character no name starts with
        else
          token.items.append(name);
      }
    } else {
      const bool quoted = c == QLatin1Char('`');
      token.text = ReadName(text, pos);
      if (pos < text.size() && text.at(pos) == QLatin1Char('.')) {
        ++pos;
        token.qualifier = token.text;
        token.text = ReadName(text, pos);
        token.kind = TToken::Name;
      } else {
        token.kind = quoted ? TToken::Name : TToken::Word;
      }
      // A bare token that read nothing still moves pos one step, so the loop always ends.
      if (!quoted && token.text.isEmpty() && token.qualifier.isEmpty()) ++pos;
    }
    tokens.append(token);
  }
  return tokens;
}

bool IsWord(const QList<TToken>& tokens, int i, const char* word) {
  return i >= 0 && i < tokens.size() && tokens.at(i).kind == TToken::Word &&
         tokens.at(i).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsNameLike(const QList<TToken>& tokens, int i) {
  return i < tokens.size() && (tokens.at(i).kind == TToken::Name || tokens.at(i).kind == TToken::Word);
}

QString Action(const QList<TToken>& tokens, int i) {
  // Gives the action upper-cased ("set null" gives "SET NULL"), or an empty text when the tokens
  // name no known action.
  if (IsWord(tokens, i, "SET") && (IsWord(tokens, i + 1, "NULL") || IsWord(tokens, i + 1, "DEFAULT")))
    return QLatin1String("SET ") + tokens.at(i + 1).text.toUpper();
  if (IsWord(tokens, i, "NO") && IsWord(tokens, i + 1, "ACTION")) return QStringLiteral("NO ACTION");
  if (IsWord(tokens, i, "RESTRICT") || IsWord(tokens, i, "CASCADE")) return tokens.at(i).text.toUpper();
  return QString();
}

}  // namespace

bool ParseForeignKeyLine(const QString& line, TMySQLForeignKey* key) {
  const QList<TToken> tokens = Tokenize(line.trimmed());
  int foreign = -1;
  for (int i = 0; i + 1 < tokens.size(); ++i)
    if (IsWord(tokens, i, "FOREIGN") && IsWord(tokens, i + 1, "KEY")) {
      foreign = i;
      break;
    }
  if (foreign < 0) return false;
  // Only a clause starts like this; a column line starts with the column's name.
  if (foreign != 0 && !(IsWord(tokens, 0, "CONSTRAINT") && foreign <= 2)) return false;

  TMySQLForeignKey k;
  if (foreign == 2 && IsNameLike(tokens, 1)) k.Constraint = tokens.at(1).text;
  int i = foreign + 2;
  // An index id is taken only when a name comes before the column list; "FOREIGN KEY (a)" goes
  // straight to the list.
  if (IsNameLike(tokens, i) && !IsWord(tokens, i, "REFERENCES")) k.ID = tokens.at(i++).text;
  if (i < tokens.size() && tokens.at(i).kind == TToken::List) k.FieldList = tokens.at(i++).items;
  // REFERENCES and the ON clauses are found in any order; a clause given twice keeps its last
  // value.
  for (; i < tokens.size(); ++i) {
    if (IsWord(tokens, i, "REFERENCES") && IsNameLike(tokens, i + 1)) {
      k.ReferenceTable = tokens.at(i + 1).text;
      k.ReferenceDatabase = tokens.at(i + 1).qualifier;
      if (i + 2 < tokens.size() && tokens.at(i + 2).kind == TToken::List) k.ReferenceFieldList = tokens.at(i + 2).items;
    } else if (IsWord(tokens, i, "ON") && IsWord(tokens, i + 1, "DELETE")) {
      k.OnDelete = Action(tokens, i + 2);
    } else if (IsWord(tokens, i, "ON") && IsWord(tokens, i + 1, "UPDATE")) {
      k.OnUpdate = Action(tokens, i + 2);
    }
  }
  // The joined forms use a bare comma: (a, b) gives "a,b".
  k.FieldNames = k.FieldList.join(QLatin1Char(','));
  k.ReferenceFields = k.ReferenceFieldList.join(QLatin1Char(','));
  *key = k;
  return true;
}
