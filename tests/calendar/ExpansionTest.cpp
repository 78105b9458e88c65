// Recurrence expansion: rules and their occurrences, exclusions, overrides, COUNT and UNTIL, the
// incremental walk, the special-events walk, DST, and rules odd enough to stall a naive walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/LogCapture.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

using test::ZoneGuard;

// "YYYY-MM-DD HH:MM" of the date in its own zone.
std::string text(const CalendarDate& date) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", date.year(), date.month(),
                date.day(), date.hour(), date.minute());
  return buffer;
}

std::vector<std::string> starts(const OccurrenceList& list) {
  std::vector<std::string> out;
  for (const auto& occurrence : list) out.push_back(text(occurrence->getStart()));
  return out;
}

// Local midnight (or a time) of a day in the default zone.
CalendarDate local(int year, int month, int day, int hour = 0, int minute = 0) {
  return CalendarDate::fromFields(year, month, day, hour, minute, 0, TimeZone::defaultZone());
}

std::shared_ptr<Event> eventWith(std::vector<std::string> lines) {
  auto event = std::make_shared<Event>();
  event->addProperty("UID:series");
  event->addProperty("SUMMARY:Series");
  for (const std::string& line : lines) event->addProperty(line);
  return event;
}

OccurrenceList expand(Event& event, const CalendarDate& from, const CalendarDate& to) {
  OccurrenceList list;
  event.getEventsBetween(from, to, list);
  return list;
}

// Components read from the VEVENT bodies of one calendar file, with the overrides linked.
ComponentList calendarOf(const std::vector<std::string>& events) {
  std::string file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tidewell tests//EN\r\n";
  for (const auto& body : events) file += "BEGIN:VEVENT\r\n" + body + "END:VEVENT\r\n";
  file += "END:VCALENDAR\r\n";
  Calendar calendar("expansion", true, "", "");
  auto components = CalendarStore::scanText(file, calendar);
  if (!components) return {};
  CalendarStore::allocateRecurrenceIds(*components);
  return *components;
}

std::shared_ptr<Event> asEvent(const std::shared_ptr<Component>& component) {
  return std::dynamic_pointer_cast<Event>(component);
}

class ExpansionTest : public ::testing::Test {
 protected:
  ZoneGuard zone_{"Europe/Paris"};
};

// --- rules and their occurrences -------------------------------------------------------------

struct RuleCase {
  const char* name;
  std::vector<std::string> lines;
  CalendarDate (*from)();
  CalendarDate (*to)();
  std::vector<std::string> expected;
};

CalendarDate jan2008() {
  return local(2008, 1, 1);
}
CalendarDate feb2008() {
  return local(2008, 2, 1);
}
CalendarDate jun2008() {
  return local(2008, 6, 1);
}
CalendarDate jan2013() {
  return local(2013, 1, 1);
}

