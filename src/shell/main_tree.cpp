// The connection objects tree in the main window: its creation, and what follows the
// tree (status panel, completion names).
#include <QLabel>
#include <QTreeView>

#include "core/catalog.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "core/sql_completion.h"
#include "schema/stored_procs.h"
#include "ui/task_dialog.h"

void TForm1::CreateConnectionTree() {
  TConnectionTreeHost host;
  host.tree = m_tree;
  host.objectPages = m_objectPages;
  host.infoBanner = m_infoBanner;
  host.action = [this](const QString& name) { return Action(name); };
  host.setDatabaseActions = [this](bool on) { SetDatabaseActions(on); };
  host.setTableActions = [this](bool on) { SetTableActions(on); };
  host.setIndexActions = [this](bool on) { SetIndexActions(on); };
  host.journal = [this](const QString& line) { AddJournal(line); };
  host.showError = [this](const QString& error) {
    ShowTaskDialog(this, Catalog::Text("cptErrorHeader"), Catalog::Text("cptMySQLErrorHeader"), error,
                   QMessageBox::Critical);
  };
  host.showSelectedObject = [this](const QString& text) { m_statusPanels[0]->setText(text); };
  host.serverValuesRead = [this](const TServerCaptures& values) { m_session->SetCaptures(values); };
  m_connectionTree = new TConnectionTree(host, this);
  connect(m_connectionTree, &TConnectionTree::TreeChanged, this, &TForm1::FeedCompletion);
}

void TForm1::FeedCompletion() {
  if (!m_completion || !m_connectionTree) return;
  QList<TCompletionObject> objects;
  if (TMySQLDatabases* schema = m_connectionTree->Schema()) {
    for (int i = 0; i < schema->Count(); ++i) {
      TMySQLDatabase* database = schema->Items(i);
      objects << TCompletionObject{TCompletionObject::Kind::Database, database->DatabaseName, {}, {}};
      for (int j = 0; j < database->Count(); ++j) {
        TMySQLTable* table = database->Items(j);
        objects << TCompletionObject{TCompletionObject::Kind::Table, database->DatabaseName, table->TableName, {}};
      }
    }
  }
  m_completion->SetObjects(objects, m_client->User() + QLatin1Char('@') + m_client->Host() + QLatin1Char(':') +
                                        QString::number(m_client->Port()));
}
