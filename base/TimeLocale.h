// TimeLocale: the C library's LC_TIME names and formats (nl_langinfo, strftime), loaded once.
#pragma once

#include <ctime>
#include <string>

namespace tw {

class TimeLocale {
 public:
  // Makes LC_TIME follow the environment once, unless the program has already set it.
  static void ensureLoaded();

  static std::string timeFormat();      // T_FMT
  static std::string timeFormatAmPm();  // T_FMT_AMPM
  static std::string dateFormat();      // D_FMT
  static std::string dateTimeFormat();  // D_T_FMT
  // month 1..12, weekday 0 (Sunday)..6; out-of-range values answer "".
  static std::string monthName(int month, bool abbreviated);
  static std::string weekdayName(int weekday, bool abbreviated);
  // AM_STR / PM_STR, or "AM" / "PM" when the locale has no such marker.
  static std::string amPm(bool pm);
  // strftime of one format with the given fields ("" when the result is empty or too long).
  static std::string format(const char* format, const std::tm& fields);
};

}  // namespace tw
