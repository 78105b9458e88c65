// RecordingDesktopNotifier: a notification service stand-in that records what it was asked to
// show, for tests.
#pragma once

#include <vector>

#include "services/DesktopNotifier.h"

namespace tw {

// Answers at once with ids 1, 2, ...; with refuse set it answers none, as a missing service does.
class RecordingDesktopNotifier : public DesktopNotifier {
 public:
  void notify(const DesktopNotification& notification, Shown shown) override {
    shownNotifications.push_back(notification);
    if (refuse) {
      shown(std::nullopt);
      return;
    }
    shown(static_cast<std::uint32_t>(shownNotifications.size()));
  }
  void setActionHandler(ActionInvoked handler) override { actionHandler = std::move(handler); }
  // Chooses an action of the notification with that id, as a user would.
  void invoke(std::uint32_t id, const std::string& action) {
    if (actionHandler) actionHandler(id, action);
  }

  std::vector<DesktopNotification> shownNotifications;
  ActionInvoked actionHandler;
  bool refuse = false;
};

}  // namespace tw