TEST_F(ExpansionTest, RulesYieldTheirOccurrences) {
  const RuleCase cases[] = {
      {"weekly MO,FR from a Wednesday: the start, then the rule's days",
       {"DTSTART:20080102T090000", "DTEND:20080102T100000", "RRULE:FREQ=WEEKLY;BYDAY=MO,FR"},
       jan2008,
       [] { return local(2008, 1, 15); },
       {"2008-01-02 09:00", "2008-01-04 09:00", "2008-01-07 09:00", "2008-01-11 09:00",
        "2008-01-14 09:00"}},
      {"every other week MO,SU with the week starting on Monday",
       {"DTSTART:20080107T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU;WKST=MO"},
       jan2008,
       feb2008,
       {"2008-01-07 09:00", "2008-01-13 09:00", "2008-01-21 09:00", "2008-01-27 09:00"}},
      {"every other week MO,SU with the week starting on Sunday",
       {"DTSTART:20080107T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU;WKST=SU"},
       jan2008,
       [] { return local(2008, 2, 4); },
       {"2008-01-07 09:00", "2008-01-20 09:00", "2008-01-21 09:00", "2008-02-03 09:00"}},
      {"weekly without BYDAY, every third week",
       {"DTSTART:20080103T120000", "RRULE:FREQ=WEEKLY;INTERVAL=3"},
       jan2008,
       feb2008,
       {"2008-01-03 12:00", "2008-01-24 12:00"}},
      {"daily every third day with COUNT",
       {"DTSTART:20080101T080000", "RRULE:FREQ=DAILY;INTERVAL=3;COUNT=4"},
       jan2008,
       feb2008,
       {"2008-01-01 08:00", "2008-01-04 08:00", "2008-01-07 08:00", "2008-01-10 08:00"}},
      {"monthly on the second Tuesday",
       {"DTSTART:20080108T100000", "RRULE:FREQ=MONTHLY;BYDAY=2TU"},
       jan2008,
       jun2008,
       {"2008-01-08 10:00", "2008-02-12 10:00", "2008-03-11 10:00", "2008-04-08 10:00",
        "2008-05-13 10:00"}},
      {"monthly on the last Friday, also in months with five",
       {"DTSTART:20080125T100000", "RRULE:FREQ=MONTHLY;BYDAY=-1FR"},
       jan2008,
       jun2008,
       {"2008-01-25 10:00", "2008-02-29 10:00", "2008-03-28 10:00", "2008-04-25 10:00",
        "2008-05-30 10:00"}},
      {"monthly on the 31st rolls over in shorter months",
       {"DTSTART:20080131T100000", "RRULE:FREQ=MONTHLY"},
       jan2008,
       jun2008,
       {"2008-01-31 10:00", "2008-03-02 10:00", "2008-03-31 10:00", "2008-05-01 10:00",
        "2008-05-31 10:00"}},
      {"month days 1 and 15 from the 10th",
       {"DTSTART:20080110T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15"},
       jan2008,
       [] { return local(2008, 3, 2); },
       {"2008-01-10 10:00", "2008-01-15 10:00", "2008-02-01 10:00", "2008-02-15 10:00",
        "2008-03-01 10:00"}},
      {"month days listed out of order are walked in order",
       {"DTSTART:20080110T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15,1"},
       jan2008,
       [] { return local(2008, 3, 2); },
       {"2008-01-10 10:00", "2008-01-15 10:00", "2008-02-01 10:00", "2008-02-15 10:00",
        "2008-03-01 10:00"}},
      {"the last day of each month",
       {"DTSTART:20080131T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1"},
       jan2008,
       jun2008,
       {"2008-01-31 10:00", "2008-02-29 10:00", "2008-03-31 10:00", "2008-04-30 10:00",
        "2008-05-31 10:00"}},
      {"the first and the last day of each month",
       {"DTSTART:20080101T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1,1"},
       jan2008,
       [] { return local(2008, 3, 2); },
       {"2008-01-01 10:00", "2008-01-31 10:00", "2008-02-01 10:00", "2008-02-29 10:00",
        "2008-03-01 10:00"}},
      {"every other year without BYMONTH",
       {"DTSTART:20080615T100000", "RRULE:FREQ=YEARLY;INTERVAL=2"},
       jan2008,
       jan2013,
       {"2008-06-15 10:00", "2010-06-15 10:00", "2012-06-15 10:00"}},
      {"yearly on 29 February falls on 1 March in other years",
       {"DTSTART;VALUE=DATE:20080229", "RRULE:FREQ=YEARLY"},
       jan2008,
       jan2013,
       {"2008-02-29 00:00", "2009-03-01 00:00", "2010-03-01 00:00", "2011-03-01 00:00",
        "2012-02-29 00:00"}},
      {"yearly on the last day of February, counted in each year",
       {"DTSTART:20080201T090000", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1"},
       jan2008,
       jan2013,
       {"2008-02-29 09:00", "2009-02-28 09:00", "2010-02-28 09:00", "2011-02-28 09:00",
        "2012-02-29 09:00"}},
      {"yearly BYMONTH with a single BYMONTHDAY falls on that day of each listed month",
       {"DTSTART:20080301T090000", "RRULE:FREQ=YEARLY;BYMONTH=3,9;BYMONTHDAY=20"},
       jan2008,
       [] { return local(2009, 12, 1); },
       {"2008-03-20 09:00", "2008-09-20 09:00", "2009-03-20 09:00", "2009-09-20 09:00"}},
      {"yearly ordinal weekday in two months",
       {"DTSTART:20080302T020000", "RRULE:FREQ=YEARLY;BYMONTH=3,11;BYDAY=1SU"},
       jan2008,
       [] { return local(2009, 12, 1); },
       {"2008-03-02 02:00", "2008-11-02 02:00", "2009-03-01 02:00", "2009-11-01 02:00"}},
      {"yearly ordinal weekday without BYMONTH: the month of the start",
       {"DTSTART:20080310T090000", "RRULE:FREQ=YEARLY;BYDAY=2MO"},
       jan2008,
       [] { return local(2011, 1, 1); },
       {"2008-03-10 09:00", "2009-03-09 09:00", "2010-03-08 09:00"}},
      {"yearly last weekday of a month",
       {"DTSTART:20080526T090000", "RRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO"},
       jan2008,
       [] { return local(2011, 1, 1); },
       {"2008-05-26 09:00", "2009-05-25 09:00", "2010-05-31 09:00"}},
      {"yearly on the first and the last day of the year",
       {"DTSTART:20080101T090000", "RRULE:FREQ=YEARLY;BYYEARDAY=1,-1"},
       jan2008,
       [] { return local(2010, 1, 2); },
       {"2008-01-01 09:00", "2008-12-31 09:00", "2009-01-01 09:00", "2009-12-31 09:00",
        "2010-01-01 09:00"}},
      {"an unknown frequency shows once",
       {"DTSTART:20080101T090000", "RRULE:FREQ=HOURLY;COUNT=5"},
       jan2008,
       feb2008,
       {"2008-01-01 09:00"}},
  };
  for (const auto& c : cases) {
    auto event = eventWith(c.lines);
    EXPECT_EQ(starts(expand(*event, c.from(), c.to())), c.expected) << c.name;
  }
}

TEST_F(ExpansionTest, CountCountsExcludedOccurrences) {
  auto event = eventWith({"DTSTART:20080301T090000", "DTEND:20080301T093000",
                          "RRULE:FREQ=DAILY;COUNT=3", "EXDATE:20080302T090000",
                          // A different time of day excludes nothing.
                          "EXDATE:20080303T090001"});
  auto list = expand(*event, jan2008(), jun2008());
  EXPECT_EQ(starts(list), (std::vector<std::string>{"2008-03-01 09:00", "2008-03-03 09:00"}));
  EXPECT_TRUE(event->exhausted());
  EXPECT_EQ(text(list[0]->getEnd()), "2008-03-01 09:30");
  EXPECT_EQ(list[0]->summary(), "Series");
}

TEST_F(ExpansionTest, ExclusionsAreComparedAsInstants) {
  // 08:00 UTC is 09:00 in Paris.
  auto event =
      eventWith({"DTSTART:20080301T090000", "RRULE:FREQ=DAILY;COUNT=3", "EXDATE:20080302T080000Z"});
  EXPECT_EQ(starts(expand(*event, jan2008(), jun2008())),
            (std::vector<std::string>{"2008-03-01 09:00", "2008-03-03 09:00"}));
}

TEST_F(ExpansionTest, UntilAtLocalMidnightKeepsTheAllDayOccurrenceOfThatDay) {
  auto timed = eventWith({"DTSTART:20080312T090000", "RRULE:FREQ=DAILY;UNTIL=20080315"});
  EXPECT_EQ(starts(expand(*timed, jan2008(), jun2008())),
            (std::vector<std::string>{"2008-03-12 09:00", "2008-03-13 09:00", "2008-03-14 09:00"}));
  EXPECT_TRUE(timed->exhausted());

  auto allDay = eventWith({"DTSTART;VALUE=DATE:20080312", "DTEND;VALUE=DATE:20080313",
                           "RRULE:FREQ=DAILY;UNTIL=20080315"});
  auto list = expand(*allDay, jan2008(), jun2008());
  EXPECT_EQ(starts(list), (std::vector<std::string>{"2008-03-12 00:00", "2008-03-13 00:00",
                                                    "2008-03-14 00:00", "2008-03-15 00:00"}));
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(list[0]->isAllDay());
  // An all-day occurrence ends one second before the next midnight.
  EXPECT_EQ(list[0]->getEnd().iso8601(), "2008-03-12T23:59:59+01:00");

  // An occurrence starting exactly at UNTIL is still produced.
  auto exact = eventWith({"DTSTART:20080312T090000", "RRULE:FREQ=DAILY;UNTIL=20080314T080000Z"});
  EXPECT_EQ(starts(expand(*exact, jan2008(), jun2008())).size(), 3u);
}

// --- single events -----------------------------------------------------------------------------

TEST_F(ExpansionTest, SingleEventIsHandedOutOnceOrMarkedPast) {
  auto event = eventWith({"DTSTART:20080312T090000", "DTEND:20080312T100000"});
  EXPECT_TRUE(expand(*event, jan2008(), local(2008, 3, 1)).empty());  // not yet: later window
  EXPECT_FALSE(event->exhausted());
  EXPECT_EQ(starts(expand(*event, local(2008, 3, 1), local(2008, 3, 12, 9, 0))),
            std::vector<std::string>{"2008-03-12 09:00"});  // inclusive bounds
  EXPECT_TRUE(event->exhausted());
  EXPECT_TRUE(expand(*event, local(2008, 3, 12, 9, 0), jun2008()).empty());

  auto past = eventWith({"DTSTART:20080312T090000", "DTEND:20080312T100000"});
  EXPECT_TRUE(expand(*past, local(2008, 3, 12, 10, 1), jun2008()).empty());
  EXPECT_TRUE(past->exhausted());
  EXPECT_FALSE(past->recurs());

  auto noStart = eventWith({"DTEND:20080312T100000", "RRULE:FREQ=DAILY"});
  EXPECT_TRUE(expand(*noStart, jan2008(), jun2008()).empty());
}

// --- the incremental walk ----------------------------------------------------------------------

TEST_F(ExpansionTest, AdjacentWindowsHandOutEachOccurrenceOnce) {
  auto event = eventWith({"DTSTART:20080101T090000", "DTEND:20080101T100000", "RRULE:FREQ=DAILY"});
  EXPECT_TRUE(event->recurs());
  std::vector<std::string> all;
  CalendarDate from = local(2008, 1, 5);
  // Windows of 7 hours, ending inside and outside occurrences.
  for (int i = 0; i < 12; ++i) {
    CalendarDate to = from.addingSeconds(7 * 3600);
    for (auto& s : starts(expand(*event, from, to))) all.push_back(s);
    from = to;
  }
  // From 5 January 00:00 to 8 January 12:00; the 5th is walked over and counted.
  EXPECT_EQ(all, (std::vector<std::string>{"2008-01-05 09:00", "2008-01-06 09:00",
                                           "2008-01-07 09:00", "2008-01-08 09:00"}));
  EXPECT_EQ(event->repeats(), 9);  // stands on the 9th, not earlier than the last window's end
}

TEST_F(ExpansionTest, OverridesMoveAndRetitleTheirOccurrence) {
  auto components = calendarOf({
      "UID:standup\r\nSUMMARY:Standup\r\nDTSTART:20080310T090000\r\nDTEND:20080310T091500\r\n"
      "RRULE:FREQ=DAILY;COUNT=5\r\n",
      // The third occurrence moves to the afternoon with a title of its own.
      "UID:standup\r\nSUMMARY:Standup (moved)\r\nRECURRENCE-ID:20080312T090000\r\n"
      "DTSTART:20080312T140000\r\nDTEND:20080312T143000\r\n",
      // The fourth is overridden without a title: it keeps the series' title.
      "UID:standup\r\nRECURRENCE-ID:20080313T090000\r\nDTSTART:20080313T100000\r\n"
      "DTEND:20080313T101500\r\n",
      // No component has this uid: shown on its own, at its own start.
      "UID:orphan\r\nSUMMARY:Orphan\r\nRECURRENCE-ID:20080301T090000\r\n"
      "DTSTART:20080311T120000\r\nDTEND:20080311T130000\r\n",
  });
  ASSERT_EQ(components.size(), 2u);
  auto series = asEvent(components[0]);
  auto orphan = asEvent(components[1]);
  ASSERT_TRUE(series && orphan);
  EXPECT_EQ(series->recurrenceEvents().size(), 2u);
  EXPECT_EQ(orphan->summary(), "Orphan");

  auto list = expand(*series, local(2008, 3, 1), local(2008, 4, 1));
  EXPECT_EQ(starts(list),
            (std::vector<std::string>{"2008-03-10 09:00", "2008-03-11 09:00", "2008-03-12 14:00",
                                      "2008-03-13 10:00", "2008-03-14 09:00"}));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]->summary(), "Standup");
  EXPECT_FALSE(list[0]->recurrenceOriginalStart());
  EXPECT_EQ(list[2]->summary(), "Standup (moved)");
  EXPECT_EQ(text(list[2]->getEnd()), "2008-03-12 14:30");
  ASSERT_TRUE(list[2]->recurrenceOriginalStart());
  EXPECT_EQ(text(*list[2]->recurrenceOriginalStart()), "2008-03-12 09:00");
  EXPECT_EQ(list[2]->icalEvent(), series);  // the occurrence keeps the series' identity
  EXPECT_EQ(list[3]->summary(), "Standup");

  auto single = expand(*orphan, local(2008, 3, 1), local(2008, 4, 1));
  EXPECT_EQ(starts(single), std::vector<std::string>{"2008-03-11 12:00"});
}

