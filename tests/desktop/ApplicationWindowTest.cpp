// The real program on an X server of its own (Xvfb, openbox, a D-Bus session): the window each
// mode opens, where it sits, how it stacks and takes clicks, the saved frame, and one application
// per session.
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/Colour.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/ProgramSessionFixture.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/StatusNotifierTestHost.h"
#include "tests/support/WaitUntil.h"

namespace tw::test {
namespace {

// The frames, saved-frame strings and click points below are worked out for this screen size. 70%
// of 1280 by 800 is 896 by 560, which leaves (1280 - 896) / 2 = 192 at each side and (800 - 560) /
// 2 = 120 above and below. A change here means recalculating them all.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The normal window's first frame: 70% of the screen, centred.
constexpr XRect kCentredSeventyPercent{192, 120, 896, 560};

// Matches whole names. Used where other names may stand beside the wanted one in any order; the
// window type is compared as a full list instead, so that an extra type fails the test.
bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Settings written here outlive a stop of the program, so one test can start it several times and
// see what the previous run left behind.
class ApplicationWindowTest : public ProgramSessionFixture {
 protected:
  ApplicationWindowTest() : ProgramSessionFixture({}, kScreenWidth, kScreenHeight) {}

  // Stores a setting in the program's preferences before it starts.
  void store(std::string_view key, long long value) {
    tidewell.preferences()->setInteger(key, value);
  }
  // A missing setting gives -100, which is none of the modes the tests compare with. Returning 0
  // instead would make "nothing stored" look like a stored normal-window mode.
  long long stored(std::string_view key) const {
    auto value = tidewell.preferences()->objectForKey(key);
    return value.isNone() ? -100 : value.asInteger();
  }

