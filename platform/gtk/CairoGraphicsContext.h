// CairoGraphicsContext: a view's drawing context on a Cairo context, in the view's coordinates.
#pragma once

#include <cairomm/context.h>

#include "platform/GraphicsContext.h"

namespace tw {

class CairoGraphicsContext : public GraphicsContext {
 public:
  // The Cairo context as GTK hands it over (origin top left, y down) for a view of that height;
  // the view draws with its origin at the bottom left and y upward.
  CairoGraphicsContext(const Cairo::RefPtr<Cairo::Context>& cairo, double height);
  ~CairoGraphicsContext() override;

  void fillRect(const Rect& rect, const Colour& colour) override;

  const Cairo::RefPtr<Cairo::Context>& cairo() const { return cairo_; }

 private:
  Cairo::RefPtr<Cairo::Context> cairo_;
};

}  // namespace tw
