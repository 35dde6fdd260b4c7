#pragma once

#include <QString>

enum class TSecretStatus {
  Ok,        // done (Read: the secret was found)
  NotFound,  // Read, Remove: nothing stored under that key
  NoStore,   // no D-Bus session or no Secret Service answers: nothing can be kept
  Failed,    // the store answered with an error (locked and not unlocked, refused, timed out)
};

struct TSecretResult {
  TSecretStatus status = TSecretStatus::Failed;
  QString secret;  // Read only
  QString error;   // why, for NoStore and Failed

  bool Ok() const { return status == TSecretStatus::Ok; }
};

// The desktop's secret store (the freedesktop Secret Service, e.g. gnome-keyring or
// KWallet) through libsecret: the only place the program keeps passwords. Each secret is
// one item of the default collection with the attributes service = "Corvane" and key =
// the caller's key (e.g. "profile:<name>:mysql"). Every call is synchronous and waits
// on a private main context, so the Qt event loop is not re-entered. Where no session
// bus exists the answer is NoStore at once; D-Bus autolaunching is never attempted (it
// would leave a stray bus behind). A store that does not answer in time gives Failed.
namespace TSecretStore {

QString ServiceName();  // "Corvane"

// Ok when a Secret Service is reachable (running or startable on the session bus).
TSecretResult Probe();
TSecretResult Store(const QString& key, const QString& secret, const QString& label);
TSecretResult Read(const QString& key);
// Ok when an item was removed, NotFound when there was none.
TSecretResult Remove(const QString& key);

}  // namespace TSecretStore
