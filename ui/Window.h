// Window: a top-level window (titled or borderless) at a level, showing one view or one table.
#pragma once

#include <string>

#include "base/Colour.h"
#include "base/Rect.h"

namespace tw {

class Menu;
class TableView;
class View;
class WindowDelegate;

// Window levels, lowest first. Below the normal level a
// window is a desktop window: below every other window, on every workspace, out of the task bar
// and pager. Above it a window is kept above all others.
inline constexpr int kDesktopWindowLevel = -2147483627;
inline constexpr int kNormalWindowLevel = 0;
inline constexpr int kFloatingWindowLevel = 3;
inline constexpr int kScreenSaverWindowLevel = 1000;

struct WindowStyle {
  bool titled = false;
  bool closable = false;
  bool miniaturizable = false;
  bool resizable = false;
  static WindowStyle borderless() { return {}; }
};

class Window {
 public:
  virtual ~Window() = default;

  // The content rectangle (without the window manager's frame) in desktop coordinates.
  virtual Rect frame() const = 0;
  // display: draw the content again at once.
  virtual void setFrame(const Rect& frame, bool display) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual std::string title() const = 0;
  virtual WindowStyle style() const = 0;
  virtual void setMinSize(Size size) = 0;
  virtual Size minSize() const = 0;

  // Painted behind the content (alpha included when the display composites).
  virtual void setBackgroundColour(const Colour& colour) = 0;
  virtual Colour backgroundColour() const = 0;
  // Shown, at full opacity, in place of transparency when the display does not composite.
  virtual void setOpaqueFallbackColour(const Colour& colour) = 0;
  virtual void setOpaque(bool opaque) = 0;
  virtual void setHasShadow(bool shadow) = 0;
  virtual void setAlphaValue(double alpha) = 0;

  virtual void setLevel(int level) = 0;
  virtual int level() const = 0;
  // Click-through: every click goes to whatever lies below the window.
  virtual void setIgnoresMouseEvents(bool ignores) = 0;
  virtual bool ignoresMouseEvents() const = 0;
  // Stays where it is, on every workspace, when the window manager rearranges windows (its
  // overview), and stays out of the task bar and pager.
  virtual void setStaysInPlace(bool staysInPlace) = 0;
  virtual bool staysInPlace() const = 0;

  // The view shown (not owned; none shows nothing). A view sits in one window at a time.
  virtual void setContentView(View* view) = 0;
  virtual View* contentView() const = 0;
  // Shows a table made by the same window service instead of a view (not owned).
  virtual void setContentTable(TableView* table) = 0;

  // Not owned.
  virtual void setDelegate(WindowDelegate* delegate) = 0;

  // A child window stays in front of its parent, whatever the window manager's layers (not
  // owned; none: on its own). The parent must outlive the link or end it.
  virtual void setParentWindow(Window* parent) = 0;
  virtual Window* parentWindow() const = 0;

  // Pops up at the pointer on a right click anywhere in the window, over the view or the table
  // (not owned; none: a right click is the content's own).
  virtual void setContextMenu(Menu* menu) = 0;
  virtual Menu* contextMenu() const = 0;

  // Saves the frame under the name in the defaults store whenever it changes, and takes the frame
  // saved under it now, if there is one.
  virtual void setFrameAutosaveName(const std::string& name) = 0;
  virtual std::string frameAutosaveName() const = 0;
  // Takes the frame saved under the name. Without force only a resizable window takes its size.
  // False when nothing usable is saved.
  virtual bool setFrameUsingName(const std::string& name, bool force) = 0;

  virtual void makeKeyAndOrderFront() = 0;
  virtual void orderBack() = 0;
  virtual bool isVisible() const = 0;
  // Draws the content again soon.
  virtual void display() = 0;
  // Takes the window off the screen and tells the delegate windowWillClose. The window's owner
  // destroys it, later (not inside windowWillClose). Closing a closed window does nothing; the
  // user's close button closes the window the same way.
  virtual void close() = 0;
};

}  // namespace tw
