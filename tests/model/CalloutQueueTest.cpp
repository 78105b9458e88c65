/*
 * Exercises the process-wide callout queue and the clock functions beneath it under simulated
 * time, so delays of many seconds are checked without real waiting. A typical test queues calls on
 * recording targets, advances the virtual clock, which lets the queue's single timer fire, and
 * compares the recorded strings with the expected order and second. The pending list, the timer
 * and the id counter outlive a single test, so the fixture resets them before and after its body.
 * The closing tests swap in a clock that fails, to pin what a failed reading yields and how the
 * queue treats entries added meanwhile.
 */
#include "base/ClockSource.h"
#include "base/LogCapture.h"
#include "base/ScopedClock.h"
#include "base/Timer.h"
#include "headless/VirtualTime.h"
#include "model/CalloutQueue.h"
#include "model/CalloutTarget.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Clocks.h"

namespace tw {
namespace {

constexpr Selector kPing = "ping";
constexpr Selector kPong = "pong";
constexpr Selector kTick = "tick";

// Records every call-back as "name:selector@second"; an optional hook runs inside the call.
class Recorder : public CalloutTarget {
 public:
  // Holds a reference to the vector, so several recorders can write into one list and a test sees
  // the order of calls across targets. The vector must outlive the recorder; here it belongs to
  // the fixture, which outlives the test body's locals.
  Recorder(std::string name, std::vector<std::string>& calls)
      : name_(std::move(name)), calls_(calls) {}
  // Entries refer to the target by plain pointer. Withdrawing them here, while the object is still
  // a complete Recorder, lets a test end with calls pending, as the one with huge delays does.
  ~Recorder() override { CalloutQueue::Global().removeCalloutForObject(this); }

  void performCallout(Selector selector, void* userInfo) override {
    // Recorded before the hook runs, so whatever the hook sets off is listed after the call that
    // caused it. The second comes from the virtual clock, not from the entry's planned fire time,
    // so a late call shows up as late.
    calls_.push_back(name_ + ":" + std::string(selector) + "@" + std::to_string(currentSeconds()));
    lastUserInfo = userInfo;
    // Calling an empty std::function throws std::bad_function_call, hence the test for a recorder
    // without a hook.
    if (hook) hook(selector);
  }

  std::function<void(Selector)> hook;
  void* lastUserInfo = nullptr;

