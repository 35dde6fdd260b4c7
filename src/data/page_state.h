#pragma once

#include <QString>

class TMySQLTable;
class TRegistryKey;

// The page state of a table (rows per page, offset, order, visible columns, filter) kept
// per table and connection in the registry layer under
// \Software\Brambleway\SQL\Tables\<host>@<user>\<database>\<table>. Host and user are
// escaped within their key name, so "@" in either cannot make two connections share
// a key; every part is one key name, so "/" and "\" cannot either.
namespace PageState {

TRegistryKey KeyFor(const QString& host, const QString& user, const QString& database, const QString& table);

// Resets the table's page state to its defaults, then reads every value the key holds
// (the key is not created).
void Load(TMySQLTable& table, const QString& host, const QString& user, const QString& registryFile = QString());
// Writes the eight values (the key is created); false when the registry cannot be written.
bool Save(const TMySQLTable& table, const QString& host, const QString& user, const QString& registryFile = QString());

}  // namespace PageState
