#include "model/CalloutQueue.h"

#include <climits>
#include <compare>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <unordered_map>

#include "base/Clock.h"
#include "base/Clocks.h"
#include "base/Log.h"
#include "model/CalloutTarget.h"

namespace tw {
namespace {

// Where an entry stands in the list: its fire time, then the order it was added in.
struct CalloutKey {
  std::int32_t fireTime = 0;
  std::uint64_t order = 0;
  auto operator<=>(const CalloutKey&) const = default;
};

// One pending call-back.
struct CalloutEntry {
  std::int32_t id = 0;
  CalloutTarget* target = nullptr;
  Selector selector;
  void* userInfo = nullptr;
};

// The process-wide list, shared by every queue object, with two indexes beside it so that a
// target's entries and an id are found without walking the list: the entries by id, and each
// target's entries in list order with their selectors. Never destroyed, so a target torn down
// while the program exits can still remove its entries.
struct CalloutList {
  std::map<CalloutKey, CalloutEntry> entries;
  std::unordered_map<std::int32_t, CalloutKey> byId;
  std::unordered_map<const CalloutTarget*, std::map<CalloutKey, Selector>> byTarget;
  std::int32_t lastId = 0;
  std::uint64_t lastOrder = 0;

  void insert(const CalloutKey& key, const CalloutEntry& entry) {
    entries.emplace(key, entry);
    byId[entry.id] = key;
    byTarget[entry.target].emplace(key, entry.selector);
  }

  // Drops the entry at `key` from both indexes (the list itself is left to the caller).
  void unindex(const CalloutKey& key, const CalloutEntry& entry) {
    auto id = byId.find(entry.id);
    if (id != byId.end() && id->second == key) byId.erase(id);
    auto target = byTarget.find(entry.target);
    if (target == byTarget.end()) return;
    target->second.erase(key);
    if (target->second.empty()) byTarget.erase(target);
  }

  void erase(std::map<CalloutKey, CalloutEntry>::iterator position) {
    unindex(position->first, position->second);
    entries.erase(position);
  }

  // Unlinks every entry of the target whose selector matches (an empty selector: all of them).
  void eraseForTarget(const CalloutTarget* target, Selector selector) {
    auto found = byTarget.find(target);
    if (found == byTarget.end()) return;
    std::map<CalloutKey, Selector>& own = found->second;
    for (auto it = own.begin(); it != own.end();) {
      if (selector.empty() || it->second == selector) {
        auto position = entries.find(it->first);
        if (position != entries.end()) {
          auto id = byId.find(position->second.id);
          if (id != byId.end() && id->second == it->first) byId.erase(id);
          entries.erase(position);
        }
        it = own.erase(it);
      } else {
        ++it;
      }
    }
    if (own.empty()) byTarget.erase(found);
  }

