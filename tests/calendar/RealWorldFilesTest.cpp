// Calendar files as real programs write them, read through the store and the event queries from
// several time zones: parameters in any order, all-day series with zoned overrides and
// exclusions, overrides beyond their series, two copies of one series, all-day occurrences on
// days of 23 or 25 hours, and RDATE.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/DefaultsStore.h"
#include "base/FileSystem.h"
#include "base/LogCapture.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "tests/calendar/ReaderTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

// "YYYY-MM-DD HH:MM:SS" of the instant read in the default zone (or in UTC).
std::string local(const CalendarDate& date, bool utc = false) {
  // Converts to the target zone first, because the field getters below must give that zone's wall
  // time, not that of the zone the date was written in.
  const CalendarDate in = date.inZone(utc ? TimeZone::utc() : TimeZone::defaultZone());
  char buffer[64];
  // The zero-padded fields put the largest unit first, so sorting these texts as strings also
  // sorts them by time; between() relies on that.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", in.year(), in.month(),
                in.day(), in.hour(), in.minute(), in.second());
  return buffer;
}

// The occurrences a fixture of tests/fixtures/ics/realworld gives from the start of one local day
// to the start of another, read with TZ set to the zone: "start / end / title", in the zone's
// local time, sorted.
class Reading {
 public:
  // The guard sets the zone before anything is read, since dates without a zone of their own take
  // the default one. It stays set as long as the Reading lives, so a Reading must not outlive one
  // that was made after it.
  Reading(const std::string& fixture, const std::string& zone) : zone_(zone) {
    // The fixture becomes the single file of a single calendar folder, the shape the Vdir layout
    // below is read in.
    folder_.write("calendar/file.ics", test::readText(test::fixture("ics/realworld/" + fixture)));
    StoreLocation location;
    location.layout = StoreLocation::Layout::Vdir;
    location.storePath = folder_.path();
    // The store is built only now, once the folder holds its file. It is given the address of
    // defaults_, which is why that member is declared before parser_.
    parser_.emplace(location, &defaults_);
    parser_->readPropertyList();
  }

  // With utc, the times are written in UTC, so that timed events read the same from every zone.
  std::vector<std::string> between(int y1, int m1, int d1, int y2, int m2, int d2,
                                   bool utc = false) {
    // This is the zone the constructor set, unless a later guard has changed it; the window
    // therefore runs from local midnight to local midnight even when the lines are written in UTC.
    const TimeZone zone = TimeZone::defaultZone();
    // The result may be null, which the check below turns into an empty list of lines; a test that
    // expects lines then fails on the comparison instead of crashing.
    auto list = parser_->getEventsBetween(CalendarDate::fromFields(y1, m1, d1, 0, 0, 0, zone),
                                          CalendarDate::fromFields(y2, m2, d2, 0, 0, 0, zone));
    std::vector<std::string> out;
    if (list)
      for (const auto& occurrence : *list)
        out.push_back(local(occurrence->getStart(), utc) + " / " +
                      local(occurrence->getEnd(), utc) + " / " + occurrence->summary());
    // The order in which the store hands out occurrences is not under test here. Sorting goes by
    // start, then end, then title, so events at the same time have a fixed place in the expected
    // lists. Equal lines are kept, so a double showing is still noticed.
    std::sort(out.begin(), out.end());
    return out;
  }

  CalendarStore& parser() { return *parser_; }
  const LogCapture& log() const { return log_; }

 private:
  // Member order matters from here on: members are built from top to bottom and destroyed from
  // bottom to top, so the zone is set before all the others exist and restored after they are
  // gone.
  test::ZoneGuard zone_;
  test::TempDir config_;
  // Takes its value from config_, so it has to follow it. Settings are looked up in an empty
  // folder instead of the user's own.
  test::ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.path()};
  DefaultsStore defaults_;  // in memory
  test::TempDir folder_;
  // Starts before the store exists, so messages logged during the read are captured as well as
  // those from later queries.
  LogCapture log_;
  // Optional because the store can only be built after the constructor has written the file. Being
  // last, it is destroyed first, while the folder, the log and the defaults it was given still
  // exist.
  std::optional<CalendarStore> parser_;
};

