/*
 * Turns a text and its attributes into a configured Pango layout that the caller owns. Font
 * options go onto the layout's context first, then font, alignment, wrapping and finally the text,
 * which is repaired if it is not valid UTF-8.
 */
#include "platform/cairo/PangoText.h"

namespace tw {

PangoLayout* PangoText::makeLayout(cairo_t* cairo, std::string_view text,
                                   const TextAttributes& attributes, std::string_view systemFamily,
                                   double width) {
  PangoLayout* layout = pango_cairo_create_layout(cairo);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // The layout does not notice changes to its context by itself; this makes it drop whatever it
  // computed with the old options.
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_new();
  // Copied into a string because Pango needs a terminating NUL, which a string_view does not
  // promise. The attributes' family wins, then systemFamily, then the fallback.
  std::string family(attributes.fontFamily.empty() ? systemFamily : attributes.fontFamily);
  if (family.empty()) family = kFallbackSystemFamily;
  pango_font_description_set_family(font, family.c_str());
  // An absolute size is in context units and ignores the resolution: 12 becomes 12 * 1024 = 12288
  // Pango units at any dpi.
  pango_font_description_set_absolute_size(font, attributes.fontSize * PANGO_SCALE);
  pango_font_description_set_weight(font,
                                    attributes.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  switch (attributes.alignment) {
    case TextAttributes::Alignment::Natural:
    case TextAttributes::Alignment::Left:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
    case TextAttributes::Alignment::Right:
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
    case TextAttributes::Alignment::Centre:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
  }
  // Natural alignment follows the text's direction; the others are where they say.
  pango_layout_set_auto_dir(layout, attributes.alignment == TextAttributes::Alignment::Natural);
  // Without a set width Pango does not wrap, so zero and negative widths leave lines unbroken.
  if (width > 0) {
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  // Text read from outside may hold bytes that are no UTF-8: those are shown as replacement
  // characters instead of being refused whole.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    // The length is passed because the view need not end in NUL; the repaired copy below does, so
    // -1 serves there.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  } else {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
  }
  return layout;
}

}  // namespace tw
