// The window modes on headless windows: which window each mode opens, the stored mode, the
// full-screen frame, the screen choice, the view moving between windows, and the list view's
// controller coming and going with its window.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/NotificationCenter.h"
#include "calendar/CalendarColours.h"
#include "calendar/StoreLocation.h"
#include "headless/HeadlessTableView.h"
#include "headless/HeadlessWindow.h"
#include "model/DataModel.h"
#include "model/ListViewController.h"
#include "preferences/PreferenceKeys.h"
#include "shell/ListViewWindow.h"
#include "shell/WindowModes.h"
#include "tests/support/ShellTestSupport.h"
#include "timeline/TimelineView.h"
#include "ui/MenuItem.h"

namespace tw::test {
namespace {

// Opens windows by mode number through a WindowModes object and checks the outcome from several
// sides: the headless window, the global WindowModeState, the value read back from disk and the
// ticks of the menu items. In these tests 0 is the normal window, 2 the desktop window, 4 the list
// view, 5 the screen-saver mode and 6 a start that may open no window. Screens and defaults are
// set up before the call that uses them, because a window's frame is worked out when it is opened
// or refitted.
class WindowModesTest : public ShellLogicTest {
 protected:
  WindowModesTest()
      : model(StoreLocation{StoreLocation::Layout::Vdir, shellStore(), home.file("contacts")},
              &defaults, false),
        modes(windows, defaults, preferences, &model) {
    modes.setMenuItems(&normalItem, &desktopItem, &listItem);
  }

  // The cast is unchecked, so it relies on the windows here being headless ones. A null current
  // window stays null, which the tests use to see that no window is shown.
  HeadlessWindow* current() const { return static_cast<HeadlessWindow*>(modes.currentWindow()); }
  // The order is normal, desktop, list, so {0, 1, 0} means that the desktop item is ticked, and
  // {0, 0, 0} that the mode has no menu item.
  std::vector<int> ticks() const {
    return {normalItem.state(), desktopItem.state(), listItem.state()};
  }
  void setScreen(Rect frame, Rect visible) { windows.setScreens({Screen{frame, visible, false}}); }

  // Declaration order matters: modes takes the addresses of the model and the menu items, so they
  // stand before it, are built first and are destroyed after it.
  DataModel model;
  MenuItem normalItem{"Normal Window", {}, true};
  MenuItem desktopItem{"On the Desktop", {}, true};
  MenuItem listItem{"List View", {}, true};
  WindowModes modes;
};

TEST_F(WindowModesTest, FirstRunOpensTheNormalWindowAtSeventyPercentCentredAndStoresModeZero) {
  // The work area differs from the frame so that the test can tell which one is used: 15% of 1920
  // is 288 and 15% of 1080 is 162, leaving 1920 - 576 = 1344 by 1080 - 324 = 756.
  setScreen({0, 0, 1920, 1080}, {0, 27, 1920, 1053});
  modes.openDefaultWindow();

  ASSERT_EQ(windows.windows().size(), 1u);
  HeadlessWindow* window = current();
  ASSERT_NE(window, nullptr);
  // The screen's frame (not its work area) less 15% on each side.
  EXPECT_EQ(window->frame(), (Rect{288, 162, 1344, 756}));
  EXPECT_EQ(window->title(), "Tidewell");
  EXPECT_TRUE(window->style().titled);
  EXPECT_TRUE(window->style().resizable);
  EXPECT_FALSE(window->style().closable);
  EXPECT_EQ(window->minSize(), (Size{400, 300}));
  EXPECT_EQ(window->backgroundColour(), preferences.normalWindowBackgroundColour());
  EXPECT_EQ(window->level(), kNormalWindowLevel);
  EXPECT_FALSE(window->ignoresMouseEvents());
  EXPECT_TRUE(window->isKey());
  EXPECT_EQ(window->contentView(), modes.myView());
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 0);
  // The fallback of -1 keeps a missing value apart from a stored 0.
  EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(-1), 0);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 0}));
  // The frame is kept under "Tidewell" as a rectangle text.
  EXPECT_EQ(storedOnDisk("Tidewell").asString(), "{{288, 162}, {1344, 756}}");
}

