#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>

#include "base/DefaultsStore.h"
#include "base/FixedClock.h"
#include "base/ScopedClock.h"
#include "calendar/Calendar.h"
#include "calendar/CalendarStore.h"
#include "calendar/Occurrence.h"
#include "calendar/Todo.h"
#include "preferences/PreferenceKeys.h"
#include "preferences/Preferences.h"
#include "tests/support/TestEnvironment.h"

namespace tw {
namespace {

CalendarDate utc(int year, int month, int day, int hour = 0, int minute = 0) {
  return CalendarDate::fromFields(year, month, day, hour, minute, 0, TimeZone::utc());
}

// "20080310T090000Z" for a moment.
std::string icsTime(const CalendarDate& date) {
  char text[32];
  // The trailing Z in the text means UTC, so the fields have to be taken in that zone whatever
  // zone the date carries.
  CalendarDate d = date.inZone(TimeZone::utc());
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", d.year(), d.month(), d.day(),
                d.hour(), d.minute(), d.second());
  return text;
}

// END:VCALENDAR is appended directly, so the components must end with their own line break;
// several can be joined with + beforehand.
std::string calendarFile(const std::string& components) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + components + "END:VCALENDAR\r\n";
}

// The extra text goes in just before END:VEVENT and must be whole property lines, each closed by
// \r\n, or the end line would run into the last of them.
std::string event(const std::string& uid, const std::string& summary, const CalendarDate& start,
                  const CalendarDate& end, const std::string& extra = {}) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\nDTSTART:" + icsTime(start) +
         "\r\nDTEND:" + icsTime(end) + "\r\n" + extra + "END:VEVENT\r\n";
}

std::string todo(const std::string& summary, std::optional<CalendarDate> due,
                 bool completed = false) {
  std::string text = "BEGIN:VTODO\r\nUID:" + summary + "\r\nSUMMARY:" + summary + "\r\n";
  if (due) text += "DUE:" + icsTime(*due) + "\r\n";
  if (completed) text += "COMPLETED:20080301T100000Z\r\n";
  return text + "END:VTODO\r\n";
}

// "summary at start" for each occurrence, in list order.
std::vector<std::string> describe(const OccurrenceList& list) {
  std::vector<std::string> result;
  for (const auto& occurrence : list)
    result.push_back(occurrence->summary() + " " +
                     occurrence->getStart().inZone(TimeZone::utc()).iso8601());
  return result;
}

std::vector<std::string> titles(const TodoList& list) {
  std::vector<std::string> result;
  for (const auto& item : list) result.push_back(item->summary());
  return result;
}

// Members are built in the order they are declared and destroyed in reverse, and several lean on
// earlier ones: xdg needs the path of config, preferences needs defaults, and useClock needs
// clock. The store comes last because it is given a pointer to defaults and reads from folder, so
// it is gone before either of them.
class QueriesTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so TZ is already UTC when the C library and the
  // default zone pick it up again.
  QueriesTest() {
    tzset();
    TimeZone::resetDefault();
  }

  // A vdir store of calendars named a, b, ... in order, each one file.
  CalendarStore& store(const std::vector<std::string>& calendars) {
    // The letter is counted up from 'a', which gives usable names for up to 26 calendars. Tests
    // rely on these names as calendar keys.
    for (std::size_t i = 0; i < calendars.size(); ++i)
      folder.write(std::string(1, static_cast<char>('a' + i)) + "/file.ics",
                   calendarFile(calendars[i]));
    StoreLocation location;
    location.layout = StoreLocation::Layout::Vdir;
    location.storePath = folder.path();
    // A second call destroys the earlier store, and references handed out before it dangle.
    parser.emplace(location, &defaults);
    parser->readPropertyList();
    return *parser;
  }
  // Selected value 1 takes a calendar out of the queries. Call store() first, as the optional is
  // empty until then; a key that matches nothing is passed over silently, unlike in calendar().
  void exclude(const std::string& key) {
    for (auto& calendar : parser->calendarsByOrder())
      if (calendar->key() == key) calendar->setSelectedValue(1);
  }
  Calendar& calendar(const std::string& key) {
    for (auto& calendar : parser->calendarsByOrder())
      if (calendar->key() == key) return *calendar;
    // Throwing makes a mistyped key fail the test at once, and there is no calendar a reference
    // could be returned to.
    throw std::logic_error("no calendar " + key);
  }

  test::ScopedEnv tz{"TZ", "UTC"};
  test::TempDir config;
  test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
  DefaultsStore defaults;  // in memory
  Preferences preferences{defaults};
  // Tests that need the present moment spell out this same value as now; the two must be changed
  // together.
  FixedClock clock{utc(2008, 3, 10, 12).instant()};
  ScopedClock useClock{clock};
  test::TempDir folder;
  std::optional<CalendarStore> parser;
};

