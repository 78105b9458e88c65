/*
 * Lists the compositor's globals over a short-lived connection and notes the protocols found by
 * interface name, binding none of them. Without the layer shell compiled in, or without a
 * compositor, every flag stays false.
 */
#include "backends/gtk/WaylandProtocols.h"

#ifdef TIDEWELL_HAVE_LAYER_SHELL
#include <wayland-client.h>

#include <cstring>
#endif

namespace tw {

WaylandProtocols WaylandProtocols::query() {
  WaylandProtocols offered;
#ifdef TIDEWELL_HAVE_LAYER_SHELL
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return offered;
  offered.connected = true;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener listener = {
      [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
        auto* protocols = static_cast<WaylandProtocols*>(data);
        if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) protocols->layerShell = true;
        if (std::strcmp(interface, "ext_session_lock_manager_v1") == 0)
          protocols->sessionLock = true;
        if (std::strcmp(interface, "ext_idle_notifier_v1") == 0) protocols->idleNotify = true;
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(registry, &listener, &offered);
  // The listener runs during this round trip and writes into the local result, so the flags are
  // complete before the connection is closed and the result returned.
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
#endif
  return offered;
}

}  // namespace tw
