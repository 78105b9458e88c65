#include "base/TimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>

#include "base/LogCapture.h"
#include "base/SystemZoneDatabase.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// Seconds since 1970 of a UTC (or, read as local, wall-clock) time, independent of Tidewell's code.
double utcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<double>(timegm(&fields));
}

class DefaultZoneGuard {
 public:
  explicit DefaultZoneGuard(std::optional<std::string> tz)
      : env_(std::make_unique<test::ScopedEnv>("TZ", std::move(tz))) {
    tzset();
    TimeZone::resetDefault();
  }
  ~DefaultZoneGuard() {
    env_.reset();
    tzset();
    TimeZone::resetDefault();
  }

 private:
  std::unique_ptr<test::ScopedEnv> env_;
};

TEST(TimeZone, DefaultZoneFollowsTz) {
  {
    DefaultZoneGuard guard("America/New_York");
    EXPECT_EQ(TimeZone::defaultZone().name(), "America/New_York");
    EXPECT_EQ(TimeZone().name(), "America/New_York");
  }
  {
    DefaultZoneGuard guard(":Europe/Paris");
    EXPECT_EQ(TimeZone::defaultZone().name(), "Europe/Paris");
  }
  {
    DefaultZoneGuard guard("/usr/share/zoneinfo/Asia/Tokyo");
    EXPECT_EQ(TimeZone::defaultZone().name(), "Asia/Tokyo");
  }
  {
    DefaultZoneGuard guard("");  // an empty TZ is UTC
    EXPECT_EQ(TimeZone::defaultZone().offsetAt(utcSeconds(2008, 7, 1)), 0);
  }
}

TEST(TimeZone, UnknownOrEmptyNamesGiveTheDefaultZone) {
  DefaultZoneGuard guard("Asia/Tokyo");
  for (const char* name : {"", "Nowhere/Special", "\"Europe/Paris\"", "Europe/Paris ",
                           "W. Europe Standard Time", "Etc/Unknown"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(TimeZone::lookup(name).has_value());
    EXPECT_EQ(TimeZone::named(name).name(), "Asia/Tokyo");
  }
  // A name with an embedded NUL is not the zone its first part names.
  EXPECT_FALSE(TimeZone::lookup(std::string_view("Europe/Paris\0x", 14)).has_value());

  ASSERT_TRUE(TimeZone::lookup("Europe/Paris").has_value());
  EXPECT_EQ(TimeZone::named("Europe/Paris").name(), "Europe/Paris");
  EXPECT_EQ(TimeZone::named("UTC"), TimeZone::utc());
  EXPECT_NE(TimeZone::named("Europe/Paris"), TimeZone::named("Europe/Berlin"));
}

TEST(TimeZone, MapsWindowsZoneNamesToOlsonIds) {
  EXPECT_EQ(TimeZone::olsonIdForWindowsName("W. Europe Standard Time"), "Europe/Berlin");
  EXPECT_EQ(TimeZone::olsonIdForWindowsName("Eastern Standard Time"), "America/New_York");
  EXPECT_EQ(TimeZone::olsonIdForWindowsName("GMT Standard Time"), "Europe/London");
  EXPECT_EQ(TimeZone::olsonIdForWindowsName("Nowhere Standard Time"), std::nullopt);
  EXPECT_EQ(TimeZone::olsonIdForWindowsName(""), std::nullopt);
  EXPECT_EQ(TimeZone::olsonIdForWindowsName("Europe/Paris"), std::nullopt);
}

TEST(TimeZone, OffsetsChangeAtTheExactInstant) {
  TimeZone paris = TimeZone::named("Europe/Paris");
  TimeZone newYork = TimeZone::named("America/New_York");
  double springParis = utcSeconds(2008, 3, 30, 1);  // 02:00 CET becomes 03:00 CEST
  EXPECT_EQ(paris.offsetAt(springParis - 1), 3600);
  EXPECT_EQ(paris.offsetAt(springParis), 7200);
  double autumnParis = utcSeconds(2008, 10, 26, 1);
  EXPECT_EQ(paris.offsetAt(autumnParis - 1), 7200);
  EXPECT_EQ(paris.offsetAt(autumnParis), 3600);
  double springNewYork = utcSeconds(2008, 3, 9, 7);  // 02:00 EST becomes 03:00 EDT
  EXPECT_EQ(newYork.offsetAt(springNewYork - 0.5), -18000);
  EXPECT_EQ(newYork.offsetAt(springNewYork), -14400);
  EXPECT_EQ(TimeZone::utc().offsetAt(springNewYork), 0);
}

struct LocalCase {
  const char* zone;
  double local;  // wall-clock seconds
  int offset;
};

TEST(TimeZone, SkippedWallTimesTakeTheOffsetBeforeTheGapRepeatedOnesTheirFirstOccurrence) {
  const LocalCase cases[] = {
      {"Europe/Paris", utcSeconds(2008, 3, 30, 1, 59, 59), 3600},  // before the gap
      {"Europe/Paris", utcSeconds(2008, 3, 30, 2, 0), 3600},       // skipped: 02:00 reads 03:00
      {"Europe/Paris", utcSeconds(2008, 3, 30, 2, 30), 3600},      // skipped
      {"Europe/Paris", utcSeconds(2008, 3, 30, 3, 0), 7200},       // after the gap
      {"Europe/Paris", utcSeconds(2008, 10, 26, 1, 59), 7200},
      {"Europe/Paris", utcSeconds(2008, 10, 26, 2, 30), 7200},  // repeated: the first, CEST
      {"Europe/Paris", utcSeconds(2008, 10, 26, 3, 0), 3600},
      {"America/New_York", utcSeconds(2008, 3, 9, 2, 30), -18000},   // skipped
      {"America/New_York", utcSeconds(2008, 11, 2, 1, 30), -14400},  // repeated: EDT first
      {"America/New_York", utcSeconds(2008, 11, 2, 2, 0), -18000},
      {"Australia/Lord_Howe", utcSeconds(2008, 10, 5, 2, 15), 37800},  // half-hour gap, +10:30
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.local));
    EXPECT_EQ(TimeZone::named(c.zone).offsetForLocal(c.local), c.offset);
  }
}

