// FullScreenViewLockGuard: keeps the full-screen view off while the session is locked or idle.
#pragma once

#include <memory>

namespace tw {

class DistributedNotificationCenter;
class FullScreenView;
class ScreenSaverMode;
class SessionLockService;

// Calendar entries above a lock screen could be read by anyone at the desk. The view does not
// open while the session is known to be locked (logind's LockedHint), and closes when the lock
// comes on or the screen saver starts (the session went idle). Where the lock state cannot be
// known the view may open: the window service puts it where a lock screen covers it (on Wayland
// without the session-lock protocol, the layer-shell top layer, under lock screens drawn on the
// overlay layer; on X11 a managed window, under a locker's override-redirect windows).
class FullScreenViewLockGuard {
 public:
  // Not owned; sessionLock may be none (the lock state is never known).
  FullScreenViewLockGuard(FullScreenView& view, ScreenSaverMode& screenSaver,
                          SessionLockService* sessionLock,
                          DistributedNotificationCenter& distributed);
  ~FullScreenViewLockGuard();
  FullScreenViewLockGuard(const FullScreenViewLockGuard&) = delete;
  FullScreenViewLockGuard& operator=(const FullScreenViewLockGuard&) = delete;

  bool lockedNow() const { return locked_; }

 private:
  void lockChanged(bool locked);

  FullScreenView& view_;
  ScreenSaverMode& screenSaver_;
  DistributedNotificationCenter& distributed_;
  bool locked_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
