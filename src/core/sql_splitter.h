#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One statement of a script and the line (1-based) where its text begins.
struct TSqlStatement {
  QString text;
  int line = 0;
  bool operator==(const TSqlStatement& other) const = default;
};

// Cuts a script into statements the way the mysql client tool does: at the delimiter
// (";" until a DELIMITER line changes it), never inside quotes, backticks or comments
// ("-- ", "#", "/* */"). Comments before a statement are dropped, those inside it kept;
// the delimiter is not part of the text. Text is fed in pieces of any size and complete
// statements taken as they appear, so a large file never has to be held whole: only the
// current statement and a few characters of look-ahead are kept. Used by "Execute SQL
// file"; plain value type, no connection.
class TSqlSplitter {
 public:
  // maxStatement: a longer statement stops the splitter with an error (the server would
  // refuse it anyway, and holding it could take any amount of memory).
  explicit TSqlSplitter(qsizetype maxStatement = 64 * 1024 * 1024);

  void Feed(QStringView text);
  // End of the script: what is left becomes the last statement.
  void Finish();

  bool HasStatement() const { return !m_ready.isEmpty(); }
  TSqlStatement TakeStatement();

  // Set when a statement grew past the limit; nothing more is split then.
  bool Failed() const { return !m_error.isEmpty(); }
  QString Error() const { return m_error; }
  int ErrorLine() const { return m_startLine; }

 private:
  enum class TState { Normal, SingleQuote, DoubleQuote, Backtick, LineComment, BlockComment };
  void Process(bool final);
  bool DelimiterCommand(qsizetype& i, bool final, bool* wait);
  void Append(QChar c, bool content);
  void EndStatement();

  qsizetype m_max;
  QString m_in;       // input not yet scanned
  QString m_current;  // the statement being collected
  bool m_hasContent = false;
  bool m_atLineStart = true;
  int m_line = 1;       // line of the next character to scan
  int m_startLine = 0;  // line where the current statement began
  QString m_delimiter = QStringLiteral(";");
  TState m_state = TState::Normal;
  bool m_commentIsContent = false;  // the block comment is an executable one
  QList<TSqlStatement> m_ready;
  QString m_error;
};

// The whole text at once (tests, small texts).
QList<TSqlStatement> SplitSqlText(const QString& text);
