// Colour: an RGB colour with alpha, calibrated or device, with HSB and grey readings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

struct Colour {
  enum class Space { Calibrated, Device };

  double red = 0, green = 0, blue = 0, alpha = 1;
  Space space = Space::Calibrated;

  static Colour rgb(double r, double g, double b, double a = 1, Space space = Space::Calibrated);
  static Colour white(double w, double a = 1, Space space = Space::Calibrated);
  static Colour hsb(double hue, double saturation, double brightness, double a = 1,
                    Space space = Space::Calibrated);
  // 8-bit components (0..255).
  static Colour rgb255(int r, int g, int b, int a = 255, Space space = Space::Calibrated);

  double hue() const;             // 0..1
  double saturation() const;      // 0..1
  double brightness() const;      // 0..1
  double whiteComponent() const;  // mean of red, green and blue

  // Blends toward white (highlight) or black (shadow) by the level (0..1); alpha is kept.
  Colour highlightWithLevel(double level) const;
  Colour shadowWithLevel(double level) const;
  Colour withAlpha(double a) const;

  // Text legibility, as WCAG measures it: the relative luminance of the colour's sRGB
  // components (0 black .. 1 white), and the contrast ratio of two colours (1 .. 21).
  double relativeLuminance() const;
  static double contrastRatio(const Colour& a, const Colour& b);
  // The contrast text needs against its background to be read with ease.
  static constexpr double kReadableContrast = 4.5;
  // This colour, when it reaches the contrast against the background; otherwise the form of it
  // darkened (on a light background) or lightened (on a dark one) by the least that does.
  // Opaque; the hue is kept.
  Colour readableOn(const Colour& background, double contrast = kReadableContrast) const;

  // "#rrggbb": each component times 255, rounded half up.
  std::string hexRGB() const;
  // "#RRGGBB" or "#RRGGBBAA" (as a vdir's color file writes it); none when malformed.
  static std::optional<Colour> fromHex(std::string_view text);

  // The defaults store's archived colour, and back; bytes that do not unarchive give none.
  std::string archive() const;
  static std::optional<Colour> unarchive(std::string_view bytes);

  bool operator==(const Colour& other) const = default;
};

}  // namespace tw
