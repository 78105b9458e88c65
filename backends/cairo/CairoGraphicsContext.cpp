/*
 * Draws a view's rectangles, paths, gradients, text and images on a Cairo context whose y axis the
 * constructor turns upward. Text and images run from the top down, so drawText and drawImage flip
 * y back inside their own save and restore. The clip methods narrow the clip for everything drawn
 * later, and save and restore bracket them and are counted in saved_. Colour and line width set by
 * one call stay in the Cairo state, so each drawing method sets what it needs first.
 */
#include "backends/cairo/CairoGraphicsContext.h"

#include "backends/cairo/CairoImage.h"
#include "backends/cairo/PangoTextBlock.h"

namespace tw {

// Takes its own reference to the cairo_t and saves its state before changing the matrix. In a view
// 100 high, y = 0 lands on the target's y = 100 and y = 30 on 70.
CairoGraphicsContext::CairoGraphicsContext(cairo_t* cairo, double height)
    : cairo_(cairo_reference(cairo)) {
  cairo_save(cairo_);
  cairo_translate(cairo_, 0, height);
  cairo_scale(cairo_, 1, -1);
}

// Undoes the saves still open, then the constructor's own, so the cairo_t goes back to its other
// holders with the matrix and clip it came with. The reference is dropped last, as the restores
// still need it.
CairoGraphicsContext::~CairoGraphicsContext() {
  for (; saved_ > 0; --saved_) cairo_restore(cairo_);
  cairo_restore(cairo_);
  cairo_destroy(cairo_);
}

void CairoGraphicsContext::setColour(const Colour& colour) {
  cairo_set_source_rgba(cairo_, colour.red, colour.green, colour.blue, colour.alpha);
}

void CairoGraphicsContext::fillRect(const Rect& rect, const Colour& colour) {
  cairo_save(cairo_);
  // SOURCE replaces what is there, alpha included: a half transparent colour leaves half
  // transparent pixels instead of mixing with the old ones. The surrounding save keeps this
  // operator from reaching later drawing.
  cairo_set_operator(cairo_, CAIRO_OPERATOR_SOURCE);
  setColour(colour);
  cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(cairo_);
  cairo_restore(cairo_);
}

// Unlike fillRect, leaves the operator alone; with Cairo's default, OVER, black at alpha 0.25 on
// opaque white gives a grey of 0.75.
void CairoGraphicsContext::blendRect(const Rect& rect, const Colour& colour) {
  setColour(colour);
  cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(cairo_);
}

void CairoGraphicsContext::save() {
  cairo_save(cairo_);
  ++saved_;
}

void CairoGraphicsContext::restore() {
  if (saved_ == 0) return;  // an unpaired restore would undo the context's own set-up
  cairo_restore(cairo_);
  --saved_;
}

void CairoGraphicsContext::appendPath(const BezierPath& path) {
  // The current path is not part of what cairo_save keeps, so a point left by drawText outlives
  // its restore. Without this a path that begins with an arc would gain a line from that point.
  cairo_new_path(cairo_);
  for (const BezierPath::Element& element : path.elements()) {
    switch (element.kind) {
      case BezierPath::Element::Kind::Move:
        cairo_move_to(cairo_, element.point.x, element.point.y);
        break;
      case BezierPath::Element::Kind::Line:
        cairo_line_to(cairo_, element.point.x, element.point.y);
        break;
      case BezierPath::Element::Kind::Arc:
        // The two calls sweep opposite ways between the same angles: from 0 to π/2, cairo_arc
        // covers a quarter circle and cairo_arc_negative the other three quarters.
        if (element.increasing) {
          cairo_arc(cairo_, element.centre.x, element.centre.y, element.radius, element.angle1,
                    element.angle2);
        } else {
          cairo_arc_negative(cairo_, element.centre.x, element.centre.y, element.radius,
                             element.angle1, element.angle2);
        }
        break;
      case BezierPath::Element::Kind::Close:
        cairo_close_path(cairo_);
        break;
    }
  }
}

void CairoGraphicsContext::clip(const BezierPath& path) {
  appendPath(path);
  cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
  // Intersects with the clip in force and uses up the path. A clip can only shrink this way; a
  // wider one comes back through restore.
  cairo_clip(cairo_);
}

void CairoGraphicsContext::clipToRect(const Rect& rect) {
  cairo_new_path(cairo_);
  cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cairo_);
}

void CairoGraphicsContext::fill(const BezierPath& path, const Colour& colour) {
  appendPath(path);
  setColour(colour);
  cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cairo_);
}

void CairoGraphicsContext::stroke(const BezierPath& path, const Colour& colour, float lineWidth) {
  appendPath(path);
  setColour(colour);
  // The width is in the view's units; flipping y does not change it, but a scale on the matrix
  // would.
  cairo_set_line_width(cairo_, lineWidth);
  cairo_stroke(cairo_);
}