TEST_F(QueriesTest, AdjacentWindowsHandOutEachOccurrenceOnce) {
  CalendarStore& p = store({event("daily", "Daily", utc(2008, 3, 10, 9), utc(2008, 3, 10, 10),
                                  "RRULE:FREQ=DAILY;COUNT=6\r\n") +
                            event("late", "Late", utc(2008, 3, 12, 23), utc(2008, 3, 13, 1))});
  // The window is half open. Daily gives 10, 11 and 12 March, and Late belongs here because it
  // starts at 23:00 on the 12th, although it ends an hour into the 13th.
  auto first = p.getEventsBetween(utc(2008, 3, 10), utc(2008, 3, 13));
  ASSERT_TRUE(first);
  EXPECT_EQ(describe(*first),
            (std::vector<std::string>{
                "Daily 2008-03-10T09:00:00+00:00", "Daily 2008-03-11T09:00:00+00:00",
                "Daily 2008-03-12T09:00:00+00:00", "Late 2008-03-12T23:00:00+00:00"}));
  EXPECT_EQ(p.searchedHorizon(), utc(2008, 3, 13));

  // The next window starts at the horizon; the event across the boundary is not repeated.
  auto second = p.getEventsBetween(utc(2008, 3, 13), utc(2008, 3, 20));
  ASSERT_TRUE(second);
  EXPECT_EQ(describe(*second), (std::vector<std::string>{"Daily 2008-03-13T09:00:00+00:00",
                                                         "Daily 2008-03-14T09:00:00+00:00",
                                                         "Daily 2008-03-15T09:00:00+00:00"}));
  // Nothing beyond the horizon was asked for.
  EXPECT_FALSE(p.getEventsBetween(utc(2008, 3, 20), utc(2008, 3, 20)));
  // An empty window and a reversed one both give no result, which is distinct from the empty list
  // further down.
  EXPECT_FALSE(p.getEventsBetween(utc(2008, 3, 20), utc(2008, 3, 19)));
  // A window starting at the horizon continues from it.
  auto third = p.getEventsBetween(utc(2008, 3, 20), utc(2008, 3, 21));
  ASSERT_TRUE(third);
  // COUNT=6 used up the daily event on 15 March, so this window was searched and had nothing in
  // it: a result is present, but its list is empty.
  EXPECT_TRUE(third->empty());
}

TEST_F(QueriesTest, AWindowBeforeTheHorizonReReadsTheStore) {
  CalendarStore& p = store({event("daily", "Daily", utc(2008, 3, 10, 9), utc(2008, 3, 10, 10),
                                  "RRULE:FREQ=DAILY;COUNT=6\r\n")});
  ASSERT_TRUE(p.getEventsBetween(utc(2008, 3, 10), utc(2008, 3, 20)));
  // A change on disk since the first reading shows that the store is read again.
  folder.write("a/file.ics",
               calendarFile(event("daily", "Renamed", utc(2008, 3, 10, 9), utc(2008, 3, 10, 10),
                                  "RRULE:FREQ=DAILY;COUNT=6\r\n")));
  // The first query moved the horizon to 20 March, so a start on the 11th lies behind it and
  // cannot be answered by walking on. The new summary can only come from the rewritten file.
  auto again = p.getEventsBetween(utc(2008, 3, 11), utc(2008, 3, 13));
  ASSERT_TRUE(again);
  EXPECT_EQ(describe(*again), (std::vector<std::string>{"Renamed 2008-03-11T09:00:00+00:00",
                                                        "Renamed 2008-03-12T09:00:00+00:00"}));
  // The horizon moves back with the new reading instead of staying at 20 March.
  EXPECT_EQ(p.searchedHorizon(), utc(2008, 3, 13));
}

