/*
 * Feeds one counter a run of presses in which each row depends on the row before it, then checks
 * on a second counter that a reset breaks the run.
 */
#include "ui/ClickCounter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(ClickCounterTest, PressesCountOnWithinTheIntervalAndDistance) {
  struct Case {
    const char* what;
    MouseButton button;
    Point location;
    double time;
    int expected;
  };
  // Each press follows the one in the row above it.
  const Case cases[] = {
      {"first press", MouseButton::Left, {100, 100}, 10.0, 1},
      {"second within time and distance", MouseButton::Left, {103, 96}, 10.3, 2},
      {"third", MouseButton::Left, {103, 96}, 10.6, 3},
      {"too late", MouseButton::Left, {103, 96}, 11.1, 1},
      {"in time", MouseButton::Left, {103, 96}, 11.2, 2},
      {"too far", MouseButton::Left, {110, 96}, 11.3, 1},
      {"another button", MouseButton::Right, {110, 96}, 11.4, 1},
      {"back to the left one", MouseButton::Left, {110, 96}, 11.5, 1},
      {"clock going back", MouseButton::Left, {110, 96}, 11.0, 1},
  };
  ClickCounter counter(0.4, 5);
  for (const Case& c : cases)
    EXPECT_EQ(counter.press(c.button, c.location, c.time), c.expected) << c.what;
}

TEST(ClickCounterTest, ResetStartsAgainAtOne) {
  ClickCounter counter;
  counter.press(MouseButton::Left, {0, 0}, 1.0);
  counter.reset();
  EXPECT_EQ(counter.press(MouseButton::Left, {0, 0}, 1.1), 1);
}

}  // namespace
}  // namespace tw
