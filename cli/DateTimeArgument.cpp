/*
 * Reads an ISO 8601 date, with or without a time and an offset, into seconds since 1970. A cursor
 * moves over the text once, each field is checked for its range, and anything left over makes the
 * whole text invalid. The offset, if given, decides whether the fields are taken as UTC or as
 * local time.
 */
#include "cli/DateTimeArgument.h"

#include <cmath>
#include <string>

#include "base/CalendarDate.h"
#include "base/TimeZone.h"

namespace tw {

namespace {

// A cursor over the text that reads fixed-width digit groups.
struct Reader {
  std::string_view text;
  std::size_t at = 0;

  bool done() const { return at == text.size(); }
  // Answers '\0' at the end, so accept, digits and isDigit fail there without bounds checks of
  // their own.
  char peek() const { return done() ? '\0' : text[at]; }
  bool accept(char c) {
    if (peek() != c) return false;
    ++at;
    return true;
  }
  // On failure the digits read so far stay consumed; callers give up at once and never step back.
  bool digits(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      char c = peek();
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
      ++at;
    }
    return true;
  }
  bool isDigit() const { return peek() >= '0' && peek() <= '9'; }
};

bool leapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the array.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::optional<double> DateTimeArgument::parse(std::string_view text) {
  Reader in{text};
  int year, month, day;
  if (!in.digits(4, year)) return std::nullopt;
  // The character after the year settles the form for date and time: "2008-03-14T09:30" or
  // "20080314T0930", but no mixture.
  bool extended = in.accept('-');
  if (!in.digits(2, month)) return std::nullopt;
  if (extended && !in.accept('-')) return std::nullopt;
  if (!in.digits(2, day)) return std::nullopt;
  // The month is tested before daysInMonth uses it as an index.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  double fraction = 0;
  std::optional<int> offset;  // seconds east of UTC
  if (!in.done()) {
    if (!in.accept('T') && !in.accept('t') && !in.accept(' ')) return std::nullopt;
    if (!in.digits(2, hour)) return std::nullopt;
    if (extended && !in.accept(':')) return std::nullopt;
    if (!in.digits(2, minute)) return std::nullopt;
    bool hasSeconds = extended ? in.accept(':') : in.isDigit();
    if (hasSeconds) {
      if (!in.digits(2, second)) return std::nullopt;
      if (in.accept('.') || in.accept(',')) {
        double scale = 0.1;
        if (!in.isDigit()) return std::nullopt;
        // Each digit counts a tenth of the one before: ".25" adds 0.2 and then 0.05.
        while (in.isDigit()) {
          fraction += (in.peek() - '0') * scale;
          scale /= 10;
          ++in.at;
        }
      }
    }
    // Hour 24 and a leap second of 60 are refused.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (in.accept('Z') || in.accept('z')) {
      offset = 0;
    } else if (in.peek() == '+' || in.peek() == '-') {
      int sign = in.peek() == '-' ? -1 : 1;
      ++in.at;
      int offsetHours, offsetMinutes = 0;
      if (!in.digits(2, offsetHours)) return std::nullopt;
      // The minutes may be left out, and their colon is optional in both forms: "+01", "+0100" and
      // "+01:00" are equal.
      if (!in.done()) {
        in.accept(':');
        if (!in.digits(2, offsetMinutes)) return std::nullopt;
      }
      if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
      offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
  }
  if (!in.done()) return std::nullopt;

  if (offset) {
    // Reads the fields as if they were UTC and then takes the offset away: 09:30+01:00 becomes
    // 09:30 less 3600 seconds, which is 08:30 UTC.
    double utc =
        CalendarDate::fromFields(year, month, day, hour, minute, second, TimeZone::utc()).instant();
    return utc - *offset + fraction;
  }
  return CalendarDate::fromFields(year, month, day, hour, minute, second, TimeZone::defaultZone())
             .instant() +
         fraction;
}

}  // namespace tw