TEST_F(WindowModesTest, StoredModesOpenTheirWindowOrTheNormalWindow) {
  struct Case {
    long long stored;
    int opened;  // -1: no window
    long long storedAfter;
  };
  // Modes 2 and 4 open as stored. Mode 6 opens nothing and stays stored, while the other numbers,
  // in range or not, open the normal window and are overwritten with 0.
  for (Case c : {Case{1, 0, 0}, Case{3, 0, 0}, Case{7, 0, 0}, Case{9, 0, 0}, Case{-1, 0, 0},
                 Case{5, 0, 0}, Case{2, 2, 2}, Case{4, 4, 4}, Case{6, -1, 6}}) {
    SCOPED_TRACE(c.stored);
    // The mode state is global and outlives each WindowModes, so without the reset a case could
    // see the mode of the one before, above all 6, which opens no window.
    WindowModeState::Global().reset();
    WindowModes fresh(windows, defaults, preferences, &model);
    defaults.setInteger(kFullScreenMode, c.stored);
    fresh.openDefaultWindow();
    EXPECT_EQ(WindowModeState::Global().currentWindowMode, c.opened);
    EXPECT_EQ(fresh.currentWindow() != nullptr, c.opened != -1);
    // The fallback is -100 because -1 is itself one of the stored values tried.
    EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(-100), c.storedAfter);
  }
}

TEST_F(WindowModesTest, StoredModeSixWithoutAStatusMenuOpensTheNormalWindowAndKeepsSix) {
  defaults.setInteger(kFullScreenMode, 6);
  // With false, mode 6 no longer means a start without a window. The running mode becomes 0 while
  // 6 stays on disk, so the two differ from here on.
  modes.openDefaultWindow(false);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 0);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(), 6);
}

TEST_F(WindowModesTest, ScreenSaverModeIsNeverStored) {
  // Mode 2 is opened first to put a known value on disk; had mode 5 been written, the check below
  // would find 5 instead of 2.
  modes.openWindowMode(2);
  modes.openWindowMode(5);
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 5);
  EXPECT_EQ(storedOnDisk(kFullScreenMode).asInteger(), 2);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(modes.transparent());
  // Mode 5 shares the transparent look with the desktop window but does not count as the desktop.
  EXPECT_FALSE(modes.desktop());
}

