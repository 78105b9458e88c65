// PangoText: sets up a Pango layout for a text in its attributes, the one way text is laid out.
#pragma once

#include <pango/pangocairo.h>

#include <string>
#include <string_view>

#include "platform/TextLayout.h"

namespace tw {

struct PangoText {
  // The family used for attributes with an empty family (the desktop's interface font).
  static constexpr std::string_view kFallbackSystemFamily = "Sans";

  // A layout on the Cairo context holding the text in the attributes' font and alignment,
  // wrapped at word boundaries (words wider than the width broken) to the width when it is
  // positive, on one line otherwise. One point is one unit of the context; metrics are not
  // hinted, so a text measures the same at every scale. The caller unrefs it.
  static PangoLayout* makeLayout(cairo_t* cairo, std::string_view text,
                                 const TextAttributes& attributes, std::string_view systemFamily,
                                 double width);
};

}  // namespace tw