TEST_F(ExpansionTest, OverridesAcrossWindowEndsAreHandedOutOnceWithTheirTitles) {
  // Weekly on Monday at 09:00. The 10 March occurrence moves beyond the next one, to Wednesday
  // 19 March; the 31 March occurrence moves earlier, to Friday 21 March.
  auto components = calendarOf({
      "UID:w\r\nSUMMARY:Weekly\r\nDTSTART:20080303T090000\r\nDTEND:20080303T100000\r\n"
      "RRULE:FREQ=WEEKLY;COUNT=6\r\n",
      "UID:w\r\nSUMMARY:Later\r\nRECURRENCE-ID:20080310T090000\r\n"
      "DTSTART:20080319T090000\r\nDTEND:20080319T100000\r\n",
      "UID:w\r\nSUMMARY:Earlier\r\nRECURRENCE-ID:20080331T090000\r\n"
      "DTSTART:20080321T090000\r\nDTEND:20080321T100000\r\n",
      // Not a start of the rule (a Tuesday): shown on its own, at its own time.
      "UID:w\r\nSUMMARY:Stray\r\nRECURRENCE-ID:20080311T090000\r\n"
      "DTSTART:20080312T090000\r\nDTEND:20080312T100000\r\n",
  });
  ASSERT_EQ(components.size(), 1u);
  auto series = asEvent(components[0]);

  // Daily windows, as the data model extends its search.
  std::vector<std::string> seen;
  CalendarDate from = local(2008, 3, 1);
  for (int day = 0; day < 60; ++day) {
    CalendarDate to = from.addingDays(1);
    for (const auto& occurrence : expand(*series, from, to))
      seen.push_back(text(occurrence->getStart()) + " " + occurrence->summary());
    from = to;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2008-03-03 09:00 Weekly", "2008-03-12 09:00 Stray",
                                            "2008-03-17 09:00 Weekly", "2008-03-19 09:00 Later",
                                            "2008-03-21 09:00 Earlier", "2008-03-24 09:00 Weekly",
                                            "2008-04-07 09:00 Weekly"}));

  // The same in one window.
  auto fresh = asEvent(calendarOf({
      "UID:w\r\nSUMMARY:Weekly\r\nDTSTART:20080303T090000\r\nDTEND:20080303T100000\r\n"
      "RRULE:FREQ=WEEKLY;COUNT=6\r\n",
      "UID:w\r\nSUMMARY:Later\r\nRECURRENCE-ID:20080310T090000\r\n"
      "DTSTART:20080319T090000\r\nDTEND:20080319T100000\r\n",
  })[0]);
  EXPECT_EQ(starts(expand(*fresh, local(2008, 3, 1), local(2008, 5, 1))),
            (std::vector<std::string>{"2008-03-03 09:00", "2008-03-19 09:00", "2008-03-17 09:00",
                                      "2008-03-24 09:00", "2008-03-31 09:00", "2008-04-07 09:00"}));
}

