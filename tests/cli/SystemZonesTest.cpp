// End to end: local times in every output come from the system's zone files (TZDIR, else
// /usr/share/zoneinfo), as the C library reads them, and without zone files from ICU's data.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/CliRunner.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* const kZoneFolder = "/usr/share/zoneinfo";

// The instant's local time under TZ=zone as the C library gives it, in ISO 8601 with the offset
// ("2026-06-10T06:00:00-06:00"), and its hour and minute as the list's date column writes them.
struct LocalText {
  std::string iso;
  std::string clock;  // "6:00"
};

LocalText libcLocal(const std::string& zone, std::time_t instant) {
  {
    // The C library reads the zone's file again only when TZ changes.
    test::ScopedEnv other("TZ", "UTC0");
    tzset();
  }
  test::ScopedEnv tz("TZ", zone);
  tzset();
  std::tm fields{};
  localtime_r(&instant, &fields);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &fields);
  const long offset = fields.tm_gmtoff;
  const long magnitude = offset < 0 ? -offset : offset;
  char zoneText[32];
  std::snprintf(zoneText, sizeof zoneText, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                magnitude / 3600, magnitude / 60 % 60);
  LocalText local{std::string(text) + zoneText, std::to_string(fields.tm_hour) + ":" +
                                                    (fields.tm_min < 10 ? "0" : "") +
                                                    std::to_string(fields.tm_min)};
  return local;
}

std::string calendarFile(const std::string& components) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell tests//EN\r\n" + components +
         "END:VCALENDAR\r\n";
}

std::string event(const std::string& uid, const std::string& start, const std::string& more = {}) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTART" + start +
         "\r\nDURATION:PT1H\r\n" + more + "END:VEVENT\r\n";
}

class SystemZonesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kZoneFolder)) GTEST_SKIP() << "no zone files in " << kZoneFolder;
    // Five and a half years ahead, so that one listing covers every instant below.
    home_.write(".config/tidewell/preferences.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>HoursLookAheadValue</key><integer>290</integer>"
                "<key>lookaheadUnit</key><integer>4</integer></dict></plist>\n");
  }

  test::CliResult run(const std::string& command, const std::string& zone, const std::string& now,
                      test::Environment extra = {}, bool json = true) {
    extra["TZ"] = zone;
    std::vector<std::string> arguments = {command, "--store", store_.path(), "--layout", "vdir",
                                          "--now", now};
    if (json) arguments.push_back("--json");
    return test::runTidewell(arguments, home_.path(), extra);
  }

  static Json rows(const test::CliResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    return Json::parse(result.out, nullptr, false);
  }

  test::TempDir home_;
  test::TempDir store_;
};

// Zones whose rules changed after ICU's built-in data was made, and zones ICU does not know:
// every listed time equals the C library's under the same TZ.
TEST_F(SystemZonesTest, ListedTimesInZonesThatChangedEqualTheCLibrarys) {
  std::vector<std::time_t> instants;
  std::string events;
  for (int year = 2023; year <= 2027; ++year) {
    for (const char* monthDay : {"0115", "0410", "0715", "1020"}) {
      const std::string stamp = std::to_string(year) + monthDay + "T120000Z";
      std::tm fields{};
      strptime(stamp.c_str(), "%Y%m%dT%H%M%SZ", &fields);
      instants.push_back(timegm(&fields));
      events += event(stamp, ":" + stamp);
    }
  }
  instants.push_back(1781092800);  // 2026-06-10T12:00:00Z
  events += event("20260610T120000Z", ":20260610T120000Z");
  store_.write("work/events.ics", calendarFile(events));

  const char* zones[] = {"America/Mexico_City",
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
                         "America/Coyhaique",
                         "Europe/Paris"};
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    if (!fs::exists(fs::path(kZoneFolder) / zone)) continue;  // an older zone database
    const Json listed = rows(run("list", zone, "2022-12-31T00:00:00Z"));
    ASSERT_TRUE(listed.is_array());
    ASSERT_EQ(listed.size(), instants.size());
    for (const Json& row : listed) {
      const std::string uid = row["uid"];
      std::tm fields{};
      strptime(uid.c_str(), "%Y%m%dT%H%M%SZ", &fields);
      const LocalText expected = libcLocal(zone, timegm(&fields));
      EXPECT_EQ(row["start"], expected.iso) << uid;
      const std::string date = row["date"];
      EXPECT_EQ(date.substr(0, date.find(' ')), expected.clock) << uid;
    }
  }
}

