/*
 * Checks colours held as red, green, blue and alpha in 0..1 against the forms they are built from
 * or turned into: hue, saturation and brightness, hex text and a binary archive. Blending and
 * contrast are checked against values worked out by hand. expectColour allows 1e-9 because
 * conversions round; archived and kept colours are compared with == instead.
 */
#include "base/Colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tw {
namespace {

// Leaves the colour space out; a test that depends on it checks space itself.
void expectColour(const Colour& c, double r, double g, double b, double a) {
  EXPECT_NEAR(c.red, r, 1e-9);
  EXPECT_NEAR(c.green, g, 1e-9);
  EXPECT_NEAR(c.blue, b, 1e-9);
  EXPECT_NEAR(c.alpha, a, 1e-9);
}

TEST(ColourTest, HsbReadingsAndConstruction) {
  struct Case {
    double r, g, b, hue, saturation, brightness;
  };
  // Hue is a fraction of a full turn. For {1, 0.5, 0} red is largest and blue smallest, so hue is
  // (0.5 - 0) / 1 / 6 = 1/12. Greys have no hue and read 0, which still converts back because
  // their saturation is 0.
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1},         {0, 1, 0, 1.0 / 3, 1, 1}, {0, 0, 1, 2.0 / 3, 1, 1},
      {1, 1, 0, 1.0 / 6, 1, 1},   {1, 0, 1, 5.0 / 6, 1, 1}, {0.5, 0.25, 0.25, 0, 0.5, 0.5},
      {0.2, 0.2, 0.2, 0, 0, 0.2}, {0, 0, 0, 0, 0, 0},       {1, 0.5, 0, 1.0 / 12, 1, 1},
  };
  for (const Case& c : cases) {
    Colour colour = Colour::rgb(c.r, c.g, c.b);
    EXPECT_NEAR(colour.hue(), c.hue, 1e-9) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(colour.saturation(), c.saturation, 1e-9);
    EXPECT_NEAR(colour.brightness(), c.brightness, 1e-9);
    expectColour(Colour::hsb(c.hue, c.saturation, c.brightness, 0.5), c.r, c.g, c.b, 0.5);
  }
  expectColour(Colour::hsb(1.0, 1, 1), 1, 0, 0, 1);  // hue wraps
  EXPECT_NEAR(Colour::rgb(0.3, 0.6, 0.9).whiteComponent(), 0.6, 1e-9);
  expectColour(Colour::white(0.25, 0.8), 0.25, 0.25, 0.25, 0.8);
  expectColour(Colour::rgb255(255, 128, 0, 51), 1, 128 / 255.0, 0, 0.2);
  // Components outside 0..1 read as the nearest bound.
  expectColour(Colour::rgb(-1, 2, NAN, 5), 0, 1, 0, 1);
}

TEST(ColourTest, HighlightAndShadowBlendWithWhiteAndBlack) {
  Colour c = Colour::rgb(0.2, 0.4, 0.6, 0.5, Colour::Space::Device);
  Colour light = c.highlightWithLevel(0.5);
  // Each component moves half way to 1: 0.2 + 0.8 * 0.5 = 0.6. Alpha and the colour space carry
  // over.
  expectColour(light, 0.6, 0.7, 0.8, 0.5);
  EXPECT_EQ(light.space, Colour::Space::Device);
  // Towards black the component is scaled: 0.2 * (1 - 0.5) = 0.1.
  expectColour(c.shadowWithLevel(0.5), 0.1, 0.2, 0.3, 0.5);
  expectColour(c.highlightWithLevel(0), 0.2, 0.4, 0.6, 0.5);
  expectColour(c.highlightWithLevel(1), 1, 1, 1, 0.5);
  expectColour(c.shadowWithLevel(1), 0, 0, 0, 0.5);
  expectColour(c.withAlpha(0.9), 0.2, 0.4, 0.6, 0.9);
}

TEST(ColourTest, ContrastFollowsTheWcagLuminance) {
  const Colour white = Colour::rgb(1, 1, 1), black = Colour::rgb(0, 0, 0);
  EXPECT_DOUBLE_EQ(white.relativeLuminance(), 1.0);
  // (1 + 0.05) / (0 + 0.05) = 21, with the lighter colour on top whichever argument it is.
  EXPECT_DOUBLE_EQ(Colour::contrastRatio(white, black), 21.0);
  EXPECT_DOUBLE_EQ(Colour::contrastRatio(black, white), 21.0);
  // These two neighbouring greys lie on either side of 4.5.
  EXPECT_NEAR(Colour::contrastRatio(*Colour::fromHex("#777777"), white), 4.48, 0.01);
  EXPECT_NEAR(Colour::contrastRatio(*Colour::fromHex("#767676"), white), 4.54, 0.01);
}

