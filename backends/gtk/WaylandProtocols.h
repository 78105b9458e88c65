// WaylandProtocols: which of the protocols Tidewell uses the session's Wayland compositor offers.
#pragma once

namespace tw {

// Asked over a connection of its own (the compositor's list of globals), before GTK opens its
// display, so that the backend can be chosen by it.
struct WaylandProtocols {
  bool connected = false;   // a compositor answered on $WAYLAND_DISPLAY
  bool layerShell = false;  // zwlr_layer_shell_v1: surfaces below and above the windows
  bool sessionLock =
      false;                // ext_session_lock_manager_v1: the compositor hides clients when locked
  bool idleNotify = false;  // ext_idle_notifier_v1: idle is told by the compositor

  // Connects to the compositor the environment names; nothing offered when none answers.
  static WaylandProtocols query();
};

}  // namespace tw
