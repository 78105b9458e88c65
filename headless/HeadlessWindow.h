// HeadlessWindow: a window that only records what it is told (tests of the shell's logic).
#pragma once

#include "ui/FrameAutosave.h"
#include "ui/View.h"
#include "ui/ViewHost.h"
#include "ui/Window.h"
#include "ui/WindowDelegate.h"

namespace tw {

// Keeps a window's state in plain fields: the inline setters store a value, the getters read it
// back, and nothing is drawn. Because the window is also the ViewHost for views, their redraw
// requests arrive at this same object and are counted together with the window's own. Objects
// handed to it are held as bare pointers, with nullptr standing for none.
class HeadlessWindowService;

class HeadlessWindow : public Window, public ViewHost {
 public:
  HeadlessWindow(HeadlessWindowService& service, const Rect& contentRect, const WindowStyle& style);
  ~HeadlessWindow() override;

  Rect frame() const override { return frame_; }
  void setFrame(const Rect& frame, bool display) override;
  void setTitle(const std::string& title) override { title_ = title; }
  std::string title() const override { return title_; }
  WindowStyle style() const override { return style_; }
  // Only recorded; frame_ is not grown to fit. With a frame 100 wide and a minimum width of 200,
  // frame() still answers 100 after this call.
  void setMinSize(Size size) override { minSize_ = size; }
  Size minSize() const override { return minSize_; }
  void setBackgroundColour(const Colour& colour) override { background_ = colour; }
  Colour backgroundColour() const override { return background_; }
  void setOpaqueFallbackColour(const Colour& colour) override { fallback_ = colour; }
  Colour opaqueFallbackColour() const { return fallback_; }
  void setOpaque(bool opaque) override { opaque_ = opaque; }
  bool isOpaque() const { return opaque_; }
  void setHasShadow(bool shadow) override { shadow_ = shadow; }
  bool hasShadow() const { return shadow_; }
  void setAlphaValue(double alpha) override { alpha_ = alpha; }
  double alphaValue() const { return alpha_; }
  void setLevel(int level) override { level_ = level; }
  int level() const override { return level_; }
  void setIgnoresMouseEvents(bool ignores) override { ignoresMouse_ = ignores; }
  bool ignoresMouseEvents() const override { return ignoresMouse_; }
  void setStaysInPlace(bool staysInPlace) override { staysInPlace_ = staysInPlace; }
  bool staysInPlace() const override { return staysInPlace_; }
  void setContentView(View* view) override;
  View* contentView() const override { return view_; }
  // Kept beside the content view, not in its place: view_ stays as it was.
  void setContentTable(TableView* table) override { table_ = table; }
  TableView* contentTable() const { return table_; }
  void setDelegate(WindowDelegate* delegate) override { delegate_ = delegate; }
  void setParentWindow(Window* parent) override { parent_ = parent; }
  Window* parentWindow() const override { return parent_; }
  void setContextMenu(Menu* menu) override { contextMenu_ = menu; }
  Menu* contextMenu() const override { return contextMenu_; }
  void setFrameAutosaveName(const std::string& name) override;
  std::string frameAutosaveName() const override { return autosaveName_; }
  bool setFrameUsingName(const std::string& name, bool force) override;
  void makeKeyAndOrderFront() override;
  void orderBack() override;
  bool isVisible() const override { return visible_; }
  void display() override { ++displayCount_; }
  void close() override;

  bool isClosed() const { return closed_; }
  // What the user's close button (or the window manager's) does: tells the delegate, then
  // closes a window that has a close button.
  void requestClose();
  bool isKey() const { return key_; }
  int orderBackCount() const { return orderBackCount_; }
  // A key typed while the window has the focus, routed as the platform routes it: the window
  // service's application keys, then the content view. Answers whether something took it.
  bool typeKey(const KeyEvent& event);

  // ViewHost
  void viewNeedsDisplay(View&) override { ++displayCount_; }
  // A const method has to hand out a mutable Window, hence the cast; it is sound as long as the
  // object itself was not created const.
  Window* hostWindow() const override { return const_cast<HeadlessWindow*>(this); }
  void forgetView(View& view) override;

 private:
  // A reference cannot be reseated, so the service has to outlive the window.
  HeadlessWindowService& service_;
  Rect frame_;
  WindowStyle style_;
  std::string title_;
  Size minSize_;
  Colour background_ = Colour::white(0.93);
  Colour fallback_ = Colour::white(0);
  bool opaque_ = true, shadow_ = true, ignoresMouse_ = false, staysInPlace_ = false;
  double alpha_ = 1;
  int level_ = kNormalWindowLevel;
  View* view_ = nullptr;
  // The setters for the table, delegate, menu and parent store just the address, so whoever sets
  // one must keep the object alive or set nullptr before it goes.
  TableView* table_ = nullptr;
  WindowDelegate* delegate_ = nullptr;
  Menu* contextMenu_ = nullptr;
  Window* parent_ = nullptr;
  std::string autosaveName_;
  // Three separate facts: a new window is neither visible, key nor closed, so isVisible()
  // answering false does not mean that the window was closed.
  bool visible_ = false, key_ = false, closed_ = false;
  int orderBackCount_ = 0;
  int displayCount_ = 0;
};

}  // namespace tw
