/*
 * Plays two desktop services on a private GLib main loop in its own thread. The constructor starts
 * a bus daemon, launches the thread and waits until the requested names are owned or an error is
 * known. The thread connects, registers the objects and then runs the loop, which answers calls
 * from two atomic flags. The setters run on the test's thread: they store a flag first and then
 * emit the matching signal. The destructor stops the loop and joins the thread before the daemon
 * goes.
 */
#include "tests/support/FakeDesktopServices.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tw::test {
namespace {

// Shared by the manager's reply, the registered session object and the PropertiesChanged signal;
// the three must agree for a client to follow them.
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/test";

// GDBus checks incoming calls against this description before it runs a handler, so a new method
// needs an entry here as well as a branch in the handler.
constexpr const char* kScreenSaverXml =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='GetActive'><arg type='b' direction='out'/></method>"
    "<signal name='ActiveChanged'><arg type='b'/></signal>"
    "</interface></node>";
constexpr const char* kManagerXml =
    "<node><interface name='org.freedesktop.login1.Manager'>"
    "<method name='GetSession'><arg type='s' direction='in'/><arg type='o' direction='out'/>"
    "</method>"
    "<method name='GetSessionByPID'><arg type='u' direction='in'/>"
    "<arg type='o' direction='out'/></method>"
    "</interface></node>";
constexpr const char* kSessionXml =
    "<node><interface name='org.freedesktop.login1.Session'>"
    "<property name='LockedHint' type='b' access='read'/>"
    "</interface></node>";

}  // namespace

// State shared by the test's thread and the service thread. The mutex guards the start-up fields
// (waitingForNames, started and error), while active and locked are atomic because handlers read
// them without the lock.
struct FakeDesktopServices::Service {
  std::atomic<bool> active{false};
  std::atomic<bool> locked{false};
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GDBusConnection* session = nullptr;
  GDBusConnection* system = nullptr;
  std::mutex mutex;
  std::condition_variable ready;
  int waitingForNames = 0;
  bool started = false;
  std::string error;

  static void screenSaverCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                              gpointer data) {
    auto* service = static_cast<Service*>(data);
    if (g_strcmp0(method, "GetActive") == 0)
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(b)", service->active.load()));
  }
  // The method name is not examined: both declared methods return one object path, so a single
  // answer fits any session id or process id.
  static void managerCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant*, GDBusMethodInvocation* invocation, gpointer) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kSessionPath));
  }
  // GDBus calls this to answer org.freedesktop.DBus.Properties requests, so the session needs no
  // method handler of its own.
  static GVariant* sessionProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* name, GError**, gpointer data) {
    auto* service = static_cast<Service*>(data);
    if (g_strcmp0(name, "LockedHint") == 0) return g_variant_new_boolean(service->locked.load());
    return nullptr;
  }
  static void nameAcquired(GDBusConnection*, const gchar*, gpointer data) {
    auto* service = static_cast<Service*>(data);
    std::lock_guard<std::mutex> lock(service->mutex);
    --service->waitingForNames;
    service->ready.notify_all();
  }
  // Runs when a name is refused or later lost. Zeroing the count ends the constructor's wait at
  // once instead of letting it time out. Once start-up has finished the count is no longer
  // positive, so a later loss records no error.
  static void nameLost(GDBusConnection*, const gchar* name, gpointer data) {
    auto* service = static_cast<Service*>(data);
    std::lock_guard<std::mutex> lock(service->mutex);
    if (service->waitingForNames > 0) service->error = std::string("could not own ") + name;
    service->waitingForNames = 0;
    service->ready.notify_all();
  }

  bool registerObject(GDBusConnection* bus, const char* xml, const char* path,
                      const GDBusInterfaceVTable* vtable) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    if (!node) return false;
    // The registration keeps its own reference to the interface description, so the parsed node
    // can be released straight after. An id of 0 means the registration failed.
    guint id = g_dbus_connection_register_object(bus, path, node->interfaces[0], vtable, this,
                                                 nullptr, nullptr);
    g_dbus_node_info_unref(node);
    return id != 0;
  }

  // Called with the mutex held. The outcome arrives later through the main loop on this same
  // thread, so the callbacks can take the mutex without deadlock.
  void ownName(GDBusConnection* bus, const char* name) {
    ++waitingForNames;
    g_bus_own_name_on_connection(bus, name, G_BUS_NAME_OWNER_FLAGS_NONE, nameAcquired, nameLost,
                                 this, nullptr);
  }
};

FakeDesktopServices::FakeDesktopServices(const std::string& sessionBus, bool withLogind)
    : sessionBusAddress_(sessionBus),
      withLogind_(withLogind),
      service_(std::make_unique<Service>()) {
  // On failure no thread exists and error_ is already set, so the destructor has nothing to join.
  if (!startSystemBus()) return;
  thread_ = std::thread([this] { serve(); });
  std::unique_lock<std::mutex> lock(service_->mutex);
  // started is needed because the count is 0 before the thread has requested anything. The test is
  // <= 0 because a refused name sets the count to 0 and another name acquired afterwards takes it
  // to -1.
  bool done = service_->ready.wait_for(lock, std::chrono::seconds(10), [this] {
    return service_->started && service_->waitingForNames <= 0;
  });
  if (!done)
    error_ = "the test D-Bus services did not start";
  else
    error_ = service_->error;
}

