// VirtualTime: installs a manual run loop as both the run loop and the clock, for one test.
#pragma once

#include "base/ScopedClock.h"
#include "base/ScopedRunLoop.h"
#include "headless/ManualRunLoop.h"

namespace tw {

// Installs a ManualRunLoop as both the run loop and the clock, for one test.
class VirtualTime {
 public:
  explicit VirtualTime(double startInstant = 1'000'000'000.0)
      : loop_(startInstant), clock_(loop_), runLoop_(loop_) {}
  ManualRunLoop& loop() { return loop_; }
  void advance(double seconds) { loop_.advance(seconds); }
  double now() const { return loop_.now(); }

 private:
  ManualRunLoop loop_;
  ScopedClock clock_;
  ScopedRunLoop runLoop_;
};

}  // namespace tw
