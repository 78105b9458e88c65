/*
 * Builds and replaces the window that shows the timeline or the list, according to a numeric mode.
 * A switch goes through openWindowMode, which closes the current window, records the mode and
 * calls one of three open methods. The normal and full-screen windows share a single timeline
 * view, made on first use and moved between them, while the list has a window object of its own. A
 * closing window reports back through a call-back that parks it, and it is destroyed later, by the
 * next switch or the run loop. The mode itself sits in the process-wide WindowModeState, which the
 * frame calculation reads.
 */
#include "shell/WindowModes.h"

#include <cmath>

#include "base/DefaultsStore.h"
#include "base/RunLoop.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "shell/ListViewWindow.h"
#include "shell/WindowModeState.h"
#include "timeline/TimelineView.h"
#include "timeline/TimelineViewPanels.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

// The key under which the pending release is scheduled, so that scheduleRelease can cancel that
// one alone.
constexpr Selector kReleaseClosedWindows = "releaseClosedWindows";

// NSIntegralRect: the smallest rectangle of whole points that holds the rectangle.
Rect integralRect(double x, double y, double width, double height) {
  // The edges are rounded, not the size: x 10.5 with width 20.2 spans 10.5 to 30.7, which becomes
  // 10 to 31, so the width is 21.
  double left = std::floor(x), top = std::floor(y);
  double right = std::ceil(x + width), bottom = std::ceil(y + height);
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
          static_cast<float>(bottom - top)};
}

// 6 is missing because only openDefaultWindow gives it a meaning; passed to openWindowMode it
// opens mode 0 like any other unlisted number.
bool isAcceptedMode(int mode) {
  return mode == 0 || mode == 2 || mode == 4 || mode == 5;
}

}  // namespace

WindowModes::WindowModes(WindowService& windows, DefaultsStore& defaults, Preferences& preferences,
                         DataModel* model)
    : windows_(windows), defaults_(defaults), preferences_(preferences), model_(model) {}

// The scheduled release captures this, so it must be cancelled before the members go. Clearing the
// delegate keeps the window from reporting to an object that is being torn down.
WindowModes::~WindowModes() {
  RunLoop::Global().cancelPerform(this);
  if (window_) window_->setDelegate(nullptr);
  currentWindow_ = nullptr;
}

// Sets no ticks itself: they change at the next openWindowMode, so the items should be in place
// before the first window opens.
void WindowModes::setMenuItems(MenuItem* normal, MenuItem* desktop, MenuItem* list) {
  normalMenuItem_ = normal;
  desktopMenuItem_ = desktop;
  listMenuItem_ = list;
}

// The pointer is kept as well as passed on, because each window opened later takes its menu from
// contextMenu_.
void WindowModes::setContextMenu(Menu* menu) {
  contextMenu_ = menu;
  if (window_) window_->setContextMenu(menu);
  if (listWindow_) listWindow_->window().setContextMenu(menu);
}

void WindowModes::openDefaultWindow(bool noWindowAllowed) {
  long long stored = defaults_.integerForKey(kFullScreenMode);
  // The range is tested on the wide value, before the cast. Narrowed first, a stored 4294967298
  // (2^32 + 2) would typically come out as 2 and pass for the desktop mode.
  int mode = stored < 0 || stored > 7 ? 0 : static_cast<int>(stored);
  // The screen-saver mode is entered only over a running screen saver: a stored 5 (never written
  // by Tidewell) would cover the screen with a window that nothing takes away.
  if (mode == 5) mode = 0;
  if (mode == 6) {
    if (noWindowAllowed) return;
    // No status menu to reach Tidewell by: show the normal window, and keep the user's choice
    // for a start where the panel is there.
    openWindowMode(0, false);
    return;
  }
  // Stores the mode again, so a stored value that fell back to 0 above, or that openWindowMode
  // does not accept (1, 3 or 7), is replaced by 0.
  openWindowMode(mode);
}