TEST(TimeZone, FarPastAndFarFutureFollowTheZoneRules) {
  TimeZone paris = TimeZone::named("Europe/Paris");
  EXPECT_EQ(paris.offsetAt(utcSeconds(1700, 1, 1)), 561);  // Paris mean time, +00:09:21
  EXPECT_EQ(paris.offsetAt(utcSeconds(3000, 7, 1)), 7200);
  EXPECT_EQ(paris.offsetAt(utcSeconds(3000, 12, 1)), 3600);
  // The last Sunday of March 3999 is the 28th: summer time starts at 01:00 UTC.
  EXPECT_EQ(paris.offsetAt(utcSeconds(3999, 3, 28, 0, 59, 59)), 3600);
  EXPECT_EQ(paris.offsetAt(utcSeconds(3999, 3, 28, 1)), 7200);
  EXPECT_EQ(paris.offsetForLocal(utcSeconds(3999, 3, 28, 2, 30)), 3600);
  for (double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300}) {
    int offset = paris.offsetAt(odd);
    EXPECT_GE(offset, -86400);
    EXPECT_LE(offset, 86400);
    offset = paris.offsetForLocal(odd);
    EXPECT_GE(offset, -86400);
    EXPECT_LE(offset, 86400);
  }
}

// The offset the C library gives for the instant under the present TZ.
long libcOffset(double instant) {
  const auto seconds = static_cast<std::time_t>(instant);
  std::tm fields{};
  localtime_r(&seconds, &fields);
  return fields.tm_gmtoff;
}

// The offset of a wall time by the C library's offsets of instants: the one in force before a
// change near it, unless the wall time exists only after the change (a repeated wall time takes
// its first occurrence, a skipped one the offset before the gap). Offsets stay within 15 hours.
long libcOffsetForLocal(double local) {
  const long before = libcOffset(local - 54000);
  const long after = libcOffset(local + 54000);
  const bool beforeHolds = libcOffset(local - static_cast<double>(before)) == before;
  const bool afterHolds = libcOffset(local - static_cast<double>(after)) == after;
  return beforeHolds || !afterHolds ? before : after;
}

