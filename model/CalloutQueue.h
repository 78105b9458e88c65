// CalloutQueue: the one time-ordered queue of whole-second call-backs, served by a single timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/RunLoop.h"
#include "base/Timer.h"

namespace tw {

class CalloutTarget;

// The list of entries is process-wide: every CalloutQueue object serves the same list, sorted by
// fire time (whole seconds of currentSeconds()), equal times in the order they were added. An
// index by id and one by target sit beside the list, so adding, removing and finding a target's
// entries take logarithmic time however many cells have call-outs pending. Each
// queue object has its own timer (none while idle or serving), armed through RunLoop::Global()
// for the list's head and only ever moved earlier. Main thread only.
class CalloutQueue {
 public:
  // The shared queue, made on first call; all callers use it.
  static CalloutQueue& Global();

  CalloutQueue() = default;
  ~CalloutQueue();  // freeTheQueue, then drops the timer
  CalloutQueue(const CalloutQueue&) = delete;
  CalloutQueue& operator=(const CalloutQueue&) = delete;

  // Calls selector on target with userInfo (not owned) once `seconds` whole seconds have passed
  // (0 or less: due at once). Answers the entry's id (1, 2, ... for the run), or -1 when no entry
  // could be allocated ("Malloc failed in addTargetTime" is logged).
  int addTargetSeconds(int seconds, CalloutTarget* target, Selector selector,
                       void* userInfo = nullptr);
  // Removes every pending call of the selector on the target, then adds one without argument.
  int addUniqueTarget(CalloutTarget* target, Selector selector, int seconds);
  // Adds a call without argument after `seconds` unless one of that selector on that target is
  // already due within `seconds`; a later pending call stays. userInfo is not passed on: the
  // added call has no argument.
  void addIfLaterThanSeconds(int seconds, CalloutTarget* target, Selector selector,
                             void* userInfo = nullptr);
  // Every pending call on the target with that selector; with an empty selector, every pending
  // call on the target. A null target removes nothing. The timer is left as it is.
  void removeCalloutForObject(const CalloutTarget* target, Selector selector);
  void removeCalloutForObject(const CalloutTarget* target);
  // Removes the pending entry with that id; 0 or an id no longer pending does nothing.
  void clearId(int id);
  // Seconds (at least 0) until the first pending call of exactly that target and selector is
  // due; 2147483647 when there is none.
  int timeOfNextFireOfObject(const CalloutTarget* target, Selector selector) const;

  // Serves every entry that is due (each unlinked before it is called), then re-arms the timer
  // for the new head. Run by the timer, and once by the application at start.
  void doCallout();
  // (Re)arms the timer for the head: after head time - now seconds, at least one second; a
  // valid timer is only ever moved earlier. Nothing when the list is empty.
  void setNextCalloutTime();
  // Discards every pending entry without calling it.
  void freeTheQueue();

  // The timer in force, or none (tests look at its fire date).
  const std::shared_ptr<Timer>& nextCalloutTimer() const { return nextCalloutTimer_; }
  // Number of pending entries in the process-wide list.
  static std::size_t pendingCount();

  // Tests only: empties the process-wide list, restarts ids at 1 and drops the shared queue's
  // timer, so each test starts from a fresh queue.
  static void resetForTesting();

 private:
  std::shared_ptr<Timer> nextCalloutTimer_;
  // With TIDEWELL_TRACE_WAKEUPS=1 in the environment every served call-back is logged as
  // "wake-up: callout <selector>", so bench/idle can name what wakes an idle Tidewell.
  bool traceWakeups_ = traceWakeupsFromEnvironment();
  static bool traceWakeupsFromEnvironment();
};

}  // namespace tw
