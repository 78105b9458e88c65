// GioDesktopNotifier: the desktop's notification service (org.freedesktop.Notifications) on the
// session bus, through GIO.
#pragma once

#include <memory>

#include "services/DesktopNotifier.h"

typedef struct _GDBusConnection GDBusConnection;

namespace tw {

// Calls Notify asynchronously (the service is not started for it when it is not running: a
// missing service answers at once) and listens for ActionInvoked. The application's name is
// "Tidewell" and its icon "tidewell".
class GioDesktopNotifier : public DesktopNotifier {
 public:
  // The session bus of the environment.
  GioDesktopNotifier();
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
