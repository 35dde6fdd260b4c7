#include "schema/field_definition.h"

#include <QRegularExpression>

#include "schema/sql_text.h"
#include "schema/type_codes.h"

namespace {

bool IsNumberText(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  return number.match(text.trimmed()).hasMatch();
}

// Items of the parenthesised argument list that starts at text[pos] (the "("); quoted
// items are unquoted, the others trimmed. pos ends after the closing ")".
QStringList ReadArguments(const QString& text, int& pos, bool* quotedSeen) {
  QStringList items;
  QString current;
  bool currentQuoted = false;
  ++pos;  // "("
  while (pos < text.size()) {
    const QChar c = text.at(pos);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      current += ReadPrintedLiteral(text, pos);
      currentQuoted = true;
      *quotedSeen = true;
      continue;
    }
    ++pos;
    if (c == QLatin1Char(')')) break;
    if (c == QLatin1Char(',')) {
      items.append(currentQuoted ? current : current.trimmed());
      current.clear();
      currentQuoted = false;
      continue;
    }
    if (!currentQuoted) current += c;  // blanks between a closing quote and "," drop out
  }
  if (!current.isEmpty() || currentQuoted || !items.isEmpty())
    items.append(currentQuoted ? current : current.trimmed());
  return items;
}

// The comma-separated items of text, trimmed; commas inside parentheses or quotes stay.
QStringList SplitOutsideParentheses(const QString& text) {
  QStringList items;
  QString current;
  int depth = 0;
  QChar quote;
  for (const QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      depth = qMax(0, depth - 1);
    } else if (c == QLatin1Char(',') && depth == 0) {
      items.append(current.trimmed());
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.trimmed().isEmpty()) items.append(current.trimmed());
  return items;
}

bool IsTimestampFunction(const QString& text) {
  static const QRegularExpression now(
      QStringLiteral("^((current_timestamp|localtime|localtimestamp)(\\s*\\(\\s*\\d*\\s*\\))?|"
                     "now\\s*\\(\\s*\\d*\\s*\\))$"),
      QRegularExpression::CaseInsensitiveOption);
  return now.match(text.trimmed()).hasMatch();
}

