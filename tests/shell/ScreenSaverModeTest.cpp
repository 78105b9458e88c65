// The screen-saver mode on headless windows and the virtual clock: entering a second after the
// screen saver starts, leaving when it stops or a check finds it gone, and never over a locked
// (or possibly locked) session.
#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "calendar/StoreLocation.h"
#include "headless/HeadlessScreenSaverService.h"
#include "headless/HeadlessWindow.h"
#include "model/DataModel.h"
#include "preferences/PreferenceKeys.h"
#include "shell/ScreenSaverMode.h"
#include "shell/WindowModes.h"
#include "tests/support/ShellTestSupport.h"

namespace tw::test {
namespace {

// Joins a ScreenSaverMode to window modes and a headless service that starts out with the screen
// saver running and the session unlocked. The tests follow two numbers: the current mode, 5 while
// over the screen saver, and the saved mode to go back to, -1 when there is none.
class ScreenSaverModeTest : public ShellLogicTest {
 protected:
  ScreenSaverModeTest()
      : model(StoreLocation{StoreLocation::Layout::Vdir, shellStore(), home.file("contacts")},
              &defaults, false),
        modes(windows, defaults, preferences, &model),
        handling(modes, defaults, &services, &services) {
    services.setActive(true);
    services.setLocked(false);
  }

  int mode() const { return WindowModeState::Global().currentWindowMode; }
  int saved() const { return WindowModeState::Global().savedWindowMode; }
  // The cast is unchecked and holds because the fixture's windows are headless ones.
  HeadlessWindow* current() const { return static_cast<HeadlessWindow*>(modes.currentWindow()); }
  void didStart() {
    handling.screenSaverDidStart(Notification{"com.apple.screensaver.didstart", nullptr, {}});
  }
  void willStop() {
    handling.screenSaverWillStop(Notification{"com.apple.screensaver.willstop", nullptr, {}});
  }
  // The screen saver starts and the mode comes up a second later.
  void enter() {
    // Works only while the service answers active and unlocked. The ASSERT returns from this
    // helper alone, so the calling test runs on after a failed entry.
    didStart();
    time.advance(1.0);
    ASSERT_EQ(mode(), 5);
  }

  DataModel model;
  HeadlessScreenSaverService services;
  WindowModes modes;
  // Declared last, so it is built after the modes and the service it is given and destroyed before
  // them.
  ScreenSaverMode handling;
};

TEST_F(ScreenSaverModeTest, EntersASecondAfterTheStartAndComesBackBehindOnTheStop) {
  modes.openWindowMode(0);
  didStart();
  // The two steps bracket the delay: still mode 0 at 0.99 s, mode 5 once 1 s is reached.
  time.advance(0.99);
  EXPECT_EQ(mode(), 0);
  time.advance(0.01);
  ASSERT_EQ(mode(), 5);
  EXPECT_EQ(saved(), 0);
  EXPECT_EQ(current()->level(), ScreenSaverMode::kScreenSaverModeWindowLevel);
  // 16 is left free at each edge: 1888 + 2 * 16 = 1920 and 1048 + 2 * 16 = 1080.
  EXPECT_EQ(current()->frame(), (Rect{16, 16, 1888, 1048})) << "the whole screen, less the inset";
  EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(), 0) << "mode 5 is never stored";
  EXPECT_TRUE(handling.isTimerRunning());

