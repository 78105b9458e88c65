// Slider: a value in a range, dragged live.
#pragma once

#include "ui/Control.h"

namespace tw {

// A value in a range, dragged live: the action runs at each step of a drag (isTracking true) and
// once more at its release (isTracking false).
class Slider : public Control {
 public:
  void setRange(double minimum, double maximum);
  double minValue() const { return min_; }
  double maxValue() const { return max_; }
  double doubleValue() const { return value_; }
  int intValue() const;               // rounded
  void setDoubleValue(double value);  // clamped to the range
  bool isTracking() const { return tracking_; }
  void userDrag(double value);
  void userRelease();
  // A single change that is not a drag (a key press, a click on the trough).
  void userSetValue(double value);

 private:
  double min_ = 0, max_ = 1, value_ = 0;
  bool tracking_ = false;
};

}  // namespace tw
