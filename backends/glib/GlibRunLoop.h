// GlibRunLoop: the program's run loop on GLib's default main context, the one GTK runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "base/RunLoop.h"
#include "base/Timer.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GSource GSource;

namespace tw {

// Timers and delayed calls are GLib timeout sources on the default main context, so they fire
// whether Tidewell's run() or GTK's own main loop iterates it. Fire dates are read against
// Clock::now() to the millisecond: a timer that GLib wakes a little before its date (the wall
// clock and GLib's monotonic clock drift apart) is re-armed for the remainder, so nothing fires
// before its time.
//
// performOnMainThread from another thread hands the call over with an idle source; a waiting
// caller is released when the call has run, or with false when quit() is called (or the loop
// is destroyed) first. That is the way out at shutdown for the file watcher's thread. quit() takes
// a lock, so a signal such as SIGTERM must reach it through a GLib signal source
// (g_unix_signal_add), never from a raw signal handler.
class GlibRunLoop : public RunLoop {
 public:
  GlibRunLoop();
  ~GlibRunLoop() override;
  // Makes the GLib main loop the program's own loop (RunLoop::setProgramLoop), made on first use
  // and kept for the whole run; a program's main calls this first.
  static void installForProcess();
  GlibRunLoop(const GlibRunLoop&) = delete;
  GlibRunLoop& operator=(const GlibRunLoop&) = delete;

  std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                       std::function<void()> action) override;
  void performAfterDelay(const void* target, Selector selector, double delay,
                         std::function<void()> action) override;
  void cancelPerform(const void* target, Selector selector) override;
  void cancelPerform(const void* target) override;
  bool performOnMainThread(std::function<void()> action, bool waitUntilDone) override;
  // Iterates the default main context until quit(). quit() may be called from any thread; it
  // releases waiting hand-offs at once and ends the current run() (a quit before run() only
  // releases).
  void run() override;
  void quit() override;

  struct TimerState;
  struct DelayedCall;
  struct HandOffs;

 private:
  void arm(const std::shared_ptr<TimerState>& timer);
  void disarm(TimerState& timer);
  static int timerFired(void* data);
  static int delayedCallFired(void* data);

  GMainContext* context_;
  std::set<TimerState*> timers_;
  std::uint64_t nextCallId_ = 0;
  std::map<std::uint64_t, std::unique_ptr<DelayedCall>> delayedCalls_;
  std::shared_ptr<HandOffs> handOffs_;  // shared with the hand-off sources, for any thread
};

}  // namespace tw
