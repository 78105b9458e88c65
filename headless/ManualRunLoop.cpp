/*
 * Runs timers and delayed calls against a virtual clock, from one queue ordered by fire date and
 * then by scheduling number. The advancing methods and run() take entries off its head through
 * fireNextDue(), and run the calls handed over by other threads before the first entry and after
 * each one fired. The mutex covers the hand-offs and the quit flag; the timer queue and the clock
 * are unguarded, so they belong to one thread.
 */
#include "headless/ManualRunLoop.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace tw {
namespace {

// Like NSTimer, a timer interval that is not positive becomes a tenth of a millisecond, so a
// repeating timer can never fire without the clock moving on.
constexpr double kMinimumInterval = 0.0001;

double sanitisedInterval(double interval) {
  // NaN compares false with everything, so it needs its own test; let through, it would reach a
  // queue key and break the ordering the multimap relies on.
  return std::isnan(interval) || interval <= 0 ? kMinimumInterval : interval;
}

// Unlike a zero interval, a zero delay stays zero: the call is due at the present instant, and
// runDue() can run it without moving the clock.
double sanitisedDelay(double delay) {
  return std::isnan(delay) || delay < 0 ? 0 : delay;
}

}  // namespace

// One pending timer or delayed call. A timer handle shares it with the queue; `loop` is cleared
// when the loop goes away, so a handle that outlives its loop stays harmless.
struct ManualRunLoop::Entry {
  ManualRunLoop* loop = nullptr;
  // While queued is true this must equal the key in the queue, because unlink() searches by it; a
  // date is therefore changed only after unlinking.
  Key key{0, 0};
  bool queued = false;
  bool valid = true;
  bool isTimer = false;
  bool repeats = false;
  double interval = 0;
  const void* target = nullptr;
  std::string selector;
  std::function<void()> action;

  void invalidate() {
    if (!valid) return;
    valid = false;
    // The queue's reference is dropped here, so the caller must hold another one for the entry to
    // survive until the next statement.
    if (loop) loop->unlink(this);
    action = nullptr;
  }

  void moveTo(double date) {
    if (!valid || std::isnan(date)) return;
    if (!loop) {
      key.first = date;
      return;
    }
    if (queued) {
      std::shared_ptr<Entry> self = loop->unlink(this);
      // The scheduling number is kept, so a timer numbered 3 that is moved to the date of a call
      // numbered 5 fires before it.
      key.first = date;
      loop->enqueue(self);
    } else {
      // Moved from inside its own firing: the date applies when the firing is over.
      key.first = date;
    }
  }
};

struct ManualRunLoop::HandOff {
  std::function<void()> action;
  bool done = false;
  bool abandoned = false;
};

namespace {

class ManualTimer : public Timer {
 public:
  explicit ManualTimer(std::shared_ptr<ManualRunLoop::Entry> entry) : entry_(std::move(entry)) {}
  void invalidate() override { entry_->invalidate(); }
  bool isValid() const override { return entry_->valid && entry_->loop; }
  double fireDate() const override { return entry_->key.first; }
  void setFireDate(double date) override { entry_->moveTo(date); }

 private:
  std::shared_ptr<ManualRunLoop::Entry> entry_;
};

}  // namespace

// The thread that constructs the loop counts as the main thread.
ManualRunLoop::ManualRunLoop(double startInstant)
    : now_(startInstant), mainThread_(std::this_thread::get_id()) {}

ManualRunLoop::~ManualRunLoop() {
  auto queue = std::move(queue_);
  queue_.clear();
  for (auto& [key, entry] : queue) {
    entry->loop = nullptr;
    entry->queued = false;
    entry->valid = false;
  }
  abandonHandOffs();
  queue.clear();  // actions (and what they hold) go last, with the loop already detached
}

bool ManualRunLoop::timeOfDay(long long& seconds, long long& microseconds) {
  return splitInstant(now_, seconds, microseconds);
}

void ManualRunLoop::enqueue(const std::shared_ptr<Entry>& entry) {
  entry->queued = true;
  queue_.emplace(entry->key, entry);
}

std::shared_ptr<ManualRunLoop::Entry> ManualRunLoop::unlink(Entry* entry) {
  if (!entry->queued) return nullptr;
  auto range = queue_.equal_range(entry->key);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.get() == entry) {
      std::shared_ptr<Entry> self = std::move(it->second);
      entry->queued = false;
      queue_.erase(it);
      return self;
    }
  }
  return nullptr;
}

bool ManualRunLoop::fireNextDue(double limit) {
  if (queue_.empty() || queue_.begin()->first.first > limit) return false;
  std::shared_ptr<Entry> entry = queue_.begin()->second;
  queue_.erase(queue_.begin());
  entry->queued = false;
  // The clock never runs backwards: at 100, an entry dated 90 fires with the clock still at 100.
  if (entry->key.first > now_) now_ = entry->key.first;

  // A copy, because the action may invalidate its own timer, which clears entry->action while the
  // function is still running.
  std::function<void()> action = entry->action;
  if (entry->isTimer && entry->repeats) {
    double firedAt = entry->key.first;
    // Counted from the due date and set before the action runs, so the action can still override
    // it. A timer due at 100 with interval 10 fires at 100, 110, 120 and 130 under advanceTo(135)
    // and is left at 140. The new number puts it behind entries already waiting for the same date.
    entry->key = {firedAt + entry->interval, ++sequence_};
    if (action) action();
    // Re-armed unless the action invalidated the timer; a date it set meanwhile is kept.
    if (entry->valid && entry->loop == this && !entry->queued) enqueue(entry);
  } else {
    // Invalid before the action runs, so a one-shot timer cannot be re-armed from inside its own
    // firing: moveTo() ignores it.
    entry->valid = false;
    entry->action = nullptr;
    if (action) action();
  }
  return true;
}

