/*
 * Checks CalendarDate, an instant read in a time zone, against literal wall-clock texts and ISO
 * 8601 strings, and at the end against ICU's calendar. The helpers reduce a date to six whole
 * fields and print them, so a failure shows a readable date. Table tests name the current row with
 * SCOPED_TRACE before checking it. Zones are passed in explicitly except where the default zone is
 * itself under test; that test changes TZ and the clock and resets the default zone on both sides.
 */
#include "base/CalendarDate.h"

#include <gtest/gtest.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>

#include "base/FixedClock.h"
#include "base/ScopedClock.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// Holds what a date reads as and also what a test feeds in, so values may be out of range, such as
// month 13 or day 0. Fractions of a second are not carried.
struct Fields {
  int year, month, day, hour, minute, second;
};

Fields fieldsOf(const CalendarDate& date) {
  return {date.year(), date.month(), date.day(), date.hour(), date.minute(), date.second()};
}

// Prints the fields as they stand, without normalising, so it can label bad input too: month 13 of
// 2008 gives "2008-13-01 00:00:00". The widths are minimums, and snprintf cuts the text at 63
// characters.
std::string text(const Fields& f) {
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return out;
}

std::string text(const CalendarDate& date) {
  return text(fieldsOf(date));
}

// The zone is looked up on the first call and kept for the process, so the reference stays valid
// and later calls cost nothing.
const TimeZone& paris() {
  static const TimeZone zone = TimeZone::named("Europe/Paris");
  return zone;
}

const TimeZone& newYork() {
  static const TimeZone zone = TimeZone::named("America/New_York");
  return zone;
}

TEST(CalendarDate, ReadsFieldsInItsOwnZone) {
  // 2008-03-14T08:30:00Z, a Friday.
  CalendarDate utc(1205483400, TimeZone::utc());
  // 1205483400 is 13952 whole days of 86400 s plus 30600 s, which is 08:30. Weekdays count from
  // Sunday as 0, so Friday is 5.
  EXPECT_EQ(text(utc), "2008-03-14 08:30:00");
  EXPECT_EQ(utc.weekday(), 5);
  CalendarDate inParis = utc.inZone(paris());
  EXPECT_EQ(text(inParis), "2008-03-14 09:30:00");
  EXPECT_EQ(inParis.iso8601(), "2008-03-14T09:30:00+01:00");
  // New York went to summer time on 9 March and Paris does so only on 30 March, so the two are
  // five hours apart here, not the usual six.
  CalendarDate inNewYork = utc.inZone(newYork());
  EXPECT_EQ(inNewYork.iso8601(), "2008-03-14T04:30:00-04:00");
  EXPECT_EQ(inNewYork, inParis);  // the same instant
  EXPECT_EQ(inParis.zone().name(), "Europe/Paris");

  // Late evening UTC is already the next day (and weekday) in Tokyo.
  CalendarDate tokyo(1205537400, TimeZone::named("Asia/Tokyo"));  // 2008-03-14T23:30:00Z
  EXPECT_EQ(text(tokyo), "2008-03-15 08:30:00");
  EXPECT_EQ(tokyo.weekday(), 6);
  // The day count follows the local date, not the instant: the same moment is the 15th in Tokyo
  // and the 14th in UTC.
  EXPECT_EQ(tokyo.dayOfCommonEra(), tokyo.inZone(TimeZone::utc()).dayOfCommonEra() + 1);

  // Whole seconds round down, not toward zero: -0.25 is second -1 plus 0.75. Truncation would give
  // 1 January 1970 with a negative fraction.
  CalendarDate beforeEpoch(-0.25, TimeZone::utc());
  EXPECT_EQ(text(beforeEpoch), "1969-12-31 23:59:59");
  EXPECT_DOUBLE_EQ(beforeEpoch.fractionalSecond(), 0.75);
  EXPECT_EQ(beforeEpoch.weekday(), 3);
}

struct BuildCase {
  Fields in;
  const char* expected;
};

