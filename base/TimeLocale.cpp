/*
 * Reads names and formats of dates and times from the C library's current LC_TIME locale. The
 * queries do not load the locale themselves: ensureLoaded() has to run first for them to follow
 * the environment, as a C program starts in the "C" locale.
 */
#include "base/TimeLocale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <mutex>
#include <vector>

namespace tw {
namespace {

// Copied at once, because a later nl_langinfo or setlocale call may overwrite the library's text.
std::string item(nl_item which) {
  const char* text = ::nl_langinfo(which);
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

void TimeLocale::ensureLoaded() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* current = std::setlocale(LC_TIME, nullptr);
    if (current == nullptr || std::strcmp(current, "C") == 0) std::setlocale(LC_TIME, "");
  });
}

std::string TimeLocale::timeFormat() {
  return item(T_FMT);
}
std::string TimeLocale::timeFormatAmPm() {
  return item(T_FMT_AMPM);
}
std::string TimeLocale::dateFormat() {
  return item(D_FMT);
}
std::string TimeLocale::dateTimeFormat() {
  return item(D_T_FMT);
}

std::string TimeLocale::monthName(int month, bool abbreviated) {
  if (month < 1 || month > 12) return {};
  // Counts on the month constants being consecutive: month 3 reads MON_1 + 2, which is MON_3.
  return item(static_cast<nl_item>((abbreviated ? ABMON_1 : MON_1) + (month - 1)));
}

std::string TimeLocale::weekdayName(int weekday, bool abbreviated) {
  if (weekday < 0 || weekday > 6) return {};
  return item(static_cast<nl_item>((abbreviated ? ABDAY_1 : DAY_1) + weekday));
}

std::string TimeLocale::amPm(bool pm) {
  std::string marker = item(pm ? PM_STR : AM_STR);
  if (marker.empty()) marker = pm ? "PM" : "AM";
  return marker;
}

std::string TimeLocale::format(const char* format, const std::tm& fields) {
  if (format == nullptr || *format == '\0') return {};
  std::vector<char> buffer(256);
  // Tries 256, 1024, 4096 and 16384 bytes. A result that is truly empty also returns 0, so it
  // passes through all four sizes before "" is answered.
  while (buffer.size() <= 16384) {
    std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &fields);
    if (length > 0) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 4);  // 0 means too small, or an empty result
  }
  return {};
}

}  // namespace tw
