// wendle-askpass: ssh runs this (SSH_ASKPASS) with its prompt as argv[1]. It answers
// password and passphrase prompts with the secret it fetches from the tunnel's private
// socket (named by WENDLE_ASKPASS_SOCKET; the socket answers once) and refuses
// everything else, above all host-key confirmations: accept-new already covers first
// contact, so a question about a host key means something is wrong.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// More than any password; a peer sending more is not the tunnel.
constexpr size_t kMaxSecret = 64 * 1024;

std::string Lowered(const char* text) {
  std::string result = text ? text : "";
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool IsSecretPrompt(const std::string& prompt) {
  // "yes/no" marks ssh's confirmations, whose wording may mention a key or passphrase.
  if (prompt.find("yes/no") != std::string::npos) return false;
  return prompt.find("password") != std::string::npos || prompt.find("passphrase") != std::string::npos;
}

// The secret from the socket; false when there is none to be had.
bool FetchSecret(const char* path, std::string* secret) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    secret->append(buffer, static_cast<size_t>(n));
    if (secret->size() > kMaxSecret) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // ssh marks prompts that want a confirmation or only show a notice (agent key use,
  // security key touch); none of them may be answered with the secret.
  const char* kind = std::getenv("SSH_ASKPASS_PROMPT");
  if (kind && *kind) return 1;
  if (argc < 2 || !IsSecretPrompt(Lowered(argv[1]))) return 1;
  // No socket (key file without passphrase) or no answer: answering nothing makes ssh
  // give up instead of trying an empty passphrase.
  const char* socketPath = std::getenv("WENDLE_ASKPASS_SOCKET");
  if (!socketPath || !*socketPath) return 1;
  std::string secret;
  if (!FetchSecret(socketPath, &secret) || secret.empty()) return 1;
  std::fwrite(secret.data(), 1, secret.size(), stdout);
  std::fputc('\n', stdout);
  const bool written = std::fflush(stdout) == 0;
  std::fill(secret.begin(), secret.end(), '\0');
  return written ? 0 : 1;
}
