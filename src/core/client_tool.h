#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProcess;
struct TSessionProfile;

// One run of a MySQL client tool (mysql, mysqldump, ...).
struct TClientToolRun {
  QString program;            // full path of the tool
  QStringList arguments;      // every option but the password
  QString password;           // handed over through a pipe, never on the command line or on disk
  QString workingDirectory;   // empty: the current one
  QString standardInputFile;  // empty: none
};

struct TClientToolOutcome {
  bool started = false;
  bool crashed = false;
  bool cancelled = false;
  int exitCode = -1;
  QString error;  // why it could not start, or how it ended when not with code 0

  bool Succeeded() const { return started && !crashed && exitCode == 0; }
};

// Every line the tool writes, as it comes (fromError for its standard error).
using TToolLine = std::function<void(const QString& line, bool fromError)>;
// Called about ten times a second while the tool runs, with its process id; false stops
// the tool (the run then counts as cancelled).
using TToolWatch = std::function<bool(qint64 processId)>;

// Runs a client tool and waits for it, keeping the event loop turning. The password
// reaches the tool as an option file that is a pipe (--defaults-extra-file=/dev/fd/N,
// the first option): nothing holding it is ever written to disk, so nothing can be left
// behind when the program is killed during a run.
TClientToolOutcome RunClientTool(const TClientToolRun& run, const TToolLine& onLine, const TToolWatch& watch = {});

// Sets a process up for one run of a client tool: program, the password's option file
// first (a pipe given as /dev/fd/N that only the tool inherits), the other arguments,
// working folder and standard input. Keep the object until the process has started,
// then call Started(): the pipe's last copy is the tool's. With ownProcessGroup the tool
// leads a process group of its own, so stopping it can end whatever it started.
class TClientToolProcess {
 public:
  TClientToolProcess() = default;
  TClientToolProcess(const TClientToolProcess&) = delete;
  TClientToolProcess& operator=(const TClientToolProcess&) = delete;
  ~TClientToolProcess();
  // False with *error when the password cannot be handed over; nothing is set up then.
  bool Prepare(QProcess& process, const TClientToolRun& run, QString* error, bool ownProcessGroup = false);
  void Started();

 private:
  int m_fds[2] = {-1, -1};
};

// The tool options that make it connect as securely as the profile's connection: --ssl
// with the profile's CA, certificate, key and cipher, and --ssl-verify-server-cert when
// the connection verifies the server (a CA is given). Nothing for a profile without SSL.
QStringList ClientToolSslArguments(const TSessionProfile& profile);

// Earlier versions wrote the password into wendle-XXXXXX/client.cnf in the temporary
// folder; a run killed half-way left it there. Removes such files of this user (and
// their folder when that is then empty). Called once at start.
void RemoveStaleToolOptionFiles();

// The command line as the journal shows it: the arguments after the program, each
// quoted when it holds blanks or quotes. Holds no password, as the arguments hold none.
QString ShownCommandLine(const QString& program, const QStringList& arguments);

// The option-file line for a password: the value in double quotes with the escapes the
// tools' option-file reader knows, so any character survives.
QString OptionFilePasswordLine(const QString& password);
