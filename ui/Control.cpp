/*
 * Setters call the change handler only when the value differs, so a handler that writes the same
 * value back ends there.
 */
#include "ui/Control.h"

namespace tw {

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  changed();
}

void Control::setToolTip(std::string text) {
  if (text == toolTip_) return;
  toolTip_ = std::move(text);
  changed();
}

void Control::sendAction() {
  if (action_) action_();
}

void Control::changed() {
  if (changeHandler_) changeHandler_();
}

}  // namespace tw