// RECURRENCE-ID;RANGE=THISANDFUTURE ("this and following" in Outlook and CalDAV servers): the
// override moves its occurrence and every later one by the same change of day and time, with
// its length and title, until a later override of that kind; a plain override after it still
// replaces its one occurrence, and EXDATE names the later ones by their rule start.
TEST_F(ExpansionTest, ThisAndFutureOverridesMoveEveryLaterOccurrence) {
  const std::vector<std::string> file = {
      // Mondays 09:00-10:00 in Paris, eight of them; summer time starts on 29 March.
      "UID:w\r\nSUMMARY:Weekly\r\nDTSTART;TZID=Europe/Paris:20260302T090000\r\n"
      "DTEND;TZID=Europe/Paris:20260302T100000\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\n"
      "EXDATE;TZID=Europe/Paris:20260406T090000\r\n",
      // From 16 March: 11:00-11:30, retitled.
      "UID:w\r\nSUMMARY:Weekly (moved)\r\n"
      "RECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Europe/Paris:20260316T090000\r\n"
      "DTSTART;TZID=Europe/Paris:20260316T110000\r\nDTEND;TZID=Europe/Paris:20260316T113000\r\n",
      // 30 March alone moves to Tuesday afternoon.
      "UID:w\r\nSUMMARY:One-off\r\nRECURRENCE-ID;TZID=Europe/Paris:20260330T090000\r\n"
      "DTSTART;TZID=Europe/Paris:20260331T140000\r\nDTEND;TZID=Europe/Paris:20260331T150000\r\n",
      // From 13 April: back at 09:00 with a new title, and a day later.
      "UID:w\r\nSUMMARY:Weekly (Tuesdays)\r\n"
      "RECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Europe/Paris:20260413T090000\r\n"
      "DTSTART;TZID=Europe/Paris:20260414T090000\r\nDTEND;TZID=Europe/Paris:20260414T100000\r\n",
  };
  const std::vector<std::string> expected = {
      "2026-03-02 09:00-10:00 Weekly",
      "2026-03-09 09:00-10:00 Weekly",
      "2026-03-16 11:00-11:30 Weekly (moved)",
      "2026-03-23 11:00-11:30 Weekly (moved)",
      "2026-03-31 14:00-15:00 One-off",
      // 6 April is excluded by its rule start, 09:00, though it would show at 11:00.
      "2026-04-14 09:00-10:00 Weekly (Tuesdays)",
      "2026-04-21 09:00-10:00 Weekly (Tuesdays)",
  };
  auto describe = [](const std::shared_ptr<Occurrence>& occurrence) {
    return text(occurrence->getStart()) + "-" + text(occurrence->getEnd()).substr(11) + " " +
           occurrence->summary();
  };

  auto series = asEvent(calendarOf(file)[0]);
  ASSERT_TRUE(series);
  const auto list = expand(*series, local(2026, 3, 1), local(2026, 6, 1));
  std::vector<std::string> seen;
  for (const auto& occurrence : list) seen.push_back(describe(occurrence));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, expected);
  // A moved occurrence keeps the series' identity and names the start it replaces.
  for (const auto& occurrence : list) {
    if (text(occurrence->getStart()) != "2026-03-23 11:00") continue;
    EXPECT_EQ(occurrence->icalEvent(), series);
    ASSERT_TRUE(occurrence->recurrenceOriginalStart());
    EXPECT_EQ(text(*occurrence->recurrenceOriginalStart()), "2026-03-23 09:00");
  }

  // The same in windows of a few hours, as the data model extends its search: each once.
  auto walked = asEvent(calendarOf(file)[0]);
  std::vector<std::string> inWindows;
  CalendarDate from = local(2026, 3, 1);
  while (from.isEarlierThan(local(2026, 6, 1))) {
    const CalendarDate to = from.addingSeconds(5 * 3600);
    for (const auto& occurrence : expand(*walked, from, to))
      inWindows.push_back(describe(occurrence));
    from = to;
  }
  std::sort(inWindows.begin(), inWindows.end());
  EXPECT_EQ(inWindows, expected);
}

