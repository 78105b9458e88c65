#include "backends/cairo/PangoTextBlock.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace tw {

namespace {

float fromPango(int units) {
  return static_cast<float>(units) / PANGO_SCALE;
}

// 72 dpi (one point is one unit), outlines unhinted and metrics unhinted with fractional glyph
// positions, so widths do not depend on the device or on rounding to pixels.
void configureContext(PangoContext* context) {
  pango_cairo_context_set_resolution(context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
#if PANGO_VERSION_CHECK(1, 44, 0)
  pango_context_set_round_glyph_positions(context, FALSE);
#endif
}

PangoFontDescription* fontFor(const TextAttributes& attributes, const std::string& systemFamily) {
  PangoFontDescription* font = pango_font_description_new();
  const std::string& family = attributes.fontFamily.empty() ? systemFamily : attributes.fontFamily;
  pango_font_description_set_family(font, family.empty() ? "Sans" : family.c_str());
  pango_font_description_set_absolute_size(font, attributes.fontSize * PANGO_SCALE);
  pango_font_description_set_weight(font,
                                    attributes.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return font;
}

}  // namespace

PangoTextBlock::PangoTextBlock(cairo_t* cairo, std::string_view text,
                               const TextAttributes& attributes, float width,
                               const std::string& systemFamily)
    : cairo_(cairo), layout_(pango_cairo_create_layout(cairo)), attributes_(attributes) {
  configureContext(pango_layout_get_context(layout_));
  pango_layout_context_changed(layout_);
  PangoFontDescription* font = fontFor(attributes, systemFamily);
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);
  // Text from calendar files may be anything: Pango wants valid UTF-8.
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  pango_layout_set_text(layout_, valid, -1);
  g_free(valid);
  if (width > 0) {
    pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }
  switch (attributes.alignment) {
    case TextAttributes::Alignment::Right:
      pango_layout_set_alignment(layout_, PANGO_ALIGN_RIGHT);
      break;
    case TextAttributes::Alignment::Centre:
      pango_layout_set_alignment(layout_, PANGO_ALIGN_CENTER);
      break;
    case TextAttributes::Alignment::Left:
      pango_layout_set_auto_dir(layout_, FALSE);
      pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
      break;
    case TextAttributes::Alignment::Natural:
      pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
      break;
  }
}

PangoTextBlock::~PangoTextBlock() {
  g_object_unref(layout_);
}

float PangoTextBlock::width() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return fromPango(logical.width);
}

float PangoTextBlock::height() const {
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return fromPango(logical.height);
}

float PangoTextBlock::baseline() const {
  return fromPango(pango_layout_get_baseline(layout_));
}

void PangoTextBlock::limitHeight(float height) {
  // Rounding of the line heights must not cost a line that fits.
  constexpr float kSlack = 0.5f;
  pango_layout_set_height(layout_, static_cast<int>((height + kSlack) * PANGO_SCALE));
  pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
}

bool PangoTextBlock::ellipsized() const {
  return pango_layout_is_ellipsized(layout_);
}

void PangoTextBlock::show() {
  if (const auto& halo = attributes_.halo) {
    // The glyphs in the halo's colour, shifted this far diagonally four ways under the text:
    // a band of about a point and a half around every glyph. (Stroking the glyphs' outlines
    // costs some thirty times as much as showing them, whose rasterised glyphs are cached.)
    constexpr double kShift = 1.1;
    static constexpr double kShifts[4][2] = {
        {kShift, kShift}, {kShift, -kShift}, {-kShift, kShift}, {-kShift, -kShift}};
    double x = 0, y = 0;
    if (cairo_has_current_point(cairo_)) cairo_get_current_point(cairo_, &x, &y);
    cairo_set_source_rgba(cairo_, halo->red, halo->green, halo->blue, halo->alpha);
    for (const auto& shift : kShifts) {
      cairo_move_to(cairo_, x + shift[0], y + shift[1]);
      pango_cairo_show_layout(cairo_, layout_);
    }
    cairo_move_to(cairo_, x, y);
  }
  const Colour& c = attributes_.colour;
  cairo_set_source_rgba(cairo_, c.red, c.green, c.blue, c.alpha);
  pango_cairo_show_layout(cairo_, layout_);
}

}  // namespace tw
