// The data sheet in the main window: "Edit table data" opens the data window in the
// "Data" page for the selected table (or closes it), the window's data commands forward
// to its grid, and the grid's available commands decide their enabling.
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "core/commands.h"
#include "data/data_tree.h"
#include "data/data_window.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"

namespace {

QWidget* DataPage(QTabWidget* pages) {
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->objectName() == QLatin1String("tsData")) return pages->widget(i);
  return nullptr;
}

}  // namespace

void TForm1::WireDataActions() {
  using C = TCommand;
  connect(Action(C::actEditData), &QAction::triggered, this, [this] { EditTableData(); });
  auto grid = [this](auto call) {
    return [this, call] {
      if (m_dataWindow && m_dataShown) call(m_dataWindow->Grid());
    };
  };
  auto on = [this](C command, auto slot) { connect(Action(command), &QAction::triggered, this, slot); };
  on(C::nactDataFirst, grid([](TDataTree* g) { g->First(); }));
  on(C::nactDataPrev, grid([](TDataTree* g) { g->Prior(); }));
  on(C::nactDataNext, grid([](TDataTree* g) { g->Next(); }));
  on(C::nactDataLast, grid([](TDataTree* g) { g->Last(); }));
  on(C::nactDataInsert, grid([](TDataTree* g) { g->Insert(); }));
  on(C::nactDataDelete, grid([](TDataTree* g) { g->Delete(); }));
  on(C::nactDataPost, grid([](TDataTree* g) { g->Post(true); }));
  on(C::nactDataCancel, grid([](TDataTree* g) { g->Cancel(); }));
  on(C::nactDataNull, grid([](TDataTree* g) { g->SetNull(); }));
  on(C::nactDataLoad, grid([](TDataTree* g) { g->LoadData(); }));
  on(C::nactDataSave, grid([](TDataTree* g) { g->SaveData(); }));
  on(C::nactDataClear, grid([](TDataTree* g) { g->ClearData(); }));
  on(C::nactDataRefresh, grid([](TDataTree* g) { g->RefreshData(); }));
  on(C::actDataPrevPage, grid([](TDataTree* g) { g->PriorPage(); }));
  on(C::actDataNextPage, grid([](TDataTree* g) { g->NextPage(); }));
  on(C::nactDataEdit, [this](bool checked) {
    if (m_dataWindow && m_dataShown) m_dataWindow->Grid()->SetEditing(checked);
  });
  on(C::actExportData, [this] {
    if (m_dataWindow && m_dataShown) m_dataWindow->ExportPage();
  });
  // "Pages": one item per page, as the page bar has them.
  auto* pages = new QMenu(this);
  pages->setObjectName(QStringLiteral("mnuDataPages"));
  Action(C::actDataPages)->setMenu(pages);
  connect(pages, &QMenu::aboutToShow, this, [this, pages] {
    pages->clear();
    if (!m_dataWindow || !m_dataShown) return;
    TDataTree* g = m_dataWindow->Grid();
    // Tens of thousands of pages make no menu: the pages around the current one.
    const qint64 count = g->PageCount();
    const qint64 current = g->Table() && g->Table()->Limit > 0 ? g->Table()->StartRow / g->Table()->Limit : 0;
    const qint64 first = qMax<qint64>(0, qMin(current - 50, count - 100));
    for (qint64 i = first; i < count && i < first + 100; ++i) {
      const TPageItem page = g->PageAt(i);
      QAction* item = pages->addAction(page.caption);
      item->setCheckable(true);
      item->setChecked(page.current);
      const qint64 start = page.startRow;
      connect(item, &QAction::triggered, g, [g, start] { g->GotoPage(start); });
    }
  });
  // The schema model the data sheet points into goes with the connection.
  connect(m_session, &TSession::SchemaChanged, this, [this] { DataSheetSchemaCheck(); });
}

TDataSheetState TForm1::DataSheetState() const {
  TDataSheetState d;
  if (!m_dataWindow || !m_dataShown || !m_dataWindow->Table()) return d;
  const TDataTree* g = m_dataWindow->Grid();
  d.shown = true;
  d.available = g->AvailableCommands();
  d.priorPage = g->CanPriorPage();
  d.nextPage = g->CanNextPage();
  d.severalPages = g->PageCount() > 1;
  return d;
}

