/*
 * Keeps a whole number inside its range, whether code or the user sets it; a user's commit sends
 * the action even when the number stays the same.
 */
#include "ui/NumberField.h"

#include <algorithm>

namespace tw {

void NumberField::setRange(long long minimum, long long maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, min_, max_);
  changed();
}

void NumberField::setIntegerValue(long long value) {
  value = std::clamp(value, min_, max_);
  // An emptied field already holds the minimum, so setting that number must still pass to clear
  // empty_.
  if (value == value_ && !empty_) return;
  value_ = value;
  empty_ = false;
  changed();
}

void NumberField::setEmpty() {
  if (empty_) return;
  empty_ = true;
  value_ = min_;
  changed();
}

void NumberField::userCommit(long long value) {
  if (!isEnabled() || !editable_) return;
  setIntegerValue(value);
  sendAction();
}

}  // namespace tw
