// CairoGraphicsContext: a view's drawing context on a Cairo context, in the view's coordinates.
#pragma once

#include <cairo.h>

#include <string>

#include "ui/GraphicsContext.h"
#include "ui/OffscreenImage.h"

namespace tw {

class CairoGraphicsContext : public GraphicsContext {
 public:
  // The Cairo context with its origin at the top left of the view and y down (as GTK and
  // image surfaces hand it over), for a view of that height; the view draws with its origin
  // at the bottom left and y upward. The device scale is that of the context's target.
  CairoGraphicsContext(cairo_t* cairo, double height);
  ~CairoGraphicsContext() override;
  CairoGraphicsContext(const CairoGraphicsContext&) = delete;
  CairoGraphicsContext& operator=(const CairoGraphicsContext&) = delete;

  // The family that attributes with an empty family stand for; Pango's "Sans" unless set.
  void setSystemFontFamily(std::string family) { systemFontFamily_ = std::move(family); }
  const std::string& systemFontFamily() const { return systemFontFamily_; }

  void fillRect(const Rect& rect, const Colour& colour) override;
  void blendRect(const Rect& rect, const Colour& colour) override;
  void save() override;
  void restore() override;
  void clip(const BezierPath& path) override;
  void clipToRect(const Rect& rect) override;
  void fill(const BezierPath& path, const Colour& colour) override;
  void stroke(const BezierPath& path, const Colour& colour, float lineWidth) override;
  int drawAxialGradient(const Colour& start, const Colour& end, const Rect& rect) override;
  void drawText(std::string_view text, const Rect& rect, const TextAttributes& attributes) override;
  void drawImage(const Image& image, const Rect& rect, float opacity) override;
  using GraphicsContext::drawImage;
  std::unique_ptr<OffscreenImage> makeImage(Size size) override;
  float deviceScale() const override;

  cairo_t* cairo() const { return cairo_; }

 private:
  void appendPath(const BezierPath& path);
  void setColour(const Colour& colour);

  cairo_t* cairo_;
  int saved_ = 0;
  std::string systemFontFamily_;
};

}  // namespace tw
