#include "base/ReadableText.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

Colour hex(const char* text) {
  return *Colour::fromHex(text);
}

// The text's own colour where it reads, else its readable form, else black or white, and a
// halo only where neither reads on the whole background; the choice holds where the drawing
// shows at an opacity over black.
TEST(ReadableTextTest, OwnColourReadableFormPlainOrAHalo) {
  struct Case {
    const char *text, *from, *to;
    double opacity;
    bool kept, halo;
  };
  const Case cases[] = {
      {"#FFFFFF", "#1E5AC8", "#1E5AC8", 1, true, false},   // white reads on a dark blue
      {"#FFFFFF", "#F59614", "#F59614", 1, false, false},  // white on orange: made dark
      {"#FFFFFF", "#9650D2", "#BE8CEB", 1, false, true},   // the palette's violet gradient
      {"#181818", "#76A4E6", "#1B68D6", 1, false, true},   // black and white each fail one end
      {"#FFFFFF", "#E51816", "#E51816", 1, true, false},   // the default red, opaque
      {"#FFFFFF", "#E51816", "#E51816", 0.8, true, true},  // at 0.8 over black neither reads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " on " + c.from + " to " + c.to);
    const ReadableText::Backdrop shows{c.opacity, Colour::rgb(0, 0, 0)};
    const ReadableText made = ReadableText::on(hex(c.text), hex(c.from), hex(c.to), shows);
    EXPECT_EQ(made.text == hex(c.text), c.kept);
    EXPECT_EQ(made.halo.has_value(), c.halo);
    if (made.halo) {
      EXPECT_GE(Colour::contrastRatio(shows.shown(made.text), shows.shown(*made.halo)), 4.5);
    } else {
      EXPECT_GE(ReadableText::leastContrast(made.text, hex(c.from), hex(c.to), shows), 4.5);
    }
  }
}

}  // namespace
}  // namespace tw
