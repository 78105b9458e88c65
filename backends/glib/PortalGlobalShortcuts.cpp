/*
 * Registers one shortcut with the desktop portal over the session bus and turns its signals into
 * the key presses and releases of HotKeyService. registerFunctionKey() returns before the portal
 * has answered: request() sends CreateSession, its answer reaches sessionMade(), which sends
 * BindShortcuts, and shortcutsBound() takes over the trigger the desktop chose. A refusal at
 * either step goes through refused(), which drops the key. Answers come later on the main loop, so
 * each carries the generation it was sent under and a weak reference to the shared State; stale
 * ones are dropped.
 */
#include "backends/glib/PortalGlobalShortcuts.h"

#include <gio/gio.h>

#include <string>

#include "base/Log.h"

namespace tw {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

// The function key a trigger description names ("F8"), 0 for any other.
int functionKeyOf(const std::string& description) {
  // "F12" gives 1, then 12. "F14" exceeds 13 at its second digit and gives 0; stopping there also
  // keeps a long run of digits from overflowing.
  if (description.size() < 2 || (description[0] != 'F' && description[0] != 'f')) return 0;
  int number = 0;
  for (std::size_t i = 1; i < description.size(); ++i) {
    if (description[i] < '0' || description[i] > '9') return 0;
    number = number * 10 + (description[i] - '0');
    if (number > 13) return 0;
  }
  return number;
}

}  // namespace

struct PortalGlobalShortcuts::State {
  PortalGlobalShortcuts* owner = nullptr;  // none once the service is gone
  GDBusConnection* bus = nullptr;
  std::string sender;  // the unique name as request paths spell it
  std::string session;
  // The key asked for; the key bound (any trigger counts, the asked key until the desktop names
  // another function key); the key the menu was told of (0 for a trigger that is no function key).
  int wanted = 0, key = 0, shown = 0;
  unsigned generation = 0;  // a new registration makes the answers to older ones stale
  // Counts up for the life of the State and is not reset by a new registration, so no two of its
  // requests share a path.
  unsigned tokens = 0;
  std::string trigger;
  guint activated = 0, deactivated = 0, changed = 0;

  std::string token() { return "tidewell" + std::to_string(++tokens); }
  std::string requestPath(const std::string& token) const {
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
  }