// The cached tables answer what the C library answers from the same zone files, for instants
// (up to the POSIX footer's years far ahead) and for wall times.
TEST(TimeZone, CachedOffsetsAgreeWithTheCLibrary) {
  std::mt19937_64 random(20080314);
  std::uniform_real_distribution<double> instants(utcSeconds(1850, 1, 1), utcSeconds(4000, 12, 31));
  for (const char* name :
       {"Europe/Paris", "America/New_York", "Europe/London", "Australia/Lord_Howe",
        "Asia/Kathmandu", "America/Sao_Paulo", "Pacific/Apia", "Africa/Casablanca",
        "America/St_Johns", "Europe/Dublin", "Antarctica/Troll", "UTC"}) {
    SCOPED_TRACE(name);
    DefaultZoneGuard guard(name);
    TimeZone zone = TimeZone::named(name);
    for (int i = 0; i < 20000; ++i) {
      double t = std::floor(instants(random));
      ASSERT_EQ(zone.offsetAt(t), libcOffset(t)) << "instant " << t;
      ASSERT_EQ(zone.offsetForLocal(t), libcOffsetForLocal(t)) << "wall time " << t;
    }
  }
}

// Zones whose rules changed after ICU's built-in data was made (and two it does not know), as
// named zones and as TZ: every hour of 2022 to 2027, instants and wall times alike.
TEST(TimeZone, ZonesThatChangedTheirRulesFollowTheSystemHourByHour) {
  for (const char* name : {"America/Mexico_City",
                           "America/Monterrey",
                           "America/Merida",
                           "America/Chihuahua",
                           "America/Mazatlan",
                           "America/Bahia_Banderas",
                           "Africa/Cairo",
                           "America/Asuncion",
                           "America/Nuuk",
                           "America/Scoresbysund",
                           "Asia/Almaty",
                           "Asia/Qostanay",
                           "Asia/Gaza",
                           "Asia/Hebron",
                           "Africa/Casablanca",
                           "Pacific/Fiji",
                           "Antarctica/Vostok",
                           "Antarctica/Casey",
                           "America/Ciudad_Juarez",
                           "America/Coyhaique"}) {
    SCOPED_TRACE(name);
    DefaultZoneGuard guard(name);
    const TimeZone zone = TimeZone::named(name);
    ASSERT_EQ(zone.name(), name);
    ASSERT_EQ(TimeZone::defaultZone().name(), name);
    for (double t = utcSeconds(2022, 1, 1); t < utcSeconds(2028, 1, 1); t += 3600) {
      ASSERT_EQ(zone.offsetAt(t), libcOffset(t)) << "instant " << t;
      ASSERT_EQ(TimeZone::defaultZone().offsetAt(t), libcOffset(t)) << "instant " << t;
      ASSERT_EQ(zone.offsetForLocal(t + 1800), libcOffsetForLocal(t + 1800)) << "wall time " << t;
    }
  }
}