 private:
  std::string name_;
  std::vector<std::string>& calls_;
};

// Supplies the virtual clock, a freshly reset queue and the shared call list. The clock member is
// built before the constructor's body resets the queue, and the destructor's body resets it again
// before that member goes, so both resets run with virtual time in place.
class CalloutQueueTest : public ::testing::Test {
 protected:
  // Starts on a whole second so "after n seconds" is exact.
  CalloutQueueTest() : time_(1'000'000'000.0) { CalloutQueue::resetForTesting(); }
  ~CalloutQueueTest() override { CalloutQueue::resetForTesting(); }

  // Builds the string a Recorder would write for a call `offset` seconds after the test's start:
  // at("A", kPing, 3) gives "A:ping@1000000003".
  std::string at(const std::string& name, Selector selector, int offset) const {
    return name + ":" + std::string(selector) + "@" + std::to_string(start_ + offset);
  }
  // Seconds until the queue's timer fires, or -1 when there is no valid timer, so an unarmed queue
  // cannot pass for one with a real delay.
  double timerDelay() const {
    const auto& timer = queue().nextCalloutTimer();
    return timer && timer->isValid() ? timer->fireDate() - time_.now() : -1;
  }
  static CalloutQueue& queue() { return CalloutQueue::Global(); }

  VirtualTime time_;
  // Must equal the value the constructor hands to time_, because at() counts its offsets from
  // here.
  const int start_ = 1'000'000'000;
  std::vector<std::string> calls_;
};

TEST_F(CalloutQueueTest, EntriesOfTheSameSecondRunInTheOrderAdded) {
  Recorder a("A", calls_), b("B", calls_), c("C", calls_);
  int first = queue().addTargetSeconds(3, &a, kPing, nullptr);
  int second = queue().addTargetSeconds(3, &b, kPing, nullptr);
  int third = queue().addTargetSeconds(3, &c, kPing, nullptr);
  // Numbering starts at 1 again only because the fixture has reset the queue.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 3);

  // Stopping a tenth of a second short shows that nothing runs early; the next 0.1 completes the
  // third second.
  time_.advance(2.9);
  EXPECT_TRUE(calls_.empty());
  time_.advance(0.1);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{at("A", kPing, 3), at("B", kPing, 3), at("C", kPing, 3)}));
  EXPECT_EQ(CalloutQueue::pendingCount(), 0u);
  EXPECT_EQ(queue().nextCalloutTimer(), nullptr);  // idle again: no timer
}

TEST_F(CalloutQueueTest, OrderFollowsFireTimeNotOrderOfAdding) {
  Recorder a("A", calls_), b("B", calls_), c("C", calls_);
  queue().addTargetSeconds(5, &a, kPing, nullptr);
  queue().addTargetSeconds(2, &b, kPing, nullptr);
  queue().addTargetSeconds(5, &c, kPing, nullptr);
  queue().addTargetSeconds(-4, &c, kPong, nullptr);  // overdue at once
  time_.advance(10);
  // The overdue entry sorts first but is still called from the timer, which waits at least one
  // second, hence offset 1 and not 0. A precedes C at second 5 because A was added first.
  EXPECT_EQ(calls_, (std::vector<std::string>{at("C", kPong, 1), at("B", kPing, 2),
                                              at("A", kPing, 5), at("C", kPing, 5)}));
}

TEST_F(CalloutQueueTest, ZeroSecondsWhileIdleFiresAfterOneSecond) {
  Recorder a("A", calls_);
  int userInfo = 7;
  queue().addTargetSeconds(0, &a, kPing, &userInfo);
  // A delay of 0 is due immediately, yet the timer is armed for the one-second minimum, so the
  // call never runs inside addTargetSeconds.
  EXPECT_DOUBLE_EQ(timerDelay(), 1.0);
  time_.advance(0.999);
  EXPECT_TRUE(calls_.empty());
  time_.advance(0.001);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 1)}));
  EXPECT_EQ(a.lastUserInfo, &userInfo);
}

TEST_F(CalloutQueueTest, TimerIsOnlyEverMovedEarlier) {
  Recorder a("A", calls_), b("B", calls_), c("C", calls_);
  queue().addTargetSeconds(10, &a, kPing, nullptr);
  EXPECT_DOUBLE_EQ(timerDelay(), 10.0);
  // Kept as a bare address, only to be compared below: it shows that the timer is moved and not
  // replaced.
  const Timer* timer = queue().nextCalloutTimer().get();

  queue().addTargetSeconds(20, &b, kPing, nullptr);  // later than the head
  EXPECT_DOUBLE_EQ(timerDelay(), 10.0);

  queue().addTargetSeconds(4, &c, kPing, nullptr);  // new head: same timer, moved earlier
  EXPECT_DOUBLE_EQ(timerDelay(), 4.0);
  EXPECT_EQ(queue().nextCalloutTimer().get(), timer);
  EXPECT_EQ(time_.loop().pendingCount(), 1u);  // one timer serves them all

  time_.advance(30);
  EXPECT_EQ(calls_,
            (std::vector<std::string>{at("C", kPing, 4), at("A", kPing, 10), at("B", kPing, 20)}));
}

TEST_F(CalloutQueueTest, RemovingTheHeadLeavesTheTimerWhichRearmsForTheNext) {
  Recorder a("A", calls_), b("B", calls_);
  queue().addTargetSeconds(2, &a, kPing, nullptr);
  queue().addTargetSeconds(6, &b, kPing, nullptr);
  queue().removeCalloutForObject(&a);
  // The timer still stands at second 2 although its entry is gone. Firing there finds nothing due
  // and arms it for the remaining 6 - 2 = 4 seconds.
  EXPECT_DOUBLE_EQ(timerDelay(), 2.0);
  time_.advance(2);
  EXPECT_TRUE(calls_.empty());
  EXPECT_DOUBLE_EQ(timerDelay(), 4.0);
  time_.advance(4);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("B", kPing, 6)}));
}

