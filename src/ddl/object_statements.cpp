/*
 * Builds the SQL text for views, stored routines and user-defined functions, and parses routine
 * parameter and type text back into fields. The builders take the caller's input structs plus a
 * TQuoteValue callback for string literals, while names go through QuoteName. Choices outside
 * their fixed lists (view algorithm and check option, data access, security, routine kind, UDF
 * return type) fall back to a default or are left out. The scanning helpers share one quote rule:
 * a run opens at ', " or ` and ends at the same character, and WrapSelect alone also honours
 * backslashes.
 */
#include "ddl/object_statements.h"

#include "schema/sql_text.h"
#include "schema/stored_procs.h"

namespace ObjectSql {

namespace {

// Case-insensitive, so "merge" is accepted, and CreateView then upper-cases it.
bool IsOneOf(const QString& word, const QStringList& words) { return words.contains(word, Qt::CaseInsensitive); }

// Position of the ")" that closes the "(" at open, outside quotes; -1 when none.
int ClosingParenthesis(const QString& text, int open) {
  int depth = 0;
  QChar quote;
  // The scan starts on the "(" at open, which raises depth to 1; for "(a(b)c)" with open 0, depth
  // goes 1, 2, 1, 0 and the result is 6.
  for (int i = open; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!quote.isNull()) {
      // Inside a run, only the same quote character matters, so the ")" in 'x)' is skipped; a
      // doubled quote closes and reopens the run.
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')') && --depth == 0) {
      return i;
    }
  }
  return -1;
}

// The parts of a list separated by commas outside parentheses and quotes.
QStringList SplitOutside(const QString& text) {
  QStringList parts;
  int depth = 0;
  QChar quote;
  QString current;
  for (const QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      // Depth never goes below 0, so a stray ")" cannot make later commas count as nested.
      depth = qMax(0, depth - 1);
    } else if (c == QLatin1Char(',') && depth == 0) {
      parts << current;
      current.clear();
      // The separating comma belongs to no part, and parts are not trimmed: "a, b" gives "a" and "
      // b".
      continue;
    }
    current += c;
  }
  // A trailing part counts only if it has non-space text, but empty parts between commas are kept:
  // "a,,b" gives "a", "", "b", while "a," gives only "a".
  if (!current.trimmed().isEmpty()) parts << current;
  return parts;
}

QString DataAccessText(const QString& access) {
  // "reads_sql_data" becomes "READS SQL DATA"; any text that is not one of the four phrases gives
  // an empty string.
  QString words = access.trimmed().toUpper();
  words.replace(QLatin1Char('_'), QLatin1Char(' '));
  static const QStringList known{QStringLiteral("CONTAINS SQL"), QStringLiteral("NO SQL"),
                                 QStringLiteral("READS SQL DATA"), QStringLiteral("MODIFIES SQL DATA")};
  return known.contains(words) ? words : QString();
}

QString SecurityText(const QString& security) {
  // Anything but INVOKER, including an empty value, gives DEFINER.
  return security.trimmed().compare(QLatin1String("INVOKER"), Qt::CaseInsensitive) == 0 ? QStringLiteral("INVOKER")
                                                                                        : QStringLiteral("DEFINER");
}

QString RoutineKind(const QString& type) {
  // Anything but FUNCTION, including an empty value, gives PROCEDURE, so a blank type builds
  // procedure statements.
  return type.trimmed().compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FUNCTION")
                                                                                     : QStringLiteral("PROCEDURE");
}

QString TypeWithLength(const QString& type, const QString& length, const QString& attributes) {
  QString text = type.trimmed();
  // The type keeps the case it was typed in. ("varchar", " 20 ", "CHARSET utf8") gives
  // "varchar(20) CHARSET utf8", while ("INT", "11", "") gives "INT" because INT takes no length.
  if (!length.trimmed().isEmpty() && TypeTakesLength(text))
    text += QLatin1Char('(') + length.trimmed() + QLatin1Char(')');
  if (!attributes.trimmed().isEmpty()) text += QLatin1Char(' ') + attributes.trimmed();
  return text;
}

}  // namespace

// ---- views --------------------------------------------------------------------------

const QStringList& ViewAlgorithms() {
  // CreateView falls back to the first entry, UNDEFINED.
  static const QStringList names{QStringLiteral("UNDEFINED"), QStringLiteral("MERGE"), QStringLiteral("TEMPTABLE")};
  return names;
}

