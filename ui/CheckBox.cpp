/*
 * User changes pass through setState, then run the action even if nothing changed.
 */
#include "ui/CheckBox.h"

namespace tw {

void CheckBox::setState(bool on) {
  if (state_ == on) return;
  state_ = on;
  changed();
}

void CheckBox::userSetState(bool on) {
  if (!isEnabled()) return;
  setState(on);
  sendAction();
}

}  // namespace tw
