/*
 * Takes the application into window mode 5 while a screen saver runs, and back again. A start
 * notification leads, after a delay, to a question to the screen saver and lock services, and only
 * two good answers lead to enterMode. The stop notification, a lock or the repeating check leads
 * to leaveMode. WindowModeState holds the mode to return to, with -1 for none, so it has to be
 * saved before mode 5 opens and cleared after it is read.
 */
#include "shell/ScreenSaverMode.h"

#include <optional>

#include "base/DefaultsStore.h"
#include "base/RunLoop.h"
#include "preferences/PreferenceKeys.h"
#include "services/ScreenSaverService.h"
#include "services/SessionLockService.h"
#include "shell/WindowModeState.h"
#include "shell/WindowModes.h"
#include "timeline/TimelineView.h"
#include "ui/Window.h"

namespace tw {
namespace {

constexpr Selector kStartScreenSaverMode = "startScreenSaverMode";
constexpr Selector kOrderBack = "orderBack";

}  // namespace

ScreenSaverMode::ScreenSaverMode(WindowModes& modes, DefaultsStore& defaults,
                                 ScreenSaverService* screenSaver, SessionLockService* sessionLock)
    : modes_(modes), defaults_(defaults), screenSaver_(screenSaver), sessionLock_(sessionLock) {
  if (sessionLock_)
    sessionLock_->setLockChangedHandler([this](bool locked) { lockChanged(locked); });
}

ScreenSaverMode::~ScreenSaverMode() {
  // The delayed calls, the timer and the lock handler all capture this, so each is withdrawn
  // before the members go.
  RunLoop::Global().cancelPerform(this);
  stopScreenSaverTimer();
  if (sessionLock_) sessionLock_->setLockChangedHandler({});
}

void ScreenSaverMode::screenSaverDidStart(const Notification&) {
  if (!defaults_.boolForKey(kAppearsOverScreenSaver)) return;
  // With a mode already saved, a further start does not enter again; it runs the check that may
  // leave the mode.
  if (WindowModeState::Global().savedWindowMode == -1)
    RunLoop::Global().performAfterDelay(this, kStartScreenSaverMode, kStartDelay,
                                        [this] { startScreenSaverMode(); });
  else
    stopScreenSaverMode();
}

void ScreenSaverMode::screenSaverWillStop(const Notification&) {
  if (WindowModeState::Global().savedWindowMode != -1) leaveMode();
}

void ScreenSaverMode::isScreenSaverActive(std::function<void(bool)> answer) {
  if (!screenSaver_) {
    answer(false);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  screenSaver_->getActive([alive, answer = std::move(answer)](std::optional<bool> active) {
    if (!alive.expired()) answer(active.value_or(false));
  });
}

void ScreenSaverMode::mayShowOverScreenSaver(std::function<void(bool)> answer) {
  // Shared by both callbacks, which may arrive in either order. waiting goes from 2 to 0 and the
  // second arrival gives the answer. A service that is none still counts as an arrival but leaves
  // its value empty, so active true with locked empty answers false.
  struct Pending {
    std::optional<bool> active, locked;
    int waiting = 2;
    std::function<void(bool)> answer;
  };
  auto pending = std::make_shared<Pending>();
  pending->answer = std::move(answer);
  std::weak_ptr<bool> alive = alive_;
  auto arrived = [pending, alive] {
    if (--pending->waiting > 0 || alive.expired()) return;
    // Fails closed: an unknown lock state counts as locked.
    pending->answer(pending->active == true && pending->locked == false);
  };
  if (screenSaver_)
    screenSaver_->getActive([pending, arrived](std::optional<bool> active) {
      pending->active = active;
      arrived();
    });
  else
    arrived();
  if (sessionLock_)
    sessionLock_->getLocked([pending, arrived](std::optional<bool> locked) {
      pending->locked = locked;
      arrived();
    });
  else
    arrived();
}

void ScreenSaverMode::startScreenSaverMode() {
  if (WindowModeState::Global().currentWindowMode == 5) return;
  mayShowOverScreenSaver([this](bool mayShow) {
    // Things may have moved on while the answers were on their way.
    if (!mayShow || on_ || WindowModeState::Global().currentWindowMode == 5) return;
    enterMode();
  });
}

void ScreenSaverMode::enterMode() {
  WindowModeState& state = WindowModeState::Global();
  // Must come before openWindowMode(5), so that the mode kept is the one to go back to.
  state.savedWindowMode = state.currentWindowMode;
  on_ = true;
  modes_.openWindowMode(5);  // closes the current window first
  if (Window* window = modes_.currentWindow()) window->setLevel(kScreenSaverModeWindowLevel);
  if (TimelineView* view = modes_.myView()) view->setNeedsDisplay();
  startScreenSaverTimer();
}

// Leaves only if the mode may no longer show; while the screen saver runs unlocked, this changes
// nothing.
void ScreenSaverMode::stopScreenSaverMode() {
  mayShowOverScreenSaver([this](bool mayShow) {
    if (!mayShow && on_) leaveMode();
  });
}

void ScreenSaverMode::leaveMode() {
  WindowModeState& state = WindowModeState::Global();
  // With no window before (none stored to open at start), the normal window opens, and the
  // choice of no window at start stays stored.
  if (state.savedWindowMode == -1)
    modes_.openWindowMode(0, false);
  else
    modes_.openWindowMode(state.savedWindowMode);
  if (Window* window = modes_.currentWindow()) window->orderBack();
  // Cancelling first keeps at most one delayed call queued. That call looks the window up again,
  // as another may be current by then.
  RunLoop::Global().cancelPerform(this, kOrderBack);
  RunLoop::Global().performAfterDelay(this, kOrderBack, 0.1, [this] {
    if (Window* window = modes_.currentWindow()) window->orderBack();
  });
  state.savedWindowMode = -1;
  on_ = false;
  stopScreenSaverTimer();
}

void ScreenSaverMode::lockChanged(bool locked) {
  // Leaves without asking the services again, and before the observer hears of the lock.
  if (locked && on_) leaveMode();
  if (lockObserver_) lockObserver_(locked);
}

void ScreenSaverMode::startScreenSaverTimer() {
  // Without this a second start would drop the old timer without invalidating it.
  stopScreenSaverTimer();
  timer_ =
      RunLoop::Global().scheduleTimer(kCheckInterval, true, [this] { screenSaverTimerPing(); });
}

void ScreenSaverMode::stopScreenSaverTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void ScreenSaverMode::screenSaverTimerPing() {
  stopScreenSaverMode();
}

}  // namespace tw
