// GLib's headers use "signals" as a field name; they come before any Qt header, which
// defines it as a keyword.
#include <libsecret/secret.h>

#include "secret_store.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstring>
#include <functional>

namespace {

const char kSecretsBusName[] = "org.freedesktop.secrets";

// Finding the bus and the service is quick when they exist; a store may show an unlock
// prompt, which the user needs time for.
constexpr guint kBusDeadlineMs = 5000;
constexpr guint kStoreDeadlineMs = 120000;

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s;
    std::memset(&s, 0, sizeof s);
    s.name = "org.brambleway.Corvane.Password";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

QString ErrorText(const GError* error) {
  return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

// Runs one asynchronous GIO operation on a private main context until it finishes or
// the deadline passes (then it is cancelled and finishes with G_IO_ERROR_CANCELLED).
// Returns the operation's result (owned by the caller) and whether time ran out.
struct TAsyncRun {
  GAsyncResult* result = nullptr;
  bool timedOut = false;

  TAsyncRun(const TAsyncRun&) = delete;
  TAsyncRun& operator=(const TAsyncRun&) = delete;
  TAsyncRun(const std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>& start, guint deadlineMs) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    start(
        cancellable,
        [](GObject*, GAsyncResult* res, gpointer self) {
          static_cast<TAsyncRun*>(self)->result = G_ASYNC_RESULT(g_object_ref(res));
        },
        this);
    GSource* timer = g_timeout_source_new(deadlineMs);
    g_source_set_callback(
        timer,
        [](gpointer c) -> gboolean {
          g_cancellable_cancel(G_CANCELLABLE(c));
          return G_SOURCE_REMOVE;
        },
        cancellable, nullptr);
    g_source_attach(timer, context);
    while (!result) g_main_context_iteration(context, TRUE);
    timedOut = g_cancellable_is_cancelled(cancellable);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
  ~TAsyncRun() {
    if (result) g_object_unref(result);
  }
};

TSecretResult Fail(TSecretStatus status, const QString& why) {
  TSecretResult r;
  r.status = status;
  r.error = why;
  return r;
}

// A failed call: NoStore when the service is simply not there, else Failed.
TSecretResult FromError(const GError* error, bool timedOut, const char* what) {
  if (timedOut) return Fail(TSecretStatus::Failed, QStringLiteral("The secret store did not answer in time"));
  if (error && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)))
    return Fail(TSecretStatus::NoStore, QStringLiteral("No secret store answers: %1").arg(ErrorText(error)));
  return Fail(TSecretStatus::Failed, QStringLiteral("Cannot %1 the password in the secret store: %2")
                                         .arg(QString::fromLatin1(what), ErrorText(error)));
}

// The session bus, or why there is none.
GDBusConnection* SessionBus(QString* why) {
  // Without an address GLib would try the user's runtime bus and then autolaunch a
  // private bus that outlives us; the runtime bus is taken, autolaunch is not.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) {
      *why = QStringLiteral("There is no D-Bus session");
      return nullptr;
    }
  }
  TAsyncRun run([](GCancellable* c, GAsyncReadyCallback cb, gpointer data) { g_bus_get(G_BUS_TYPE_SESSION, c, cb, data); },
                kBusDeadlineMs);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(run.result, &error);
  if (!bus) {
    *why = run.timedOut ? QStringLiteral("The D-Bus session does not answer")
                        : QStringLiteral("Cannot reach the D-Bus session: %1").arg(ErrorText(error));
    g_clear_error(&error);
    return nullptr;
  }
  // The shared connection would end the whole program when the bus goes away.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  return bus;
}

// Calls a method of the bus itself that takes no or one string argument.
GVariant* BusCall(GDBusConnection* bus, const char* method, GVariant* args, const char* replyType, QString* why) {
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                               args, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kBusDeadlineMs, c, cb, data);
      },
      kBusDeadlineMs);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(bus, run.result, &error);
  if (!reply) *why = ErrorText(error);
  g_clear_error(&error);
  return reply;
}

