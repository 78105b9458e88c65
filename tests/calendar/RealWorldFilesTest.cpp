// Calendar files as real programs write them, read through the store and the event queries from
// several time zones: parameters in any order, all-day series with zoned overrides and
// exclusions, overrides beyond their series, two copies of one series, all-day occurrences on
// days of 23 or 25 hours, and RDATE.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calendar/Calendar.h"
#include "calendar/iCalParser.h"
#include "calendar/iCalTodo.h"
#include "model/DataEvent.h"
#include "platform/DefaultsStore.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "tests/calendar/ReaderTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// "YYYY-MM-DD HH:MM:SS" of the instant read in the default zone.
std::string local(const CalendarDate& date) {
  const CalendarDate in = date.inZone(TimeZone::defaultZone());
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", in.year(), in.month(),
                in.day(), in.hour(), in.minute(), in.second());
  return buffer;
}

// The occurrences a fixture of tests/fixtures/ics/realworld gives from the start of one local day
// to the start of another, read with TZ set to the zone: "start / end / title", in the zone's
// local time, sorted.
class Reading {
 public:
  Reading(const std::string& fixture, const std::string& zone) : zone_(zone) {
    folder_.write("calendar/file.ics", test::readText(test::fixture("ics/realworld/" + fixture)));
    StoreLocation location;
    location.layout = StoreLocation::Layout::Vdir;
    location.storePath = folder_.path();
    parser_.emplace(location, &defaults_);
    parser_->readPropertyList();
  }

  std::vector<std::string> between(int y1, int m1, int d1, int y2, int m2, int d2) {
    const TimeZone zone = TimeZone::defaultZone();
    auto list = parser_->getEventsBetween(CalendarDate::fromFields(y1, m1, d1, 0, 0, 0, zone),
                                          CalendarDate::fromFields(y2, m2, d2, 0, 0, 0, zone));
    std::vector<std::string> out;
    if (list)
      for (const auto& occurrence : *list)
        out.push_back(local(occurrence->getStart()) + " / " + local(occurrence->getEnd()) + " / " +
                      occurrence->summary());
    std::sort(out.begin(), out.end());
    return out;
  }

  iCalParser& parser() { return *parser_; }
  const LogCapture& log() const { return log_; }

 private:
  test::ZoneGuard zone_;
  test::TempDir config_;
  test::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  DefaultsStore defaults_;  // in memory
  test::TempDir folder_;
  LogCapture log_;
  std::optional<iCalParser> parser_;
};

using Lines = std::vector<std::string>;

// --- parameters in any order -----------------------------------------------------------------

