// The real program on an X server of its own: the hot key through the X server (xdotool), the
// shade it calls up, and the screen-saver mode driven by a test screen saver and a test logind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/Colour.h"
#include "preferences/PreferenceKeys.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeDesktopServices.h"
#include "tests/support/ProgramSessionFixture.h"
#include "tests/support/WaitUntil.h"

// X11 last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tw::test {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr XRect kNormalWindow{192, 120, 896, 560};
constexpr XRect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};
// Mode 5: the whole screen less the desktop inset (16 points) on every side.
constexpr XRect kScreenSaverWindow{16, 16, kScreenWidth - 32, kScreenHeight - 32};

// Whether the colour on screen is that one, each channel within 2 (the shade's translucent
// colour drawn over its opaque fallback rounds a little on the way).
bool looksLike(unsigned long pixel, unsigned long colour) {
  for (int shift : {0, 8, 16}) {
    long a = static_cast<long>((pixel >> shift) & 0xff),
         b = static_cast<long>((colour >> shift) & 0xff);
    if (a - b > 2 || b - a > 2) return false;
  }
  return true;
}

class HotKeyWindowTest : public ProgramSessionFixture {
 protected:
  HotKeyWindowTest()
      : ProgramSessionFixture({{"XDG_SESSION_ID", std::nullopt}}, kScreenWidth, kScreenHeight) {}

  // A key typed through the X server, as the keyboard would.
  bool typeKey(const std::string& key) {
    ChildProcess xdotool({"xdotool", "key", key}, {{"DISPLAY", session.displayName()}});
    auto status = xdotool.waitExit(10);
    return status && *status == 0;
  }

  std::vector<XWindow> windows() {
    return tidewell.process() ? probe.windowsOf(tidewell.process()->pid()) : std::vector<XWindow>{};
  }

  // The program's one window, once it has that frame.
  bool showsOneWindowAt(const XRect& frame, double seconds) {
    return waitUntil(
        [&] {
          auto all = windows();
          return all.size() == 1 && probe.geometry(all.front()) == frame;
        },
        seconds);
  }
};

TEST_F(HotKeyWindowTest, F8OpensTheShadeOverOtherWindowsBelowTheTimelineAndClosesIt) {
  // 0x336699 opaque: without a compositor the shade shows its colour's RGB.
  tidewell.preferences()->setColour(kShadeColour, Colour::rgb(0.2, 0.4, 0.6, 0.5));
  XWindow other = probe.makeWindow({40, 40, 300, 200}, false, "another program");
  tidewell.start();
  XWindow timeline = tidewell.waitForWindow(probe);
  ASSERT_NE(timeline, 0u) << tidewell.output();
  ASSERT_TRUE(showsOneWindowAt(kNormalWindow, 5));
  probe.activate(other);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  ASSERT_TRUE(typeKey("F8"));
  XWindow shade = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (XWindow window : windows())
          if (window != timeline && probe.geometry(window) == kWholeScreen) shade = window;
        return shade != 0;
      },
      10))
      << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        auto stacking = probe.stacking();
        return stackIndex(stacking, other) < stackIndex(stacking, shade) &&
               stackIndex(stacking, shade) < stackIndex(stacking, timeline);
      },
      5))
      << "another program's window, then the shade, then the timeline";
  EXPECT_TRUE(waitUntil([&] { return looksLike(probe.pixel(100, 100), 0x336699); }, 5))
      << std::hex << probe.pixel(100, 100);
  screenshot("hotkey-shade-up");

  ASSERT_TRUE(typeKey("F8"));
  EXPECT_TRUE(showsOneWindowAt(kNormalWindow, 10)) << "a second press takes it away";
  EXPECT_TRUE(probe.isViewable(other));

  ASSERT_TRUE(typeKey("F8"));
  EXPECT_TRUE(waitUntil([&] { return windows().size() == 2; }, 10));
  ASSERT_TRUE(typeKey("Escape"));
  EXPECT_TRUE(showsOneWindowAt(kNormalWindow, 10)) << "Escape takes it away too";
  EXPECT_EQ(tidewell.stop(), 0);
}

TEST_F(HotKeyWindowTest, OnTheDesktopTheTimelineComesInFrontOfTheShadeAndSinksBackAfter) {
  tidewell.preferences()->setInteger(kFullScreenMode, 2);
  // Without a compositor: the shade 0x993333, the desktop window's background 0x336699.
  tidewell.preferences()->setColour(kShadeColour, Colour::rgb(0.6, 0.2, 0.2, 0.5));
  tidewell.preferences()->setColour(kNormalWindowBackground, Colour::rgb(0.2, 0.4, 0.6));
  // The panels would cover the probed point.
  tidewell.preferences()->setBool(kEnableTodosValue, false);
  tidewell.preferences()->setBool(kSpecialEventEnableValue, false);
  tidewell.start();
  XWindow desktop = tidewell.waitForWindow(probe);
  ASSERT_NE(desktop, 0u) << tidewell.output();
  ASSERT_TRUE(waitUntil(
      [&] {
        return probe.atomNames(desktop, "_NET_WM_WINDOW_TYPE") ==
               std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DESKTOP"};
      },
      5));
  ASSERT_TRUE(typeKey("F8"));
  XWindow shade = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (XWindow window : windows())
          if (window != desktop && probe.geometry(window) == kWholeScreen) shade = window;
        return shade != 0 && probe.isViewable(desktop);
      },
      10))
      << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        auto stacking = probe.stacking();
        return stackIndex(stacking, shade) >= 0 &&
               stackIndex(stacking, shade) < stackIndex(stacking, desktop);
      },
      5))
      << "the timeline in front of the shade";
  EXPECT_TRUE(waitUntil(
      [&] { return looksLike(probe.pixel(5, 5), 0x993333) && probe.pixel(640, 400) == 0x336699; },
      5))
      << std::hex << probe.pixel(5, 5) << " " << probe.pixel(640, 400);
  auto shape = probe.inputShape(desktop);
  ASSERT_TRUE(shape.has_value());
  EXPECT_FALSE(shape->empty()) << "the timeline takes clicks while the view is up";
  screenshot("hotkey-shade-over-desktop");

  ASSERT_TRUE(typeKey("F8"));
  EXPECT_TRUE(waitUntil(
      [&] {
        auto all = windows();
        return all.size() == 1 && probe.atomNames(all.front(), "_NET_WM_WINDOW_TYPE") ==
                                      std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DESKTOP"};
      },
      10))
      << "back to the desktop level";
  auto after = probe.inputShape(windows().front());
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(after->empty()) << "click-through again";
}

