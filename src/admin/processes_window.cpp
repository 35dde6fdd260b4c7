/*
 * Shows the server's process list in a sortable table and kills selected processes, over a client
 * connection it opens and owns. Refresh builds that connection from the session's main client and
 * profile when needed, reads the list through m_flow, loads it into the model and reselects rows
 * by process id. The Refresh button and m_timer both call Refresh. KillSelected turns the
 * selection into ids, drops the program's own connections, asks for confirmation, runs one kill
 * per id with the workbench as sink, then refreshes and restarts the timer. m_flow is built on
 * m_client's pointer, so the code resets it before the client.
 */
#include "admin/processes_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/processes_model.h"
#include "admin/server_statements.h"
#include "core/catalog.h"
#include "core/session.h"
#include "core/workbench.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "ui/window_translation.h"

namespace {

// The caption serves as both text and accessible name, and the object name lets the button be
// looked up by name.
QPushButton* NewButton(const char* name, const char* caption) {
  auto* button = new QPushButton(QLatin1String(caption));
  button->setObjectName(QLatin1String(name));
  button->setAccessibleName(QLatin1String(caption));
  return button;
}

}  // namespace

TProcessesWindow::TProcessesWindow(TSession& session, TWorkbench& workbench, QWidget* parent)
    : QDialog(parent), m_session(session), m_workbench(workbench) {
  setObjectName(QStringLiteral("frmProcesses"));
  setWindowTitle(QStringLiteral("Processes"));
  resize(900, 420);
  m_model = new TProcessListModel(this);
  m_sorted = new QSortFilterProxyModel(this);
  m_sorted->setSourceModel(m_model);
  // Sorting uses the model's Qt::UserRole values, so Id and Time order numerically.
  m_sorted->setSortRole(Qt::UserRole);
  m_view = new QTableView;
  m_view->setObjectName(QStringLiteral("ProcessList"));
  m_view->setAccessibleName(QStringLiteral("Processes"));
  m_view->setModel(m_sorted);
  m_view->setSortingEnabled(true);
  m_view->sortByColumn(0, Qt::AscendingOrder);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->horizontalHeader()->setStretchLastSection(true);
  m_view->verticalHeader()->hide();

  auto* refresh = NewButton("btnRefresh", "Refresh");
  m_interval = new QComboBox;
  m_interval->setObjectName(QStringLiteral("cbInterval"));
  m_interval->setAccessibleName(QStringLiteral("Refresh interval"));
  // Each item's data is the period in milliseconds, with 0 meaning off. The index-change handler
  // passes it to SetInterval.
  m_interval->addItem(QStringLiteral("Off"), 0);
  m_interval->addItem(QStringLiteral("1 s"), 1000);
  m_interval->addItem(QStringLiteral("5 s"), 5000);
  m_killQuery = NewButton("btnKillQuery", "Kill query");
  m_killConnection = NewButton("btnKillConnection", "Kill connection");
  m_status = new QLabel;
  m_status->setObjectName(QStringLiteral("lblStatus"));
  m_status->setAccessibleName(QStringLiteral("Status"));
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  close->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(refresh);
  bar->addWidget(new QLabel(QStringLiteral("Refresh interval")));
  bar->addWidget(m_interval);
  bar->addStretch();
  bar->addWidget(m_killQuery);
  bar->addWidget(m_killConnection);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(m_view);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_status, 1);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  m_timer = new QTimer(this);
  connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(m_interval, &QComboBox::currentIndexChanged, this,
          [this](int i) { SetInterval(m_interval->itemData(i).toInt()); });
  connect(m_killQuery, &QPushButton::clicked, this, [this] { KillSelected(true); });
  connect(m_killConnection, &QPushButton::clicked, this, [this] { KillSelected(false); });
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The selection model exists only once the view has its model, so this connection has to come
  // after setModel.
  connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TProcessesWindow::UpdateButtons);
  // A refresh replaces the rows: the buttons follow the emptied selection.
  connect(m_sorted, &QAbstractItemModel::modelReset, this, &TProcessesWindow::UpdateButtons);
  TranslateDialog(this);
  // Nothing is selected yet, so both kill buttons start disabled.
  UpdateButtons();
}

TProcessesWindow::~TProcessesWindow() {
  // The timer stops first so that no tick refreshes during teardown. The flow then goes before the
  // client it was built on.
  m_timer->stop();
  m_flow.reset();
  m_client.reset();
}

// 0 until this window's own connection exists.
quint64 TProcessesWindow::OwnConnectionId() const { return m_client ? m_client->ConnectionId() : 0; }