FakeDesktopServices::~FakeDesktopServices() {
  if (thread_.joinable()) {
    // The quit is queued on the loop's own context rather than called from here. If the loop is
    // not running yet, the request waits for it; a direct quit before g_main_loop_run would be
    // lost.
    g_main_context_invoke(
        service_->context,
        [](gpointer data) -> gboolean {
          g_main_loop_quit(static_cast<Service*>(data)->loop);
          return G_SOURCE_REMOVE;
        },
        service_.get());
    thread_.join();
  }
  systemBusDaemon_.reset();
}

bool FakeDesktopServices::startSystemBus() {
  // A missing daemon object and an empty address are separate failures, each with its own message.
  systemBus_ = startBusDaemon(systemBusDaemon_, std::string());
  if (!systemBusDaemon_) {
    error_ = "pipe failed";
    return false;
  }
  if (systemBus_.empty()) error_ = "the stand-in system bus did not start";
  return !systemBus_.empty();
}

void FakeDesktopServices::serve() {
  Service& service = *service_;
  service.context = g_main_context_new();
  // GDBus delivers method calls and name callbacks to the context that is the thread default when
  // they are registered. This must therefore come before the connections and registrations below,
  // or the loop would never see them.
  g_main_context_push_thread_default(service.context);
  service.loop = g_main_loop_new(service.context, FALSE);
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  service.session = g_dbus_connection_new_for_address_sync(sessionBusAddress_.c_str(), flags,
                                                           nullptr, nullptr, nullptr);
  if (withLogind_)
    service.system = g_dbus_connection_new_for_address_sync(systemBus_.c_str(), flags, nullptr,
                                                            nullptr, nullptr);
  {
    // Held across the whole setup, so the constructor sees either nothing or the final count and
    // error together.
    std::lock_guard<std::mutex> lock(service.mutex);
    static const GDBusInterfaceVTable screenSaver{Service::screenSaverCall, nullptr, nullptr, {}};
    static const GDBusInterfaceVTable manager{Service::managerCall, nullptr, nullptr, {}};
    static const GDBusInterfaceVTable session{nullptr, Service::sessionProperty, nullptr, {}};
    if (!service.session || !service.registerObject(service.session, kScreenSaverXml,
                                                    "/org/freedesktop/ScreenSaver", &screenSaver))
      service.error = "no session bus for the test screen saver";
    else
      service.ownName(service.session, "org.freedesktop.ScreenSaver");
    if (withLogind_) {
      if (!service.system ||
          !service.registerObject(service.system, kManagerXml, "/org/freedesktop/login1",
                                  &manager) ||
          !service.registerObject(service.system, kSessionXml, kSessionPath, &session))
        service.error = "no stand-in system bus for the test logind";
      else
        service.ownName(service.system, "org.freedesktop.login1");
    }
    // A name may already have been requested when the other service fails: one pending name would
    // leave the count at 1 and the constructor waiting. The error alone settles the result.
    if (!service.error.empty()) service.waitingForNames = 0;
    service.started = true;
    service.ready.notify_all();
  }
  g_main_loop_run(service.loop);
  // Reached after the destructor's quit. The context is popped on the thread that pushed it, after
  // the connections and the loop are released.
  if (service.session) g_object_unref(service.session);
  if (service.system) g_object_unref(service.system);
  g_main_loop_unref(service.loop);
  g_main_context_pop_thread_default(service.context);
  g_main_context_unref(service.context);
}

void FakeDesktopServices::setScreenSaverActive(bool active) {
  // Stored before the signal goes out, so a client that reacts by calling GetActive gets the new
  // value. Without a session connection only the flag changes.
  service_->active = active;
  if (service_->session)
    g_dbus_connection_emit_signal(service_->session, nullptr, "/org/freedesktop/ScreenSaver",
                                  "org.freedesktop.ScreenSaver", "ActiveChanged",
                                  g_variant_new("(b)", active), nullptr);
}

void FakeDesktopServices::setLocked(bool locked) {
  service_->locked = locked;
  if (!service_->system) return;
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&changed, "{sv}", "LockedHint", g_variant_new_boolean(locked));
  // The null destination broadcasts the signal. g_variant_new consumes the builder, and the null
  // for "as" stands for an empty list of invalidated properties.
  g_dbus_connection_emit_signal(
      service_->system, nullptr, kSessionPath, "org.freedesktop.DBus.Properties",
      "PropertiesChanged",
      g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &changed, nullptr), nullptr);
}

}  // namespace tw::test
