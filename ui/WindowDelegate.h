// WindowDelegate: told when its window closes, or when the user asks to close it.
#pragma once

namespace tw {

class Window;

class WindowDelegate {
 public:
  virtual void windowWillClose(Window& window) = 0;
  // The user asked to close the window (its close button, or the window manager's), before it
  // closes; a window without a close button stays open.
  virtual void windowCloseRequested(Window&) {}

 protected:
  ~WindowDelegate() = default;
};

}  // namespace tw
