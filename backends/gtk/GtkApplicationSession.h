// GtkApplicationSession: the application as a GtkApplication, unique on the session bus.
#pragma once

#include <memory>

#include "backends/gtk/DisplayBackend.h"
#include "ui/ApplicationSession.h"

namespace tw {

class DefaultsStore;

// GDK's backend is chosen before it opens its display (DisplayBackend): natively on Wayland where
// the compositor offers the layer shell, else on X11 (XWayland under a Wayland session), where
// desktop windows, click-through and levels are the window manager's. The application owns the name
// "org.tidewell.Tidewell" on the session bus; only the application registers, never the
// command line's subcommands. Requests of a second instance arrive as the activation of the
// application or of its actions "window-mode" (int32), "preferences", "full-screen-view" and
// "quit". SIGINT and SIGTERM end the
// main loop cleanly.
class GtkApplicationSession : public ApplicationSession {
 public:
  explicit GtkApplicationSession(DefaultsStore& defaults);
  ~GtkApplicationSession() override;
  GtkApplicationSession(const GtkApplicationSession&) = delete;
  GtkApplicationSession& operator=(const GtkApplicationSession&) = delete;

  int run(const Request& request, Handlers handlers) override;
  void quit() override;
  WindowService& windowService() override;
  DistributedNotificationCenter& distributedNotificationCenter() override;
  std::unique_ptr<StatusItem> makeStatusItem() override;

  // Valid once run() has begun: the backend chosen and what the Wayland compositor offers.
  const DisplayBackend& backend() const;
  const WaylandProtocols& waylandProtocols() const;
  bool onWayland() const { return backend().kind == DisplayBackend::Kind::Wayland; }

  static constexpr const char* kApplicationId = "org.tidewell.Tidewell";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
