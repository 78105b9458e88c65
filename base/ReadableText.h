// ReadableText: the colour a text is drawn in on a background, and a halo where no colour reads.
#pragma once

#include <optional>

#include "base/Colour.h"

namespace tw {

// How a text reads on a background that runs from one colour to another (a horizontal
// gradient; the same colour twice for a plain fill): the text's colour, and, where no colour
// reaches the contrast on every part of it, a halo drawn around the glyphs, so that what the
// text immediately stands on is the halo. The background's colours are never changed.
struct ReadableText {
  // Where the drawing is composited at an opacity over an opaque colour (the view's
  // background under cells drawn at the view's opacity), contrast is measured between the
  // colours as they show there. An opacity of 1 measures the colours as they are.
  struct Backdrop {
    double opacity = 1;
    Colour under = Colour::rgb(0, 0, 0);
    // A colour as it shows once composited.
    Colour shown(const Colour& colour) const;
  };

  Colour text;
  std::optional<Colour> halo;

  // The given colour where it reaches the contrast on every colour between from and to; else
  // its form made readable (Colour::readableOn) on the part it reads worst on, when that
  // reaches it everywhere; else black or white, whichever reads better; and when even that
  // falls short (a gradient whose ends lie on either side of the middle grey, where black
  // reads on one end and white on the other), that with a halo: the background's worst part
  // made readable against the text (Colour::readableOn). The colours' alpha is not used: the
  // text and the halo are opaque.
  static ReadableText on(const Colour& text, const Colour& from, const Colour& to,
                         const Backdrop& backdrop);
  static ReadableText on(const Colour& text, const Colour& from, const Colour& to) {
    return on(text, from, to, Backdrop{});
  }

  // The least contrast of the colour against the colours between from and to, as they show.
  static double leastContrast(const Colour& colour, const Colour& from, const Colour& to,
                              const Backdrop& backdrop);

  bool operator==(const ReadableText&) const = default;
};

}  // namespace tw
