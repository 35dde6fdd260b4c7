// wendle-askpass: ssh runs this (SSH_ASKPASS) with its prompt as argv[1]. It answers
// password and passphrase prompts with the secret the tunnel put in WENDLE_SSH_SECRET
// and refuses everything else, above all host-key confirmations: accept-new already
// covers first contact, so a question about a host key means something is wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
  return prompt.find("password") != std::string::npos ||
         prompt.find("passphrase") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  // ssh marks prompts that want a confirmation or only show a notice (agent key use,
  // security key touch); none of them may be answered with the secret.
  const char* kind = std::getenv("SSH_ASKPASS_PROMPT");
  if (kind && *kind) return 1;
  if (argc < 2 || !IsSecretPrompt(Lowered(argv[1]))) return 1;
  // No secret (key file without passphrase): answering nothing makes ssh give up on
  // a protected key instead of trying an empty passphrase.
  const char* secret = std::getenv("WENDLE_SSH_SECRET");
  if (!secret) return 1;
  std::fwrite(secret, 1, std::strlen(secret), stdout);
  std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
