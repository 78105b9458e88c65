#include "backends/gtk/GtkViewHost.h"

#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <cmath>

#include "backends/cairo/CairoGraphicsContext.h"
#include "backends/cairo/PangoTextLayout.h"
#include "backends/gtk/GtkPlatformWindow.h"
#include "backends/gtk/GtkViewAccessibility.h"

namespace tw {

GtkViewHost::GtkViewHost(Window& window) : window_(window) {
  set_app_paintable(true);
  set_hexpand(true);
  set_vexpand(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
             Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  signal_grab_broken_event().connect([this](GdkEventGrabBroken*) { return grabBroken(); }, false);
  // The view's elements become the accessible's children (made only when a reader asks).
  GtkViewAccessibility::installFor(GTK_WIDGET(gobj()));
  // The desktop's wish for fewer animations (GNOME's "Reduce animation", KDE's animation
  // speed), followed as it changes.
  if (auto settings = Gtk::Settings::get_default())
    settings->property_gtk_enable_animations().signal_changed().connect(
        sigc::mem_fun(*this, &GtkViewHost::tellAnimations));  // ends with the host
}

void GtkViewHost::tellAnimations() {
  auto settings = Gtk::Settings::get_default();
  if (view_) view_->setAnimationsEnabled(!settings || settings->property_gtk_enable_animations());
}

GtkViewHost::~GtkViewHost() {
  if (accessibility_) accessibility_->hostGone();
  if (view_) view_->detachFromHost(this);
}

void GtkViewHost::setView(View* view) {
  if (view == view_) return;
  pressed_ = swallowing_ = false;  // a press on the old view ends with it
  if (view_) view_->detachFromHost(this);
  view_ = view;
  if (view_) {
    view_->attachToHost(this);
    fitView();
  }
  takeFocusIfAccepted();
  tellAnimations();
  if (accessibility_) accessibility_->viewChanged();
  queue_draw();
}

void GtkViewHost::takeFocusIfAccepted() {
  const bool accepts = view_ && view_->acceptsFocus();
  set_can_focus(accepts);
  if (!accepts) return;
  tellFocusColour();
  grab_focus();
}

void GtkViewHost::tellFocusColour() {
  if (!view_) return;
  // The theme's colour of selections, which GTK themes draw their focus rings from.
  GdkRGBA rgba;
  if (gtk_style_context_lookup_color(gtk_widget_get_style_context(GTK_WIDGET(gobj())),
                                     "theme_selected_bg_color", &rgba) &&
      rgba.alpha > 0)
    view_->setThemeFocusColour(Colour::rgb(rgba.red, rgba.green, rgba.blue));
}

void GtkViewHost::on_style_updated() {
  Gtk::DrawingArea::on_style_updated();
  if (view_ && view_->acceptsFocus()) tellFocusColour();
}

void GtkViewHost::viewNeedsDisplay(View&) {
  queue_draw();
}

void GtkViewHost::viewNeedsDisplayInRect(View& view, const Rect& rect) {
  if (&view != view_) return;
  // View coordinates (origin bottom left) to the widget's (origin top left), whole pixels out.
  const Rect frame = view_->frame();
  const double height = get_allocated_height();
  const double left = std::floor(frame.x + rect.x);
  const double top = std::floor(height - (frame.y + rect.y + rect.height));
  const double right = std::ceil(frame.x + rect.x + rect.width);
  const double bottom = std::ceil(height - (frame.y + rect.y));
  if (right <= left || bottom <= top) return;
  queue_draw_area(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}

void GtkViewHost::forgetView(View& view) {
  if (view_ != &view) return;
  view_ = nullptr;
  pressed_ = swallowing_ = false;
  if (accessibility_) accessibility_->viewChanged();
  queue_draw();
}

bool GtkViewHost::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  if (!view_) return false;
  double height = get_allocated_height();
  Rect frame = view_->frame();
  cairo->save();
  // The view's frame is in the host's coordinates, origin at the bottom left.
  cairo->translate(frame.x, height - frame.y - frame.height);
  {
    // Only the damaged area is drawn: the rectangles of the clip GTK set (not their bounding
    // box), in the view's coordinates.
    DirtyRegion region;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cairo->cobj());
    if (list->status == CAIRO_STATUS_SUCCESS) {
      for (int i = 0; i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        region.add({static_cast<float>(r.x), static_cast<float>(frame.height - r.y - r.height),
                    static_cast<float>(r.width), static_cast<float>(r.height)});
      }
    } else {
      double x1, y1, x2, y2;
      cairo->get_clip_extents(x1, y1, x2, y2);
      region.add({static_cast<float>(x1), static_cast<float>(frame.height - y2),
                  static_cast<float>(x2 - x1), static_cast<float>(y2 - y1)});
    }
    cairo_rectangle_list_destroy(list);
    CairoGraphicsContext context(cairo->cobj(), frame.height);
    // Text in the system font is set in the family the window service's layout measures in.
    if (auto settings = Gtk::Settings::get_default())
      context.setSystemFontFamily(
          PangoTextLayout::familyOfFontName(settings->property_gtk_font_name().get_value().raw()));
    view_->drawRegion(context, region);
  }
  cairo->restore();
  return true;
}

void GtkViewHost::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  fitView();
}

bool GtkViewHost::on_enter_notify_event(GdkEventCrossing* event) {
  pointerAt(Point{static_cast<float>(event->x), static_cast<float>(event->y)});
  return Gtk::DrawingArea::on_enter_notify_event(event);
}

bool GtkViewHost::on_leave_notify_event(GdkEventCrossing* event) {
  pointerAt(std::nullopt);
  return Gtk::DrawingArea::on_leave_notify_event(event);
}

