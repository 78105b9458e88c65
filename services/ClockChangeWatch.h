// ClockChangeWatch: tells when the wall clock jumped (set by hand or by time sync, or the machine
// woke from a suspend), so that what waits for a time of day can look again.
#pragma once

#include <functional>

namespace tw {

class ClockChangeWatch {
 public:
  virtual ~ClockChangeWatch() = default;
  // The handler runs on the main loop after each jump; none stops telling.
  virtual void setHandler(std::function<void()> handler) = 0;
};

}  // namespace tw
