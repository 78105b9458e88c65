// GioDistributedNotificationCenter: the distributed notification centre over the D-Bus session bus.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/DistributedNotificationCenter.h"

namespace tw {

// Tidewell's own notifications travel as the signal org.tidewell.DistributedNotifications.Post
// (name, user info as an XML property list) on /org/tidewell/DistributedNotifications, to and
// from every process of the session. Signals of other programs become notifications through
// bridges: the screen savers' ActiveChanged(true) (org.freedesktop.ScreenSaver and the GNOME,
// Cinnamon, MATE and Xfce screen savers) is "com.apple.screensaver.didstart", ActiveChanged(false)
// "com.apple.screensaver.willstop". Without a session bus the centre delivers locally only, and
// says so once in the log.
class GioDistributedNotificationCenter : public DistributedNotificationCenter {
 public:
  // The bus address, or "" for the session bus of the environment.
  explicit GioDistributedNotificationCenter(const std::string& busAddress = {});
  ~GioDistributedNotificationCenter() override;
  GioDistributedNotificationCenter(const GioDistributedNotificationCenter&) = delete;
  GioDistributedNotificationCenter& operator=(const GioDistributedNotificationCenter&) = delete;

  void post(std::string_view name, PlistValue userInfo = {}) override;

  // Turns a D-Bus signal (interface and member, from any sender and path) into a notification:
  // the translator gets the signal's arguments as text (GVariant text form) and answers the
  // notification's name, or none to drop it.
  using Translator = std::function<std::optional<std::string>(const std::string& arguments)>;
  void addSignalBridge(const std::string& interface, const std::string& member,
                       Translator translator);

  bool isConnected() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
