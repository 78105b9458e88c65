#include "base/ReadableText.h"

#include <algorithm>
#include <utility>

namespace tw {
namespace {

// The gradient's colours at 17 evenly spaced places: its channels change linearly, but the
// luminance need not (one channel rising as another falls), so the ends alone do not tell.
constexpr int kSteps = 16;
// Colours that are moved to reach the contrast aim a little above it, so that it holds once
// they and the background are rounded to 8-bit pixels.
constexpr double kRoundingMargin = 0.1;
// What a colour must reach to be kept: a little above the contrast, for the same reason.
constexpr double kContrast = Colour::kReadableContrast + 0.05;
constexpr double kHaloContrast = 7;

Colour mix(const Colour& from, const Colour& to, double t) {
  return Colour::rgb(from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
                     from.blue + (to.blue - from.blue) * t, 1);
}

// The part of the background (as drawn) the colour (as shown) reads worst on, and that contrast.
std::pair<Colour, double> worstPart(const Colour& shownColour, const Colour& from, const Colour& to,
                                    const ReadableText::Backdrop& backdrop) {
  Colour worst = from.withAlpha(1);
  double least = Colour::contrastRatio(shownColour, backdrop.shown(worst));
  if (from.red == to.red && from.green == to.green && from.blue == to.blue) return {worst, least};
  for (int step = 1; step <= kSteps; ++step) {
    Colour part = mix(from, to, static_cast<double>(step) / kSteps);
    double ratio = Colour::contrastRatio(shownColour, backdrop.shown(part));
    if (ratio < least) {
      least = ratio;
      worst = part;
    }
  }
  return {worst, least};
}

// The colour to draw so that it shows as the given one (as near as the opacity allows).
Colour drawnFor(const Colour& shown, const ReadableText::Backdrop& backdrop) {
  const double a = backdrop.opacity;
  if (a >= 1) return shown.withAlpha(1);
  auto channel = [&](double s, double u) { return std::clamp((s - (1 - a) * u) / a, 0.0, 1.0); };
  return Colour::rgb(channel(shown.red, backdrop.under.red),
                     channel(shown.green, backdrop.under.green),
                     channel(shown.blue, backdrop.under.blue), 1);
}

}  // namespace

Colour ReadableText::Backdrop::shown(const Colour& colour) const {
  if (opacity >= 1) return colour.withAlpha(1);
  const double a = std::max(0.0, opacity);
  return Colour::rgb(colour.red * a + under.red * (1 - a), colour.green * a + under.green * (1 - a),
                     colour.blue * a + under.blue * (1 - a), 1);
}

double ReadableText::leastContrast(const Colour& colour, const Colour& from, const Colour& to,
                                   const Backdrop& backdrop) {
  return worstPart(backdrop.shown(colour), from, to, backdrop).second;
}

ReadableText ReadableText::on(const Colour& text, const Colour& from, const Colour& to,
                              const Backdrop& backdrop) {
  auto least = [&](const Colour& c) { return leastContrast(c, from, to, backdrop); };
  const Colour own = text.withAlpha(1);
  auto [worst, ownLeast] = worstPart(backdrop.shown(own), from, to, backdrop);
  if (ownLeast >= kContrast) return {own, std::nullopt};
  // Moved in what shows, then drawn as what shows so.
  const Colour moved = drawnFor(
      backdrop.shown(own).readableOn(backdrop.shown(worst), kContrast + kRoundingMargin), backdrop);
  if (least(moved) >= kContrast) return {moved, std::nullopt};
  const Colour black = Colour::rgb(0, 0, 0), white = Colour::rgb(1, 1, 1);
  const double onBlack = least(black), onWhite = least(white);
  const Colour plain = onWhite >= onBlack ? white : black;
  if (std::max(onBlack, onWhite) >= kContrast) return {plain, std::nullopt};
  const Colour shownPlain = backdrop.shown(plain);
  const Colour under = worstPart(shownPlain, from, to, backdrop).first;
  // Thin glyph stems cover no pixel wholly and blend into the halo at their edges: the halo
  // aims well above the contrast so that what shows of the text still reaches it.
  Colour halo = drawnFor(backdrop.shown(under).readableOn(shownPlain, kHaloContrast), backdrop);
  // Where the opacity leaves too little room for a colour of the background's hue, the
  // plainest contrast there is.
  if (Colour::contrastRatio(shownPlain, backdrop.shown(halo)) < kContrast)
    halo = plain == white ? black : white;
  return {plain, halo};
}

}  // namespace tw
