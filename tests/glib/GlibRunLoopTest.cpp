#include "backends/glib/GlibRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/Clock.h"
#include "base/Timer.h"

namespace tw {
namespace {

constexpr Selector kPost = "post";

// Short real-time runs of the GLib loop; a guard timer ends a run that would otherwise hang.
class GlibRunLoopTest : public ::testing::Test {
 protected:
  void runFor(double seconds) {
    auto guard = loop_.scheduleTimer(seconds, false, [this] { loop_.quit(); });
    loop_.run();
    guard->invalidate();
  }
  GlibRunLoop loop_;
};

TEST_F(GlibRunLoopTest, OneShotTimerFiresOnceNotBeforeItsDate) {
  int fired = 0;
  double firedAt = 0;
  double start = Clock::now();
  auto timer = loop_.scheduleTimer(0.05, false, [&] {
    ++fired;
    firedAt = Clock::now();
  });
  EXPECT_NEAR(timer->fireDate(), start + 0.05, 0.01);
  double due = timer->fireDate();
  runFor(0.3);
  EXPECT_EQ(fired, 1);
  EXPECT_GE(firedAt, due);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(GlibRunLoopTest, TimerMovedEarlierFiresAtTheNewDate) {
  double firedAt = 0;
  auto timer = loop_.scheduleTimer(10.0, false, [&] {
    firedAt = Clock::now();
    loop_.quit();
  });
  double due = Clock::now() + 0.05;
  timer->setFireDate(due);
  runFor(2.0);
  EXPECT_GE(firedAt, due);
  EXPECT_LT(firedAt, due + 1.0);
}

TEST_F(GlibRunLoopTest, RepeatingTimerAndCancelledDelayedCall) {
  int ticks = 0, posts = 0, target = 0;
  std::shared_ptr<Timer> repeating = loop_.scheduleTimer(0.02, true, [&] {
    if (++ticks == 3) repeating->invalidate();
  });
  loop_.performAfterDelay(&target, kPost, 0.05, [&] { ++posts; });
  loop_.performAfterDelay(&target, kPost, 0.05, [&] { ++posts; });
  loop_.cancelPerform(&target, kPost);
  loop_.performAfterDelay(&target, kPost, 0.05, [&] { ++posts; });
  runFor(0.3);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(posts, 1);
}

TEST_F(GlibRunLoopTest, HandOffFromAnotherThreadRunsOnTheMainThreadAndWaits) {
  std::thread::id ranOn;
  std::atomic<int> answer{-1};
  std::thread worker([&] {
    answer = loop_.performOnMainThread([&] { ranOn = std::this_thread::get_id(); }, true) ? 1 : 0;
    loop_.performOnMainThread([&] { loop_.quit(); }, false);
  });
  runFor(5.0);
  worker.join();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(GlibRunLoopTest, QuitReleasesAWaitingCallerWithFalse) {
  // The file watcher's way out at shutdown: the main loop stops while the watcher thread waits
  // for its hand-off; the wait must end, and the call must not run afterwards.
  std::atomic<bool> ran{false};
  std::atomic<int> answer{-1};
  std::thread worker(
      [&] { answer = loop_.performOnMainThread([&] { ran = true; }, true) ? 1 : 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker is waiting now
  loop_.quit();
  worker.join();
  EXPECT_EQ(answer, 0);
  runFor(0.05);  // the abandoned hand-off must not run later either
  EXPECT_FALSE(ran);
}

TEST_F(GlibRunLoopTest, DestroyingTheLoopCancelsItsSources) {
  bool fired = false;
  std::shared_ptr<Timer> timer;
  {
    GlibRunLoop other;
    timer = other.scheduleTimer(0.01, false, [&] { fired = true; });
    other.performAfterDelay(&fired, kPost, 0.01, [&] { fired = true; });
  }
  EXPECT_FALSE(timer->isValid());
  runFor(0.1);
  EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace tw
