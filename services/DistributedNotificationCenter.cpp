/*
 * Keeps observers in order of registration and calls those whose name matches before post returns.
 * List entries are shared pointers, so a delivery's copy and the list see one removed flag.
 */
#include "services/DistributedNotificationCenter.h"

#include <algorithm>

namespace tw {

void DistributedNotificationCenter::addObserver(const void* observer, std::string_view name,
                                                Handler handler) {
  observers_.push_back(
      std::make_shared<Observation>(Observation{observer, std::string(name), std::move(handler)}));
}

void DistributedNotificationCenter::removeObserver(const void* observer) {
  // Marked before erasing: a delivery under way walks its own copy and learns of the removal only
  // from this flag.
  for (auto& entry : observers_)
    if (entry->observer == observer) entry->removed = true;
  std::erase_if(observers_, [](const auto& entry) { return entry->removed; });
}

void DistributedNotificationCenter::removeObserver(const void* observer, std::string_view name) {
  for (auto& entry : observers_)
    if (entry->observer == observer && entry->name == name) entry->removed = true;
  std::erase_if(observers_, [](const auto& entry) { return entry->removed; });
}

std::size_t DistributedNotificationCenter::observerCount() const {
  return observers_.size();
}

void DistributedNotificationCenter::post(std::string_view name, PlistValue userInfo) {
  deliver(Notification{std::string(name), nullptr, std::move(userInfo)});
}

void DistributedNotificationCenter::deliver(const Notification& notification) {
  // A copy: handlers may add or remove observers; removed ones are skipped at once.
  auto snapshot = observers_;
  // If A's handler removes B, B's flag skips it; one added meanwhile waits for a later
  // notification. The copy also keeps a handler alive that removes itself.
  for (const auto& entry : snapshot)
    if (!entry->removed && entry->name == notification.name && entry->handler)
      entry->handler(notification);
}

}  // namespace tw
