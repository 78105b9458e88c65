// GtkViewHost: a GTK drawing area that shows one platform view, keeps it at its own size and
// hands it the mouse (left button; the window keeps the right one for its menu).
#pragma once

#include <gtkmm/drawingarea.h>

#include "ui/ClickCounter.h"
#include "ui/View.h"
#include "ui/ViewHost.h"

namespace tw {

class GtkViewAccessibility;

class GtkViewHost : public Gtk::DrawingArea, public ViewHost {
 public:
  explicit GtkViewHost(Window& window);
  ~GtkViewHost() override;

  // Not owned; none shows nothing. The view leaves the host it was in.
  void setView(View* view);
  View* view() const { return view_; }

  void viewNeedsDisplay(View& view) override;
  void viewNeedsDisplayInRect(View& view, const Rect& rect) override;
  Window* hostWindow() const override { return &window_; }
  void forgetView(View& view) override;
  void viewCursorsChanged(View& view) override;
  std::optional<Point> viewPointerLocation(const View& view) const override;

  // The host's accessible, once an assistive technology asked for it (it sets itself).
  void setAccessibility(GtkViewAccessibility* accessibility) { accessibility_ = accessibility; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_enter_notify_event(GdkEventCrossing* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;
  void on_style_updated() override;

 private:
  void fitView();
  // A view that takes the keyboard focus (the timeline in the normal window and the full-screen
  // view) gets it, with the theme's focus colour; others leave it to the window.
  void takeFocusIfAccepted();
  void tellFocusColour();
  // Tells the view whether the desktop wants animations (gtk-enable-animations).
  void tellAnimations();
  // A point of the widget (origin top left) in the view's coordinates (origin bottom left).
  Point viewPoint(double x, double y) const;
  void endPress(MouseEvent event);
  bool grabBroken();
  // The pointer moved to the widget's point (none: it left): crossings, then the cursor.
  void pointerAt(std::optional<Point> widgetPoint);
  // Shows the view's cursor for its pointer place: the desktop cursor theme's "grab",
  // "grabbing" or "se-resize", or the window's own.
  void showCursor();

  Window& window_;
  View* view_ = nullptr;
  ClickCounter clicks_;
  // The left button went down on the view and has not come up yet.
  bool pressed_ = false;
  // A first click on an inactive window that the view did not accept: its release is dropped.
  bool swallowing_ = false;
  int lastClickCount_ = 0;
  Point lastLocation_;                 // of the press or its last drag
  const char* shownCursor_ = nullptr;  // the theme cursor shown, none for the window's own
  GtkViewAccessibility* accessibility_ = nullptr;
};

}  // namespace tw
