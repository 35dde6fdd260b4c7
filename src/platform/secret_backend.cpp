// The module wendle-secrets.so: the desktop's Secret Service through libsecret, behind
// the plain C functions of secret_backend.h. No Qt here; secret_store.cpp turns the
// answers into TSecretResult.
#include "platform/secret_backend.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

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

std::string ErrorText(const GError* error) { return error ? error->message : "unknown error"; }

// Hands a text to the caller, who frees it.
char* Copy(const std::string& text) { return strdup(text.c_str()); }

int Answer(int status, const std::string& why, char** error) {
  if (error) *error = Copy(why);
  return status;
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

// A failed call: NO_STORE when the service is simply not there, else FAILED.
int FromError(const GError* error, bool timedOut, const char* what, char** out) {
  if (timedOut) return Answer(WENDLE_SECRET_FAILED, "The secret store did not answer in time", out);
  if (error && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)))
    return Answer(WENDLE_SECRET_NO_STORE, "No secret store answers: " + ErrorText(error), out);
  return Answer(WENDLE_SECRET_FAILED,
                std::string("Cannot ") + what + " the password in the secret store: " + ErrorText(error), out);
}

// The session bus, or why there is none.
GDBusConnection* SessionBus(std::string* why) {
  // Without an address GLib would try the user's runtime bus and then autolaunch a
  // private bus that outlives us; the runtime bus is taken, autolaunch is not.
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime || !g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS)) {
      *why = "There is no D-Bus session";
      return nullptr;
    }
  }
  TAsyncRun run(
      [](GCancellable* c, GAsyncReadyCallback cb, gpointer data) { g_bus_get(G_BUS_TYPE_SESSION, c, cb, data); },
      kBusDeadlineMs);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(run.result, &error);
  if (!bus) {
    *why = run.timedOut ? "The D-Bus session does not answer" : "Cannot reach the D-Bus session: " + ErrorText(error);
    g_clear_error(&error);
    return nullptr;
  }
  // The shared connection would end the whole program when the bus goes away.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  return bus;
}

// Calls a method of the bus itself that takes no or one string argument.
GVariant* BusCall(GDBusConnection* bus, const char* method, GVariant* args, const char* replyType, std::string* why) {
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

bool ServicePresent(GDBusConnection* bus, std::string* why) {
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
  if (!activatable) *why = "No Secret Service runs on the D-Bus session";
  return activatable;
}

// OK when the store can be asked, else NO_STORE with *error set.
int Reach(char** error) {
  std::string why;
  GDBusConnection* bus = SessionBus(&why);
  if (!bus) return Answer(WENDLE_SECRET_NO_STORE, why, error);
  const bool present = ServicePresent(bus, &why);
  g_object_unref(bus);
  if (!present) return Answer(WENDLE_SECRET_NO_STORE, why, error);
  return WENDLE_SECRET_OK;
}

bool Missing(const char* text) { return !text || !*text; }

}  // namespace

extern "C" {

int wendle_secrets_abi(void) { return WENDLE_SECRETS_ABI; }

int wendle_secrets_probe(char** error) { return Reach(error); }

int wendle_secrets_store(const char* service, const char* key, const char* label, const char* secret, char** error) {
  if (Missing(service) || Missing(key)) return Answer(WENDLE_SECRET_FAILED, "A secret needs a key", error);
  const int reach = Reach(error);
  if (reach != WENDLE_SECRET_OK) return reach;
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_store(Schema(), SECRET_COLLECTION_DEFAULT, label ? label : key, secret ? secret : "", c, cb,
                              data, "service", service, "key", key, nullptr);
      },
      kStoreDeadlineMs);
  GError* failure = nullptr;
  const int status = secret_password_store_finish(run.result, &failure)
                         ? WENDLE_SECRET_OK
                         : FromError(failure, run.timedOut, "keep", error);
  g_clear_error(&failure);
  return status;
}

int wendle_secrets_lookup(const char* service, const char* key, char** secret, char** error) {
  if (!secret) return Answer(WENDLE_SECRET_FAILED, "No place given for the secret", error);
  *secret = nullptr;
  if (Missing(service) || Missing(key)) return Answer(WENDLE_SECRET_FAILED, "A secret needs a key", error);
  const int reach = Reach(error);
  if (reach != WENDLE_SECRET_OK) return reach;
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_lookup(Schema(), c, cb, data, "service", service, "key", key, nullptr);
      },
      kStoreDeadlineMs);
  GError* failure = nullptr;
  gchar* found = secret_password_lookup_finish(run.result, &failure);
  int status;
  if (failure) {
    status = FromError(failure, run.timedOut, "read", error);
  } else if (!found) {
    status = WENDLE_SECRET_NOT_FOUND;
  } else {
    *secret = strdup(found);
    status = *secret
                 ? WENDLE_SECRET_OK
                 : Answer(WENDLE_SECRET_FAILED, "Cannot read the password in the secret store: out of memory", error);
  }
  // Overwrites libsecret's copy before freeing it.
  if (found) secret_password_free(found);
  g_clear_error(&failure);
  return status;
}

int wendle_secrets_clear(const char* service, const char* key, char** error) {
  if (Missing(service) || Missing(key)) return Answer(WENDLE_SECRET_FAILED, "A secret needs a key", error);
  const int reach = Reach(error);
  if (reach != WENDLE_SECRET_OK) return reach;
  TAsyncRun run(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_clear(Schema(), c, cb, data, "service", service, "key", key, nullptr);
      },
      kStoreDeadlineMs);
  GError* failure = nullptr;
  const gboolean removed = secret_password_clear_finish(run.result, &failure);
  int status;
  if (failure)
    status = FromError(failure, run.timedOut, "remove", error);
  else
    status = removed ? WENDLE_SECRET_OK : WENDLE_SECRET_NOT_FOUND;
  g_clear_error(&failure);
  return status;
}

}  // extern "C"