TEST_F(HotKeyWindowTest, AKeyAnotherProgramGrabbedIsNamedInTheLog) {
  // The test's own connection is the other program: it holds F8 on the root window first.
  Display* display = session.display();
  int keycode = XKeysymToKeycode(display, XK_F8);
  XGrabKey(display, keycode, 0, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  tidewell.start();
  ASSERT_NE(tidewell.waitForWindow(probe), 0u) << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        return tidewell.output().find("The hot key F8 is already grabbed by another program") !=
               std::string::npos;
      },
      5))
      << tidewell.output();
  XUngrabKey(display, keycode, 0, DefaultRootWindow(display));
  XSync(display, False);
}

TEST_F(HotKeyWindowTest, AKeyTheKeymapLacksIsNamedSoAndGrabbedOnceTheKeymapHasIt) {
  // The last keyboard was a reduced one: no key code gives F8.
  Display* display = session.display();
  int keycode = XKeysymToKeycode(display, XK_F8);
  ASSERT_NE(keycode, 0);
  KeySym none = NoSymbol, f8 = XK_F8;
  XChangeKeyboardMapping(display, keycode, 1, &none, 1);
  XSync(display, False);
  tidewell.start();
  ASSERT_NE(tidewell.waitForWindow(probe), 0u) << tidewell.output();
  EXPECT_TRUE(waitUntil(
      [&] {
        return tidewell.output().find("F8 has no key in the keyboard's current keymap") !=
               std::string::npos;
      },
      5))
      << tidewell.output();
  EXPECT_EQ(tidewell.output().find("already grabbed"), std::string::npos) << tidewell.output();

  // The full keyboard is back: the key is grabbed and calls up the view.
  XChangeKeyboardMapping(display, keycode, 1, &f8, 1);
  XSync(display, False);
  ASSERT_TRUE(waitUntil(
      [&] { return tidewell.output().find("The hot key F8 works again") != std::string::npos; }, 5))
      << tidewell.output();
  ASSERT_TRUE(typeKey("F8"));
  EXPECT_TRUE(waitUntil([&] { return windows().size() == 2; }, 5)) << "the shade is up";
}

class ScreenSaverWindowTest : public HotKeyWindowTest {
 protected:
  // The program on a stand-in system bus with (or without) the test logind.
  void startWith(FakeDesktopServices& services) {
    systemBus_ = std::make_unique<ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", services.systemBus());
    tidewell.start();
    ASSERT_NE(tidewell.waitForWindow(probe), 0u) << tidewell.output();
    ASSERT_TRUE(showsOneWindowAt(kNormalWindow, 5));
  }
  // The mode stays off for a while after the screen saver started (polled, not timed).
  bool staysNormalFor(double seconds) {
    return !waitUntil([&] { return !showsOneWindowAt(kNormalWindow, 0.05); }, seconds);
  }

  std::unique_ptr<ScopedEnv> systemBus_;
};

TEST_F(ScreenSaverWindowTest, TheModeShowsOverAnUnlockedScreenSaverAndLeavesWithItOrTheLock) {
  FakeDesktopServices services(session.busAddress(), true);
  ASSERT_TRUE(services.ok()) << services.error();
  startWith(services);

  services.setScreenSaverActive(true);
  ASSERT_TRUE(showsOneWindowAt(kScreenSaverWindow, 10)) << tidewell.output();
  auto window = windows().front();
  EXPECT_NE(probe.atomNames(window, "_NET_WM_STATE").size(), 0u);
  screenshot("screensaver-mode");
  services.setScreenSaverActive(false);
  EXPECT_TRUE(showsOneWindowAt(kNormalWindow, 10)) << "back to the normal window";
  EXPECT_EQ(tidewell.preferences()->integerForKey(kFullScreenMode), 0) << "5 is never stored";

  services.setScreenSaverActive(true);
  ASSERT_TRUE(showsOneWindowAt(kScreenSaverWindow, 10));
  services.setLocked(true);
  EXPECT_TRUE(showsOneWindowAt(kNormalWindow, 10)) << "the lock ends the mode at once";

  services.setScreenSaverActive(false);
  services.setScreenSaverActive(true);
  EXPECT_TRUE(staysNormalFor(3)) << "never over a locked session";
}

TEST_F(ScreenSaverWindowTest, WithoutLogindTheModeStaysOff) {
  FakeDesktopServices services(session.busAddress(), false);
  ASSERT_TRUE(services.ok()) << services.error();
  startWith(services);
  services.setScreenSaverActive(true);
  EXPECT_TRUE(staysNormalFor(3)) << "the lock state cannot be known: fails closed";
}

}  // namespace
}  // namespace tw::test