TEST_F(WindowModesTest, FullScreenFrameFollowsTheWorkAreaAndTheInset) {
  struct Case {
    const char* what;
    Rect visible;  // the work area of a 1920 x 1080 screen
    bool inset;
    int mode;
    Rect expected;
  };
  // y grows downwards, so a panel at the top raises the work area's y. The inset is 16 points: in
  // the first two cases it is taken from all four sides (1058 - 32 = 1026). In the other inset
  // cases the bottom edge stays put: 1050 - 16 = 1034, and 46 + 1034 = 1080 is the screen's
  // bottom.
  const Case cases[] = {
      {"no panel, inset", {0, 0, 1920, 1080}, true, 2, {16, 16, 1888, 1048}},
      {"22-point panel at the top, inset on all four sides",
       {0, 22, 1920, 1058},
       true,
       2,
       {16, 38, 1888, 1026}},
      {"30-point panel: only the top comes down",
       {0, 30, 1920, 1050},
       true,
       2,
       {16, 46, 1888, 1034}},
      {"panel at the top and a dock at the bottom",
       {0, 22, 1920, 1010},
       true,
       2,
       {16, 38, 1888, 994}},
      {"inset off", {0, 22, 1920, 1058}, false, 2, {0, 22, 1920, 1058}},
      {"screen-saver mode covers the whole screen",
       {0, 30, 1920, 1050},
       true,
       5,
       {16, 16, 1888, 1064}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setScreen({0, 0, 1920, 1080}, c.visible);
    defaults.setBool(kInsetDesktopWindow, c.inset);
    // The mode is set directly, without opening a window, because the frame is computed from the
    // global mode, the screens and the inset setting.
    WindowModeState::Global().currentWindowMode = c.mode;
    EXPECT_EQ(modes.fullScreenWindowFrame(), c.expected);
  }
}

TEST_F(WindowModesTest, DesktopScreenIsTheNumberedScreenOrTheLast) {
  Screen first{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, false};
  Screen second{{1920, 0, 1280, 1024}, {1920, 24, 1280, 1000}, false};
  Screen third{{3200, 0, 800, 600}, {3200, 0, 800, 600}, false};
  struct Case {
    std::vector<Screen> screens;
    long long index;
    Screen expected;
  };
  // An index outside the list, too large or negative, gives the last screen. The case with three
  // screens shows that 1 means the second one, since with two screens it is also the last.
  for (const Case& c : {Case{{first, second}, 0, first}, Case{{first, second}, 1, second},
                        Case{{first, second}, 5, second}, Case{{first, second}, -1, second},
                        Case{{first, second, third}, 1, second}, Case{{first}, 3, first}}) {
    windows.setScreens(c.screens);
    defaults.setInteger(kScreenOfFullScreenModes, c.index);
    EXPECT_EQ(modes.desktopScreen(), c.expected) << "index " << c.index;
  }
  // The desktop window covers the second screen's work area, full width.
  windows.setScreens({first, second});
  defaults.setInteger(kScreenOfFullScreenModes, 1);
  // Without the inset the window's frame must equal the work area, so the expected numbers are
  // those of `second` unchanged.
  defaults.setBool(kInsetDesktopWindow, false);
  modes.openWindowMode(2);
  EXPECT_EQ(current()->frame(), (Rect{1920, 24, 1280, 1000}));
}

TEST_F(WindowModesTest, DesktopModeMakesABorderlessClickThroughWindowAtTheDesktopLevel) {
  setScreen({0, 0, 1920, 1080}, {0, 22, 1920, 1058});
  modes.openWindowMode(2);
  HeadlessWindow* window = current();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->style().titled);
  EXPECT_EQ(window->level(), kDesktopWindowLevel);
  EXPECT_TRUE(window->ignoresMouseEvents());
  EXPECT_TRUE(window->staysInPlace());
  EXPECT_FALSE(window->hasShadow());
  // The alpha is 0, so the window itself paints nothing; the normal window's colour is kept apart
  // as the opaque fallback.
  EXPECT_EQ(window->backgroundColour(), Colour::rgb(0, 0, 0, 0));
  EXPECT_EQ(window->opaqueFallbackColour(), preferences.normalWindowBackgroundColour());
  EXPECT_EQ(window->frame(), (Rect{16, 38, 1888, 1026}));
  EXPECT_TRUE(modes.desktop());
  EXPECT_TRUE(modes.isOnDesktop());
  EXPECT_TRUE(modes.myView()->transparent());
  // The view's frame is relative to its window: the origin is 0, 0 and only the size, 1888 x 1026,
  // matches the window's frame.
  EXPECT_EQ(modes.myView()->frame(), (Rect{0, 0, 1888, 1026}));
  EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0}));

  // Choosing it again makes a new window.
  int made = windows.madeCount();
  modes.toggleFullScreenDesktopAction();
  // One more window was made but just one is left, so the old one was released. The normal
  // window's toggle behaves differently and keeps its window.
  EXPECT_EQ(windows.madeCount(), made + 1);
  EXPECT_EQ(windows.windows().size(), 1u);
  EXPECT_EQ(current()->level(), kDesktopWindowLevel);
}