TEST(RealWorldFilesTest, DateParametersAreReadWhereverTheyStand) {
  struct Case {
    std::string line;
    std::string paris;  // the start read with TZ Europe/Paris, ISO 8601
    bool allDay;
  };
  const Case cases[] = {
      {"DTSTART;TZID=Europe/Berlin;VALUE=DATE-TIME:20240105T090000", "2024-01-05T09:00:00+01:00",
       false},
      {"DTSTART;VALUE=DATE-TIME;TZID=Europe/Berlin:20240105T090000", "2024-01-05T09:00:00+01:00",
       false},
      {"DTSTART;X-FOO=1;TZID=America/New_York:20240105T090000", "2024-01-05T15:00:00+01:00", false},
      {"DTSTART;tzid=America/New_York:20240105T090000", "2024-01-05T15:00:00+01:00", false},
      {"DTSTART;X-NOTE=\"a:b;c\";TZID=\"America/New_York\":20240105T090000",
       "2024-01-05T15:00:00+01:00", false},
      {"DTSTART;X-FOO;TZID=America/New_York:20240105T090000", "2024-01-05T15:00:00+01:00", false},
      {"DTSTART;VALUE=DATE-TIME;TZID=Europe/Berlin:20240105T090000Z", "2024-01-05T10:00:00+01:00",
       false},
      {"DTSTART;TZID=America/New_York;VALUE=DATE:20240105", "2024-01-05T00:00:00+01:00", true},
      {"DTSTART;X-A=1;VALUE=DATE;X-B=2:20240105", "2024-01-05T00:00:00+01:00", true},
      {"DTSTART;VALUE=DATE:20240105T090000", "2024-01-05T00:00:00+01:00", true},
      {"DTSTART;VALUE=DATE-TIME:20240105T090000", "2024-01-05T09:00:00+01:00", false},
      // Without a ':' outside quotes there is no value.
      {"DTSTART;TZID=\"Europe/Berlin:20240105T090000\"", "none", false},
  };
  test::ZoneGuard zone("Europe/Paris");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto event = test::componentFrom({c.line});
    EXPECT_EQ(
        event->dateStart() ? event->dateStart()->inZone(TimeZone::defaultZone()).iso8601() : "none",
        c.paris);
    EXPECT_EQ(event->allDayEvent(), c.allDay);
  }

  // The other date properties read their parameters the same way.
  auto event = test::componentFrom(
      {"DTSTART;VALUE=DATE-TIME;TZID=Europe/Berlin:20240105T090000",
       "DTEND;VALUE=DATE-TIME;TZID=Europe/Berlin:20240105T100000",
       "EXDATE;VALUE=DATE-TIME;TZID=Europe/Berlin:20240112T090000,20240119T090000",
       "RECURRENCE-ID;VALUE=DATE-TIME;TZID=Europe/Berlin:20240126T090000"});
  EXPECT_EQ(test::isoOrNone(event->dateEnd()), "2024-01-05T10:00:00+01:00");
  ASSERT_EQ(event->exdates().size(), 2u);
  EXPECT_EQ(event->exdates()[1].iso8601(), "2024-01-19T09:00:00+01:00");
  EXPECT_EQ(test::isoOrNone(event->recurrenceDate()), "2024-01-26T09:00:00+01:00");
  auto todo =
      test::componentFrom<iCalTodo>({"DUE;VALUE=DATE-TIME;TZID=Europe/Berlin:20240110T120000",
                                     "COMPLETED;X-Y=2;VALUE=DATE-TIME:20240109T120000Z"});
  EXPECT_EQ(test::isoOrNone(todo->dateDue()), "2024-01-10T12:00:00+01:00");
  EXPECT_EQ(test::isoOrNone(todo->dateCompleted()), "2024-01-09T12:00:00+00:00");
}

TEST(RealWorldFilesTest, EventsWithParametersInAnyOrderShowFromEveryZone) {
  {
    Reading paris("parameters.ics", "Europe/Paris");
    EXPECT_EQ(
        paris.between(2024, 1, 1, 2024, 1, 31),
        (Lines{"2024-01-01 18:00:00 / 2024-01-01 19:00:00 / Weekly with excluded and moved",
               "2024-01-05 09:00:00 / 2024-01-05 10:00:00 / Zone then value type",
               "2024-01-06 09:00:00 / 2024-01-06 10:00:00 / Value type then zone",
               "2024-01-07 09:00:00 / 2024-01-07 10:00:00 / Unknown parameter first",
               "2024-01-08 09:00:00 / 2024-01-08 10:00:00 / Quoted zone after a quoted colon",
               "2024-01-09 00:00:00 / 2024-01-09 23:59:59 / Zone then date",
               "2024-01-15 20:00:00 / 2024-01-15 21:00:00 / Moved",
               "2024-01-22 18:00:00 / 2024-01-22 19:00:00 / Weekly with excluded and moved"}));
  }
  {
    // Six hours earlier; the all-day event keeps its day.
    Reading newYork("parameters.ics", "America/New_York");
    EXPECT_EQ(
        newYork.between(2024, 1, 1, 2024, 1, 31),
        (Lines{"2024-01-01 12:00:00 / 2024-01-01 13:00:00 / Weekly with excluded and moved",
               "2024-01-05 03:00:00 / 2024-01-05 04:00:00 / Zone then value type",
               "2024-01-06 03:00:00 / 2024-01-06 04:00:00 / Value type then zone",
               "2024-01-07 03:00:00 / 2024-01-07 04:00:00 / Unknown parameter first",
               "2024-01-08 03:00:00 / 2024-01-08 04:00:00 / Quoted zone after a quoted colon",
               "2024-01-09 00:00:00 / 2024-01-09 23:59:59 / Zone then date",
               "2024-01-15 14:00:00 / 2024-01-15 15:00:00 / Moved",
               "2024-01-22 12:00:00 / 2024-01-22 13:00:00 / Weekly with excluded and moved"}));
  }
}

}  // namespace
}  // namespace tw