void WindowModes::openWindowMode(int mode, bool store) {
  // Done first, so that the ticks, the shared state and the stored value all agree on the mode
  // really opened: a request for 7 ticks the normal item and stores 0.
  if (!isAcceptedMode(mode)) mode = 0;
  if (normalMenuItem_) normalMenuItem_->setState(mode == 0 ? 1 : 0);
  if (desktopMenuItem_) desktopMenuItem_->setState(mode == 2 ? 1 : 0);
  if (listMenuItem_) listMenuItem_->setState(mode == 4 ? 1 : 0);

  if (currentWindow_) currentWindow_->close();  // windowWillClose clears currentWindow_
  releaseClosedWindows();

  // Must come before the window is opened: fullScreenWindowFrame reads this mode to choose between
  // the whole screen and its visible part.
  WindowModeState::Global().currentWindowMode = mode;
  if (mode != 5 && store) defaults_.setInteger(kFullScreenMode, mode);

  // Set before the open methods run, since setWindowLevel uses desktop_ to pick the level and the
  // click-through. Mode 2 alone turns it on again.
  desktop_ = false;
  switch (mode) {
    case 0:
      transparent_ = false;
      openNormalWindow();
      break;
    case 2:
      desktop_ = true;
      transparent_ = true;
      openFullScreenWindow();
      break;
    case 4:
      transparent_ = false;
      openListWindow();
      break;
    case 5:
      transparent_ = true;
      openFullScreenWindow();
      break;
  }
  // The view outlives the switch and would otherwise keep the transparency of the previous mode;
  // openNormalWindow does not set it.
  if (myView_) myView_->setTransparent(transparent_);
}

void WindowModes::openNormalWindow() {
  Rect screen = windows_.mainScreen().frame;
  // Takes 15% off each side, leaving 70% of the screen: on 1920 x 1080 the insets are 288 and 162
  // and the content is 1344 x 756.
  double insetX = screen.width * 0.3 / 2, insetY = screen.height * 0.3 / 2;
  Rect content = integralRect(screen.x + insetX, screen.y + insetY, screen.width - 2 * insetX,
                              screen.height - 2 * insetY);
  // Titled, miniaturizable and resizable, without a close button.
  auto window = windows_.makeWindow(content, WindowStyle{true, false, true, true});
  window->setFrameAutosaveName(kNormalWindowAutosaveName);
  window->setTitle(titled("Tidewell"));
  window->setDelegate(this);
  Colour background = preferences_.normalWindowBackgroundColour();
  window->setBackgroundColour(background);
  window->setOpaqueFallbackColour(background.withAlpha(1));
  window->setMinSize({400, 300});
  window->setOpaque(false);
  window->setContextMenu(contextMenu_);
  window->setContentView(&makeNormalContentViewInRect(window->frame()));
  windows_.activateIgnoringOtherApps();
  if (WindowModeState::Global().savedWindowMode != -1)
    window->orderBack();  // the screen-saver mode is being left
  else
    window->makeKeyAndOrderFront();
  adopt(std::move(window));
}

void WindowModes::openFullScreenWindow() {
  Rect frame = fullScreenWindowFrame();
  auto window = windows_.makeWindow(frame, WindowStyle::borderless());
  bool sized = preferences_.normalWindowOnDesktop();
  if (sized) window->setFrameUsingName(kNormalWindowAutosaveName, true);
  // Ownership passes to window_ in adopt, which must come before setWindowLevel and
  // setIgnoreExpose because both act on currentWindow_. The raw pointer serves for the rest of the
  // set-up.
  Window* made = window.get();
  adopt(std::move(window));
  setWindowLevel();
  Colour clear = Colour::rgb(0, 0, 0, 0);
  Colour background = preferences_.normalWindowBackgroundColour();
  made->setBackgroundColour(clear);
  made->setOpaqueFallbackColour(background.withAlpha(1));
  made->setAlphaValue(1.0);
  made->setOpaque(false);
  made->setHasShadow(false);
  made->setContextMenu(contextMenu_);
  made->setContentView(&makeNormalContentViewInRect(made->frame()));
  made->setDelegate(this);
  myView_->setTransparent(transparent_);
  // The window's own background stays clear in both cases; with the sized setting on, the view
  // paints the user's colour instead.
  myView_->setBackgroundColour(sized ? background : clear);
  if (sized) myView_->setSizedDesktop(true);
  setIgnoreExpose();
  made->makeKeyAndOrderFront();
  made->setFrame(frame, true);
}

// The window belongs to listWindow_ and not to window_, so this path skips adopt and sets
// currentWindow_ itself. Its closing arrives through the call-back given here, in
// listWindowClosed, rather than in windowWillClose.
void WindowModes::openListWindow() {
  listWindow_ = std::make_unique<ListViewWindow>(
      windows_, model_, &preferences_,
      [this](ListViewWindow& window) { listWindowClosed(window); });
  listWindow_->setDoubleClickServices(doubleClickServices_);
  Window& window = listWindow_->window();
  window.setTitle(titled(window.title()));
  listWindow_->setCloseRequested([this] {
    if (closeQuits_) closeQuits_();
  });
  window.setContextMenu(contextMenu_);
  if (WindowModeState::Global().savedWindowMode != -1)
    window.orderBack();
  else
    window.makeKeyAndOrderFront();
  currentWindow_ = &window;
}