TEST_F(QueriesTest, OccurrencesComeInCalendarThenComponentOrder) {
  // File order and time order are made to differ: the 15:00 event is written before the 09:00 one,
  // and calendar b starts earlier than both. Sorting by start would therefore give another list.
  CalendarStore& p = store({event("a2", "A later", utc(2008, 3, 10, 15), utc(2008, 3, 10, 16)) +
                                event("a1", "A earlier", utc(2008, 3, 10, 9), utc(2008, 3, 10, 10)),
                            event("b1", "B", utc(2008, 3, 10, 8), utc(2008, 3, 10, 9)),
                            event("c1", "C", utc(2008, 3, 10, 8), utc(2008, 3, 10, 9))});
  exclude("c");
  auto list = p.getEventsFrom(utc(2008, 3, 10), utc(2008, 3, 11));
  EXPECT_EQ(describe(list), (std::vector<std::string>{"A later 2008-03-10T15:00:00+00:00",
                                                      "A earlier 2008-03-10T09:00:00+00:00",
                                                      "B 2008-03-10T08:00:00+00:00"}));
}

TEST_F(QueriesTest, TodoLimits) {
  CalendarDate now = utc(2008, 3, 10, 12);
  CalendarStore& p =
      store({todo("in 20 days", now.addingDays(20)) + todo("in 22 days", now.addingDays(22)) +
                 todo("at 21 days", now.addingDays(21)) + todo("in 6 days", now.addingDays(6)) +
                 todo("overdue", now.addingDays(-3)) + todo("no date", std::nullopt) +
                 todo("done", now.addingDays(1), true) + todo("done, no date", std::nullopt, true) +
                 event("e", "An event", now, now.addingSeconds(60)),
             todo("left out", std::nullopt)});
  exclude("b");
  struct Case {
    long long type, number, units;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 3, 1, {"in 20 days", "in 22 days", "at 21 days", "in 6 days", "overdue", "no date"}},
      // Three weeks: due exactly at the limit is not listed.
      {2, 3, 1, {"in 20 days", "in 6 days", "overdue", "no date"}},
      {2, 7, 0, {"in 6 days", "overdue", "no date"}},
      // One month: until 10 April, noon.
      {2, 1, 2, {"in 20 days", "in 22 days", "at 21 days", "in 6 days", "overdue", "no date"}},
      // Type 1: the timeline's look-ahead (one week by default).
      {1, 99, 2, {"in 6 days", "overdue", "no date"}},
      // An unknown unit gives a zero span.
      {3, 5, 9, {"overdue", "no date"}},
  };
  // The same store serves all rows, so getTodos must read the settings afresh on each call.
  for (const Case& c : cases) {
    defaults.setInteger(kTodoLimitType, c.type);
    defaults.setInteger(kTodoLimitLookaheadNumber, c.number);
    defaults.setInteger(kTodoLimitLookaheadUnits, c.units);
    EXPECT_EQ(titles(p.getTodos()), c.expected) << c.type << " " << c.number << " " << c.units;
  }
  // The todos are the store's own objects.
  const auto& objects = calendar("a").objects();
  auto listed = p.getTodos();
  EXPECT_NE(std::find(objects.begin(), objects.end(), listed.front()), objects.end());
}

TEST_F(QueriesTest, SpecialEventsKeepInListOrStartAfterTheTimeline) {
  CalendarDate now = utc(2008, 3, 10, 12);
  // Six hours from noon puts the end of the timeline at 18:00. "Ends within" is over by 17:00,
  // while "Spans" runs from 15:00 to 20:00 and so reaches past it. "Plain" lacks the keyword and
  // is in neither list.
  defaults.setInteger(kHoursLookAheadValue, 6);
  CalendarStore& p =
      store({event("ends", "Ends within", now.addingSeconds(3600), now.addingSeconds(5 * 3600),
                   "DESCRIPTION:tdw++ 1 day\r\n") +
             event("spans", "Spans", now.addingSeconds(3 * 3600), now.addingSeconds(8 * 3600),
                   "DESCRIPTION:tdw++ 1 day\r\n") +
             event("plain", "Plain", now.addingSeconds(3600), now.addingSeconds(2 * 3600))});
  defaults.setBool(kSpecialEventsAlwaysKeepInListValue, false);
  EXPECT_EQ(describe(p.getSpecialEvents()),
            (std::vector<std::string>{"Spans 2008-03-10T15:00:00+00:00"}));
  defaults.setBool(kSpecialEventsAlwaysKeepInListValue, true);
  EXPECT_EQ(describe(p.getSpecialEvents()),
            (std::vector<std::string>{"Ends within 2008-03-10T13:00:00+00:00",
                                      "Spans 2008-03-10T15:00:00+00:00"}));
}

