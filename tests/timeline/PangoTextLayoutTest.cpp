#include "backends/cairo/PangoTextBlock.h"
#include "backends/cairo/PangoTextLayout.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "backends/cairo/PixbufImageInfo.h"
#include "panels/TimelineItem.h"

namespace tw {
namespace {

// CTest sets FONTCONFIG_FILE; a binary run by hand gets the same private configuration.
const bool kPinnedFont = [] {
  // The last argument 0 keeps a value that is already set, so CTest's choice wins.
  setenv("FONTCONFIG_FILE", TIDEWELL_TEST_FONTCONFIG, 0);
  return true;
}();

class PangoTextLayoutTest : public ::testing::Test {
 protected:
  PangoTextLayout layout_{"DejaVu Sans"};
  const TextAttributes& shared_ = TimelineItem::sharedDateFontAttibutes();
};

TEST_F(PangoTextLayoutTest, MeasuresTheSharedAttributesInDejaVuSansAt72Dpi) {
  ASSERT_TRUE(kPinnedFont);
  EXPECT_NEAR(layout_.lineWidth("Tomorrow - 9:30 AM", shared_), 119.496, 0.01);
  EXPECT_NEAR(layout_.lineWidth("in 2 hours 5 mins", shared_), 104.086, 0.01);
  EXPECT_FLOAT_EQ(layout_.lineWidth("", shared_), 0);
  // Ascent and descent of DejaVu Sans at 12 points: (0.928 + 0.236) x 12.
  const float line = layout_.defaultLineHeight(shared_);
  EXPECT_NEAR(line, 13.969, 0.01);
  EXPECT_NEAR(layout_.wrappedHeight("The quick brown fox jumps over the lazy dog", 100, shared_),
              3 * line, 0.01);
  // A word wider than the width is broken rather than left sticking out.
  const float broken = layout_.wrappedHeight(std::string(40, 'm'), 100, shared_);
  // The exact number of lines is left open, but the height must be a whole multiple of the line
  // height.
  EXPECT_GE(broken, 4 * line - 0.01);
  EXPECT_NEAR(broken / line, std::round(broken / line), 0.01);
  // Bold and larger type measure wider; the empty family is the system family.
  TextAttributes bold = shared_;
  bold.bold = true;
  EXPECT_GT(layout_.lineWidth("Tidewell", bold), layout_.lineWidth("Tidewell", shared_));
  TextAttributes named = shared_;
  named.fontFamily = "DejaVu Sans";
  EXPECT_FLOAT_EQ(layout_.lineWidth("Tidewell", named), layout_.lineWidth("Tidewell", shared_));
  // Bytes that are not UTF-8 are measured, not refused.
  EXPECT_GT(layout_.lineWidth("caf\xe9", shared_), 0);
  EXPECT_EQ(PangoTextLayout::familyOfFontName("Cantarell 11"), "Cantarell");
  EXPECT_EQ(PangoTextLayout::familyOfFontName("DejaVu Sans Bold 10"), "DejaVu Sans");
}

// The ink of everything drawn on the surface: {min x, min y, max x, max y}, or all -1.
struct Ink {
  int minX = -1, minY = -1, maxX = -1, maxY = -1;
};
Ink inkOf(cairo_surface_t* surface) {
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  Ink ink;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // Rows may be padded, so they are stepped by the stride and not by width * 4.
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Byte 3 of an ARGB32 pixel is the alpha on a little-endian machine; values up to 64 are ignored
  // as faint antialiased edges.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (data[y * stride + x * 4 + 3] > 64) {
        if (ink.minX < 0 || x < ink.minX) ink.minX = x;
        // Rows run from the top, so the first hit is the minimum and the latest hit the maximum;
        // columns need comparing.
        if (ink.minY < 0) ink.minY = y;
        ink.maxX = std::max(ink.maxX, x);
        ink.maxY = y;
      }
  return ink;
}

TEST_F(PangoTextLayoutTest, DrawsWithinWhatItMeasuredAndAlignsRightInAWidth) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 60);
  cairo_t* cairo = cairo_create(surface);
  const float measured = layout_.lineWidth("Tidewell", shared_);
  {
    // A width of 0 lays the text out at its natural width. The braces end the block before its
    // context is destroyed.
    PangoTextBlock block(cairo, "Tidewell", shared_, 0, layout_.systemFamily());
    EXPECT_FLOAT_EQ(block.width(), measured);
    cairo_move_to(cairo, 10, 10);
    block.show();
  }
  Ink ink = inkOf(surface);
  EXPECT_GE(ink.minX, 10);
  EXPECT_LE(ink.maxX, 10 + measured + 1);
  // The ink may stop a little short of the measured width, which includes the space after the last
  // letter.
  EXPECT_GT(ink.maxX, 10 + measured - 4);
  EXPECT_GE(ink.minY, 10);
  EXPECT_LE(ink.maxY, 10 + layout_.defaultLineHeight(shared_));

  cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cairo);
  // Back to the default operator, or the next text would erase instead of draw.
  cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
  TextAttributes right = shared_;
  right.alignment = TextAttributes::Alignment::Right;
  {
    PangoTextBlock block(cairo, "Tidewell", right, 200, layout_.systemFamily());
    cairo_move_to(cairo, 0, 0);
    block.show();
  }
  ink = inkOf(surface);
  EXPECT_GT(ink.minX, 200 - measured - 2);
  EXPECT_LE(ink.maxX, 200);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}