// An all-day series moved a day later from one week on: the later days move too, each a whole
// day from midnight, across the change to summer time.
TEST_F(ExpansionTest, ThisAndFutureMovesAnAllDaySeriesByWholeDays) {
  auto series = asEvent(calendarOf({
      "UID:d\r\nSUMMARY:Bins\r\nDTSTART;VALUE=DATE:20260302\r\nDTEND;VALUE=DATE:20260303\r\n"
      "RRULE:FREQ=WEEKLY;COUNT=5\r\n",
      "UID:d\r\nSUMMARY:Bins (Tuesday)\r\nRECURRENCE-ID;RANGE=THISANDFUTURE;VALUE=DATE:20260316\r\n"
      "DTSTART;VALUE=DATE:20260317\r\nDTEND;VALUE=DATE:20260318\r\n",
  })[0]);
  ASSERT_TRUE(series);
  std::vector<std::string> seen;
  for (const auto& occurrence : expand(*series, local(2026, 3, 1), local(2026, 5, 1)))
    seen.push_back(text(occurrence->getStart()) + " " + text(occurrence->getEnd()) + " " +
                   occurrence->summary());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "2026-03-02 00:00 2026-03-02 23:59 Bins",
                      "2026-03-09 00:00 2026-03-09 23:59 Bins",
                      "2026-03-17 00:00 2026-03-17 23:59 Bins (Tuesday)",
                      "2026-03-24 00:00 2026-03-24 23:59 Bins (Tuesday)",
                      "2026-03-31 00:00 2026-03-31 23:59 Bins (Tuesday)",
                  }));
}