TEST_F(QueriesTest, AnOccurrenceAskedForTwiceIsListedOnce) {
  CalendarStore& p = store({event("weekly", "Weekly", utc(2008, 3, 11, 9), utc(2008, 3, 11, 10),
                                  "RRULE:FREQ=WEEKLY\r\nDESCRIPTION:tdw++ 2w ahead\r\n") +
                                event("monthly", "Other", utc(2008, 3, 12, 9), utc(2008, 3, 12, 10),
                                      "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"),
                            event("excluded", "Excluded", utc(2008, 3, 11, 9), utc(2008, 3, 11, 10),
                                  "DESCRIPTION:tdw++ 2w\r\n")});
  exclude("b");
  Calendar& a = calendar("a");
  a.setSpecialLookahead(true);
  a.setSpecialNumber(1);
  // One month reaches to noon on 10 April, which takes in the weekly event up to 8 April and the
  // fortnightly one up to 9 April. The keyword's two weeks end on 24 March and would give 11 and
  // 18 March a second time.
  a.setSpecialUnits(2);
  // The calendar's month comes first, then the keyword's two weeks, which repeat nothing.
  EXPECT_EQ(describe(p.getSpecialEvents()),
            (std::vector<std::string>{
                "Weekly 2008-03-11T09:00:00+00:00", "Weekly 2008-03-18T09:00:00+00:00",
                "Weekly 2008-03-25T09:00:00+00:00", "Weekly 2008-04-01T09:00:00+00:00",
                "Weekly 2008-04-08T09:00:00+00:00", "Other 2008-03-12T09:00:00+00:00",
                "Other 2008-03-26T09:00:00+00:00", "Other 2008-04-09T09:00:00+00:00"}));

  // The special query leaves the regular walk and the horizon where they were.
  ASSERT_TRUE(p.getEventsBetween(utc(2008, 3, 10), utc(2008, 3, 12)));
  EXPECT_EQ(p.searchedHorizon(), utc(2008, 3, 12));
  p.getSpecialEvents();
  EXPECT_EQ(p.searchedHorizon(), utc(2008, 3, 12));
  // Other on 12 March was already listed as a special event, yet it must still come out here,
  // since the regular walk keeps its own position.
  auto next = p.getEventsBetween(utc(2008, 3, 12), utc(2008, 3, 19));
  ASSERT_TRUE(next);
  EXPECT_EQ(describe(*next), (std::vector<std::string>{"Weekly 2008-03-18T09:00:00+00:00",
                                                       "Other 2008-03-12T09:00:00+00:00"}));
}

TEST_F(QueriesTest, TheCalendarLookaheadUsesItsNumberAndUnits) {
  CalendarStore& p = store({event("daily", "Daily", utc(2008, 3, 10, 13), utc(2008, 3, 10, 14),
                                  "RRULE:FREQ=DAILY\r\n")});
  Calendar& a = calendar("a");
  a.setSpecialLookahead(true);
  struct Case {
    long long number, units;
    std::size_t expected;
  } cases[] = {{3, 0, 3}, {1, 1, 7}, {0, 2, 0}, {5, 4, 0}};
  for (const Case& c : cases) {
    a.setSpecialNumber(c.number);
    a.setSpecialUnits(c.units);
    EXPECT_EQ(p.getSpecialEvents().size(), c.expected) << c.number << " " << c.units;
  }
  // A number stored as text that is no number counts as 0.
  defaults.setObject(
      kCalendarSettings,
      PlistValue::dictionary(
          {{"a", PlistValue::dictionary({{"specialLookahead", PlistValue::boolean(true)},
                                         {"specialNumber", PlistValue::string("many")},
                                         {"specialUnits", PlistValue::integer(0)}})}}));
  // Reading again takes in the settings just stored. The look-ahead is on and its unit is days, so
  // the empty list below comes from the number.
  p.readPropertyList();
  EXPECT_TRUE(p.getSpecialEvents().empty());
}

}  // namespace
}  // namespace tw
