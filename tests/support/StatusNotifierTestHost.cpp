/*
 * Plays the watcher side of the status notifier protocol on a private D-Bus connection, so that a
 * test can see which items register. The constructor starts a thread whose GLib loop serves the
 * bus calls; methodCall records each item there, and the test's thread polls the result through
 * waitUntilReady, items and waitForItem. Both threads meet in State, where the mutex guards the
 * ready flag and the item list. The destructor quits the loop, joins the thread and only then
 * frees the loop and its context.
 */
#include "tests/support/StatusNotifierTestHost.h"

#include <gio/gio.h>

#include <mutex>
#include <thread>

#include "tests/support/WaitUntil.h"
#include "tests/support/X11Probe.h"

namespace tw::test {
namespace {

constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

}  // namespace

struct StatusNotifierTestHost::State {
  std::string address;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  mutable std::mutex mutex;
  bool ready = false;
  std::vector<Item> items;

  static void methodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                         const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data) {
    auto* state = static_cast<State*>(data);
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
      const gchar* service = nullptr;
      // &s lends a pointer into parameters, so the text is copied into strings that outlive the
      // call.
      g_variant_get(parameters, "(&s)", &service);
      std::string path = service ? service : "";
      std::string name = sender ? sender : "";
      // An item names itself by its object path or by its bus name.
      if (!path.empty() && path[0] != '/') {
        // A sender :1.7 that passes /Item is kept as {:1.7, /Item}; one that passes
        // org.example.Item is kept as {org.example.Item, /StatusNotifierItem}.
        name = path;
        path = "/StatusNotifierItem";
      }
      std::lock_guard lock(state->mutex);
      state->items.push_back({name, path});
    }
    // Without an answer the caller would wait until its timeout; RegisterStatusNotifierHost gets
    // this empty reply and nothing else.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* getProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* property, GError**, gpointer) {
    if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0)
      return g_variant_new_boolean(TRUE);
    if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    return g_variant_new_strv(nullptr, 0);
  }

  void run() {
    // GDBus delivers callbacks to the context that is the thread's default when an object is
    // registered or a name requested; without this they would go to the global context, which this
    // thread does not run.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    // ready stays false on this path, so waitUntilReady fails once its time is over.
    if (!connection) {
      g_clear_error(&error);
      g_main_context_pop_thread_default(context);
      return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        &State::methodCall, &State::getProperty, nullptr, {}};
    // The object is there before the name is requested, so a client that sees the name appear can
    // call it at once.
    guint object = g_dbus_connection_register_object(
        connection, "/StatusNotifierWatcher", node->interfaces[0], &vtable, this, nullptr, nullptr);
    guint owner = g_bus_own_name_on_connection(
        connection, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) {
          auto* state = static_cast<State*>(data);
          std::lock_guard lock(state->mutex);
          state->ready = true;
        },
        nullptr, this, nullptr);
    g_main_loop_run(loop);
    g_bus_unown_name(owner);
    g_dbus_connection_unregister_object(connection, object);
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    g_dbus_node_info_unref(node);
    g_main_context_pop_thread_default(context);
  }
};

StatusNotifierTestHost::StatusNotifierTestHost(const std::string& busAddress)
    : state_(std::make_shared<State>()) {
  state_->address = busAddress;
  state_->context = g_main_context_new();
  state_->loop = g_main_loop_new(state_->context, FALSE);
  state_->thread = std::thread([state = state_] { state->run(); });
}

StatusNotifierTestHost::~StatusNotifierTestHost() {
  // Quit once the loop runs (a quit before it starts would be lost).
  g_main_context_invoke(
      state_->context,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      state_->loop);
  // The thread uses the loop and context until run returns, so the join comes before the unrefs.
  state_->thread.join();
  g_main_loop_unref(state_->loop);
  g_main_context_unref(state_->context);
}

bool StatusNotifierTestHost::waitUntilReady(double seconds) {
  return waitUntil(
      [this] {
        std::lock_guard lock(state_->mutex);
        return state_->ready;
      },
      seconds);
}

std::vector<StatusNotifierTestHost::Item> StatusNotifierTestHost::items() const {
  std::lock_guard lock(state_->mutex);
  return state_->items;
}

bool StatusNotifierTestHost::waitForItem(double seconds, Item& item) const {
  // Items are only ever appended, so the front that was seen here is still the front in the second
  // call.
  bool found = waitUntil([this] { return !items().empty(); }, seconds);
  if (found) item = items().front();
  return found;
}

}  // namespace tw::test
