#pragma once

#include <QString>

// Where the program finds the files it ships: help pages, language files, loadable
// modules and helper programs. In the build tree every one of them lies beside the
// program (the bin folder); installed, they lie in the share, lib and libexec folders
// found relative to the program's folder (bin/../share/corvane/help and so on), so an
// installed tree still works after it is moved as a whole. Each lookup prefers the file
// beside the program and otherwise names the installed place, also when the file is
// missing there, so a message about it points where the installation put it.
// The programFolder arguments exist for tests; the program passes nothing.
namespace InstallPaths {

// The folder of the running program (also before a QCoreApplication exists).
QString ProgramFolder();

// The folder holding index.html and the help topics.
QString HelpFolder(const QString& programFolder = ProgramFolder());
// The folder holding English.lng and the other "*.lng" files.
QString LanguageFolder(const QString& programFolder = ProgramFolder());
// The code generator's shipped templates (copied into the user's "generators" folder).
QString GeneratorsFolder(const QString& programFolder = ProgramFolder());
// A loadable module by file name ("libwendle-xlsx.so").
QString ModuleFile(const QString& fileName, const QString& programFolder = ProgramFolder());
// A helper program the program starts ("wendle-askpass").
QString HelperProgram(const QString& name, const QString& programFolder = ProgramFolder());

}  // namespace InstallPaths
