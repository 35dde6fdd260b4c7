// The connection objects tree in the main window: its creation, and what follows the
// tree (status panel, completion names).
#include <QAction>
#include <QLabel>
#include <QTreeView>

#include "core/catalog.h"
#include "core/sql_completion.h"
#include "mysql/mysql_client.h"
#include "mysql/statement_flow.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/stored_procs.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"

void TForm1::CreateConnectionTree() {
  m_connectionTree = new TConnectionTree(m_session, this, this, m_tree, m_objectPages, m_infoBanner, this);
  connect(m_connectionTree, &TConnectionTree::TreeChanged, this, &TForm1::FeedCompletion);
  connect(m_connectionTree, &TConnectionTree::SchemaAboutToChange, this, &TForm1::DataSheetLetGo);
  connect(m_connectionTree, &TConnectionTree::TreeChanged, this, &TForm1::DataSheetSchemaCheck);
  connect(m_connectionTree, &TConnectionTree::DataSheetTableChanged, this, &TForm1::ShowDataTable);
  connect(m_connectionTree, &TConnectionTree::NodeSelected, this, [this] {
    // The tree unchecks "Edit table data" on every selection; it stays checked while the
    // data sheet shows the selected table.
    if (QAction* editData = Action(TCommand::actEditData))
      editData->setChecked(m_dataShown && m_connectionTree->CurrentTable());
  });
  WireStructureLists();
  WireObjectLists();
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
        // Columns read so far: the selected tables', and those the editor's text named.
        if (table->FieldsLoaded)
          for (int k = 0; k < table->Fields.Count(); ++k)
            objects << TCompletionObject{TCompletionObject::Kind::Column, database->DatabaseName, table->TableName,
                                         table->Field(k)->FieldName};
      }
    }
  }
  m_completion->SetObjects(objects, m_client->User() + QLatin1Char('@') + m_client->Host() + QLatin1Char(':') +
                                        QString::number(m_client->Port()));
}

void TForm1::LoadCompletionColumns(const QList<TCompletionObject>& tables) {
  if (!m_connectionTree) return;
  TMySQLDatabases* schema = m_connectionTree->Schema();
  // One statement per table: only the tables the text names, at most a handful at once.
  constexpr int kMaxTables = 16;
  int read = 0;
  for (const TCompletionObject& named : tables) {
    if (!schema || read >= kMaxTables || m_session->Flow()->Busy()) break;
    TMySQLDatabase* database = schema->DatabaseByName(named.database);
    TMySQLTable* table = database ? database->TableByName(named.table) : nullptr;
    if (!table || table->FieldsLoaded) continue;
    table->LoadFields();
    ++read;
  }
  FeedCompletion();
}