// The rectangle matters only on the first call, and of it only the width and height, as the view
// starts at 0, 0. On later calls the view leaves its old window before it is returned, so that two
// windows never hold it.
TimelineView& WindowModes::makeNormalContentViewInRect(const Rect& rect) {
  if (myView_) {
    if (Window* window = myView_->window()) window->setContentView(nullptr);
    return *myView_;
  }
  TimelineViewServices services{model_, &preferences_, windows_.textLayout(), windows_.imageInfo()};
  services.imageDecoder = windows_.imageDecoder();
  services.decodePhotosInBackground = true;
  myView_ = std::make_unique<TimelineView>(Rect{0, 0, rect.width, rect.height}, nullptr, services);
  myView_->setAutoresizesWithHost(true);
  myView_->setPanels(std::make_unique<TimelineViewPanels>(*myView_));
  myView_->setDoubleClickServices(doubleClickServices_);
  return *myView_;
}

// The copy kept here goes to the timeline view when it is made and to each new list window.
void WindowModes::setDoubleClickServices(DoubleClickServices services) {
  doubleClickServices_ = std::move(services);
  if (myView_) myView_->setDoubleClickServices(doubleClickServices_);
  if (listWindow_) listWindow_->setDoubleClickServices(doubleClickServices_);
}

Screen WindowModes::desktopScreen() const {
  auto screens = windows_.screens();
  if (screens.empty()) return Screen{};
  // Taken as an unsigned number, so a negative index gives the last screen too.
  auto index = static_cast<unsigned long long>(defaults_.integerForKey(kScreenOfFullScreenModes));
  // With two screens, 0 gives the first, while 1, 5 and -1 all give the last. The empty list was
  // handled above, so size() - 1 cannot wrap round.
  if (index < screens.size() - 1) return screens[index];
  return screens.back();
}

// Outside mode 5 only the vertical extent follows the visible frame; x and width stay those of the
// whole screen.
Rect WindowModes::fullScreenWindowFrame() const {
  Screen screen = desktopScreen();
  Rect frame = screen.frame;
  if (WindowModeState::Global().currentWindowMode != 5) {
    frame.y = screen.visibleFrame.y;
    frame.height = screen.visibleFrame.height;
  }
  if (defaults_.boolForKey(kInsetDesktopWindow)) {
    float inset = defaults_.floatForKey(kInsetDesktopWindowValue);
    frame.x += inset;
    frame.width -= 2 * inset;
    // Desktop coordinates grow downward: the top comes down by moving y.
    if (screen.frame.height - screen.visibleFrame.height >= 30) {
      // The bottom edge stays where it was. With a screen 1080 high, a visible part from y 30 with
      // height 1050 and an inset of 20, y becomes 50 and the height 1030, still ending at 1080.
      frame.y += inset;
      frame.height -= inset;
    } else {
      // Here both edges move in: y 0 and height 1080 with an inset of 20 become 20 and 1040.
      frame.y += inset;
      frame.height -= 2 * inset;
    }
  }
  return frame;
}

void WindowModes::setWindowLevel() {
  if (!currentWindow_) return;
  if (desktop_) {
    // Nothing here turns click-through off again, because each mode switch makes a new window.
    // Mode 5 has desktop_ false, so it gets the normal level and keeps its mouse events.
    setCurrentWindowCanClickThrough(true);
    currentWindow_->setLevel(kDesktopWindowLevel);
  } else {
    currentWindow_->setLevel(kNormalWindowLevel);
  }
}

void WindowModes::setCurrentWindowCanClickThrough(bool flag) {
  if (currentWindow_) currentWindow_->setIgnoresMouseEvents(flag);
}

void WindowModes::setIgnoreExpose() {
  if (currentWindow_) currentWindow_->setStaysInPlace(true);
}

// Runs inside the window's own close(), so the window must not be destroyed here. It is parked in
// closedWindows_, which leaves window_ empty, and freed once the call has returned.
void WindowModes::windowWillClose(Window& window) {
  if (&window == currentWindow_) currentWindow_ = nullptr;
  if (window_.get() == &window) {
    closedWindows_.push_back(std::move(window_));
    scheduleRelease();
  }
}

