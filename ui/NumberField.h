// NumberField: a whole number in a range (a spin button), or one that is only shown.
#pragma once

#include "ui/Control.h"

namespace tw {

// A whole number in a range (a spin button), so that text that is not a number is never taken.
// An editable field sends its action when the user commits it (leaving it, Enter, closing the
// window); a display-only field only shows its number.
class NumberField : public Control {
 public:
  void setRange(long long minimum, long long maximum);
  long long minValue() const { return min_; }
  long long maxValue() const { return max_; }
  long long integerValue() const { return value_; }
  void setIntegerValue(long long value);  // clamped to the range
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  void userCommit(long long value);
  // Clears the field (a number that is not set); integerValue() then reads the minimum.
  void setEmpty();
  bool isEmpty() const { return empty_; }

 private:
  long long min_ = 0, max_ = 1'000'000'000, value_ = 0;
  bool editable_ = true;
  bool empty_ = false;
};

}  // namespace tw