using Lines = std::vector<std::string>;

// --- parameters in any order -----------------------------------------------------------------

TEST(RealWorldFilesTest, DateParametersAreReadWhereverTheyStand) {
  struct Case {
    std::string line;
    // "none" stands for an event without a start.
    std::string paris;  // the start read with TZ Europe/Paris, ISO 8601
    bool allDay;
  };
  // Paris is an hour ahead of UTC in January and New York five hours behind, so 09:00 in New York
  // is 15:00 in Paris. A trailing Z wins over TZID: 09:00Z becomes 10:00 although the line names
  // Berlin. VALUE=DATE wins over both a TZID and a written time, and gives midnight in the
  // reader's own zone. Berlin and Paris share their clock, so only the New York and Z rows would
  // reveal a zone that was ignored.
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
  // Has to be in place before the first line is parsed: rows without a zone or with a bare date
  // are read in the default zone.
  test::ZoneGuard zone("Europe/Paris");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto event = test::componentFrom({c.line});
    // Each start is brought to Paris time before it is written, since iso8601() uses the date's
    // own zone and offset; without that, the New York rows would read 09:00 with another offset.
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
  // Stops the test here if the comma-separated value was not split in two, as the next line reads
  // the second entry.
  ASSERT_EQ(event->exdates().size(), 2u);
  // The parameters stand once in front of the list but hold for each date in it, so the second
  // date is in Berlin time too.
  EXPECT_EQ(event->exdates()[1].iso8601(), "2024-01-19T09:00:00+01:00");
  EXPECT_EQ(test::isoOrNone(event->recurrenceDate()), "2024-01-26T09:00:00+01:00");
  auto todo = test::componentFrom<Todo>({"DUE;VALUE=DATE-TIME;TZID=Europe/Berlin:20240110T120000",
                                         "COMPLETED;X-Y=2;VALUE=DATE-TIME:20240109T120000Z"});
  EXPECT_EQ(test::isoOrNone(todo->dateDue()), "2024-01-10T12:00:00+01:00");
  // Not converted to Paris time: a date written with Z stays in UTC, which the +00:00 offset
  // shows.
  EXPECT_EQ(test::isoOrNone(todo->dateCompleted()), "2024-01-09T12:00:00+00:00");
}