void GtkViewHost::pointerAt(std::optional<Point> widgetPoint) {
  if (!view_) return;
  std::optional<Point> point;
  if (widgetPoint) point = viewPoint(widgetPoint->x, widgetPoint->y);
  view_->cursors().pointerMoved(point);
  if (view_) showCursor();  // a crossing may have replaced the view
}

void GtkViewHost::viewCursorsChanged(View& view) {
  if (&view == view_) showCursor();
}

std::optional<Point> GtkViewHost::viewPointerLocation(const View& view) const {
  auto window = get_window();
  if (&view != view_ || !window) return std::nullopt;
  GdkWindow* gdkWindow = const_cast<GdkWindow*>(window->gobj());
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_window_get_device_position(gdkWindow, pointer, &x, &y, nullptr);
  return viewPoint(x, y);
}

void GtkViewHost::showCursor() {
  auto window = get_window();
  if (!view_ || !window) return;
  auto pointer = view_->cursors().pointerLocation();
  Cursor cursor = pointer ? view_->validCursors().cursorAt(*pointer) : Cursor::Arrow;
  const char* name = nullptr;
  switch (cursor) {
    case Cursor::OpenHand:
      name = "grab";
      break;
    case Cursor::ClosedHand:
      name = "grabbing";
      break;
    case Cursor::SouthEastResize:
      name = "se-resize";
      break;
    case Cursor::Arrow:
      break;
  }
  if (name == shownCursor_) return;
  shownCursor_ = name;
  if (!name) {
    window->set_cursor();
    return;
  }
  auto shape = Gdk::Cursor::create(get_display(), name);
  if (shape) {
    window->set_cursor(shape);
  } else {
    window->set_cursor();
  }
}

void GtkViewHost::fitView() {
  if (!view_ || !view_->autoresizesWithHost()) return;
  int width = get_allocated_width(), height = get_allocated_height();
  if (width <= 1 && height <= 1 && !get_realized()) return;  // not laid out yet
  const Rect frame{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // A size Tidewell asked for is set at once; any other comes from the user dragging the
  // window's edge, and the view takes a run of them as one live resize.
  auto* window = dynamic_cast<GtkPlatformWindow*>(&window_);
  const bool requested = !window || (static_cast<int>(window->requestedFrame().width) == width &&
                                     static_cast<int>(window->requestedFrame().height) == height);
  if (requested || view_->frame().width <= 1)
    view_->setFrame(frame);
  else
    view_->hostResized(frame);
}

Point GtkViewHost::viewPoint(double x, double y) const {
  Rect frame = view_ ? view_->frame() : Rect{};
  double height = get_allocated_height();
  return {static_cast<float>(x - frame.x), static_cast<float>(height - y - frame.y)};
}

bool GtkViewHost::on_button_press_event(GdkEventButton* event) {
  // GDK's own double and triple presses follow the plain presses that make them; the count is
  // the host's (each press carries it), so they are not handed on a second time.
  if (!view_ || event->type != GDK_BUTTON_PRESS || event->button != 1) return false;
  MouseEvent press;
  press.type = MouseEventType::LeftMouseDown;
  press.button = MouseButton::Left;
  press.location = viewPoint(event->x, event->y);
  press.time = event->time / 1000.0;
  if (auto settings = get_settings()) {
    int interval = settings->property_gtk_double_click_time().get_value();
    int distance = settings->property_gtk_double_click_distance().get_value();
    clicks_.setLimits(interval / 1000.0, static_cast<float>(distance));
  }
  press.clickCount = clicks_.press(press.button, press.location, press.time);
  auto* toplevel = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (toplevel && !toplevel->is_active() && !view_->acceptsFirstMouse(press)) {
    // The click only activates the window.
    clicks_.reset();
    swallowing_ = true;
    return true;
  }
  pressed_ = true;
  swallowing_ = false;
  lastClickCount_ = press.clickCount;
  lastLocation_ = press.location;
  view_->mouseDown(press);
  return true;
}

bool GtkViewHost::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  if (swallowing_) {
    swallowing_ = false;
    return true;
  }
  if (!pressed_) return false;
  MouseEvent release;
  release.type = MouseEventType::LeftMouseUp;
  release.button = MouseButton::Left;
  release.location = viewPoint(event->x, event->y);
  release.time = event->time / 1000.0;
  endPress(release);
  return true;
}

bool GtkViewHost::on_motion_notify_event(GdkEventMotion* event) {
  // Tracking rectangles and the cursor follow the pointer, also during a drag.
  pointerAt(Point{static_cast<float>(event->x), static_cast<float>(event->y)});
  if (!view_ || swallowing_) return false;
  MouseEvent motion;
  motion.location = viewPoint(event->x, event->y);
  motion.time = event->time / 1000.0;
  if (pressed_) {
    lastLocation_ = motion.location;
    motion.type = MouseEventType::LeftMouseDragged;
    motion.button = MouseButton::Left;
    view_->mouseDragged(motion);
  } else {
    motion.type = MouseEventType::MouseMoved;
    view_->mouseMoved(motion);
  }
  return true;
}

bool GtkViewHost::grabBroken() {
  swallowing_ = false;
  if (!pressed_) return false;
  // Another grab took the pointer while the button was down: that ends the press as a release
  // where the pointer was last seen.
  MouseEvent release;
  release.type = MouseEventType::LeftMouseUp;
  release.button = MouseButton::Left;
  release.grabLost = true;
  release.location = lastLocation_;
  release.time = gtk_get_current_event_time() / 1000.0;
  endPress(release);
  return true;
}

void GtkViewHost::endPress(MouseEvent event) {
  pressed_ = false;
  event.clickCount = lastClickCount_;
  if (view_) view_->mouseUp(event);
}

}  // namespace tw