// The issue's own example, through every command that writes a time: the running and the next
// occurrence, the special events, and a todo's due date, which is a day earlier in Mexico City.
TEST_F(SystemZonesTest, EveryCommandWritesTheSystemsOffset) {
  store_.write("work/a.ics",
               calendarFile(event("meeting", ":20260610T120000Z", "DESCRIPTION:tdw++\r\n") +
                            "BEGIN:VTODO\r\nUID:task\r\nSUMMARY:Task\r\n"
                            "DUE:20260610T053000Z\r\nEND:VTODO\r\n"));
  const std::string zone = "America/Mexico_City";
  const std::string now = "2026-06-10T11:00:00Z";
  for (const char* command : {"list", "special"}) {
    const Json listed = rows(run(command, zone, now));
    ASSERT_EQ(listed.size(), 1u) << command;
    EXPECT_EQ(listed[0]["start"], "2026-06-10T06:00:00-06:00") << command;
    EXPECT_EQ(listed[0]["date"], "6:00 - June 10") << command;
  }
  const Json next = rows(run("next", zone, now));
  EXPECT_EQ(next["start"], "2026-06-10T06:00:00-06:00");
  const Json todos = rows(run("todos", zone, now));
  ASSERT_EQ(todos.size(), 1u);
  EXPECT_EQ(todos[0]["due"], "2026-06-09T23:30:00-06:00");
  const test::CliResult human = run("todos", zone, now, {}, false);
  EXPECT_NE(human.out.find("06/09/26"), std::string::npos) << human.out;
  const test::CliResult list = run("list", zone, now, {}, false);
  EXPECT_NE(list.out.find("in 1 hour  6:00 - June 10  meeting"), std::string::npos) << list.out;
}

// A weekly meeting in Mexico City keeps its wall time across April, where ICU's data would
// still have moved it by an hour; read from Paris it moves with Paris's summer time only.
TEST_F(SystemZonesTest, AWeeklyMeetingInMexicoCityDoesNotJumpInApril) {
  store_.write("work/weekly.ics",
               calendarFile(event("weekly", ";TZID=America/Mexico_City:20260319T100000",
                                  "RRULE:FREQ=WEEKLY;COUNT=8\r\n")));
  const Json inMexico = rows(run("list", "America/Mexico_City", "2026-03-01T00:00:00Z"));
  ASSERT_EQ(inMexico.size(), 8u);
  for (const Json& row : inMexico) {
    const std::string start = row["start"];
    EXPECT_EQ(start.substr(10), "T10:00:00-06:00") << start;
  }
  const Json inParis = rows(run("list", "Europe/Paris", "2026-03-01T00:00:00Z"));
  ASSERT_EQ(inParis.size(), 8u);
  EXPECT_EQ(inParis[0]["start"], "2026-03-19T17:00:00+01:00");
  EXPECT_EQ(inParis[1]["start"], "2026-03-26T17:00:00+01:00");
  EXPECT_EQ(inParis[2]["start"], "2026-04-02T18:00:00+02:00");
  EXPECT_EQ(inParis[7]["start"], "2026-05-07T18:00:00+02:00");
}

// Cairo's summer time starts at midnight of the last Friday of April (the day begins at 01:00)
// and ends at midnight after the last Thursday of October (that day lasts 25 hours): all-day
// events on those days still name their own day, from its first moment to its last second.
TEST_F(SystemZonesTest, AllDayEventsOnCairosChangeDaysCoverTheirDay) {
  store_.write("work/days.ics",
               calendarFile("BEGIN:VEVENT\r\nUID:spring\r\nSUMMARY:Spring\r\n"
                            "DTSTART;VALUE=DATE:20260424\r\nDTEND;VALUE=DATE:20260425\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:autumn\r\nSUMMARY:Autumn\r\n"
                            "DTSTART;VALUE=DATE:20261029\r\nDTEND;VALUE=DATE:20261030\r\n"
                            "END:VEVENT\r\n"));
  const Json listed = rows(run("list", "Africa/Cairo", "2026-04-01T00:00:00Z"));
  ASSERT_EQ(listed.size(), 2u);
  // 24 April 00:00 does not exist in Cairo: the day starts at 01:00 summer time.
  EXPECT_EQ(listed[0]["start"], "2026-04-24T01:00:00+03:00");
  EXPECT_EQ(listed[0]["end"], "2026-04-24T23:59:59+03:00");
  EXPECT_EQ(listed[0]["allDay"], true);
  EXPECT_EQ(listed[1]["start"], "2026-10-29T00:00:00+03:00");
  EXPECT_EQ(listed[1]["end"], "2026-10-29T23:59:59+02:00");
  for (const Json& row : listed) {
    const std::string date = row["date"];
    EXPECT_EQ(date.find("April 23"), std::string::npos) << date;
    EXPECT_EQ(date.find("October 30"), std::string::npos) << date;
  }
}