TEST(ColourTest, ReadableOnKeepsWhatReadsAndShiftsTheRestJustEnough) {
  const Colour light = Colour::rgb(1, 1, 1), dark = *Colour::fromHex("#2d2d2d");
  struct Case {
    const char* text;
    Colour background;
    bool kept;
  } cases[] = {
      {"#FFFFFF", light, false},  // white on white: the invisible rows
      {"#FFFF00", light, false}, {"#1E5AC8", light, true}, {"#000000", light, true},
      {"#000000", dark, false},  {"#1E5AC8", dark, false}, {"#FFFF00", dark, true},
      {"#777777", light, false},  // just short of 4.5:1
  };
  for (const Case& c : cases) {
    Colour colour = *Colour::fromHex(c.text);
    Colour readable = colour.readableOn(c.background);
    EXPECT_GE(Colour::contrastRatio(readable, c.background), Colour::kReadableContrast) << c.text;
    EXPECT_EQ(readable == colour, c.kept) << c.text;
    if (!c.kept) {
      // Just enough: a little less shift would not read.
      EXPECT_LT(Colour::contrastRatio(readable, c.background), Colour::kReadableContrast + 0.01)
          << c.text;
      // A grey has no hue to preserve.
      if (colour.saturation() > 0) {
        EXPECT_NEAR(readable.hue(), colour.hue(), 1e-6) << c.text;
      }
    }
  }
  // The result is opaque even for this blue, which already reads on white.
  EXPECT_EQ(Colour::rgb(0, 0, 1, 0.5).readableOn(light).alpha, 1.0);
}

TEST(ColourTest, HexTexts) {
  EXPECT_EQ(Colour::rgb(1, 0, 0).hexRGB(), "#ff0000");
  EXPECT_EQ(Colour::rgb(0, 0, 0).hexRGB(), "#000000");
  // Half up: 127.5 becomes 128 (0x80), 127.49 stays 127 (0x7f).
  EXPECT_EQ(Colour::rgb(127.5 / 255, 127.49 / 255, 0.5 / 255).hexRGB(), "#807f01");

  struct Case {
    const char* text;
    bool valid;
    int r, g, b, a;
  };
  // Six digits give an opaque colour; eight end with alpha, where 80 is 128. White space is
  // accepted around the text but not inside it, and a sign is refused although C number parsers
  // would take one.
  const Case cases[] = {
      {"#FF8000", true, 255, 128, 0, 255},
      {"#ff800080", true, 255, 128, 0, 128},
      {"#0a0B0c\n", true, 10, 11, 12, 255},
      {"  #000000  ", true, 0, 0, 0, 255},
      {"FF8000", false, 0, 0, 0, 0},
      {"#FF800", false, 0, 0, 0, 0},
      {"#FF80001", false, 0, 0, 0, 0},
      {"#GG8000", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
      {"#", false, 0, 0, 0, 0},
      {"#FF 000", false, 0, 0, 0, 0},
      {"#+F8000", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto colour = Colour::fromHex(c.text);
    // Stops on a mismatch, so the dereference below never meets an empty result.
    ASSERT_EQ(colour.has_value(), c.valid) << c.text;
    if (c.valid) expectColour(*colour, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
  }
}

TEST(ColourTest, ArchiveRoundTripsAndRefusesGarbage) {
  for (const Colour& c : {Colour::rgb(0.1, 0.2, 0.3, 0.4), Colour::white(0, 0.8),
                          Colour::rgb(1, 1, 0, 1, Colour::Space::Device)}) {
    auto back = Colour::unarchive(c.archive());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);
  }
  const std::string good = Colour::rgb(0.5, 0.5, 0.5).archive();
  EXPECT_FALSE(Colour::unarchive(""));
  EXPECT_FALSE(Colour::unarchive("not a colour"));
  // The length must match exactly: one byte short or one over is refused.
  EXPECT_FALSE(Colour::unarchive(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(Colour::unarchive(good + "x"));
  std::string badMagic = good;
  badMagic[0] = 'X';
  EXPECT_FALSE(Colour::unarchive(badMagic));
  std::string badSpace = good;
  // Byte 4 holds the colour space, and 7 is not a known one.
  badSpace[4] = 7;
  EXPECT_FALSE(Colour::unarchive(badSpace));
  // Components follow from byte 5 as 8-byte doubles, so green starts at byte 13.
  std::string notANumber = good;
  double nan = NAN;
  std::memcpy(&notANumber[5 + 8], &nan, 8);  // little-endian machine: the green component
  EXPECT_FALSE(Colour::unarchive(notANumber));
}

}  // namespace
}  // namespace tw
