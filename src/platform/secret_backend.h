#pragma once

// The Secret Service code, built as the module wendle-secrets.so that lives beside the
// program. secret_store.cpp loads it on the first password call, so libsecret, GIO,
// GObject and what they pull in are not loaded and relocated at every start.
//
// Plain C types only. Strings are UTF-8. Every char* handed back is malloc'd and the
// caller's to free() (a secret after overwriting it); on success *error stays null.
// Each call returns one of the WENDLE_SECRET_* codes, which match TSecretStatus.

#define WENDLE_SECRETS_EXPORT __attribute__((visibility("default")))

// Changes whenever a function below changes, so a stale module is refused.
#define WENDLE_SECRETS_ABI 1

extern "C" {

enum {
  WENDLE_SECRET_OK = 0,
  WENDLE_SECRET_NOT_FOUND = 1,
  WENDLE_SECRET_NO_STORE = 2,
  WENDLE_SECRET_FAILED = 3,
};

WENDLE_SECRETS_EXPORT int wendle_secrets_abi(void);

// OK when a Secret Service runs or can be started on the session bus; NO_STORE at once
// when there is no session bus (autolaunching one is never attempted).
WENDLE_SECRETS_EXPORT int wendle_secrets_probe(char** error);

// Items carry the attributes service and key; storing again under the same pair replaces.
WENDLE_SECRETS_EXPORT int wendle_secrets_store(const char* service, const char* key, const char* label,
                                               const char* secret, char** error);
// OK with *secret set, or NOT_FOUND.
WENDLE_SECRETS_EXPORT int wendle_secrets_lookup(const char* service, const char* key, char** secret, char** error);
// OK when an item was removed, NOT_FOUND when there was none.
WENDLE_SECRETS_EXPORT int wendle_secrets_clear(const char* service, const char* key, char** error);

}  // extern "C"
