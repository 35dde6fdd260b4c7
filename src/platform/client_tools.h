#pragma once

#include <QString>

// Where a MySQL client tool is found in a tools folder. The tools keep their classic
// names (mysql, mysqldump, mysqlcheck, mysqlimport); a folder that holds only the
// MariaDB names (mariadb, mariadb-dump, mariadb-check, mariadb-import) serves as well.
// Returns folder/tool when that exists or neither does, else the MariaDB name's path.
QString ClientToolPath(const QString& folder, const QString& tool);

// The file exists and may be run.
bool ClientToolPresent(const QString& path);
