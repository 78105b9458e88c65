// WaylandIdleScreenSaver: the session's idle as the Wayland compositor tells it (ext-idle-notify).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ScreenSaverService.h"

namespace tw {

// Over a connection of its own to the compositor, asks to be told when the seat has had no input
// for the idle time ("idled") and when input comes again ("resumed"), on the main loop. An idle
// seat counts as a running screen saver: getActive answers whether the seat is idle now, and
// none where the compositor offers no idle notifier or the connection was lost.
class WaylandIdleScreenSaver : public ScreenSaverService {
 public:
  // display: a Wayland display name, or "" for the environment's ($WAYLAND_DISPLAY).
  explicit WaylandIdleScreenSaver(double idleSeconds, const std::string& display = {});
  ~WaylandIdleScreenSaver() override;
  WaylandIdleScreenSaver(const WaylandIdleScreenSaver&) = delete;
  WaylandIdleScreenSaver& operator=(const WaylandIdleScreenSaver&) = delete;

  void getActive(Answer answer) override;
  // Called on the main loop each time the seat goes idle (true) or has input again (false); a
  // lost connection counts as input again.
  void setIdleChangedHandler(std::function<void(bool idle)> handler);
  // Whether the compositor answered and offers the idle notifier.
  bool available() const;

  // The desktop's idle time: GNOME's session idle-delay where its settings are installed, else
  // five minutes; none where it is set to never (0).
  static std::optional<double> desktopIdleDelay();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
