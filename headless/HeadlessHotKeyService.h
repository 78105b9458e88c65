// HeadlessHotKeyService: a hot key that tests press and release by hand.
#pragma once

#include <set>

#include "services/HotKeyService.h"

namespace tw {

class HeadlessHotKeyService : public HotKeyService {
 public:
  bool registerFunctionKey(int number) override {
    unregister();
    if (taken_.count(number)) return false;
    key_ = number;
    return true;
  }
  void unregister() override {
    key_ = 0;
    forgetKeyState();
  }
  int registeredKey() const override { return key_; }

  // Another program holds the key: registering it fails.
  void setTakenByAnotherProgram(int number) { taken_.insert(number); }
  // The user presses or lets go of the registered key (nothing without one). A second press
  // without a release between is an auto-repeat, and dropped.
  void press() {
    if (key_) keyPressed();
  }
  void release() {
    if (key_) keyReleased();
  }

 private:
  int key_ = 0;
  std::set<int> taken_;
};

}  // namespace tw