TEST(CalendarDate, BuildsLenientlyFromFieldsOutOfRange) {
  // Months carry into years first, then days count on from the first of the resulting month, and
  // the time carries into days. Month 0 of 2008 is December 2007, so month -12 is December 2006;
  // day 0 is the last day of the month before, so day -1 of January is 30 December.
  const BuildCase cases[] = {
      {{2008, 4, 31, 9, 0, 0}, "2008-05-01 09:00:00"},  // day 31 of a 30-day month
      {{2008, 3, 0, 9, 0, 0}, "2008-02-29 09:00:00"},   // day 0: last day before, leap year
      {{2007, 3, 0, 9, 0, 0}, "2007-02-28 09:00:00"},
      {{2007, 2, 29, 9, 0, 0}, "2007-03-01 09:00:00"},
      {{2008, 1, -1, 0, 0, 0}, "2007-12-30 00:00:00"},
      {{2008, 13, 1, 0, 0, 0}, "2009-01-01 00:00:00"},  // month 13
      {{2008, 0, 15, 0, 0, 0}, "2007-12-15 00:00:00"},  // month 0
      {{2008, -12, 1, 0, 0, 0}, "2006-12-01 00:00:00"},
      {{2008, 25, 1, 0, 0, 0}, "2010-01-01 00:00:00"},
      {{2008, 12, 32, 0, 0, 0}, "2009-01-01 00:00:00"},
      {{2008, 1, 366, 0, 0, 0}, "2008-12-31 00:00:00"},  // day of the year
      {{2008, 1, 1, 24, 0, 0}, "2008-01-02 00:00:00"},
      {{2008, 1, 1, -1, 0, 0}, "2007-12-31 23:00:00"},
      {{2008, 1, 1, 0, 90, 0}, "2008-01-01 01:30:00"},
      {{2008, 1, 1, 0, 0, -1}, "2007-12-31 23:59:59"},
      {{2008, 1, 1, 0, 0, 3600}, "2008-01-01 01:00:00"},
      {{1900, 2, 29, 0, 0, 0}, "1900-03-01 00:00:00"},  // 1900 is no leap year, 2000 is
      {{2000, 2, 29, 0, 0, 0}, "2000-02-29 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.in));
    CalendarDate date = CalendarDate::fromFields(c.in.year, c.in.month, c.in.day, c.in.hour,
                                                 c.in.minute, c.in.second, paris());
    EXPECT_EQ(text(date), c.expected);
    EXPECT_EQ(date.zone(), paris());
  }
  // Seconds are the one field that takes a fraction. 1.5 and 0.5 are exact in binary, so the split
  // loses nothing.
  CalendarDate fraction = CalendarDate::fromFields(2008, 1, 1, 0, 0, 1.5, TimeZone::utc());
  EXPECT_EQ(fraction.second(), 1);
  EXPECT_DOUBLE_EQ(fraction.fractionalSecond(), 0.5);
}

TEST(CalendarDate, BuildsSkippedAndRepeatedWallTimes) {
  // 02:30 does not exist on 30 March 2008 in Paris: it reads as 03:30 summer time.
  CalendarDate skipped = CalendarDate::fromFields(2008, 3, 30, 2, 30, 0, paris());
  EXPECT_EQ(skipped.iso8601(), "2008-03-30T03:30:00+02:00");
  // 02:30 happens twice on 26 October 2008: the first time, still in summer time.
  CalendarDate repeated = CalendarDate::fromFields(2008, 10, 26, 2, 30, 0, paris());
  EXPECT_EQ(repeated.iso8601(), "2008-10-26T02:30:00+02:00");
  // 3600 elapsed seconds lead from the first 02:30 to the second; only the offset tells them
  // apart.
  EXPECT_EQ(repeated.addingSeconds(3600).iso8601(), "2008-10-26T02:30:00+01:00");
  // Adding nothing keeps the second occurrence as it is.
  CalendarDate second = repeated.addingSeconds(3600);
  // Going through the fields would pick the first 02:30 again and land an hour early, so a step of
  // zero has to keep the instant.
  EXPECT_EQ(second.addingYearsMonthsDays(0, 0, 0).instant(), second.instant());

  // The missing 02:30 is read with the offset before the change, -05:00, which makes it 07:30 UTC,
  // or 03:30 at -04:00.
  EXPECT_EQ(CalendarDate::fromFields(2008, 3, 9, 2, 30, 0, newYork()).iso8601(),
            "2008-03-09T03:30:00-04:00");
  EXPECT_EQ(CalendarDate::fromFields(2008, 11, 2, 1, 30, 0, newYork()).iso8601(),
            "2008-11-02T01:30:00-04:00");
}

// The steps are signed and applied together in one call; the start is built in the named zone.
struct AddCase {
  const char* zone;
  Fields start;
  int years, months, days;
  const char* expected;  // ISO 8601 in the zone
};

TEST(CalendarDate, AddsYearsMonthsAndDaysKeepingTheWallClock) {
  // The sums are made on the fields and then normalised, so a month end overflows instead of being
  // pinned. 31 January plus a month is 31 February: three days past the 28th in 2007, giving 3
  // March, but two past the 29th in 2008, giving 2 March.
  const AddCase cases[] = {
      // Across the DST changes the wall clock stays at 09:00 (23- and 25-hour days).
      {"Europe/Paris", {2008, 3, 29, 9, 0, 0}, 0, 0, 1, "2008-03-30T09:00:00+02:00"},
      {"Europe/Paris", {2008, 10, 25, 9, 0, 0}, 0, 0, 1, "2008-10-26T09:00:00+01:00"},
      {"Europe/Paris", {2008, 3, 31, 9, 0, 0}, 0, 0, -2, "2008-03-29T09:00:00+01:00"},
      {"America/New_York", {2008, 3, 8, 9, 0, 0}, 0, 0, 1, "2008-03-09T09:00:00-04:00"},
      {"America/New_York", {2008, 11, 1, 9, 0, 0}, 0, 0, 1, "2008-11-02T09:00:00-05:00"},
      {"America/New_York", {2008, 1, 1, 9, 0, 0}, 0, 6, 0, "2008-07-01T09:00:00-04:00"},
      // A wall time the target day skips moves on by the gap.
      {"Europe/Paris", {2008, 3, 29, 2, 30, 0}, 0, 0, 1, "2008-03-30T03:30:00+02:00"},
      // Month ends: the day counts on into the next month, as NSCalendarDate does.
      {"UTC", {2007, 1, 31, 12, 0, 0}, 0, 1, 0, "2007-03-03T12:00:00+00:00"},
      {"UTC", {2008, 1, 31, 12, 0, 0}, 0, 1, 0, "2008-03-02T12:00:00+00:00"},
      {"UTC", {2008, 3, 31, 12, 0, 0}, 0, 1, 0, "2008-05-01T12:00:00+00:00"},
      {"UTC", {2008, 2, 29, 0, 0, 0}, 1, 0, 0, "2009-03-01T00:00:00+00:00"},
      {"UTC", {2008, 2, 29, 0, 0, 0}, 4, 0, 0, "2012-02-29T00:00:00+00:00"},
      {"UTC", {2008, 12, 31, 0, 0, 0}, 0, 0, 1, "2009-01-01T00:00:00+00:00"},
      {"UTC", {2008, 11, 15, 0, 0, 0}, 0, 2, 0, "2009-01-15T00:00:00+00:00"},
      {"UTC", {2008, 1, 15, 0, 0, 0}, 0, -1, 0, "2007-12-15T00:00:00+00:00"},
      {"UTC", {2008, 1, 1, 0, 0, 0}, 1, 1, 1, "2009-02-02T00:00:00+00:00"},
      {"UTC", {2008, 1, 1, 0, 0, 0}, 0, 0, 366, "2009-01-01T00:00:00+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + text(c.start));
    TimeZone zone = TimeZone::named(c.zone);
    CalendarDate start =
        CalendarDate::fromFields(c.start.year, c.start.month, c.start.day, c.start.hour,
                                 c.start.minute, c.start.second, zone);
    CalendarDate result = start.addingYearsMonthsDays(c.years, c.months, c.days);
    EXPECT_EQ(result.iso8601(), c.expected);
    EXPECT_EQ(result.zone(), zone);
  }
  CalendarDate start = CalendarDate::fromFields(2008, 3, 29, 9, 0, 0.25, paris());
  // From 09:00 at +01:00 to 09:00 at +02:00 is 23 hours, since the night of 30 March loses one. A
  // step in seconds measures elapsed time instead, so 86400 s always lies exactly that far away.
  EXPECT_DOUBLE_EQ(start.addingDays(1).secondsSince(start), 23 * 3600.0);
  EXPECT_DOUBLE_EQ(start.addingDays(1).fractionalSecond(), 0.25);
  EXPECT_DOUBLE_EQ(start.addingSeconds(86400).secondsSince(start), 86400.0);
}

TEST(CalendarDate, WalksADailySeriesOverManyYearsWithoutDrift) {
  // Each step starts from the previous result, so an hour lost at one clock change would carry
  // into the following days. ASSERT stops at the first wrong day rather than reporting thousands.
  // 20000 days from 1 January 1990 end on 4 October 2044.
  CalendarDate day = CalendarDate::fromFields(1990, 1, 1, 9, 15, 0, paris());
  for (int i = 0; i < 20000; ++i) {
    day = day.addingDays(1);
    ASSERT_EQ(day.hour(), 9);
    ASSERT_EQ(day.minute(), 15);
  }
  EXPECT_EQ(text(day), "2044-10-04 09:15:00");
}

TEST(CalendarDate, CountsDaysOfTheCommonEraAndOfTheYear) {
  struct Case {
    int year, month, day;
    int dayOfCommonEra, dayOfYear;
  };
  // Day 1 is 1 January of year 1, so the end of year 4 is 3 * 365 + 366 = 1461. The last rows pin
  // the century rule: 1 March 2100 is day 60 as in a common year, while 1600 has 366 days.
  const Case cases[] = {
      {1, 1, 1, 1, 1},          {1, 12, 31, 365, 365},       {4, 12, 31, 1461, 366},
      {1970, 1, 1, 719163, 1},  {2008, 3, 14, 733115, 74},   {2008, 12, 31, 733407, 366},
      {2100, 3, 1, 766704, 60}, {1600, 12, 31, 584388, 366},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    // The last second of the day shows that the time of day never rounds the count up to the next
    // day.
    CalendarDate date = CalendarDate::fromFields(c.year, c.month, c.day, 23, 59, 59, paris());
    EXPECT_EQ(date.dayOfCommonEra(), c.dayOfCommonEra);
    EXPECT_EQ(date.dayOfYear(), c.dayOfYear);
  }
}

TEST(CalendarDate, DistantDatesAndNow) {
  EXPECT_EQ(CalendarDate::distantPast().iso8601(), "0001-01-01T00:00:00+00:00");
  EXPECT_EQ(CalendarDate::distantPast().dayOfCommonEra(), 1);
  EXPECT_EQ(CalendarDate::distantFuture().iso8601(), "4001-01-01T00:00:00+00:00");
  // 1e10 seconds are about 317 years, so these probes lie near 1653 and 2286, well inside the two
  // limits.
  EXPECT_TRUE(CalendarDate::distantPast().isEarlierThan(CalendarDate(-1e10, TimeZone::utc())));
  EXPECT_TRUE(CalendarDate::distantFuture().isLaterThan(CalendarDate(1e10, TimeZone::utc())));

  test::ScopedEnv tz("TZ", "America/New_York");
  // The default zone has to be reset after TZ changes, or an earlier default could still be in
  // use.
  TimeZone::resetDefault();
  // Declared before the ScopedClock that refers to it, so it is destroyed after it.
  FixedClock clock(1205483400.5);
  ScopedClock installed(clock);
  CalendarDate now = CalendarDate::now();
  EXPECT_DOUBLE_EQ(now.instant(), 1205483400.5);
  EXPECT_EQ(now.zone().name(), "America/New_York");
  // The half second of the instant is left out of the ISO text.
  EXPECT_EQ(now.iso8601(), "2008-03-14T04:30:00-04:00");
  EXPECT_EQ(CalendarDate().iso8601(), "1969-12-31T19:00:00-05:00");  // 1970 in the default zone
  TimeZone::resetDefault();
}

TEST(CalendarDate, WritesIso8601ForAnyYearAndOffset) {
  // Years are counted astronomically, with a year 0 before year 1. At least four digits are
  // written, a minus sign goes before the padding, and a year of five digits gets a plus sign.
  EXPECT_EQ(CalendarDate::fromFields(0, 1, 1, 0, 0, 0, TimeZone::utc()).iso8601(),
            "0000-01-01T00:00:00+00:00");
  EXPECT_EQ(CalendarDate::fromFields(-1, 1, 1, 0, 0, 0, TimeZone::utc()).iso8601(),
            "-0001-01-01T00:00:00+00:00");
  EXPECT_EQ(CalendarDate::fromFields(12345, 6, 1, 0, 0, 0, TimeZone::utc()).iso8601(),
            "+12345-06-01T00:00:00+00:00");
  EXPECT_EQ(
      CalendarDate::fromFields(2008, 1, 1, 0, 0, 0, TimeZone::named("Asia/Kathmandu")).iso8601(),
      "2008-01-01T00:00:00+05:45");
  // The offset shows seconds here because it is not a whole number of minutes.
  EXPECT_EQ(CalendarDate::fromFields(1890, 1, 1, 0, 0, 0, paris()).iso8601(),
            "1890-01-01T00:00:00+00:09:21");  // Paris mean time
}

TEST(CalendarDate, SurvivesExtremeInput) {
  const double odd[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 1e15, -1e15};
  // Only the ranges are checked, not which date an absurd instant turns into. The calls whose
  // results are dropped must merely return: signed overflow, or converting 1e300 to an integer
  // type, would be undefined behaviour.
  for (double instant : odd) {
    CalendarDate date(instant, paris());
    EXPECT_FALSE(std::isnan(date.instant()));
    EXPECT_GE(date.month(), 1);
    EXPECT_LE(date.month(), 12);
    EXPECT_GE(date.day(), 1);
    EXPECT_LE(date.day(), 31);
    EXPECT_GE(date.hour(), 0);
    EXPECT_LT(date.hour(), 24);
    (void)date.iso8601();
    (void)date.addingYearsMonthsDays(INT_MAX, INT_MAX, INT_MAX);
    (void)date.addingYearsMonthsDays(INT_MIN, INT_MIN, INT_MIN);
    (void)date.dayOfCommonEra();
  }
  CalendarDate big =
      CalendarDate::fromFields(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1e300, paris());
  EXPECT_FALSE(std::isnan(big.instant()));
  CalendarDate small =
      CalendarDate::fromFields(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, -1e300, paris());
  // Comparing with NaN is false, so this also shows that the small date has a real instant.
  EXPECT_LT(small, big);
  // A NaN second counts as zero and leaves the other fields alone.
  EXPECT_EQ(CalendarDate::fromFields(2008, 1, 1, 0, 0, std::nan(""), TimeZone::utc()).iso8601(),
            "2008-01-01T00:00:00+00:00");
}

// Fields of random instants agree with a proleptic ICU Gregorian calendar in the same zone.
TEST(CalendarDate, FieldsAgreeWithIcuCalendar) {
  // The fixed seed makes a failing instant come up again on the next run.
  std::mt19937_64 random(1205483400);
  std::uniform_real_distribution<double> instants(-62135596800.0, 64092211200.0);  // 1..4000
  // Lord Howe shifts its clocks by half an hour, which catches code that assumes a full hour.
  for (const char* name : {"Europe/Paris", "America/New_York", "Australia/Lord_Howe", "UTC"}) {
    SCOPED_TRACE(name);
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone it is given, so nothing is deleted here.
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(name), status);
    // ICU otherwise uses the Julian calendar before October 1582, and early dates would differ by
    // days.
    calendar.setGregorianChange(U_DATE_MIN, status);
    ASSERT_TRUE(U_SUCCESS(status));
    TimeZone zone = TimeZone::named(name);
    for (int i = 0; i < 5000; ++i) {
      // Whole seconds are needed because the rebuilt date below is made from whole fields and
      // compared exactly with t.
      double t = std::floor(instants(random));
      calendar.setTime(t * 1000.0, status);
      CalendarDate date(t, zone);
      int era = calendar.get(UCAL_ERA, status);
      int year = calendar.get(UCAL_YEAR, status);
      // ICU counts years within an era, so 1 BC is year 0 here and 2 BC is -1. West of Greenwich,
      // the earliest instants still fall in year 0.
      ASSERT_EQ(date.year(), era == icu::GregorianCalendar::AD ? year : 1 - year) << t;
      // ICU months start at 0, and its weekdays at 1 for Sunday, hence the two corrections by one.
      ASSERT_EQ(date.month(), calendar.get(UCAL_MONTH, status) + 1) << t;
      ASSERT_EQ(date.day(), calendar.get(UCAL_DATE, status)) << t;
      ASSERT_EQ(date.weekday(), calendar.get(UCAL_DAY_OF_WEEK, status) - 1) << t;
      ASSERT_EQ(date.hour(), calendar.get(UCAL_HOUR_OF_DAY, status)) << t;
      ASSERT_EQ(date.minute(), calendar.get(UCAL_MINUTE, status)) << t;
      ASSERT_EQ(date.second(), calendar.get(UCAL_SECOND, status)) << t;
      ASSERT_EQ(date.dayOfYear(), calendar.get(UCAL_DAY_OF_YEAR, status)) << t;
      CalendarDate rebuilt = CalendarDate::fromFields(
          date.year(), date.month(), date.day(), date.hour(), date.minute(), date.second(), zone);
      // Rebuilding from the fields gives the instant back, unless the wall time is the second
      // of two repeated ones (then it is the first, an hour or so earlier).
      ASSERT_TRUE(rebuilt.instant() == t ||
                  (rebuilt.instant() < t && t - rebuilt.instant() <= 7200))
          << t;
    }
  }
}

}  // namespace
}  // namespace tw
