#include "core/password_mask.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

const QString kMasked = QStringLiteral("'***'");

bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
         u >= 0x80;
}

bool Is(QStringView word, QLatin1StringView keyword) { return word.compare(keyword, Qt::CaseInsensitive) == 0; }

// What the next string literal is to the masker.
enum class TArmed {
  No,
  Yes,          // the next literal is a secret
  UntilEquals,  // "SET PASSWORD FOR account =": the account's literals come first
  Adjacent,     // just after a secret: a literal right after it is its continuation
};

class TMasker {
 public:
  // literals, when given, collects every masked literal as written (with its quotes).
  TMasker(const QString& text, bool inComment, QStringList* literals = nullptr)
      : m_text(text), m_inComment(inComment), m_literals(literals) {}

  QString Run() {
    const qsizetype n = m_text.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar c = m_text.at(i);
      const char16_t u = c.unicode();
      if (u == '\'' || u == '"') {
        i = String(i);
      } else if (u == '`') {
        i = Delimited(i, u'`');
        Punctuation(u'`');
      } else if (u == '#') {
        i = LineComment(i, 1);
      } else if (u == '-' && i + 1 < n && m_text.at(i + 1) == u'-' &&
                 (i + 2 >= n || m_text.at(i + 2).unicode() <= ' ')) {
        i = LineComment(i, 2);
      } else if (u == '/' && i + 1 < n && m_text.at(i + 1) == u'*') {
        i = BlockComment(i);
      } else if (u == '*' && m_inVersionComment && i + 1 < n && m_text.at(i + 1) == u'/') {
        // The end of a version comment: its code has been read like any other.
        m_inVersionComment = false;
        i += 2;
      } else if (IsWordChar(c)) {
        qsizetype end = i + 1;
        while (end < n && IsWordChar(m_text.at(end))) ++end;
        Word(QStringView(m_text).mid(i, end - i));
        i = end;
      } else if (c.isSpace()) {
        ++i;
      } else {
        Punctuation(u);
        ++i;
      }
    }
    if (m_copied == 0) return m_text;
    m_out += QStringView(m_text).mid(m_copied);
    return m_out;
  }

 private:
  // A quoted string from its opening quote; returns the position after it. Backslash
  // escapes are honoured: where the server does not treat them so, the literal read
  // here only grows, which hides more, never less.
  qsizetype String(qsizetype start) {
    const char16_t quote = m_text.at(start).unicode();
    const qsizetype n = m_text.size();
    qsizetype i = start + 1;
    bool closed = false;
    for (;;) {
      if (i >= n) break;  // left open: the rest of the text is the literal
      const char16_t u = m_text.at(i).unicode();
      if (u == '\\') {
        i += 2;
      } else if (u == quote) {
        if (i + 1 < n && m_text.at(i + 1).unicode() == quote) {
          i += 2;
        } else {
          ++i;
          closed = true;
          break;
        }
      } else {
        ++i;
      }
    }
    i = std::min(i, n);
    if (m_armed == TArmed::Yes || m_armed == TArmed::Adjacent) {
      // Kept as its quote and what stands between the quotes.
      if (m_literals) m_literals->append(m_text.mid(start, (closed ? i - 1 : i) - start));
      Replace(start, i, kMasked);
      // The server joins adjacent literals: 'sec' 'ret' is one password.
      m_armed = TArmed::Adjacent;
    }
    return i;
  }

  qsizetype Delimited(qsizetype start, char16_t close) {
    const qsizetype n = m_text.size();
    qsizetype i = start + 1;
    while (i < n) {
      if (m_text.at(i).unicode() == close) {
        if (i + 1 < n && m_text.at(i + 1).unicode() == close) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    return n;
  }

  qsizetype LineComment(qsizetype start, qsizetype opener) {
    qsizetype end = m_text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = m_text.size();
    MaskComment(start + opener, end);
    return end;
  }

  qsizetype BlockComment(qsizetype start) {
    const qsizetype n = m_text.size();
    qsizetype body = start + 2;
    if (body < n && m_text.at(body) == u'!') {
      VersionComment(body + 1);
      return m_resume;
    }
    if (body + 1 < n && (m_text.at(body) == u'M' || m_text.at(body) == u'm') && m_text.at(body + 1) == u'!') {
      VersionComment(body + 2);
      return m_resume;
    }
    qsizetype end = m_text.indexOf(QLatin1String("*/"), body);
    if (end < 0) end = n;
    MaskComment(body, end);
    return std::min(end + 2, n);
  }

  // "/*!50700 code */": the code counts, so lexing goes on after the version number.
  void VersionComment(qsizetype afterMark) {
    while (afterMark < m_text.size() && m_text.at(afterMark).isDigit()) ++afterMark;
    m_inVersionComment = true;
    m_resume = afterMark;
  }

  // A commented-out statement is still shown, so its passwords are hidden too; one
  // level deep, which keeps hostile comment nesting linear.
  void MaskComment(qsizetype begin, qsizetype end) {
    if (m_inComment || end <= begin) return;
    const QString body = m_text.mid(begin, end - begin);
    const QString masked = TMasker(body, true, m_literals).Run();
    if (masked != body) Replace(begin, end, masked);
  }

  void Word(QStringView word) {
    if (Is(word, QLatin1StringView("IDENTIFIED"))) {
      m_identified = true;
      m_armed = TArmed::No;
    } else if (m_identified && (Is(word, QLatin1StringView("BY")) || Is(word, QLatin1StringView("AS")) ||
                                Is(word, QLatin1StringView("USING")) || Is(word, QLatin1StringView("REPLACE")))) {
      m_armed = TArmed::Yes;
    } else if (Is(word, QLatin1StringView("PASSWORD")) || Is(word, QLatin1StringView("OLD_PASSWORD")) ||
               word.endsWith(QLatin1StringView("_PASSWORD"), Qt::CaseInsensitive)) {
      m_armed = TArmed::Yes;
      m_afterPasswordWord = true;
      return;
    } else if (m_armed == TArmed::Yes && m_afterPasswordWord && Is(word, QLatin1StringView("FOR"))) {
      m_armed = TArmed::UntilEquals;
    } else if (m_armed == TArmed::Yes && (word.startsWith(u'_') || Is(word, QLatin1StringView("N")) ||
                                          Is(word, QLatin1StringView("X")) || Is(word, QLatin1StringView("B")))) {
      // A character-set introducer or hex/bit/national prefix: the literal follows.
    } else if (m_armed != TArmed::UntilEquals) {
      m_armed = TArmed::No;
    }
    m_afterPasswordWord = false;
  }

  void Punctuation(char16_t u) {
    m_afterPasswordWord = false;
    if (u == ';') {
      m_identified = false;
      m_armed = TArmed::No;
    } else if (m_armed == TArmed::Adjacent) {
      m_armed = TArmed::No;
    } else if (m_armed == TArmed::UntilEquals) {
      if (u == '=') m_armed = TArmed::Yes;
    } else if (m_armed == TArmed::Yes && u != '=' && u != '(' && u != ':') {
      m_armed = TArmed::No;
    }
  }

  void Replace(qsizetype begin, qsizetype end, const QString& with) {
    if (m_copied == 0 && m_out.isEmpty()) m_out.reserve(m_text.size());
    m_out += QStringView(m_text).mid(m_copied, begin - m_copied);
    m_out += with;
    m_copied = end;
  }

  const QString& m_text;
  const bool m_inComment;
  QStringList* const m_literals;
  QString m_out;
  qsizetype m_copied = 0;  // m_text before this is in m_out
  bool m_identified = false;
  bool m_afterPasswordWord = false;
  bool m_inVersionComment = false;
  qsizetype m_resume = 0;
  TArmed m_armed = TArmed::No;
};

}  // namespace

