#include "panels/TimelineItem.h"

namespace tw {

TextAttributes& TimelineItem::sharedDateFontAttibutes() {
  // An empty family is the system font; word wrapping is how every text layout sets text.
  static TextAttributes attributes{
      .fontFamily = {},
      .fontSize = 12,
      .bold = false,
      .colour = Colour::white(1),
      .alignment = TextAttributes::Alignment::Natural,
      .halo = std::nullopt,
  };
  return attributes;
}

}  // namespace tw
