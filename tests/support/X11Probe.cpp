/*
 * Looks at and acts on an X display through a connection that the caller opened and must keep
 * open. Window lists, process ids and the work area are all read through one property reader,
 * which answers an empty list for what is missing. Clicks and keys are injected with XTEST, while
 * closing and activating are asked for by client messages. Presses on windows made here come back
 * as events on the same connection and are tallied only when a count is asked for. Most changes
 * are flushed but not awaited, so a test has to poll for their effect.
 */
#include "tests/support/X11Probe.h"

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <thread>

// X11 last: its macros (None, Status, Bool) clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace tw::test {
namespace {

Atom atom(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

// The raw items of a property of 32-bit format (longs), of any type.
std::vector<long> longs(Display* display, XWindow window, const char* property) {
  std::vector<long> result;
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  // Null from the start, so that a failed request frees nothing and gives an empty result. A
  // property that is not set also succeeds, with format 0 and no items.
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so at most 4096 items are read.
  if (XGetWindowProperty(display, window, atom(display, property), 0, 4096, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands 32-bit items over in longs; only the low 32 bits are the value.
    auto* items = reinterpret_cast<long*>(data);
    // Where long has 64 bits, an item of all ones arrives as -1 and is kept as 4294967295.
    for (unsigned long i = 0; i < count; ++i) result.push_back(items[i] & 0xffffffffL);
  }
  if (data) XFree(data);
  return result;
}

}  // namespace

std::string toString(const XRect& rect) {
  // Position 10, 20 and size 300 by 200 give "300x200+10+20"; a negative x of -5 shows as "+-5".
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

XWindow X11Probe::root() const {
  return DefaultRootWindow(display_);
}

std::vector<XWindow> X11Probe::clients() const {
  auto items = longs(display_, root(), "_NET_CLIENT_LIST");
  return {items.begin(), items.end()};
}

std::vector<XWindow> X11Probe::stacking() const {
  auto items = longs(display_, root(), "_NET_CLIENT_LIST_STACKING");
  return {items.begin(), items.end()};
}

std::vector<XWindow> X11Probe::windowsOf(pid_t pid) const {
  std::vector<XWindow> result;
  for (XWindow window : clients()) {
    auto pids = cardinals(window, "_NET_WM_PID");
    // Windows that do not state their process are passed over.
    if (!pids.empty() && pids[0] == pid && isViewable(window)) result.push_back(window);
  }
  return result;
}

std::vector<long> X11Probe::cardinals(XWindow window, const char* property) const {
  return longs(display_, window, property);
}

std::vector<std::string> X11Probe::atomNames(XWindow window, const char* property) const {
  std::vector<std::string> names;
  for (long item : longs(display_, window, property)) {
    // An item that is no valid atom has no name and is skipped, so there can be fewer names than
    // items.
    char* name = XGetAtomName(display_, static_cast<Atom>(item));
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

std::string X11Probe::text(XWindow window, const char* property) const {
  std::string result;
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Here 4096 units are up to 16384 bytes. The text is taken by count, so zero bytes inside it, as
  // between the two parts of WM_CLASS, are kept.
  if (XGetWindowProperty(display_, window, atom(display_, property), 0, 4096, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    result.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return result;
}

bool X11Probe::isViewable(XWindow window) const {
  XWindowAttributes attributes;
  // Viewable means that the window and all its ancestors are mapped; a mapped window in an
  // unmapped frame does not count.
  return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

XRect X11Probe::geometry(XWindow window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child;
  // The position in the attributes is relative to the parent, which is the frame once a window
  // manager has reparented the window. A client at 1, 20 in a frame at 100, 50 must come out as
  // 101, 70.
  XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::optional<std::vector<XRect>> X11Probe::inputShape(XWindow window) const {
  int event, error;
  // No value means that the extension is missing; an empty list means a window that takes no
  // pointer input anywhere.
  if (!XShapeQueryExtension(display_, &event, &error)) return std::nullopt;
  int count = 0, ordering = 0;
  XRectangle* rectangles = XShapeGetRectangles(display_, window, ShapeInput, &count, &ordering);
  std::vector<XRect> result;
  for (int i = 0; i < count; ++i)
    result.push_back({rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height});
  if (rectangles) XFree(rectangles);
  return result;
}

XRect X11Probe::workArea() const {
  auto area = cardinals(root(), "_NET_WORKAREA");
  // The property holds four numbers for each desktop, and the first four are used: 0, 30, 1280,
  // 770 become 1280x770+0+30.
  if (area.size() < 4) return {};
  return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
          static_cast<int>(area[3])};
}

XWindow X11Probe::makeDock(int height) {
  int width = DisplayWidth(display_, DefaultScreen(display_));
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0x303030;
  // X refuses windows without a size, so a dock of height 0 is one pixel high but still reserves
  // nothing.
  Window dock = XCreateWindow(display_, root(), 0, 0, width, std::max(height, 1), 0, CopyFromParent,
                              InputOutput, CopyFromParent, CWBackPixel, &attributes);
  Atom dockType = atom(display_, "_NET_WM_WINDOW_TYPE_DOCK");
  // The type and struts are set before mapping, so that the window manager finds them when it
  // first manages the window.
  XChangeProperty(display_, dock, atom(display_, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dockType), 1);
  // The order is left, right, top, bottom, then a start and end for each edge. Only the top is
  // reserved, from 0 to width - 1, which is 1279 on a screen 1280 wide. Xlib takes 32-bit items as
  // longs, hence the type.
  long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(display_, dock, atom(display_, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
  // The older property is just the first four numbers, for window managers that do not read the
  // partial one.
  XChangeProperty(display_, dock, atom(display_, "_NET_WM_STRUT"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(strut), 4);
  XMapWindow(display_, dock);
  XMoveWindow(display_, dock, 0, 0);  // window managers place new windows as they like
  XFlush(display_);
  return dock;
}

XWindow X11Probe::makeWindow(const XRect& rect, bool overrideRedirect, const char* title) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0x4e9a06;
  attributes.override_redirect = overrideRedirect ? True : False;
  // Without this mask the server would not report presses on the window to this connection, and
  // buttonPresses() would stay at 0.
  attributes.event_mask = ButtonPressMask;
  Window window = XCreateWindow(display_, root(), rect.x, rect.y, rect.width, rect.height, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XStoreName(display_, window, title);
  XSizeHints hints{};
  // Marks place and size as the user's choice, which window managers generally respect instead of
  // placing the window themselves.
  hints.flags = USPosition | USSize;
  hints.x = rect.x;
  hints.y = rect.y;
  hints.width = rect.width;
  hints.height = rect.height;
  XSetWMNormalHints(display_, window, &hints);
  XMapWindow(display_, window);
  XFlush(display_);
  return window;
}

void X11Probe::lower(XWindow window) {
  XLowerWindow(display_, window);
  XFlush(display_);
}

void X11Probe::moveResize(XWindow window, const XRect& rect) {
  // For a managed window the server hands this request to the window manager, which may settle on
  // another geometry.
  XMoveResizeWindow(display_, window, rect.x, rect.y, rect.width, rect.height);
  XFlush(display_);
}

void X11Probe::destroy(XWindow window) {
  XDestroyWindow(display_, window);
  XFlush(display_);
}

void X11Probe::pumpEvents() {
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    // Events of other kinds are read and dropped. Three presses on one window leave a single entry
    // with the count 3.
    if (event.type != ButtonPress) continue;
    bool counted = false;
    for (auto& [window, count] : presses_)
      if (window == event.xbutton.window) {
        ++count;
        counted = true;
      }
    if (!counted) presses_.emplace_back(event.xbutton.window, 1);
  }
}

int X11Probe::buttonPresses(XWindow window) {
  // The round trip brings in the events the server has already sent; the counts add up over the
  // probe's life.
  XSync(display_, False);
  pumpEvents();
  for (const auto& [id, count] : presses_)
    if (id == window) return count;
  return 0;
}

void X11Probe::click(int x, int y) {
  // The last argument of these calls is a delay in milliseconds; CurrentTime is 0, so none of them
  // waits.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void X11Probe::pressKey(const char* keysymName) {
  // No modifier is held, so a keysym that needs Shift arrives as the key's plain one.
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void X11Probe::requestClose(XWindow window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(display_, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atom(display_, "WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window, which decides
  // itself whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void X11Probe::activate(XWindow window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(display_, "_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager
  event.xclient.data.l[1] = CurrentTime;
  // Sent to the root window with these masks, because that is where the window manager listens for
  // such requests.
  XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

unsigned long X11Probe::pixel(int x, int y) const {
  XImage* image = XGetImage(display_, root(), x, y, 1, 1, AllPlanes, ZPixmap);
  // A failed read answers 0, the same as a black pixel.
  if (!image) return 0;
  unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return value;
}

bool X11Probe::screenshot(const std::string& path) const {
  int width = DisplayWidth(display_, DefaultScreen(display_));
  int height = DisplayHeight(display_, DefaultScreen(display_));
  XImage* image = XGetImage(display_, root(), 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // Rows are found by cairo's stride, which may exceed four bytes per pixel. RGB24 keeps each
    // pixel in a native 32-bit word with the top byte unused.
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xffffff;
  }
  cairo_surface_mark_dirty(surface);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  XDestroyImage(image);
  return written;
}

void X11Probe::sync() const {
  // False keeps the waiting events in the queue, so that no presses are lost to a later count.
  XSync(display_, False);
}

}  // namespace tw::test
