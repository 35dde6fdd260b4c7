/*
 * Cuts SQL script text into statements: Process scans the buffered input m_in with a state machine
 * over plain code, quoted texts and names, and comments, and Append adds each character to the
 * statement being collected. In plain code a match of m_delimiter closes that statement through
 * EndStatement, which queues it in m_ready for TakeStatement. Feed may be called any number of
 * times, then Finish once. After an error both return without doing anything.
 */
#include "core/sql_splitter.h"

namespace {

// Only these four characters count; any other white space stays in a statement and is not trimmed
// from its end.
bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

}  // namespace

TSqlSplitter::TSqlSplitter(qsizetype maxStatement) : m_max(maxStatement) {}

void TSqlSplitter::Feed(QStringView text) {
  if (Failed()) return;
  m_in += text;
  Process(false);
}

void TSqlSplitter::Finish() {
  if (Failed()) return;
  Process(true);
  // The last statement is closed only when the final scan did not fail; text after the last
  // delimiter, even inside an unclosed quote or comment, becomes that statement.
  if (!Failed()) EndStatement();
}

// Call only while HasStatement() is true.
TSqlStatement TSqlSplitter::TakeStatement() { return m_ready.takeFirst(); }

// Once the first content character is in, blanks and comments are kept too. That character fixes
// m_startLine, so a statement's line is that of its first word, not of comments above it.
void TSqlSplitter::Append(QChar c, bool content) {
  if (!m_hasContent) {
    // Blanks and comments before the first word belong to no statement.
    if (!content) return;
    m_hasContent = true;
    m_startLine = m_line;
  }
  m_current += c;
  // The error is set as soon as the text exceeds m_max, and Process stops before its next
  // character.
  if (m_current.size() > m_max)
    m_error =
        QStringLiteral("The statement beginning at line %1 is longer than %2 characters").arg(m_startLine).arg(m_max);
}

void TSqlSplitter::EndStatement() {
  if (m_hasContent) {
    while (!m_current.isEmpty() && IsBlank(m_current.back())) m_current.chop(1);
    m_ready.append({m_current, m_startLine});
  }
  m_current.clear();
  m_hasContent = false;
}

// A "DELIMITER x" line (the mysql client's command, never sent to the server), which
// only counts where no statement has begun.
bool TSqlSplitter::DelimiterCommand(qsizetype& i, bool final, bool* wait) {
  static const QLatin1String kWord("delimiter");
  qsizetype j = i;
  while (j < m_in.size() && (m_in[j] == QLatin1Char(' ') || m_in[j] == QLatin1Char('\t'))) ++j;
  const qsizetype end = m_in.indexOf(QLatin1Char('\n'), j);
  // At the end of a fed piece, a line of at most nine characters, or one starting with the word,
  // waits in m_in for the next Feed; any other unfinished line is scanned as SQL at once.
  if (end < 0 && !final) {
    // Only a short line can still become a DELIMITER command; wait for its end.
    *wait = m_in.size() - j <= kWord.size() ||
            QStringView(m_in).mid(j, kWord.size()).compare(kWord, Qt::CaseInsensitive) == 0;
    return false;
  }
  const QStringView line = QStringView(m_in).mid(j, (end < 0 ? m_in.size() : end) - j);
  // The word must be followed by a blank, so "DELIMITERS" or a bare "DELIMITER" line is scanned as
  // SQL.
  if (line.size() <= kWord.size() || line.left(kWord.size()).compare(kWord, Qt::CaseInsensitive) != 0 ||
      !IsBlank(line[kWord.size()]))
    return false;
  const QString argument = line.mid(kWord.size()).trimmed().toString();
  // "DELIMITER $$ extra" sets "$$"; an empty argument keeps the delimiter, but the line is still
  // consumed and never appended.
  if (!argument.isEmpty()) m_delimiter = argument.section(QLatin1Char(' '), 0, 0);
  i = end < 0 ? m_in.size() : end + 1;
  if (end >= 0) ++m_line;
  return true;
}