TEST(RealWorldFilesTest, EventsWithParametersInAnyOrderShowFromEveryZone) {
  {
    Reading paris("parameters.ics", "Europe/Paris");
    // Of the weekly Mondays, 8 January is missing and 15 January has only the moved event, at
    // 20:00 instead of 18:00. That holds only if the exclusion and the override were read in their
    // proper zone, as a timed series matches by exact instant.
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
    // The same file under another zone: 18:00 in Paris is 17:00 UTC and so 12:00 in New York. This
    // Reading has a block of its own, so the Paris zone is already restored when it starts.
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

// --- all-day series: overrides and exclusions written as a zoned midnight --------------------

TEST(RealWorldFilesTest, AllDaySeriesMatchOverridesAndExclusionsByTheirDate) {
  // Moved from Thursday 23 to Friday 24 April by a RECURRENCE-ID at London midnight; 16 April
  // excluded at Berlin midnight; the offsite's days excluded by a UTC midnight and by a date.
  const Lines expected{
      "2020-04-02 00:00:00 / 2020-04-02 23:59:59 / Team day",
      "2020-04-06 00:00:00 / 2020-04-07 23:59:59 / Offsite",
      "2020-04-09 00:00:00 / 2020-04-09 23:59:59 / Team day",
      "2020-04-24 00:00:00 / 2020-04-24 23:59:59 / Team day (moved)",
      "2020-04-30 00:00:00 / 2020-04-30 23:59:59 / Team day",
      "2020-05-07 00:00:00 / 2020-05-07 23:59:59 / Team day",
  };
  // London midnight on 23 April 2020 is 23:00 UTC on the 22nd: 01:00 on the 23rd in Paris, 08:00
  // on the 23rd in Tokyo, but 19:00 on the 22nd in New York. Comparing instants, or days in the
  // reader's zone, would miss the occurrence somewhere; only the date as written matches from all
  // four zones.
  for (const char* zone : {"Europe/Paris", "America/New_York", "Europe/London", "Asia/Tokyo"}) {
    SCOPED_TRACE(zone);
    Reading reading("exchange_allday.ics", zone);
    // The window runs on to 1 June, over three weeks past the last expected line, so a series that
    // failed to stop would show more Thursdays.
    EXPECT_EQ(reading.between(2020, 3, 30, 2020, 6, 1), expected);
  }
}

TEST(RealWorldFilesTest, TimedSeriesKeepExactInstantsForOverridesAndExclusions) {
  // A timed series: an exclusion an hour off its start excludes nothing.
  Reading reading("parameters.ics", "America/New_York");
  // The Reading above serves only to set the zone; this event is built directly from its lines. It
  // starts at 09:00 in Paris, which is 08:00 UTC. The first exclusion, 09:00 in London, is 09:00
  // UTC and misses by an hour; the second, 08:00 in London, is 08:00 UTC and removes 3 January.
  auto event = test::componentFrom(
      {"DTSTART;TZID=Europe/Paris:20240101T090000", "DURATION:PT1H", "RRULE:FREQ=DAILY;COUNT=3",
       "EXDATE;TZID=Europe/London:20240102T090000", "EXDATE;TZID=Europe/London:20240103T080000"});
  OccurrenceList list;
  event->getEventsBetween(CalendarDate::fromFields(2024, 1, 1, 0, 0, 0, TimeZone::utc()),
                          CalendarDate::fromFields(2024, 1, 5, 0, 0, 0, TimeZone::utc()), list);
  // Two, not three: the excluded day still uses up one of the COUNT=3. If it did not, 4 January
  // would show as well, since the window reaches to the 5th. The check also guards the index on
  // the next line.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(local(list[1]->getStart(), true), "2024-01-02 08:00:00");
}

// --- all-day occurrences on days of 23 or 25 hours -------------------------------------------

TEST(RealWorldFilesTest, AllDayOccurrencesFillTheirLocalDaysAcrossDstChanges) {
  // In Paris 31 March 2024 has 23 hours and 27 October 25. An end reckoned as start plus 24 hours
  // would fall at 01:00 on 1 April or at 23:00 on 27 October, so the end has to come from the
  // calendar day. The two-day weekend lasts 49 hours there.
  const Lines paris{
      "2024-03-24 00:00:00 / 2024-03-24 23:59:59 / Spring Sundays",
      "2024-03-31 00:00:00 / 2024-03-31 23:59:59 / Spring Sundays",
      "2024-04-07 00:00:00 / 2024-04-07 23:59:59 / Spring Sundays",
      "2024-10-20 00:00:00 / 2024-10-20 23:59:59 / Autumn Sundays",
      "2024-10-26 00:00:00 / 2024-10-27 23:59:59 / Weekend",
      "2024-10-27 00:00:00 / 2024-10-27 23:59:59 / Autumn Sundays",
      "2024-11-03 00:00:00 / 2024-11-03 23:59:59 / Autumn Sundays",
  };
  // The same lines must come out in each zone although the clocks change on different days: New
  // York has its 25-hour day on 3 November, also in the list, and Sao Paulo has no change in 2024.
  for (const char* zone : {"Europe/Paris", "America/New_York", "America/Sao_Paulo"}) {
    SCOPED_TRACE(zone);
    Reading reading("allday_dst.ics", zone);
    EXPECT_EQ(reading.between(2024, 3, 1, 2024, 12, 1), paris);
  }
  // Sao Paulo skipped its midnight on 4 November 2018: that day starts at 01:00.
  const std::string skipped = "2018-11-04 01:00:00 / 2018-11-04 23:59:59 / ";
  Reading saoPaulo("allday_dst.ics", "America/Sao_Paulo");
  // Both series are back at 00:00 on 11 November: the 01:00 start belongs to that one day and is
  // not carried on, even by the series that begins on it. The two lines of equal time are ordered
  // by title.
  EXPECT_EQ(
      saoPaulo.between(2018, 10, 1, 2018, 12, 1),
      (Lines{"2018-10-28 00:00:00 / 2018-10-28 23:59:59 / Sao Paulo Sundays",
             skipped + "Sao Paulo Sundays", skipped + "Starts on a day without midnight",
             "2018-11-11 00:00:00 / 2018-11-11 23:59:59 / Sao Paulo Sundays",
             "2018-11-11 00:00:00 / 2018-11-11 23:59:59 / Starts on a day without midnight"}));
  Reading paris2018("allday_dst.ics", "Europe/Paris");
  // Only the number is compared, because the lines differ: in Paris 4 November does have a
  // midnight. No occurrence may be lost or doubled for that.
  EXPECT_EQ(paris2018.between(2018, 10, 1, 2018, 12, 1).size(), 5u);
}

// --- overrides beyond their series -----------------------------------------------------------

TEST(RealWorldFilesTest, OverridesTheSeriesNeverReachesShowOnceAtTheirOwnTimes) {
  // Times are in UTC, so one list serves both zones. The moved or renamed lines keep their own
  // title, start and length: the one on 23 January lasts two hours where a Standup lasts one.
  const Lines expected{
      "2024-01-01 10:00:00 / 2024-01-01 11:00:00 / Course",
      "2024-01-01 14:00:00 / 2024-01-01 15:00:00 / Standup",
      "2024-01-02 10:00:00 / 2024-01-02 11:00:00 / Course",
      "2024-01-06 12:00:00 / 2024-01-06 13:00:00 / Beyond the count",
      "2024-01-09 14:00:00 / 2024-01-09 15:00:00 / Standup (moved)",
      "2024-01-15 14:00:00 / 2024-01-15 15:00:00 / Standup",
      "2024-01-23 16:00:00 / 2024-01-23 18:00:00 / After the split",
  };
  for (const char* zone : {"Europe/Paris", "America/New_York"}) {
    SCOPED_TRACE(zone);
    Reading oneWindow("split.ics", zone);
    EXPECT_EQ(oneWindow.between(2023, 12, 1, 2024, 3, 1, true), expected);
    // Day by day, as the data model extends its search: each shows once.
    Reading daily("split.ics", zone);
    // The daily queries go to a store of their own, so nothing the wide search above may have left
    // behind can help or hide a result.
    Lines seen;
    // Sixty days from 31 December 2023 to 28 February 2024. The day number runs past the end of
    // the month, and fromFields() is relied on to carry it over: December 32 is 1 January.
    for (int day = 0; day < 60; ++day) {
      const CalendarDate from =
          CalendarDate::fromFields(2023, 12, 31 + day, 0, 0, 0, TimeZone::defaultZone());
      // Takes the year, month and day back from the carried date, so that both ends of the window
      // start from a real day; the + 1 may overflow again, as in January 32 for 1 February. Each
      // window ends where the next begins, without a gap.
      for (const std::string& line : daily.between(from.year(), from.month(), from.day(),
                                                   from.year(), from.month(), from.day() + 1, true))
        seen.push_back(line);
    }
    std::sort(seen.begin(), seen.end());
    // Nothing removes repeated lines, so an override that showed in two windows, or in none, makes
    // the lists differ.
    EXPECT_EQ(seen, expected);
  }
}

// --- two copies of one series ----------------------------------------------------------------

TEST(RealWorldFilesTest, OfTwoCopiesOfASeriesTheLatestShowsWithItsOverrides) {
  // The latest copy is shown with the override on 3 January, which takes the place of that day's
  // 09:00 occurrence. Where two copies tie, the second one is shown. The two equal "No UID" lines
  // are both expected.
  const Lines expected{
      "2024-01-01 09:00:00 / 2024-01-01 10:00:00 / New copy",
      "2024-01-02 09:00:00 / 2024-01-02 10:00:00 / New copy",
      "2024-01-03 14:00:00 / 2024-01-03 15:00:00 / Moved",
      "2024-01-04 09:00:00 / 2024-01-04 10:00:00 / New copy",
      "2024-01-10 09:00:00 / 2024-01-10 10:00:00 / Second of a tie",
      "2024-01-11 09:00:00 / 2024-01-11 10:00:00 / Second of a tie",
      // Single events and components without a UID are never merged.
      "2024-01-15 08:00:00 / 2024-01-15 09:00:00 / Single A",
      "2024-01-15 09:00:00 / 2024-01-15 10:00:00 / Single B",
      "2024-01-20 08:00:00 / 2024-01-20 09:00:00 / No UID",
      "2024-01-20 08:00:00 / 2024-01-20 09:00:00 / No UID",
  };
  for (const char* zone : {"Europe/Paris", "America/New_York"}) {
    SCOPED_TRACE(zone);
    Reading reading("masters.ics", zone);
    EXPECT_EQ(reading.between(2023, 12, 1, 2024, 2, 1, true), expected);
    const auto& lines = reading.log().lines();
    // Exactly one message may name this series, although the store was both read and queried by
    // now. The quotes are part of the search, so a longer name such as 'm10' would not count.
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("'m1'") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("'m2'") != std::string::npos; }),
              1);
  }
}

