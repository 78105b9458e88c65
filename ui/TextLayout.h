// TextLayout: measures text as the drawing context will draw it, in view points.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Colour.h"

namespace tw {

// How a text is set: font, colour and alignment. An empty family is the system font, the
// desktop's interface font family. A halo is a thin band of its colour drawn around every
// glyph, under it: the text then reads on the halo whatever lies beyond (ReadableText).
struct TextAttributes {
  enum class Alignment { Natural, Left, Right, Centre };

  std::string fontFamily;
  float fontSize = 12;
  bool bold = false;
  Colour colour = Colour::white(1);
  Alignment alignment = Alignment::Natural;
  std::optional<Colour> halo;
  bool operator==(const TextAttributes&) const = default;
};

// One layout engine serves both measuring and drawing, so a text measured to fit a width is
// drawn in that width. One point is one unit of the view's coordinates.
class TextLayout {
 public:
  virtual ~TextLayout() = default;
  // Width of the text set on one line, without wrapping.
  virtual float lineWidth(std::string_view text, const TextAttributes& attributes) const = 0;
  // Height of the text wrapped to a width (words broken where they are wider than it).
  virtual float wrappedHeight(std::string_view text, float width,
                              const TextAttributes& attributes) const = 0;
  // The font's default line height: the distance from one baseline to the next.
  virtual float defaultLineHeight(const TextAttributes& attributes) const = 0;
};

}  // namespace tw
