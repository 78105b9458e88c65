// FixedClock: a clock held still at a moment.
#pragma once

#include "base/ClockSource.h"

namespace tw {

// Held still at a moment (one-shot commands with --now).
class FixedClock : public ClockSource {
 public:
  explicit FixedClock(double instant) : instant_(instant) {}
  bool timeOfDay(long long& seconds, long long& microseconds) override;
  void set(double instant) { instant_ = instant; }

 private:
  double instant_;
};

}  // namespace tw
