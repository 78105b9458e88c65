/*
 * Checks the text form of a Rect both ways: what the writer prints, that the reader gets the same
 * floats back from it, and what the reader makes of text that strays from the form.
 */
#include "base/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tw {
namespace {

TEST(RectTest, TextForm) {
  // Few digits are wanted where few are enough: 20.5 and 300, with no padding zeros.
  EXPECT_EQ(NSStringFromRect({10, 20.5f, 300, 200}), "{{10, 20.5}, {300, 200}}");
  EXPECT_EQ(NSStringFromRect({}), "{{0, 0}, {0, 0}}");
  EXPECT_EQ(NSStringFromRect({-0.1f, 1e10f, 0.3f, 16}), "{{-0.1, 1e+10}, {0.3, 16}}");
  EXPECT_EQ(NSStringFromRect({NAN, INFINITY, 1, 2}), "{{0, 0}, {1, 2}}");
}

TEST(RectTest, EveryRectReadsBackExactly) {
  // 0.1f and 1.0f / 3 have no exact decimal form, so equality below holds only if enough digits
  // are printed to recover each float.
  const float values[] = {0, 1, -1, 0.1f, 123.456f, 1e-7f, 3.4e38f, -2.5f, 1.0f / 3};
  for (float a : values)
    for (float b : values) {
      Rect r{a, b, b, a};
      EXPECT_EQ(NSRectFromString(NSStringFromRect(r)), r) << NSStringFromRect(r);
    }
}

TEST(RectTest, TolerantReading) {
  struct Case {
    const char* text;
    Rect rect;
  };
  // Numbers fill x, y, width and height in the order found: "1.2.3" gives 1.2 and 0.3, and missing
  // ones stay 0.
  const Case cases[] = {
      {"{{10, 20.5}, {300, 200}}", {10, 20.5f, 300, 200}},
      {"{{1,2},{3,4}}", {1, 2, 3, 4}},
      {"1 2 3 4", {1, 2, 3, 4}},
      {"{{-5, +6}, {.5, 7e1}}", {-5, 6, 0.5f, 70}},
      {"{{1, 2}}", {1, 2, 0, 0}},
      {"x=3 y=4 w=5 h=6 extra=7", {3, 4, 5, 6}},
      {"1-2", {1, -2, 0, 0}},
      {"{{1.2.3}}", {1.2f, 0.3f, 0, 0}},
      {"2e", {2, 0, 0, 0}},
      {"{{1e99, -1e99}, {1e-99, 0}}",
       {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0, 0}},
      {"{{1e999, 0}, {0, 0}}", {std::numeric_limits<float>::max(), 0, 0, 0}},
      {"", {}},
      {"garbage", {}},
      {"{{nan, inf}, {-, .}}", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NSRectFromString(c.text), c.rect) << c.text;
}

}  // namespace
}  // namespace tw
