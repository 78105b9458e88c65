/*
 * Keeps a value inside its range and tells a drag from a single change through tracking_, which is
 * set before the action runs so that the action can read it.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace tw {

void Slider::setRange(double minimum, double maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, min_, max_);
  changed();
}

int Slider::intValue() const {
  return static_cast<int>(std::lround(value_));
}

void Slider::setDoubleValue(double value) {
  // std::clamp would let a NaN through, and as it never equals itself it would then count as a
  // change each time.
  if (std::isnan(value)) value = min_;
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  changed();
}

void Slider::userDrag(double value) {
  if (!isEnabled()) return;
  tracking_ = true;
  setDoubleValue(value);
  sendAction();
}

void Slider::userRelease() {
  // A release without a drag before it sends nothing.
  if (!isEnabled() || !tracking_) return;
  tracking_ = false;
  sendAction();
}

void Slider::userSetValue(double value) {
  if (!isEnabled()) return;
  tracking_ = false;
  setDoubleValue(value);
  sendAction();
}

}  // namespace tw
