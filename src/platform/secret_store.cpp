#include "platform/secret_store.h"

#include "platform/install_paths.h"
#include "platform/secret_backend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <cstdlib>
#include <cstring>

// libsecret and GIO live in the module wendle-secrets.so beside the program (see
// secret_backend.h), loaded on the first call here: most starts never need a password,
// and linking them in would load and relocate half a dozen libraries every time.

namespace {

const char kModuleFile[] = "wendle-secrets.so";

TSecretResult Fail(TSecretStatus status, const QString& why) {
  TSecretResult r;
  r.status = status;
  r.error = why;
  return r;
}

struct TBackend {
  decltype(&wendle_secrets_probe) probe = nullptr;
  decltype(&wendle_secrets_store) store = nullptr;
  decltype(&wendle_secrets_lookup) lookup = nullptr;
  decltype(&wendle_secrets_clear) clear = nullptr;
  QString why;  // why the module is not usable; empty when it is

  bool Usable() const { return why.isEmpty(); }
};

TBackend Load() {
  TBackend b;
  const QString path = InstallPaths::ModuleFile(QLatin1String(kModuleFile));
  if (!QFileInfo::exists(path)) {
    b.why = QStringLiteral("The secret store module %1 is missing").arg(path);
    return b;
  }
  QLibrary library(path);
  // GLib's type system cannot be unloaded; the module stays until the program ends.
  library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!library.load()) {
    b.why = QStringLiteral("The secret store module cannot be loaded: %1").arg(library.errorString());
    return b;
  }
  const auto abi = reinterpret_cast<decltype(&wendle_secrets_abi)>(library.resolve("wendle_secrets_abi"));
  b.probe = reinterpret_cast<decltype(b.probe)>(library.resolve("wendle_secrets_probe"));
  b.store = reinterpret_cast<decltype(b.store)>(library.resolve("wendle_secrets_store"));
  b.lookup = reinterpret_cast<decltype(b.lookup)>(library.resolve("wendle_secrets_lookup"));
  b.clear = reinterpret_cast<decltype(b.clear)>(library.resolve("wendle_secrets_clear"));
  if (!abi || !b.probe || !b.store || !b.lookup || !b.clear)
    b.why = QStringLiteral("The secret store module %1 lacks functions this program needs").arg(path);
  else if (abi() != WENDLE_SECRETS_ABI)
    b.why = QStringLiteral("The secret store module %1 belongs to another build of the program").arg(path);
  return b;
}

// Loaded once, on first use, by whichever thread gets here first.
const TBackend& Backend() {
  static const TBackend backend = Load();
  return backend;
}

// Takes over the module's answer and frees its error text.
TSecretResult Result(int code, char* error) {
  TSecretResult r;
  switch (code) {
    case WENDLE_SECRET_OK: r.status = TSecretStatus::Ok; break;
    case WENDLE_SECRET_NOT_FOUND: r.status = TSecretStatus::NotFound; break;
    case WENDLE_SECRET_NO_STORE: r.status = TSecretStatus::NoStore; break;
    default: r.status = TSecretStatus::Failed; break;
  }
  if (error) {
    r.error = QString::fromUtf8(error);
    std::free(error);
  }
  return r;
}

// Overwrites a buffer that held a password before it is freed (explicit_bzero: a plain
// memset right before free() may be optimised away).
void Wipe(char* bytes, size_t size) {
  if (size) explicit_bzero(bytes, size);
}

}  // namespace

namespace TSecretStore {

QString ServiceName() { return QStringLiteral("Corvane"); }

TSecretResult Probe() {
  const TBackend& b = Backend();
  if (!b.Usable()) return Fail(TSecretStatus::NoStore, b.why);
  char* error = nullptr;
  const int code = b.probe(&error);
  return Result(code, error);
}

TSecretResult Store(const QString& key, const QString& secret, const QString& label) {
  if (key.isEmpty()) return Fail(TSecretStatus::Failed, QStringLiteral("A secret needs a key"));
  const TBackend& b = Backend();
  if (!b.Usable()) return Fail(TSecretStatus::NoStore, b.why);
  const QByteArray service = ServiceName().toUtf8();
  const QByteArray k = key.toUtf8();
  const QByteArray l = (label.isEmpty() ? ServiceName() + QLatin1Char(' ') + key : label).toUtf8();
  QByteArray s = secret.toUtf8();
  char* error = nullptr;
  const int code = b.store(service.constData(), k.constData(), l.constData(), s.constData(), &error);
  Wipe(s.data(), static_cast<size_t>(s.size()));
  return Result(code, error);
}

TSecretResult Read(const QString& key) {
  if (key.isEmpty()) return Fail(TSecretStatus::Failed, QStringLiteral("A secret needs a key"));
  const TBackend& b = Backend();
  if (!b.Usable()) return Fail(TSecretStatus::NoStore, b.why);
  const QByteArray service = ServiceName().toUtf8();
  const QByteArray k = key.toUtf8();
  char* found = nullptr;
  char* error = nullptr;
  const int code = b.lookup(service.constData(), k.constData(), &found, &error);
  TSecretResult r = Result(code, error);
  if (found) {
    if (r.Ok()) r.secret = QString::fromUtf8(found);
    Wipe(found, std::strlen(found));
    std::free(found);
  }
  return r;
}

TSecretResult Remove(const QString& key) {
  if (key.isEmpty()) return Fail(TSecretStatus::Failed, QStringLiteral("A secret needs a key"));
  const TBackend& b = Backend();
  if (!b.Usable()) return Fail(TSecretStatus::NoStore, b.why);
  const QByteArray service = ServiceName().toUtf8();
  const QByteArray k = key.toUtf8();
  char* error = nullptr;
  const int code = b.clear(service.constData(), k.constData(), &error);
  return Result(code, error);
}

}  // namespace TSecretStore
