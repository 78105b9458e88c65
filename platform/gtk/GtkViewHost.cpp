#include "platform/gtk/GtkViewHost.h"

#include "platform/cairo/CairoGraphicsContext.h"

namespace tw {

GtkViewHost::GtkViewHost(Window& window) : window_(window) {
  set_app_paintable(true);
  set_hexpand(true);
  set_vexpand(true);
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
}

GtkViewHost::~GtkViewHost() {
  if (view_) view_->detachFromHost(this);
}

void GtkViewHost::setView(View* view) {
  if (view == view_) return;
  if (view_) view_->detachFromHost(this);
  view_ = view;
  if (view_) {
    view_->attachToHost(this);
    fitView();
  }
  queue_draw();
}

void GtkViewHost::viewNeedsDisplay(View&) {
  queue_draw();
}

void GtkViewHost::forgetView(View& view) {
  if (view_ != &view) return;
  view_ = nullptr;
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
    CairoGraphicsContext context(cairo->cobj(), frame.height);
    // Text in the system font is set in the desktop's interface font.
    context.setSystemFontFamily(get_pango_context()->get_font_description().get_family());
    view_->drawRect(context, view_->bounds());
  }
  cairo->restore();
  return true;
}

void GtkViewHost::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  fitView();
}

Point GtkViewHost::viewPoint(double x, double y) const {
  Rect frame = view_ ? view_->frame() : Rect{};
  double height = get_allocated_height();
  return {static_cast<float>(x - frame.x), static_cast<float>(height - y - frame.y)};
}

bool GtkViewHost::on_motion_notify_event(GdkEventMotion* event) {
  pointerAt(Point{static_cast<float>(event->x), static_cast<float>(event->y)});
  return Gtk::DrawingArea::on_motion_notify_event(event);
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
  view_->setFrame({0, 0, static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace tw