TEST_F(ExpansionTest, SpecialEventsWalkLeavesTheRegularWalkWhereItStood) {
  auto event = eventWith(
      {"DTSTART:20080101T090000", "DTEND:20080101T100000", "RRULE:FREQ=WEEKLY;BYDAY=TU,TH"});
  EXPECT_EQ(starts(expand(*event, local(2008, 1, 1), local(2008, 1, 5))),
            (std::vector<std::string>{"2008-01-01 09:00", "2008-01-03 09:00"}));
  const int repeats = event->repeats();
  const std::string standing = text(*event->runningDate());

  OccurrenceList special;
  event->getSpecialEventsBetween(local(2008, 1, 1), local(2009, 1, 1), special);
  EXPECT_EQ(special.size(), 105u);  // every Tuesday and Thursday of 2008 (the start included)
  EXPECT_EQ(event->repeats(), repeats);
  EXPECT_EQ(text(*event->runningDate()), standing);

  EXPECT_EQ(starts(expand(*event, local(2008, 1, 5), local(2008, 1, 12))),
            (std::vector<std::string>{"2008-01-08 09:00", "2008-01-10 09:00"}));

  // A single event handed out stays handed out, and exhausted stays as it was.
  auto single = eventWith({"DTSTART:20080312T090000", "DTEND:20080312T100000"});
  EXPECT_EQ(expand(*single, jan2008(), jun2008()).size(), 1u);
  OccurrenceList again;
  single->getSpecialEventsBetween(jan2008(), jun2008(), again);
  EXPECT_EQ(again.size(), 1u);
  EXPECT_TRUE(single->exhausted());
  EXPECT_TRUE(expand(*single, jan2008(), jun2008()).empty());
}

// --- time zones --------------------------------------------------------------------------------

TEST_F(ExpansionTest, TheWalkKeepsTheWallClockOfItsZoneAcrossDstChanges) {
  ZoneGuard newYork("America/New_York");
  // Every Monday at 09:00 Paris time: 03:00 in New York, 04:00 between the American change
  // (9 March 2008) and the European one (30 March 2008).
  auto paris = eventWith({"DTSTART;TZID=Europe/Paris:20080303T090000",
                          "DTEND;TZID=Europe/Paris:20080303T100000", "RRULE:FREQ=WEEKLY;BYDAY=MO"});
  auto list = expand(*paris, local(2008, 3, 1), local(2008, 4, 8));
  EXPECT_EQ(starts(list),
            (std::vector<std::string>{"2008-03-03 03:00", "2008-03-10 04:00", "2008-03-17 04:00",
                                      "2008-03-24 04:00", "2008-03-31 03:00", "2008-04-07 03:00"}));
  for (const auto& occurrence : list) {
    CalendarDate there = occurrence->getStart().inZone(TimeZone::named("Europe/Paris"));
    EXPECT_EQ(there.hour(), 9) << occurrence->getStart().iso8601();
    EXPECT_EQ(occurrence->getEnd().secondsSince(occurrence->getStart()), 3600);
  }

  // Daily at 02:30 in Paris: on the day the change skips 02:30 it is 03:30, and 02:30 again on
  // the days after. In New York, 01:30 on the night the clocks go back is its first occurrence.
  auto skipped = eventWith({"DTSTART;TZID=Europe/Paris:20080329T023000", "RRULE:FREQ=DAILY"});
  std::vector<std::string> inParis;
  for (const auto& o : expand(*skipped, local(2008, 3, 28), local(2008, 3, 31, 12, 0)))
    inParis.push_back(text(o->getStart().inZone(TimeZone::named("Europe/Paris"))));
  EXPECT_EQ(inParis,
            (std::vector<std::string>{"2008-03-29 02:30", "2008-03-30 03:30", "2008-03-31 02:30"}));
  auto repeated = eventWith({"DTSTART:20081101T013000", "RRULE:FREQ=DAILY;COUNT=3"});
  std::vector<std::string> isoStarts;
  for (const auto& o : expand(*repeated, local(2008, 10, 1), local(2008, 12, 1)))
    isoStarts.push_back(o->getStart().iso8601());
  EXPECT_EQ(isoStarts,
            (std::vector<std::string>{"2008-11-01T01:30:00-04:00", "2008-11-02T01:30:00-04:00",
                                      "2008-11-03T01:30:00-05:00"}));
}

