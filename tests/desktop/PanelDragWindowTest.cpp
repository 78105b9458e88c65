// The real program under Xvfb: the pointer, through the X server, drags the todo panel of the
// normal window and resizes it from its corner; the places it ends at are saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "preferences/PreferenceKeys.h"
#include "tests/support/DataModelTestStore.h"
#include "tests/support/ProgramSessionFixture.h"
#include "tests/support/ShellTestSupport.h"

// X11 last: its macros clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tw::test {
namespace {

class PanelDragWindowTest : public ProgramSessionFixture {
 protected:
  static void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  void moveTo(int x, int y) {
    XTestFakeMotionEvent(session.display(), -1, x, y, CurrentTime);
    XFlush(session.display());
    pause(0.03);
  }
  void button(bool down) {
    XTestFakeButtonEvent(session.display(), 1, down ? True : False, CurrentTime);
    XFlush(session.display());
    pause(0.1);
  }
  // Presses at the first point, moves to the second in steps of 5 pixels, releases there.
  void dragFromTo(int x0, int y0, int x1, int y1) {
    moveTo(x0, y0);
    pause(0.2);
    button(true);
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 5;
    for (int step = 1; step <= steps; ++step)
      moveTo(x0 + (x1 - x0) * step / steps, y0 + (y1 - y0) * step / steps);
    button(false);
    pause(0.2);
  }

  TestStore store;
};

TEST_F(PanelDragWindowTest, APointerDragMovesTheTodoPanelAndItsCornerResizesIt) {
  // One occurrence, at the right edge of the week shown, far from the panel.
  const double now = static_cast<double>(std::time(nullptr));
  store.event("later.ics", "Later", now + 150 * 3600, now + 151 * 3600);
  auto preferences = tidewell.preferences();
  preferences->setInteger(kFullScreenMode, 0);
  preferences->setBool(kSpecialEventEnableValue, false);
  preferences->setString(kTodoPanelFrame, "{{100, 100}, {250, 300}}");
  preferences.reset();
  tidewell.start({"--store", store.path(), "--layout", "vdir"});
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  pause(1.0);  // the first frames and the window manager's placement
  const XRect frame = probe.geometry(window);
  // The view's origin is the window's bottom-left corner: a view point (x, y) lies at
  // (left + x, bottom - y) on the screen. The panel spans x 100..350 and y 100..400.
  const int left = frame.x, bottom = frame.y + frame.height;
  dragFromTo(left + 200, bottom - 150, left + 240, bottom - 180);
  // Its corner, now at (390, 130) in the view, to well past the minimum size.
  dragFromTo(left + 385, bottom - 135, left + 150, bottom - 380);
  EXPECT_EQ(tidewell.stop(), 0);

  auto saved = tidewell.preferences();
  // Moved by (40, 30), then cut to 70 points wide and three 15-point lines plus 10 high with
  // its top-left corner kept at (140, 430): the height depends on the desktop's font.
  auto rect = saved->stringForKey(kTodoPanelFrame);
  ASSERT_TRUE(rect) << tidewell.output();
  float x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(rect->c_str(), "{{%f, %f}, {%f, %f}}", &x, &y, &width, &height), 4)
      << *rect;
  EXPECT_EQ(x, 140) << *rect;
  EXPECT_EQ(width, 70) << *rect;
  EXPECT_NEAR(y + height, 430, 0.01) << *rect;
  EXPECT_LT(height, 300) << *rect;
}

}  // namespace
}  // namespace tw::test
