/*
 * Shows desktop notifications and reports the actions chosen on them. The constructor connects and
 * subscribes to the action signal; notify() sends one asynchronous call, and its callback receives
 * the id the service assigned, or nothing on failure. The same id comes with a later action
 * signal, so the caller can match the two. The callbacks of notify() carry their own data and do
 * not touch the notifier, so an answer may arrive after it is gone; the signal handler uses State,
 * and the destructor ends its subscription first.
 */
#include "backends/glib/GioDesktopNotifier.h"

#include <gio/gio.h>

namespace tw {
namespace {

// Serves as both the bus name and the interface name.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr int kCallTimeoutMs = 5000;

}  // namespace

struct GioDesktopNotifier::State {
  GDBusConnection* bus = nullptr;
  guint subscription = 0;
  ActionInvoked handler;
};

GioDesktopNotifier::GioDesktopNotifier(const std::string& busAddress)
    : state_(std::make_shared<State>()) {
  state_->bus =
      busAddress.empty()
          ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)
          : g_dbus_connection_new_for_address_sync(
                busAddress.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
  if (!state_->bus) return;
  // The signal's user data is the state, which lives until the subscription ends.
  state_->subscription = g_dbus_connection_signal_subscribe(
      state_->bus, nullptr, kName, "ActionInvoked", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
         GVariant* parameters, gpointer data) {
        auto* state = static_cast<State*>(data);
        // A signal without a handler set, or with arguments of another shape, is ignored;
        // unpacking it unchecked would break on a wrong type.
        if (!state->handler || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
        guint32 id = 0;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        state->handler(id, action ? action : "");
      },
      state_.get(), nullptr);
}

GioDesktopNotifier::~GioDesktopNotifier() {
  if (!state_->bus) return;
  if (state_->subscription) g_dbus_connection_signal_unsubscribe(state_->bus, state_->subscription);
  // Released but not closed, since the session connection is shared within the process.
  g_object_unref(state_->bus);
}

void GioDesktopNotifier::setActionHandler(ActionInvoked handler) {
  state_->handler = std::move(handler);
}

void GioDesktopNotifier::notify(const DesktopNotification& notification, Shown shown) {
  // Moved to the heap so it can pass through GLib's plain pointer; whichever callback runs takes
  // it back and frees it.
  auto* held = new Shown(std::move(shown));
  if (!state_->bus) {
    // Answered on the main loop, as every answer is.
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<Shown> shown(static_cast<Shown*>(data));
          (*shown)(std::nullopt);
          return G_SOURCE_REMOVE;
        },
        held);
    return;
  }
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // The actions form one flat list in which keys and labels alternate: two actions give four
  // strings.
  for (const auto& [key, label] : notification.actions) {
    g_variant_builder_add(&actions, "s", key.c_str());
    g_variant_builder_add(&actions, "s", label.c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "urgency",
                        g_variant_new_byte(static_cast<guchar>(notification.urgency)));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string("org.tidewell.Tidewell"));
  g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string("x-tidewell.reminder"));
  // The id 0 asks for a new notification instead of replacing one, and -1 leaves the display time
  // to the service. g_variant_new uses up both builders, so they need no clearing.
  GVariant* parameters =
      g_variant_new("(susssasa{sv}i)", "Tidewell", 0u, "tidewell", notification.summary.c_str(),
                    notification.body.c_str(), &actions, &hints, -1);
  g_dbus_connection_call(
      state_->bus, kName, kPath, kName, "Notify", parameters, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Shown> shown(static_cast<Shown*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        if (!reply) {
          (*shown)(std::nullopt);
          return;
        }
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        (*shown)(id);
      },
      held);
}

}  // namespace tw
