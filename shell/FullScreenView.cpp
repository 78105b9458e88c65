/*
 * Opens and closes a shade window with the timeline window raised above it, called up by a
 * function key or the menu item and closed by those, by Escape or by the shade itself. These paths
 * meet in openFullScreenView and closeFullScreenView, which keep WindowModeState's hotkeyWindow in
 * step; the question whether the view is shown is answered from that pointer. A closed shade moves
 * to closedShades_ and is destroyed by a delayed call on the run loop. The registered key's index
 * is kept in currentHotkeyNumber_, from which the menu item's key text is rewritten after each
 * change.
 */
#include "shell/FullScreenView.h"

#include <string>

#include "base/Clocks.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "services/HotKeyService.h"
#include "shell/FullScreenShadeView.h"
#include "shell/FullScreenShadeWindow.h"
#include "shell/FullScreenWindow.h"
#include "shell/WindowModeState.h"
#include "shell/WindowModes.h"
#include "timeline/TimelineView.h"
#include "ui/MenuItem.h"
#include "ui/Window.h"
#include "ui/WindowService.h"

namespace tw {
namespace {

// Names the delayed release, so that closeFullScreenView can cancel just that call.
constexpr Selector kReleaseClosedShades = "releaseClosedShades";

std::string keyName(int index) {
  return "F" + std::to_string(index);
}

}  // namespace

FullScreenView::FullScreenView(WindowModes& modes, WindowService& windows, Preferences& preferences,
                               MenuItem& fullScreenViewMenuItem, HotKeyService* hotKeys)
    : modes_(modes),
      windows_(windows),
      preferences_(preferences),
      fullScreenViewMenuItem_(fullScreenViewMenuItem),
      hotKeys_(hotKeys) {
  FullScreenViewState::install(this);
  windows_.setKeyHandler(
      [this](const KeyEvent& event) { return FullScreenWindow::keyDown(event, *this); });
  if (hotKeys_) {
    // The handler is installed once for the run; registrations come and go with setHotKey.
    hotKeys_->setPressedHandler([this] { hotKeyPressed(); });
    hotKeys_->setReleasedHandler([this] { hotKeyReleased(); });
    hotKeys_->setRegistrationChangedHandler([this](int key) { hotKeyRegistrationChanged(key); });
  }
}

// The delayed release and the handlers all capture this, so they are withdrawn before the members
// go.
FullScreenView::~FullScreenView() {
  RunLoop::Global().cancelPerform(this);
  if (hotKeys_) {
    hotKeys_->unregister();
    hotKeys_->setPressedHandler({});
    hotKeys_->setReleasedHandler({});
    hotKeys_->setRegistrationChangedHandler({});
  }
  windows_.setKeyHandler({});
  // Another instance may have been installed since; only our own entry is taken out.
  if (&FullScreenViewState::Global() == this) FullScreenViewState::install(nullptr);
  // hotkeyWindow points into shade_, which is destroyed right after this body.
  if (shade_) WindowModeState::Global().hotkeyWindow = nullptr;
}

// Choosing the key that is already registered leaves the registration alone. Going from 3 to 5
// gives up F3 first; if F5 is then refused, the answer is 0 and no key is left, not F3. An index
// of 14 counts as 0.
int FullScreenView::setHotKey(int index) {
  if (index < 0 || index > 13) index = 0;
  if (!hotKeys_) index = 0;                            // no global hot key on this desktop
  if (index == 0 && hotKeys_) hotKeys_->unregister();  // nor a wish to take one later
  if (index != currentHotkeyNumber_) {
    if (currentHotkeyNumber_ != 0) hotKeys_->unregister();
    currentHotkeyNumber_ = 0;
    if (index != 0) {
      if (hotKeys_->registerFunctionKey(index))
        currentHotkeyNumber_ = index;
      else
        // Nothing is registered, so that choosing the key again tries again.
        NSLog(refusalMessage(index, hotKeys_->refusal()));
    }
  }
  showKeyInMenu();
  return currentHotkeyNumber_;
}

std::string FullScreenView::refusalMessage(int index, HotKeyService::Refusal refusal) {
  std::string key = keyName(index);
  std::string rest =
      ": pressing it does not call up the full-screen view (the status menu's item still does).";
  // setHotKey asks for this text only after a refused registration. The switch has no default
  // label, so a compiler that checks enum switches can point out a new refusal without a case.
  switch (refusal) {
    case HotKeyService::Refusal::NotInKeymap:
      return "The hot key " + key +
             " has no key in the keyboard's current keymap (the last keyboard used may be a "
             "reduced or virtual one); Tidewell takes it as soon as the keymap has it" +
             rest;
    case HotKeyService::Refusal::Unavailable:
      return "The hot key " + key + " cannot be taken: this desktop offers no global keys" + rest;
    case HotKeyService::Refusal::TakenByAnother:
    case HotKeyService::Refusal::Accepted:
      break;
  }
  return "The hot key " + key + " is already grabbed by another program" + rest;
}

void FullScreenView::showKeyInMenu() {
  // The menu shows the key only while it works.
  fullScreenViewMenuItem_.setKeyEquivalent(currentHotkeyNumber_ != 0 ? keyName(currentHotkeyNumber_)
                                                                     : std::string());
}

// From 0 to 5 logs that F5 works again, from 5 to 7 that the key moved, and from 5 to 0 nothing:
// the key just disappears from the menu.
void FullScreenView::hotKeyRegistrationChanged(int key) {
  int before = currentHotkeyNumber_;
  currentHotkeyNumber_ = key;
  if (key != 0 && before == 0) NSLog("The hot key " + keyName(key) + " works again.");
  // Only the desktop (its shortcut settings) moves a working key to another.
  if (key != 0 && before != 0 && key != before)
    NSLog("The hot key is " + keyName(key) + " now (the desktop bound the shortcut to it).");
  showKeyInMenu();
}

// A press toggles the view. The closing press leaves pressTime_ alone, and the release that
// follows it finds no shade, so its call to close does nothing.
void FullScreenView::hotKeyPressed() {
  if (isFullScreenViewShown()) {
    closeFullScreenView();
    return;
  }
  pressTime_ = currentTime();
  openFullScreenView();
}

// Pressed at 100.0 and released at 100.4, the view stays up until the next press; released at
// 101.5, it was held for 1.5 seconds, over kHoldSeconds, and closes.
void FullScreenView::hotKeyReleased() {
  if (currentTime() - pressTime_ > kHoldSeconds) closeFullScreenView();
}

bool FullScreenView::isFullScreenViewShown() const {
  return WindowModeState::Global().hotkeyWindow != nullptr;
}

void FullScreenView::fullScreenViewMenuAction() {
  if (isFullScreenViewShown())
    closeFullScreenView();
  else
    openFullScreenView();
}

Rect FullScreenView::shadeFrame() const {
  // The screen of the current window (the one its centre lies on), else the desktop's screen.
  if (Window* current = modes_.currentWindow()) {
    // A window at x 1800 that is 400 wide has its centre at x 2000, so it belongs to a second
    // screen starting at x 1920 although its left edge lies on the first. A centre on no screen
    // falls through to the desktop's screen.
    Rect frame = current->frame();
    Point centre{frame.x + frame.width / 2, frame.y + frame.height / 2};
    for (const Screen& screen : windows_.screens())
      if (screen.frame.contains(centre)) return screen.frame;
  }
  return modes_.desktopScreen().frame;
}

void FullScreenView::openFullScreenView() {
  if (isFullScreenViewShown()) return;
  if (openAllowed_ && !openAllowed_()) return;
  int level = kScreenSaverWindowLevel;
  shade_ = std::make_unique<FullScreenShadeWindow>(windows_, shadeFrame(), level, preferences_,
                                                   [this] { closeFullScreenView(); });
  // Set before the notification below, so that observers asking isFullScreenViewShown are told
  // true.
  WindowModeState::Global().hotkeyWindow = &shade_->window();
  shade_->window().makeKeyAndOrderFront();

  Window* current = modes_.currentWindow();
  TimelineView* view = modes_.myView();
  // The timeline's selection and cursor areas start afresh.
  NotificationCenter::Global().post(kFullScreenViewDidChangeNotification, this);
  if (current) {
    // The timeline shows above the shade, and takes clicks while it is up.
    current->setLevel(level);
    // Both windows have the same level; the parent link ties the timeline to the shade and has to
    // be undone on closing.
    current->setParentWindow(&shade_->window());
    // Remembered so that closing turns click-through back on only if it was on before.
    clickThroughBefore_ = current->ignoresMouseEvents();
    if (clickThroughBefore_) modes_.setCurrentWindowCanClickThrough(false);
  } else {
    clickThroughBefore_ = false;
  }
  if (view) {
    // The shade was made the key window, so it passes the keys it receives on to the timeline.
    shade_->view().setKeyTarget([view](const KeyEvent& event) { return view->keyDown(event); });
    view->setNeedsDisplay();
  }
}

void FullScreenView::closeFullScreenView() {
  // Makes a close without an open view harmless, which the hot key's release and the lock guard
  // rely on.
  if (!shade_) return;
  Window* current = modes_.currentWindow();
  // The timeline is detached before its parent, the shade, closes.
  if (current) current->setParentWindow(nullptr);
  modes_.setWindowLevel();
  if (current && WindowModeState::Global().currentWindowMode != 2) current->orderBack();
  if (clickThroughBefore_) modes_.setCurrentWindowCanClickThrough(true);
  clickThroughBefore_ = false;

  // The shade may be closing from its own click: it is destroyed on the next turn of the loop.
  shade_->window().close();
  // The move leaves shade_ empty, so a second close in the same turn returns at the top.
  closedShades_.push_back(std::move(shade_));
  WindowModeState::Global().hotkeyWindow = nullptr;
  // Opening and closing twice within one turn leaves a single pending call, which frees both
  // shades.
  RunLoop::Global().cancelPerform(this, kReleaseClosedShades);
  RunLoop::Global().performAfterDelay(this, kReleaseClosedShades, 0,
                                      [this] { releaseClosedShades(); });

  // Posted once hotkeyWindow is cleared, so observers already see the view as closed.
  NotificationCenter::Global().post(kFullScreenViewDidChangeNotification, this);
  if (TimelineView* view = modes_.myView()) view->setNeedsDisplay();
}

void FullScreenView::releaseClosedShades() {
  // The shades die at the end of this function, when closedShades_ is already empty, so nothing
  // their destructors set off can meet a half-destroyed list.
  auto closed = std::move(closedShades_);
  closedShades_.clear();
}

}  // namespace tw
