// WindowModeState: the window mode now shown and the screen-saver and hot-key state, one per
// process.
#pragma once

namespace tw {

class Window;

struct WindowModeState {
  static WindowModeState& Global();

  int currentWindowMode = -1;      // -1 before the first window
  int savedWindowMode = -1;        // while the screen-saver mode is on, the mode to return to
  Window* hotkeyWindow = nullptr;  // the shade window while the full-screen view is up (not owned)

  // Back to the values at start (a start-up, and tests).
  void reset() { *this = WindowModeState{}; }
};

}  // namespace tw