void TSqlSplitter::Process(bool final) {
  qsizetype i = 0;
  const qsizetype n = m_in.size();
  while (i < n && !Failed()) {
    // Characters a decision may need to see beyond the current one ("/*M!").
    if (!final && n - i < qMax<qsizetype>(m_delimiter.size(), 4)) break;
    const QChar c = m_in[i];
    const auto next = [&](qsizetype k) { return i + k < n ? m_in[i + k] : QChar(); };
    bool content = true;
    switch (m_state) {
      case TState::Normal:
        if (m_atLineStart && !m_hasContent) {
          bool wait = false;
          if (DelimiterCommand(i, final, &wait)) continue;
          if (wait) goto done;
        }
        // The delimiter is compared before any quote or comment start and only in Normal, so a
        // delimiter inside them never ends a statement.
        if (QStringView(m_in).mid(i, m_delimiter.size()) == m_delimiter) {
          EndStatement();
          i += m_delimiter.size();
          m_atLineStart = false;
          continue;
        }
        if (c == QLatin1Char('\'')) {
          m_state = TState::SingleQuote;
        } else if (c == QLatin1Char('"')) {
          m_state = TState::DoubleQuote;
        } else if (c == QLatin1Char('`')) {
          m_state = TState::Backtick;
        } else if (c == QLatin1Char('#')) {
          m_state = TState::LineComment;
          content = false;
        } else if (c == QLatin1Char('-') && next(1) == QLatin1Char('-') &&
                   (next(2).isNull() || next(2).unicode() <= 0x20)) {
          m_state = TState::LineComment;
          content = false;
        } else if (c == QLatin1Char('/') && next(1) == QLatin1Char('*')) {
          m_state = TState::BlockComment;
          // "/*!40101 ... */" and "/*M!... */" are statements for the server (dump files
          // begin with them), not comments.
          m_commentIsContent =
              next(2) == QLatin1Char('!') || (next(2) == QLatin1Char('M') && next(3) == QLatin1Char('!'));
          Append(c, m_commentIsContent);
          Append(next(1), m_commentIsContent);
          i += 2;
          m_atLineStart = false;
          continue;
        } else if (IsBlank(c)) {
          content = false;
        }
        break;
      case TState::SingleQuote:
      case TState::DoubleQuote: {
        const QChar quote = m_state == TState::SingleQuote ? QLatin1Char('\'') : QLatin1Char('"');
        // The escaped character is appended with the backslash, so an escaped quote cannot close
        // the text.
        if (c == QLatin1Char('\\') && i + 1 < n) {
          Append(c, true);
          ++i;
          if (m_in[i] == QLatin1Char('\n')) ++m_line;
          Append(m_in[i], true);
          ++i;
          m_atLineStart = false;
          continue;
        }
        if (c == quote) m_state = TState::Normal;
        break;
      }
      case TState::Backtick:
        if (c == QLatin1Char('`')) m_state = TState::Normal;
        break;
      case TState::LineComment:
        content = false;
        if (c == QLatin1Char('\n')) m_state = TState::Normal;
        break;
      case TState::BlockComment:
        content = m_commentIsContent;
        if (c == QLatin1Char('*') && next(1) == QLatin1Char('/')) {
          Append(c, content);
          Append(next(1), content);
          i += 2;
          m_state = TState::Normal;
          m_atLineStart = false;
          continue;
        }
        break;
    }
    Append(c, content);
    if (c == QLatin1Char('\n')) {
      ++m_line;
      m_atLineStart = true;
    } else {
      m_atLineStart = false;
    }
    ++i;
  }
done:
  m_in.remove(0, i);
}

QList<TSqlStatement> SplitSqlText(const QString& text) {
  TSqlSplitter splitter;
  splitter.Feed(text);
  splitter.Finish();
  QList<TSqlStatement> statements;
  while (splitter.HasStatement()) statements.append(splitter.TakeStatement());
  return statements;
}
