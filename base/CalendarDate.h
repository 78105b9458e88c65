// CalendarDate: an instant (seconds since 1970 UTC) with the time zone its fields are read in.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "base/TimeZone.h"

namespace tw {

class CalendarDate {
 public:
  // 1 January 1970 00:00 UTC in the default zone.
  CalendarDate();
  CalendarDate(double instant, TimeZone zone);

  // Lenient building: a day, month, hour, minute or second outside its range counts on from the
  // start of the next larger unit (day 31 of a 30-day month is the 1st of the next month, day 0
  // the last day of the month before, month 13 January of the next year, month 0 December of
  // the year before). A skipped or repeated wall time is read as TimeZone::offsetForLocal says.
  static CalendarDate fromFields(int year, int month, int day, int hour, int minute, double second,
                                 const TimeZone& zone);
  // The present moment (through the shared clock) in the default zone.
  static CalendarDate now();
  static CalendarDate distantPast();    // 1 January 0001
  static CalendarDate distantFuture();  // 1 January 4001

  double instant() const { return instant_; }
  const TimeZone& zone() const { return zone_; }

  int year() const { return year_; }
  int month() const { return month_; }      // 1..12
  int day() const { return day_; }          // 1..31
  int weekday() const { return weekday_; }  // 0 Sunday .. 6 Saturday
  int hour() const { return hour_; }
  int minute() const { return minute_; }
  int second() const { return second_; }
  // Days since 1 January of year 1 (that day is 1), in the date's own zone.
  int dayOfCommonEra() const;
  int dayOfYear() const;  // 1..366
  // Seconds past the last whole second (0 <= value < 1).
  double fractionalSecond() const;

  // Calendar arithmetic keeping the wall-clock time in the date's zone (across DST changes too).
  CalendarDate addingYearsMonthsDays(int years, int months, int days) const;
  CalendarDate addingDays(int days) const { return addingYearsMonthsDays(0, 0, days); }
  CalendarDate addingSeconds(double seconds) const;
  // The same instant read in another zone.
  CalendarDate inZone(const TimeZone& zone) const;

  // Seconds from other to this (positive when this is later).
  double secondsSince(const CalendarDate& other) const { return instant_ - other.instant_; }
  bool isEarlierThan(const CalendarDate& other) const { return instant_ < other.instant_; }
  bool isLaterThan(const CalendarDate& other) const { return instant_ > other.instant_; }
  // Instants compare; the zone does not take part.
  bool operator==(const CalendarDate& other) const { return instant_ == other.instant_; }
  std::partial_ordering operator<=>(const CalendarDate& other) const {
    return instant_ <=> other.instant_;
  }

  // ISO 8601 with a numeric offset and whole seconds: 2008-03-14T09:30:00+01:00.
  std::string iso8601() const;

 private:
  // The date of a lenient wall-clock time (seconds since 1970 in local terms) in the zone.
  static CalendarDate fromLocalSeconds(double local, const TimeZone& zone);
  // The date of a whole-second wall time well inside the limits, given as days since 1970 and
  // seconds into the day; yearMonthDay, when given, holds the fields of that day.
  static CalendarDate fromWallClock(std::int64_t days, int secondOfDay, const TimeZone& zone,
                                    const int* yearMonthDay);
  // A date whose fields the caller sets: the instant is within the limits, offset in force.
  struct Unchecked {};
  CalendarDate(Unchecked, double instant, const TimeZone& zone, int offset)
      : instant_(instant), zone_(zone), offset_(offset) {}
  void computeFields();
  // The weekday and the time of day, from days since 1970 and seconds into the day.
  void setDayFields(std::int64_t days, int secondOfDay);

  // The fields are kept small (a store holds several dates for each of its events): 32 bytes in
  // all.
  double instant_ = 0;
  TimeZone zone_;
  int year_ = 1970;
  int offset_ = 0;  // seconds east of UTC at instant_
  std::int8_t month_ = 1, day_ = 1, weekday_ = 4, hour_ = 0, minute_ = 0, second_ = 0;
};

}  // namespace tw