bool TProcessesWindow::Refresh() {
  // One read at a time: a tick that comes while the last read still waits is skipped.
  if (m_flow && m_flow->Busy()) return false;
  // A connection that is still being opened also defers the read.
  if (m_client && m_client->ConnectInProgress()) return false;
  if (!m_client || !m_client->Connected()) {
    const TMysqlClient* main = m_session.Client();
    const TSessionProfile& profile = m_session.Profile();
    // Dropping the flow first keeps it from outliving the client it points to.
    m_flow.reset();
    m_client = std::make_unique<TMysqlClient>();
    m_client->SetHost(main->Host());
    m_client->SetPort(main->Port());
    m_client->SetUser(main->User());
    m_client->SetPassword(profile.password);
    m_client->SetClientFlags(main->ClientFlags());
    m_client->SetConnectTimeout(main->ConnectTimeout());
    m_client->SetReadTimeout(main->ReadTimeout());
    if (profile.UseSSL()) {
      m_client->SetUseSSL(true);
      m_client->SetSslKey(profile.clientKey);
      m_client->SetSslCert(profile.clientCert);
      m_client->SetSslCA(profile.caCert);
      m_client->SetSslCipher(profile.cipher);
    }
    if (!m_client->Connect()) {
      // m_flow stays empty after a failed connect, so KillSelected does nothing until a Refresh
      // connects.
      m_status->setText(m_client->Error().text);
      return false;
    }
    m_flow = std::make_unique<TStatementFlow>(m_client.get());
  }
  const TStatementResult read = m_flow->Read(AdminSql::ShowFullProcessList());
  // On failure the model keeps its previous rows, and only the status line changes.
  if (!read.ok() || !read.rows) {
    m_status->setText(read.error.text);
    return false;
  }
  // The selection is kept by process id across the refresh.
  const QList<quint64> selected = SelectedIds();
  // Load resets the model and the reset clears the selection, so the ids were taken just before.
  // Each matching source row is mapped through the proxy, because the view shows the sorted order.
  m_model->Load(*read.rows);
  for (int row = 0; row < m_model->rowCount(); ++row)
    if (selected.contains(m_model->ProcessId(row)))
      m_view->selectionModel()->select(m_sorted->mapFromSource(m_model->index(row, 0)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // For example, 12 rows show "12 processes".
  m_status->setText(QString::number(m_model->rowCount()) + QStringLiteral(" processes"));
  return true;
}

void TProcessesWindow::SetInterval(int milliseconds) {
  // Zero or less stops the timer. Otherwise start restarts it with the new period.
  if (milliseconds <= 0) {
    m_timer->stop();
    return;
  }
  m_timer->start(milliseconds);
}

QList<quint64> TProcessesWindow::SelectedIds() const {
  // Selected rows are proxy indexes, mapped back to model rows. A row whose id reads as 0 is left
  // out.
  QList<quint64> ids;
  for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
    if (const quint64 id = m_model->ProcessId(m_sorted->mapToSource(index).row())) ids << id;
  return ids;
}

void TProcessesWindow::UpdateButtons() {
  const bool any = m_view->selectionModel()->hasSelection();
  m_killQuery->setEnabled(any);
  m_killConnection->setEnabled(any);
}

void TProcessesWindow::KillSelected(bool queryOnly) {
  QList<quint64> ids = SelectedIds();
  // m_flow exists only after a Refresh has connected, so without it nothing is killed.
  if (ids.isEmpty() || !m_flow) return;
  const quint64 window = m_session.Client()->ConnectionId();
  const quint64 own = OwnConnectionId();
  // Both the main window's connection and this window's own are removed. For example, with 7, 12
  // and 15 selected and 12 being this window's, 7 and 15 remain and the journal notes the refusal.
  if (ids.removeAll(window) + ids.removeAll(own) > 0)
    m_workbench.Journal(QStringLiteral("The program's own connection is not killed"));
  if (ids.isEmpty()) return;
  QStringList shown;
  for (quint64 id : std::as_const(ids)) shown << QString::number(id);
  // The confirmation lists the remaining ids, for example "7, 15".
  const QString question = Catalog::Format(queryOnly ? "msgConfirmKillQuery" : "msgConfirmKillConnection",
                                           {shown.join(QStringLiteral(", "))});
  if (!m_workbench.AskConfirmation(Catalog::Text("msgConfirmCpt"), question)) return;
  // The timer is stopped so no tick starts a read while the kills run, and the workbench is the
  // flow's sink only for the kills. Afterwards the list is reread and the timer restarts with the
  // chosen interval.
  m_timer->stop();
  m_flow->SetSink(&m_workbench);
  for (quint64 id : std::as_const(ids)) m_flow->Run(AdminSql::Kill(id, queryOnly));
  m_flow->SetSink(nullptr);
  Refresh();
  SetInterval(m_interval->currentData().toInt());
}
