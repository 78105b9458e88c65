#include "backends/cairo/PangoTextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "backends/cairo/PangoTextBlock.h"

namespace tw {

struct PangoTextLayout::Surface {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cairo = cairo_create(surface);
  ~Surface() {
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
  }
};

PangoTextLayout::PangoTextLayout(std::string systemFamily)
    : systemFamily_(std::move(systemFamily)), surface_(new Surface) {}

PangoTextLayout::~PangoTextLayout() {
  delete surface_;
}

float PangoTextLayout::lineWidth(std::string_view text, const TextAttributes& attributes) const {
  PangoTextBlock block(surface_->cairo, text, attributes, 0, systemFamily_);
  return block.width();
}

float PangoTextLayout::wrappedHeight(std::string_view text, float width,
                                     const TextAttributes& attributes) const {
  // A width of zero or less would set one line: wrap to the narrowest width instead.
  PangoTextBlock block(surface_->cairo, text, attributes, width > 0 ? width : 1.0f / PANGO_SCALE,
                       systemFamily_);
  return block.height();
}

float PangoTextLayout::defaultLineHeight(const TextAttributes& attributes) const {
  // The height of one laid-out line: ascent plus descent of the font (and its line gap).
  PangoTextBlock block(surface_->cairo, "", attributes, 0, systemFamily_);
  return block.height();
}

std::string PangoTextLayout::familyOfFontName(std::string_view fontName) {
  std::string name(fontName);
  PangoFontDescription* font = pango_font_description_from_string(name.c_str());
  const char* family = pango_font_description_get_family(font);
  std::string answer = family ? family : "";
  pango_font_description_free(font);
  return answer;
}

}  // namespace tw
