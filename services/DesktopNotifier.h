// DesktopNotifier: shows notifications through the desktop's notification service.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw {

// One notification to show. The body is in the service's markup: whoever fills it escapes text
// that is not markup (see DesktopNotifier::escapeMarkup).
struct DesktopNotification {
  enum class Urgency : std::uint8_t { Low = 0, Normal = 1, Critical = 2 };
  std::string summary;
  std::string body;
  Urgency urgency = Urgency::Normal;
  // Each action's key and its label, in the order shown.
  std::vector<std::pair<std::string, std::string>> actions;
};

class DesktopNotifier {
 public:
  // The notification's id, or none when the service is missing or refused it.
  using Shown = std::function<void(std::optional<std::uint32_t> id)>;
  // A notification's action was chosen: its id and the action's key.
  using ActionInvoked = std::function<void(std::uint32_t id, const std::string& action)>;

  virtual ~DesktopNotifier() = default;
  // Shows the notification; shown is called on the main loop once the service answered (or did
  // not). Never blocks.
  virtual void notify(const DesktopNotification& notification, Shown shown) = 0;
  // Where chosen actions are reported (on the main loop).
  virtual void setActionHandler(ActionInvoked handler) = 0;

  // The text with '&', '<', '>', '"' and '\'' written as entities, so that the service's markup
  // shows it as it is.
  static std::string escapeMarkup(std::string_view text);
};

}  // namespace tw
