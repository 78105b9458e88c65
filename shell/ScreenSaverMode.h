// ScreenSaverMode: the screen-saver mode, window mode 5 shown above a running screen saver.
#pragma once

#include <functional>
#include <memory>

namespace tw {

class DefaultsStore;
class ScreenSaverService;
class SessionLockService;
class Timer;
class WindowModes;
struct Notification;

// A screen saver's start ("com.apple.screensaver.didstart") enters the mode a second later, and
// its stop ("com.apple.screensaver.willstop") or a check every 10 seconds that finds it gone
// returns to the mode shown before, behind the other windows.
//
// Calendar entries shown over a locked screen could be read by anyone at the desk: the mode is
// entered only while the session is known to be unlocked (logind's LockedHint), and left at once
// when the lock comes on. When the lock state cannot be known (no logind, no answer) the mode is
// not entered, and a check while it is on leaves it.
class ScreenSaverMode {
 public:
  static constexpr int kScreenSaverModeWindowLevel = 5000;  // above the screen saver's windows
  static constexpr double kStartDelay = 1.0;
  static constexpr double kCheckInterval = 10.0;

  // Not owned; either service may be none (it then never answers yes).
  ScreenSaverMode(WindowModes& modes, DefaultsStore& defaults, ScreenSaverService* screenSaver,
                  SessionLockService* sessionLock);
  ~ScreenSaverMode();
  ScreenSaverMode(const ScreenSaverMode&) = delete;
  ScreenSaverMode& operator=(const ScreenSaverMode&) = delete;

  // Also told of every lock change it follows (the session lock service has one handler).
  void setLockObserver(std::function<void(bool locked)> observer) {
    lockObserver_ = std::move(observer);
  }

  void screenSaverDidStart(const Notification& notification);
  void screenSaverWillStop(const Notification& notification);

  // Whether a screen saver runs (its GetActive), answered later; no answer counts as no.
  void isScreenSaverActive(std::function<void(bool)> answer);
  // Whether the mode may show: a screen saver runs and the session is known to be unlocked.
  void mayShowOverScreenSaver(std::function<void(bool)> answer);

  void startScreenSaverMode();
  void stopScreenSaverMode();
  void startScreenSaverTimer();
  void stopScreenSaverTimer();
  void screenSaverTimerPing();

  // Between entering the mode and leaving it.
  bool isOn() const { return on_; }
  bool isTimerRunning() const { return timer_ != nullptr; }

 private:
  void enterMode();
  void leaveMode();
  void lockChanged(bool locked);

  WindowModes& modes_;
  DefaultsStore& defaults_;
  ScreenSaverService* screenSaver_;
  SessionLockService* sessionLock_;
  std::shared_ptr<Timer> timer_;
  std::function<void(bool)> lockObserver_;
  bool on_ = false;
  // Answers that come after this object has gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tw
