// TimeZonePosixRule: a TZ value in the POSIX form ("CET-1CEST,M3.5.0,M10.5.0/3", "<+03>-3") read
// into its offsets and the rule of its yearly changes, as the C library reads it.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace tw {

class TimeZonePosixRule {
 public:
  // The rule a TZ value gives, or none when the value is not in the POSIX form.
  static std::optional<TimeZonePosixRule> parse(std::string_view text);

  int standardOffset() const { return standardOffset_; }  // seconds east of UTC
  bool hasDaylightTime() const { return hasDst_; }
  int daylightOffset() const { return dstOffset_; }  // seconds east of UTC
  // The UTC instants (seconds since 1970) at which the year's daylight time starts and ends.
  std::pair<double, double> changesIn(int year) const;

 private:
  // One change: a day of the year (Jn, n or Mm.w.d) and a wall time in the offset in force
  // before the change (which may lie before or after that day, as in "M3.4.4/26").
  struct Change {
    char kind = 'M';  // 'J' a day 1..365 without 29 February, 'N' a day 0..365, 'M' a weekday
    int day = 0;      // J and N
    int month = 0, week = 0, weekday = 0;  // M: the week-th (5: last) weekday of the month
    int seconds = 7200;                    // the wall time, 02:00 unless given
  };
  // Days since 1970 of the change's day in the year.
  static long long dayOf(const Change& change, int year);

  int standardOffset_ = 0;
  int dstOffset_ = 0;
  bool hasDst_ = false;
  Change start_, end_;
};

}  // namespace tw