const QStringList& ViewCheckOptions() {
  // Index 0 means no option at all; CreateView writes only the entries above 0.
  static const QStringList names{QStringLiteral("No option"), QStringLiteral("CHECK OPTION"),
                                 QStringLiteral("CASCADED CHECK OPTION"), QStringLiteral("LOCAL CHECK OPTION")};
  return names;
}

QString PickedColumnsSelect(const TViewInput& view) {
  QStringList columns;
  for (const TViewColumnPick& pick : view.columns)
    columns << QuoteName(pick.database, pick.table) + QLatin1Char('.') + QuoteName(pick.column) +
                   QLatin1String(" AS ") + QuoteName(pick.alias.isEmpty() ? pick.column : pick.alias);
  return QLatin1String("SELECT ") + columns.join(QLatin1Char(',')) + QLatin1String(" FROM ") +
         QuoteName(view.prototypeDatabase, view.prototypeTable);
}

QString CreateView(const TViewInput& view) {
  QString text = QLatin1String(view.alter ? "ALTER " : "CREATE ");
  // OR REPLACE applies only to CREATE and is dropped for ALTER.
  if (view.orReplace && !view.alter) text += QLatin1String("OR REPLACE ");
  const QString algorithm =
      IsOneOf(view.algorithm, ViewAlgorithms()) ? view.algorithm.toUpper() : ViewAlgorithms().first();
  text += QLatin1String("ALGORITHM=") + algorithm + QLatin1String(" VIEW ") + QuoteName(view.database, view.name) +
          QLatin1Char(' ');
  // With useSelect the user's SELECT is sent exactly as typed; otherwise it is built from the
  // column picks.
  text += QLatin1String("AS ") + (view.useSelect ? view.selectText : PickedColumnsSelect(view));
  // The input is upper-cased before the case-sensitive lookup. "local check option" finds index 3
  // and appends " WITH LOCAL CHECK OPTION". "No option" becomes "NO OPTION", which is not found
  // (-1), so nothing is appended, the same result as index 0.
  const int option = ViewCheckOptions().indexOf(view.checkOption.toUpper());
  if (option > 0) text += QLatin1String(" WITH ") + ViewCheckOptions().at(option);
  return text;
}

QString SelectViewDefinition(const QString& database, const QString& view, const TQuoteValue& quote) {
  // Both values go through the caller's quote callback, so the literals are escaped the way the
  // session reads them.
  return SchemaSql::SelectAll(QStringLiteral("information_schema"), QStringLiteral("VIEWS")) +
         QLatin1String(" WHERE TABLE_SCHEMA=") + quote(database) + QLatin1String(" AND TABLE_NAME=") + quote(view);
}

QString SelectPageCaption() { return QStringLiteral("SELECT"); }

QString DefaultViewSelect() { return QStringLiteral("SELECT *\nFROM"); }

QString WrapSelect(const QString& text) {
  QString out;
  QString line;
  QChar quote;
  bool escaped = false;
  int lastComma = -1;  // position in line after which it may break
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      // A line break inside a literal or a name is part of it; the state goes on.
      out += line + c;
      line.clear();
      lastComma = -1;
      // A backslash at the very end of a line does not escape the first character of the next
      // line.
      escaped = false;
      continue;
    }
    line += c;
    if (escaped) {
      escaped = false;
    } else if (!quote.isNull()) {
      // Inside a literal a backslash takes the next character with it; a doubled quote
      // closes and opens again, which leaves the state as it was.
      if (c == QLatin1Char('\\') && quote != QLatin1Char('`'))
        escaped = true;
      else if (c == quote)
        quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char(',')) {
      // This records the position just after the comma, so the comma stays at the end of the
      // earlier line.
      lastComma = line.size();
    }
    // A line is broken once it passes 30 characters, at the last comma seen outside quotes. For
    // "SELECT aaaaaaaaaa,bbbbbbbbbb,cccccccccc" the second comma leaves lastComma at 29; at length
    // 31 the text "SELECT aaaaaaaaaa,bbbbbbbbbb," is emitted and "cc" carries on. A line with no
    // such comma is never broken.
    if (line.size() > 30 && lastComma > 0) {
      out += line.left(lastComma) + QLatin1Char('\n');
      line = line.mid(lastComma);
      lastComma = -1;
    }
  }
  return out + line;
}

// ---- routines -----------------------------------------------------------------------

