/*
 * Builds colours from several notations and derives hue, grey, blends and contrast from the RGB
 * components, the one form in which a colour is held. The grey, HSB, 8-bit, hex and archive routes
 * all end in the rgb factory, whose clamping keeps their results within 0..1. The blends fill the
 * struct directly and stay in that range if the colour they start from does. readableOn joins the
 * blends to the luminance formula to search for the smallest sufficient change.
 */
#include "base/Colour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tw {
namespace {

// Components outside 0..1 read as the nearest bound (as colour constructors have always done);
// a component that is not a number reads as 0.
double unit(double value) {
  // Tested apart because comparisons with NaN are false, so clamp would let it through.
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 1.0);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The archive: "TWC1", the colour space (0 calibrated, 1 device), then red, green, blue and
// alpha as little-endian IEEE doubles.
constexpr std::string_view kArchiveMagic = "TWC1";
constexpr std::size_t kArchiveSize = 4 + 1 + 4 * 8;

void appendDouble(std::string& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Shifting the bits, not copying memory, puts the low byte first whatever the machine's byte
  // order.
  for (int k = 0; k < 8; ++k) out += static_cast<char>((bits >> (8 * k)) & 0xFF);
}

double readDouble(std::string_view bytes) {
  std::uint64_t bits = 0;
  // Goes from the last byte, the most significant, down to the first; the caller must supply eight
  // bytes.
  for (int k = 7; k >= 0; --k) bits = (bits << 8) | static_cast<unsigned char>(bytes[k]);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

Colour Colour::rgb(double r, double g, double b, double a, Space space) {
  return Colour{unit(r), unit(g), unit(b), unit(a), space};
}

Colour Colour::white(double w, double a, Space space) {
  return rgb(w, w, w, a, space);
}

Colour Colour::hsb(double hue, double saturation, double brightness, double a, Space space) {
  double h = std::isfinite(hue) ? hue - std::floor(hue) : 0;  // hue wraps round the circle
  double s = unit(saturation);
  double v = unit(brightness);
  if (s == 0) return rgb(v, v, v, a, space);
  double sector = h * 6;
  // A tiny negative hue can round to h = 1 and so to sector 6, which the remainder brings back to
  // 0.
  int i = static_cast<int>(std::floor(sector)) % 6;
  double f = sector - std::floor(sector);
  // Hue 0.25 at full saturation and brightness gives sector 1.5, so i = 1, f = 0.5, p = 0 and q =
  // 0.5, and the colour is (0.5, 1, 0).
  double p = v * (1 - s);
  double q = v * (1 - s * f);
  double t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return rgb(v, t, p, a, space);
    case 1:
      return rgb(q, v, p, a, space);
    case 2:
      return rgb(p, v, t, a, space);
    case 3:
      return rgb(p, q, v, a, space);
    case 4:
      return rgb(t, p, v, a, space);
    default:
      return rgb(v, p, q, a, space);
  }
}

Colour Colour::rgb255(int r, int g, int b, int a, Space space) {
  return rgb(r / 255.0, g / 255.0, b / 255.0, a / 255.0, space);
}

double Colour::hue() const {
  double max = std::max({red, green, blue});
  double min = std::min({red, green, blue});
  double delta = max - min;
  // Greys have no hue and would divide by zero below.
  if (delta <= 0) return 0;
  double h;
  if (max == red)
    h = (green - blue) / delta;
  else if (max == green)
    h = 2 + (blue - red) / delta;
  else
    h = 4 + (red - green) / delta;
  // Sixths become a fraction of the circle: (1, 0, 0.5) gives -0.5, then about -0.083, and wraps
  // to 0.917.
  h /= 6;
  if (h < 0) h += 1;
  // Adding 1 to a tiny negative value can round to exactly 1, the same hue as 0.
  return h >= 1 ? 0 : h;
}

double Colour::saturation() const {
  double max = std::max({red, green, blue});
  double min = std::min({red, green, blue});
  return max <= 0 ? 0 : (max - min) / max;
}

double Colour::brightness() const {
  return std::max({red, green, blue});
}

double Colour::whiteComponent() const {
  return (red + green + blue) / 3;
}

Colour Colour::highlightWithLevel(double level) const {
  double l = unit(level);
  return Colour{red + (1 - red) * l, green + (1 - green) * l, blue + (1 - blue) * l, alpha, space};
}

Colour Colour::shadowWithLevel(double level) const {
  double l = unit(level);
  return Colour{red * (1 - l), green * (1 - l), blue * (1 - l), alpha, space};
}

double Colour::relativeLuminance() const {
  auto linear = [](double c) {
    // Undoes the sRGB curve, since the weights below apply to linear light.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double Colour::contrastRatio(const Colour& a, const Colour& b) {
  double la = a.relativeLuminance(), lb = b.relativeLuminance();
  // The 0.05 keeps the divisor above zero: white against black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour Colour::readableOn(const Colour& background, double contrast) const {
  Colour opaque = withAlpha(1);
  if (contrastRatio(opaque, background) >= contrast) return opaque;
  // Toward black or toward white, whichever side of the background leaves more room; every
  // background leaves at least 4.58:1 on one side.
  const bool darken =
      contrastRatio(rgb(0, 0, 0), background) >= contrastRatio(rgb(1, 1, 1), background);
  auto blended = [&](double level) {
    return darken ? opaque.shadowWithLevel(level) : opaque.highlightWithLevel(level);
  };
  // The contrast grows with the level: the least level that reaches it, from above.
  double low = 0, high = 1;
  for (int step = 0; step < 30; ++step) {
    double middle = (low + high) / 2;
    if (contrastRatio(blended(middle), background) >= contrast)
      high = middle;
    else
      low = middle;
  }
  // A level moved into high has passed the test, while one moved into low has not. If none passes,
  // high stays at 1 and plain black or white is returned.
  return blended(high);
}

Colour Colour::withAlpha(double a) const {
  return Colour{red, green, blue, unit(a), space};
}

std::string Colour::hexRGB() const {
  auto byte = [](double c) { return static_cast<int>(std::floor(unit(c) * 255 + 0.5)); };
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", byte(red), byte(green), byte(blue));
  return buffer;
}

std::optional<Colour> Colour::fromHex(std::string_view text) {
  // Surrounding white space (a color file usually ends with a line break) is allowed.
  while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255, so six digits give an opaque colour.
  int parts[4] = {0, 0, 0, 255};
  for (std::size_t k = 0; k < text.size() / 2; ++k) {
    int high = hexDigit(text[2 * k]);
    int low = hexDigit(text[2 * k + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    parts[k] = high * 16 + low;
  }
  return rgb255(parts[0], parts[1], parts[2], parts[3]);
}

std::string Colour::archive() const {
  std::string bytes(kArchiveMagic);
  bytes += static_cast<char>(space == Space::Device ? 1 : 0);
  appendDouble(bytes, red);
  appendDouble(bytes, green);
  appendDouble(bytes, blue);
  appendDouble(bytes, alpha);
  return bytes;
}

std::optional<Colour> Colour::unarchive(std::string_view bytes) {
  // Checking the exact size first keeps the fixed offsets below inside the bytes.
  if (bytes.size() != kArchiveSize || bytes.substr(0, 4) != kArchiveMagic) return std::nullopt;
  // Read as unsigned so that bytes from 0x80 up fail the test below even where char is signed.
  const unsigned char spaceByte = static_cast<unsigned char>(bytes[4]);
  if (spaceByte > 1) return std::nullopt;
  double parts[4];
  for (int k = 0; k < 4; ++k) {
    parts[k] = readDouble(bytes.substr(5 + 8 * k, 8));
    // Refused here because rgb would quietly turn an infinity into a bound and NaN into 0.
    if (!std::isfinite(parts[k])) return std::nullopt;
  }
  return rgb(parts[0], parts[1], parts[2], parts[3],
             spaceByte == 1 ? Space::Device : Space::Calibrated);
}

}  // namespace tw
