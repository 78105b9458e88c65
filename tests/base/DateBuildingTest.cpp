// Building dates from fields and wall times, in zones whose changes skip or repeat wall times
// (at 2:00, at midnight, by half an hour, a whole day): every date must hold the instant its
// wall time gives, and the fields and offset that reading that instant again gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "base/CalendarDate.h"
#include "base/TimeZone.h"

namespace tw {
namespace {

constexpr const char* kZones[] = {
    "Europe/Paris", "America/Havana", "Australia/Lord_Howe", "America/Sao_Paulo",
    "Pacific/Apia", "Asia/Kathmandu", "America/St_Johns",    "UTC"};

// Wall-clock seconds since 1970 of lenient fields, independent of Tidewell's code.
double wallSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<double>(timegm(&fields));
}

void expectSameAsReadAgain(const CalendarDate& date) {
  const CalendarDate again(date.instant(), date.zone());
  EXPECT_EQ(date.iso8601(), again.iso8601());
  EXPECT_EQ(date.weekday(), again.weekday());
  EXPECT_EQ(date.dayOfYear(), again.dayOfYear());
}

TEST(DateBuilding, FieldsAroundChangesGiveTheWallTimesInstant) {
  // Times of day on which changes happen somewhere, and days that run over their month.
  const int times[][2] = {{0, 0}, {0, 30}, {1, 0}, {1, 59}, {2, 0}, {2, 30}, {3, 0}, {23, 30}};
  const int days[] = {-1, 0, 1, 15, 28, 29, 30, 31, 32};
  for (const char* name : kZones) {
    SCOPED_TRACE(name);
    const TimeZone zone = TimeZone::named(name);
    for (int year : {1996, 2011, 2024, 2150, 2600}) {
      for (int month = 1; month <= 12; ++month) {
        for (int day : days) {
          for (const auto& time : times) {
            SCOPED_TRACE(testing::Message()
                         << year << "-" << month << "-" << day << " " << time[0] << ":" << time[1]);
            const CalendarDate date =
                CalendarDate::fromFields(year, month, day, time[0], time[1], 0, zone);
            const double local = wallSeconds(year, month, day, time[0], time[1], 0);
            ASSERT_EQ(date.instant(), local - zone.offsetForLocal(local));
            expectSameAsReadAgain(date);
            if (HasFailure()) return;
          }
        }
      }
    }
  }
  // Every day of the weeks around Apia's skipped 30 December 2011, at every hour.
  const TimeZone apia = TimeZone::named("Pacific/Apia");
  for (int day = 26; day <= 35; ++day) {
    for (int hour = 0; hour < 24; ++hour) {
      const CalendarDate date = CalendarDate::fromFields(2011, 12, day, hour, 0, 0, apia);
      const double local = wallSeconds(2011, 12, day, hour, 0, 0);
      ASSERT_EQ(date.instant(), local - apia.offsetForLocal(local)) << day << " " << hour;
      expectSameAsReadAgain(date);
    }
  }
}

TEST(DateBuilding, AddingDaysMovesTheWallClockByWholeDays) {
  for (const char* name : kZones) {
    SCOPED_TRACE(name);
    const TimeZone zone = TimeZone::named(name);
    for (int hour : {0, 2, 23}) {
      CalendarDate date = CalendarDate::fromFields(2010, 1, 1, hour, 30, 0, zone);
      for (int step = 1; step <= 3 * 366; ++step) {
        const double local = date.instant() + zone.offsetAt(date.instant()) + 86400;
        date = date.addingDays(1);
        ASSERT_EQ(date.instant(), local - zone.offsetForLocal(local))
            << hour << ":30, step " << step;
        expectSameAsReadAgain(date);
      }
    }
  }
}

// The two offsets of a wall time are those the single lookups give, whatever the order of the
// lookups (the tables remember where the last one was).
TEST(DateBuilding, BothOffsetsOfAWallTimeAgreeWithTheSingleLookups) {
  std::mt19937_64 random(20110101);
  const double start = wallSeconds(1890, 1, 1, 0, 0, 0);
  const double end = wallSeconds(2700, 1, 1, 0, 0, 0);
  std::uniform_real_distribution<double> anywhere(start, end);
  std::uniform_int_distribution<int> nearby(-3 * 3600, 3 * 3600);
  for (const char* name : kZones) {
    SCOPED_TRACE(name);
    const TimeZone zone = TimeZone::named(name);
    double local = anywhere(random);
    for (int i = 0; i < 40000; ++i) {
      // Mostly small steps, which meet the changes; now and then a jump anywhere.
      local = i % 16 == 0 ? std::floor(anywhere(random)) : local + 900.0 * nearby(random) / 60;
      const TimeZone::LocalOffsets offsets = zone.offsetsForLocal(local);
      const int forLocal = zone.offsetForLocal(local);
      ASSERT_EQ(offsets.forLocal, forLocal) << "wall time " << local;
      ASSERT_EQ(offsets.atInstant, zone.offsetAt(local - forLocal)) << "wall time " << local;
    }
  }
}

// ISO 8601 as the C library writes the fields: four-digit years, expanded ones with a sign, and
// offsets with seconds where they have them.
std::string printedIso(const CalendarDate& date) {
  const int offset = date.zone().offsetAt(date.instant());
  const int magnitude = std::abs(offset);
  char year[32], zone[32], text[128];
  std::snprintf(year, sizeof year, date.year() >= 0 && date.year() <= 9999 ? "%04d" : "%+05d",
                date.year());
  if (magnitude % 60 == 0)
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                  magnitude / 60 % 60);
  else
    std::snprintf(zone, sizeof zone, "%c%02d:%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                  magnitude / 60 % 60, magnitude % 60);
  std::snprintf(text, sizeof text, "%s-%02d-%02dT%02d:%02d:%02d%s", year, date.month(), date.day(),
                date.hour(), date.minute(), date.second(), zone);
  return text;
}

TEST(DateBuilding, Iso8601WritesEveryYearAndOffset) {
  const int years[] = {-123456, -10000, -1, 0, 1, 1850, 1899, 2008, 9999, 10000, 2'000'000};
  for (const char* name : {"Europe/Paris", "America/St_Johns", "Asia/Kathmandu", "UTC"}) {
    const TimeZone zone = TimeZone::named(name);
    for (int year : years) {
      for (int month : {1, 7, 12}) {
        const CalendarDate date = CalendarDate::fromFields(year, month, 9, 8, 7, 6, zone);
        EXPECT_EQ(date.iso8601(), printedIso(date)) << name << " " << year;
      }
    }
  }
}

}  // namespace
}  // namespace tw