// --- RDATE -----------------------------------------------------------------------------------

TEST(RealWorldFilesTest, ListedDatesShowBesideTheRuleOnceEachInTimeOrder) {
  // The timed series in UTC, the all-day one in local days.
  const Lines timed{
      "2024-01-02 09:00:00 / 2024-01-02 10:00:00 / Irregular",
      "2024-01-04 09:00:00 / 2024-01-04 10:00:00 / Irregular",
      "2024-01-09 09:00:00 / 2024-01-09 10:00:00 / Irregular",
      "2024-01-12 08:00:00 / 2024-01-12 09:00:00 / Listed and moved",
      "2024-01-16 09:00:00 / 2024-01-16 10:00:00 / Irregular",
      "2024-01-20 13:00:00 / 2024-01-20 16:00:00 / Irregular",
  };
  // Seen in local time, these lines are the same from both zones. In UTC the first would start at
  // 23:00 on 2 January from Paris and at 05:00 on 3 January from New York, hence the two separate
  // lists.
  const Lines days{
      "2024-01-03 00:00:00 / 2024-01-03 23:59:59 / Listed days",
      "2024-01-10 00:00:00 / 2024-01-10 23:59:59 / Listed days",
      "2024-01-17 00:00:00 / 2024-01-17 23:59:59 / Listed days",
  };
  for (const char* zone : {"Europe/Paris", "America/New_York"}) {
    SCOPED_TRACE(zone);
    Reading utc("rdate.ics", zone);
    Lines seen = utc.between(2023, 12, 1, 2024, 2, 1, true);
    // Drops the all-day lines, whose UTC times depend on the zone; the timed ones that remain do
    // not.
    std::erase_if(seen, [](const std::string& line) {
      return line.find("Listed days") != std::string::npos;
    });
    EXPECT_EQ(seen, timed);
    // Inside this loop the name hides the function local(); between() still calls the function,
    // and so does the code after the loop.
    Reading local("rdate.ics", zone);
    seen = local.between(2023, 12, 1, 2024, 2, 1);
    std::erase_if(seen, [](const std::string& line) {
      return line.find("Listed days") == std::string::npos;
    });
    EXPECT_EQ(seen, days);
  }

  // One event's occurrences come in time order, rule and list merged, window after window.
  test::ZoneGuard zone("Europe/Paris");
  // The rule gives 2, 9 and 16 January. The list adds the 20th and the 5th, names the 5th twice
  // and repeats the 9th, which the rule already gives, so five different starts remain of seven.
  auto event = test::componentFrom(
      {"UID:r", "SUMMARY:r", "DTSTART:20240102T100000", "DURATION:PT1H",
       "RRULE:FREQ=WEEKLY;COUNT=3",
       "RDATE:20240120T100000,20240105T100000,20240109T100000,20240105T100000"});
  Lines starts;
  // The same event is asked four times, for adjoining weeks: they give the 2nd and 5th, the 9th,
  // the 16th and 20th, and then nothing. Anything the event keeps between calls must neither
  // repeat nor skip a date.
  for (int week = 0; week < 4; ++week) {
    OccurrenceList list;
    event->getEventsBetween(CalendarDate::fromFields(2024, 1, 1 + 7 * week, 0, 0, 0, TimeZone()),
                            CalendarDate::fromFields(2024, 1, 8 + 7 * week, 0, 0, 0, TimeZone()),
                            list);
    for (const auto& occurrence : list) starts.push_back(local(occurrence->getStart()));
  }
  // The starts are compared unsorted, unlike in between(), because their order is what is tested.
  EXPECT_EQ(starts, (Lines{"2024-01-02 10:00:00", "2024-01-05 10:00:00", "2024-01-09 10:00:00",
                           "2024-01-16 10:00:00", "2024-01-20 10:00:00"}));
}

