// ManualRunLoop: a run loop with a virtual clock for tests; time moves only when told to.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "base/ClockSource.h"
#include "base/RunLoop.h"
#include "base/Timer.h"

namespace tw {

// Also a ClockSource: while installed as both, Clock::now() reads the virtual time, so
// currentSeconds, timers and delayed calls agree to the microsecond.
class ManualRunLoop : public RunLoop, public ClockSource {
 public:
  explicit ManualRunLoop(double startInstant = 1'000'000'000.0);
  ~ManualRunLoop() override;

  double now() const { return now_; }
  bool timeOfDay(long long& seconds, long long& microseconds) override;

  // Moves the virtual clock forward by seconds, firing everything due on the way, in order of
  // fire date (ties in order of scheduling), with the clock set to each fire date as it fires.
  void advance(double seconds);
  void advanceTo(double instant);
  // Fires what is due now and runs handed-off calls, without moving the clock.
  void runDue();
  // Number of valid timers and pending delayed calls.
  std::size_t pendingCount() const;
  // Fire date of the earliest pending timer or call, or +infinity.
  double nextFireDate() const;

  std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                       std::function<void()> action) override;
  void performAfterDelay(const void* target, Selector selector, double delay,
                         std::function<void()> action) override;
  void cancelPerform(const void* target, Selector selector) override;
  void cancelPerform(const void* target) override;
  bool performOnMainThread(std::function<void()> action, bool waitUntilDone) override;
  void run() override;
  void quit() override;

  struct Entry;

 private:
  struct HandOff;
  using Key = std::pair<double, std::uint64_t>;
  void enqueue(const std::shared_ptr<Entry>& entry);
  // Takes the entry out of the queue; answers the queue's reference to it.
  std::shared_ptr<Entry> unlink(Entry* entry);
  bool fireNextDue(double limit);
  void runHandOffs();
  // Releases every caller waiting for a hand-off that has not run (quit, destruction).
  void abandonHandOffs();

  double now_;
  std::uint64_t sequence_ = 0;
  std::multimap<Key, std::shared_ptr<Entry>> queue_;
  std::thread::id mainThread_;
  std::mutex handOffMutex_;
  std::condition_variable handOffDone_;
  std::deque<std::shared_ptr<HandOff>> handOffs_;
  bool quit_ = false;  // guarded by handOffMutex_
};

}  // namespace tw
