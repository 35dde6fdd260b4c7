// The visual query builder's place in the window: its two docks, what it asks of the
// window (columns, the tree's table, the SQL box, the connection's quoting) and the
// enabling of "Add table".
#include <QDockWidget>
#include <QFileInfo>
#include <QTreeView>

#include "core/language_file.h"
#include "core/session.h"
#include "mysql/mysql_client.h"
#include "query/builder/query_builder.h"
#include "query/builder/query_grid.h"
#include "schema/mysql_databases.h"
#include "schema/mysql_table.h"
#include "schema/sql_text.h"
#include "shell/connection_tree.h"
#include "shell/main_window.h"
#include "ui/window_translation.h"

namespace {

class TBuilderHost final : public TQueryBuilderHost {
 public:
  explicit TBuilderHost(TForm1* window) : m_window(window) {}

  QStringList TableFields(const QString& database, const QString& table) override {
    TMySQLTable* t = FindTable(database, table);
    QStringList names;
    if (!t || !t->LoadFields()) return names;
    for (int i = 0; i < t->Fields.Count(); ++i) names << t->Fields.Item(i)->FieldName;
    return names;
  }

  std::optional<std::pair<QString, QString>> DraggedTable(const QObject* source) override {
    TConnectionTree* tree = m_window->ConnectionTree();
    if (!tree || !source || source != m_window->TreeView()) return std::nullopt;
    const TNodeKind kind = tree->Selection().node;
    if (kind != TNodeKind::Table && kind != TNodeKind::View) return std::nullopt;
    return SelectedTable();
  }

  void ShowError(const QString& text) override { m_window->ShowError(text); }
  QsciScintilla* ActiveSqlBox() override { return m_window->ActiveSqlBox(); }

  QString QuoteValue(const QString& value) override {
    TMysqlClient* client = m_window->Client();
    return client->Connected() ? client->QuoteString(value) : ::QuoteValue(value);
  }

  // What the session last learnt: asking the server on every key press would send a
  // statement the user never asked for.
  QString CurrentDatabase() override { return m_window->Session()->CurrentDatabase(); }

  std::optional<std::pair<QString, QString>> SelectedTable() override {
    const TMySQLTable* t = m_window->ConnectionTree() ? m_window->ConnectionTree()->CurrentTable() : nullptr;
    if (!t) return std::nullopt;
    return std::make_pair(t->DatabaseName, t->TableName);
  }

  QList<std::pair<QString, QString>> AllTables() override {
    QList<std::pair<QString, QString>> tables;
    const TMySQLDatabases* schema = m_window->ConnectionTree() ? m_window->ConnectionTree()->Schema() : nullptr;
    if (!schema) return tables;
    for (int i = 0; i < schema->Count(); ++i) {
      const TMySQLDatabase* database = schema->Items(i);
      for (int j = 0; j < database->Count(); ++j)
        tables.append({database->DatabaseName, database->Items(j)->TableName});
    }
    return tables;
  }

  bool Connected() override { return m_window->Client()->Connected(); }

 private:
  TMySQLTable* FindTable(const QString& database, const QString& table) const {
    TMySQLDatabases* schema = m_window->ConnectionTree() ? m_window->ConnectionTree()->Schema() : nullptr;
    TMySQLDatabase* db = schema ? schema->DatabaseByName(database) : nullptr;
    return db ? db->TableByName(table) : nullptr;
  }

  TForm1* m_window;
};

}  // namespace

// The builder is made when one of its panels is first shown (or a test asks for it):
// start-up does not pay for panels most sessions never open.
void TForm1::CreateQueryBuilder() {
  for (QDockWidget* dock : {m_builderDock, m_optionsDock})
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (visible) QueryBuilder();
    });
}

TQueryBuilder* TForm1::QueryBuilder() {
  if (m_queryBuilder) return m_queryBuilder;
  m_builderHost = std::make_unique<TBuilderHost>(this);
  m_queryBuilder =
      new TQueryBuilder(m_builderHost.get(), Action(TCommand::actQBEnabled), Action(TCommand::actUseGroupBy), this);
  m_builderDock->setWidget(m_queryBuilder->WorkArea());
  m_optionsDock->setWidget(m_queryBuilder->OptionsPanel());
  // A panel shown as a sliver (the first time, beside the output) gets room to work in:
  // now, when it is being shown, and each time it is shown again.
  const auto giveRoom = [this] {
    if (m_builderDock->isVisible() && !m_builderDock->isFloating() && m_builderDock->width() < 400)
      resizeDocks({m_builderDock}, {width() / 2}, Qt::Horizontal);
  };
  connect(m_builderDock, &QDockWidget::visibilityChanged, this, [giveRoom](bool visible) {
    if (visible) giveRoom();
  });
  giveRoom();
  m_actions.insert(m_queryBuilder->AddTableAction()->objectName(), m_queryBuilder->AddTableAction());
  m_actions.insert(m_queryBuilder->UpdateQueryAction()->objectName(), m_queryBuilder->UpdateQueryAction());
  // The window was translated before the builder existed.
  if (QFileInfo::exists(LanguageFilePath()))
    for (QObject* part : {static_cast<QObject*>(m_queryBuilder), static_cast<QObject*>(m_queryBuilder->WorkArea()),
                          static_cast<QObject*>(m_queryBuilder->OptionsPanel())})
      TranslateWindow(this, LanguageFilePath(), part);
  UpdateCommands();
  return m_queryBuilder;
}

void TForm1::ReleaseQueryBuilder() {
  if (!m_queryBuilder) return;
  m_queryBuilder->WorkArea()->SetHost(nullptr);
  delete m_queryBuilder;
  m_queryBuilder = nullptr;
}
