#pragma once

#include <QWidget>

#include "data/filter_dialog.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class TPageListModel;
class QToolBar;
class QToolButton;
class TCommandActions;
class QSplitter;
class QTabBar;
class TDataForm;
class TDataTree;
class TDataView;
class TMySQLTable;
class TSession;
class TWorkbench;

// The data window: the data sheet of one table at a time, docked in the main window's
// "Data" page. A toolbar with the window's data commands and "Columns" (the filter
// dialog), the page bar (offset, rows per page, previous and next page, the pages as
// buttons up to nine and as a "Pages" list from ten), the grid and a status line of four
// panels (rows shown, record range, total rows, size of the current row). Created by
// the main window on first use and kept for the rest of the run.
class TfrmExtraTable final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TfrmExtraTable)

 public:
  TfrmExtraTable(TSession* session, TWorkbench* workbench, const TCommandActions* actions, QWidget* parent = nullptr);

  TDataTree* Grid() const { return m_grid; }
  TDataForm* Form() const { return m_form; }
  TDataView* DataView() const { return m_dataView; }
  // The layout tabs at the bottom: the grid alone, the record form alone, or both side
  // by side or one above the other.
  enum class TLayout { Table = 0, Details = 1, SplitHorizontally = 2, SplitVertically = 3 };
  void SetLayout(TLayout layout);
  TLayout Layout() const { return m_layout; }
  QTabBar* LayoutTabs() const { return m_layoutTabs; }
  // Loads the table's saved page state and shows its first page (nullptr: none).
  void ShowTable(TMySQLTable* table);
  // The grid's, form's and text view's font for the script of "PresentationCharSet"
  // (each time a table is shown, so a changed setting takes effect).
  void ApplyPresentationFont();
  TMySQLTable* Table() const;
  // Saves the shown table's page state and lets go of it.
  void CloseTable();
  // Lets go of the table without touching it (the schema model freed it).
  void DropTable();
  // Opens the filter dialog; with filter given (tests), applies it without asking.
  void EditFilter(const TPageFilter* filter = nullptr);
  // "Export table data": the page's rows through the export dialog.
  void ExportPage();

  QLabel* StatusPanel(int i) const;
  QLineEdit* OffsetEdit() const { return m_offset; }
  QLineEdit* RowsEdit() const { return m_rows; }
  QComboBox* PagesBox() const { return m_pagesBox; }
  QWidget* PageBar() const { return m_pageBar; }
  // "Undock from client" / "Dock to client": the window leaves the page it is docked in
  // and shows as a window of its own with the "Data menu" bar, or goes back.
  void SetUndocked(bool undocked);
  bool Undocked() const { return m_undocked; }

 signals:
  // The close button.
  void CloseRequested();
  // The grid's commands or the pages changed.
  void CommandsChanged();
  // The window was undocked or docked again.
  void PlaceChanged(bool undocked);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RebuildPageBar();
  void UpdateStatus();

  TSession* m_session;
  TWorkbench* m_workbench;
  TDataTree* m_grid = nullptr;
  TDataForm* m_form = nullptr;
  TDataView* m_dataView = nullptr;
  QSplitter* m_sheet = nullptr;  // grid and form
  QTabBar* m_layoutTabs = nullptr;
  TLayout m_layout = TLayout::Table;
  QToolBar* m_toolBar = nullptr;
  QWidget* m_pageBar = nullptr;
  QLineEdit* m_offset = nullptr;
  QLineEdit* m_rows = nullptr;
  QToolButton* m_prevPage = nullptr;
  QToolButton* m_nextPage = nullptr;
  QHBoxLayout* m_pageButtons = nullptr;
  QComboBox* m_pagesBox = nullptr;
  TPageListModel* m_pagesModel = nullptr;
  QList<QLabel*> m_status;
  QMenuBar* m_menuBar = nullptr;
  QAction* m_undock = nullptr;
  QWidget* m_dockParent = nullptr;
  bool m_undocked = false;
};
