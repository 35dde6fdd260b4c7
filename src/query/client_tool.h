#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// One run of a MySQL client tool (mysql, mysqldump, ...).
struct TClientToolRun {
  QString program;           // full path of the tool
  QStringList arguments;     // every option but the password
  QString password;          // handed over in a private option file, never on the command line
  QString workingDirectory;  // empty: the current one
  QString standardInputFile; // empty: none
  // When not empty: a window with this text and a Cancel button appears once the tool
  // has run for a second (a tool can wait for its server for ever).
  QString progressText;
};

struct TClientToolOutcome {
  bool started = false;
  bool crashed = false;
  bool cancelled = false;
  int exitCode = -1;
  QString error;  // why it could not start, or how it ended when not with code 0

  bool Succeeded() const { return started && !crashed && exitCode == 0; }
};

// Runs a client tool and waits for it, keeping the event loop turning, and hands every
// line it writes to onLine as it comes (fromError for its standard error). The password goes
// into an option file of mode 0600 in a private temporary folder, named by
// --defaults-extra-file as the first option, and removed when the tool has ended.
using TToolLine = std::function<void(const QString& line, bool fromError)>;
TClientToolOutcome RunClientTool(const TClientToolRun& run, const TToolLine& onLine);

// The command line as the journal shows it: the arguments after the program, each
// quoted when it holds blanks or quotes. Holds no password, as the arguments hold none.
QString ShownCommandLine(const QString& program, const QStringList& arguments);

// The option-file line for a password: the value in double quotes with the escapes the
// tools' option-file reader knows, so any character survives.
QString OptionFilePasswordLine(const QString& password);
