// RenderOptions: the options of `tidewell render`, read from the command line and checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

struct RenderOptions {
  static constexpr int kLargestSide = 16384;
  static constexpr double kLargestScale = 4;
  // Below a tenth of a pixel per point a timeline is no picture to speak of.
  static constexpr double kSmallestScale = 0.1;
  static constexpr double kLargestArea = 8192.0 * 8192.0;  // pixels, 256 MB of frame

  std::string out;         // --out FILE.png (required); "-" standard output
  int width = 1280;        // --width W, points
  int height = 400;        // --height H, points
  double scale = 1;        // --scale S, pixels per point
  std::string fontFamily;  // --font FAMILY; empty: the desktop's interface font

  // Reads render's own options (those the common parser left over); none with a one-line
  // message in error when one is unknown, lacks its value or has a bad one, or when --out is
  // missing.
  static std::optional<RenderOptions> parse(const std::vector<std::string>& arguments,
                                            std::string& error);
};

}  // namespace tw
