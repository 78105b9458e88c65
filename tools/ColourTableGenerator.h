// ColourTableGenerator: designs the calendar colour themes and writes the colour table and theme
// file that Tidewell ships (resources/bcol.dat, resources/calcols.plist).
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::colourtable {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The five colours of one theme.
struct Theme {
  Rgb summaryText, border, gradientStart, gradientEnd, background;
};

constexpr int kLevels = 33;      // quantised levels per channel (0..32)
constexpr int kRecordSize = 15;  // five colours of three bytes
constexpr Rgb kNearBlack{24, 24, 24};
constexpr Rgb kBlack{0, 0, 0};
constexpr double kMinimumContrast = 4.5;  // WCAG AA for normal text
constexpr Rgb kWhite{255, 255, 255};
constexpr double kGradientTint = 0.40;    // how far the gradient's start lies toward white
constexpr double kBackgroundTint = 0.85;  // how far the background lies toward white

// The channel value at the middle of a quantisation level (multiples of 8, at most 255).
inline int channelForLevel(int level) {
  return std::min(255, level * 8);
}

// The colour moved toward white by the amount (0 keeps it, 1 gives white).
inline Rgb tint(Rgb c, double amount) {
  auto channel = [&](int v) { return static_cast<int>(std::lround(v + (255 - v) * amount)); };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

// WCAG relative luminance of an sRGB colour.
inline double luminance(Rgb c) {
  auto linear = [](int v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// WCAG contrast ratio of two colours (1..21).
inline double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline Rgb middle(Rgb a, Rgb b) {
  return {(a.r + b.r + 1) / 2, (a.g + b.g + 1) / 2, (a.b + b.b + 1) / 2};
}

// The theme of one colour: the border and the gradient's end are the colour itself, the
// gradient runs from a lighter tint of it, the background is a pale tint, and the summary text
// is white or near-black, whichever stands out more against the gradient's middle (black where
// neither reaches a contrast of 4.5:1).
inline Theme themeFor(Rgb c) {
  Theme theme;
  theme.border = c;
  theme.gradientEnd = c;
  theme.gradientStart = tint(c, kGradientTint);
  theme.background = tint(c, kBackgroundTint);
  Rgb mid = middle(theme.gradientStart, theme.gradientEnd);
  theme.summaryText = contrast(kWhite, mid) >= contrast(kNearBlack, mid) ? kWhite : kNearBlack;
  // Mid-bright colours, where neither reaches the minimum, take full black, which always does.
  if (contrast(theme.summaryText, mid) < kMinimumContrast) theme.summaryText = kBlack;
  return theme;
}

// The colour table: one record for every quantised colour, record ((r * 33) + g) * 33 + b.
inline std::string colourTable() {
  std::string table;
  table.reserve(static_cast<std::size_t>(kLevels) * kLevels * kLevels * kRecordSize);
  auto put = [&](Rgb c) {
    table.push_back(static_cast<char>(c.r));
    table.push_back(static_cast<char>(c.g));
    table.push_back(static_cast<char>(c.b));
  };
  for (int r = 0; r < kLevels; ++r)
    for (int g = 0; g < kLevels; ++g)
      for (int b = 0; b < kLevels; ++b) {
        Theme theme = themeFor({channelForLevel(r), channelForLevel(g), channelForLevel(b)});
        put(theme.summaryText);
        put(theme.border);
        put(theme.gradientStart);
        put(theme.gradientEnd);
        put(theme.background);
      }
  return table;
}

struct NamedColour {
  std::string name;
  Rgb colour;
};

// The colour names calendar stores use for their themes, each as the stores write it:
// capitalised, in lower case and in upper case.
inline std::vector<NamedColour> namedColours() {
  const std::vector<NamedColour> base = {
      {"Blue", {27, 104, 214}},   {"Green", {46, 158, 62}},    {"Red", {214, 40, 40}},
      {"Orange", {240, 130, 10}}, {"Purple", {136, 68, 180}},  {"Pink", {226, 88, 164}},
      {"Brown", {140, 94, 52}},   {"Yellow", {232, 196, 0}},   {"Gray", {128, 128, 128}},
      {"Grey", {128, 128, 128}},  {"Magenta", {196, 36, 150}}, {"Teal", {22, 150, 150}},
      {"Cyan", {20, 170, 210}}};
  std::vector<NamedColour> all;
  for (const NamedColour& colour : base) {
    std::string lower = colour.name, upper = colour.name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    all.push_back(colour);
    all.push_back({lower, colour.colour});
    all.push_back({upper, colour.colour});
  }
  std::sort(all.begin(), all.end(),
            [](const NamedColour& a, const NamedColour& b) { return a.name < b.name; });
  return all;
}

// A channel as a plist real with six decimals (written without the C library, so the text does
// not depend on the locale).
inline std::string realText(int channel) {
  long micro = std::lround(channel * 1'000'000.0 / 255.0);
  std::string fraction = std::to_string(micro % 1'000'000);
  return std::to_string(micro / 1'000'000) + "." + std::string(6 - fraction.size(), '0') + fraction;
}

// The theme file: for each name an array of five colours (background, border, gradient end,
// gradient start, summary text), each an array of red, green and blue from 0 to 1.
inline std::string themesPlist() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const NamedColour& colour : namedColours()) {
    Theme theme = themeFor(colour.colour);
    out += "\t<key>" + colour.name + "</key>\n\t<array>\n";
    for (Rgb c : {theme.background, theme.border, theme.gradientEnd, theme.gradientStart,
                  theme.summaryText}) {
      out += "\t\t<array>";
      for (int v : {c.r, c.g, c.b}) out += "<real>" + realText(v) + "</real>";
      out += "</array>\n";
    }
    out += "\t</array>\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

}  // namespace tw::colourtable