// TZDIR names the zone folder. A name the folder lacks under ICU's spelling is read from the
// folder's file of the same zone; one only ICU knows takes ICU's data, said once in the log.
TEST(TimeZone, NamesAreReadFromTheFolderTzdirNames) {
  test::TempDir folder;
  std::filesystem::create_directories(folder.path() + "/Asia");
  // An edited Kolkata (Tokyo's rules), so that the test sees which data was read.
  std::filesystem::copy_file(SystemZoneDatabase::folder() + "/Asia/Tokyo",
                             folder.path() + "/Asia/Kolkata");
  test::ScopedEnv tzdir("TZDIR", folder.path());
  LogCapture log;
  const double summer = utcSeconds(2026, 7, 1);
  const std::optional<TimeZone> calcutta = TimeZone::lookup("Asia/Calcutta");
  ASSERT_TRUE(calcutta.has_value());
  EXPECT_EQ(calcutta->name(), "Asia/Calcutta");
  EXPECT_EQ(calcutta->offsetAt(summer), 9 * 3600);
  EXPECT_TRUE(log.lines().empty());

  const std::optional<TimeZone> icuOnly = TimeZone::lookup("SystemV/EST5");
  ASSERT_TRUE(icuOnly.has_value());
  EXPECT_EQ(icuOnly->offsetAt(summer), -5 * 3600);
  EXPECT_TRUE(TimeZone::lookup("SystemV/EST5").has_value());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("'SystemV/EST5' is not in the system's database"),
            std::string::npos)
      << log.lines()[0];

  // Names that would leave the folder are never looked up.
  folder.write("Asia/zone", "not a zone");
  for (const char* name : {"../Asia/Kolkata", "Asia/../Asia/Kolkata", "/etc/passwd",
                           "Asia//Kolkata", "Asia/zone", "Asia"})
    EXPECT_FALSE(SystemZoneDatabase::load(name).has_value()) << name;
  EXPECT_TRUE(SystemZoneDatabase::load("Asia/Kolkata").has_value());
}

TEST(TimeZone, AnUnknownNameIsSaidOnceInTheLog) {
  DefaultZoneGuard guard("Asia/Tokyo");
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TimeZone::named("Nowhere/Said_Once").name(), "Asia/Tokyo");
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{
                "Unknown time zone 'Nowhere/Said_Once': its times are read in Asia/Tokyo"});
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

TEST(TimeZone, PosixRulesInTzReadAsTheCLibraryReadsThem) {
  const char* rules[] = {
      "CET-1CEST,M3.5.0,M10.5.0/3",  // central Europe
      "<+03>-3",                     // a fixed offset with a quoted name
      "GMT+5",                       // five hours west, not east
      "EST5EDT4,M3.2.0/2:00:00,M11.1.0/2",
      "AEST-10AEDT,M10.1.0,M4.1.0/3",     // southern hemisphere: summer across the new year
      "IST-2IDT,M3.4.4/26,M10.5.0",       // a change two hours into the next day
      "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",  // a change before the day begins
      "ABC-2DEF,J60/1,300/4",             // Julian days without and with 29 February
      "UTC0",
      "Nowhere/Special",  // neither a name nor a rule: UTC, as the C library takes it
  };
  std::mt19937_64 random(1729);
  for (const char* rule : rules) {
    SCOPED_TRACE(rule);
    DefaultZoneGuard guard(rule);
    const TimeZone zone = TimeZone::defaultZone();
    // Every hour around the changes of a few years, and random instants from 1950 to 2200.
    for (int year : {1960, 2000, 2018, 2024, 2038, 2100, 2300}) {
      for (double t = utcSeconds(year, 1, 1); t < utcSeconds(year + 1, 1, 1); t += 3600 * 7 + 60) {
        ASSERT_EQ(zone.offsetAt(t), libcOffset(t)) << "at " << std::fixed << t;
      }
    }
    for (int i = 0; i < 2000; ++i) {
      const double t =
          utcSeconds(1950, 1, 1) +
          static_cast<double>(random() % static_cast<std::uint64_t>(utcSeconds(2200, 1, 1) -
                                                                    utcSeconds(1950, 1, 1)));
      ASSERT_EQ(zone.offsetAt(t), libcOffset(t)) << "at " << t;
    }
  }
}

TEST(TimeZone, PosixRuleChangesFallOnTheCLibrarysSecond) {
  DefaultZoneGuard guard("CET-1CEST,M3.5.0,M10.5.0/3");
  const TimeZone zone = TimeZone::defaultZone();
  // 31 March 2024 02:00 CET and 27 October 2024 03:00 CEST.
  for (double change : {utcSeconds(2024, 3, 31, 1), utcSeconds(2024, 10, 27, 1)}) {
    EXPECT_EQ(zone.offsetAt(change - 1), libcOffset(change - 1));
    EXPECT_EQ(zone.offsetAt(change), libcOffset(change));
    EXPECT_NE(zone.offsetAt(change - 1), zone.offsetAt(change));
  }
}

}  // namespace
}  // namespace tw
