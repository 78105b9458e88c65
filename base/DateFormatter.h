// DateFormatter: ICU date styles and patterns for the user's locale, and the %-style calendar
// formats.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/CalendarDate.h"

namespace tw {

class DateFormatter {
 public:
  enum class Style { None, Short, Medium, Long, Full };

  // Formatter for the process's locale (LC_TIME, else LANG), or for the named ICU locale.
  DateFormatter(Style dateStyle = Style::Short, Style timeStyle = Style::None,
                std::string_view locale = {});
  ~DateFormatter();
  DateFormatter(const DateFormatter&) = delete;
  DateFormatter& operator=(const DateFormatter&) = delete;

  void setDateStyle(Style style);
  void setTimeStyle(Style style);
  Style dateStyle() const;
  Style timeStyle() const;
  // The ICU pattern in force ("d MMM y" and the like); setting it replaces the styles' pattern.
  std::string pattern() const;
  void setPattern(std::string_view pattern);

  // The date's fields read in the date's own zone.
  std::string stringFromDate(const CalendarDate& date) const;

  // The locale's own pattern for the fields of a skeleton ("MMMMd" gives "MMMM d" in en_US,
  // "d MMMM" in en_GB, "d. MMMM" in de_DE); the process's locale unless one is named.
  static std::string bestPattern(std::string_view skeleton, std::string_view locale = {});
  // Whether times are written with 12 hours: the C library's time format for LC_TIME holds an
  // AM/PM marker. Every time Tidewell writes follows this one choice (a time style too).
  static bool twelveHourTimes();
  // The short texts of the views in the process's locale: the time ("9:30 AM", "09:30") and
  // the day of the month with the month's name ("March 5", "5 March", "5. März").
  static std::string timeText(const CalendarDate& date);
  static std::string dayMonthText(const CalendarDate& date);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// %-style calendar formats: %Y %y %m %d %e %H %I %M %S %p %A %a %B %b %j %Z %z %x %X %c %%, and
// %1d %1m %1H %1I (no leading zero). Month and weekday names and %x, %X, %c follow the C library
// locale of LC_TIME.
std::string formatCalendarDate(const CalendarDate& date, std::string_view format);

}  // namespace tw
