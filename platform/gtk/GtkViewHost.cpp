#include "platform/gtk/GtkViewHost.h"

#include <cmath>

#include "platform/gtk/CairoGraphicsContext.h"
#include "platform/gtk/GtkPlatformWindow.h"

namespace tw {

GtkViewHost::GtkViewHost(Window& window) : window_(window) {
  set_app_paintable(true);
  set_hexpand(true);
  set_vexpand(true);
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
    // Only the damaged area is drawn: the clip GTK set, in the view's coordinates.
    double x1, y1, x2, y2;
    cairo->get_clip_extents(x1, y1, x2, y2);
    Rect dirty{static_cast<float>(x1), static_cast<float>(frame.height - y2),
               static_cast<float>(x2 - x1), static_cast<float>(y2 - y1)};
    CairoGraphicsContext context(cairo, frame.height);
    view_->drawRect(context, dirty);
  }
  cairo->restore();
  return true;
}

void GtkViewHost::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  fitView();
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

}  // namespace tw
