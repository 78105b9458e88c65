// The hot key, the full-screen view it calls up and the shade, on headless windows and the
// virtual clock.
#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include "backends/cairo/CairoGraphicsContext.h"
#include "base/LogCapture.h"
#include "base/NotificationCenter.h"
#include "calendar/StoreLocation.h"
#include "headless/HeadlessHotKeyService.h"
#include "headless/HeadlessWindow.h"
#include "model/DataModel.h"
#include "model/Notifications.h"
#include "preferences/PreferenceKeys.h"
#include "shell/FullScreenShadeView.h"
#include "shell/FullScreenShadeWindow.h"
#include "shell/FullScreenView.h"
#include "shell/WindowModes.h"
#include "tests/support/ShellTestSupport.h"
#include "timeline/TimelineView.h"
#include "ui/FullScreenViewState.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace tw::test {
namespace {

// Fields are built in declaration order, and later ones take references or pointers to earlier
// ones: modes gets model, and view gets modes, menuItem and hotKeys. Keep that order, so that view
// is built last and destroyed first, while everything it was given still exists.
class FullScreenViewTest : public ShellLogicTest {
 protected:
  FullScreenViewTest()
      : model(StoreLocation{StoreLocation::Layout::Vdir, shellStore(), home.file("contacts")},
              &defaults, false),
        modes(windows, defaults, preferences, &model),
        menuItem("Full-Screen View", [] {}),
        view(modes, windows, preferences, menuItem, &hotKeys) {}

  // Null until a test calls openWindowMode, since the cast passes a null pointer through. The
  // downcast relies on the fixture's window service handing out only headless windows.
  HeadlessWindow* current() const { return static_cast<HeadlessWindow*>(modes.currentWindow()); }
  // Null while the view has no shade window, so tests assert on it before they use the result.
  HeadlessWindow* shade() const {
    return view.shadeWindow() ? static_cast<HeadlessWindow*>(&view.shadeWindow()->window())
                              : nullptr;
  }
  bool up() const { return view.isFullScreenViewShown(); }
  static KeyEvent key(std::uint32_t symbol) { return KeyEvent{KeyEventType::KeyDown, symbol}; }

