// GioDesktopNotifier: the desktop's notification service (org.freedesktop.Notifications) on the
// session bus, through GIO.
#pragma once

#include <memory>
#include <string>

#include "services/DesktopNotifier.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tw {

// Calls Notify asynchronously (a service the bus can start is started by it; a missing one
// answers at once) and listens for ActionInvoked. The application's name is "Tidewell" and its
// icon "tidewell".
class GioDesktopNotifier : public DesktopNotifier {
 public:
  // The session bus of the environment, or the bus at that address (tests).
  explicit GioDesktopNotifier(const std::string& busAddress = {});
  ~GioDesktopNotifier() override;
  GioDesktopNotifier(const GioDesktopNotifier&) = delete;
  GioDesktopNotifier& operator=(const GioDesktopNotifier&) = delete;

  void notify(const DesktopNotification& notification, Shown shown) override;
  void setActionHandler(ActionInvoked handler) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tw