// Returns 0 once the gradient is painted. A context already in error and a pattern that fails both
// give kGradientOutOfMemory, whatever Cairo's own status was.
int CairoGraphicsContext::drawAxialGradient(const Colour& start, const Colour& end,
                                            const Rect& rect) {
  // Along the bottom edge from left to right, extending at neither end; alpha always 1.
  if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) return kGradientOutOfMemory;
  cairo_pattern_t* gradient =
      cairo_pattern_create_linear(rect.x, rect.y, rect.x + rect.width, rect.y);
  if (cairo_pattern_status(gradient) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error object rather than null, and that is released like a
    // good one.
    cairo_pattern_destroy(gradient);
    return kGradientOutOfMemory;
  }
  cairo_pattern_add_color_stop_rgba(gradient, 0, start.red, start.green, start.blue, 1.0);
  cairo_pattern_add_color_stop_rgba(gradient, 1, end.red, end.green, end.blue, 1.0);
  cairo_pattern_set_extend(gradient, CAIRO_EXTEND_NONE);
  int answer = 0;
  // Adding a stop can fail too, and the pattern keeps that error in its status, so one check
  // covers both stops.
  if (cairo_pattern_status(gradient) != CAIRO_STATUS_SUCCESS) {
    answer = kGradientOutOfMemory;
  } else {
    cairo_save(cairo_);
    cairo_new_path(cairo_);
    cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cairo_);
    cairo_set_source(cairo_, gradient);
    cairo_paint(cairo_);
    cairo_restore(cairo_);
  }
  cairo_pattern_destroy(gradient);
  return answer;
}

void CairoGraphicsContext::drawText(std::string_view text, const Rect& rect,
                                    const TextAttributes& attributes) {
  if (text.empty() || rect.width <= 0 || rect.height <= 0) return;
  cairo_save(cairo_);
  // Pango sets text from the top down: the rectangle's top left becomes the origin, y down.
  cairo_translate(cairo_, rect.x, rect.y + rect.height);
  // Cancels the constructor's flip so glyphs stand upright. In a view 100 high, with a rectangle
  // at y = 20 and 30 high, local y = 0 is the target's y = 50 and local y = 30 is its y = 80.
  cairo_scale(cairo_, 1, -1);
  cairo_new_path(cairo_);
  cairo_rectangle(cairo_, 0, 0, rect.width, rect.height);
  cairo_clip(cairo_);
  // The same layout that measures the text for the cells sets it here.
  PangoTextBlock block(cairo_, text, attributes, rect.width, systemFontFamily_);
  // Must come before show, which draws the lines kept here. At least one line stays even when it
  // is taller than the rectangle; the clip above then cuts it, as it cuts a halo that reaches over
  // the edge.
  block.limitHeight(rect.height);
  cairo_move_to(cairo_, 0, 0);
  block.show();
  cairo_restore(cairo_);
}

void CairoGraphicsContext::drawImage(const Image& image, const Rect& rect, float opacity) {
  // Only a CairoImage has a surface to paint from; another kind of Image draws nothing.
  const auto* cairoImage = dynamic_cast<const CairoImage*>(&image);
  Size size = image.size();
  if (!cairoImage || size.width <= 0 || size.height <= 0 || rect.width <= 0 || rect.height <= 0 ||
      opacity <= 0) {
    return;
  }
  cairo_save(cairo_);
  // Image rows run from the top down: flip them back while scaling into the rectangle.
  cairo_translate(cairo_, rect.x, rect.y + rect.height);
  cairo_scale(cairo_, rect.width / size.width, -rect.height / size.height);
  cairo_set_source_surface(cairo_, cairoImage->surface(), 0, 0);
  // Scaled pixels at the edges blend with their neighbours inside, not with transparency.
  cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_GOOD);
  // Filter and extend belong to the source pattern, so they are set after cairo_set_source_surface
  // has made it.
  cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
  cairo_new_path(cairo_);
  cairo_rectangle(cairo_, 0, 0, size.width, size.height);
  // With PAD the edge colours go on without end, so an unclipped paint would spread them over the
  // view.
  cairo_clip(cairo_);
  cairo_paint_with_alpha(cairo_, opacity > 1 ? 1.0 : opacity);
  cairo_restore(cairo_);
}

// Gives the image the target's pixel density, so drawing it back at its own size maps pixel to
// pixel. Null when CairoImage::create refuses the size.
std::unique_ptr<OffscreenImage> CairoGraphicsContext::makeImage(Size size) {
  return CairoImage::create(size, deviceScale());
}

float CairoGraphicsContext::deviceScale() const {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cairo_), &x, &y);
  // The horizontal scale stands for both directions.
  return static_cast<float>(x);
}

}  // namespace tw