QString MaskPasswords(const QString& text) {
  // Cheap test first: most journal lines hold none of the words.
  if (!text.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) &&
      !text.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive))
    return text;
  return TMasker(text, false).Run();
}

bool MayHoldPassword(const QString& text) {
  return text.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) || MaskPasswords(text) != text;
}

QString JournalText(const QString& text, qsizetype maxChars) {
  if (text.size() <= maxChars) return MaskPasswords(text);
  qsizetype keep = maxChars;
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  // Cut first: a password literal cut in half is still masked, as an open literal.
  return MaskPasswords(text.left(keep)) + QStringLiteral(" [... %1 more characters not shown]").arg(text.size() - keep);
}

namespace {

// What a literal (its quote, then its text as written) holds once the server reads it.
QString LiteralValue(QStringView written, QChar quote) {
  QString value;
  value.reserve(written.size());
  for (qsizetype i = 0; i < written.size(); ++i) {
    const QChar c = written.at(i);
    if (c == u'\\' && i + 1 < written.size()) {
      const char16_t next = written.at(++i).unicode();
      switch (next) {
        case 'n': value += QLatin1Char('\n'); break;
        case 't': value += QLatin1Char('\t'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case '0': value += QChar(u'\0'); break;
        case 'b': value += QLatin1Char('\b'); break;
        case 'Z': value += QChar(u'\x1A'); break;
        default: value += QChar(next); break;
      }
    } else if (c == quote && i + 1 < written.size() && written.at(i + 1) == quote) {
      value += c;
      ++i;
    } else {
      value += c;
    }
  }
  return value;
}

// Every way a secret can stand in a server's message: as the statement wrote it, as its
// value, and the value quoted again with doubled quotes or with backslashes.
QStringList SecretForms(const QStringList& literals) {
  QStringList forms;
  for (const QString& literal : literals) {
    const QChar quote = literal.front();
    const QStringView written = QStringView(literal).mid(1);
    const QString value = LiteralValue(written, quote);
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    forms << written.toString() << value << doubled << escaped;
  }
  forms.removeAll(QString());
  forms.removeDuplicates();
  return forms;
}

bool IsQuote(QChar c) { return c == u'\'' || c == u'"'; }

// A match does not start or end in the middle of a word of the message. A secret of a
// few characters counts only where the message quotes it: standing alone it would hide
// ordinary words and numbers ("at line 1").
bool StandsAlone(const QString& text, qsizetype at, const QString& form) {
  constexpr qsizetype kShortSecret = 4;
  const qsizetype end = at + form.size();
  if (form.size() < kShortSecret && (at == 0 || !IsQuote(text.at(at - 1)))) return false;
  return (at == 0 || !IsWordChar(text.at(at - 1)) || !IsWordChar(form.front())) &&
         (end == text.size() || !IsWordChar(text.at(end)) || !IsWordChar(form.back()));
}

// The server (or the 200-character limit of an error text) cut its quote of the
// statement here.
bool QuoteCutHere(const QString& text, qsizetype at) {
  const QStringView rest = QStringView(text).mid(at);
  return rest.isEmpty() || rest.startsWith(QLatin1String("...")) || rest.startsWith(QLatin1String("' at line"));
}

}  // namespace

QString MaskPasswordsIn(const QString& text, const QString& statement) {
  const QString masked = MaskPasswords(text);
  if (!MayHoldPassword(statement)) return masked;
  QStringList literals;
  TMasker(statement, false, &literals).Run();
  const QStringList forms = SecretForms(literals);
  if (forms.isEmpty()) return masked;
  std::vector<bool> hide(static_cast<size_t>(masked.size()), false);
  const auto mark = [&hide](qsizetype from, qsizetype count) {
    std::fill_n(hide.begin() + from, count, true);
  };
  for (const QString& form : forms) {
    for (qsizetype at = masked.indexOf(form); at >= 0; at = masked.indexOf(form, at + 1))
      if (StandsAlone(masked, at, form)) mark(at, form.size());
    // Quoted and cut short: only the start of the secret is there.
    for (qsizetype at = 1; at < masked.size(); ++at) {
      if (!IsQuote(masked.at(at - 1))) continue;
      qsizetype common = 0;
      while (at + common < masked.size() && common < form.size() && masked.at(at + common) == form.at(common)) ++common;
      if (common > 0 && common < form.size() && QuoteCutHere(masked, at + common)) mark(at, common);
    }
  }
  QString out;
  out.reserve(masked.size());
  for (qsizetype i = 0; i < masked.size(); ++i) {
    if (!hide[static_cast<size_t>(i)]) {
      out += masked.at(i);
    } else if (i == 0 || !hide[static_cast<size_t>(i - 1)]) {
      out += QLatin1String("***");
    }
  }
  return out;
}
