/*
 * Flips a top-left, y-down Cairo context to bottom-left, y-up for its lifetime, restoring the
 * caller's state on destruction.
 */
#include "platform/gtk/CairoGraphicsContext.h"

namespace tw {

CairoGraphicsContext::CairoGraphicsContext(const Cairo::RefPtr<Cairo::Context>& cairo,
                                           double height)
    : cairo_(cairo) {
  cairo_->save();
  // For height 100, y = 0 lands at 100 and y = 100 at 0.
  cairo_->translate(0, height);
  cairo_->scale(1, -1);
}

CairoGraphicsContext::~CairoGraphicsContext() {
  cairo_->restore();
}

void CairoGraphicsContext::fillRect(const Rect& rect, const Colour& colour) {
  cairo_->save();
  // SOURCE replaces what is there, alpha included, instead of blending over it.
  cairo_->set_operator(Cairo::OPERATOR_SOURCE);
  cairo_->set_source_rgba(colour.red, colour.green, colour.blue, colour.alpha);
  cairo_->rectangle(rect.x, rect.y, rect.width, rect.height);
  cairo_->fill();
  cairo_->restore();
}

}  // namespace tw
