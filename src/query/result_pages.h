#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/result_data.h"

class QAction;
class QLabel;
class QPushButton;
class QMenu;
class QTabWidget;
class QTableView;
class QToolBar;
class QsciScintilla;
class TResultModel;
class TResultTextView;
class TWorkbench;

// The journal line of a statement that returned a result set of rows rows.
QString RowsReturnedLine(qint64 rows);

// One result page: its toolbar, its own SQL box (so the result can be edited and run
// again where it stands), and the rows twice, in a grid and as text. Keeps the result's
// rows (TResultData), never a server result, so it outlives the connection. Made and
// destroyed by TResultPages.
class TResultPage final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TResultPage)

 public:
  TResultPage(QsciScintilla* sqlBox, int rowHeight, QWidget* parent = nullptr);

  QToolBar* ToolBar() const { return m_toolBar; }
  QsciScintilla* SqlBox() const { return m_sqlBox; }
  QTabWidget* InnerPages() const { return m_inner; }  // cptGrid "Grid", cptText "Text"
  QTableView* Grid() const { return m_grid; }
  TResultModel* Model() const { return m_model; }
  TResultTextView* Text() const { return m_text; }
  // Null on a "New SQL tab" page that has not run yet.
  std::shared_ptr<const TResultData> Result() const;

  // Shows data in the grid and as text; column widths start again from the headers.
  void Fill(std::shared_ptr<const TResultData> data);
  // The selected cells as text: rows by line feeds, columns by tabs, NULL empty.
  QString SelectedGridText() const;
  // A line above the rows saying they are not the whole result (empty text: none), with
  // "Export the whole result to a file" when exportWhole is given.
  void ShowNotice(const QString& text, std::function<void()> exportWhole = {});
  QString Notice() const;

 private:
  QWidget* m_notice = nullptr;
  QLabel* m_noticeText = nullptr;
  QPushButton* m_noticeButton = nullptr;
  std::function<void()> m_exportWhole;
  QToolBar* m_toolBar = nullptr;
  QsciScintilla* m_sqlBox = nullptr;
  QTabWidget* m_inner = nullptr;
  QTableView* m_grid = nullptr;
  TResultModel* m_model = nullptr;
  TResultTextView* m_text = nullptr;
};

// The result pages of a page control: they follow its fixed pages (for the main window
// "Fields", "Indexes", "Data", "SQL Editor"), are named "Result #n" with the lowest free
// n, and share one toolbar command set and context menu. Enables "Save result", "Close
// result" and "Close all results" exactly while a result page exists. Owned by the main
// window; it does not own the page control but removes its pages when destroyed.
class TResultPages final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TResultPages)

 public:
  // Makes the SQL box of a new result page (highlighter, editor settings, completion, F1).
  using TSqlBoxFactory = std::function<QsciScintilla*(QWidget* parent)>;
  // workbench gets the pages' journal lines; mainEditor's text goes onto new pages; an
  // empty createSqlBox gives a plain QScintilla editor with the SQL lexer and the editor
  // settings.
  TResultPages(QTabWidget* pageControl, int fixedPages, TWorkbench* workbench, QsciScintilla* mainEditor,
               TSqlBoxFactory createSqlBox = {}, QObject* parent = nullptr);
  ~TResultPages() override;

  // The main window's own commands, used instead of this class's where given: "New SQL
  // tab" and "Close all results" are wired and enabled here; "Load from file" and "Save
  // to file" only go onto the pages' toolbars.
  void UseCommandActions(QAction* newSqlTab, QAction* closeAllResults, QAction* loadFromFile, QAction* saveToFile);

  QAction* RefreshSqlAction() const { return m_refreshSql; }
  QAction* SaveResultAction() const { return m_saveResult; }
  QAction* ExportResultAction() const { return m_exportResult; }
  QAction* CloseResultAction() const { return m_closeResult; }
  QAction* CloseAllResultsAction() const { return m_closeAllResults; }
  QAction* NewSqlTabAction() const { return m_newSqlTab; }

  QString ResultPageName() const;
  // A new page at the end showing data; its SQL box gets sql, or the main editor's whole
  // text when sql is null. Writes ">SQL OK (n rows affected)" unless journal is false
  // (the caller writes its own line). Null when the result has no columns (then only the
  // journal line is written).
  TResultPage* DisplayResult(std::shared_ptr<const TResultData> data, const QString* sql = nullptr,
                             bool journal = true);
  // Refills page from data (the same journal line); a result without columns leaves
  // the page as it is.
  void RefreshResult(TResultPage* page, std::shared_ptr<const TResultData> data);
  // "New SQL tab": an empty page to type SQL into and run with "Refresh SQL".
  TResultPage* NewResultPage();

  // The active page when it is a result page, else null.
  TResultPage* ActivePage() const;
  QTableView* ActiveResultGrid() const;
  TResultTextView* ActiveResultText() const;
  // The active result page's SQL box, or the main SQL editor when a fixed page is active.
  QsciScintilla* ActiveSqlBox() const;

  QList<TResultPage*> Pages() const;
  int PageCount() const { return static_cast<int>(Pages().size()); }

  void CloseResult();
  void CloseAllResults();
  // "Save result" / "Export result": the export dialog for the active page's result.
  void SaveResult();

 signals:
  // "Refresh SQL" was asked for on the active page.
  void RefreshRequested();
  // After a page was added or removed: whether any result page exists.
  void ResultPagesChanged(bool any);

 private:
  TResultPage* AddPage(int rowHeight);
  void UpdateEnabling();
  void ShowSqlEditor();
  void ShowContextMenu(QWidget* source, const QPoint& pos);
  void RemovePage(TResultPage* page);

  QPointer<QTabWidget> m_pageControl;
  int m_fixedPages;
  TWorkbench* m_workbench;
  QsciScintilla* m_mainEditor;
  TSqlBoxFactory m_createSqlBox;
  QAction* m_refreshSql = nullptr;
  QAction* m_saveResult = nullptr;
  QAction* m_exportResult = nullptr;
  QAction* m_closeResult = nullptr;
  QAction* m_closeAllResults = nullptr;
  QAction* m_newSqlTab = nullptr;
  QPointer<QAction> m_loadFromFile;
  QPointer<QAction> m_saveToFile;
};