TEST_F(CalloutQueueTest, RemovalByTargetWithAndWithoutSelector) {
  Recorder a("A", calls_), b("B", calls_);
  queue().addTargetSeconds(1, &a, kPing, nullptr);
  queue().addTargetSeconds(2, &a, kPong, nullptr);
  queue().addTargetSeconds(3, &a, kTick, nullptr);
  queue().addTargetSeconds(3, &b, kPing, nullptr);
  queue().addTargetSeconds(4, &a, kPing, nullptr);

  // Takes both ping entries of A, at 1 and 4 seconds, and leaves A's pong and tick and B's ping,
  // so five become three.
  queue().removeCalloutForObject(&a, kPing);
  EXPECT_EQ(CalloutQueue::pendingCount(), 3u);
  // INT_MAX stands for "nothing pending", which keeps the result usable in a plain "is it later
  // than" comparison.
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, kPing), INT_MAX);
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, kPong), 2);

  queue().removeCalloutForObject(nullptr);  // no target: nothing
  EXPECT_EQ(CalloutQueue::pendingCount(), 3u);

  queue().removeCalloutForObject(&a);
  EXPECT_EQ(CalloutQueue::pendingCount(), 1u);
  time_.advance(10);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("B", kPing, 3)}));
}

TEST_F(CalloutQueueTest, SelectorsMatchByNameWhateverTheirStorage) {
  Recorder a("A", calls_);
  queue().addTargetSeconds(5, &a, kPing, nullptr);
  // A std::string has its own buffer, at another address than the literal behind kPing, so a match
  // by pointer would fail here.
  static const std::string sameName = "ping";
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, Selector(sameName)), 5);
  queue().removeCalloutForObject(&a, Selector(sameName));
  EXPECT_EQ(CalloutQueue::pendingCount(), 0u);
}

TEST_F(CalloutQueueTest, TimeOfNextFire) {
  Recorder a("A", calls_), b("B", calls_);
  queue().addTargetSeconds(8, &a, kPing, nullptr);
  queue().addTargetSeconds(3, &a, kPing, nullptr);
  queue().addTargetSeconds(-5, &b, kPing, nullptr);
  // The 8-second entry was added first, but the list is ordered by fire time, so the 3-second one
  // is found.
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, kPing), 3);  // the first pending one
  EXPECT_EQ(queue().timeOfNextFireOfObject(&b, kPing), 0);  // overdue: at least 0
  EXPECT_EQ(queue().timeOfNextFireOfObject(&b, kPong), 2147483647);
  EXPECT_EQ(queue().timeOfNextFireOfObject(nullptr, kPing), 2147483647);
}

TEST_F(CalloutQueueTest, ClearIdRemovesOnlyAPendingEntry) {
  Recorder a("A", calls_);
  int first = queue().addTargetSeconds(1, &a, kPing, nullptr);
  int second = queue().addTargetSeconds(2, &a, kPong, nullptr);
  // Neither 0 nor an id that has not been handed out matches an entry, so both calls leave the
  // list as it is.
  queue().clearId(0);
  queue().clearId(second + 100);
  EXPECT_EQ(CalloutQueue::pendingCount(), 2u);

  time_.advance(1);  // `first` has run: its id is stale now
  queue().clearId(first);
  EXPECT_EQ(CalloutQueue::pendingCount(), 1u);

  queue().clearId(second);
  EXPECT_EQ(CalloutQueue::pendingCount(), 0u);
  time_.advance(5);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 1)}));
  EXPECT_EQ(queue().addTargetSeconds(1, &a, kPing, nullptr), second + 1);  // ids never reused
}

TEST_F(CalloutQueueTest, CallbackThatReaddsItselfRunsAgainFiveSecondsLaterOnce) {
  Recorder a("A", calls_);
  int readds = 1;
  a.hook = [&](Selector selector) {
    // The counter lets only the first call re-add itself: from second 2 the new entry falls at 2 +
    // 5 = 7, and the call there adds nothing.
    if (readds-- > 0) queue().addTargetSeconds(5, &a, selector, nullptr);
  };
  queue().addTargetSeconds(2, &a, kPing, nullptr);
  time_.advance(20);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 2), at("A", kPing, 7)}));
}