const QStringList& RoutineTypeNames() {
  // TypeTakesLength depends on this order: indexes 15 to 24 run from CHAR to LONGTEXT.
  static const QStringList names{QStringLiteral("TINYINT"),  QStringLiteral("SMALLINT"),   QStringLiteral("MEDIUMINT"),
                                 QStringLiteral("INT"),      QStringLiteral("INTEGER"),    QStringLiteral("BIGINT"),
                                 QStringLiteral("REAL"),     QStringLiteral("DOUBLE"),     QStringLiteral("FLOAT"),
                                 QStringLiteral("DECIMAL"),  QStringLiteral("NUMERIC"),    QStringLiteral("DATE"),
                                 QStringLiteral("TIME"),     QStringLiteral("TIMESTAMP"),  QStringLiteral("DATETIME"),
                                 QStringLiteral("CHAR"),     QStringLiteral("VARCHAR"),    QStringLiteral("TINYBLOB"),
                                 QStringLiteral("BLOB"),     QStringLiteral("MEDIUMBLOB"), QStringLiteral("LONGBLOB"),
                                 QStringLiteral("TINYTEXT"), QStringLiteral("TEXT"),       QStringLiteral("MEDIUMTEXT"),
                                 QStringLiteral("LONGTEXT"), QStringLiteral("ENUM"),       QStringLiteral("SET")};
  return names;
}

bool TypeTakesLength(const QString& type) {
  const int at = RoutineTypeNames().indexOf(type.trimmed().toUpper());
  // The character and blob types take a length; precision and scale, fraction digits
  // and value lists are kept too, so DECIMAL(10,2) or ENUM('a','b') survive an edit.
  if (at >= 15 && at <= 24) return true;
  // Known types in neither group, meaning the integer types and DATE, return false: "bigint" is
  // index 5, so a length given for BIGINT is dropped by TypeWithLength.
  static const QStringList more{QStringLiteral("DECIMAL"),   QStringLiteral("NUMERIC"),  QStringLiteral("FLOAT"),
                                QStringLiteral("DOUBLE"),    QStringLiteral("REAL"),     QStringLiteral("TIME"),
                                QStringLiteral("TIMESTAMP"), QStringLiteral("DATETIME"), QStringLiteral("ENUM"),
                                QStringLiteral("SET")};
  // A type the list does not know is written as the user gave it.
  return at < 0 || more.contains(type.trimmed().toUpper());
}

QString ParameterText(const QList<TRoutineParam>& params) {
  QStringList texts;
  for (const TRoutineParam& p : params) {
    QString text = QuoteName(p.name) + QLatin1Char(' ') + TypeWithLength(p.type, p.length, p.attributes);
    const QString mode = p.mode.trimmed().toUpper();
    // The mode is written only when it is IN, OUT or INOUT in any case. Mode "out", name x and
    // type "int" give "OUT " + the quoted x + " int". An empty list gives an empty string, so the
    // statement gets "()".
    if (mode == QLatin1String("IN") || mode == QLatin1String("OUT") || mode == QLatin1String("INOUT"))
      text = mode + QLatin1Char(' ') + text;
    texts << text;
  }
  return texts.join(QLatin1Char(','));
}

QStringList CreateRoutine(const TRoutineInput& routine, bool orReplace, const TQuoteValue& quote,
                          const QString& definerClause) {
  // The result is a list of lines, and callers join them with "\n".
  const QString kind = RoutineKind(routine.type);
  QString head = QLatin1String(orReplace ? "CREATE OR REPLACE " : "CREATE ");
  if (!definerClause.isEmpty()) head += definerClause + QLatin1Char(' ');
  QStringList lines{head + kind + QLatin1Char(' ') + QuoteName(routine.database, routine.name) + QLatin1String(" (") +
                    (routine.paramListText.isEmpty() ? ParameterText(routine.params) : routine.paramListText) +
                    QLatin1Char(')')};
  // Only a function gets RETURNS; the returns fields of a procedure are ignored.
  if (kind == QLatin1String("FUNCTION"))
    lines << QLatin1String("RETURNS ") +
                 TypeWithLength(routine.returns, routine.returnsLength, routine.returnsAttributes);
  QString characteristics = QLatin1String("LANGUAGE SQL");
  if (const QString access = DataAccessText(routine.dataAccess);
      !access.isEmpty() && access != QLatin1String("CONTAINS SQL"))
    characteristics += QLatin1Char(' ') + access;
  characteristics += QLatin1String(routine.deterministic ? " DETERMINISTIC" : " NOT DETERMINISTIC") +
                     QLatin1String(" SQL SECURITY ") + SecurityText(routine.security);
  // The comment goes through the callback, so its escaping follows the mode the statement is sent
  // under.
  if (!routine.comment.isEmpty()) characteristics += QLatin1String(" COMMENT ") + quote(routine.comment);
  lines << characteristics;
  // The body is split on "\n" so that joining with "\n" gives it back unchanged: "BEGIN\n\nEND"
  // becomes three lines.
  lines << routine.body.split(QLatin1Char('\n'));
  return lines;
}

