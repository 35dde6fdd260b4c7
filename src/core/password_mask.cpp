#include "core/password_mask.h"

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
  TMasker(const QString& text, bool inComment) : m_text(text), m_inComment(inComment) {}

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
          break;
        }
      } else {
        ++i;
      }
    }
    i = std::min(i, n);
    if (m_armed == TArmed::Yes || m_armed == TArmed::Adjacent) {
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
    const QString masked = TMasker(body, true).Run();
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
