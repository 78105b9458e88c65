// HeadlessHotKeyService: a hot key that tests press and release by hand.
#pragma once

#include <set>

#include "services/HotKeyService.h"

namespace tw {

class HeadlessHotKeyService : public HotKeyService {
 public:
  bool registerFunctionKey(int number) override {
    unregister();
    wanted_ = number;
    if (taken_.count(number)) {
      setRefusal(Refusal::TakenByAnother);
      return false;
    }
    if (missing_.count(number)) {
      setRefusal(Refusal::NotInKeymap);
      return false;
    }
    setRefusal(Refusal::Accepted);
    key_ = number;
    return true;
  }
  void unregister() override {
    key_ = 0;
    wanted_ = 0;
    forgetKeyState();
  }
  int registeredKey() const override { return key_; }

  // Another program holds the key: registering it fails.
  void setTakenByAnotherProgram(int number) { taken_.insert(number); }
  // The keymap lacks the key (missing) or, later, gains it: a wanted key is then taken, and the
  // changed handler hears of it.
  void setMissingFromKeymap(int number, bool missing) {
    if (missing) {
      missing_.insert(number);
      if (key_ == number) {
        key_ = 0;
        forgetKeyState();
        registrationChanged(0);
      }
      return;
    }
    missing_.erase(number);
    if (wanted_ == number && key_ == 0 && !taken_.count(number)) {
      key_ = number;
      setRefusal(Refusal::Accepted);
      registrationChanged(number);
    }
  }
  // The user presses or lets go of the registered key (nothing without one). A second press
  // without a release between is an auto-repeat, and dropped.
  void press() {
    if (key_) keyPressed();
  }
  void release() {
    if (key_) keyReleased();
  }

 private:
  int key_ = 0, wanted_ = 0;
  std::set<int> taken_, missing_;
};

}  // namespace tw