bool ServicePresent(GDBusConnection* bus, QString* why) {
  if (GVariant* owned = BusCall(bus, "NameHasOwner", g_variant_new("(s)", kSecretsBusName), "(b)", why)) {
    gboolean has = FALSE;
    g_variant_get(owned, "(b)", &has);
    g_variant_unref(owned);
    if (has) return true;
  } else {
    return false;
  }
  bool activatable = false;
  if (GVariant* names = BusCall(bus, "ListActivatableNames", nullptr, "(as)", why)) {
    GVariantIter* iter = nullptr;
    g_variant_get(names, "(as)", &iter);
    const gchar* name = nullptr;
    while (g_variant_iter_loop(iter, "&s", &name))
      if (std::strcmp(name, kSecretsBusName) == 0) activatable = true;
    g_variant_iter_free(iter);
    g_variant_unref(names);
  }
  if (!activatable) *why = QStringLiteral("No Secret Service runs on the D-Bus session");
  return activatable;
}

// Ok when the store can be asked; the bus reference is the caller's.
TSecretResult Reach() {
  QString why;
  GDBusConnection* bus = SessionBus(&why);
  if (!bus) return Fail(TSecretStatus::NoStore, why);
  const bool present = ServicePresent(bus, &why);
  g_object_unref(bus);
  if (!present) return Fail(TSecretStatus::NoStore, why);
  TSecretResult ok;
  ok.status = TSecretStatus::Ok;
  return ok;
}

// Overwrites a buffer that held a password before it is freed.
void Wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) std::memset(bytes.data(), 0, static_cast<size_t>(bytes.size()));
}

}  // namespace

namespace TSecretStore {

QString ServiceName() { return QStringLiteral("Corvane"); }

TSecretResult Probe() { return Reach(); }

TSecretResult Store(const QString& key, const QString& secret, const QString& label) {
  if (key.isEmpty()) return Fail(TSecretStatus::Failed, QStringLiteral("A secret needs a key"));
  TSecretResult reach = Reach();
  if (!reach.Ok()) return reach;
  const QByteArray service = ServiceName().toUtf8();
  const QByteArray k = key.toUtf8();
  const QByteArray l = (label.isEmpty() ? ServiceName() + QLatin1Char(' ') + key : label).toUtf8();
  QByteArray s = secret.toUtf8();
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_store(Schema(), SECRET_COLLECTION_DEFAULT, l.constData(), s.constData(), c, cb, data, "service",
                              service.constData(), "key", k.constData(), nullptr);
      },
      kStoreDeadlineMs);
  Wipe(s);
  GError* error = nullptr;
  const gboolean stored = secret_password_store_finish(run.result, &error);
  TSecretResult r;
  if (stored)
    r.status = TSecretStatus::Ok;
  else
    r = FromError(error, run.timedOut, "keep");
  g_clear_error(&error);
  return r;
}

TSecretResult Read(const QString& key) {
  if (key.isEmpty()) return Fail(TSecretStatus::Failed, QStringLiteral("A secret needs a key"));
  TSecretResult reach = Reach();
  if (!reach.Ok()) return reach;
  const QByteArray service = ServiceName().toUtf8();
  const QByteArray k = key.toUtf8();
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_lookup(Schema(), c, cb, data, "service", service.constData(), "key", k.constData(), nullptr);
      },
      kStoreDeadlineMs);
  GError* error = nullptr;
  gchar* found = secret_password_lookup_finish(run.result, &error);
  TSecretResult r;
  if (error) {
    r = FromError(error, run.timedOut, "read");
  } else if (!found) {
    r.status = TSecretStatus::NotFound;
  } else {
    r.status = TSecretStatus::Ok;
    r.secret = QString::fromUtf8(found);
  }
  if (found) secret_password_free(found);
  g_clear_error(&error);
  return r;
}

TSecretResult Remove(const QString& key) {
  if (key.isEmpty()) return Fail(TSecretStatus::Failed, QStringLiteral("A secret needs a key"));
  TSecretResult reach = Reach();
  if (!reach.Ok()) return reach;
  const QByteArray service = ServiceName().toUtf8();
  const QByteArray k = key.toUtf8();
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_clear(Schema(), c, cb, data, "service", service.constData(), "key", k.constData(), nullptr);
      },
      kStoreDeadlineMs);
  GError* error = nullptr;
  const gboolean removed = secret_password_clear_finish(run.result, &error);
  TSecretResult r;
  if (error)
    r = FromError(error, run.timedOut, "remove");
  else
    r.status = removed ? TSecretStatus::Ok : TSecretStatus::NotFound;
  g_clear_error(&error);
  return r;
}

}  // namespace TSecretStore
