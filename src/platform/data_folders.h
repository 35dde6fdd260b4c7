#pragma once

#include <QString>

// The per-user folders and files of the program, fixed once per run from the
// environment (XDG_CONFIG_HOME, HOME), so tests can run in a temporary home.
namespace TDataFolders {

QString ConfigRoot();          // $XDG_CONFIG_HOME/Brambleway (default ~/.config/Brambleway)
QString DataFolder();          // ConfigRoot()/Velmora
QString TempFolder();          // DataFolder()/temp
QString BinFolder();           // DataFolder()/bin (not created)
QString ReportsFolder();       // DataFolder()/reports
QString SettingsFile();        // DataFolder()/tarnwick.cfg
QString HistoryFile();         // DataFolder()/history_sql.dat
QString ErrorLogFile();        // TempFolder()/sql_err.log
QString LanguageChoiceFile();  // ConfigRoot()/wendle.ini
QString RegistryFile();        // ConfigRoot()/registry.conf
QString ProgramFolder();       // folder of the running program
QString HelpFolder();          // the help pages (InstallPaths::HelpFolder())

// Creates the data, temp and reports/default folders when missing. False with *error
// when one cannot be made.
bool Prepare(QString* error);

}  // namespace TDataFolders