// TZDIR names the zone folder, for the viewer's zone and for a file's TZID alike: a private
// copy whose Europe/Paris has been edited (to Tokyo's rules) shows the edit.
TEST_F(SystemZonesTest, TzdirPointsAtAPrivateCopyOfTheZones) {
  test::TempDir zones;
  fs::create_directories(fs::path(zones.path()) / "Europe");
  fs::copy_file(fs::path(kZoneFolder) / "Asia/Tokyo", fs::path(zones.path()) / "Europe/Paris");
  fs::copy_file(fs::path(kZoneFolder) / "UTC", fs::path(zones.path()) / "UTC");
  store_.write("work/a.ics", calendarFile(event("utc", ":20260110T120000Z") +
                                          event("paris", ";TZID=Europe/Paris:20260110T150000")));
  const test::CliResult result =
      run("list", "Europe/Paris", "2026-01-10T00:00:00Z", {{"TZDIR", zones.path()}});
  const Json listed = rows(result);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["uid"], "paris");  // 15:00 in the edited Paris is 06:00Z
  EXPECT_EQ(listed[0]["start"], "2026-01-10T15:00:00+09:00");
  EXPECT_EQ(listed[1]["start"], "2026-01-10T21:00:00+09:00");  // 12:00Z
  {
    test::ScopedEnv tzdir("TZDIR", zones.path());
    EXPECT_EQ(libcLocal("Europe/Paris", 1768046400).iso, "2026-01-10T21:00:00+09:00");
  }
  tzset();
}

// Without zone files the times come from ICU's data, and the log says so once.
TEST_F(SystemZonesTest, WithoutZoneFilesIcusDataServesAndTheLogSaysSoOnce) {
  store_.write("work/a.ics", calendarFile(event("utc", ":20260110T120000Z") +
                                          event("tokyo", ";TZID=Asia/Tokyo:20260111T090000")));
  test::TempDir empty;
  const std::string missing = empty.path() + "/none";
  const test::CliResult result =
      run("list", "Europe/Paris", "2026-01-10T00:00:00Z", {{"TZDIR", missing}});
  const Json listed = rows(result);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["start"], "2026-01-10T13:00:00+01:00");
  EXPECT_EQ(listed[1]["start"], "2026-01-11T01:00:00+01:00");
  std::size_t said = 0;
  for (std::size_t at = result.err.find("No time zone database in " + missing);
       at != std::string::npos; at = result.err.find("No time zone database", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << result.err;
  EXPECT_NE(result.err.find("may be out of date"), std::string::npos) << result.err;
}

// A TZID that no database knows is read in the viewer's zone, said once however often it
// stands in the files.
TEST_F(SystemZonesTest, AnUnknownZoneNameIsSaidOnceAndReadInTheViewersZone) {
  store_.write("work/a.ics", calendarFile(event("one", ";TZID=Mars/Olympus:20260110T120000")));
  store_.write("work/b.ics", calendarFile(event("two", ";TZID=Mars/Olympus:20260111T120000")));
  const test::CliResult result = run("list", "Europe/Paris", "2026-01-10T00:00:00Z");
  const Json listed = rows(result);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["start"], "2026-01-10T12:00:00+01:00");
  const std::string line = "Unknown time zone 'Mars/Olympus': its times are read in Europe/Paris";
  const auto first = result.err.find(line);
  EXPECT_NE(first, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(line, first + 1), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tw
