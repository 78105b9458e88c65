// X11Probe: what the window tests look at through X11: managed windows, their properties,
// geometry and stacking; dock windows with struts; plain windows that record clicks; screenshots.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace tw::test {

using XWindow = unsigned long;

struct XRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const XRect&) const = default;
};
std::string toString(const XRect& rect);

class X11Probe {
 public:
  explicit X11Probe(Display* display) : display_(display) {}

  XWindow root() const;
  // The window manager's client list (_NET_CLIENT_LIST), and bottom to top
  // (_NET_CLIENT_LIST_STACKING).
  std::vector<XWindow> clients() const;
  std::vector<XWindow> stacking() const;
  // The managed windows of a process (_NET_WM_PID) that are mapped.
  std::vector<XWindow> windowsOf(pid_t pid) const;

  std::vector<long> cardinals(XWindow window, const char* property) const;
  std::vector<std::string> atomNames(XWindow window, const char* property) const;
  std::string text(XWindow window, const char* property) const;  // UTF8_STRING or STRING
  bool isViewable(XWindow window) const;
  // The client area in root coordinates.
  XRect geometry(XWindow window) const;
  // The rectangles of the input shape (none: the extension is missing).
  std::optional<std::vector<XRect>> inputShape(XWindow window) const;
  // _NET_WORKAREA of the first desktop.
  XRect workArea() const;

  // A dock at the top edge holding `height` points of struts (_NET_WM_STRUT_PARTIAL).
  XWindow makeDock(int height);
  // An ordinary window that the window manager manages, or (overrideRedirect) one it leaves
  // alone; both record button presses.
  XWindow makeWindow(const XRect& rect, bool overrideRedirect, const char* title);
  void lower(XWindow window);
  // Asks for a new client area, as a user's move and resize does.
  void moveResize(XWindow window, const XRect& rect);
  void destroy(XWindow window);
  // Button presses that reached the window so far (events are read as this asks).
  int buttonPresses(XWindow window);
  // Moves the pointer there and clicks with the first button (XTEST).
  void click(int x, int y);
  // Presses and releases the key of the keysym's name ("space", "Up") (XTEST), to the window
  // that has the keyboard focus.
  void pressKey(const char* keysymName);
  // Asks the window to close, as a window manager's close command does (WM_DELETE_WINDOW).
  void requestClose(XWindow window);
  // Asks the window manager to activate the window, as a pager would.
  void activate(XWindow window);

  // The colour on screen at a point, as 0xRRGGBB.
  unsigned long pixel(int x, int y) const;
  // The whole screen as a PNG file.
  bool screenshot(const std::string& path) const;

  void sync() const;

 private:
  void pumpEvents();

  Display* display_;
  std::vector<std::pair<XWindow, int>> presses_;
};

}  // namespace tw::test
