// CalloutTarget: an object the callout queue can call back by selector.
#pragma once

#include "base/RunLoop.h"

namespace tw {

// An object the callout queue can call back. A call-back is named by a selector, a stable name
// with static storage (a `static constexpr Selector kUpdateEvent = "updateEvent";` of the
// class), and the queue calls performCallout with that selector; the target dispatches on it to
// its member function. Selectors compare by their text, so "remove every call of this selector on
// this target" and "time of next fire of this target and selector" work by identity.
//
// The queue holds targets without owning them. A target removes its call-outs in its destructor
// (CalloutQueue::Global().removeCalloutForObject(this)); as a safety net this base's destructor
// removes whatever is still pending, so the queue can never call a destroyed object. That
// destructor is defined in CalloutQueue.cpp, with the queue's list it clears.
class CalloutTarget {
 public:
  virtual void performCallout(Selector selector, void* userInfo) = 0;

 protected:
  CalloutTarget() = default;
  CalloutTarget(const CalloutTarget&) = default;  // a copy has no call-outs of its own
  CalloutTarget& operator=(const CalloutTarget&) = default;
  virtual ~CalloutTarget();
};

}  // namespace tw
