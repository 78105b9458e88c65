/*
 * Delivers notifications by name within the process: addObserver keeps shared observations in
 * registration order, and post picks out the matching ones and calls their handlers one after
 * another on the caller's stack. Removal both erases an observation and marks it, and the mark is
 * what a post already under way looks at. An observer is known only by its address, which is
 * compared and never followed.
 */
#include "base/NotificationCenter.h"

#include <algorithm>

namespace tw {

NotificationCenter& NotificationCenter::Global() {
  static NotificationCenter* center = new NotificationCenter;  // lives for the whole run
  return *center;
}

void NotificationCenter::addObserver(const void* observer, std::string_view name, Handler handler,
                                     const void* sender) {
  // Calling an empty std::function throws, so an observation without a handler is not kept.
  if (!handler) return;
  auto observation = std::make_shared<Observation>();
  observation->observer = observer;
  observation->name = std::string(name);
  observation->sender = sender;
  observation->handler = std::move(handler);
  observers_.push_back(std::move(observation));
}

void NotificationCenter::removeObserver(const void* observer) {
  std::erase_if(observers_, [&](const std::shared_ptr<Observation>& observation) {
    if (observation->observer != observer) return false;
    // Erasing drops only the list's reference; a snapshot in post may hold another and sees this
    // flag.
    observation->removed = true;
    return true;
  });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name) {
  std::erase_if(observers_, [&](const std::shared_ptr<Observation>& observation) {
    if (observation->observer != observer || observation->name != name) return false;
    observation->removed = true;
    return true;
  });
}

void NotificationCenter::post(std::string_view name, const void* sender, PlistValue userInfo) {
  Notification notification;
  notification.name = std::string(name);
  notification.object = sender;
  notification.userInfo = std::move(userInfo);
  // A snapshot: observers added meanwhile wait for the next post; removed ones are skipped
  // (an observer may remove itself or another, and then be destroyed, while this runs).
  std::vector<std::shared_ptr<Observation>> matching;
  for (const auto& observation : observers_)
    if (observation->name == name && (!observation->sender || observation->sender == sender))
      matching.push_back(observation);
  for (const auto& observation : matching)
    if (!observation->removed) observation->handler(notification);
}

}  // namespace tw
