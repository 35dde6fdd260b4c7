/*
 * Stores and reads a table's paging state (row limit, start row, order, visible columns, WHERE
 * text and last refresh text) as values under one registry key per connection, database and table.
 * KeyFor builds that key path. Load resets the table to defaults, then overlays whatever the key
 * holds and clamps out-of-range numbers. Save writes every value in one call.
 */
#include "data/page_state.h"

#include "platform/registry.h"
#include "schema/mysql_table.h"

namespace {

// "%" and "@" written as %25 and %40, so host@user splits one way only.
QString EscapeAt(const QString& text) {
  // '%' must be replaced before '@', or the '%' of "%40" would be escaped again. For example,
  // "a@b%c" becomes "a%40b%25c". Host "h@x" with user "u" gives "h%40x@u", while host "h" with
  // user "x@u" gives "h@x%40u".
  QString out = text;
  out.replace(QLatin1Char('%'), QLatin1String("%25"));
  out.replace(QLatin1Char('@'), QLatin1String("%40"));
  return out;
}

}  // namespace

namespace PageState {

TRegistryKey KeyFor(const QString& host, const QString& user, const QString& database, const QString& table) {
  // An empty database or table name becomes a single space, so each level still gets a non-empty
  // key name.
  return TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\SQL\\Tables"))
      .Child(EscapeAt(host) + QLatin1Char('@') + EscapeAt(user))
      .Child(database.isEmpty() ? QStringLiteral(" ") : database)
      .Child(table.isEmpty() ? QStringLiteral(" ") : table);
}

void Load(TMySQLTable& table, const QString& host, const QString& user, const QString& registryFile) {
  // Defaults are set before the key is looked up, so a table with no stored key ends with them
  // rather than with its previous state.
  table.Limit = 100;
  table.StartRow = 0;
  table.OrderColumnName.clear();
  table.OrderType = 0;
  table.VisibleColumns = QStringLiteral("*");
  table.WhereClause.clear();
  const TRegistry registry(registryFile);
  const TRegistryKey key = KeyFor(host, user, table.DatabaseName, table.TableName);
  if (!registry.KeyExists(key)) return;
  // LastRefreshString is not reset above; its current value is the fallback when the key lacks it.
  table.LastRefreshString = registry.ReadString(key, QStringLiteral("LastRefreshString"), table.LastRefreshString);
  const int limit = registry.ReadInteger(key, QStringLiteral("Limit"), 100);
  // A stored 0 or negative limit gives 100, a negative start row gives 0, and an order type
  // outside 0 to 2 gives 0.
  table.Limit = limit > 0 ? limit : 100;
  table.StartRow = qMax(0, registry.ReadInteger(key, QStringLiteral("StartRow"), 0));
  table.OrderColumnName = registry.ReadString(key, QStringLiteral("OrderColumnName"));
  const int order = registry.ReadInteger(key, QStringLiteral("OrderType"), 0);
  table.OrderType = order >= 0 && order <= 2 ? order : 0;
  table.VisibleColumns = registry.ReadString(key, QStringLiteral("VisibleColumns"), QStringLiteral("*"));
  // A blank column list means all columns, written as "*".
  if (table.VisibleColumns.trimmed().isEmpty()) table.VisibleColumns = QStringLiteral("*");
  table.WhereClause = registry.ReadString(key, QStringLiteral("WhereClause"));
}

bool Save(const TMySQLTable& table, const QString& host, const QString& user, const QString& registryFile) {
  TRegistry registry(registryFile);
  const TRegistryKey key = KeyFor(host, user, table.DatabaseName, table.TableName);
  // Loaded is written too, though Load here does not read it back.
  return static_cast<bool>(
      registry.WriteValues(key, {TRegistryValue::Boolean(QStringLiteral("Loaded"), table.Loaded),
                                 TRegistryValue::String(QStringLiteral("LastRefreshString"), table.LastRefreshString),
                                 TRegistryValue::Integer(QStringLiteral("Limit"), table.Limit),
                                 TRegistryValue::Integer(QStringLiteral("StartRow"), table.StartRow),
                                 TRegistryValue::String(QStringLiteral("OrderColumnName"), table.OrderColumnName),
                                 TRegistryValue::Integer(QStringLiteral("OrderType"), table.OrderType),
                                 TRegistryValue::String(QStringLiteral("VisibleColumns"), table.VisibleColumns),
                                 TRegistryValue::String(QStringLiteral("WhereClause"), table.WhereClause)}));
}

}  // namespace PageState
