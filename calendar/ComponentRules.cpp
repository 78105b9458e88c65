// The recurrence-rule readers of Component: RRULE parts, BYDAY, WKST and the day names.
#include <string>

#include "base/Log.h"
#include "calendar/Component.h"

namespace tw {
namespace {

// Empty pieces are kept: "15,,1" gives "15", "" and "1", and an empty value gives one empty piece.
std::vector<std::string> splitAtCommas(std::string_view value) {
  std::vector<std::string> pieces;
  for (std::string_view::size_type start = 0;;) {
    auto comma = value.find(',', start);
    pieces.emplace_back(value.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// Characters, not bytes, of a UTF-8 text.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so each character counts once, by its lead
  // byte.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Takes one NAME=value part per field. A part without '=' is skipped, and an unknown FREQ value
// leaves the frequency as it was.
void Component::addRRule(std::vector<std::string> fields) {
  for (const std::string& part : fields) {
    auto equals = part.find('=');
    if (equals == std::string::npos) continue;
    // Both views point into part, so whatever outlives this turn of the loop has to be copied.
    std::string_view name = std::string_view(part).substr(0, equals);
    std::string_view value = std::string_view(part).substr(equals + 1);
    if (name == "FREQ") {
      if (value == "DAILY")
        rFrequency_ = kDaily;
      else if (value == "WEEKLY")
        rFrequency_ = kWeekly;
      else if (value == "MONTHLY")
        rFrequency_ = kMonthly;
      else if (value == "YEARLY")
        rFrequency_ = kYearly;
    } else if (name == "INTERVAL") {
      // Stored as read; the walk counts an interval below 1 as 1.
      rInterval_ = integerValue(value);
    } else if (name == "COUNT") {
      // Only a count above 0 ends the walk.
      rCount_ = integerValue(value);
    } else if (name == "UNTIL") {
      std::vector<std::string> dateFields{std::string(value)};
      recurrence().untilDate = getDateFrom(dateFields);
    } else if (name == "BYMONTHDAY") {
      // Kept as text because the day depends on the month: the walk resolves -1 to 31 in January
      // but to 30 in April.
      recurrence().byMonthDay = splitAtCommas(value);
    } else if (name == "BYMONTH") {
      recurrence().byMonth = splitAtCommas(value);
    } else if (name == "BYDAY") {
      parseByDay(value);
    } else if (name == "WKST") {
      parseWKST(value);
    } else if (name == "BYYEARDAY") {
      recurrence().byYearDay = splitAtCommas(value);
    } else if (name.substr(0, 2) != "X-") {
      // An extension ("X-EVOLUTION-ENDDATE", which Evolution Data Server adds to every counted
      // rule) changes no occurrence and is passed over quietly; a rule part Tidewell does not
      // follow is said, since the occurrences may then differ.
      NSLog("Unknown parameter in the recurring rule: '" + part + "'.");
    }
  }
}

void Component::parseByDay(std::string_view value) {
  // Makes a weekly walk step through the days set below instead of by whole weeks.
  rIsByDays_ = true;
  int sign = 1;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    if (value.front() == '-') sign = -1;
    value.remove_prefix(1);
  }
  if (!value.empty() && isDigit(value.front())) {
    // At most two digits are read. "-1SU" gives -1 with Sunday set, which a monthly or yearly walk
    // takes as the last Sunday.
    rOrdWeek_ = value.front() - '0';
    value.remove_prefix(1);
    if (!value.empty() && isDigit(value.front())) {
      rOrdWeek_ = rOrdWeek_ * 10 + (value.front() - '0');
      value.remove_prefix(1);
    }
  }
  rOrdWeek_ *= sign;

  // Cleared first, so that a later BYDAY replaces the days of an earlier one.
  rDays_.fill(false);
  for (const std::string& name : splitAtCommas(value)) rDays_[getDayOfWeek(name)] = true;
}

// Weekday positions count from this day: with "MO" (1), Sunday (0) is position 6, the week's last.
void Component::parseWKST(std::string_view value) {
  rWeekDayStart_ = getDayOfWeek(value);
}

int Component::getDayOfWeek(std::string_view name) {
  if (characterCount(name) != 2) {
    NSLog("Expect day name length = 2.  Got: '" + std::string(name) + "'.");
    return 0;
  }
  // The order is the numbering, 0 for Sunday, that indexes rDays_ and that the walk's weekday
  // arithmetic uses.
  static constexpr std::string_view kNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  for (int day = 0; day < 7; ++day)
    if (name == kNames[day]) return day;
  NSLog("Expect a valid day name.  Got: '" + std::string(name) + "'.");
  return 0;
}

}  // namespace tw
