// tollhaven: starts, stops, suspends or resumes one local MySQL or MariaDB service with
// the rights it was started with (wendle starts it through pkexec), and reports the
// outcome as an exit code wendle turns into a message:
//   tollhaven --start|--stop|--suspend|--resume NAME
// It touches only units whose name begins with "mysql" or "mariadb" and has the shape of
// a unit name; the work is systemctl's (WENDLE_SYSTEMCTL names a stand-in for tests).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern char** environ;

namespace {

enum ExitCode : int {
  kOk = 0,
  kNoParameters = 100,
  kCannotOpen = 101,
  kCannotStart = 102,
  kCannotStop = 103,
  kCannotSuspend = 104,
  kCannotResume = 105,
  kWrongAmount = 106,
  kUnknownParameter = 107,
  kAccessDenied = 200,
  kInvalidName = 303,
  kNoSuchService = 305,
  kUnknownError = 400,
};

struct Command {
  std::string_view option;
  const char* verb;
  int failure;
};

constexpr Command kCommands[] = {
    {"--start", "start", kCannotStart},
    {"--stop", "stop", kCannotStop},
    {"--suspend", "freeze", kCannotSuspend},
    {"--resume", "thaw", kCannotResume},
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A unit name of a service this program may touch: "mysql..." or "mariadb..." in any
// letter case, then letters, digits and ":-_.\@" only (so it can be no option and no
// path), at most 255 characters, and no template without its instance.
bool IsServiceName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (!StartsWithNoCase(name, "mysql") && !StartsWithNoCase(name, "mariadb")) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(":-_.\\@", c)) return false;
  return name.find("@.") == std::string_view::npos && name.back() != '@';
}

// Runs systemctl verb -- name; its exit status, -1 when it could not be run.
int RunSystemctl(const char* verb, const char* name) {
  const char* stub = std::getenv("WENDLE_SYSTEMCTL");
  const char* program = stub && *stub ? stub : "systemctl";
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(verb), const_cast<char*>("--"),
                  const_cast<char*>(name), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An exit status holds one byte: the codes of 300 and above travel as 111..120 (see
// TollhavenCodeOfStatus in wendle).
int ExitStatusOf(int code) {
  if (code == kUnknownError) return 120;
  return code > 300 ? code - 190 : code;
}

int Run(int argc, char** argv) {
  if (argc < 2) return kNoParameters;
  if (argc != 3) return kWrongAmount;
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (c.option == argv[1]) command = &c;
  if (!command) return kUnknownParameter;
  if (!IsServiceName(argv[2])) return kInvalidName;
  const int status = RunSystemctl(command->verb, argv[2]);
  switch (status) {
    case 0: return kOk;
    case -1: return kCannotOpen;
    // systemctl's LSB codes: 4 "insufficient privilege", 5 "not installed"; freeze and
    // thaw say 1 for a unit that is not there either, so the verb's failure stands.
    case 4: return kAccessDenied;
    case 5: return kNoSuchService;
    default: return command->failure;
  }
}

}  // namespace

int main(int argc, char** argv) { return ExitStatusOf(Run(argc, argv)); }
