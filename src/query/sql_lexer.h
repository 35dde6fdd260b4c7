#pragma once

#include <Qsci/qscilexersql.h>

#include <QByteArray>
#include <QStringList>

// The SQL highlighter of the SQL editors, set up for MySQL and MariaDB: backquoted
// names, "#" comments, backslash escapes in strings, and the keyword, function, data
// type, condition and table name lists in their own colours. Each editor owns its own
// lexer (the settings change fonts and colours per editor).
class TSqlLexer final : public QsciLexerSQL {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlLexer)

 public:
  // The styles the extra word lists colour.
  static constexpr int kFunctionStyle = KeywordSet5;
  static constexpr int kDataTypeStyle = KeywordSet6;
  static constexpr int kExceptionStyle = KeywordSet7;
  static constexpr int kTableNameStyle = KeywordSet8;
  static constexpr int kTableNameSet = 8;  // keyword set number of the table names

  explicit TSqlLexer(QObject* parent = nullptr);

  const char* keywords(int set) const override;
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;

  // The server's table names; the editor passes them on to Scintilla (see
  // TSqlEditor::SetCompletion). Names that are not one word cannot be coloured.
  void SetTableNames(const QStringList& names);
  const QByteArray& TableNameWords() const { return m_tableNames; }

 private:
  QByteArray m_tableNames;
};
