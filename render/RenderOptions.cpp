/*
 * Reads the arguments left for render into a checked RenderOptions. parse takes them from left to
 * right, converting numbers with two strict helpers and stopping at the first error; the size in
 * pixels is checked last, once width, height and scale are all known.
 */
#include "render/RenderOptions.h"

#include <charconv>
#include <cmath>

namespace tw {

namespace {

// The whole text must be a number that fits an int: an empty text, '12px' and '+5' all give none.
std::optional<int> wholeNumber(const std::string& text) {
  int value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> number(const std::string& text) {
  double value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts 'inf' and 'nan', which isfinite turns away.
  if (status != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<RenderOptions> RenderOptions::parse(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  RenderOptions options;
  bool haveOut = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    std::string argument = arguments[index];
    std::optional<std::string> value;
    bool valueFollows = false;
    auto equals = argument.find('=');
    // Split at the first equals sign, so '--out=a=b' names the file 'a=b'. Only this form can give
    // a value that starts with two dashes.
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
    } else if (index + 1 < arguments.size() && arguments[index + 1].rfind("--", 0) != 0) {
      value = arguments[index + 1];
      valueFollows = true;
    }
    bool known = argument == "--out" || argument == "--width" || argument == "--height" ||
                 argument == "--scale" || argument == "--font";
    // Asked before the value, so a misspelt option is called unknown even when it has no value.
    if (!known) {
      error = "unknown option '" + argument + "' for render";
      return std::nullopt;
    }
    if (!value) {
      error = "option '" + argument + "' needs a value";
      return std::nullopt;
    }
    if (valueFollows) ++index;
    if (argument == "--out") {
      if (value->empty()) {
        error = "option '--out' needs a file name";
        return std::nullopt;
      }
      options.out = *value;
      haveOut = true;
    } else if (argument == "--width" || argument == "--height") {
      auto size = wholeNumber(*value);
      if (!size || *size < 1 || *size > kLargestSide) {
        error = "bad size '" + *value + "' given to " + argument +
                " (a whole number of points, 1 to " + std::to_string(kLargestSide) + ")";
        return std::nullopt;
      }
      (argument == "--width" ? options.width : options.height) = *size;
    } else if (argument == "--scale") {
      auto scale = number(*value);
      if (!scale || !(*scale >= kSmallestScale) || !(*scale <= kLargestScale)) {
        error = "bad scale '" + *value + "' given to --scale (pixels per point, 0.1 to 4)";
        return std::nullopt;
      }
      options.scale = *scale;
    } else {
      options.fontFamily = *value;
    }
  }
  if (!haveOut) {
    error = "render needs --out FILE.png";
    return std::nullopt;
  }
  // The limits apply to whole pixels, rounded up. A width of 5000 points is allowed above, but at
  // scale 4 it makes 20000 pixels and is refused; 16384 by 4096 at scale 1 is exactly the largest
  // area and passes.
  double pixelsWide = std::ceil(options.width * options.scale);
  double pixelsHigh = std::ceil(options.height * options.scale);
  if (pixelsWide > kLargestSide || pixelsHigh > kLargestSide ||
      pixelsWide * pixelsHigh > kLargestArea) {
    error = "the picture would be too large (at most " + std::to_string(kLargestSide) +
            " pixels on a side and 8192 × 8192 in all)";
    return std::nullopt;
  }
  return options;
}

}  // namespace tw
