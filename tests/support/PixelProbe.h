// PixelProbe: off-screen frames for pixel tests, with pinned fonts, and pixel probes.
#pragma once

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "backends/cairo/CairoImage.h"
#include "tests/support/PinnedFonts.h"

namespace tw::test {

struct Rgba {
  int r, g, b, a;
};

inline Rgba rgba(std::uint32_t argb) {
  return {int(argb >> 16 & 0xff), int(argb >> 8 & 0xff), int(argb & 0xff), int(argb >> 24)};
}

// A channel-by-channel comparison within a tolerance, for EXPECT_TRUE with a readable message.
inline ::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2) {
  auto within = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  if (within(actual.r, expected.r) && within(actual.g, expected.g) &&
      within(actual.b, expected.b) && within(actual.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
         << expected.a << ")";
}

// The pixel at a point of view coordinates (origin bottom left, y up), at the image's scale.
inline Rgba at(const CairoImage& image, float x, float y) {
  float scale = image.pixelWidth() / image.size().width;
  int column = static_cast<int>(x * scale);
  int row = static_cast<int>((image.size().height - y) * scale);
  return rgba(image.pixel(column, row));
}

class CairoDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { usePinnedFonts(); }
  std::unique_ptr<CairoImage> frame(float width, float height, float scale = 1) {
    auto image = CairoImage::create({width, height}, scale);
    EXPECT_TRUE(image);
    return image;
  }
};

}  // namespace tw::test
