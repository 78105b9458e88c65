// The real program's timeline under Xvfb: cells of the store's occurrences appear in the normal
// window and travel toward the finish line as the clock runs.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "preferences/PreferenceKeys.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/ProgramSessionFixture.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

class TimelineWindowTest : public ProgramSessionFixture {
 protected:
  // The first x in the window's top row of cells whose colour is not the background's, leaving
  // out the finish line, which runs down to the window's bottom row (where no cell is).
  int leadingEdge(const XRect& window) {
    const int y = window.y + 6, bottom = window.y + window.height - 6;
    const unsigned long background = probe.pixel(window.x + 2, y);
    const unsigned long bottomBackground = probe.pixel(window.x + 2, bottom);
    for (int x = window.x + 2; x < window.x + window.width; ++x)
      if (probe.pixel(x, y) != background && probe.pixel(x, bottom) == bottomBackground)
        return x - window.x;
    return -1;
  }

  TestStore store;
};

TEST_F(TimelineWindowTest, CellsMoveTowardTheFinishLine) {
  const double now = static_cast<double>(std::time(nullptr));
  // One hour shown across the 896-point window: the cell of an occurrence ten minutes ahead
  // starts at (600 + 360) x 896 / 3600 = 239 points and moves a point every 4 seconds.
  store.event("standup.ics", "Standup", now + 600, now + 1200);
  auto preferences = tidewell.preferences();
  preferences->setInteger(kHoursLookAheadValue, 1);
  preferences->setInteger(kLookaheadUnit, 2);
  preferences->setInteger(kFullScreenMode, 0);
  preferences.reset();
  tidewell.start({"--store", store.path(), "--layout", "vdir"});
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  // The window manager may still be placing the window when it is listed: its place is read once
  // it is shown at its width and holds still.
  XRect frame{};
  ASSERT_TRUE(waitUntil(
      [&] {
        const XRect before = probe.geometry(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        frame = probe.geometry(window);
        return probe.isViewable(window) && frame.width == 896 && frame == before;
      },
      20))
      << toString(frame);
  int first = -1;
  ASSERT_TRUE(waitUntil([&] { return (first = leadingEdge(frame)) > 0; }, 30));
  // A loaded machine may take a while to start: the expected place moves with the time taken.
  const double elapsed = static_cast<double>(std::time(nullptr)) - now;
  EXPECT_NEAR(first, (960 - elapsed) * 896 / 3600, 3);
  // A point every 4 seconds: it moves within a few seconds, and not by much.
  int later = first;
  EXPECT_TRUE(waitUntil([&] { return (later = leadingEdge(frame)) > 0 && later < first; }, 30))
      << "moved toward the finish line";
  EXPECT_GE(later, first - 2);
  EXPECT_EQ(tidewell.stop(), 0);
}

}  // namespace
}  // namespace tw::test