TEST_F(CalloutQueueTest, EntryAddedDuringAPassAndAlreadyDueIsServedInTheSamePass) {
  Recorder a("A", calls_), b("B", calls_);
  // Added while the queue is serving second 3, so the entry is already due and runs at 3; the
  // one-second minimum for an idle queue does not delay it. B has no hook, which ends the chain.
  a.hook = [&](Selector) { queue().addTargetSeconds(0, &b, kPong, nullptr); };
  queue().addTargetSeconds(3, &a, kPing, nullptr);
  time_.advance(3);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 3), at("B", kPong, 3)}));
}

TEST_F(CalloutQueueTest, CallbackMayRemoveOtherPendingEntries) {
  Recorder a("A", calls_), b("B", calls_);
  // B's ping is due in the same second as A's and would be next in the pass, so the queue has to
  // look at its list afresh after each call-back instead of walking a saved copy.
  a.hook = [&](Selector) { queue().removeCalloutForObject(&b); };
  queue().addTargetSeconds(1, &a, kPing, nullptr);
  queue().addTargetSeconds(1, &b, kPing, nullptr);
  queue().addTargetSeconds(2, &b, kPong, nullptr);
  time_.advance(5);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 1)}));
}

TEST_F(CalloutQueueTest, AddUniqueTargetReplacesPendingCallsOfThatSelector) {
  Recorder a("A", calls_);
  int userInfo = 1;
  queue().addTargetSeconds(2, &a, kPing, &userInfo);
  queue().addTargetSeconds(3, &a, kPing, &userInfo);
  queue().addTargetSeconds(4, &a, kPong, nullptr);
  // Drops both pending pings, at 2 and 3 seconds, before adding the one at 6; the pong is
  // untouched because its selector differs. Here the seconds come last, unlike in
  // addTargetSeconds.
  queue().addUniqueTarget(&a, kPing, 6);
  EXPECT_EQ(CalloutQueue::pendingCount(), 2u);
  time_.advance(10);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPong, 4), at("A", kPing, 6)}));
  // The replacement carries no user info; the pointer given with the dropped entries goes with
  // them.
  EXPECT_EQ(a.lastUserInfo, nullptr);
}

TEST_F(CalloutQueueTest, AddIfLaterThanSecondsKeepsAnEarlierCallAndAddsBeforeALaterOne) {
  Recorder a("A", calls_);
  queue().addIfLaterThanSeconds(5, &a, kPing);  // none pending: added
  queue().addIfLaterThanSeconds(8, &a, kPing);  // one due within 8 s: nothing
  queue().addIfLaterThanSeconds(5, &a, kPing);  // due in exactly 5 s, not more: nothing
  EXPECT_EQ(CalloutQueue::pendingCount(), 1u);
  queue().addIfLaterThanSeconds(2, &a, kPing);  // the pending one is later: a further call
  EXPECT_EQ(CalloutQueue::pendingCount(), 2u);
  time_.advance(10);
  // The call at 2 seconds is an addition, not a replacement, so the one at 5 still runs.
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 2), at("A", kPing, 5)}));
}

TEST_F(CalloutQueueTest, SeveralQueueObjectsShareOneList) {
  Recorder a("A", calls_);
  CalloutQueue other;
  int id = other.addTargetSeconds(1, &a, kPing, nullptr);
  // Ids come from one shared counter as well: this object hands out 1 and the global one continues
  // with 2.
  EXPECT_EQ(id, 1);
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, kPing), 1);
  EXPECT_EQ(queue().addTargetSeconds(2, &a, kPong, nullptr), 2);
  time_.advance(3);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 1), at("A", kPong, 2)}));
}

TEST_F(CalloutQueueTest, DestroyedTargetIsNeverCalled) {
  {
    // No removal in this target's own destructor: the base's teardown still removes it.
    struct Forgetful : CalloutTarget {
      void performCallout(Selector, void*) override { ADD_FAILURE() << "called after destruction"; }
    } forgetful;
    queue().addTargetSeconds(1, &forgetful, kPing, nullptr);
  }
  // Checked before the clock moves: the entry must already be gone when the target's scope ends,
  // not merely be skipped when it falls due.
  EXPECT_EQ(CalloutQueue::pendingCount(), 0u);
  time_.advance(5);
}

