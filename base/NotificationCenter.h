// NotificationCenter: the local notification centre (post by name, observe by name and sender).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/PropertyList.h"

namespace tw {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, or none
  PlistValue userInfo;           // a dictionary, or none
};

class NotificationCenter {
 public:
  static NotificationCenter& Global();

  using Handler = std::function<void(const Notification&)>;
  // Observes notifications of that name (from that sender only, when one is given). Observers
  // remove themselves (removeObserver) before they are destroyed.
  void addObserver(const void* observer, std::string_view name, Handler handler,
                   const void* sender = nullptr);
  // Every observation of the observer, or only those of one name.
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, std::string_view name);

  // Calls every matching observer synchronously, in order of registration. Observers added by a
  // handler take effect for the next post; an observer removed by a handler is not called again,
  // not even later in the same post (it may be gone by then).
  void post(std::string_view name, const void* sender = nullptr, PlistValue userInfo = {});

  std::size_t observerCount() const { return observers_.size(); }

 private:
  struct Observation {
    const void* observer;
    std::string name;
    const void* sender;
    Handler handler;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Observation>> observers_;
};

}  // namespace tw
