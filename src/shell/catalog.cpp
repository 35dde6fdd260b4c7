/*
 * Holds the program's named texts in a fixed key-to-text table and serves them with their
 * line-break markers expanded. The table is built once, on first use, and shared by every lookup.
 */
#include "catalog.h"

#include <QHash>

namespace {

// A function-local static, so the table is built on the first call, thread-safely since C++11, and
// not during the static initialisation of other files.
const QHash<QString, QString>& Defaults() {
  static const QHash<QString, QString> texts = {
      {QStringLiteral("msgHelpNotFound"), QStringLiteral("Help file not found~~")},
      {QStringLiteral("msgStatusNotAvailable"),
       QStringLiteral("Disconnected~~~~Current connection status as well as process information are not available")},
      {QStringLiteral("msgReestablish"),
       QStringLiteral("Tunnel (ID %s) closed from outside of GUI, re-establish? Click Yes to reconnect or No to disconnect")},
      {QStringLiteral("cptAddConnection"), QStringLiteral("Add connection")},
      {QStringLiteral("cptCreatenewConnection"), QStringLiteral("Create new connection")},
      {QStringLiteral("cptAddConnectionLong"), QStringLiteral("Add new conection to Session Manager")},
      {QStringLiteral("cptConnect"), QStringLiteral("Connect")},
      {QStringLiteral("cptConnectToServer"), QStringLiteral("Connect to MySQL server")},
      {QStringLiteral("cptConnectLong"), QStringLiteral("Do not save connection data, connect only")},
      {QStringLiteral("cptTransfertables"), QStringLiteral("Transfer tables")},
      {QStringLiteral("cptTransferTablesLong"), QStringLiteral("Copy or move tables between connections")},
      {QStringLiteral("cptSynchronizeTables"), QStringLiteral("Synchronize tables")},
      {QStringLiteral("cptSynchronizeTablesLong"), QStringLiteral("Synchronize tables data between connections")},
      {QStringLiteral("cptSettings"), QStringLiteral("Settings")},
      {QStringLiteral("cptSettingsLong"), QStringLiteral("Change Orvalis Corvane settings")},
      {QStringLiteral("cptHelp"), QStringLiteral("Help")},
      {QStringLiteral("cptHelpLong"), QStringLiteral("Read Orvalis MySQL help file")},
      {QStringLiteral("grpTasks"), QStringLiteral("Tasks")},
      {QStringLiteral("grpMyConnections"), QStringLiteral("My connections")},
      {QStringLiteral("grpServices"), QStringLiteral("MySQL services")},
      {QStringLiteral("cptPassword"), QStringLiteral("Password")},
      {QStringLiteral("cptKeyFile"), QStringLiteral("Key file")},
      {QStringLiteral("cptEditConnection"), QStringLiteral("Edit connection")},
      {QStringLiteral("itemNotAvailable2"), QStringLiteral("<not available>")},
      {QStringLiteral("infoColumnName"), QStringLiteral("Name")},
      {QStringLiteral("infoColumnValue"), QStringLiteral("Value/Support/Context")},
      {QStringLiteral("infoColumnComment"), QStringLiteral("Comment")},
  };
  return texts;
}

}  // namespace

namespace Catalog {

QString Text(const char* key) {
  // The key is read as Latin-1, so it must be plain single-byte text.
  const QString k = QString::fromLatin1(key);
  // An unknown key falls back to itself and is still expanded, e.g. Text("foo~~bar") gives "foo",
  // a line break, then "bar".
  QString text = Defaults().value(k, k);
  // Pairs are replaced left to right without overlap, so "~~~" gives a line break followed by one
  // "~".
  text.replace(QLatin1String("~~"), QLatin1String("\n"));
  return text;
}

}  // namespace Catalog
