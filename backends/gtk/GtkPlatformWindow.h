// GtkPlatformWindow: a Tidewell window as a GTK window (on X11, or on Wayland), with levels,
// click-through and frame autosave.
#pragma once

#include <memory>
#include <set>
#include <string>

#include <glibmm/refptr.h>
#include <sigc++/connection.h>

#include "ui/Window.h"
#include "ui/WindowDelegate.h"

namespace Gtk {
class GestureMultiPress;
class Widget;
class Window;
}  // namespace Gtk

namespace tw {

class GtkMenuRenderer;
class LayerShellSurface;
class GtkViewHost;
class GtkWindowService;
struct KeyEvent;

// Levels on X11: below the normal level a _NET_WM_WINDOW_TYPE_DESKTOP window kept below the
// others, sticky, out of the task bar and pager; above it a window kept above the others.
// Click-through is an empty input shape. The frame is the client area (static gravity), so a
// saved frame comes back exactly, whatever the window manager's decorations.
//
// On Wayland with the layer shell a borderless window is a layer-shell surface: below the normal
// level on the bottom layer (under the windows, above the wallpaper) without keyboard focus,
// above it on the overlay layer (the top layer where the compositor does not hide clients under
// its lock screen) with the keyboard to itself, placed by margins from its monitor's corner. The
// compositor orders two surfaces of one layer as it likes, so a child window of such a surface is
// drawn inside it, in front, at its place (its content moves in and its own surface is hidden)
// until the link ends. A titled window is a toplevel that cannot place itself: it keeps the size
// of its frame and leaves the place to the compositor; its frame keeps the place it was given.
class GtkPlatformWindow : public Window {
 public:
  GtkPlatformWindow(GtkWindowService& service, const Rect& contentRect, const WindowStyle& style);
  ~GtkPlatformWindow() override;
  GtkPlatformWindow(const GtkPlatformWindow&) = delete;
  GtkPlatformWindow& operator=(const GtkPlatformWindow&) = delete;

  Rect frame() const override;
  void setFrame(const Rect& frame, bool display) override;
  // The content frame Tidewell last asked for; a size other than this comes from the user.
  const Rect& requestedFrame() const { return requested_; }
  void setTitle(const std::string& title) override;
  std::string title() const override;
  WindowStyle style() const override { return style_; }
  void setMinSize(Size size) override;
  Size minSize() const override { return minSize_; }
  void setBackgroundColour(const Colour& colour) override;
  Colour backgroundColour() const override { return background_; }
  void setOpaqueFallbackColour(const Colour& colour) override;
  void setOpaque(bool opaque) override { opaque_ = opaque; }
  void setHasShadow(bool) override {}  // the window manager draws the shadows it wants
  void setAlphaValue(double alpha) override;
  void setLevel(int level) override;
  int level() const override { return level_; }
  void setIgnoresMouseEvents(bool ignores) override;
  bool ignoresMouseEvents() const override { return ignoresMouse_; }
  void setStaysInPlace(bool staysInPlace) override;
  bool staysInPlace() const override { return staysInPlace_; }
  void setContentView(View* view) override;
  View* contentView() const override;
  void setContentTable(TableView* table) override;
  void setDelegate(WindowDelegate* delegate) override { delegate_ = delegate; }
  void setParentWindow(Window* parent) override;
  Window* parentWindow() const override { return parent_; }
  void setContextMenu(Menu* menu) override { contextMenu_ = menu; }
  Menu* contextMenu() const override { return contextMenu_; }
  void setFrameAutosaveName(const std::string& name) override;
  std::string frameAutosaveName() const override { return autosaveName_; }
  bool setFrameUsingName(const std::string& name, bool force) override;
  void makeKeyAndOrderFront() override;
  void orderBack() override;
  bool isVisible() const override;
  void display() override;
  void close() override;

  // Raises the window and gives it the focus with the X server's present time, so that the
  // window manager's focus-stealing prevention lets it through.
  void present();
  // Whether the window has the keyboard focus.
  bool isActive() const;
  // Whether the window is a layer-shell surface.
  bool isLayerSurface() const { return surface_ != nullptr; }

  class NativeWindow;
  class ChildOverlay;

 private:
  void applyLevel();
  void raiseAboveOthers();
  void applyStaysInPlace();
  void frameMayHaveChanged();
  void saveFrameNow();
  void mapped();
  void shapeFrames();
  bool deleteRequested();
  bool keyEvent(bool pressed, unsigned int keyval, unsigned int time);
  void popUpContextMenu();
  bool onX11() const;
  void applyKeyboard();
  // Draws the child's content inside this surface, in front (see above), and gives it back.
  void takeInChild(GtkPlatformWindow& child);
  void giveBackChild();
  GtkWindowService& service_;
  WindowStyle style_;
  std::unique_ptr<NativeWindow> native_;
  std::unique_ptr<LayerShellSurface> surface_;
  std::unique_ptr<ChildOverlay> overlay_;   // made for a child drawn inside this surface
  GtkPlatformWindow* takenIn_ = nullptr;    // that child
  Gtk::Widget* takenContent_ = nullptr;     // and its content
  GtkPlatformWindow* takenInto_ = nullptr;  // the surface this window's content is drawn in
  std::unique_ptr<GtkViewHost> host_;
  TableView* table_ = nullptr;
  Rect requested_;
  Size minSize_;
  Colour background_ = Colour::white(0.93);
  Colour fallback_ = Colour::white(0);
  bool opaque_ = true;
  int level_ = kNormalWindowLevel;
  bool ignoresMouse_ = false, staysInPlace_ = false, closed_ = false, lowerOnMap_ = false;
  bool shapedFrames_ = false;
  WindowDelegate* delegate_ = nullptr;
  Menu* contextMenu_ = nullptr;
  Window* parent_ = nullptr;
  Glib::RefPtr<Gtk::GestureMultiPress> rightClick_;
  std::unique_ptr<GtkMenuRenderer> popup_;  // the context menu last shown
  std::set<unsigned int> keysDown_;         // a press of one of these is an auto-repeat
  std::string autosaveName_;
  sigc::connection saveTimer_;
};

}  // namespace tw
