// DisplayBackend: which of GDK's backends Tidewell runs on, chosen at start from the session.
#pragma once

#include <optional>
#include <string>

#include "backends/gtk/WaylandProtocols.h"

namespace tw {

// On a Wayland session whose compositor offers the layer shell, natively on Wayland; where it
// does not (GNOME's mutter), on X11 through XWayland; on Wayland without XWayland, natively with
// a line saying what is missing. TIDEWELL_BACKEND=x11 or =wayland forces one.
struct DisplayBackend {
  enum class Kind { X11, Wayland };
  Kind kind = Kind::X11;
  // One line for the log ("" for none): what this backend cannot do, or a forced choice refused.
  std::string notice;

  static constexpr const char* kForceVariable = "TIDEWELL_BACKEND";

  // forced: the variable's value (none when unset); the displays: whether WAYLAND_DISPLAY and
  // DISPLAY name one.
  static DisplayBackend choose(const std::optional<std::string>& forced, bool waylandDisplay,
                               bool x11Display, const WaylandProtocols& offered);
  // The same for this process's environment (asks the compositor when one is named).
  static DisplayBackend chooseForEnvironment(WaylandProtocols& offered);
};

}  // namespace tw