TEST_F(WindowModesTest, SizedDesktopTakesTheNormalWindowsBackgroundAndEndsAtTheFullFrame) {
  setScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1080});
  // The saved frame is far from the full one, so the checks below can tell which of the two the
  // desktop window took and whether the saved text was overwritten.
  defaults.setString("Tidewell", "{{100, 120}, {800, 500}}");
  preferences.setNormalWindowOnDesktop(true);
  defaults.setColour(kNormalWindowBackground, Colour::rgb(0.2, 0.3, 0.4, 0.9));
  modes.openWindowMode(2);
  HeadlessWindow* window = current();
  EXPECT_EQ(window->frame(), (Rect{16, 16, 1888, 1048}));
  EXPECT_EQ(window->backgroundColour(), Colour::rgb(0.2, 0.3, 0.4, 0.9));
  EXPECT_EQ(modes.myView()->backgroundColour(), Colour::rgb(0.2, 0.3, 0.4, 0.9));
  EXPECT_TRUE(modes.myView()->sizedDesktop());
  // The desktop window never writes the normal window's frame.
  EXPECT_EQ(storedOnDisk("Tidewell").asString(), "{{100, 120}, {800, 500}}");
}

TEST_F(WindowModesTest, TheOneTimelineViewMovesFromWindowToWindow) {
  modes.openWindowMode(0);
  // The pointer is kept to prove identity: later modes must hand on this very view rather than
  // build another.
  TimelineView* view = modes.myView();
  modes.openWindowMode(2);
  EXPECT_EQ(modes.myView(), view);
  EXPECT_EQ(current()->contentView(), view);
  EXPECT_EQ(windows.windows().size(), 1u) << "the normal window is closed and released";
  EXPECT_EQ(windows.madeCount(), 2);
  modes.openWindowMode(4);
  EXPECT_EQ(modes.myView(), view) << "the view lives on while the list view is shown";
  // In list mode the view belongs to no window, yet it must stay alive, as the next switch to mode
  // 0 puts it back.
  EXPECT_EQ(view->window(), nullptr);
  modes.openWindowMode(0);
  EXPECT_EQ(current()->contentView(), view);
  EXPECT_FALSE(view->transparent());
}

TEST_F(WindowModesTest, ASavedFrameIsRestoredAndOneOffEveryScreenIsNot) {
  defaults.setString("Tidewell", "{{40, 50}, {700, 400}}");
  modes.openWindowMode(0);
  EXPECT_EQ(current()->frame(), (Rect{40, 50, 700, 400}));

  // Moving the window saves the new frame.
  current()->setFrame({60, 70, 800, 450}, true);
  EXPECT_EQ(storedOnDisk("Tidewell").asString(), "{{60, 70}, {800, 450}}");

  // A frame left on a monitor that is gone gives way to the computed one.
  defaults.setString("Tidewell", "{{5000, 3000}, {700, 400}}");
  // Opening mode 0 again must go by the stored text and not by the open window's 60, 70 frame. The
  // result is the 15% rule applied to a 1920 x 1080 screen, which this test does not set itself.
  modes.openWindowMode(0);
  EXPECT_EQ(current()->frame(), (Rect{288, 162, 1344, 756}));
}

TEST_F(WindowModesTest, ScreenChangesRefitTheDesktopWindowATenthOfASecondLater) {
  setScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1080});
  defaults.setBool(kInsetDesktopWindow, false);
  modes.openWindowMode(2);
  HeadlessWindow* window = current();
  // The shell's observer asks for performScreenChangedNotification; here it is called as the
  // delegate does, after the screens changed.
  setScreen({0, 0, 1920, 1080}, {0, 30, 1920, 1050});
  // New screens alone move nothing; the refit comes from the call below, and it changes this same
  // window instead of making another.
  EXPECT_EQ(window->frame(), (Rect{0, 0, 1920, 1080}));
  modes.performScreenChangedNotification();
  EXPECT_EQ(window->frame(), (Rect{0, 30, 1920, 1050}));

  // The normal window stays where it is.
  modes.openWindowMode(0);
  Rect before = current()->frame();
  setScreen({0, 0, 1280, 800}, {0, 0, 1280, 800});
  modes.performScreenChangedNotification();
  // The window stays even though it no longer fits: its right edge is at 288 + 1344 = 1632 on a
  // screen now 1280 wide.
  EXPECT_EQ(current()->frame(), before);
}

