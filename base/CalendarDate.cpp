#include "base/CalendarDate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/Clock.h"

namespace tw {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Instants are held within about three million years of 1970, so that every field fits its
// type and every conversion to an integer is defined.
constexpr double kInstantLimit = 1e14;
// Day number (since 1970) of 1 January of year 1, proleptic Gregorian.
constexpr std::int64_t kCommonEraEpoch = -719162;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = floorDiv(year, 400);
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);  // 0..399
  const unsigned dayOfYear =
      (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;  // 0..365
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDay {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date of a day number since 1970 (Howard Hinnant's civil_from_days).
CivilDay civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = floorDiv(days, 146097);
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);  // 0..146096
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0..399
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0..11, March first
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

// floor() without the library call; the value is within the instant limit.
std::int64_t floorToInteger(double value) {
  auto truncated = static_cast<std::int64_t>(value);
  return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

double clampInstant(double seconds) {
  if (std::isnan(seconds)) return 0;
  return std::clamp(seconds, -kInstantLimit, kInstantLimit);
}

// Wall-clock seconds since 1970 of lenient fields: every field counts on into the next larger unit.
double localSecondsFromFields(std::int64_t year, std::int64_t month, std::int64_t day,
                              std::int64_t hour, std::int64_t minute, double second) {
  // Keep the pieces within a range where the arithmetic below cannot overflow; anything beyond
  // is clamped to the instant limit afterwards anyway.
  constexpr std::int64_t kFieldLimit = std::int64_t{1} << 40;
  year = std::clamp(year, -kFieldLimit, kFieldLimit);
  month = std::clamp(month, -kFieldLimit, kFieldLimit);
  const std::int64_t monthIndex = month - 1;
  const std::int64_t fullYear =
      std::clamp(year + floorDiv(monthIndex, 12), -kFieldLimit / 400, kFieldLimit / 400);
  const auto monthOfYear = static_cast<unsigned>(floorMod(monthIndex, 12) + 1);
  const double days = static_cast<double>(daysFromCivil(fullYear, monthOfYear, 1)) +
                      (static_cast<double>(day) - 1.0);
  if (!std::isfinite(second)) second = 0;
  return days * static_cast<double>(kSecondsPerDay) + static_cast<double>(hour) * 3600.0 +
         static_cast<double>(minute) * 60.0 + second;
}

// Wall times this far inside the instant limit stay inside it whatever the zone's offset.
constexpr double kWallClockLimit = kInstantLimit - 2.0 * kSecondsPerDay;

}  // namespace

CalendarDate CalendarDate::fromLocalSeconds(double local, const TimeZone& zone) {
  local = clampInstant(local);
  // A whole second: the days and the time of day come straight from the wall time.
  if (local >= -kWallClockLimit && local <= kWallClockLimit) {
    const auto whole = static_cast<std::int64_t>(local);
    if (static_cast<double>(whole) == local) {
      const std::int64_t days = floorDiv(whole, kSecondsPerDay);
      return fromWallClock(days, static_cast<int>(whole - days * kSecondsPerDay), zone, nullptr);
    }
  }
  return CalendarDate(local - zone.offsetForLocal(local), zone);
}

CalendarDate CalendarDate::fromWallClock(std::int64_t days, int secondOfDay, const TimeZone& zone,
                                         const int* yearMonthDay) {
  const auto local = static_cast<double>(days * kSecondsPerDay + secondOfDay);
  const TimeZone::LocalOffsets offsets = zone.offsetsForLocal(local);
  // A wall time that a change skips is read back from its instant.
  if (offsets.forLocal != offsets.atInstant) return CalendarDate(local - offsets.forLocal, zone);
  CalendarDate date(Unchecked{}, local - offsets.forLocal, zone, offsets.forLocal);
  if (yearMonthDay) {
    date.year_ = yearMonthDay[0];
    date.month_ = static_cast<std::int8_t>(yearMonthDay[1]);
    date.day_ = static_cast<std::int8_t>(yearMonthDay[2]);
  } else {
    const CivilDay civil = civilFromDays(days);
    date.year_ = static_cast<int>(civil.year);
    date.month_ = static_cast<std::int8_t>(civil.month);
    date.day_ = static_cast<std::int8_t>(civil.day);
  }
  date.setDayFields(days, secondOfDay);
  return date;
}

CalendarDate::CalendarDate() : instant_(0), zone_(TimeZone::defaultZone()) {
  computeFields();
}

CalendarDate::CalendarDate(double instant, TimeZone zone)
    : instant_(clampInstant(instant)), zone_(std::move(zone)) {
  computeFields();
}

CalendarDate CalendarDate::fromFields(int year, int month, int day, int hour, int minute,
                                      double second, const TimeZone& zone) {
  // The common case, a whole-second time of day within its ranges in a month of the calendar:
  // the day is counted once, and where the wall time exists its fields need no reading back.
  constexpr int kPlainYears = 1'000'000;
  constexpr int kPlainDays = 100'000'000;
  const bool plainSecond = second >= 0 && second < 60 && static_cast<int>(second) == second;
  if (plainSecond && month >= 1 && month <= 12 && year >= -kPlainYears && year <= kPlainYears &&
      day >= -kPlainDays && day <= kPlainDays && hour >= 0 && hour < 24 && minute >= 0 &&
      minute < 60) {
    const std::int64_t days =
        daysFromCivil(year, static_cast<unsigned>(month), 1) + (std::int64_t{day} - 1);
    const int secondOfDay = hour * 3600 + minute * 60 + static_cast<int>(second);
    // Every month has 28 days: such a day is the date's own.
    const int fields[3] = {year, month, day};
    return fromWallClock(days, secondOfDay, zone, day >= 1 && day <= 28 ? fields : nullptr);
  }
  return fromLocalSeconds(localSecondsFromFields(year, month, day, hour, minute, second), zone);
}

CalendarDate CalendarDate::now() {
  return CalendarDate(Clock::now(), TimeZone::defaultZone());
}

CalendarDate CalendarDate::distantPast() {
  return CalendarDate(static_cast<double>(kCommonEraEpoch * kSecondsPerDay), TimeZone::utc());
}

CalendarDate CalendarDate::distantFuture() {
  return CalendarDate(static_cast<double>(daysFromCivil(4001, 1, 1) * kSecondsPerDay),
                      TimeZone::utc());
}

void CalendarDate::computeFields() {
  offset_ = zone_.offsetAt(instant_);
  const std::int64_t local = floorToInteger(instant_ + offset_);
  const std::int64_t days = floorDiv(local, kSecondsPerDay);
  const CivilDay civil = civilFromDays(days);
  year_ = static_cast<int>(civil.year);
  month_ = static_cast<std::int8_t>(civil.month);
  day_ = static_cast<std::int8_t>(civil.day);
  setDayFields(days, static_cast<int>(local - days * kSecondsPerDay));
}

void CalendarDate::setDayFields(std::int64_t days, int secondOfDay) {
  weekday_ = static_cast<std::int8_t>(floorMod(days + 4, 7));  // 1970-01-01 was a Thursday
  hour_ = static_cast<std::int8_t>(secondOfDay / 3600);
  minute_ = static_cast<std::int8_t>(secondOfDay / 60 % 60);
  second_ = static_cast<std::int8_t>(secondOfDay % 60);
}

int CalendarDate::dayOfCommonEra() const {
  return static_cast<int>(
      daysFromCivil(year_, static_cast<unsigned>(month_), static_cast<unsigned>(day_)) -
      kCommonEraEpoch + 1);
}

int CalendarDate::dayOfYear() const {
  return static_cast<int>(
      daysFromCivil(year_, static_cast<unsigned>(month_), static_cast<unsigned>(day_)) -
      daysFromCivil(year_, 1, 1) + 1);
}

double CalendarDate::fractionalSecond() const {
  return instant_ - std::floor(instant_);
}

CalendarDate CalendarDate::addingYearsMonthsDays(int years, int months, int days) const {
  // Nothing to add: the very same instant, also for the second of two repeated wall times.
  if (years == 0 && months == 0 && days == 0) return *this;
  // Days alone move the wall clock by whole days: no need to go through the calendar.
  if (years == 0 && months == 0)
    return fromLocalSeconds(instant_ + offset_ + static_cast<double>(days) * kSecondsPerDay, zone_);
  const double local = localSecondsFromFields(
      static_cast<std::int64_t>(year_) + years, static_cast<std::int64_t>(month_) + months,
      static_cast<std::int64_t>(day_) + days, hour_, minute_, second_ + fractionalSecond());
  return fromLocalSeconds(local, zone_);
}

CalendarDate CalendarDate::addingSeconds(double seconds) const {
  return CalendarDate(instant_ + seconds, zone_);
}

CalendarDate CalendarDate::inZone(const TimeZone& zone) const {
  return CalendarDate(instant_, zone);
}

std::string CalendarDate::iso8601() const {
  // Written digit by digit: this text is made for every listed occurrence.
  char text[64];
  char* out = text;
  // At least width digits of a value that is not negative (as %0*d writes it).
  auto digits = [&out](long long value, int width) {
    char reversed[24];
    int count = 0;
    do {
      reversed[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (; width > count; --width) *out++ = '0';
    while (count > 0) *out++ = reversed[--count];
  };
  if (year_ >= 0 && year_ <= 9999) {
    digits(year_, 4);
  } else {  // ISO 8601 expanded years carry a sign
    *out++ = year_ < 0 ? '-' : '+';
    digits(std::abs(static_cast<long long>(year_)), 4);
  }
  const std::pair<char, int> fields[] = {
      {'-', month_}, {'-', day_}, {'T', hour_}, {':', minute_}, {':', second_}};
  for (const auto& [separator, value] : fields) {
    *out++ = separator;
    digits(value, 2);
  }
  const int offsetMagnitude = std::abs(offset_);
  *out++ = offset_ < 0 ? '-' : '+';
  digits(offsetMagnitude / 3600, 2);
  *out++ = ':';
  digits(offsetMagnitude / 60 % 60, 2);
  if (offsetMagnitude % 60 != 0) {  // local mean times of the past have offsets in seconds
    *out++ = ':';
    digits(offsetMagnitude % 60, 2);
  }
  return std::string(text, out);
}

}  // namespace tw