QString CreateRoutineFromRecord(const TMySQLStoredProc& routine, const TQuoteValue& quote,
                                const QString& definerClause) {
  const QString kind = RoutineKind(routine.Type);
  QString text = QLatin1String("CREATE ");
  if (!definerClause.isEmpty()) text += definerClause + QLatin1Char(' ');
  // ParamList and Returns come from the stored record and are inserted without parsing.
  text += kind + QLatin1Char(' ') + QuoteName(routine.Database, routine.Name) + QLatin1Char('(') + routine.ParamList +
          QLatin1Char(')');
  if (kind == QLatin1String("FUNCTION")) text += QLatin1String(" RETURNS ") + routine.Returns;
  text += QLatin1String("\nLANGUAGE SQL");
  // Unlike CreateRoutine, a recorded CONTAINS SQL is written out.
  if (const QString access = DataAccessText(routine.SqlDataAccess); !access.isEmpty())
    text += QLatin1Char(' ') + access;
  // "yes" in any case, with spaces around it, gives DETERMINISTIC; any other value, including an
  // empty one, gives NOT DETERMINISTIC.
  text += QLatin1String(routine.IsDeterministic.trimmed().toUpper() == QLatin1String("YES") ? " DETERMINISTIC"
                                                                                            : " NOT DETERMINISTIC");
  text += QLatin1String(" SQL SECURITY ") + SecurityText(routine.SecurityType);
  if (!routine.Comment.isEmpty()) text += QLatin1String(" COMMENT ") + quote(routine.Comment);
  // The body is appended exactly as recorded, and there is no OR REPLACE form.
  return text + QLatin1Char('\n') + routine.Body;
}

QString SelectRoutineGrants(const QString& type, const QString& database, const QString& name,
                            const TQuoteValue& quote) {
  // The column order User, Host, Proc_priv matches the indexes 0, 1, 2 that ReadRoutineGrants
  // reads. The type is normalised, so "function" matches FUNCTION.
  return QLatin1String("SELECT `User`, `Host`, `Proc_priv` FROM `mysql`.`procs_priv` WHERE `Db`=") + quote(database) +
         QLatin1String(" AND `Routine_name`=") + quote(name) + QLatin1String(" AND `Routine_type`=") +
         quote(RoutineKind(type));
}

QString GrantRoutine(const QString& type, const QString& database, const QString& name, const TRoutineGrant& grant,
                     const TQuoteValue& quote) {
  QStringList rights;
  bool grantOption = false;
  // "Execute,Alter Routine,Grant" gives the rights EXECUTE and ALTER ROUTINE plus WITH GRANT
  // OPTION; any other word is ignored.
  for (const QString& word : grant.privileges.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString right = word.trimmed().toUpper();
    if (right == QLatin1String("EXECUTE") || right == QLatin1String("ALTER ROUTINE"))
      rights << right;
    else if (right == QLatin1String("GRANT"))
      grantOption = true;
  }
  // The grant option alone: a GRANT of EXECUTE would give more than was there.
  if (rights.isEmpty()) return QString();
  QString account = quote(grant.user);
  // With an empty host, the account is the quoted user alone.
  if (!grant.host.isEmpty()) account += QLatin1Char('@') + quote(grant.host);
  return QLatin1String("GRANT ") + rights.join(QLatin1String(", ")) + QLatin1String(" ON ") + RoutineKind(type) +
         QLatin1Char(' ') + QuoteName(database, name) + QLatin1String(" TO ") + account +
         QLatin1String(grantOption ? " WITH GRANT OPTION" : "");
}

QString DropRoutine(const QString& type, const QString& database, const QString& name) {
  return QLatin1String("DROP ") + RoutineKind(type) + QLatin1Char(' ') + QuoteName(database, name);
}

QString ShowCreateRoutine(const QString& type, const QString& database, const QString& name) {
  return QLatin1String("SHOW CREATE ") + RoutineKind(type) + QLatin1Char(' ') + QuoteName(database, name);
}

