// HotKeyService: one global hot key (a function key without modifiers), pressed and released.
#pragma once

#include <functional>

namespace tw {

// The key works in whatever program has the focus. Holding it down gives one press and one
// release: the auto-repeat's further presses are not reported.
class HotKeyService {
 public:
  virtual ~HotKeyService() = default;

  void setPressedHandler(std::function<void()> handler) { pressed_ = std::move(handler); }
  void setReleasedHandler(std::function<void()> handler) { released_ = std::move(handler); }

  // Takes the function key F1 to F13 (by its number), giving up the one taken before. False when
  // the desktop refuses it (another program holds the key); then no key is taken.
  virtual bool registerFunctionKey(int number) = 0;
  virtual void unregister() = 0;
  // The number of the key taken now, 0 for none.
  virtual int registeredKey() const = 0;

 protected:
  // Implementations report the key here; a press while the key is already down, or a release
  // while it is up, is dropped.
  void keyPressed() {
    if (down_) return;
    down_ = true;
    if (pressed_) pressed_();
  }
  void keyReleased() {
    if (!down_) return;
    down_ = false;
    if (released_) released_();
  }
  // The key was given up: a release still due is not reported.
  void forgetKeyState() { down_ = false; }

 private:
  std::function<void()> pressed_, released_;
  bool down_ = false;
};

}  // namespace tw