// --- odd rules ---------------------------------------------------------------------------------

TEST_F(ExpansionTest, OddRulesNeitherLoopNorStall) {
  struct Case {
    const char* rule;
    std::vector<std::string> firstStarts;  // the first few occurrences
    std::size_t total;                     // over 2008 to 2012; 0 means "more than 4"
  } cases[] = {
      {"FREQ=DAILY;INTERVAL=0", {"2008-01-15 10:00", "2008-01-16 10:00"}, 0},
      {"FREQ=WEEKLY;INTERVAL=-3", {"2008-01-15 10:00", "2008-01-22 10:00"}, 0},
      {"FREQ=DAILY;COUNT=-2", {"2008-01-15 10:00", "2008-01-16 10:00"}, 0},
      {"FREQ=DAILY;UNTIL=20070101", {"2008-01-15 10:00"}, 1},
      // Day 0 is the last day of the month before, 99 runs on into later months.
      {"FREQ=MONTHLY;BYMONTHDAY=0",
       {"2008-01-15 10:00", "2008-01-31 10:00", "2008-02-29 10:00"},
       0},
      {"FREQ=MONTHLY;BYMONTHDAY=99",
       {"2008-01-15 10:00", "2008-05-09 10:00", "2008-06-07 10:00"},
       0},
      // The start's own year counts as the first period, as with every BY list.
      {"FREQ=YEARLY;BYYEARDAY=400",
       {"2008-01-15 10:00", "2010-02-04 10:00", "2011-02-04 10:00"},
       4},
      // BYMONTH 0 is December of the year before and 13 January of the next.
      {"FREQ=YEARLY;BYMONTH=13", {"2008-01-15 10:00", "2010-01-15 10:00", "2011-01-15 10:00"}, 4},
      // Month 0 of a year lies before month 13 of the year before: the walk does not go back.
      {"FREQ=YEARLY;BYMONTH=0,13", {"2008-01-15 10:00", "2009-01-15 10:00", "2010-01-15 10:00"}, 5},
      {"FREQ=YEARLY;BYMONTH=0,13;BYDAY=1MO",
       {"2008-01-15 10:00", "2009-01-05 10:00", "2010-01-04 10:00"},
       5},
      {"FREQ=MONTHLY;BYMONTHDAY=1,1,1", {"2008-01-15 10:00", "2008-02-01 10:00"}, 0},
      {"FREQ=MONTHLY;BYDAY=9MO", {"2008-01-15 10:00", "2008-03-31 10:00", "2008-04-28 10:00"}, 0},
      {"FREQ=MONTHLY;BYMONTHDAY=-99999", {"2008-01-15 10:00"}, 1},  // given up, logged
  };
  for (const auto& c : cases) {
    LogCapture log;
    auto event = eventWith(
        {"DTSTART:20080115T100000", "DTEND:20080115T110000", std::string("RRULE:") + c.rule});
    auto list = expand(*event, jan2008(), jan2013());
    auto got = starts(list);
    ASSERT_GE(got.size(), c.firstStarts.size()) << c.rule;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + c.firstStarts.size()),
              c.firstStarts)
        << c.rule;
    if (c.total) {
      EXPECT_EQ(got.size(), c.total) << c.rule;
    } else {
      EXPECT_GT(got.size(), 4u) << c.rule;
    }
    for (std::size_t i = 1; i < list.size(); ++i)
      EXPECT_TRUE(list[i - 1]->getStart().isEarlierThan(list[i]->getStart())) << c.rule << " " << i;
    // Only the guard logs, once.
    bool givenUp = std::string(c.rule) == "FREQ=MONTHLY;BYMONTHDAY=-99999";
    EXPECT_EQ(log.lines().size(), givenUp ? 1u : 0u) << c.rule;
    if (givenUp) {
      EXPECT_TRUE(event->exhausted());
    }
  }
}

// Reaches the rule fields that no rule text can leave in such a state.
class RuleProbe : public Event {
 public:
  void clearDays() { rDays_.fill(false); }
};

TEST_F(ExpansionTest, WeekdaySearchWithoutADayLogsAndUsesTheFirst) {
  // An invalid day name counts as Sunday.
  LogCapture log;
  auto sunday = eventWith({"DTSTART:20080106T100000", "RRULE:FREQ=MONTHLY;BYDAY=1XX"});
  EXPECT_EQ(starts(expand(*sunday, jan2008(), local(2008, 3, 3))),
            (std::vector<std::string>{"2008-01-06 10:00", "2008-02-03 10:00", "2008-03-02 10:00"}));
  EXPECT_TRUE(log.contains("Expect a valid day name.  Got: 'XX'."));

  // With no day at all the yearly search logs and takes day 1: the second 1st, plus 7 days.
  log.clear();
  auto probe = std::make_shared<RuleProbe>();
  for (const char* line : {"UID:p", "DTSTART:20080108T100000", "RRULE:FREQ=YEARLY;BYDAY=2MO"})
    probe->addProperty(line);
  probe->clearDays();
  EXPECT_EQ(starts(expand(*probe, jan2008(), local(2010, 1, 2))),
            (std::vector<std::string>{"2008-01-08 10:00", "2009-01-08 10:00"}));
  EXPECT_TRUE(log.contains("Could not find the correct week day of the month 'incrementYearly'"));
}

