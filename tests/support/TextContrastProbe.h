// TextContrastProbe: how well a text drawn in a frame reads, measured on the frame's pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "backends/cairo/CairoImage.h"
#include "base/Colour.h"
#include "base/Rect.h"
#include "tests/support/PixelProbe.h"

namespace tw::test {

// A text of a known colour (as it shows) inside a rectangle of the frame (view points; a plain
// fill or a horizontal gradient under it), measured on the frame's pixels: the background of
// each column is its most frequent colour; the ink is what differs from it; the text's pixels
// are the ink near the text's colour (within 1.25:1, so the edges of thin stems count); and at
// each of them the text's colour reads at its contrast against the pixel at most two pixels
// away, inside the rectangle, that stands out most from it (the background there, or a halo
// around the glyphs). The text reads at the least of those.
struct TextContrast {
  int inkPixels = 0;        // pixels that differ from their column's background
  int textPixels = 0;       // pixels of the text's colour
  double least = 21;        // the least contrast a text pixel has against what lies around it
  Colour text, worstUnder;  // the text's colour, and what it reads worst on
};

inline Colour colourOfPixel(const CairoImage& image, int column, int row) {
  Rgba p = rgba(image.pixel(column, row));
  // A see-through pixel as it shows over black (the view's background under the panels).
  const double a = p.a / 255.0;
  return Colour::rgb(p.r / 255.0 * a, p.g / 255.0 * a, p.b / 255.0 * a);
}

inline TextContrast measureText(const CairoImage& image, const Rect& rect, const Colour& text) {
  const float scale = image.pixelWidth() / image.size().width;
  const int x0 = std::max(0, int(rect.x * scale + 0.5f));
  const int x1 = std::min(image.pixelWidth(), int(rect.maxX() * scale + 0.5f));
  const int y0 = std::max(0, int((image.size().height - rect.maxY()) * scale + 0.5f));
  const int y1 = std::min(image.pixelHeight(), int((image.size().height - rect.y) * scale + 0.5f));
  TextContrast result;
  if (x1 <= x0 || y1 <= y0) return result;
  const int w = x1 - x0, h = y1 - y0;
  std::vector<Colour> pixels(std::size_t(w) * h);
  auto at = [&](int x, int y) -> Colour& { return pixels[std::size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) at(x, y) = colourOfPixel(image, x0 + x, y0 + y);
  std::vector<bool> ink(pixels.size());
  for (int x = 0; x < w; ++x) {
    std::map<std::tuple<long, long, long>, int> counts;
    for (int y = 0; y < h; ++y) {
      const Colour& c = at(x, y);
      ++counts[{std::lround(c.red * 255), std::lround(c.green * 255), std::lround(c.blue * 255)}];
    }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](auto& a, auto& b) { return a.second < b.second; });
    auto [r, g, b] = most->first;
    const Colour background = Colour::rgb255(int(r), int(g), int(b));
    for (int y = 0; y < h; ++y) {
      if (Colour::contrastRatio(at(x, y), background) > 1.25) {
        ink[std::size_t(y) * w + x] = true;
        ++result.inkPixels;
      }
    }
  }
  // The pixel at most two pixels away that stands out most from the text's colour.
  auto around = [&](int x, int y) {
    double best = 0;
    Colour under;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        int u = x + dx, v = y + dy;
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        double ratio = Colour::contrastRatio(result.text, at(u, v));
        if (ratio > best) {
          best = ratio;
          under = at(u, v);
        }
      }
    return under;
  };
  result.text = text.withAlpha(1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!ink[std::size_t(y) * w + x] || Colour::contrastRatio(at(x, y), result.text) > 1.25)
        continue;
      ++result.textPixels;
      const Colour under = around(x, y);
      const double ratio = Colour::contrastRatio(result.text, under);
      if (ratio < result.least) {
        result.least = ratio;
        result.worstUnder = under;
      }
    }
  return result;
}

}  // namespace tw::test
