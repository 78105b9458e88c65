// Mouse and keys through the GTK host on an X server of the test's own: what a view receives for
// real presses, drags, double clicks and keys (XTEST), the right click's menu and the
// resign-active notification.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <chrono>
#include <thread>
#include <vector>

#include "backends/gtk/GtkWindowService.h"
#include "base/DefaultsStore.h"
#include "base/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Probe.h"
#include "tests/support/XTestSession.h"
#include "ui/Menu.h"
#include "ui/TrackingRectOwner.h"
#include "ui/View.h"

// X11 last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace tw::test {
namespace {

// Stores what the host delivers so that a test can pump the main loop first and compare
// afterwards. The lists grow until a test clears them; presses, drags and releases share one list,
// which keeps their order relative to each other.
class RecordingView : public View {
 public:
  using View::View;
  bool acceptsFirstMouse(const MouseEvent&) override { return true; }
  void mouseDown(const MouseEvent& event) override { mouse.push_back(event); }
  void mouseDragged(const MouseEvent& event) override { mouse.push_back(event); }
  void mouseUp(const MouseEvent& event) override { mouse.push_back(event); }
  bool keyDown(const KeyEvent& event) override {
    keys.push_back(event);
    return true;
  }
  // Reads cursorAreas afresh at each call, so a test changes the list first and then calls
  // invalidateCursorRects to have it taken up.
  void resetCursorRects() override {
    for (const CursorRect& area : cursorAreas) cursors().addCursorRect(area.rect, area.cursor);
  }
  // The mouse events of one kind, in order.
  std::vector<MouseEvent> of(MouseEventType type) const {
    std::vector<MouseEvent> found;
    for (const MouseEvent& event : mouse)
      if (event.type == type) found.push_back(event);
    return found;
  }
  void setAnimationsEnabled(bool enabled) override { animations.push_back(enabled); }
  std::vector<MouseEvent> mouse;
  std::vector<KeyEvent> keys;
  std::vector<bool> animations;
  std::vector<CursorRect> cursorAreas;
};

struct CrossingRecorder : TrackingRectOwner {
  void mouseEntered() override { ++entered; }
  void mouseExited() override { ++exited; }
  int entered = 0, exited = 0;
};

// The name of the cursor the X server shows (as the cursor theme named it), or "".
std::string shownCursorName(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  // The name lies in the memory of the image, so it is copied before XFree gives that memory back.
  // A missing image and a missing name both end as "".
  std::string name = image && image->name ? image->name : "";
  if (image) XFree(image);
  return name;
}

// Runs GTK's main loop until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // FALSE keeps the iteration from blocking when no event is ready; otherwise a quiet display
    // could hold the loop past its deadline. Everything ready is dispatched before the condition
    // is looked at.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look, for a condition that came true during the final sleep. With a condition that is
  // always false the function is a plain wait that keeps GTK running: 0.3 gives it about 300 ms.
  return condition();
}

// GTK shows a menu in a popup toplevel of its own, so the search goes through the toplevels.
// Tooltips are popups too, hence the check of the child, and a menu that was closed may keep its
// toplevel, hence the check that it is mapped.
bool popUpMenuShown() {
  bool shown = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* entry = windows; entry; entry = entry->next) {
    GtkWindow* window = GTK_WINDOW(entry->data);
    if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP &&
        gtk_widget_get_mapped(GTK_WIDGET(window)) &&
        GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(window))))
      shown = true;
  }
  // Frees the list alone; the windows in it still belong to GTK.
  g_list_free(windows);
  return shown;
}

