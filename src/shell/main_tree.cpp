// The connection objects tree in the main window: its creation, and what follows the
// tree (status panel, completion names).
#include <QLabel>
#include <QTreeView>

#include "core/catalog.h"
#include "core/sql_completion.h"
#include "mysql/mysql_client.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/stored_procs.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"

void TForm1::CreateConnectionTree() {
  m_connectionTree = new TConnectionTree(m_session, this, this, m_tree, m_objectPages, m_infoBanner, this);
  connect(m_connectionTree, &TConnectionTree::TreeChanged, this, &TForm1::FeedCompletion);
  WireStructureLists();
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