// An expression default as a clause: forms the server takes bare stay bare, anything
// else goes in parentheses (which every server with expression defaults accepts).
QString ExpressionText(const QString& text) {
  const QString t = text.trimmed();
  static const QRegularExpression bare(QStringLiteral("^(null|[bx]'[0-9a-f]*'|0x[0-9a-f]+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
  if (t.startsWith(QLatin1Char('(')) || IsNumberText(t) || IsTimestampFunction(t) || bare.match(t).hasMatch()) return t;
  return QLatin1Char('(') + t + QLatin1Char(')');
}

}  // namespace

bool LooksLikeExpressionDefault(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  static const QRegularExpression forms(
      QStringLiteral("^(null|[bx]'[0-9a-f]*'|0x[0-9a-f]+|\\(.*\\)|[a-z_][a-z0-9_]*\\s*\\(.*\\))$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return IsTimestampFunction(t) || forms.match(t).hasMatch();
}

QString MemberListText(const QStringList& members) {
  QStringList quoted;
  for (QString member : members) quoted << QLatin1Char('\'') + member.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
  return quoted.join(QLatin1Char(','));
}

QStringList ParseMemberList(const QString& text) {
  QStringList members;
  int pos = 0;
  const int size = static_cast<int>(text.size());
  while (pos < size) {
    while (pos < size && text.at(pos).isSpace()) ++pos;
    if (pos >= size) break;
    QString member;
    if (text.at(pos) == QLatin1Char('\'')) {
      // Quoted: a doubled quote is one quote; a backslash is itself (this is no SQL).
      ++pos;
      while (pos < size) {
        const QChar c = text.at(pos++);
        if (c == QLatin1Char('\'')) {
          if (pos < size && text.at(pos) == QLatin1Char('\'')) {
            member += c;
            ++pos;
            continue;
          }
          break;
        }
        member += c;
      }
      while (pos < size && text.at(pos) != QLatin1Char(',')) ++pos;  // blanks before the comma
    } else {
      const int comma = text.indexOf(QLatin1Char(','), pos);
      member = text.mid(pos, comma < 0 ? -1 : comma - pos).trimmed();
      pos = comma < 0 ? size : comma;
    }
    members << member;
    if (pos < size && text.at(pos) == QLatin1Char(',')) {
      ++pos;
      if (pos >= size) members << QString();  // a trailing comma: one more, empty member
    }
  }
  return members;
}

void TMyField::LoadFromFullFields(const TNameValues& row, const QStringList& charsets) {
  Name = NameValue(row, QStringLiteral("Field"));
  TypeText = NameValue(row, QStringLiteral("Type"));
  ParseType(TypeText);
  AllowNull = NameValue(row, QStringLiteral("Null")).toUpper() == QLatin1String("YES");
  KeyText = NameValue(row, QStringLiteral("Key"));
  if (KeyText.toUpper() == QLatin1String("PRI")) PrimaryKey = true;
  const QString extra = NameValue(row, QStringLiteral("Extra"));
  const QString lowerExtra = extra.toLower();
  if (lowerExtra.contains(QLatin1String("auto_increment"))) AutoIncrement = true;
  // MariaDB puts ", " between the words of Extra ("on update current_timestamp(),
  // INVISIBLE"), MySQL a blank ("DEFAULT_GENERATED on update CURRENT_TIMESTAMP
  // INVISIBLE"): the ON UPDATE expression ends at a comma outside parentheses or
  // before a trailing INVISIBLE.
  static const QRegularExpression invisibleWord(QStringLiteral("(^|[\\s,])invisible($|[\\s,])"),
                                                QRegularExpression::CaseInsensitiveOption);
  Invisible = invisibleWord.match(extra).hasMatch();
  // "VIRTUAL GENERATED", "STORED GENERATED"; older MariaDB says "VIRTUAL" or "PERSISTENT"
  // (MySQL's DEFAULT_GENERATED marks an expression default, not a generated column).
  static const QRegularExpression generatedWord(QStringLiteral("(^|[\\s,])(virtual|stored|persistent)($|[\\s,])"),
                                                QRegularExpression::CaseInsensitiveOption);
  Generated = generatedWord.match(extra).hasMatch();
  OnUpdate.clear();
  for (const QString& item : SplitOutsideParentheses(extra)) {
    const int at = item.indexOf(QLatin1String("on update "), 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    OnUpdate = item.mid(at + 10).trimmed();
    if (OnUpdate.endsWith(QLatin1String(" invisible"), Qt::CaseInsensitive)) OnUpdate = OnUpdate.chopped(10).trimmed();
  }

  // Today's servers give most defaults bare (a literal that itself begins and ends with
  // a quote keeps its quotes), but MariaDB keeps a BLOB, TEXT or JSON column's default as
  // an expression and shows it the way INFORMATION_SCHEMA does: a literal quoted and
  // escaped ('it\'s'), an expression bare.
  const QString value = NameValue(row, QStringLiteral("Default"));
  Default = value;
  const bool generated = lowerExtra.contains(QLatin1String("default_generated"));
  bool quotedLiteral = false;
  if (!generated && TakesQuotedDefault() && value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
      value.endsWith(QLatin1Char('\''))) {
    int pos = 0;
    Default = ReadPrintedLiteral(value, pos);
    if (pos == value.size()) {
      quotedLiteral = true;
    } else {
      Default = value;  // 'a'||'b' and the like: quotes inside an expression
    }
  }
  DefaultIsEmptyText = !value.isNull() && Default.isEmpty();
  if (quotedLiteral) {
    DefaultIsExpression = false;
  } else if (generated) {
    DefaultIsExpression = true;  // servers that mark expression defaults say so
  } else if (Default.isEmpty()) {
    DefaultIsExpression = false;
  } else if (IsNumericType(TypeCode) || TypeCode == TypeCodes::Bit || TypeCode == TypeCodes::Year ||
             TypeCode == TypeCodes::Bool || TypeCode == TypeCodes::Boolean) {
    DefaultIsExpression = !IsNumberText(Default);
  } else if (IsTemporalType(TypeCode)) {
    DefaultIsExpression = !Default.at(0).isDigit();
  } else if (TakesQuotedDefault()) {
    DefaultIsExpression = true;  // unquoted, so not a literal
  } else {
    // A text column's default reads the same whether it is a literal or an
    // expression; the model asks the server where that matters.
    DefaultIsExpression = false;
  }

  Collation = NameValue(row, QStringLiteral("Collation"));
  Charset = CharsetOfCollation(Collation, charsets);
  Comment = NameValue(row, QStringLiteral("Comment"));
}

void TMyField::ParseType(const QString& typeText) {
  Length = 0;
  LengthGiven = false;
  Decimals = 0;
  Unsigned = Zerofill = BinaryFlag = false;
  Values.clear();

  const QString text = typeText.trimmed();
  int pos = 0;
  while (pos < text.size() && text.at(pos) != QLatin1Char('(') && !text.at(pos).isSpace()) ++pos;
  TypeCode = ::TypeCode(text.left(pos));
  while (pos < text.size() && text.at(pos).isSpace()) ++pos;

  QStringList items;
  bool quoted = false;
  if (pos < text.size() && text.at(pos) == QLatin1Char('(')) items = ReadArguments(text, pos, &quoted);

  const QStringList attributes = text.mid(pos).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  Unsigned = attributes.contains(QLatin1String("unsigned"));
  Zerofill = attributes.contains(QLatin1String("zerofill"));
  BinaryFlag = attributes.contains(QLatin1String("binary"));

  if (items.isEmpty()) return;
  if (TypeCode == TypeCodes::Enum || TypeCode == TypeCodes::Set) {
    Values = items;
    Length = 6;
    return;
  }
  bool lengthOk = false;
  bool decimalsOk = true;
  Length = items.at(0).toInt(&lengthOk);
  if (!lengthOk) Length = 6;
  LengthGiven = lengthOk;
  if (items.size() >= 2) {
    Decimals = items.at(1).toInt(&decimalsOk);
    if (!decimalsOk) Decimals = 0;
  }
  if (quoted || (items.size() >= 2 && (!lengthOk || !decimalsOk))) Values = items;
}

bool TMyField::TakesQuotedDefault() const {
  return (TypeCode >= TypeCodes::TinyBlob && TypeCode <= TypeCodes::LongText) ||
         TypeText.trimmed().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
}

void TMyField::SetDefaults() {
  *this = TMyField();
  Name = QStringLiteral("id");
  TypeCode = TypeCodes::Int;
  PrimaryKey = true;
  AutoIncrement = true;
  AllowNull = false;
  Length = 6;
  Decimals = 0;
  Unsigned = true;
}

QString TMyField::DefinitionText() const {
  return DefinitionText([](const QString& value) { return QuoteValue(value); });
}

QString TMyField::DefinitionText(const std::function<QString(const QString&)>& quote) const {
  QString text = QuoteName(Name) + QLatin1Char(' ');
  text += TypeCode >= 0 ? TypeName(TypeCode) : TypeText.trimmed();
  // CHAR(0) and VARCHAR(0) are real columns, and VARCHAR and VARBINARY have no length of
  // their own: a zero length is rendered wherever the type said it or needs one.
  const bool lengthNeeded = TypeCode == TypeCodes::VarChar || TypeCode == TypeCodes::VarBinary;
  if (TypeTakesLength(TypeCode) && (Length != 0 || LengthGiven || lengthNeeded)) {
    text += QLatin1Char('(') + QString::number(Length);
    if (TypeTakesDecimals(TypeCode)) text += QLatin1Char(',') + QString::number(Decimals);
    text += QLatin1Char(')');
  }
  if (IsNumericType(TypeCode)) {
    if (Unsigned) text += QLatin1String(" UNSIGNED");
    if (Zerofill) text += QLatin1String(" ZEROFILL");
  }
  if (IsCharacterType(TypeCode) && BinaryFlag) text += QLatin1String(" BINARY");
  if (TypeCode == TypeCodes::Enum || TypeCode == TypeCodes::Set) {
    if (!Values.isEmpty()) {
      QStringList members;
      for (const QString& member : Values) members.append(quote(member));
      text += QLatin1Char('(') + members.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (BinaryFlag) text += QLatin1String(" BINARY");
  }
  if (TypeTakesCharset(TypeCode)) {
    const QString charset = Charset == QLatin1String("(default)") ? QString() : Charset;
    const QString collation = Collation == QLatin1String("(default)") ? QString() : Collation;
    if (charset == QLatin1String("[ASCII]"))
      text += QLatin1String(" ASCII");
    else if (charset == QLatin1String("[UNICODE]"))
      text += QLatin1String(" UNICODE");
    else if (!charset.isEmpty())
      text += QLatin1String(" CHARACTER SET ") + QuoteName(charset);
    if (!collation.isEmpty()) text += QLatin1String(" COLLATE ") + QuoteName(collation);
  }
  text += AllowNull ? QLatin1String(" NULL") : QLatin1String(" NOT NULL");
  if (Invisible) text += QLatin1String(" INVISIBLE");
  if (DefaultIsExpression && !Default.trimmed().isEmpty())
    text += QLatin1String(" DEFAULT ") + ExpressionText(Default);
  else if (!Default.isEmpty())
    text += QLatin1String(" DEFAULT ") + quote(Default);
  else if (DefaultIsEmptyText)
    text += QLatin1String(" DEFAULT ''");
  if (!OnUpdate.trimmed().isEmpty()) text += QLatin1String(" ON UPDATE ") + ExpressionText(OnUpdate);
  if (AutoIncrement) text += QLatin1String(" AUTO_INCREMENT");
  if (!Comment.isEmpty()) text += QLatin1String(" COMMENT ") + quote(Comment);
  return text;
}

QString TMyField::ValuesText() const { return MemberListText(Values); }
