// ClickCounter: counts the presses of a double or triple click from their times and places.
#pragma once

#include "ui/InputEvent.h"

namespace tw {

// A press of the same button as the press before, within the interval and within the distance of
// it (in points, each way), counts on from it; any other press counts 1.
class ClickCounter {
 public:
  explicit ClickCounter(double intervalSeconds = 0.4, float distance = 5)
      : interval_(intervalSeconds), distance_(distance) {}
  void setLimits(double intervalSeconds, float distance) {
    interval_ = intervalSeconds;
    distance_ = distance;
  }
  // The click count of this press.
  int press(MouseButton button, Point location, double time);
  // The next press counts 1.
  void reset() { count_ = 0; }

 private:
  double interval_;
  float distance_;
  int count_ = 0;
  MouseButton button_ = MouseButton::None;
  Point location_;
  double time_ = 0;
};

}  // namespace tw