  // The desktop window's frame for a work area that starts below a top panel of that height.
  static XRect desktopFrameBelowPanel(int panel) {
    // With a panel of 22 the height left is 778 and the frame {16, 38, 1248, 746}, ending at 784,
    // 16 short of the screen's bottom. With a panel of 30 the height left is 770 and the frame
    // {16, 46, 1248, 754}, ending at 800, the bottom edge itself.
    constexpr int inset = 16;
    int height = kScreenHeight - panel;
    // Less than 30 points taken: inset on all four sides; else only the top comes down.
    return panel >= 30 ? XRect{inset, panel + inset, kScreenWidth - 2 * inset, height - inset}
                       : XRect{inset, panel + inset, kScreenWidth - 2 * inset, height - 2 * inset};
  }
};

TEST_F(ApplicationWindowTest, FirstRunOpensTheNormalWindowCentredAndStoresModeZero) {
  // A panel shows the status menu, so the window's close button is not the way out.
  StatusNotifierTestHost host(session.busAddress());
  // The host has to be there before the program starts: whether a status menu is shown decides if
  // closing the window may end the program.
  ASSERT_TRUE(host.waitUntilReady(5));
  tidewell.start();
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  // Geometry is polled because the window manager may place the window some time after it first
  // appears.
  EXPECT_TRUE(waitUntil([&] { return probe.geometry(window) == kCentredSeventyPercent; }, 5))
      << toString(probe.geometry(window));
  EXPECT_EQ(probe.text(window, "_NET_WM_NAME"), "Tidewell");
  EXPECT_EQ(probe.atomNames(window, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_TRUE(
      contains(probe.atomNames(window, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_RESIZE"));
  // No close function in the Motif hints (window managers that honour them show no close
  // button; openbox shows one regardless), and a close request leaves the window open.
  auto motif = probe.cardinals(window, "_MOTIF_WM_HINTS");
  // Stops the test here if the property is absent or short, since the next checks read its first
  // two values.
  ASSERT_GE(motif.size(), 2u);
  EXPECT_TRUE(motif[0] & 1) << "functions given";
  EXPECT_FALSE(motif[1] & 0x20) << "no close function";
  // If this bit were set, the others would name the functions taken away, and the clear close bit
  // above would mean that closing is allowed.
  EXPECT_FALSE(motif[1] & 0x01) << "functions listed one by one, not as all-but";
  probe.requestClose(window);
  // That nothing happens cannot be waited for, so a fixed pause gives the close request time to
  // take effect before the window is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(probe.isViewable(window));
  EXPECT_TRUE(waitUntil([&] { return stored(kFullScreenMode) == 0; }, 5));
  EXPECT_TRUE(waitUntil(
      [&] {
        return tidewell.preferences()->stringForKey("Tidewell") ==
               std::optional<std::string>("{{192, 120}, {896, 560}}");
      },
      5));
  screenshot("mode0-normal-window");
}

// A --store that is missing or a file starts the application all the same: an empty timeline,
// the reason in the window title and the log, as for a configured store that cannot be used.
TEST_F(ApplicationWindowTest, AGivenStoreThatCannotBeUsedIsShownEmptyWithTheReason) {
  const std::string path = temp.file("missing");
  tidewell.start({"--store", path});
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  std::string title;
  // Each poll stores the title it read, so a failure prints the last one seen and the check after
  // the wait examines the same text.
  EXPECT_TRUE(waitUntil(
      [&] {
        title = probe.text(window, "_NET_WM_NAME");
        return title.find(path) != std::string::npos;
      },
      5))
      << title;
  EXPECT_NE(title.find("does not exist"), std::string::npos) << title;
  EXPECT_NE(tidewell.output().find(path), std::string::npos) << tidewell.output();
  EXPECT_EQ(tidewell.stop(), 0);

  // A file is a source of its own; one that is no calendar is named in the log with its reason.
  const std::string file = temp.file("not-a-calendar.ics");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the program opens it.
  std::ofstream(file) << "<html>sign in</html>\n";
  tidewell.start({"--store", file});
  ASSERT_NE(tidewell.waitForWindow(probe), 0u) << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        return tidewell.output().find("The calendar file \"" + file +
                                      "\" is not an iCalendar file") != std::string::npos;
      },
      10))
      << tidewell.output();
  EXPECT_EQ(tidewell.stop(), 0);
}

// No status-notifier host is created here, which is what makes the close request end the program
// instead of being ignored.
TEST_F(ApplicationWindowTest, WithoutAStatusMenuClosingTheWindowQuits) {
  for (int mode : {0, 4}) {
    store(kFullScreenMode, mode);
    tidewell.start();
    XWindow window = tidewell.waitForWindow(probe);
    ASSERT_NE(window, 0u) << tidewell.output();
    probe.requestClose(window);
    // Waits for the program to end by itself; calling stop would hide a window that ignored the
    // request. An empty result means it was still running after 5 seconds. Once it has exited, the
    // next round can start it again.
    EXPECT_EQ(tidewell.process()->waitExit(5), std::optional<int>(0)) << "mode " << mode;
  }
}

// The expected pixel follows from the stored colour: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153,
// or 0x33, 0x66 and 0x99.
TEST_F(ApplicationWindowTest, WindowsShowTheNormalWindowBackgroundColour) {
  // 0x336699; without a compositor the desktop window's transparency falls back to it as well.
  tidewell.preferences()->setColour(kNormalWindowBackground, Colour::rgb(0.2, 0.4, 0.6));
  // The panels would cover the probed point.
  tidewell.preferences()->setBool(kEnableTodosValue, false);
  tidewell.preferences()->setBool(kSpecialEventEnableValue, false);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    store(kFullScreenMode, mode);
    tidewell.start();
    XWindow window = tidewell.waitForWindow(probe);
    ASSERT_NE(window, 0u) << tidewell.output();
    // The screen's centre lies inside both windows: the normal one spans 192 to 1088 across and
    // 120 to 680 down, the desktop one 16 to 1264 and 16 to 784.
    EXPECT_TRUE(waitUntil([&] { return probe.pixel(640, 400) == 0x336699; }, 5))
        << std::hex << probe.pixel(640, 400);
    EXPECT_EQ(tidewell.stop(), 0);
  }
}

TEST_F(ApplicationWindowTest, StoredModesThatAreNotAcceptedOpenTheNormalWindow) {
  for (int mode : {1, 3, 7, 9}) {
    SCOPED_TRACE(mode);
    // Stored again in each round because the program replaces a mode it does not accept with 0.
    store(kFullScreenMode, mode);
    tidewell.start();
    XWindow window = tidewell.waitForWindow(probe);
    ASSERT_NE(window, 0u) << tidewell.output();
    EXPECT_EQ(probe.atomNames(window, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
    EXPECT_TRUE(waitUntil([&] { return stored(kFullScreenMode) == 0; }, 5));
    EXPECT_EQ(tidewell.stop(), 0);
  }
}

TEST_F(ApplicationWindowTest, ModeSixOpensNoWindowWhenAStatusNotifierHostShowsTheMenu) {
  StatusNotifierTestHost host(session.busAddress());
  ASSERT_TRUE(host.waitUntilReady(5));
  store(kFullScreenMode, 6);
  tidewell.start();
  StatusNotifierTestHost::Item item;
  // Seeing the status item first proves that startup has got that far. Without this, the check for
  // no window could pass merely because the program was still loading.
  ASSERT_TRUE(host.waitForItem(10, item)) << "the status item registers with the host\n"
                                          << tidewell.output();
  EXPECT_TRUE(tidewell.showsNoWindowFor(probe, 1.5));
  // A program that had exited would show no window either.
  EXPECT_TRUE(tidewell.process()->running());
  EXPECT_EQ(stored(kFullScreenMode), 6);
}

// Unlike a mode that is not accepted, mode 6 is only passed over for this run: the normal window
// opens but the stored value is left alone.
TEST_F(ApplicationWindowTest, ModeSixOpensTheNormalWindowWhenNothingShowsTheStatusMenu) {
  store(kFullScreenMode, 6);
  tidewell.start();
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  EXPECT_EQ(probe.atomNames(window, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_NE(tidewell.output().find("No status-notifier host on the session bus"), std::string::npos)
      << tidewell.output();
  EXPECT_EQ(stored(kFullScreenMode), 6) << "the user's choice stays for a start with a panel";
}

TEST_F(ApplicationWindowTest, DesktopWindowCoversTheWorkAreaLessTheInset) {
  // The heights lie on both sides of the limit of 30, with 30 itself among them, so both ways of
  // insetting the frame are covered.
  for (int panel : {0, 22, 30, 40}) {
    SCOPED_TRACE("panel of " + std::to_string(panel) + " points");
    XWindow dock = panel ? probe.makeDock(panel) : 0;
    // The work area must have settled before the start, so that the first frame is tested and not
    // a later adjustment. From the second round on, this also waits out the removal of the
    // previous dock.
    ASSERT_TRUE(waitUntil([&] { return probe.workArea().y == panel; }, 5))
        << toString(probe.workArea());
    store(kFullScreenMode, 2);
    tidewell.start();
    XWindow window = tidewell.waitForWindow(probe);
    ASSERT_NE(window, 0u) << tidewell.output();
    EXPECT_EQ(probe.atomNames(window, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DESKTOP"});
    XRect expected = desktopFrameBelowPanel(panel);
    EXPECT_TRUE(waitUntil([&] { return probe.geometry(window) == expected; }, 5))
        << toString(probe.geometry(window)) << " instead of " << toString(expected);
    if (panel == 22) screenshot("mode2-desktop-window");
    EXPECT_EQ(tidewell.stop(), 0);
    // Without this the old dock would still reserve its strip in the next round.
    if (dock) probe.destroy(dock);
  }
}

TEST_F(ApplicationWindowTest, DesktopWindowStaysBelowOnEveryWorkspaceAndLetsClicksThrough) {
  store(kFullScreenMode, 2);
  tidewell.start();
  XWindow desktop = tidewell.waitForWindow(probe);
  ASSERT_NE(desktop, 0u) << tidewell.output();

  auto state = probe.atomNames(desktop, "_NET_WM_STATE");
  EXPECT_TRUE(contains(state, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(contains(state, "_NET_WM_STATE_SKIP_PAGER"));
  // 0xFFFFFFFF is the window manager specification's value for a window on all desktops.
  EXPECT_TRUE(waitUntil(
      [&] { return probe.cardinals(desktop, "_NET_WM_DESKTOP") == std::vector<long>{0xFFFFFFFF}; },
      5))
      << "on every workspace";
  auto shape = probe.inputShape(desktop);
  // No value and an empty shape are different results: an empty shape means that no point of the
  // window takes clicks.
  ASSERT_TRUE(shape.has_value());
  EXPECT_TRUE(shape->empty()) << "an empty input shape";

  // An ordinary window opened later stays above it, even when the desktop window is activated.
  XWindow other = probe.makeWindow({300, 200, 400, 300}, false, "other");
  // The index is negative until the window manager lists the new window; comparing positions
  // before then would prove nothing.
  ASSERT_TRUE(waitUntil([&] { return stackIndex(probe.stacking(), other) >= 0; }, 5));
  probe.activate(desktop);
  probe.sync();
  // The right outcome is an unchanged order, so the activation gets a fixed time in which it could
  // have raised the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto stacking = probe.stacking();
  // A lower index is further down the stack.
  EXPECT_LT(stackIndex(stacking, desktop), stackIndex(stacking, other));
  screenshot("mode2-desktop-window-below-another");

  // A click on the desktop window reaches the window beneath it.
  XWindow beneath = probe.makeWindow({0, 0, kScreenWidth, kScreenHeight}, true, "beneath");
  probe.lower(beneath);
  probe.sync();
  // This point is inside the desktop window but outside the other one, which covers 300 to 700
  // across and 200 to 500 down, so the desktop window alone could hold the click back.
  probe.click(100, 600);
  EXPECT_TRUE(waitUntil([&] { return probe.buttonPresses(beneath) == 1; }, 3));
}

TEST_F(ApplicationWindowTest, NormalWindowTakesItsClicks) {
  tidewell.start();
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  XWindow beneath = probe.makeWindow({0, 0, kScreenWidth, kScreenHeight}, true, "beneath");
  probe.lower(beneath);
  // The window must be in its final place before the clicks, or the centre click could miss it and
  // reach the window beneath.
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == kCentredSeventyPercent; }, 5));
  probe.click(640, 400);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(probe.buttonPresses(beneath), 0);
  probe.click(20, 20);  // outside the window: the click goes beneath
  // Exactly one press also shows that the first click did not arrive late; it would have made the
  // count two.
  EXPECT_TRUE(waitUntil([&] { return probe.buttonPresses(beneath) == 1; }, 3));
}

TEST_F(ApplicationWindowTest, ASavedFrameIsRestoredAndAMovedWindowIsSavedForTheNextStart) {
  tidewell.preferences()->setString("Tidewell", "{{100, 150}, {640, 420}}");
  tidewell.start();
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        return probe.geometry(window) == XRect{100, 150, 640, 420};
      },
      5))
      << toString(probe.geometry(window));

  // The user moves and resizes the window (the request a window manager acts on).
  probe.moveResize(window, {250, 180, 700, 450});
  ASSERT_TRUE(waitUntil(
      [&] {
        return probe.geometry(window) == XRect{250, 180, 700, 450};
      },
      5))
      << toString(probe.geometry(window));
  // Checked while the program still runs, so the frame is saved on the change itself and does not
  // depend on an orderly exit.
  EXPECT_TRUE(waitUntil(
      [&] {
        return tidewell.preferences()->stringForKey("Tidewell") ==
               std::optional<std::string>("{{250, 180}, {700, 450}}");
      },
      5));
  EXPECT_EQ(tidewell.stop(), 0);

  tidewell.start();
  // The earlier window went with its process, so the new one has to be looked up before its
  // geometry is read.
  window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        return probe.geometry(window) == XRect{250, 180, 700, 450};
      },
      5))
      << toString(probe.geometry(window));
}

TEST_F(ApplicationWindowTest, ASecondStartExitsAndRaisesTheFirst) {
  tidewell.start();
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  XWindow other = probe.makeWindow({150, 100, 1000, 600}, false, "other");
  // The other window has to be on top first; otherwise the later check would pass without anything
  // having been raised.
  ASSERT_TRUE(waitUntil(
      [&] {
        auto stacking = probe.stacking();
        return stackIndex(stacking, other) > stackIndex(stacking, window);
      },
      5));

  // The second process runs to its end beside the first, and process() still refers to the first
  // one in the checks below.
  EXPECT_EQ(tidewell.runToEnd({}), 0);
  EXPECT_TRUE(waitUntil(
      [&] {
        auto stacking = probe.stacking();
        return stackIndex(stacking, window) > stackIndex(stacking, other);
      },
      5))
      << "the running window comes to the front";
  EXPECT_EQ(probe.windowsOf(tidewell.process()->pid()).size(), 1u);
  EXPECT_TRUE(tidewell.process()->running());

  // The subcommands never register: they run beside the application.
  EXPECT_EQ(tidewell.runToEnd({"list"}), 0);
  EXPECT_TRUE(tidewell.process()->running());
}

TEST_F(ApplicationWindowTest, ASecondStartOpensTheNormalWindowWhenNoneIsShown) {
  StatusNotifierTestHost host(session.busAddress());
  ASSERT_TRUE(host.waitUntilReady(5));
  store(kFullScreenMode, 6);
  tidewell.start();
  StatusNotifierTestHost::Item item;
  ASSERT_TRUE(host.waitForItem(10, item)) << tidewell.output();
  // Rules out a window that was there already, so the one found later is the result of the second
  // start.
  ASSERT_TRUE(tidewell.showsNoWindowFor(probe, 0.5));

  EXPECT_EQ(tidewell.runToEnd({}), 0);
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  EXPECT_EQ(probe.atomNames(window, "_NET_WM_WINDOW_TYPE"),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
}

TEST_F(ApplicationWindowTest, DesktopEntryActionsSwitchTheRunningApplicationAndQuitIt) {
  tidewell.start();
  ASSERT_NE(tidewell.waitForWindow(probe), 0u) << tidewell.output();

  EXPECT_EQ(tidewell.runToEnd({"--window-mode", "4"}), 0);
  XWindow list = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        // The lookup is kept short because the outer wait repeats it. The normal window may still
        // be found at first, so the window is fetched anew each time until the title is the
        // list's.
        list = tidewell.waitForWindow(probe, 0.1);
        return list && probe.text(list, "_NET_WM_NAME") == "Tidewell List";
      },
      5))
      << tidewell.output();
  EXPECT_TRUE(contains(probe.atomNames(list, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(waitUntil([&] { return stored(kFullScreenMode) == 4; }, 5));
  screenshot("mode4-list-view");

  EXPECT_EQ(tidewell.runToEnd({"--quit"}), 0);
  EXPECT_EQ(tidewell.process()->waitExit(5), std::optional<int>(0));
  // With nothing running, asking it to quit starts nothing and says so.
  EXPECT_EQ(tidewell.runToEnd({"--quit"}), 1);
}

TEST_F(ApplicationWindowTest, AWindowModeAskedWithNothingRunningStartsTheApplicationInIt) {
  tidewell.start({"--window-mode", "4"});
  XWindow list = 0;
  // Longer than for a switch in a running program, as this wait includes the startup.
  ASSERT_TRUE(waitUntil(
      [&] {
        list = tidewell.waitForWindow(probe, 0.1);
        return list && probe.text(list, "_NET_WM_NAME") == "Tidewell List";
      },
      10))
      << tidewell.output();
  EXPECT_TRUE(tidewell.process()->running());
  EXPECT_EQ(probe.windowsOf(tidewell.process()->pid()).size(), 1u) << "no other window first";
  EXPECT_EQ(tidewell.stop(), 0);
  // Read after the program has ended: a mode given on the command line is stored like one chosen
  // while running.
  EXPECT_EQ(stored(kFullScreenMode), 4);
}

TEST_F(ApplicationWindowTest, TheDesktopWindowFollowsAChangedWorkArea) {
  store(kFullScreenMode, 2);
  tidewell.start();
  XWindow window = tidewell.waitForWindow(probe);
  ASSERT_NE(window, 0u) << tidewell.output();
  // The frame without a panel, {16, 16, 1248, 768}, must be reached first, so that the later
  // change can only come from the dock.
  ASSERT_TRUE(waitUntil([&] { return probe.geometry(window) == desktopFrameBelowPanel(0); }, 5))
      << toString(probe.geometry(window));
  // At 30 the frame changes its rule as well as its top: it becomes {16, 46, 1248, 754} and now
  // reaches the screen's bottom edge.
  probe.makeDock(30);
  EXPECT_TRUE(waitUntil([&] { return probe.geometry(window) == desktopFrameBelowPanel(30); }, 5))
      << toString(probe.geometry(window));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Needs no X server, so it stands outside the fixture and runs the program directly.
TEST(ApplicationStartTest, ADisplayThatCannotBeOpenedGivesTheAgendaInstead) {
  TempDir temp;
  // Both stay in force until the test ends, keeping the child away from the home and settings of
  // whoever runs the tests.
  ScopedEnv home("HOME", temp.file("home")), config("XDG_CONFIG_HOME", temp.file("config"));
  ChildProcess run({TIDEWELL_BINARY, "--store", shellStore()},
                   {{"DISPLAY", ":4321"}, {"WAYLAND_DISPLAY", std::nullopt}, {"TZ", "UTC"}},
                   temp.file("output"));
  // Falling back to the agenda counts as success, so the exit status is 0 although no window could
  // be opened.
  EXPECT_EQ(run.waitExit(20), std::optional<int>(0));
  std::string output = readText(temp.file("output"));
  EXPECT_NE(output.find("Cannot open the X11 display"), std::string::npos) << output;
  // An event from the given store shows that the agenda was really printed after the reason.
  EXPECT_NE(output.find("Stand-up"), std::string::npos) << output;
}

}  // namespace
}  // namespace tw::test
