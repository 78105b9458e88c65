// CheckBox: a control that is on or off.
#pragma once

#include "ui/Control.h"

namespace tw {

class CheckBox : public Control {
 public:
  bool state() const { return state_; }
  void setState(bool on);
  void userSetState(bool on);

 private:
  bool state_ = false;
};

}  // namespace tw
