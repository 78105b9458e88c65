// ManualClockChangeWatch: a clock-change watch that tells of a jump when a test says so.
#pragma once

#include "services/ClockChangeWatch.h"

namespace tw {

class ManualClockChangeWatch : public ClockChangeWatch {
 public:
  void setHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  // As after a suspend or a setting of the clock.
  void jump() {
    if (handler_) handler_();
  }

 private:
  std::function<void()> handler_;
};

}  // namespace tw