  DataModel model;
  HeadlessHotKeyService hotKeys;
  WindowModes modes;
  MenuItem menuItem;
  FullScreenView view;
};

// The cases run in order on one view, so each also starts from the key the previous one left. 14
// after 13 shows that an index outside the table gives up the key held before, 5 after 14 that a
// later valid choice registers again, and the repeated 13 that choosing the held key anew keeps
// it.
TEST_F(FullScreenViewTest, SetHotKeyTakesTheTableAndShowsTheKeyBesideTheMenuItem) {
  struct Case {
    int index;
    int registered;
    const char* label;
  };
  const Case cases[] = {{8, 8, "F8"}, {1, 1, "F1"}, {13, 13, "F13"}, {13, 13, "F13"},
                        {14, 0, ""},  {5, 5, "F5"}, {0, 0, ""},      {-3, 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(view.setHotKey(c.index), c.registered) << c.index;
    EXPECT_EQ(hotKeys.registeredKey(), c.registered) << c.index;
    EXPECT_EQ(menuItem.keyEquivalent(), c.label) << c.index;
  }
}

TEST_F(FullScreenViewTest, AKeyAnotherProgramHoldsIsLoggedOnceAndTheMenuItemStillWorks) {
  LogCapture log;
  hotKeys.setTakenByAnotherProgram(8);
  EXPECT_EQ(view.setHotKey(8), 0);
  EXPECT_EQ(menuItem.keyEquivalent(), "");
  // An assertion rather than an expectation, because the next line indexes the first entry.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("F8"), std::string::npos) << log.lines()[0];
  // The menu action toggles: the first call opens the view and the second closes it, with no key
  // registered at all.
  view.fullScreenViewMenuAction();
  EXPECT_TRUE(up());
  view.fullScreenViewMenuAction();
  EXPECT_FALSE(up());
  EXPECT_EQ(view.setHotKey(9), 9) << "another key still registers";
}

// setHotKey returns 0 here, yet the choice of 8 is remembered. That memory lets a keymap change
// register the key later without a second call to setHotKey.
TEST_F(FullScreenViewTest, AKeyTheKeymapLacksIsNamedSoAndTakenOnceTheKeymapHasItAgain) {
  LogCapture log;
  hotKeys.setMissingFromKeymap(8, true);
  EXPECT_EQ(view.setHotKey(8), 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("F8 has no key in the keyboard's current keymap"),
            std::string::npos)
      << log.lines()[0];
  // The wording for a key held by another program must not appear, as the cause here is the
  // keymap.
  EXPECT_EQ(log.lines()[0].find("grabbed"), std::string::npos) << log.lines()[0];

  // A keyboard with the key comes back: the key is taken and shown beside the item again.
  hotKeys.setMissingFromKeymap(8, false);
  EXPECT_EQ(view.currentHotkeyNumber(), 8);
  EXPECT_EQ(menuItem.keyEquivalent(), "F8");
  hotKeys.press();
  EXPECT_TRUE(up());
  // The clock has not moved since the press, so this counts as a short press and leaves the view
  // open; it has to be closed explicitly.
  hotKeys.release();
  view.closeFullScreenView();

  // Lost again with the keymap, and chosen away: a later keymap change takes nothing.
  hotKeys.setMissingFromKeymap(8, true);
  EXPECT_EQ(view.currentHotkeyNumber(), 0);
  EXPECT_EQ(menuItem.keyEquivalent(), "");
  // Choosing 0 clears the remembered 8. Without it, the keymap change on the next line would
  // register F8 again, as it did above.
  view.setHotKey(0);
  hotKeys.setMissingFromKeymap(8, false);
  EXPECT_EQ(hotKeys.registeredKey(), 0);
  EXPECT_EQ(menuItem.keyEquivalent(), "");
}

// The message is built from the key number and the cause alone, so no view or service has to be
// brought into the refused state. Its closing words about the menu item are common to every cause.
TEST_F(FullScreenViewTest, EachRefusalIsLoggedWithItsOwnCause) {
  struct Case {
    HotKeyService::Refusal refusal;
    const char* words;
  };
  const Case cases[] = {
      {HotKeyService::Refusal::TakenByAnother, "F3 is already grabbed by another program"},
      {HotKeyService::Refusal::NotInKeymap, "F3 has no key in the keyboard's current keymap"},
      {HotKeyService::Refusal::Unavailable, "this desktop offers no global keys"},
  };
  for (const Case& c : cases) {
    std::string line = FullScreenView::refusalMessage(3, c.refusal);
    EXPECT_NE(line.find(c.words), std::string::npos) << line;
    EXPECT_NE(line.find("the status menu's item still does"), std::string::npos) << line;
  }
}

TEST_F(FullScreenViewTest, AShortPressTogglesAndAHoldShowsTheViewOnlyWhileHeld) {
  modes.openWindowMode(0);
  view.setHotKey(8);
  hotKeys.press();
  EXPECT_TRUE(up());
  time.advance(0.5);
  hotKeys.release();
  EXPECT_TRUE(up()) << "released after half a second: stays open";
  time.advance(3);
  hotKeys.press();
  EXPECT_FALSE(up()) << "the next press closes it";
  // The release that belongs to a closing press must not open the view again.
  hotKeys.release();
  EXPECT_FALSE(up());

  hotKeys.press();
  EXPECT_TRUE(up());
  time.advance(1.0);
  // Were the repeat taken for a new press, it would toggle the view shut while the key is still
  // down.
  hotKeys.press();  // auto-repeat of the held key
  EXPECT_TRUE(up());
  time.advance(1.0);
  hotKeys.release();
  EXPECT_FALSE(up()) << "held for 2 seconds: closes at the release";
}

// Mode 2 puts the window on the desktop, where it lets mouse events through. Opening changes its
// level and mouse handling for a while, and closing must restore both, or the desktop window would
// stay on top and catch clicks.
TEST_F(FullScreenViewTest, OpeningRaisesTheDesktopWindowAboveTheShadeAndClosingGivesBackItsPlace) {
  modes.openWindowMode(2);
  HeadlessWindow* desktop = current();
  ASSERT_TRUE(desktop->ignoresMouseEvents());
  int changes = 0;
  // The callback captures a local counter by reference, so the observer has to be removed before
  // the test returns.
  NotificationCenter::Global().addObserver(this, kFullScreenViewDidChangeNotification,
                                           [&](const Notification&) { ++changes; });
  view.openFullScreenView();
  ASSERT_NE(shade(), nullptr);
  EXPECT_TRUE(shade()->isKey()) << "the shade takes the focus";
  EXPECT_EQ(shade()->level(), kScreenSaverWindowLevel);
  EXPECT_EQ(shade()->frame(), (Rect{0, 0, 1920, 1080})) << "the whole screen";
  EXPECT_EQ(desktop->level(), kScreenSaverWindowLevel) << "the timeline shows above the shade";
  EXPECT_FALSE(desktop->ignoresMouseEvents()) << "usable while the view is up";
  EXPECT_FALSE(modes.isOnDesktop());
  EXPECT_TRUE(FullScreenViewState::Global().isFullScreenViewShown());
  EXPECT_EQ(changes, 1);

  // The pointer is fetched before closing, since shade() finds the window through the view and may
  // no longer do so afterwards.
  HeadlessWindow* shadeWindow = shade();
  // Closing through the shared state rather than through the view shows that the two are
  // connected.
  FullScreenViewState::Global().closeFullScreenView();
  EXPECT_TRUE(shadeWindow->isClosed());
  EXPECT_EQ(desktop->level(), kDesktopWindowLevel);
  EXPECT_TRUE(desktop->ignoresMouseEvents());
  EXPECT_EQ(desktop->orderBackCount(), 0) << "the desktop window stays where it is";
  EXPECT_TRUE(modes.isOnDesktop());
  EXPECT_EQ(changes, 2);
  // The closed shade is still in the service's list at this point and goes only when the clock
  // next runs. That delay is why shadeWindow could still be read above; it must not be used after
  // the advance.
  std::size_t before = windows.windows().size();
  time.advance(0.01);
  EXPECT_EQ(windows.windows().size(), before - 1) << "the shade is released after its close";
  NotificationCenter::Global().removeObserver(this);
}

// Unlike the desktop window, whose order is left alone, the normal window is ordered back exactly
// once on closing. It accepted mouse events before, so it must still do so afterwards.
TEST_F(FullScreenViewTest, ClosingSendsTheNormalWindowBackAndAClickOnTheShadeCloses) {
  modes.openWindowMode(0);
  HeadlessWindow* normal = current();
  view.openFullScreenView();
  EXPECT_FALSE(normal->ignoresMouseEvents());
  shade()->contentView()->mouseDown(MouseEvent{MouseEventType::LeftMouseDown, {500, 500}, 1});
  EXPECT_FALSE(up());
  EXPECT_EQ(normal->level(), kNormalWindowLevel);
  EXPECT_EQ(normal->orderBackCount(), 1);
  EXPECT_FALSE(normal->ignoresMouseEvents());
}

// typeKey tells whether the key was taken. Escape is refused while the view is down, and another
// key such as 'a' is passed over without closing it. The view is opened twice because each Escape,
// from the timeline window and from the shade, closes it.
TEST_F(FullScreenViewTest, EscapeClosesTheViewFromAnyWindowOnlyWhileItIsUp) {
  modes.openWindowMode(2);
  EXPECT_FALSE(current()->typeKey(key(kKeyEscape))) << "the full-screen view is not shown: nothing";
  view.openFullScreenView();
  EXPECT_FALSE(shade()->typeKey(key('a')));
  EXPECT_TRUE(up());
  EXPECT_TRUE(current()->typeKey(key(kKeyEscape))) << "Escape in the timeline window";
  EXPECT_FALSE(up());
  view.openFullScreenView();
  EXPECT_TRUE(shade()->typeKey(key(kKeyEscape))) << "Escape in the shade";
  EXPECT_FALSE(up());
}

// The same Tab is refused, taken and refused again as the view opens and closes, so the timeline's
// key handling depends on the view being up and not on the window itself.
TEST_F(FullScreenViewTest, TheKeysOfTheShadeGoToTheTimelineWhichTheDesktopModeKeepsWithout) {
  modes.openWindowMode(2);
  EXPECT_FALSE(current()->typeKey(key(0xff09))) << "Tab on the desktop: not taken";
  view.openFullScreenView();
  EXPECT_TRUE(shade()->typeKey(key(0xff09))) << "Tab in the full-screen view moves the focus";
  EXPECT_TRUE(shade()->typeKey(key(kKeyEscape)));
  EXPECT_FALSE(up()) << "Escape still closes it";
  EXPECT_FALSE(current()->typeKey(key(0xff09))) << "back on the desktop";
}

// No mode has been opened, so there is no window to raise or to put back.
TEST_F(FullScreenViewTest, WithoutAnyWindowTheShadeStillOpensAndCloses) {
  view.openFullScreenView();
  ASSERT_NE(shade(), nullptr);
  view.closeFullScreenView();
  EXPECT_FALSE(up());
}

using RightClickMenuTest = FullScreenViewTest;

// The menu is set before any window exists, so each mode's window has to receive it when it opens.
// The second menu is set while a window is open and must reach that one directly.
TEST_F(RightClickMenuTest, EveryModesWindowPopsUpTheGivenMenuButNotTheShade) {
  Menu menu;
  modes.setContextMenu(&menu);
  for (int mode : {0, 2, 4}) {
    modes.openWindowMode(mode);
    ASSERT_NE(current(), nullptr) << mode;
    EXPECT_EQ(current()->contextMenu(), &menu) << mode;
  }
  view.openFullScreenView();
  EXPECT_EQ(shade()->contextMenu(), nullptr) << "a click on the shade only closes it";
  Menu other;
  modes.setContextMenu(&other);
  EXPECT_EQ(current()->contextMenu(), &other) << "the window shown takes the new menu";
}

class ShadeViewTest : public ShellLogicTest {
 protected:
  // An alpha of 0.8 keeps the end of the fade distinct from full opacity. The colour is stored
  // before a test builds its view.
  ShadeViewTest() { defaults.setColour(kShadeColour, Colour::rgb(0.2, 0.4, 0.6, 0.8)); }
};

// The fade is linear in alpha: after 0.15 of 0.3 seconds it stands at half of 0.8, which is 0.4.
// Red, green and blue hold their final values.
TEST_F(ShadeViewTest, FadesFromClearToTheColourInThreeTenthsOfASecond) {
  int clicks = 0;
  FullScreenShadeView shade({0, 0, 100, 100}, preferences, [&] { ++clicks; });
  EXPECT_TRUE(shade.acceptsFirstMouse(MouseEvent{}));
  EXPECT_DOUBLE_EQ(shade.currentColour().alpha, 0.0);
  time.advance(0.15);
  EXPECT_NEAR(shade.currentColour().alpha, 0.4, 1e-6);
  EXPECT_TRUE(shade.isFading());
  time.advance(0.15);
  EXPECT_NEAR(shade.currentColour().alpha, 0.8, 1e-6);
  // At 0.3 seconds the alpha is only compared within a tolerance. The extra 0.03 leaves room for a
  // last step, after which it is exactly 0.8 and the fade has ended.
  time.advance(0.03);
  EXPECT_DOUBLE_EQ(shade.currentColour().alpha, 0.8);
  EXPECT_FALSE(shade.isFading()) << "the steps stop once the fade is done";
  Colour colour = shade.currentColour();
  EXPECT_EQ((Colour::rgb(colour.red, colour.green, colour.blue)), (Colour::rgb(0.2, 0.4, 0.6)));
  shade.mouseDown(MouseEvent{});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ShadeViewTest, FollowsTheColourLiveAndShowsItOpaqueWithoutACompositor) {
  HeadlessWindowService service(defaults);
  FullScreenShadeWindow window(service, {0, 0, 300, 200}, kScreenSaverWindowLevel, preferences, {});
  auto& headless = static_cast<HeadlessWindow&>(window.window());
  EXPECT_EQ(headless.opaqueFallbackColour(), Colour::rgb(0.2, 0.4, 0.6, 1))
      << "without a compositor the colour's RGB, opaque";
  // The window's own background is clear, which leaves the colour to the view.
  EXPECT_EQ(headless.backgroundColour().alpha, 0);
  EXPECT_EQ(window.view().frame(), (Rect{0, 0, 300, 200}));
  defaults.setColour(kShadeColour, Colour::rgb(1, 0, 0, 0.5));
  // The test posts the change itself after storing the new colour. The clock stands still, so
  // shadeColour must give the target colour at once, whatever the fade has reached.
  NotificationCenter::Global().post(notifications::kShadeColourChanged);
  EXPECT_EQ(window.view().shadeColour(), Colour::rgb(1, 0, 0, 0.5));
  EXPECT_EQ(headless.opaqueFallbackColour(), Colour::rgb(1, 0, 0, 1));
}

// The surface starts opaque white. Blending over it would leave alpha at 255, while replacing it
// gives 0.4 * 255 = 102.
TEST_F(ShadeViewTest, DrawsTheFadedColourReplacingWhatWasThere) {
  FullScreenShadeView shade({0, 0, 40, 30}, preferences, {});
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 30);
  auto cairo = Cairo::Context::create(surface);
  cairo->set_source_rgba(1, 1, 1, 1);
  cairo->paint();
  time.advance(0.15);
  {
    CairoGraphicsContext context(cairo->cobj(), 30);
    shade.drawRect(context, shade.bounds());
  }
  // Cairo requires a flush before the pixel memory is read directly.
  surface->flush();
  // Premultiplied ARGB: alpha 0.4 of (0.2, 0.4, 0.6).
  const unsigned char* pixel = surface->get_data() + 10 * surface->get_stride() + 4 * 20;
  // The sample is row 10, column 20, at four bytes a pixel. On a little-endian machine the bytes
  // lie as blue, green, red, alpha, so index 3 is alpha; the colours come to about 20, 41 and 61.
  EXPECT_NEAR(pixel[3], 0.4 * 255, 1.5);
  EXPECT_NEAR(pixel[2], 0.2 * 0.4 * 255, 1.5);
  EXPECT_NEAR(pixel[1], 0.4 * 0.4 * 255, 1.5);
  EXPECT_NEAR(pixel[0], 0.6 * 0.4 * 255, 1.5);
}

}  // namespace
}  // namespace tw::test
