// CalendarColours: the colour theme of one calendar (summary text, border, gradient, background).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/Colour.h"
#include "base/PropertyList.h"

namespace tw {

class CalendarColours {
 public:
  // The shared theme sources: the theme dictionary ("calcols.plist") and the colour table
  // ("bcol.dat"), read once from the resource folder for the run.
  struct Sources {
    std::optional<PlistValue::Dictionary> themes;  // none when the theme file is missing
    std::string table;                             // the colour table's bytes ("" when missing)
    // The sources in the given folder (tests point this at a folder of their own).
    static Sources load(const std::string& resourceFolder);
    // Made on first use from Resources::folder() and kept for the run.
    static const Sources& Global();
  };

  // The size of one colour-table record and the number of levels per channel.
  static constexpr int kRecordSize = 15;
  static constexpr int kLevels = 33;

  // initWithString:keyParam: against the shared sources.
  CalendarColours(const std::string& colourText, std::string key);
  // The same against the given sources.
  CalendarColours(const std::string& colourText, std::string key, const Sources& sources);
  // No theme at all: every accessor gives its fallback.
  CalendarColours() = default;

  const std::string& key() const { return key_; }
  int colourNumber() const { return colourNumber_; }
  void setColourNumber(int number) { colourNumber_ = number; }

  // Each gives the theme's colour, or the fallback when the theme does not set it.
  Colour summaryTextColour() const;  // white
  Colour borderColour() const;       // palette border entry at colourNumber
  Colour gradientStart() const;      // palette gradient-start entry at colourNumber
  Colour gradientEnd() const;        // palette gradient-end entry at colourNumber
  Colour backgroundColor() const;    // light grey
  Colour todoTextColour() const;     // the border colour field, else white
  Colour hourTextColour() const;     // always white
  // Whether a theme was found (the theme file or the colour table gave the colours).
  bool hasThemeColours() const { return borderColour_.has_value(); }

  // Class defaults, for components without a theme.
  static Colour summaryTextColourDefault();
  static Colour borderColourDefault();
  static Colour gradientStartDefault();
  static Colour gradientEndDefault();
  static Colour hourTextColourDefault();

  // The fixed fallback palette (seven entries each; entry 0 grey, entry 4 the default red).
  static const std::array<Colour, 7>& paletteBorder();
  static const std::array<Colour, 7>& paletteGradientStart();
  static const std::array<Colour, 7>& paletteGradientEnd();

  void getThemeByDictionaryLookup(const std::string& colourText, const Sources& sources);
  void getColoursByDataLookup(const std::string& colourText, const Sources& sources);
  // A colour from an array of three numbers (0..1); none when the array is not one.
  static std::optional<Colour> getColourWithArray(const PlistValue& array);
  // A colour of the three 8-bit values divided by 255 (calibrated).
  static Colour getTheColourFromR(int r, int g, int b);
  // The quantised level of one 8-bit channel value: (c + 4) / 8, clamped to 0..33.
  static int levelForChannel(int value);
  // The record number of a colour text ("#rrggbb"), or none when the text is too short.
  static std::optional<long> recordNumberFor(const std::string& colourText);

 private:
  std::string key_;
  int colourNumber_ = 0;
  std::optional<Colour> summaryTextColour_;
  std::optional<Colour> borderColour_;
  std::optional<Colour> gradientStart_;
  std::optional<Colour> gradientEnd_;
  std::optional<Colour> backgroundColor_;
};

}  // namespace tw
