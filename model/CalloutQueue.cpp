#include "model/CalloutQueue.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "base/Clock.h"
#include "base/Clocks.h"
#include "base/Log.h"
#include "model/CalloutTarget.h"

namespace tw {
namespace {

// One pending call-back: a plain record in a singly linked list.
struct CalloutEntry {
  CalloutEntry* next = nullptr;
  std::int32_t fireTime = 0;
  std::int32_t id = 0;
  CalloutTarget* target = nullptr;
  Selector selector;
  void* userInfo = nullptr;
};

// The process-wide list, shared by every queue object. Never destroyed, so a target torn down
// while the program exits can still remove its entries.
struct CalloutList {
  CalloutEntry* head = nullptr;
  std::int32_t lastId = 0;
};

CalloutList& theList() {
  static CalloutList* list = new CalloutList;
  return *list;
}

// Fire time for `seconds` from now, kept inside the 32-bit range instead of overflowing.
std::int32_t fireTimeAfter(int seconds) {
  long long time = static_cast<long long>(currentSeconds()) + seconds;
  if (time > INT32_MAX) return INT32_MAX;
  if (time < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(time);
}

// Ids count up from 1 for the run; past the 32-bit limit they start over at 1 rather than
// overflow.
std::int32_t nextId(CalloutList& list) {
  list.lastId = list.lastId == INT32_MAX ? 1 : list.lastId + 1;
  return list.lastId;
}

// Unlinks and frees every entry for which the predicate holds.
template <typename Predicate>
void removeWhere(Predicate matches) {
  CalloutEntry** link = &theList().head;
  while (*link) {
    CalloutEntry* entry = *link;
    if (matches(*entry)) {
      *link = entry->next;
      delete entry;
    } else {
      link = &entry->next;
    }
  }
}

}  // namespace

CalloutTarget::~CalloutTarget() {
  removeWhere([this](const CalloutEntry& entry) { return entry.target == this; });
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
  freeTheQueue();
  if (nextCalloutTimer_) nextCalloutTimer_->invalidate();
  nextCalloutTimer_.reset();
}

int CalloutQueue::addTargetSeconds(int seconds, CalloutTarget* target, Selector selector,
                                   void* userInfo) {
  std::int32_t fireTime = fireTimeAfter(seconds);
  auto* entry = new (std::nothrow) CalloutEntry;
  if (!entry) {
    NSLog("Malloc failed in addTargetTime");
    return -1;
  }
  CalloutList& list = theList();
  entry->fireTime = fireTime;
  entry->target = target;
  entry->selector = selector;
  entry->userInfo = userInfo;
  entry->id = nextId(list);

  // After every entry due in the same second or earlier.
  CalloutEntry** link = &list.head;
  while (*link && (*link)->fireTime <= fireTime) link = &(*link)->next;
  entry->next = *link;
  *link = entry;

  if (list.head == entry) setNextCalloutTime();
  return entry->id;
}

int CalloutQueue::addUniqueTarget(CalloutTarget* target, Selector selector, int seconds) {
  removeWhere([&](const CalloutEntry& entry) {
    return entry.target == target && entry.selector == selector;
  });
  return addTargetSeconds(seconds, target, selector, nullptr);
}

void CalloutQueue::addIfLaterThanSeconds(int seconds, CalloutTarget* target, Selector selector,
                                         void* /*userInfo*/) {
  if (timeOfNextFireOfObject(target, selector) > seconds)
    addTargetSeconds(seconds, target, selector, nullptr);
}

void CalloutQueue::removeCalloutForObject(const CalloutTarget* target, Selector selector) {
  if (!target) return;
  removeWhere([&](const CalloutEntry& entry) {
    return entry.target == target && (selector.empty() || entry.selector == selector);
  });
}

void CalloutQueue::removeCalloutForObject(const CalloutTarget* target) {
  removeCalloutForObject(target, Selector{});
}

void CalloutQueue::clearId(int id) {
  if (id == 0) return;
  CalloutEntry** link = &theList().head;
  while (*link) {
    CalloutEntry* entry = *link;
    if (entry->id == id) {
      *link = entry->next;
      delete entry;
      return;
    }
    link = &entry->next;
  }
}

int CalloutQueue::timeOfNextFireOfObject(const CalloutTarget* target, Selector selector) const {
  for (const CalloutEntry* entry = theList().head; entry; entry = entry->next) {
    if (entry->target == target && entry->selector == selector) {
      long long wait = static_cast<long long>(entry->fireTime) - currentSeconds();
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
  while (list.head && list.head->fireTime <= now) {
    CalloutEntry* entry = list.head;
    list.head = entry->next;  // unlinked first: the call may change the list freely
    if (entry->target) {
      if (traceWakeups_) NSLog("wake-up: callout " + std::string(entry->selector));
      entry->target->performCallout(entry->selector, entry->userInfo);
    }
    delete entry;
  }
  if (list.head) setNextCalloutTime();
}

void CalloutQueue::setNextCalloutTime() {
  const CalloutEntry* head = theList().head;
  if (!head) return;
  long long delta = static_cast<long long>(head->fireTime) - currentSeconds();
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
  removeWhere([](const CalloutEntry&) { return true; });
}

std::size_t CalloutQueue::pendingCount() {
  std::size_t count = 0;
  for (const CalloutEntry* entry = theList().head; entry; entry = entry->next) ++count;
  return count;
}

void CalloutQueue::resetForTesting() {
  CalloutQueue& queue = Global();
  queue.freeTheQueue();
  if (queue.nextCalloutTimer_) queue.nextCalloutTimer_->invalidate();
  queue.nextCalloutTimer_.reset();
  theList().lastId = 0;
}

}  // namespace tw
