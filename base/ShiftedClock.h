// ShiftedClock: a clock that runs on from a chosen moment at the system clock's pace.
#pragma once

#include "base/ClockSource.h"

namespace tw {

// Runs on from a moment at the system clock's pace (--now with --follow). Defined in Clock.cpp,
// beside the system clock it follows, which nothing else reads past Clock.
class ShiftedClock : public ClockSource {
 public:
  explicit ShiftedClock(double startInstant);
  bool timeOfDay(long long& seconds, long long& microseconds) override;

 private:
  double shift_;
};

}  // namespace tw