void ManualRunLoop::advance(double seconds) {
  if (std::isnan(seconds) || seconds < 0) seconds = 0;
  advanceTo(now_ + seconds);
}

void ManualRunLoop::advanceTo(double instant) {
  if (std::isnan(instant)) return;
  runHandOffs();
  while (fireNextDue(instant)) runHandOffs();
  // An earlier instant leaves the clock alone, though entries due by that instant have been fired.
  if (instant > now_) now_ = instant;
  runHandOffs();
}

void ManualRunLoop::runDue() {
  runHandOffs();
  while (fireNextDue(now_)) runHandOffs();
}

std::size_t ManualRunLoop::pendingCount() const {
  return queue_.size();
}

double ManualRunLoop::nextFireDate() const {
  return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.begin()->first.first;
}

std::shared_ptr<Timer> ManualRunLoop::scheduleTimer(double interval, bool repeats,
                                                    std::function<void()> action) {
  auto entry = std::make_shared<Entry>();
  entry->loop = this;
  entry->isTimer = true;
  entry->repeats = repeats;
  entry->interval = sanitisedInterval(interval);
  entry->action = std::move(action);
  entry->key = {now_ + entry->interval, ++sequence_};
  enqueue(entry);
  return std::make_shared<ManualTimer>(entry);
}

void ManualRunLoop::performAfterDelay(const void* target, Selector selector, double delay,
                                      std::function<void()> action) {
  auto entry = std::make_shared<Entry>();
  entry->loop = this;
  entry->target = target;
  entry->selector = std::string(selector);
  entry->action = std::move(action);
  entry->key = {now_ + sanitisedDelay(delay), ++sequence_};
  enqueue(entry);
}

void ManualRunLoop::cancelPerform(const void* target, Selector selector) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    Entry& entry = *it->second;
    if (!entry.isTimer && entry.target == target && entry.selector == selector) {
      entry.queued = false;
      entry.valid = false;
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}

void ManualRunLoop::cancelPerform(const void* target) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    Entry& entry = *it->second;
    // Timers have a null target, so without the isTimer test cancelPerform(nullptr) would drop
    // them too.
    if (!entry.isTimer && entry.target == target) {
      entry.queued = false;
      entry.valid = false;
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
}

bool ManualRunLoop::performOnMainThread(std::function<void()> action, bool waitUntilDone) {
  if (!action) return true;
  bool onMainThread = std::this_thread::get_id() == mainThread_;
  // Waiting here would deadlock, since hand-offs run on this very thread; the action is called
  // directly, ahead of those already queued.
  if (onMainThread && waitUntilDone) {
    action();
    return true;
  }
  auto handOff = std::make_shared<HandOff>();
  handOff->action = std::move(action);
  std::unique_lock lock(handOffMutex_);
  // After quit() new hand-offs are refused until run() clears the flag.
  if (quit_) return false;
  handOffs_.push_back(handOff);
  if (onMainThread || !waitUntilDone) return true;
  handOffDone_.wait(lock, [&] { return handOff->done || handOff->abandoned; });
  return handOff->done;
}

void ManualRunLoop::runHandOffs() {
  for (;;) {
    std::shared_ptr<HandOff> handOff;
    {
      std::lock_guard lock(handOffMutex_);
      if (handOffs_.empty()) return;
      handOff = handOffs_.front();
      handOffs_.pop_front();
    }
    // Called without the lock, so that the action can itself hand off a call or quit; both take
    // the same mutex.
    handOff->action();
    {
      std::lock_guard lock(handOffMutex_);
      // Set under the lock, so a waiter cannot miss the notification between testing the flag and
      // going to sleep.
      handOff->done = true;
    }
    handOffDone_.notify_all();
  }
}

void ManualRunLoop::abandonHandOffs() {
  {
    std::lock_guard lock(handOffMutex_);
    for (auto& handOff : handOffs_) handOff->abandoned = true;
    handOffs_.clear();
  }
  handOffDone_.notify_all();
}

void ManualRunLoop::run() {
  {
    std::lock_guard lock(handOffMutex_);
    // Forgets an earlier quit(), so only one made after this point ends the loop.
    quit_ = false;
  }
  auto quitting = [this] {
    std::lock_guard lock(handOffMutex_);
    return quit_;
  };
  while (!quitting()) {
    runDue();
    if (quitting()) break;
    double next = nextFireDate();
    if (std::isinf(next)) {
      bool handOffsPending;
      {
        std::lock_guard lock(handOffMutex_);
        handOffsPending = !handOffs_.empty();
      }
      if (!handOffsPending) break;  // nothing can ever happen: return rather than hang
      continue;
    }
    // Jumps instead of sleeping: a timer due in 60 seconds fires at once in real time. A repeating
    // timer keeps the loop going until it is invalidated or quit() is called.
    advanceTo(next);
  }
}

void ManualRunLoop::quit() {
  {
    std::lock_guard lock(handOffMutex_);
    quit_ = true;
  }
  abandonHandOffs();
}

}  // namespace tw
