/*
 * Follows the seat's idle state over a private Wayland connection and keeps the latest state for
 * getActive. Construction connects, binds the seat and the notifier, asks for a notification and
 * hands the socket to the GLib main loop; from then on events change the state through setIdle,
 * which tells the handler. A step that fails during construction leaves the service unavailable
 * but still usable, and the destructor releases whatever was made.
 */
#include "backends/gtk/WaylandIdleScreenSaver.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <algorithm>
#include <cstring>

#ifdef TIDEWELL_HAVE_IDLE_NOTIFY
#include <wayland-client.h>

#include <ext-idle-notify-v1-client-protocol.h>  // made from the protocol at build time
#endif

namespace tw {
namespace {

constexpr double kDefaultIdleSeconds = 300;

}  // namespace

struct WaylandIdleScreenSaver::Impl {
  std::function<void(bool)> changed;
  bool idle = false;
  bool available = false;
#ifdef TIDEWELL_HAVE_IDLE_NOTIFY
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  ext_idle_notifier_v1* notifier = nullptr;
  ext_idle_notification_v1* notification = nullptr;
  guint watch = 0;

  // Repeated reports of the same state are dropped, so the handler hears only real changes.
  void setIdle(bool value) {
    if (idle == value) return;
    idle = value;
    if (changed) changed(value);
  }

  void connect(double seconds, const std::string& name) {
    display = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (!display) return;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t) {
          auto* impl = static_cast<Impl*>(data);
          // Only the first seat announced is bound; input on further seats is not followed.
          if (std::strcmp(interface, wl_seat_interface.name) == 0 && !impl->seat)
            impl->seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
          if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !impl->notifier)
            impl->notifier = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    // The compositor announces its globals in no promised order. The round trip waits until the
    // present ones have been announced, so the notification, which needs both seat and notifier,
    // can be asked for afterwards.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    if (!seat || !notifier) return;
    // The protocol takes unsigned 32-bit milliseconds: 300 seconds become 300000, and 0 becomes 1.
    // The upper bound is the largest such value, which keeps the cast defined.
    auto milliseconds = static_cast<uint32_t>(std::clamp(seconds * 1000, 1.0, 4294967295.0));
    notification = ext_idle_notifier_v1_get_idle_notification(notifier, milliseconds, seat);
    static const ext_idle_notification_v1_listener notices = {
        [](void* data, ext_idle_notification_v1*) { static_cast<Impl*>(data)->setIdle(true); },
        [](void* data, ext_idle_notification_v1*) { static_cast<Impl*>(data)->setIdle(false); }};
    ext_idle_notification_v1_add_listener(notification, &notices, this);
    // The request is only buffered until this flush; the watch below waits for incoming data and
    // would not send it.
    if (wl_display_flush(display) < 0) return;
    available = true;
    // Only this object reads the connection: its events are read when they arrive.
    watch = g_unix_fd_add(
        wl_display_get_fd(display), static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP),
        [](int, GIOCondition condition, gpointer data) -> gboolean {
          auto* impl = static_cast<Impl*>(data);
          // Dispatching without readable data would block the main loop, hence the check for
          // G_IO_IN. The flush sends whatever the dispatch left buffered.
          if ((condition & G_IO_IN) && wl_display_dispatch(impl->display) >= 0 &&
              wl_display_flush(impl->display) >= 0)
            return G_SOURCE_CONTINUE;
          // The compositor went (or broke the connection): nothing more is heard from it.
          impl->watch = 0;
          // The watch id is cleared above because G_SOURCE_REMOVE ends the source, and disconnect
          // must not remove it again. Availability goes before setIdle runs the handler, so a
          // getActive made from there already answers none.
          impl->available = false;
          impl->setIdle(false);
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // The watch goes first, as its callback uses this object. The proxies must be destroyed while
  // the display still exists, and the flush sends their last requests. Each null check covers a
  // connect that stopped early.
  void disconnect() {
    if (watch) g_source_remove(watch);
    watch = 0;
    if (notification) ext_idle_notification_v1_destroy(notification);
    if (notifier) ext_idle_notifier_v1_destroy(notifier);
    if (seat) wl_seat_destroy(seat);
    if (display) {
      wl_display_flush(display);
      wl_display_disconnect(display);
    }
    notification = nullptr;
    notifier = nullptr;
    seat = nullptr;
    display = nullptr;
  }
#endif
};

WaylandIdleScreenSaver::WaylandIdleScreenSaver(double idleSeconds, const std::string& display)
    : impl_(std::make_unique<Impl>()) {
#ifdef TIDEWELL_HAVE_IDLE_NOTIFY
  impl_->connect(idleSeconds, display);
#else
  (void)idleSeconds;
  (void)display;
#endif
}

WaylandIdleScreenSaver::~WaylandIdleScreenSaver() {
#ifdef TIDEWELL_HAVE_IDLE_NOTIFY
  impl_->disconnect();
#endif
}

void WaylandIdleScreenSaver::getActive(Answer answer) {
  std::optional<bool> now;
  if (impl_->available) now = impl_->idle;
  // Answered on the main loop, as every screen saver's answer is.
  struct Pending {
    Answer answer;
    std::optional<bool> now;
  };
  // Pending holds its own copy of the state at the time of the call, and the answer itself, so the
  // callback works even if this object is gone when it runs.
  g_idle_add(
      [](gpointer data) -> gboolean {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        pending->answer(pending->now);
        return G_SOURCE_REMOVE;
      },
      new Pending{std::move(answer), now});
}

// The handler is not told the current state. Setting it right after construction misses nothing,
// since notices are dispatched only from the main loop.
void WaylandIdleScreenSaver::setIdleChangedHandler(std::function<void(bool idle)> handler) {
  impl_->changed = std::move(handler);
}

bool WaylandIdleScreenSaver::available() const {
  return impl_->available;
}

std::optional<double> WaylandIdleScreenSaver::desktopIdleDelay() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // GSettings aborts the program on a schema or key that is not installed, so both are looked up
  // before use.
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.session", TRUE) : nullptr;
  if (!schema) return kDefaultIdleSeconds;
  std::optional<double> seconds = kDefaultIdleSeconds;
  if (g_settings_schema_has_key(schema, "idle-delay")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    guint delay = g_settings_get_uint(settings, "idle-delay");
    g_object_unref(settings);
    // A delay of 0 gives none, while 600 gives 600 seconds.
    seconds = delay == 0 ? std::nullopt : std::optional<double>(delay);
  }
  g_settings_schema_unref(schema);
  return seconds;
}

}  // namespace tw