TEST(RealWorldFilesTest, LongDateListsAreWalkedOnceAndWithinTheStepBound) {
  test::ZoneGuard zone("Europe/Paris");
  // 20,000 days listed twice each, in reverse order.
  std::string list = "RDATE;VALUE=DATE:";
  const CalendarDate first = CalendarDate::fromFields(2000, 1, 1, 0, 0, 0, TimeZone());
  // Descending days and a second full copy make 40,000 entries, so the result is right only if the
  // list is put in order and its duplicates are dropped.
  for (int copy = 0; copy < 2; ++copy)
    for (int day = 19'999; day >= 0; --day) {
      const CalendarDate date = first.addingDays(day);
      char text[16];
      std::snprintf(text, sizeof text, "%04d%02d%02d,", date.year(), date.month(), date.day());
      list += text;
    }
  // Removes the comma after the last date, which would otherwise leave an empty entry at the end.
  list.pop_back();
  auto event = test::componentFrom({"UID:l", "SUMMARY:l", "DTSTART;VALUE=DATE:20000101", list});
  // The day after the last listed one, so the window takes in the whole list.
  const CalendarDate to = first.addingDays(20'000);
  OccurrenceList all;
  event->getEventsBetween(first, to, all);
  // DTSTART is itself the first listed day, so it adds no occurrence of its own.
  EXPECT_EQ(all.size(), 20'000u);

  // A second event from the same lines, so that its step count does not include the unlimited walk
  // above.
  auto bounded = test::componentFrom({"UID:l", "SUMMARY:l", "DTSTART;VALUE=DATE:20000101", list});
  // Must be set before the query, which is what does the walking.
  bounded->setWalkStepLimit(1000);
  OccurrenceList some;
  bounded->getEventsBetween(first, to, some);
  // One more than the limit is allowed, for the step at which the walk notices that it has to
  // stop.
  EXPECT_LE(bounded->walkSteps(), 1001u);
  EXPECT_LE(some.size(), 1001u);  // the start and at most one date a step
}

}  // namespace
}  // namespace tw
