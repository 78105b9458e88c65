/*
 * Turns a POSIX TZ text into offsets and two yearly changes, then computes the UTC instants of
 * those changes for a given year. parse moves a forward-only Reader through the name, offset,
 * optional daylight name and offset, and both change rules, giving none at the first mismatch.
 * changesIn uses the stored fields: dayOf finds each change's day, to which the wall time is added
 * and the offset subtracted. It needs a rule with daylight time, since otherwise both changes keep
 * month 0, which is no valid month.
 */
#include "base/TimeZonePosixRule.h"

#include <cctype>

namespace tw {
namespace {

bool isLeapYear(long long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Rounds toward negative infinity where plain division truncates: -1 over 400 gives -1, so years
// before 0 land in the right era.
long long floorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
long long daysFromCivil(long long year, int month, int day) {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before.
  year -= month <= 2 ? 1 : 0;
  const long long era = floorDiv(year, 400);
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 1970-01-01 becomes year 1969, era 4, day 135080 of the era: 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(long long year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads the POSIX TZ grammar from the front of a text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool atEnd() const { return i_ >= text_.size(); }
  // The '\0' at the end matches no digit or expected character, so callers need no bounds check of
  // their own.
  char peek() const { return atEnd() ? '\0' : text_[i_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }

  // A zone abbreviation: three or more letters, or "<...>" of letters, digits, '+' and '-'.
  bool name() {
    if (take('<')) {
      const std::size_t start = i_;
      while (!atEnd() && peek() != '>') {
        const char c = peek();
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') return false;
        ++i_;
      }
      return i_ - start >= 3 && take('>');
    }
    const std::size_t start = i_;
    while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek()))) ++i_;
    return i_ - start >= 3;
  }

  // [+-]hh[:mm[:ss]] in seconds, hours up to the limit.
  bool time(int hourLimit, int& seconds) {
    int sign = 1;
    if (take('-'))
      sign = -1;
    else
      take('+');
    int parts[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
      if (part > 0 && !take(':')) break;
      int digits = 0, value = 0;
      // Three digits leave room for hours such as 167; a fourth stays unread and fails the
      // caller's next check.
      while (std::isdigit(static_cast<unsigned char>(peek())) && digits < 3) {
        value = value * 10 + (text_[i_++] - '0');
        ++digits;
      }
      if (digits == 0 || (part > 0 && (digits != 2 || value > 59))) return false;
      parts[part] = value;
    }
    if (parts[0] > hourLimit) return false;
    // The sign covers the whole time: "-1:30" gives -5400.
    seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
  }

  bool number(int& value, int low, int high) {
    int digits = 0;
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(peek())) && digits < 4) {
      value = value * 10 + (text_[i_++] - '0');
      ++digits;
    }
    return digits > 0 && value >= low && value <= high;
  }

 private:
  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<TimeZonePosixRule> TimeZonePosixRule::parse(std::string_view text) {
  Reader in(text);
  TimeZonePosixRule rule;
  int offset = 0;
  // The offsets are written west of UTC ("CET-1" is an hour east).
  if (!in.name() || !in.time(24, offset)) return std::nullopt;
  rule.standardOffset_ = -offset;
  if (in.atEnd()) return rule;
  if (!in.name()) return std::nullopt;
  rule.hasDst_ = true;
  rule.dstOffset_ = rule.standardOffset_ + 3600;
  if (in.peek() != ',' && !in.atEnd()) {
    if (!in.time(24, offset)) return std::nullopt;
    rule.dstOffset_ = -offset;
  }
  // Without a rule, the United States' rule, as the C library takes it.
  rule.start_ = Change{'M', 0, 3, 2, 0, 7200};
  rule.end_ = Change{'M', 0, 11, 1, 0, 7200};
  if (in.atEnd()) return rule;
  // Both changes must be given; a start without an end is rejected.
  for (Change* change : {&rule.start_, &rule.end_}) {
    if (!in.take(',')) return std::nullopt;
    *change = Change{};
    if (in.take('M')) {
      change->kind = 'M';
      if (!in.number(change->month, 1, 12) || !in.take('.') || !in.number(change->week, 1, 5) ||
          !in.take('.') || !in.number(change->weekday, 0, 6))
        return std::nullopt;
    } else if (in.take('J')) {
      change->kind = 'J';
      if (!in.number(change->day, 1, 365)) return std::nullopt;
    } else {
      change->kind = 'N';
      if (!in.number(change->day, 0, 365)) return std::nullopt;
    }
    // Without a '/' the seconds keep their default of 7200.
    if (in.take('/') && !in.time(167, change->seconds)) return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  return rule;
}

long long TimeZonePosixRule::dayOf(const Change& change, int year) {
  const long long first = daysFromCivil(year, 1, 1);
  switch (change.kind) {
    case 'J':  // 29 February is never counted: J60 is always 1 March
      return first + change.day - 1 + (isLeapYear(year) && change.day >= 60 ? 1 : 0);
    case 'N':
      return first + change.day;
    default: {
      const long long monthStart = daysFromCivil(year, change.month, 1);
      // Sunday is 0 and day 0 was a Thursday, hence the 4; the second modulo keeps days before
      // 1970 non-negative.
      const int weekdayOfFirst = static_cast<int>(((monthStart + 4) % 7 + 7) % 7);
      // M10.5.0 in 2024: 1 October is a Tuesday, so this gives 1 + 5 + 28 = 34, and the loop steps
      // back to 27.
      int day = 1 + (change.weekday - weekdayOfFirst + 7) % 7 + 7 * (change.week - 1);
      while (day > daysInMonth(year, change.month)) day -= 7;
      return monthStart + day - 1;
    }
  }
}

std::pair<double, double> TimeZonePosixRule::changesIn(int year) const {
  // Each wall time is in the offset in force before its change.
  const double start =
      static_cast<double>(dayOf(start_, year)) * 86400.0 + start_.seconds - standardOffset_;
  const double end = static_cast<double>(dayOf(end_, year)) * 86400.0 + end_.seconds - dstOffset_;
  // The pair is not sorted: where daylight time spans the new year, the start is later than the
  // end.
  return {start, end};
}

}  // namespace tw
