/*
 * Prepares a time formatter and, for each of four levels, a date formatter with and one without
 * the year. The shortened patterns are worked out once in the constructor, and later calls only
 * pick a formatter.
 */
#include "timeline/DateLineFormatters.h"

#include <algorithm>
#include <cctype>

namespace tw {

namespace {

using Style = DateFormatter::Style;

Style styleOf(int level) {
  return level <= 0   ? Style::Full
         : level == 1 ? Style::Long
         : level == 2 ? Style::Medium
                      : Style::Short;
}

// The suffix must be in lower case, since only the text is lowered.
bool endsWithIgnoringCase(const std::string& text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char a = static_cast<char>(
        std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])));
    if (a != suffix[i]) return false;
  }
  return true;
}

}  // namespace

DateLineFormatters::DateLineFormatters()
    : time_(std::make_unique<DateFormatter>(Style::None, Style::Short)) {
  for (int level = 0; level < 4; ++level) {
    dates_[level] = std::make_unique<DateFormatter>(styleOf(level), Style::None);
    datesWithoutYear_[level] = std::make_unique<DateFormatter>(styleOf(level), Style::None);
    const std::string pattern = dates_[level]->pattern();
    const std::string shortened = withoutYear(pattern);
    // The formatter already has the full style, so a pattern that ends in no year needs no change.
    if (shortened != pattern) datesWithoutYear_[level]->setPattern(shortened);
  }
}

const DateFormatter& DateLineFormatters::date(int level, bool withoutYear) const {
  // Levels outside 0 to 3 take the nearest end instead of reading past the arrays.
  const auto at = static_cast<std::size_t>(std::clamp(level, 0, 3));
  return withoutYear ? *datesWithoutYear_[at] : *dates_[at];
}

std::string DateLineFormatters::withoutYear(std::string pattern) {
  bool removed = false;
  if (endsWithIgnoringCase(pattern, "yyyy")) {
    pattern.resize(pattern.size() - 4);
    removed = true;
  }
  if (endsWithIgnoringCase(pattern, "yy")) {
    pattern.resize(pattern.size() - 2);
    removed = true;
  }
  // ICU writes a year of any length as a single "y".
  if (!removed && endsWithIgnoringCase(pattern, "y")) {
    pattern.resize(pattern.size() - 1);
    removed = true;
  }
  if (removed) {
    // Drops the separators the year leaves behind: "MMMM d, y" becomes "MMMM d, " and then "MMMM
    // d". One character always remains.
    while (pattern.size() >= 2) {
      unsigned char last = static_cast<unsigned char>(pattern.back());
      // A quote closes literal text in a pattern; removing it would leave the opening one without
      // a partner.
      if (std::isalpha(last) || last == '\'') break;
      pattern.pop_back();
    }
  }
  return pattern;
}

}  // namespace tw