void SplitTypeText(const QString& text, QString* type, QString* length, QString* attributes) {
  const QString t = text.trimmed();
  int end = 0;
  while (end < t.size() && (t.at(end).isLetterOrNumber() || t.at(end) == QLatin1Char('_'))) ++end;
  *type = t.left(end).toUpper();
  length->clear();
  int rest = end;
  while (rest < t.size() && t.at(rest).isSpace()) ++rest;
  if (rest < t.size() && t.at(rest) == QLatin1Char('(')) {
    const int close = ClosingParenthesis(t, rest);
    // An unmatched "(" leaves the length empty and the whole "(..." in attributes. "decimal (10,2)
    // unsigned" gives DECIMAL, "10,2" and "unsigned", while "CHAR(10" gives CHAR, an empty length
    // and "(10".
    if (close > rest) {
      *length = t.mid(rest + 1, close - rest - 1).trimmed();
      rest = close + 1;
    }
  }
  *attributes = t.mid(rest).trimmed();
}

QList<TRoutineParam> ParseParameters(const QString& paramList) {
  QList<TRoutineParam> params;
  for (const QString& part : SplitOutside(paramList)) {
    QString rest = part.trimmed();
    TRoutineParam p;
    // A leading mode word.
    for (const char* mode : {"INOUT", "IN", "OUT"}) {
      const QString word = QLatin1String(mode);
      if (rest.startsWith(word, Qt::CaseInsensitive) && rest.size() > word.size() && rest.at(word.size()).isSpace()) {
        p.mode = word;
        rest = rest.mid(word.size()).trimmed();
        break;
      }
    }
    // The name: backquoted (a doubled backtick stands for one) or one word.
    if (rest.startsWith(QLatin1Char('`'))) {
      int i = 1;
      for (; i < rest.size(); ++i) {
        if (rest.at(i) != QLatin1Char('`')) {
          p.name += rest.at(i);
        } else if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('`')) {
          p.name += QLatin1Char('`');
          ++i;
        } else {
          break;
        }
      }
      // "`a``b` INT" gives the name "a`b" and the rest "INT". With an unclosed backtick, i reaches
      // the end and rest becomes empty, so the part is skipped below.
      rest = rest.mid(i + 1).trimmed();
    } else {
      int i = 0;
      while (i < rest.size() && !rest.at(i).isSpace()) ++i;
      // An unquoted name ends at the first whitespace.
      p.name = rest.left(i);
      rest = rest.mid(i).trimmed();
    }
    // A part without a type makes no parameter.
    if (p.name.isEmpty() || rest.isEmpty()) continue;
    SplitTypeText(rest, &p.type, &p.length, &p.attributes);
    params << p;
  }
  return params;
}

QString DefaultBody() { return QStringLiteral("BEGIN\n\nEND"); }

// ---- triggers ----------------------------------------------------------------------

const QStringList& TriggerEvents() {
  static const QStringList names{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
  return names;
}

const QStringList& TriggerTimings() {
  static const QStringList names{QStringLiteral("BEFORE"), QStringLiteral("AFTER")};
  return names;
}

// ---- user-defined functions ---------------------------------------------------------

const QStringList& UdfReturnTypes() {
  // CreateUdf falls back to the first entry, STRING.
  static const QStringList names{QStringLiteral("STRING"), QStringLiteral("INTEGER"), QStringLiteral("REAL")};
  return names;
}

bool IsPlainLibraryName(const QString& library) {
  // Rejects an empty name, any "/" or "\" separator, "." and "..", and an embedded NUL: "lib.so"
  // passes, while "../lib.so" fails.
  return !library.isEmpty() && !library.contains(QLatin1Char('/')) && !library.contains(QLatin1Char('\\')) &&
         library != QLatin1String(".") && library != QLatin1String("..") && !library.contains(QChar(0));
}

QString CreateUdf(const QString& name, const QString& returns, const QString& library, bool aggregate,
                  const TQuoteValue& quote) {
  // "integer" is written as INTEGER; an unknown return type becomes STRING.
  const QString type = IsOneOf(returns, UdfReturnTypes()) ? returns.toUpper() : UdfReturnTypes().first();
  // The library goes through the quote callback as a string literal, while the function name goes
  // through QuoteName.
  return QLatin1String(aggregate ? "CREATE AGGREGATE FUNCTION " : "CREATE FUNCTION ") + QuoteName(name) +
         QLatin1String(" RETURNS ") + type + QLatin1String(" SONAME ") + quote(library);
}

QString DropUdf(const QString& name) { return QLatin1String("DROP FUNCTION ") + QuoteName(name); }

}  // namespace ObjectSql
