// ScopedRunLoop: installs a run loop for the lifetime of the guard.
#pragma once

#include "base/RunLoop.h"

namespace tw {

// Installs a run loop for the lifetime of the guard, then puts back the one installed before it
// (none: the program's own loop).
class ScopedRunLoop {
 public:
  explicit ScopedRunLoop(RunLoop& loop) : previous_(RunLoop::installed()) {
    RunLoop::install(&loop);
  }
  ~ScopedRunLoop() { RunLoop::install(previous_); }
  ScopedRunLoop(const ScopedRunLoop&) = delete;
  ScopedRunLoop& operator=(const ScopedRunLoop&) = delete;

 private:
  RunLoop* previous_;
};

}  // namespace tw