  void clear() {
    entries.clear();
    byId.clear();
    byTarget.clear();
  }
};

CalloutList& theList() {
  static CalloutList* list = new CalloutList;
  return *list;
}

// Fire time for `seconds` from now, kept inside the 32-bit range instead of overflowing.
std::int32_t fireTimeAfter(int seconds) {
  // The sum is made in 64 bits so that it can be compared with the limits: 2147483000 + 1000 gives
  // INT32_MAX, not a negative time that would sort first.
  long long time = static_cast<long long>(currentSeconds()) + seconds;
  if (time > INT32_MAX) return INT32_MAX;
  if (time < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(time);
}

// Ids count up from 1 for the run; past the 32-bit limit they start over at 1 rather than
// overflow, passing over any id still pending so that an id names one entry.
std::int32_t nextId(CalloutList& list) {
  do {
    list.lastId = list.lastId == INT32_MAX ? 1 : list.lastId + 1;
  } while (list.byId.count(list.lastId) != 0);
  return list.lastId;
}

}  // namespace

CalloutTarget::~CalloutTarget() {
  theList().eraseForTarget(this, Selector{});
}

CalloutQueue& CalloutQueue::Global() {
  static CalloutQueue* queue = new CalloutQueue;  // lives for the whole run
  return *queue;
}

bool CalloutQueue::traceWakeupsFromEnvironment() {
  const char* value = std::getenv("TIDEWELL_TRACE_WAKEUPS");
  return value && std::string_view(value) == "1";
}

CalloutQueue::~CalloutQueue() {
  // The list is process-wide, so this also discards entries added through other queue objects.
  freeTheQueue();
  if (nextCalloutTimer_) nextCalloutTimer_->invalidate();
  nextCalloutTimer_.reset();
}

int CalloutQueue::addTargetSeconds(int seconds, CalloutTarget* target, Selector selector,
                                   void* userInfo) {
  std::int32_t fireTime = fireTimeAfter(seconds);
  CalloutList& list = theList();
  CalloutEntry entry;
  entry.target = target;
  entry.selector = selector;
  entry.userInfo = userInfo;
  // After every entry due in the same second or earlier.
  const CalloutKey key{fireTime, ++list.lastOrder};
  try {
    entry.id = nextId(list);
    list.insert(key, entry);
  } catch (const std::bad_alloc&) {
    auto position = list.entries.find(key);
    if (position != list.entries.end()) list.erase(position);
    NSLog("Malloc failed in addTargetTime");
    return -1;
  }

  if (list.entries.begin()->first == key) setNextCalloutTime();
  return entry.id;
}

int CalloutQueue::addUniqueTarget(CalloutTarget* target, Selector selector, int seconds) {
  theList().eraseForTarget(target, selector);
  return addTargetSeconds(seconds, target, selector, nullptr);
}

void CalloutQueue::addIfLaterThanSeconds(int seconds, CalloutTarget* target, Selector selector,
                                         void* /*userInfo*/) {
  // With 30 seconds asked, a call pending in 45 leads to a second one being added, while one
  // pending in 30 or less adds nothing. No pending call reads as INT32_MAX, which exceeds any
  // smaller delay.
  if (timeOfNextFireOfObject(target, selector) > seconds)
    addTargetSeconds(seconds, target, selector, nullptr);
}

void CalloutQueue::removeCalloutForObject(const CalloutTarget* target, Selector selector) {
  if (!target) return;
  theList().eraseForTarget(target, selector);
}

void CalloutQueue::removeCalloutForObject(const CalloutTarget* target) {
  removeCalloutForObject(target, Selector{});
}

void CalloutQueue::clearId(int id) {
  if (id == 0) return;
  CalloutList& list = theList();
  auto found = list.byId.find(id);
  if (found == list.byId.end()) return;
  auto position = list.entries.find(found->second);
  if (position != list.entries.end()) list.erase(position);
}

int CalloutQueue::timeOfNextFireOfObject(const CalloutTarget* target, Selector selector) const {
  const CalloutList& list = theList();
  auto found = list.byTarget.find(target);
  if (found == list.byTarget.end()) return INT32_MAX;
  for (const auto& [key, ownSelector] : found->second) {
    if (ownSelector == selector) {
      long long wait = static_cast<long long>(key.fireTime) - currentSeconds();
      if (wait < 0) return 0;
      return wait > INT32_MAX ? INT32_MAX : static_cast<int>(wait);
    }
  }
  return INT32_MAX;
}

void CalloutQueue::doCallout() {
  if (nextCalloutTimer_) nextCalloutTimer_->invalidate();
  nextCalloutTimer_.reset();

  CalloutList& list = theList();
  const std::int32_t now = currentSeconds();
  while (!list.entries.empty() && list.entries.begin()->first.fireTime <= now) {
    auto head = list.entries.begin();
    const CalloutEntry entry = head->second;
    list.erase(head);  // unlinked first: the call may change the list freely
    if (entry.target) {
      if (traceWakeups_) NSLog("wake-up: callout " + std::string(entry.selector));
      entry.target->performCallout(entry.selector, entry.userInfo);
    }
  }
  if (!list.entries.empty()) setNextCalloutTime();
}

void CalloutQueue::setNextCalloutTime() {
  const CalloutList& list = theList();
  if (list.entries.empty()) return;
  long long delta = static_cast<long long>(list.entries.begin()->first.fireTime) - currentSeconds();
  double interval = delta > 0 ? static_cast<double>(delta) : 1.0;
  double due = Clock::now() + interval;

  if (nextCalloutTimer_ && nextCalloutTimer_->isValid()) {
    if (due < nextCalloutTimer_->fireDate()) nextCalloutTimer_->setFireDate(due);
    return;
  }
  if (nextCalloutTimer_) nextCalloutTimer_->invalidate();
  nextCalloutTimer_ = RunLoop::Global().scheduleTimer(interval, false, [this] { doCallout(); });
}

void CalloutQueue::freeTheQueue() {
  theList().clear();
}

std::size_t CalloutQueue::pendingCount() {
  return theList().entries.size();
}

void CalloutQueue::resetForTesting() {
  CalloutQueue& queue = Global();
  queue.freeTheQueue();
  if (queue.nextCalloutTimer_) queue.nextCalloutTimer_->invalidate();
  queue.nextCalloutTimer_.reset();
  theList().lastId = 0;
}

}  // namespace tw
