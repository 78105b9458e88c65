// GtkViewHost: a GTK drawing area that shows one platform view and keeps it at its own size.
#pragma once

#include <gtkmm/drawingarea.h>

#include "platform/View.h"

namespace tw {

class GtkViewHost : public Gtk::DrawingArea, public ViewHost {
 public:
  explicit GtkViewHost(Window& window);
  ~GtkViewHost() override;

  // Not owned; none shows nothing. The view leaves the host it was in.
  void setView(View* view);
  View* view() const { return view_; }

  void viewNeedsDisplay(View& view) override;
  // Only the rectangle (view coordinates) is drawn again.
  void viewNeedsDisplayInRect(View& view, const Rect& rect) override;
  Window* hostWindow() const override { return &window_; }
  void forgetView(View& view) override;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cairo) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void fitView();

  Window& window_;
  View* view_ = nullptr;
};

}  // namespace tw