  // Calls a portal method that answers through a Request object's Response signal.
  using Response = void (*)(State&, guint32 code, GVariant* results);
  // The token must be the one given as handle_token in the parameters, because the path listened
  // on is built from it. Subscribing comes before the call so that a quick answer cannot be
  // missed.
  void request(const char* method, GVariant* parameters, const std::string& token,
               Response response) {
    struct Call {
      std::weak_ptr<State> state;
      Response response;
      unsigned generation;
      guint subscription;
      GDBusConnection* bus;
    };
    // The subscription owns the Call and deletes it through its free function, so the callback
    // must not touch it after unsubscribing.
    auto* call = new Call{self, response, generation, 0, bus};
    call->subscription = g_dbus_connection_signal_subscribe(
        bus, kPortal, "org.freedesktop.portal.Request", "Response", requestPath(token).c_str(),
        nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
          auto* call = static_cast<Call*>(data);
          guint32 code = 2;
          GVariant* results = nullptr;
          g_variant_get(parameters, "(u@a{sv})", &code, &results);
          auto state = call->state.lock();
          if (state && state->owner && call->generation == state->generation)
            call->response(*state, code, results);
          // Released only after the response function has run, since that function borrows strings
          // from the results.
          if (results) g_variant_unref(results);
          // A request is answered once, so the subscription ends itself here, for a stale answer
          // too.
          g_dbus_connection_signal_unsubscribe(call->bus, call->subscription);
        },
        call, [](gpointer data) { delete static_cast<Call*>(data); });
    g_dbus_connection_call(bus, kPortal, kPortalPath, kInterface, method, parameters, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  void refused(const std::string& why) {
    NSLog("The desktop's global shortcuts portal " + why +
          ": the hot key does not call up the full-screen view (the status menu's item and "
          "`tidewell --full-screen-view` still do).");
    // Read before the fields are cleared: the owner hears 0 only if a function key was shown until
    // now.
    bool had = shown != 0;
    key = 0;
    shown = 0;
    wanted = 0;
    if (owner) owner->forgetKeyState();
    if (had && owner) owner->registrationChanged(0);
  }

  // Used for the answer to BindShortcuts and for ShortcutsChanged alike. Entries with another id
  // are skipped, and a description equal to the stored one changes nothing.
  void takeShortcuts(GVariant* shortcuts) {
    GVariantIter iter;
    const gchar* id = nullptr;
    GVariant* properties = nullptr;
    g_variant_iter_init(&iter, shortcuts);
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
      if (std::string(id) == kShortcutId) {
        const gchar* description = nullptr;
        if (g_variant_lookup(properties, "trigger_description", "&s", &description) &&
            trigger != description) {
          trigger = description;
          // The shortcut works whatever its trigger; the menu shows function keys only.
          int named = functionKeyOf(trigger);
          // If F8 was asked for and the desktop names "F9", key and shown both become 9. If it
          // names "Ctrl+Space", key stays 8, so presses still get through, while shown drops to 0
          // and the owner is told 0.
          if (named) key = named;
          if (!named && !trigger.empty())
            NSLog("The desktop bound the hot key to " + trigger +
                  ", which Tidewell's menus do not show.");
          if (named != shown) {
            shown = named;
            if (owner) owner->registrationChanged(named);
          }
        }
      }
      // The iterator hands out a new reference for each entry, so leaving the loop early would
      // leak one.
      g_variant_unref(properties);
    }
  }

  static void sessionMade(State& state, guint32 code, GVariant* results) {
    const gchar* handle = nullptr;
    // The code is tested first, so the results are searched only when the portal reports success.
    if (code != 0 || !g_variant_lookup(results, "session_handle", "&s", &handle)) {
      state.refused(code == 1 ? "was refused by the user" : "made no session");
      return;
    }
    state.session = handle;
    // The one shortcut, with the chosen key as the trigger the desktop is asked for.
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "description",
                          g_variant_new_string("Show or take away Tidewell's full-screen view"));
    std::string preferred = "F" + std::to_string(state.wanted);
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                          g_variant_new_string(preferred.c_str()));
    g_variant_builder_add(&shortcuts, "(s@a{sv})", kShortcutId, g_variant_builder_end(&properties));
    // Each request needs a token of its own; with the first registration's tidewell1 and tidewell2
    // used up, this one is tidewell3.
    std::string token = state.token();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    state.request("BindShortcuts",
                  g_variant_new("(oa(sa{sv})sa{sv})", handle, &shortcuts, "", &options), token,
                  &State::shortcutsBound);
  }

  static void shortcutsBound(State& state, guint32 code, GVariant* results) {
    GVariant* shortcuts =
        code == 0 ? g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"))
                  : nullptr;
    if (!shortcuts) {
      state.refused(code == 1 ? "was refused by the user" : "bound no shortcut");
      return;
    }
    state.takeShortcuts(shortcuts);
    g_variant_unref(shortcuts);
  }

  // Does nothing before a session exists. Clearing the handle also makes the signal callback
  // ignore whatever still arrives for the closed session.
  void closeSession() {
    if (session.empty() || !bus) return;
    g_dbus_connection_call(bus, kPortal, session.c_str(), "org.freedesktop.portal.Session", "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    session.clear();
  }

  // Weak, because a shared pointer to itself would keep the State alive for good.
  std::weak_ptr<State> self;
};

bool PortalGlobalShortcuts::available() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  // Only the arrival of a reply counts; the version itself is not looked at. The call does not
  // start the portal, so one that is not running counts as absent.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kInterface, "version"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
  g_object_unref(bus);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