TEST_F(CalloutQueueTest, FreeTheQueueDiscardsWithoutCalling) {
  Recorder a("A", calls_);
  queue().addTargetSeconds(1, &a, kPing, nullptr);
  queue().addTargetSeconds(2, &a, kPong, nullptr);
  queue().freeTheQueue();
  time_.advance(5);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(CalloutQueueTest, DoCalloutAtStartWithNothingDueArmsForTheHead) {
  Recorder a("A", calls_);
  queue().addTargetSeconds(3, &a, kPing, nullptr);
  // Called by hand three seconds early, it runs no entry and leaves the timer set for the head.
  queue().doCallout();
  EXPECT_DOUBLE_EQ(timerDelay(), 3.0);
  queue().freeTheQueue();
  queue().doCallout();  // empty: stays idle
  EXPECT_EQ(queue().nextCalloutTimer(), nullptr);
}

TEST_F(CalloutQueueTest, HugeDelaysDoNotOverflow) {
  Recorder a("A", calls_);
  // Start plus INT_MAX is 3147483647, beyond a 32-bit int; a wrapped sum would be negative and
  // make this entry overdue.
  queue().addTargetSeconds(INT_MAX, &a, kPing, nullptr);
  queue().addTargetSeconds(INT_MIN, &a, kPong, nullptr);
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, kPong), 0);
  // A loose bound on purpose: even a fire time capped at INT_MAX leaves 2147483647 - 1000000000 =
  // 1147483647 seconds.
  EXPECT_GT(queue().timeOfNextFireOfObject(&a, kPing), 1'000'000'000);
  time_.advance(2);
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPong, 1)}));
}

// A clock that cannot be read, with errno set as gettimeofday would set it.
class BrokenClock : public ClockSource {
 public:
  // Leaves both output arguments unset, so a caller must look at the return value before using
  // them.
  bool timeOfDay(long long&, long long&) override {
    errno = EFAULT;
    return false;
  }
};

TEST(Clocks, FailingClockIsLoggedAndReadAsZero) {
  BrokenClock broken;
  ScopedClock scoped(broken);
  LogCapture log;
  EXPECT_EQ(currentSeconds(), 0);
  EXPECT_EQ(currentTime(), 0.0);
  const std::string expected = std::string("gettimeofday returned -1: ") + std::strerror(EFAULT);
  // Two readings, two lines: each failed read is logged separately.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{expected, expected}));
  // Pins the finished text; the words after the colon are the C library's own for EFAULT.
  EXPECT_EQ(expected, "gettimeofday returned -1: Bad address");
}

TEST(Clocks, ReadTheSharedClockToTheMicrosecond) {
  VirtualTime time(1'700'000'000.25);
  EXPECT_EQ(currentSeconds(), 1'700'000'000);
  EXPECT_DOUBLE_EQ(currentTime(), 1'700'000'000.25);
  // 0.25 + 0.75 lands on the next whole second, which shows that currentSeconds() drops the
  // fraction instead of rounding.
  time.advance(0.75);
  EXPECT_EQ(currentSeconds(), 1'700'000'001);
}

TEST_F(CalloutQueueTest, EntriesAddedWhileTheClockFailsAreDueAtOnce) {
  Recorder a("A", calls_);
  {
    BrokenClock broken;
    ScopedClock scoped(broken);
    LogCapture log;
    // With the clock read as 0 the fire time becomes 0 + 100. Once the scope ends and virtual time
    // is back at 1000000000, that lies far in the past.
    queue().addTargetSeconds(100, &a, kPing, nullptr);  // fire time 100 since 1970
  }
  EXPECT_EQ(queue().timeOfNextFireOfObject(&a, kPing), 0);
  // Runs the pass directly instead of waiting for a timer, so the call is recorded at offset 0.
  queue().doCallout();
  EXPECT_EQ(calls_, (std::vector<std::string>{at("A", kPing, 0)}));
}

}  // namespace
}  // namespace tw
