/*
 * Decides between X11 and Wayland from the forced value, the displays named in the environment and
 * what the compositor offers. chooseForEnvironment() gathers these and passes them to choose(),
 * which touches neither environment nor compositor and depends on its arguments alone.
 */
#include "backends/gtk/DisplayBackend.h"

#include <cstdlib>

namespace tw {
namespace {

constexpr const char* kNoLayerShell =
    "The Wayland compositor offers no layer shell (zwlr_layer_shell_v1) and there is no "
    "XWayland: the desktop mode and the full-screen view show as ordinary windows.";

bool named(const char* variable) {
  // A variable set to nothing counts as unset.
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

DisplayBackend DisplayBackend::choose(const std::optional<std::string>& forced, bool waylandDisplay,
                                      bool x11Display, const WaylandProtocols& offered) {
  DisplayBackend chosen;
  if (forced && *forced == "x11") return chosen;
  if (forced && *forced == "wayland") {
    chosen.kind = Kind::Wayland;
    if (!offered.layerShell)
      chosen.notice =
          "The Wayland compositor offers no layer shell (zwlr_layer_shell_v1): the desktop mode "
          "and the full-screen view show as ordinary windows.";
    return chosen;
  }
  if (forced && !forced->empty())
    chosen.notice = std::string(kForceVariable) + " is '" + *forced +
                    "', neither x11 nor wayland: the backend is chosen as without it.";
  // From here on a Wayland compositor has answered.
  if (!waylandDisplay || !offered.connected) return chosen;  // X11, or nothing to open
  if (offered.layerShell) {
    chosen.kind = Kind::Wayland;
    return chosen;
  }
  if (x11Display) return chosen;  // through XWayland, as on GNOME
  chosen.kind = Kind::Wayland;
  // A notice about an unknown forced value is kept in preference to this one.
  if (chosen.notice.empty()) chosen.notice = kNoLayerShell;
  return chosen;
}

DisplayBackend DisplayBackend::chooseForEnvironment(WaylandProtocols& offered) {
  std::optional<std::string> forced;
  if (const char* value = std::getenv(kForceVariable)) forced = value;
  bool wayland = named("WAYLAND_DISPLAY");
  // The compositor is not asked when x11 is forced, as choose() then returns before looking at the
  // answer.
  offered =
      wayland && !(forced && *forced == "x11") ? WaylandProtocols::query() : WaylandProtocols{};
  return choose(forced, wayland, named("DISPLAY"), offered);
}

}  // namespace tw
