/*
 * Bridges a view, whose origin is at the bottom left with y upward, to a GTK drawing area, whose
 * origin is at the top left with y downward. Redraw requests are flipped into widget coordinates
 * on the way out, and on_draw() flips GTK's clip back before it calls the view. Allocation changes
 * reach an autoresizing view through fitView().
 */
#include "platform/gtk/GtkViewHost.h"

#include <cmath>

#include "platform/cairo/CairoGraphicsContext.h"
#include "platform/cairo/DesktopFont.h"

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

// Flips the rectangle and widens it to whole pixels. In a host 100 high with the frame at y 0, a
// rectangle at y 10 and 20 high covers rows 70 to 90.
void GtkViewHost::viewNeedsDisplayInRect(View& view, const Rect& rect) {
  if (&view != view_) return;
  Rect frame = view_->frame();
  double height = get_allocated_height();
  double left = std::floor(frame.x + rect.x);
  double top = std::floor(height - frame.y - rect.y - rect.height);
  double right = std::ceil(frame.x + rect.x + rect.width);
  double bottom = std::ceil(height - frame.y - rect.y);
  if (right <= left || bottom <= top) return;
  queue_draw_area(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}

void GtkViewHost::forgetView(View& view) {
  // A view that has already been replaced must not clear its successor.
  if (view_ != &view) return;
  view_ = nullptr;
  queue_draw();
}

bool GtkViewHost::on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) {
  if (!view_) return false;
  double height = get_allocated_height();
  Rect frame = view_->frame();
  // The part GTK asks for, in the view's coordinates (origin bottom left).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo->get_clip_extents(x1, y1, x2, y2);
  double viewTop = height - frame.y - frame.height;
  // The reverse flip: with host and frame both 100 high, a clip from 70 to 90 becomes y 10, height
  // 20.
  Rect dirty{static_cast<float>(x1 - frame.x), static_cast<float>(frame.height - (y2 - viewTop)),
             static_cast<float>(x2 - x1), static_cast<float>(y2 - y1)};
  cairo->save();
  // The view's frame is in the host's coordinates, origin at the bottom left.
  cairo->translate(frame.x, height - frame.y - frame.height);
  {
    // The inner block ends the drawing context's life before restore() brings back the state saved
    // above.
    CairoGraphicsContext context(cairo->cobj(), frame.height);
    // Text in the system font is set in the desktop's interface font, the one it is measured in.
    static const std::string family = DesktopFont::interfaceFamily();
    context.setSystemFontFamily(family);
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
  // Without this check, the placeholder size before layout would shrink the view to a single unit.
  if (width <= 1 && height <= 1 && !get_realized()) return;  // not laid out yet
  view_->setFrame({0, 0, static_cast<float>(width), static_cast<float>(height)});
}

}  // namespace tw
