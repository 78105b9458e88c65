/*
 * Each press is compared with the one just before it, not with the first.
 */
#include "ui/ClickCounter.h"

#include <cmath>

namespace tw {

int ClickCounter::press(MouseButton button, Point location, double time) {
  // At the default 0.4 s, presses at 0, 0.3 and 0.6 count 1, 2, 3.
  bool follows = count_ > 0 && button == button_ && time >= time_ && time - time_ <= interval_ &&
                 std::fabs(location.x - location_.x) <= distance_ &&
                 std::fabs(location.y - location_.y) <= distance_;
  count_ = follows ? count_ + 1 : 1;
  button_ = button;
  location_ = location;
  time_ = time;
  return count_;
}

}  // namespace tw