// A text set in a height shows the lines that fit whole, and where it was cut the last of them
// ends in an ellipsis: a title cut at four lines, a one-line text too wide for its width; a
// text that fits (also exactly four lines in four lines' height) is shown whole.
TEST_F(PangoTextLayoutTest, ATextCutAtItsHeightEndsInAnEllipsis) {
  const float line = layout_.defaultLineHeight(shared_);
  const std::string title = "Quarterly planning with the whole team, the board and the investors";
  const std::string four = "The quick brown fox jumps over the lazy dog again";
  ASSERT_NEAR(layout_.wrappedHeight(four, 100, shared_), 4 * line, 0.01);
  ASSERT_NEAR(layout_.wrappedHeight(title, 100, shared_), 5 * line, 0.01);
  struct Case {
    std::string text;
    float width, lines;
    bool cut;
    float shownLines;
  };
  const Case cases[] = {{title, 100, 4, true, 4},      {title, 100, 8, false, 5},
                        {four, 100, 4, false, 4},      {four, 100, 3, true, 3},
                        {"in 6 days", 40, 1, true, 1}, {"in 6 days", 100, 1, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.lines) + " lines");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 200);
    cairo_t* cairo = cairo_create(surface);
    {
      PangoTextBlock block(cairo, c.text, shared_, c.width, layout_.systemFamily());
      block.limitHeight(c.lines * line);
      EXPECT_EQ(block.ellipsized(), c.cut);
      EXPECT_NEAR(block.height(), c.shownLines * line, 0.01);
      cairo_move_to(cairo, 0, 0);
      block.show();
    }
    // Drawn: nothing below the lines shown, and ink on the last of them.
    Ink ink = inkOf(surface);
    EXPECT_LE(ink.maxY, c.shownLines * line + 1);
    EXPECT_GT(ink.maxY, (c.shownLines - 1) * line + 2);
    EXPECT_LE(ink.maxX, c.width + 1);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
  }
}

// cairo hands over the PNG in pieces, so each is appended; any status but success would stop the
// writing.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

TEST(PixbufImageInfoTest, ReadsThePixelSizeOfEncodedImagesOnly) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  PixbufImageInfo info;
  auto size = info.pixelSize(png);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (Size{200, 100}));
  EXPECT_FALSE(info.pixelSize(""));
  EXPECT_FALSE(info.pixelSize("not an image at all"));
  // Twenty bytes hold the PNG signature, the first chunk's length and type and the width, but not
  // the height.
  EXPECT_FALSE(info.pixelSize(png.substr(0, 20))) << "a cut-off header";
}

}  // namespace
}  // namespace tw
