// FullScreenWindow: how Tidewell's borderless full-screen windows treat the keyboard.
#pragma once

#include "ui/InputEvent.h"

namespace tw {

class FullScreenViewState;

// The desktop and screen-saver windows, and the shade, are borderless yet take the keyboard
// focus (canBecomeKeyWindow), and Escape in them closes the full-screen view. Escape does so in
// every window of Tidewell, since the focus may be in any of them while the view is up.
class FullScreenWindow {
 public:
  static bool canBecomeKeyWindow() { return true; }
  // keyDown: Escape while the full-screen view is up closes it. Answers whether the key was taken.
  static bool keyDown(const KeyEvent& event, FullScreenViewState& fullScreenView);
};

}  // namespace tw
