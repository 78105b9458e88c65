/*
 * Checks that an instant splits into whole seconds and microseconds, and that Clock::now() follows
 * the source a ScopedClock installs. The guards work by scope, so readings before and after the
 * block are compared with the system time to show that the previous source is back.
 */
#include "base/Clock.h"
#include "base/FixedClock.h"
#include "base/ScopedClock.h"
#include "base/ShiftedClock.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace tw {
namespace {

double systemNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<double>(now.tv_sec) + now.tv_usec / 1e6;
}

TEST(Clock, FixedClockSplitsItsInstantIntoSecondsAndMicroseconds) {
  struct Case {
    double instant;
    long long seconds, micros;
  };
  // Microseconds count upwards from the second below, so -0.5 is -1 s plus 500,000; 12.9999996
  // rounds to a full 1,000,000, which carries into 13 s and 0.
  for (const Case& c : {Case{1'700'000'000.25, 1'700'000'000, 250'000}, Case{-0.5, -1, 500'000},
                        Case{12.9999996, 13, 0}, Case{0, 0, 0}}) {
    FixedClock clock(c.instant);
    // No case expects -7, so an output left unwritten fails.
    long long seconds = -7, micros = -7;
    ASSERT_TRUE(clock.timeOfDay(seconds, micros)) << c.instant;
    EXPECT_EQ(seconds, c.seconds) << c.instant;
    EXPECT_EQ(micros, c.micros) << c.instant;
  }
  FixedClock broken(NAN);
  long long seconds = 0, micros = 0;
  errno = 0;
  EXPECT_FALSE(broken.timeOfDay(seconds, micros));
  EXPECT_NE(errno, 0);
}

TEST(Clock, InstalledSourceIsReadUntilTheGuardEnds) {
  double before = Clock::now();
  EXPECT_NEAR(before, systemNow(), 1.0);
  {
    FixedClock held(1234.5);
    ScopedClock scoped(held);
    EXPECT_EQ(&Clock::source(), &held);
    EXPECT_DOUBLE_EQ(Clock::now(), 1234.5);
    held.set(99.0);
    EXPECT_DOUBLE_EQ(Clock::now(), 99.0);
    FixedClock failing(INFINITY);
    ScopedClock nested(failing);
    EXPECT_EQ(Clock::now(), 0.0);  // a failing source reads as 0
  }
  EXPECT_NEAR(Clock::now(), systemNow(), 1.0);
}

TEST(Clock, ShiftedClockRunsOnFromItsStart) {
  ShiftedClock clock(1'000'000'000.0);
  ScopedClock scoped(clock);
  double first = Clock::now();
  EXPECT_NEAR(first, 1'000'000'000.0, 0.5);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  double second = Clock::now();
  // sleep_for may overrun but not end early; 25 ms leaves slack for rounding.
  EXPECT_GE(second - first, 0.025);
  EXPECT_LT(second - first, 5.0);
}

}  // namespace
}  // namespace tw