TEST_F(ExpansionTest, YearlyMonthDayStartKeepsTheEventsLength) {
  // The end is read before the start, so the length comes from the two dates; moving the start
  // to the rule's month day keeps it.
  auto event = eventWith(
      {"DTEND:20080301T100000", "DTSTART:20080301T090000", "RRULE:FREQ=YEARLY;BYMONTHDAY=20"});
  auto list = expand(*event, jan2008(), local(2010, 1, 1));
  EXPECT_EQ(starts(list), (std::vector<std::string>{"2008-03-20 09:00", "2009-03-20 09:00"}));
  for (const auto& o : list) EXPECT_EQ(o->getEnd().secondsSince(o->getStart()), 3600);
  // A later fresh walk (special events) starts from the same start.
  OccurrenceList special;
  event->getSpecialEventsBetween(jan2008(), local(2009, 1, 1), special);
  EXPECT_EQ(starts(special), std::vector<std::string>{"2008-03-20 09:00"});
}

// --- real-world files --------------------------------------------------------------------------

// (start, end, title) of every occurrence, in order.
std::vector<std::string> occurrenceTexts(OccurrenceList list) {
  std::vector<std::string> out;
  for (const auto& o : list)
    out.push_back(o->getStart().iso8601() + " " + o->getEnd().iso8601() + " " + o->summary());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ExpansionTest, CorpusExpandsAlikeInSlicesAndInOneWindow) {
  // Each file read twice: one copy expanded in 30-day windows, as the data model extends its
  // search, the other over the whole span at once. Both hand out the same occurrences, each
  // once, and every occurrence overlaps the window that handed it out.
  const CalendarDate begin = local(2000, 1, 1), end = local(2030, 1, 1);
  std::size_t files = 0, occurrences = 0;
  const std::filesystem::path folder = std::filesystem::path(TIDEWELL_CORPUS) / "ics";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
  LogCapture log;  // the files' own faults are logged by the reader
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ics") continue;
    Calendar calendar("corpus", true, "", "");
    auto sliced = CalendarStore::scanDocument(entry.path().string(), calendar);
    auto whole = CalendarStore::scanDocument(entry.path().string(), calendar);
    if (!sliced || !whole) continue;
    ++files;
    CalendarStore::allocateRecurrenceIds(*sliced);
    CalendarStore::allocateRecurrenceIds(*whole);
    ASSERT_EQ(sliced->size(), whole->size());
    for (std::size_t i = 0; i < sliced->size(); ++i) {
      auto a = asEvent((*sliced)[i]), b = asEvent((*whole)[i]);
      if (!a || !b) continue;
      OccurrenceList inSlices;
      CalendarDate from = begin;
      while (from.isEarlierThan(end)) {
        CalendarDate to = from.addingDays(30);
        OccurrenceList slice;
        a->getEventsBetween(from, to, slice);
        for (const auto& o : slice)
          EXPECT_TRUE(!o->getEnd().isEarlierThan(from) && !o->getStart().isLaterThan(to))
              << entry.path().filename() << " " << o->getStart().iso8601();
        inSlices.insert(inSlices.end(), slice.begin(), slice.end());
        from = to;
      }
      OccurrenceList atOnce;
      b->getEventsBetween(begin, from, atOnce);
      EXPECT_EQ(occurrenceTexts(inSlices), occurrenceTexts(atOnce))
          << entry.path().filename() << " component " << i;
      occurrences += atOnce.size();
    }
  }
  EXPECT_GT(files, 100u);
  EXPECT_GT(occurrences, 1000u);
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("Gave up"), std::string::npos) << line;
}

// --- linking overrides -------------------------------------------------------------------------

TEST_F(ExpansionTest, AllocateRecurrenceIdsLinksByUidInOrder) {
  auto make = [](const char* uid, bool isOverride) {
    auto e = std::make_shared<Event>();
    if (uid) e->setUid(uid);
    e->addProperty("DTSTART:20080101T090000");
    if (isOverride) e->addProperty("RECURRENCE-ID:20080102T090000");
    return e;
  };
  auto a = make("a", false), b = make("b", false), a2 = make("a", false);
  auto overrideA = make("a", true), orphan = make("x", true), onOrphan = make("x", true),
       anonymous = make(nullptr, true);
  ComponentList list{overrideA, a, orphan, b, anonymous, a2, onOrphan};
  CalendarStore::allocateRecurrenceIds(list);
  // Overrides leave the list; the unmatched ones come back at its end, in order.
  ComponentList expected{a, b, a2, orphan, anonymous};
  EXPECT_EQ(list, expected);
  EXPECT_EQ(a->recurrenceEvents(), ComponentList{overrideA});  // the first with that uid
  EXPECT_TRUE(a2->recurrenceEvents().empty());
  EXPECT_EQ(orphan->recurrenceEvents(), ComponentList{onOrphan});
}

}  // namespace
}  // namespace tw