TEST_F(WindowModesTest, TogglesBringTheCurrentWindowForwardOrSwitch) {
  // With no window open the toggle opens one. The second call finds the normal window already
  // shown and activates it; it does not close it.
  modes.toggleNormalWindowAction();
  HeadlessWindow* normal = current();
  int activations = windows.activations();
  modes.toggleNormalWindowAction();
  EXPECT_EQ(current(), normal) << "the same window comes forward";
  EXPECT_GT(windows.activations(), activations);
  modes.toggleListView();
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 4);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 1}));
  // Despite the word desktop in its name, this action leads from the list view to the normal
  // window, mode 0.
  modes.toggleNormalWindowDesktopAction();
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 0);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 0}));
}

TEST_F(WindowModesTest, ListViewShowsTheRowsInTheirCalendarsColour) {
  modes.openWindowMode(4);
  ListViewWindow* list = modes.listViewWindow();
  ASSERT_NE(list, nullptr);
  auto* window = static_cast<HeadlessWindow*>(&list->window());
  EXPECT_EQ(modes.currentWindow(), window);
  EXPECT_EQ(window->frameAutosaveName(), "listViewWindow");
  EXPECT_TRUE(window->style().closable);
  auto& table = static_cast<HeadlessTableView&>(list->table());
  ASSERT_EQ(table.columns().size(), 3u);
  EXPECT_EQ(table.columns()[0].identifier, "timeLeft");
  EXPECT_EQ(table.columns()[1].identifier, "date");
  EXPECT_EQ(table.columns()[2].identifier, "title");

  // Nine tenths of a week ahead of two daily events: a dozen rows or so, each in the calendar's
  // colour.
  ASSERT_GE(table.numberOfRows(), 11);
  ASSERT_EQ(model.calendarsByOrder().size(), 1u);
  // Black is ruled out first, because rows that never got a colour could otherwise match.
  Colour calendarColour = model.calendarsByOrder()[0]->calendarColours()->todoTextColour();
  EXPECT_NE(calendarColour, Colour::rgb(0, 0, 0));
  // The row count checked above keeps this loop from passing on an empty table: 0.9 x 7 = 6.3 days
  // at two events a day make about 12.6 rows, so 11 leaves some room. Cells follow the column
  // order, with the title at index 2.
  for (int row = 0; row < table.numberOfRows(); ++row) {
    EXPECT_EQ(table.rowColour(row), calendarColour) << row;
    EXPECT_TRUE(table.row(row)[2] == "Stand-up" || table.row(row)[2] == "Review") << row;
    EXPECT_FALSE(table.row(row)[0].empty());
    EXPECT_FALSE(table.row(row)[1].empty());
  }
  // The rows renew themselves: a day later the table was reloaded.
  int reloads = table.reloadCount();
  // The renewals that fall due must run inside this call, since the count is read straight after
  // it.
  time.advance(86400);
  EXPECT_GT(table.reloadCount(), reloads);
}

TEST_F(WindowModesTest, TheTitleNoteTellsWhyTheStoreShowsNothing) {
  const std::string note =
      "The calendar store folder \"/gone\" (set by \"calendarStorePath\") does not exist.";
  // No window is open yet, so the note has to be remembered and added to the title of windows
  // opened later.
  modes.setTitleNote(note);
  modes.openWindowMode(0);
  EXPECT_EQ(current()->title(), "Tidewell \u2014 " + note);
  modes.openWindowMode(4);
  EXPECT_EQ(current()->title(), "Tidewell List \u2014 " + note);
  // The window open takes a new note at once (the Store tab set the sources up).
  modes.setTitleNote("");
  // An empty note takes the dash away too, leaving the bare title.
  EXPECT_EQ(current()->title(), "Tidewell List");
  modes.setTitleNote("demo calendars");
  EXPECT_EQ(current()->title(), "Tidewell List \u2014 demo calendars");
  modes.openWindowMode(0);
  EXPECT_EQ(current()->title(), "Tidewell \u2014 demo calendars");
  modes.setTitleNote("");
  EXPECT_EQ(current()->title(), "Tidewell");
}

