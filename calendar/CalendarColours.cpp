/*
 * Turns a calendar's colour text into the five colours of its theme. The text is first looked up
 * as it stands among the named themes; if it is not there, its red, green and blue are rounded to
 * coarse levels that pick a record of the colour table. Colours that neither source gives stay
 * unset, and the accessors then answer from the fixed palette or a plain grey or white. Both
 * sources are read from the resource folder once and shared by the themes made without sources of
 * their own.
 */
#include "calendar/CalendarColours.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/Resources.h"

namespace tw {
namespace {

Colour device255(int r, int g, int b) {
  return Colour::rgb255(r, g, b, 255, Colour::Space::Device);
}
Colour deviceWhite(double w) {
  return Colour::white(w, 1, Colour::Space::Device);
}

// The system's named greys.
const Colour kDarkGrey = deviceWhite(1.0 / 3.0);
const Colour kGrey = deviceWhite(0.5);
const Colour kLightGrey = deviceWhite(2.0 / 3.0);

// Digit value of one hexadecimal character: digits and below count from '0', everything else
// is taken in upper case and counts from 'A' as 10.
int hexDigitValue(unsigned char c) {
  // Characters below '0' give negative values and letters past F give more than 15. Nothing is
  // refused here; levelForChannel brings the result back into range. For example 'f' becomes 'F',
  // 70 - 55 = 15.
  if (c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  return c - 55;
}

}  // namespace

// --- sources ---------------------------------------------------------------------------------

CalendarColours::Sources CalendarColours::Sources::load(const std::string& resourceFolder) {
  Sources sources;
  // A missing or unreadable file is no error: without themes the lookup goes on to the table, and
  // with an empty table the fallbacks are used.
  if (auto themes = readPropertyListFile(FileSystem::join(resourceFolder, "calcols.plist"));
      themes && themes->isDictionary())
    sources.themes = themes->asDictionary();
  if (auto table = FileSystem::readFile(FileSystem::join(resourceFolder, "bcol.dat")))
    sources.table = std::move(*table);
  return sources;
}

const CalendarColours::Sources& CalendarColours::Sources::Global() {
  // Loaded on the first call and kept for the life of the program, so changed files are not
  // noticed until the next start.
  static const Sources sources = load(Resources::folder());
  return sources;
}

// --- making a theme --------------------------------------------------------------------------

CalendarColours::CalendarColours(const std::string& colourText, std::string key)
    : CalendarColours(colourText, std::move(key), Sources::Global()) {}

CalendarColours::CalendarColours(const std::string& colourText, std::string key,
                                 const Sources& sources)
    : key_(std::move(key)) {
  getThemeByDictionaryLookup(colourText, sources);
}

void CalendarColours::getThemeByDictionaryLookup(const std::string& colourText,
                                                 const Sources& sources) {
  if (sources.themes) {
    // The match is on the exact text, so a different case of the hex digits misses the theme and
    // goes to the table.
    auto found = sources.themes->find(colourText);
    if (found != sources.themes->end()) {
      const PlistValue::Array& colours = found->second.asArray();
      if (colours.size() < 5) return;  // an invalid theme leaves the fallbacks
      // The order here is background, border, gradient end, gradient start, text, which is not the
      // order of a table record.
      backgroundColor_ = getColourWithArray(colours[0]);
      borderColour_ = getColourWithArray(colours[1]);
      gradientEnd_ = getColourWithArray(colours[2]);
      gradientStart_ = getColourWithArray(colours[3]);
      summaryTextColour_ = getColourWithArray(colours[4]);
      return;
    }
  }
  getColoursByDataLookup(colourText, sources);
}

std::optional<long> CalendarColours::recordNumberFor(const std::string& colourText) {
  // Seven characters are the least that hold one leading character and three pairs of digits. The
  // leading one is not looked at, and anything after the seventh is ignored.
  if (colourText.size() < 7) return std::nullopt;
  auto channel = [&](std::size_t at) {
    return 16 * hexDigitValue(static_cast<unsigned char>(colourText[at])) +
           hexDigitValue(static_cast<unsigned char>(colourText[at + 1]));
  };
  long r = levelForChannel(channel(1));
  long g = levelForChannel(channel(3));
  long b = levelForChannel(channel(5));
  // The levels are digits in base kLevels, red the most significant, so the table must be laid out
  // with blue changing fastest. "#1E5AC8" has channels 30, 90 and 200, hence levels 4, 11 and 25.
  return (r * kLevels + g) * kLevels + b;
}

int CalendarColours::levelForChannel(int value) {
  // Rounds to the nearest step of 8: 0 to 3 give level 0, 4 to 11 give 1, and 255 gives 32. The
  // bounds matter for text that is not hexadecimal, whose channels can be negative or far above
  // 255.
  return std::clamp((value + 4) / 8, 0, 33);
}

void CalendarColours::getColoursByDataLookup(const std::string& colourText,
                                             const Sources& sources) {
  auto record = recordNumberFor(colourText);
  if (!record) return;
  std::size_t offset = static_cast<std::size_t>(*record) * kRecordSize;
  // A record must lie wholly inside the table; this also covers a table that is empty or cut
  // short.
  if (offset + kRecordSize > sources.table.size()) return;  // the fallbacks stay
  auto at = [&](std::size_t index) {
    auto byte = [&](std::size_t i) {
      // Going through unsigned char keeps bytes from 128 up positive where char is signed.
      return static_cast<int>(static_cast<unsigned char>(sources.table[offset + index + i]));
    };
    return getTheColourFromR(byte(0), byte(1), byte(2));
  };
  // A record begins with five colours of three bytes each: text, border, gradient start, gradient
  // end and background.
  summaryTextColour_ = at(0);
  borderColour_ = at(3);
  gradientStart_ = at(6);
  gradientEnd_ = at(9);
  backgroundColor_ = at(12);
}

std::optional<Colour> CalendarColours::getColourWithArray(const PlistValue& array) {
  const PlistValue::Array& values = array.asArray();
  // An array that is too short or holds something other than numbers leaves just this one colour
  // unset, and its accessor falls back. Values after the third are ignored.
  if (values.size() < 3) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (!values[i].isNumber()) return std::nullopt;
  auto channel = [&](int i) { return std::clamp(values[i].asReal(), 0.0, 1.0); };
  return Colour::rgb(channel(0), channel(1), channel(2), 1, Colour::Space::Calibrated);
}

Colour CalendarColours::getTheColourFromR(int r, int g, int b) {
  return Colour::rgb(r / 255.0, g / 255.0, b / 255.0, 1, Colour::Space::Calibrated);
}

// --- the fixed palette and the class defaults ------------------------------------------------

const std::array<Colour, 7>& CalendarColours::paletteBorder() {
  // The three palettes run in parallel: an index means the same hue in each, so entries must be
  // added or moved in all of them together.
  static const std::array<Colour, 7> palette = {kDarkGrey,
                                                device255(30, 90, 200),
                                                device255(30, 140, 40),
                                                device255(120, 50, 170),
                                                device255(229, 24, 22),
                                                device255(230, 120, 0),
                                                device255(200, 40, 140)};
  return palette;
}

const std::array<Colour, 7>& CalendarColours::paletteGradientStart() {
  static const std::array<Colour, 7> palette = {kGrey,
                                                device255(60, 130, 240),
                                                device255(60, 180, 70),
                                                device255(150, 80, 210),
                                                device255(244, 43, 44),
                                                device255(245, 150, 30),
                                                device255(230, 80, 170)};
  return palette;
}

const std::array<Colour, 7>& CalendarColours::paletteGradientEnd() {
  static const std::array<Colour, 7> palette = {kLightGrey,
                                                device255(120, 170, 250),
                                                device255(120, 210, 120),
                                                device255(190, 140, 235),
                                                device255(251, 105, 106),
                                                device255(250, 190, 110),
                                                device255(240, 140, 200)};
  return palette;
}

namespace {
const Colour& paletteEntry(const std::array<Colour, 7>& palette, int index) {
  // An index outside the palette gets the grey of entry 0.
  return index >= 0 && index < 7 ? palette[static_cast<std::size_t>(index)] : palette[0];
}
}  // namespace

Colour CalendarColours::summaryTextColourDefault() {
  return Colour::white(1);
}
Colour CalendarColours::borderColourDefault() {
  // The class defaults for border and gradient all take entry 4, the red one.
  return paletteBorder()[4];
}
Colour CalendarColours::gradientStartDefault() {
  return paletteGradientStart()[4];
}
Colour CalendarColours::gradientEndDefault() {
  return paletteGradientEnd()[4];
}
Colour CalendarColours::hourTextColourDefault() {
  return Colour::white(1);
}

// --- accessors -------------------------------------------------------------------------------

Colour CalendarColours::summaryTextColour() const {
  return summaryTextColour_.value_or(Colour::white(1));
}

Colour CalendarColours::borderColour() const {
  return borderColour_.value_or(paletteEntry(paletteBorder(), colourNumber_));
}

Colour CalendarColours::gradientStart() const {
  return gradientStart_.value_or(paletteEntry(paletteGradientStart(), colourNumber_));
}

Colour CalendarColours::gradientEnd() const {
  return gradientEnd_.value_or(paletteEntry(paletteGradientEnd(), colourNumber_));
}

Colour CalendarColours::backgroundColor() const {
  // There is no palette for backgrounds, so the fallback is the same grey whatever the colour
  // number.
  return backgroundColor_.value_or(kLightGrey);
}

Colour CalendarColours::todoTextColour() const {
  return borderColour_.value_or(Colour::white(1));
}

Colour CalendarColours::hourTextColour() const {
  return Colour::white(1);
}

}  // namespace tw
