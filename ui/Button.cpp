/*
 * Passes a press on to sendAction, and drops it while disabled.
 */
#include "ui/Button.h"

namespace tw {

void Button::userPress() {
  if (!isEnabled()) return;
  sendAction();
}

}  // namespace tw
