// RunLoop: the main thread's timers, delayed calls and hand-off, behind one interface.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/Timer.h"

namespace tw {

// A selector is a stable name; calls are cancelled by (target, selector) identity.
using Selector = std::string_view;

class RunLoop {
 public:
  virtual ~RunLoop() = default;

  // The main run loop in force: the one installed (tests install a ManualRunLoop), else the
  // program's own loop. Asking before the program set its loop is a fault: it ends the process.
  static RunLoop& Global();
  static void install(RunLoop* loop);  // not owned; nullptr restores the program's own loop
  static RunLoop* installed();         // the loop installed, nullptr when none is
  // The program's own loop (the GLib main loop, which each program's main names first): the
  // function makes it on first use and answers the same loop for the whole run.
  static void setProgramLoop(RunLoop& (*programLoop)());

  // A timer that calls the action after interval seconds, and then every interval seconds when
  // repeating, until invalidated. The returned handle owns nothing else: dropping it does not
  // stop the timer (invalidate does).
  virtual std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                               std::function<void()> action) = 0;

  // performSelector:withObject:afterDelay: and cancelPreviousPerformRequestsWithTarget:selector:.
  virtual void performAfterDelay(const void* target, Selector selector, double delay,
                                 std::function<void()> action) = 0;
  virtual void cancelPerform(const void* target, Selector selector) = 0;
  // Every pending delayed call of the target, whatever its selector.
  virtual void cancelPerform(const void* target) = 0;

  // Runs the action on the main thread; from another thread, waitUntilDone blocks until it has
  // run, unless the loop is stopping (then the call returns false without running it).
  virtual bool performOnMainThread(std::function<void()> action, bool waitUntilDone) = 0;

  // Runs until quit() (the program's main loop).
  virtual void run() = 0;
  virtual void quit() = 0;
};

}  // namespace tw
