// DistributedNotificationCenter: notifications that come from (and go to) other processes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/NotificationCenter.h"

namespace tw {

// Observers are called on the main thread, in order of registration. This base delivers what is
// posted to its own observers only (a process alone on the desktop, and tests); the platform's
// centre sends posts to every process of the session and delivers what they post, and what the
// desktop announces in its own ways (bridged D-Bus signals).
class DistributedNotificationCenter {
 public:
  virtual ~DistributedNotificationCenter() = default;

  using Handler = NotificationCenter::Handler;
  // Observers remove themselves (removeObserver) before they are destroyed.
  void addObserver(const void* observer, std::string_view name, Handler handler);
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, std::string_view name);
  std::size_t observerCount() const;

  virtual void post(std::string_view name, PlistValue userInfo = {});
  // What the desktop told this process in a way of its own (the compositor's idle notices), for
  // this process's observers only: nothing is sent to other processes.
  void announce(std::string_view name) { deliver(Notification{std::string(name), nullptr, {}}); }

 protected:
  // Calls every observer of the notification's name.
  void deliver(const Notification& notification);

 private:
  struct Observation {
    const void* observer;
    std::string name;
    Handler handler;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Observation>> observers_;
};

}  // namespace tw
