#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "mysql/sql_error.h"

class QAction;
class QsciScintilla;
class TResultData;
class TResultPage;
class TResultPages;
class TSession;
class TWorkbench;

// Runs the SQL the user asks for: "Execute SQL" (the main editor's selection or whole
// text), ExecuteSQLText (also used by the flush and reset commands), "Execute SQL file"
// (through the mysql client tool when the tools folder has it, else through the
// connection) and "Refresh SQL" of a result page. Writes the journal lines, reports
// failures through the host and adds successful runs to the history. The text goes to
// the server whole, as one command, through the session's statement flow; every result
// of it is read, so the connection is ready again when a command returns. ExecuteSQLText
// shows every result of a text of several statements, each in its own page, and says
// which statement failed; the other commands show the first result. Owned by the main
// window, beside the TResultPages it fills; mainEditor is the "SQL Editor" page's editor,
// whose selection or whole text runs and whose whole text goes into the history.
class TSqlRunner final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TSqlRunner)

 public:
  TSqlRunner(TSession* session, TWorkbench* workbench, TResultPages* pages, QsciScintilla* mainEditor,
             QObject* parent = nullptr);

  // "Display as table" (toolbar "Query"): checked at every start, not saved.
  QAction* DisplayAsTableAction() const { return m_displayAsTable; }
  // The main window's own "Display as table" in place of this class's (checked here).
  void UseDisplayAsTableAction(QAction* action);

  // "Execute SQL": the main editor's selection when there is one, else its whole text.
  void ExecuteSql();
  // Runs text and shows the outcome: a new result page (asTable) or journal lines.
  void ExecuteSQLText(const QString& text, bool asTable);
  // "Execute SQL file": asks for the file, then runs it.
  void ExecuteSqlFile();
  void ExecuteSqlFile(const QString& path);
  // "Refresh SQL": runs the active result page's SQL box again into that page. The owner
  // connects TResultPages::RefreshRequested to it.
  void RefreshSql();

  // Offers the export dialog, then runs text again for the chosen file: CSV and TSV are
  // written as the rows arrive (bounded memory), other formats from the rows kept in a
  // temporary file (so a result larger than memory goes through, with progress and
  // Stop). For a result page whose rows stopped at the memory budget.
  void ExportWholeResult(const QString& text);

  // "250 ms" up to 10000 ms, then "12.005 s".
  static QString FormatQueryTime(qint64 ms);

 private:
  // One statement's result when a text brought back several.
  struct TStatementRun {
    std::shared_ptr<TResultData> data;  // its rows, when it returned a result set
    quint64 affectedRows = 0;           // when it did not
    QString memoryError;
    QString budgetNote;  // the rows stopped at the memory budget
    qint64 elapsedMs = 0;
  };
  // What one run of a text brought back.
  struct TRun {
    bool ok = false;                    // the first statement succeeded
    std::shared_ptr<TResultData> data;  // its rows, when it returned a result set
    quint64 affectedRows = 0;           // when it did not
    TSqlError error;                    // why the first statement failed
    TSqlError laterError;               // a later statement (or reading the rows) failed
    QString memoryError;                // the rows did not fit into memory
    QString budgetNote;                 // the rows stopped at the memory budget
    qint64 elapsedMs = 0;
    // With every result asked for: each statement's, in order, and the statement that
    // failed (-1 when none did).
    QList<TStatementRun> statements;
    int failedStatement = -1;
    qint64 totalMs = 0;
  };
  // journalText (when journal is set) goes to the journal before the text is sent. Only
  // the first statement's rows are read unless everyResult is set.
  TRun Run(const QString& text, bool journal, const QString& journalText = QString(), bool everyResult = false);
  // A text that brought back more than one result (or failed after its first statement):
  // a result page or the value lines for each result set, one journal line per statement.
  void ShowEveryResult(const QString& text, const TRun& run, bool asTable);
  void RunWithClientTool(const QString& path);
  // A page showing rows cut at the memory budget says so and offers the whole export.
  void NoteBudget(TResultPage* page, const QString& note, const QString& sql);
  void AddToHistory();
  // One line per value, row by row; an empty or NULL value is an empty line of its own.
  QStringList ValueLines(const TResultData& data) const;
  void Journal(const QString& text) const;
  // A failed statement to the workbench, unless it was stopped, refused as busy, or the
  // connection went (the flow and the window tell those).
  void ReportError(const QString& statement, const TSqlError& error) const;

  TSession* m_session;
  TWorkbench* m_workbench;
  TResultPages* m_pages;
  QsciScintilla* m_mainEditor;
  QAction* m_displayAsTable = nullptr;
  bool m_running = false;
};
