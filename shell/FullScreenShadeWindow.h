// FullScreenShadeWindow: the borderless window that holds the shade over a whole screen.
#pragma once

#include <functional>
#include <memory>

#include "base/Rect.h"

namespace tw {

class FullScreenShadeView;
class Preferences;
class Window;
class WindowService;

class FullScreenShadeWindow {
 public:
  // initWithWindow:windowLevel: over the screen frame at the level, not yet shown; clicked: what
  // a click on the shade does.
  FullScreenShadeWindow(WindowService& windows, const Rect& screenFrame, int level,
                        Preferences& preferences, std::function<void()> clicked);
  ~FullScreenShadeWindow();
  FullScreenShadeWindow(const FullScreenShadeWindow&) = delete;
  FullScreenShadeWindow& operator=(const FullScreenShadeWindow&) = delete;

  Window& window() { return *window_; }
  FullScreenShadeView& view() { return *view_; }

 private:
  std::unique_ptr<FullScreenShadeView> view_;  // shown by the window, so it outlives it
  std::unique_ptr<Window> window_;
};

}  // namespace tw
