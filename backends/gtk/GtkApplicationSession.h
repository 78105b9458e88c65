// GtkApplicationSession: the application as a GtkApplication on X11, unique on the session bus.
#pragma once

#include <memory>

#include "ui/ApplicationSession.h"

namespace tw {

class DefaultsStore;

// GTK is forced onto its X11 backend (XWayland under a Wayland session): desktop windows,
// click-through and levels are X11 window manager features. The application owns the name
// "org.tidewell.Tidewell" on the session bus; only the application registers, never the
// command line's subcommands. Requests of a second instance arrive as the activation of the
// application or of its actions "window-mode" (int32) and "quit". SIGINT and SIGTERM end the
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

  static constexpr const char* kApplicationId = "org.tidewell.Tidewell";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