  // The service still answers active here. With a saved mode to return to, the stop notification
  // is enough by itself.
  willStop();
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(saved(), -1);
  EXPECT_FALSE(handling.isTimerRunning());
  HeadlessWindow* normal = current();
  EXPECT_FALSE(normal->isKey()) << "behind the other windows";
  EXPECT_EQ(normal->orderBackCount(), 2);
  time.advance(0.1);
  EXPECT_EQ(normal->orderBackCount(), 3) << "and once more a tenth of a second later";
}

TEST_F(ScreenSaverModeTest, NothingHappensWhenTheModeIsOffOrTheScreenSaverIsGoneInASecond) {
  modes.openWindowMode(4);
  defaults.setBool(kAppearsOverScreenSaver, false);
  didStart();
  time.advance(2);
  EXPECT_EQ(mode(), 4);
  willStop();
  EXPECT_EQ(mode(), 4);

  defaults.setBool(kAppearsOverScreenSaver, true);
  didStart();
  // Halfway through the delay. The later step brings the clock to 1.5 s, past the moment the mode
  // would have come up.
  time.advance(0.5);
  services.setActive(false);  // stopped within the second
  willStop();
  time.advance(1);
  EXPECT_EQ(mode(), 4);
}

TEST_F(ScreenSaverModeTest, NeverShowsOverALockedOrPossiblyLockedSession) {
  modes.openWindowMode(0);
  struct Case {
    const char* what;
    std::optional<bool> active, locked;
  };
  // Each case has one reason to refuse, the other answer being favourable. A missing answer counts
  // against the mode: an unknown lock as locked, an unknown screen saver as not running.
  const Case cases[] = {{"locked", true, true},
                        {"lock state unknown (no logind)", true, std::nullopt},
                        {"no screen saver answers", std::nullopt, false}};
  for (const Case& c : cases) {
    services.setActive(c.active);
    services.setLocked(c.locked);
    didStart();
    time.advance(1.5);
    EXPECT_EQ(mode(), 0) << c.what;
  }
  ScreenSaverMode without(modes, defaults, nullptr, nullptr);
  without.screenSaverDidStart(Notification{});
  time.advance(1.5);
  EXPECT_EQ(mode(), 0) << "no services at all";
}

TEST_F(ScreenSaverModeTest, TheLockComingOnLeavesTheModeAtOnce) {
  modes.openWindowMode(2);
  enter();
  // No clock step follows, so the change itself must reach the handler; a quiet setActive(false)
  // is noticed only at the next check.
  services.changeLock(true);
  EXPECT_EQ(mode(), 2);
  EXPECT_EQ(saved(), -1);
  EXPECT_FALSE(handling.isTimerRunning());
}

TEST_F(ScreenSaverModeTest, TheTenSecondCheckLeavesOnceTheScreenSaverIsGoneOrTheLockUnknown) {
  modes.openWindowMode(4);
  enter();
  time.advance(10);
  EXPECT_EQ(mode(), 5) << "still running, still unlocked";
  services.setLocked(std::nullopt);
  time.advance(10);
  EXPECT_EQ(mode(), 4) << "the lock state could not be read: fails closed";

  services.setLocked(false);
  enter();
  services.setActive(false);
  // The ten seconds count from the latest entry: 9.9 s is too early, and 0.1 s more brings the
  // check.
  time.advance(9.9);
  EXPECT_EQ(mode(), 5);
  time.advance(0.1);
  EXPECT_EQ(mode(), 4);
  EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(), 4);
}

TEST_F(ScreenSaverModeTest, ASecondStartWhileOnChecksAndAnswersComingLateAreWeighedThen) {
  modes.openWindowMode(0);
  enter();
  didStart();
  EXPECT_EQ(mode(), 5) << "the screen saver still runs";
  services.setActive(false);
  didStart();
  EXPECT_EQ(mode(), 0);

  // The answers arrive after the screen saver has stopped again: the mode stays off.
  services.setActive(true);
  services.setHoldAnswers(true);
  didStart();
  time.advance(1);
  // The second is over, but the mode also waits for the held answers.
  EXPECT_EQ(mode(), 0);
  services.setActive(false);
  services.answerHeld();
  EXPECT_EQ(mode(), 0);
}

TEST_F(ScreenSaverModeTest, WithNoWindowBeforeLeavingOpensTheNormalWindowAndKeepsTheStoredChoice) {
  // With 6 stored, openDefaultWindow() opens no window, so there is no mode to save on entering.
  defaults.setInteger(kFullScreenMode, 6);
  modes.openDefaultWindow();
  ASSERT_EQ(mode(), -1);
  enter();
  EXPECT_EQ(saved(), -1);
  willStop();
  EXPECT_EQ(mode(), 5) << "no mode to return to: the stop alone does not end it";
  services.setActive(false);
  time.advance(10);
  EXPECT_EQ(mode(), 0);
  EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(), 6) << "no window at start stays chosen";
}

}  // namespace
}  // namespace tw::test
