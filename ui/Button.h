// Button: a push button whose press runs its action.
#pragma once

#include <string>

#include "ui/Control.h"

namespace tw {

class Button : public Control {
 public:
  // The user presses the button: its action runs, unless the button is disabled.
  void userPress();
};

}  // namespace tw
