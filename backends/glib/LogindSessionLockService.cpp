/*
 * Reports whether the login session is locked, and when that changes, by asking logind on the
 * system bus. The constructor starts a search for the session's object path; questions asked
 * meanwhile wait in the shared state. Once the path is found, the state subscribes to the
 * session's signals and each question becomes its own read of LockedHint. The asynchronous calls
 * share ownership of the state, so it can outlive the service. Replies and signals arrive through
 * the main loop, which must be running.
 */
#include "backends/glib/LogindSessionLockService.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace tw {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
// A call that gets no reply within this time fails, and its question is answered with none.
constexpr int kCallTimeoutMs = 2000;

}  // namespace

// Path moves from Finding to Found or Missing. Found is final, so the subscriptions are made once;
// Missing can go back to Finding when a new question comes.
struct LogindSessionLockService::State {
  GDBusConnection* bus = nullptr;
  enum class Path { Unknown, Finding, Found, Missing } path = Path::Unknown;
  std::string sessionPath;
  std::vector<Answer> waiting;  // questions asked while the session is being found
  std::function<void(bool)> lockChanged;
  std::vector<guint> subscriptions;
  // Set when the service is destroyed while a call in flight may still hold the state.
  bool gone = false;

  ~State() {
    if (!bus) return;
    // The handlers carry a raw pointer to this state, so they end with it.
    for (guint id : subscriptions) g_dbus_connection_signal_unsubscribe(bus, id);
    g_object_unref(bus);
  }
};

namespace {

using State = LogindSessionLockService::State;
using Answer = SessionLockService::Answer;

// Answers on the main loop, as every answer is (never inside the question).
void answerLater(Answer answer, std::optional<bool> value) {
  struct Later {
    Answer answer;
    std::optional<bool> value;
  };
  g_idle_add(
      [](gpointer data) -> gboolean {
        std::unique_ptr<Later> later(static_cast<Later*>(data));
        later->answer(later->value);
        return G_SOURCE_REMOVE;
      },
      new Later{std::move(answer), value});
}

// Asks logind afresh for each question, with no cached value. A failed call or a value that is not
// boolean answers none, which keeps "unknown" apart from "unlocked".
void readLockedHint(const std::shared_ptr<State>& state, Answer answer) {
  struct Call {
    std::shared_ptr<State> state;
    Answer answer;
  };
  g_dbus_connection_call(
      state->bus, kLogind, state->sessionPath.c_str(), "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kSession, "LockedHint"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        std::optional<bool> locked;
        if (reply) {
          GVariant* value = nullptr;
          // The property arrives wrapped in a variant; unpacking gives a reference of its own,
          // released separately from the reply.
          g_variant_get(reply, "(v)", &value);
          if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
            locked = g_variant_get_boolean(value) != FALSE;
          if (value) g_variant_unref(value);
          g_variant_unref(reply);
        }
        call->answer(locked);
      },
      new Call{state, std::move(answer)});
}

void lockStateChanged(State& state, bool locked) {
  if (!state.gone && state.lockChanged) state.lockChanged(locked);
}

// Listens to two sources: changes of LockedHint and the session's Lock and Unlock signals. Nothing
// compares a report with the last one, so the handler may hear the same state twice.
void followSession(const std::shared_ptr<State>& state) {
  // The user data is the state, held by the service for as long as the subscriptions live.
  state->subscriptions.push_back(g_dbus_connection_signal_subscribe(
      state->bus, kLogind, "org.freedesktop.DBus.Properties", "PropertiesChanged",
      state->sessionPath.c_str(), kSession, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        gboolean locked = FALSE;
        // The dictionary holds only the properties that changed, so a signal without LockedHint is
        // no news about the lock.
        bool has = g_variant_lookup(changed, "LockedHint", "b", &locked);
        g_variant_unref(changed);
        if (has) lockStateChanged(*static_cast<State*>(data), locked != FALSE);
      },
      state.get(), nullptr));
  for (const char* member : {"Lock", "Unlock"})
    state->subscriptions.push_back(g_dbus_connection_signal_subscribe(
        state->bus, kLogind, kSession, member, state->sessionPath.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
           GVariant*, gpointer data) {
          lockStateChanged(*static_cast<State*>(data), g_strcmp0(signal, "Lock") == 0);
        },
        state.get(), nullptr));
}

// Ends a search and settles the waiting questions. The list is moved out and the path set first,
// because an answer may call getLocked again: after a failure that starts a new search and appends
// to state->waiting, which must not be the list being walked.
void sessionFound(const std::shared_ptr<State>& state, std::optional<std::string> path) {
  auto waiting = std::move(state->waiting);
  state->waiting.clear();
  if (!path) {
    state->path = State::Path::Missing;
    for (auto& answer : waiting) answer(std::nullopt);
    return;
  }
  state->path = State::Path::Found;
  state->sessionPath = *path;
  // Subscribing comes before the first read, so that a change after the read is not missed.
  followSession(state);
  for (auto& answer : waiting) readLockedHint(state, std::move(answer));
}

// Looks the session up by id when XDG_SESSION_ID is set and not empty, otherwise by this process's
// id: "3" leads to GetSession("3"), an unset variable to GetSessionByPID.
void findSession(const std::shared_ptr<State>& state) {
  state->path = State::Path::Finding;
  const char* id = std::getenv("XDG_SESSION_ID");
  bool byId = id && *id;
  GVariant* parameters =
      byId ? g_variant_new("(s)", id) : g_variant_new("(u)", static_cast<guint32>(getpid()));
  // The call owns this reference, and the callback deletes it whatever the result.
  auto* held = new std::shared_ptr<State>(state);
  g_dbus_connection_call(
      state->bus, kLogind, kManagerPath, kManager, byId ? "GetSession" : "GetSessionByPID",
      parameters, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        std::optional<std::string> path;
        if (reply) {
          const gchar* object = nullptr;
          // "&o" borrows the text from the reply, so it is copied into path before the reply is
          // released.
          g_variant_get(reply, "(&o)", &object);
          if (object) path = object;
          g_variant_unref(reply);
        }
        sessionFound(*state, path);
      },
      held);
}

}  // namespace

LogindSessionLockService::LogindSessionLockService() : state_(std::make_shared<State>()) {
  // Connecting blocks the constructor; the search that follows does not.
  state_->bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (!state_->bus)
    state_->path = State::Path::Missing;
  else
    findSession(state_);
}

LogindSessionLockService::~LogindSessionLockService() {
  state_->gone = true;
  // Dropping the handler also frees whatever it captured, even if a pending call keeps the state
  // longer.
  state_->lockChanged = {};
}

void LogindSessionLockService::getLocked(Answer answer) {
  switch (state_->path) {
    case State::Path::Missing:
      // Without a bus there is nothing to search, and the connection is not tried again.
      if (!state_->bus) {
        answerLater(std::move(answer), std::nullopt);
        return;
      }
      [[fallthrough]];  // logind may have come since: look again
    case State::Path::Unknown:
      // The reply can only come from the main loop later, so the question pushed below is in the
      // list before sessionFound takes it.
      findSession(state_);
      [[fallthrough]];
    case State::Path::Finding:
      state_->waiting.push_back(std::move(answer));
      return;
    case State::Path::Found:
      readLockedHint(state_, std::move(answer));
      return;
  }
}

void LogindSessionLockService::setLockChangedHandler(std::function<void(bool)> handler) {
  // Replaces any earlier handler; an empty one stops the reports. The current state is not
  // reported here, so a caller that needs it asks getLocked.
  state_->lockChanged = std::move(handler);
}

}  // namespace tw