PortalGlobalShortcuts::PortalGlobalShortcuts() : state_(std::make_shared<State>()) {
  state_->owner = this;
  state_->self = state_;
  state_->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // Without a bus the object stays usable, but registerFunctionKey() then answers Unavailable.
  if (!state_->bus) return;
  std::string unique = g_dbus_connection_get_unique_name(state_->bus);
  // Request paths leave out the colon and write dots as underscores: ":1.42" becomes "1_42".
  for (char c : unique.substr(unique.rfind(':') == 0 ? 1 : 0)) state_->sender += c == '.' ? '_' : c;
  auto signal = [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                   GVariant* parameters, gpointer data) {
    // A plain pointer is enough here, since the destructor ends these subscriptions before it lets
    // go of the State.
    auto* state = static_cast<State*>(data);
    if (!state->owner || state->session.empty()) return;
    const gchar* session = nullptr;
    g_variant_get_child(parameters, 0, "&o", &session);
    if (state->session != session) return;
    std::string signal = name;
    // Handled before the id is read, because its second argument is the list of shortcuts, while
    // the other two signals carry the shortcut's id there.
    if (signal == "ShortcutsChanged") {
      GVariant* shortcuts = g_variant_get_child_value(parameters, 1);
      state->takeShortcuts(shortcuts);
      g_variant_unref(shortcuts);
      return;
    }
    const gchar* id = nullptr;
    g_variant_get_child(parameters, 1, "&s", &id);
    // The key is 0 after a refusal or unregister(), and a press must not reach the owner then.
    if (std::string(id) != kShortcutId || !state->key) return;
    if (signal == "Activated") state->owner->keyPressed();
    if (signal == "Deactivated") state->owner->keyReleased();
  };
  for (auto [name, id] :
       {std::pair{"Activated", &state_->activated}, std::pair{"Deactivated", &state_->deactivated},
        std::pair{"ShortcutsChanged", &state_->changed}})
    *id = g_dbus_connection_signal_subscribe(state_->bus, kPortal, kInterface, name, kPortalPath,
                                             nullptr, G_DBUS_SIGNAL_FLAGS_NONE, signal,
                                             state_.get(), nullptr);
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
  // Comes first, as closing the session needs the bus and forgetting the key state needs the
  // owner.
  unregister();
  state_->owner = nullptr;
  if (state_->bus) {
    for (guint id : {state_->activated, state_->deactivated, state_->changed})
      if (id) g_dbus_connection_signal_unsubscribe(state_->bus, id);
    g_object_unref(state_->bus);
    state_->bus = nullptr;
  }
}

// The old registration is given up before the checks, so a call that returns false leaves no key
// registered. True means only that the request was sent; a later refusal is reported through
// registrationChanged(0).
bool PortalGlobalShortcuts::registerFunctionKey(int number) {
  unregister();
  if (!state_->bus) {
    setRefusal(Refusal::Unavailable);
    return false;
  }
  if (number < 1 || number > 13) {
    setRefusal(Refusal::NotInKeymap);
    return false;
  }
  State& state = *state_;
  ++state.generation;
  state.wanted = number;
  state.key = number;  // until the portal says otherwise
  state.shown = number;
  // Emptied so that the desktop's first description counts as new even if it equals the previous
  // registration's.
  state.trigger.clear();
  std::string token = state.token(), sessionToken = state.token();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(sessionToken.c_str()));
  state.request("CreateSession", g_variant_new("(a{sv})", &options), token, &State::sessionMade);
  setRefusal(Refusal::Accepted);
  return true;
}

void PortalGlobalShortcuts::unregister() {
  State& state = *state_;
  // Makes answers still under way stale, so that a late one cannot bring the key back.
  ++state.generation;
  state.closeSession();
  state.wanted = 0;
  state.key = 0;
  state.shown = 0;
  state.trigger.clear();
  forgetKeyState();
}

int PortalGlobalShortcuts::registeredKey() const {
  return state_->key;
}

std::string PortalGlobalShortcuts::triggerDescription() const {
  return state_->trigger;
}

}  // namespace tw
