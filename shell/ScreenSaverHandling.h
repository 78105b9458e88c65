// ScreenSaverHandling: the screen-saver mode and the hot key, as the application delegate calls
// them.
#pragma once

namespace tw {

struct Notification;

// The screen-saver mode (window mode 5 over a running screen saver) and the global hot key with
// its full-screen shade. The application delegate forwards to it; until it is given one, these
// calls do nothing and no hot key is registered.
class ScreenSaverHandling {
 public:
  virtual ~ScreenSaverHandling() = default;
  virtual void screenSaverDidStart(const Notification& notification) = 0;
  virtual void screenSaverWillStop(const Notification& notification) = 0;
  // Registers the hot key of the index (0: none) and answers the index now registered.
  virtual int setHotKey(int index) = 0;
  virtual void exposeMenuAction() = 0;
};

}  // namespace tw
