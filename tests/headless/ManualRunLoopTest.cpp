/*
 * Checks a run loop whose clock is moved by hand: the order and time at which timers and delayed
 * calls fire, how they are cancelled, and how work is handed over from other threads. Virtual time
 * moves through advance and run, so fire dates are compared exactly without waiting for them. Most
 * actions append their name and the clock's reading to one shared list, so a single comparison
 * covers both order and time. Work handed over by another thread waits until the loop's own thread
 * takes a turn, and quit turns it away.
 */
#include "base/Timer.h"
#include "headless/ManualRunLoop.h"
#include "headless/VirtualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace tw {
namespace {

constexpr Selector kRefresh = "refresh";
constexpr Selector kPost = "post";

class ManualRunLoopTest : public ::testing::Test {
 protected:
  ManualRunLoop loop_{1000.0};
  std::vector<std::string> fired_;

  // An action that records its name with the clock's time when it runs.
  std::function<void()> record(std::string name) {
    return [this, name] {
      // The time is written in tenths of a second, rounded to hide floating-point error: "d05" run
      // at 1000.5 becomes "d05@10005".
      fired_.push_back(name + "@" +
                       std::to_string(static_cast<int>(std::lround(loop_.now() * 10))));
    };
  }
};

TEST_F(ManualRunLoopTest, FiresInOrderOfFireDateTiesInOrderOfSchedulingWithTheClockAtEach) {
  int target = 0;
  // Two pairs share a fire date, 1002.0 and 1000.5, each made of one timer and one delayed call.
  // The timer is scheduled first in one pair and second in the other, so the tie is settled by
  // scheduling order and not by kind.
  loop_.scheduleTimer(2.0, false, record("t2"));
  loop_.performAfterDelay(&target, kRefresh, 0.5, record("d05"));
  loop_.scheduleTimer(0.5, false, record("t05"));
  loop_.performAfterDelay(&target, kPost, 2.0, record("d2"));
  EXPECT_EQ(loop_.pendingCount(), 4u);
  EXPECT_DOUBLE_EQ(loop_.nextFireDate(), 1000.5);

  loop_.advance(1.0);
  // Both ran with the clock at their own date, 1000.5, although the advance went on to 1001.0.
  EXPECT_EQ(fired_, (std::vector<std::string>{"d05@10005", "t05@10005"}));
  EXPECT_DOUBLE_EQ(loop_.now(), 1001.0);
  loop_.advance(5.0);
  EXPECT_EQ(fired_, (std::vector<std::string>{"d05@10005", "t05@10005", "t2@10020", "d2@10020"}));
  EXPECT_EQ(loop_.pendingCount(), 0u);
  EXPECT_TRUE(std::isinf(loop_.nextFireDate()));
}

TEST_F(ManualRunLoopTest, ClockIsAlsoAClockSource) {
  long long seconds = 0, micros = 0;
  loop_.advance(0.123456);
  ASSERT_TRUE(loop_.timeOfDay(seconds, micros));
  EXPECT_EQ(seconds, 1000);
  EXPECT_EQ(micros, 123456);
  // While it exists, its loop is the global one and Clock reads from it; loop_ keeps its own time.
  VirtualTime time(5000.5);
  EXPECT_DOUBLE_EQ(Clock::now(), 5000.5);
  EXPECT_EQ(&RunLoop::Global(), &time.loop());
}

TEST_F(ManualRunLoopTest, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
  std::shared_ptr<Timer> timer;
  int count = 0;
  // The action reads the handle through a reference, which works because it first runs in advance,
  // after the assignment.
  timer = loop_.scheduleTimer(1.5, true, [&] {
    if (++count == 3) timer->invalidate();  // from inside its own firing
  });
  // Firings fall at 1001.5, 1003.0 and 1004.5; the clock stops at 1004.4, so two have run and the
  // third is next.
  loop_.advance(4.4);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(timer->fireDate(), 1004.5);
  loop_.advance(100);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(loop_.pendingCount(), 0u);
}

TEST_F(ManualRunLoopTest, RepeatingTimerWithoutIntervalStillLetsTimeMoveOn) {
  int count = 0;
  // An interval of zero, taken literally, would keep the timer due at the same instant and advance
  // would never end. A smallest step of 0.0001 s gives ten firings in 0.001 s.
  auto timer = loop_.scheduleTimer(0, true, [&] { ++count; });
  loop_.advance(0.001);
  EXPECT_EQ(count, 10);  // every tenth of a millisecond
  timer->invalidate();
}

TEST_F(ManualRunLoopTest, FireDateMovesEarlierAndLater) {
  auto early = loop_.scheduleTimer(10, false, record("a"));
  auto late = loop_.scheduleTimer(3, false, record("b"));
  // The two dates change places: 1010 becomes 1002 and 1003 becomes 1008, so the firing order is
  // the reverse of the one first scheduled.
  early->setFireDate(1002.0);
  late->setFireDate(1008.0);
  EXPECT_DOUBLE_EQ(early->fireDate(), 1002.0);
  loop_.advance(20);
  EXPECT_EQ(fired_, (std::vector<std::string>{"a@10020", "b@10080"}));
  EXPECT_FALSE(early->isValid());  // a one-shot timer is spent once fired
}

TEST_F(ManualRunLoopTest, FireDateInThePastFiresAtTheNextChanceWithoutMovingTheClockBack) {
  auto timer = loop_.scheduleTimer(5, false, record("a"));
  timer->setFireDate(900.0);
  loop_.runDue();
  EXPECT_EQ(fired_, (std::vector<std::string>{"a@10000"}));
}

TEST_F(ManualRunLoopTest, InvalidatedTimerNeverFires) {
  auto timer = loop_.scheduleTimer(1, false, record("a"));
  timer->invalidate();
  timer->setFireDate(1000.5);  // no effect once invalid
  loop_.advance(5);
  EXPECT_TRUE(fired_.empty());
  EXPECT_FALSE(timer->isValid());
}

TEST_F(ManualRunLoopTest, TimerScheduledDuringAdvanceFiresInTheSameAdvanceWhenDue) {
  // The outer timer fires with the clock at 1001, so the inner one is due at 1002, inside the
  // advance to 1002.5. Were the clock moved to the end first, the inner one would fall at 1003.5
  // and be missed.
  loop_.scheduleTimer(1, false, [&] { loop_.scheduleTimer(1, false, record("inner")); });
  loop_.advance(2.5);
  EXPECT_EQ(fired_, (std::vector<std::string>{"inner@10020"}));
}

TEST_F(ManualRunLoopTest, CancelsDelayedCallsByTargetAndSelectorOrByTarget) {
  int a = 0, b = 0;
  loop_.performAfterDelay(&a, kRefresh, 1, record("a-refresh"));
  loop_.performAfterDelay(&a, kPost, 1, record("a-post"));
  loop_.performAfterDelay(&b, kRefresh, 1, record("b-refresh"));
  loop_.scheduleTimer(1, false, record("timer"));
  // Target and selector must both match, so a's other call, b's call with the same selector and
  // the plain timer remain.
  loop_.cancelPerform(&a, kRefresh);
  loop_.advance(2);
  EXPECT_EQ(fired_, (std::vector<std::string>{"a-post@10010", "b-refresh@10010", "timer@10010"}));

  fired_.clear();
  loop_.performAfterDelay(&a, kRefresh, 1, record("a-refresh"));
  loop_.performAfterDelay(&a, kPost, 1, record("a-post"));
  loop_.performAfterDelay(&b, kPost, 1, record("b-post"));
  // Without a selector all of the target's delayed calls go. The clock stood at 1002, so b's call
  // runs at 1003.
  loop_.cancelPerform(&a);
  loop_.advance(2);
  EXPECT_EQ(fired_, (std::vector<std::string>{"b-post@10030"}));
}

TEST_F(ManualRunLoopTest, DelayedCallCanCancelAndRescheduleItself) {
  // The data model's debounce: every event pushes the call back by a second.
  int model = 0, posts = 0;
  auto push = [&] {
    loop_.cancelPerform(&model, kPost);
    loop_.performAfterDelay(&model, kPost, 1.0, [&] { ++posts; });
  };
  for (int i = 0; i < 10; ++i) {
    push();
    loop_.advance(0.05);
  }
  EXPECT_EQ(posts, 0);
  // The last push came at 1000.45 and is due at 1001.45; the clock stood at 1000.5 and now passes
  // that date, so one call is left to run.
  loop_.advance(1.0);
  EXPECT_EQ(posts, 1);
}

TEST_F(ManualRunLoopTest, HandOffFromAnotherThreadRunsOnTheNextTurn) {
  std::atomic<bool> ran{false};
  std::atomic<bool> answered{false};
  bool answer = false;
  std::thread worker([&] {
    answer = loop_.performOnMainThread([&] { ran = true; }, true);
    answered = true;
  });
  // The worker blocks until its action has run, so this thread must keep giving the loop turns;
  // joining first would leave both waiting.
  while (!answered) {
    loop_.runDue();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(answer);
}

TEST_F(ManualRunLoopTest, QuitReleasesAWaitingHandOffWithFalse) {
  std::atomic<bool> ran{false};
  std::atomic<int> answer{-1};
  std::thread worker(
      [&] { answer = loop_.performOnMainThread([&] { ran = true; }, true) ? 1 : 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it queue and wait
  loop_.quit();
  worker.join();
  // A further turn shows that the abandoned action was dropped and not just delayed.
  loop_.runDue();
  EXPECT_FALSE(ran);
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(loop_.performOnMainThread([] {}, false));  // still stopping
}

TEST_F(ManualRunLoopTest, HandOffOnTheMainThreadRunsAtOnceWhenWaitingAndLaterOtherwise) {
  bool ran = false;
  // Waiting for a later turn on the thread that gives the turns would never end, so the action
  // runs inside the call.
  EXPECT_TRUE(loop_.performOnMainThread([&] { ran = true; }, true));
  EXPECT_TRUE(ran);
  ran = false;
  EXPECT_TRUE(loop_.performOnMainThread([&] { ran = true; }, false));
  EXPECT_FALSE(ran);
  loop_.runDue();
  EXPECT_TRUE(ran);
}

TEST_F(ManualRunLoopTest, RunAdvancesToEachFireDateUntilQuitOrNothingIsLeft) {
  loop_.scheduleTimer(3, false, record("a"));
  loop_.scheduleTimer(7, false, [&] { loop_.quit(); });
  loop_.scheduleTimer(9, false, record("never"));
  loop_.run();
  EXPECT_EQ(fired_, (std::vector<std::string>{"a@10030"}));
  // Quit came from the timer at 1007, so the clock stays there and the one at 1009 is not reached.
  EXPECT_DOUBLE_EQ(loop_.now(), 1007.0);

  ManualRunLoop idle(0);
  idle.run();  // nothing pending: returns instead of hanging
}

TEST(ManualRunLoopLifetime, TimerHandleOutlivingItsLoopIsHarmless) {
  std::shared_ptr<Timer> timer;
  {
    ManualRunLoop loop(0);
    timer = loop.scheduleTimer(1, true, [] {});
  }
  // The shared handle keeps the timer object alive, but the loop's end has made it invalid, so the
  // two calls below must do without a loop.
  EXPECT_FALSE(timer->isValid());
  timer->setFireDate(5);
  timer->invalidate();
}

}  // namespace
}  // namespace tw
