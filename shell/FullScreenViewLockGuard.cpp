/*
 * Feeds one flag, locked_, from the screen saver's lock observer and a single query at the start,
 * and has the view consult it before opening.
 */
#include "shell/FullScreenViewLockGuard.h"

#include <optional>
#include <string_view>

#include "base/Log.h"
#include "services/DistributedNotificationCenter.h"
#include "services/SessionLockService.h"
#include "shell/FullScreenView.h"
#include "shell/ScreenSaverMode.h"

namespace tw {
namespace {

constexpr std::string_view kScreenSaverDidStart = "com.apple.screensaver.didstart";

}  // namespace

FullScreenViewLockGuard::FullScreenViewLockGuard(FullScreenView& view, ScreenSaverMode& screenSaver,
                                                 SessionLockService* sessionLock,
                                                 DistributedNotificationCenter& distributed)
    : view_(view), screenSaver_(screenSaver), distributed_(distributed) {
  view_.setOpenAllowed([this] {
    if (!locked_) return true;
    NSLog("The full-screen view does not open while the session is locked.");
    return false;
  });
  screenSaver_.setLockObserver([this](bool locked) { lockChanged(locked); });
  if (sessionLock) {
    // The answer may come after this object is gone; alive_ dies with it, so the expired check has
    // to precede any use of this.
    std::weak_ptr<bool> alive = alive_;
    sessionLock->getLocked([this, alive](std::optional<bool> locked) {
      // An unknown state leaves locked_ as it was.
      if (!alive.expired() && locked) lockChanged(*locked);
    });
  }
  // This closes the view without setting locked_, so it may be opened again.
  distributed_.addObserver(this, kScreenSaverDidStart,
                           [this](const Notification&) { view_.closeFullScreenView(); });
}

FullScreenViewLockGuard::~FullScreenViewLockGuard() {
  distributed_.removeObserver(this);
  screenSaver_.setLockObserver({});
  view_.setOpenAllowed({});
}

void FullScreenViewLockGuard::lockChanged(bool locked) {
  // Set before closing, so an attempt to reopen during the close is refused.
  locked_ = locked;
  if (locked) view_.closeFullScreenView();
}

}  // namespace tw
