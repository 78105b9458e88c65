// StatusNotifierTestHost: a stand-in for a panel's status area on a test's session bus: it owns
// org.kde.StatusNotifierWatcher, says a host is registered, and records the items that register.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tw::test {

class StatusNotifierTestHost {
 public:
  struct Item {
    std::string busName;  // the item's unique name on the bus
    std::string path;     // its object path
  };

  explicit StatusNotifierTestHost(const std::string& busAddress);
  ~StatusNotifierTestHost();
  StatusNotifierTestHost(const StatusNotifierTestHost&) = delete;
  StatusNotifierTestHost& operator=(const StatusNotifierTestHost&) = delete;

  // Whether the watcher's name is owned (within the time).
  bool waitUntilReady(double seconds);
  std::vector<Item> items() const;
  // The first item to register, within the time.
  bool waitForItem(double seconds, Item& item) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tw::test
