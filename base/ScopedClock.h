// ScopedClock: installs a clock source for the lifetime of the guard.
#pragma once

#include "base/Clock.h"
#include "base/ClockSource.h"

namespace tw {

// Installs a source for the lifetime of the guard.
class ScopedClock {
 public:
  explicit ScopedClock(ClockSource& source) : previous_(&Clock::source()) {
    Clock::install(&source);
  }
  ~ScopedClock() { Clock::install(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  ClockSource* previous_;
};

}  // namespace tw