void TForm1::EditTableData() {
  QAction* editData = Action(TCommand::actEditData);
  if (m_dataShown) {
    CloseDataSheet(true);
    return;
  }
  TMySQLTable* table = m_connectionTree ? m_connectionTree->CurrentTable() : nullptr;
  if (!table) {
    editData->setChecked(false);
    return;
  }
  QWidget* page = DataPage(m_objectPages);
  if (!page) return;
  if (!m_dataWindow) {
    m_dataWindow = new TfrmExtraTable(m_session, this, this, page);
    QLayout* layout = page->layout();
    if (!layout) {
      layout = new QVBoxLayout(page);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_dataWindow);
    connect(m_dataWindow, &TfrmExtraTable::CloseRequested, this, [this] { CloseDataSheet(true); });
    connect(m_dataWindow, &TfrmExtraTable::PlaceChanged, this, [this, page](bool undocked) {
      if (!m_dataShown) return;
      m_connectionTree->SetDataSheetPlace(undocked ? TDataSheetPlace::OwnWindow : TDataSheetPlace::InMainWindow);
      m_objectPages->setTabVisible(m_objectPages->indexOf(page), !undocked);
      if (!undocked) m_objectPages->setCurrentWidget(page);
    });
    connect(m_dataWindow, &TfrmExtraTable::CommandsChanged, this, [this] {
      if (m_dataWindow && m_dataShown)
        if (QAction* edit = Action(TCommand::nactDataEdit)) edit->setChecked(m_dataWindow->Grid()->Editing());
      UpdateCommands();
    });
  }
  m_dataShown = true;
  const bool undocked = m_dataWindow->Undocked();
  m_connectionTree->SetDataSheetPlace(undocked ? TDataSheetPlace::OwnWindow : TDataSheetPlace::InMainWindow);
  m_objectPages->setTabVisible(m_objectPages->indexOf(page), !undocked);
  if (!undocked) m_objectPages->setCurrentWidget(page);
  m_dataWindow->show();
  editData->setChecked(true);
  m_dataWindow->ShowTable(table);
  UpdateCommands();
}

void TForm1::ShowDataTable(TMySQLTable* table) {
  if (!m_dataWindow || !m_dataShown) return;
  if (table == m_dataWindow->Table()) return;
  m_dataWindow->ShowTable(table);
  UpdateCommands();
}

void TForm1::CloseDataSheet(bool saveState) {
  if (m_dataWindow) {
    if (m_dataWindow->Undocked()) m_dataWindow->SetUndocked(false);
    if (saveState)
      m_dataWindow->CloseTable();
    else
      m_dataWindow->Grid()->SetTable(nullptr, true);
  }
  m_dataShown = false;
  if (m_connectionTree) m_connectionTree->SetDataSheetPlace(TDataSheetPlace::Closed);
  if (QWidget* page = DataPage(m_objectPages)) {
    m_objectPages->setTabVisible(m_objectPages->indexOf(page), false);
    for (int i = 0; i < m_objectPages->count(); ++i)
      if (m_objectPages->widget(i)->objectName() == QLatin1String("tsFields")) m_objectPages->setCurrentIndex(i);
  }
  if (QAction* editData = Action(TCommand::actEditData)) editData->setChecked(false);
  UpdateCommands();
}

void TForm1::DataSheetLetGo() {
  // The table object is about to be freed; the statements that read the schema again
  // serve the window meanwhile, so the sheet must not hold it any longer.
  if (!m_dataWindow || !m_dataShown || !m_dataWindow->Table()) return;
  m_dataHeldDatabase = m_dataWindow->Grid()->DatabaseName();
  m_dataHeldTable = m_dataWindow->Grid()->TableName();
  m_dataWindow->DropTable();
}

void TForm1::DataSheetSchemaCheck() {
  if (!m_dataWindow || !m_dataShown) return;
  // The tree rebuilt (part of) the schema model, which may have freed the table object
  // shown: the sheet lets go of it untouched and takes the table of that name anew (its
  // page state was saved with its last page), or closes when there is none.
  const bool held = !m_dataHeldTable.isEmpty();
  if (!held && !m_dataWindow->Table()) return;
  const QString database = held ? std::exchange(m_dataHeldDatabase, QString()) : m_dataWindow->Grid()->DatabaseName();
  const QString name = held ? std::exchange(m_dataHeldTable, QString()) : m_dataWindow->Grid()->TableName();
  TMySQLTable* now = nullptr;
  if (TMySQLDatabases* schema = m_client->Connected() ? m_session->Schema() : nullptr)
    if (TMySQLDatabase* db = schema->DatabaseByName(database)) now = db->TableByName(name);
  m_dataWindow->DropTable();
  if (now)
    m_dataWindow->ShowTable(now);
  else
    CloseDataSheet(false);
}