void WindowModes::setTitleNote(std::string note) {
  const std::string oldSuffix = titleNote_.empty() ? "" : " \u2014 " + titleNote_;
  titleNote_ = std::move(note);
  auto retitle = [&](Window& window) {
    std::string title = window.title();
    if (!oldSuffix.empty() && title.size() >= oldSuffix.size() &&
        title.compare(title.size() - oldSuffix.size(), oldSuffix.size(), oldSuffix) == 0)
      title.erase(title.size() - oldSuffix.size());
    window.setTitle(titled(title));
  };
  if (window_) retitle(*window_);
  if (listWindow_) retitle(listWindow_->window());
}

std::string WindowModes::titled(const std::string& title) const {
  return titleNote_.empty() ? title : title + " \u2014 " + titleNote_;
}

// The window is not closed here: the request either quits or, with no closeQuits_ set, has no
// effect in this method.
void WindowModes::windowCloseRequested(Window& window) {
  if (&window == window_.get() && closeQuits_) closeQuits_();
}

// The list view's counterpart of windowWillClose: the object is still in use by its caller, so it
// is parked too.
void WindowModes::listWindowClosed(ListViewWindow& window) {
  if (&window.window() == currentWindow_) currentWindow_ = nullptr;
  if (listWindow_.get() == &window) {
    closedListWindows_.push_back(std::move(listWindow_));
    scheduleRelease();
  }
}

void WindowModes::adopt(std::unique_ptr<Window> window) {
  if (window_) {
    // A window of an earlier mode that was not closed through the mode switch.
    window_->close();
    releaseClosedWindows();
  }
  window_ = std::move(window);
  currentWindow_ = window_.get();
}

void WindowModes::scheduleRelease() {
  // Several closes in one turn leave a single pending release. The delay of 0 still goes through
  // the run loop, so the release runs after the closing call-back has unwound.
  RunLoop::Global().cancelPerform(this, kReleaseClosedWindows);
  RunLoop::Global().performAfterDelay(this, kReleaseClosedWindows, 0,
                                      [this] { releaseClosedWindows(); });
}

void WindowModes::releaseClosedWindows() {
  // Moved to locals first, so a call-back during destruction that parks another window adds to the
  // emptied members and not to a vector being destroyed. The clear() calls are needed because a
  // moved-from vector has no guaranteed contents.
  auto windows = std::move(closedWindows_);
  auto lists = std::move(closedListWindows_);
  closedWindows_.clear();
  closedListWindows_.clear();
  // Destroyed here, outside any window's own call-backs.
}

bool WindowModes::isOnDesktop() const {
  return desktop_ && WindowModeState::Global().hotkeyWindow == nullptr;
}

bool WindowModes::isFullScreenViewShown() const {
  return WindowModeState::Global().hotkeyWindow != nullptr;
}

// Never closes anything when the mode is already on: the window just comes forward, without being
// rebuilt.
void WindowModes::toggle(int mode) {
  if (currentWindow_ && WindowModeState::Global().currentWindowMode == mode) {
    windows_.activateIgnoringOtherApps();
    currentWindow_->makeKeyAndOrderFront();
    return;
  }
  openWindowMode(mode);
}

void WindowModes::toggleNormalWindowAction() {
  toggle(0);
}

void WindowModes::toggleFullScreenDesktopAction() {
  // Goes past toggle, so the desktop window is closed and built anew even if mode 2 is already on.
  openWindowMode(2);
}

void WindowModes::toggleNormalWindowDesktopAction() {
  openWindowMode(7);
}

void WindowModes::toggleListView() {
  toggle(4);
}

void WindowModes::bringForward() {
  if (!currentWindow_) {
    openWindowMode(0);
    return;
  }
  windows_.activateIgnoringOtherApps();
  currentWindow_->makeKeyAndOrderFront();
}

void WindowModes::performScreenChangedNotification() {
  // Only the desktop window is refitted; the normal, list and screen-saver windows are left as
  // they are. The shade below takes the whole screen, without the inset or the cut to the visible
  // part.
  if (desktop_ && currentWindow_) currentWindow_->setFrame(fullScreenWindowFrame(), true);
  if (Window* shade = WindowModeState::Global().hotkeyWindow)
    shade->setFrame(desktopScreen().frame, true);
}

}  // namespace tw