// Each test gets a fresh service, view and 400 by 300 window, while the X session and GTK's
// display are shared. Pointer positions are given in screen coordinates, y downward, and are
// worked out from the window's frame.
class ViewInputTest : public ::testing::Test {
 protected:
  // GTK keeps its display for the whole process: one X session serves every test here, and GTK
  // lets go of it before the server ends.
  static void SetUpTestSuite() {
    session_ = new XTestSession(1024, 768);
    if (!session_->ok()) return;
    // Both variables must be set before gtk_init_check, which reads them to open the display. The
    // x11 backend is forced because XTEST input reaches X clients, and GDK might otherwise pick
    // Wayland.
    ScopedEnv display("DISPLAY", session_->displayName());
    ScopedEnv backend("GDK_BACKEND", "x11");
    gtkReady_ = gtk_init_check(nullptr, nullptr);
    // GTK was started through its C call, which knows nothing of gtkmm, so gtkmm's wrapper types
    // are registered here.
    if (gtkReady_) Gtk::Main::init_gtkmm_internals();
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  // Dereferences session_, which holds because gtest runs SetUpTestSuite before it constructs the
  // first fixture.
  ViewInputTest() : session(*session_), probe(session.display()) {}

  void SetUp() override {
    // A fatal failure here skips the test's body but not TearDown, which therefore has to cope
    // with a window that was never made.
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_TRUE(gtkReady_) << "GTK could not open " << session.displayName();
    service = std::make_unique<GtkWindowService>(defaults);
    window = service->makeWindow({100, 100, 400, 300}, WindowStyle{true, false, true, true});
    window->setContentView(&view);
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(
        pumpUntil([&] { return window->frame().width == 400 && view.frame().height == 300; }, 5));
    pumpUntil([] { return false; }, 0.3);  // let the window manager settle
    // Read only after the wait, as the window manager may have moved the window from the place
    // asked for; the tests add their offsets to this frame.
    frame = window->frame();
  }
  void TearDown() override {
    // The view is a member of the fixture and outlives the window, so it is detached first. The
    // window then goes before the service that made it, and the last pump lets GTK work off the
    // closing before the next test.
    if (window) window->setContentView(nullptr);
    window.reset();
    service.reset();
    pumpUntil([] { return false; }, 0.1);
  }

  // The motion comes first so that the button goes down at (x, y); -1 stands for the screen the
  // pointer is on. Xlib only buffers these requests, so without the flush the server might not see
  // them while the test waits.
  void press(int button, int x, int y) {
    XTestFakeMotionEvent(session.display(), -1, x, y, CurrentTime);
    XTestFakeButtonEvent(session.display(), button, True, CurrentTime);
    XFlush(session.display());
  }
  void release(int button) {
    XTestFakeButtonEvent(session.display(), button, False, CurrentTime);
    XFlush(session.display());
  }
  void moveTo(int x, int y) {
    XTestFakeMotionEvent(session.display(), -1, x, y, CurrentTime);
    XFlush(session.display());
  }
  // XTEST takes key codes, so the symbol is looked up in the server's keymap. No modifier is
  // pressed, so only symbols on a key's unshifted level come out as asked.
  void typeKey(KeySym key) {
    KeyCode code = XKeysymToKeycode(session.display(), key);
    XTestFakeKeyEvent(session.display(), code, True, CurrentTime);
    XTestFakeKeyEvent(session.display(), code, False, CurrentTime);
    XFlush(session.display());
  }

  static inline XTestSession* session_ = nullptr;
  static inline bool gtkReady_ = false;
  TempDir temp;
  // Members are initialised in this order: session has to precede probe, which is built from its
  // display, and temp precedes defaults, which needs a path in it.
  XTestSession& session;
  X11Probe probe;
  DefaultsStore defaults{temp.file("preferences.plist")};
  std::unique_ptr<GtkWindowService> service;
  RecordingView view{Rect{0, 0, 400, 300}};
  std::unique_ptr<Window> window;
  Rect frame;
};

// The desktop's wish for fewer animations reaches the view when it is shown and as it changes.
TEST_F(ViewInputTest, TheViewHearsWhetherTheDesktopWantsAnimations) {
  ASSERT_FALSE(view.animations.empty());
  EXPECT_TRUE(view.animations.back()) << "GTK's default";
  GtkSettings* settings = gtk_settings_get_default();
  // g_object_set notifies its listeners before it returns, so the next line can look at the view
  // without pumping.
  g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
  EXPECT_FALSE(view.animations.back());
  // The settings object is shared by the whole process, so this also puts the default back for the
  // tests that follow.
  g_object_set(settings, "gtk-enable-animations", TRUE, nullptr);
  EXPECT_TRUE(view.animations.back());
}

TEST_F(ViewInputTest, ClicksDragsAndDoubleClicksArriveInTheViewsBottomLeftCoordinates) {
  view.setAutoresizesWithHost(true);
  int x = static_cast<int>(frame.x) + 50, y = static_cast<int>(frame.y) + 20;
  press(1, x, y);
  moveTo(x + 30, y + 10);
  release(1);
  // The release is the last event sent, so once it has arrived the press and the drag before it
  // have arrived too.
  ASSERT_TRUE(pumpUntil([&] { return !view.of(MouseEventType::LeftMouseUp).empty(); }, 5));
  auto down = view.of(MouseEventType::LeftMouseDown);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_NEAR(down[0].location.x, 50, 1);
  EXPECT_NEAR(down[0].location.y, 300 - 20, 1) << "origin at the bottom left, y upward";
  EXPECT_EQ(down[0].clickCount, 1);
  EXPECT_EQ(down[0].button, MouseButton::Left);
  auto drags = view.of(MouseEventType::LeftMouseDragged);
  ASSERT_FALSE(drags.empty());
  EXPECT_NEAR(drags.back().location.x, 80, 1);
  // The pointer ended 20 + 10 = 30 below the top edge, which is 270 from the bottom.
  EXPECT_NEAR(drags.back().location.y, 300 - 30, 1);
  auto up = view.of(MouseEventType::LeftMouseUp);
  EXPECT_NEAR(up[0].location.x, 80, 1);
  EXPECT_FALSE(up[0].grabLost);

  view.mouse.clear();
  // Without the pause the first press below, at the same spot as the earlier one, could count as
  // its second click.
  pumpUntil([] { return false; }, 0.6);  // past the double-click time
  // The two clicks go to the server together: flushed one by one, a loaded machine may part
  // them by more than the double-click time.
  for (int i = 0; i < 2; ++i) {
    XTestFakeMotionEvent(session.display(), -1, x, y, CurrentTime);
    XTestFakeButtonEvent(session.display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(session.display(), 1, False, CurrentTime);
  }
  XFlush(session.display());
  ASSERT_TRUE(pumpUntil([&] { return view.of(MouseEventType::LeftMouseUp).size() == 2; }, 5));
  // For a double click GDK sends two ordinary presses and an extra double-press event; the view
  // must see two presses, counted 1 and 2.
  down = view.of(MouseEventType::LeftMouseDown);
  ASSERT_EQ(down.size(), 2u) << "GDK's double press is not handed on as a third press";
  EXPECT_EQ(down[0].clickCount, 1);
  EXPECT_EQ(down[1].clickCount, 2);
}

TEST_F(ViewInputTest, TrackingRectanglesSeeCrossingsAndCursorRectanglesShowTheThemesCursors) {
  view.setAutoresizesWithHost(true);
  // The second area lies inside the first, so at (195, 5) both apply and the one added later is
  // expected to show.
  view.cursorAreas = {{{0, 0, 200, 150}, Cursor::OpenHand},
                      {{190, 0, 10, 10}, Cursor::SouthEastResize}};
  view.invalidateCursorRects();
  CrossingRecorder owner;
  int tag = view.cursors().addTrackingRect({0, 0, 200, 150}, owner, false);
  int left = static_cast<int>(frame.x), top = static_cast<int>(frame.y);
  auto cursorBecomes = [&](const std::string& name) {
    return pumpUntil([&] { return shownCursorName(session.display()) == name; }, 5);
  };

  moveTo(left + 300, top + 50);  // view (300, 250): in no rectangle
  // The pointer has to be known to be outside first, so that the next move is a real crossing into
  // the rectangle.
  ASSERT_TRUE(pumpUntil([&] { return view.cursors().pointerLocation().has_value(); }, 5));
  EXPECT_NE(shownCursorName(session.display()), "grab");
  moveTo(left + 50, top + 250);  // view (50, 50)
  EXPECT_TRUE(pumpUntil([&] { return owner.entered == 1; }, 5));
  EXPECT_TRUE(cursorBecomes("grab")) << shownCursorName(session.display());
  moveTo(left + 195, top + 295);  // view (195, 5): the resize corner
  EXPECT_TRUE(cursorBecomes("se-resize")) << shownCursorName(session.display());
  // The pushed cursor goes before the rectangle's while the pointer rests at (195, 5); popping it
  // brings the rectangle's cursor back.
  view.cursors().pushCursor(Cursor::ClosedHand);  // a drag in progress
  view.invalidateCursorRects();
  EXPECT_TRUE(cursorBecomes("grabbing")) << shownCursorName(session.display());
  view.cursors().popCursor();
  view.invalidateCursorRects();
  EXPECT_TRUE(cursorBecomes("se-resize")) << shownCursorName(session.display());

  moveTo(left + 50, top + 50);  // view (50, 250): out of the tracking rectangle
  EXPECT_TRUE(pumpUntil([&] { return owner.exited == 1; }, 5));
  // The move from (50, 50) to (195, 5) stayed inside the tracking rectangle, so it added no second
  // entry.
  EXPECT_EQ(owner.entered, 1);
  auto pointer = view.pointerLocation();  // read from the server, outside the event stream
  ASSERT_TRUE(pointer);
  EXPECT_NEAR(pointer->x, 50, 1);
  EXPECT_NEAR(pointer->y, 250, 1);
  // The owner is a local of this test while the view lives on in the fixture, so the rectangle
  // must go before the owner does.
  view.cursors().removeTrackingRect(tag);
  view.cursorAreas.clear();
  view.invalidateCursorRects();
}

TEST_F(ViewInputTest, ARightClickPopsUpTheWindowsMenuAndKeysGoToTheApplicationFirst) {
  Menu menu;
  int chosen = 0;
  menu.addItem("Normal Window", [&] { ++chosen; });
  window->setContextMenu(&menu);
  press(3, static_cast<int>(frame.x) + 200, static_cast<int>(frame.y) + 150);
  release(3);
  EXPECT_TRUE(pumpUntil(popUpMenuShown, 5));
  EXPECT_TRUE(view.mouse.empty()) << "the right button is the window's";
  typeKey(XK_Escape);
  // An open menu grabs the keyboard, so it has to be gone before the keys below are typed.
  EXPECT_TRUE(pumpUntil([] { return !popUpMenuShown(); }, 5));

  int applicationKeys = 0;
  // True keeps the key for the application, false lets it go on to the view.
  service->setKeyHandler([&](const KeyEvent& event) {
    if (event.keySymbol != kKeyEscape) return false;
    ++applicationKeys;
    return true;
  });
  window->makeKeyAndOrderFront();
  pumpUntil([] { return false; }, 0.3);
  typeKey(XK_a);
  typeKey(XK_Escape);
  ASSERT_TRUE(pumpUntil([&] { return applicationKeys == 1 && !view.keys.empty(); }, 5))
      << applicationKeys << " " << view.keys.size();
  // The list was not cleared since the test began, so this also shows that the Escape that closed
  // the menu did not reach the view.
  EXPECT_EQ(view.keys.size(), 1u) << "Escape was the application's";
  EXPECT_EQ(view.keys[0].keySymbol, static_cast<std::uint32_t>('a'));
  // The handler refers to a local counter and the window to a local menu, so both are taken back
  // before the test returns.
  service->setKeyHandler({});
  window->setContextMenu(nullptr);
}

TEST_F(ViewInputTest, LosingTheFocusToAnotherProgramPostsResignActive) {
  int resigned = 0;
  NotificationCenter::Global().addObserver(this, kApplicationDidResignActiveNotification,
                                           [&](const Notification&) { ++resigned; });
  XWindow other = probe.makeWindow({600, 400, 200, 150}, false, "another program");
  // Gives the window manager time to take in the new window before it is activated.
  pumpUntil([] { return false; }, 0.3);
  probe.activate(other);
  EXPECT_TRUE(pumpUntil([&] { return resigned == 1; }, 5));
  // The observer writes to a local, so it must not stay registered in the global center after the
  // test.
  NotificationCenter::Global().removeObserver(this);
}

}  // namespace
}  // namespace tw::test
