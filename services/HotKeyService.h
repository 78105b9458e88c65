// HotKeyService: one global hot key (a function key without modifiers), pressed and released.
#pragma once

#include <functional>

namespace tw {

// The key works in whatever program has the focus. Holding it down gives one press and one
// release: the auto-repeat's further presses are not reported.
class HotKeyService {
 public:
  // Why the last registration took no key.
  enum class Refusal {
    Accepted,        // none: it took the key
    TakenByAnother,  // another program holds the key
    NotInKeymap,     // the keyboard's current keymap has no key that gives it
    Unavailable,     // this desktop offers no global keys
  };

  virtual ~HotKeyService() = default;

  void setPressedHandler(std::function<void()> handler) { pressed_ = std::move(handler); }
  void setReleasedHandler(std::function<void()> handler) { released_ = std::move(handler); }
  // Called when the service took or lost the key on its own (the keymap changed), with the key
  // it holds now (0 for none).
  void setRegistrationChangedHandler(std::function<void(int key)> handler) {
    registrationChanged_ = std::move(handler);
  }

  // Takes the function key F1 to F13 (by its number), giving up the one taken before. False when
  // the desktop refuses it (refusal() says why); then no key is taken, though a service may take
  // it later by itself (a keymap that gains the key), saying so to the changed handler.
  virtual bool registerFunctionKey(int number) = 0;
  // Gives up the key, and any wish to take it later.
  virtual void unregister() = 0;
  // The number of the key taken now, 0 for none.
  virtual int registeredKey() const = 0;
  Refusal refusal() const { return refusal_; }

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
  void setRefusal(Refusal refusal) { refusal_ = refusal; }
  void registrationChanged(int key) {
    if (registrationChanged_) registrationChanged_(key);
  }

 private:
  std::function<void()> pressed_, released_;
  std::function<void(int)> registrationChanged_;
  Refusal refusal_ = Refusal::Accepted;
  bool down_ = false;
};

}  // namespace tw