TEST_F(WindowModesTest, TogglingTheListViewAHundredTimesLeavesAtMostOneRegisteredView) {
  std::size_t pendingAfterFirst = 0;
  // The timeline view stays registered for the run once made; list views come and go.
  auto listViews = [this] {
    const auto& views = model.myViewArray();
    return std::count_if(views.begin(), views.end(), [this](DataModelView* view) {
      return view != static_cast<DataModelView*>(modes.myView());
    });
  };
  for (int i = 0; i < 100; ++i) {
    modes.openWindowMode(4);
    ASSERT_EQ(listViews(), 1);
    // Even rounds go to the desktop window and odd ones to the normal window, so the list view is
    // left in both directions.
    modes.openWindowMode(i % 2 ? 0 : 2);
    ASSERT_EQ(listViews(), 0);
    ASSERT_EQ(model.myViewArray().size(), 1u);
    // The baseline is taken in mode 2, but the last round, i = 99, ends in mode 0. The comparison
    // below therefore also needs both modes to leave the same number of callouts pending.
    if (i == 0) pendingAfterFirst = CalloutQueue::pendingCount();
  }
  // Every controller took its pending renewals with it.
  EXPECT_EQ(CalloutQueue::pendingCount(), pendingAfterFirst);
  time.advance(10);
  EXPECT_EQ(windows.windows().size(), 1u);
}

TEST_F(WindowModesTest, ClosingTheListViewByHandDeregistersItAndKeepsTheMode) {
  modes.openWindowMode(4);
  Window& window = modes.listViewWindow()->window();
  ASSERT_EQ(model.myViewArray().size(), 1u);
  // Counted while the list view is open, so that the drop after closing shows its observers are
  // gone.
  std::size_t observers = NotificationCenter::Global().observerCount();

  window.close();  // the close button
  EXPECT_EQ(model.myViewArray().size(), 0u);
  EXPECT_LT(NotificationCenter::Global().observerCount(), observers);
  EXPECT_EQ(modes.currentWindow(), nullptr);
  // Mode 4 without a window is a valid state, so toggleListView cannot go by the mode alone, or it
  // would find nothing left to do.
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 4);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 1}));
  time.advance(1);  // the closed window is released on the next turn of the loop
  EXPECT_TRUE(windows.windows().empty());

  // The menu opens it again.
  modes.toggleListView();
  ASSERT_NE(modes.listViewWindow(), nullptr);
  EXPECT_EQ(model.myViewArray().size(), 1u);
}

TEST_F(WindowModesTest, BringForwardOpensTheNormalWindowWhenNoneIsShown) {
  defaults.setInteger(kFullScreenMode, 6);
  modes.openDefaultWindow();
  EXPECT_EQ(modes.currentWindow(), nullptr);
  modes.bringForward();
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(WindowModeState::Global().currentWindowMode, 0);
  HeadlessWindow* normal = current();
  // Now that a window is shown, a second call must keep it and not open another.
  modes.bringForward();
  EXPECT_EQ(current(), normal);
}

TEST_F(WindowModesTest, LeavingTheScreenSaverModeOpensTheNormalWindowBehind) {
  // The saved mode is set by hand in place of a real pass through mode 5. With it set, the normal
  // window is ordered to the back once and does not become key, whereas on a first run it does.
  WindowModeState::Global().savedWindowMode = 0;
  modes.openWindowMode(0);
  EXPECT_EQ(current()->orderBackCount(), 1);
  EXPECT_FALSE(current()->isKey());
}

}  // namespace
}  // namespace tw::test
