// Recurrence rules: RRULE parts into the rule fields, BYDAY, WKST and the day-name messages.
#include <gtest/gtest.h>

#include "base/LogCapture.h"
#include "calendar/Event.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

using test::componentFrom;
using test::isoOrNone;
using Days = std::array<bool, 7>;

//                    SU     MO     TU     WE     TH     FR     SA
constexpr Days kNone{false, false, false, false, false, false, false};

// Builds the expected weekday flags from day numbers, 0 for Sunday to 6 for Saturday, so days({1,
// 4}) marks Monday and Thursday. The numbers index the array unchecked and must stay in that
// range; a repeated one changes nothing.
Days days(std::initializer_list<int> numbers) {
  Days result = kNone;
  for (int n : numbers) result[n] = true;
  return result;
}

// One RRULE line with the fields it must give. The rows below fill it by position, so a change in
// the order of these members silently shifts the numbers.
struct RuleCase {
  std::string line;
  // Frequency is 1 to 4 for daily, weekly, monthly and yearly, and 0 for a value that is not
  // recognised. Without their parts interval is 1, count 0, ordWeek 0 and weekStart 1, which is
  // Monday.
  int frequency, interval, count, ordWeek, weekStart;
  // True as soon as the rule has a BYDAY part, even one without a valid day name.
  bool isByDays;
  Days days;
  // The exact messages in order; an empty list demands that nothing was logged.
  std::vector<std::string> logged;
};

TEST(Rules, RuleLinesFillTheRuleFields) {
  // A missing INTERVAL gives 1, but an empty or unreadable one gives 0. Names are case-sensitive:
  // "daily" counts as no known frequency, without a message, and "mo" is reported and marks day 0.
  // A bad WKST also ends at 0, not at the default 1. In "BYDAY=-" the sign is taken off as an
  // ordinal, so an empty name is reported. Of repeated parts the last one counts: the final row
  // ends weekly with a count of 4.
  const RuleCase cases[] = {
      {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;WKST=SU", 2, 2, 0, 0, 0, true, days({1, 4}), {}},
      {"RRULE:FREQ=MONTHLY;BYDAY=-1FR", 3, 1, 0, -1, 1, true, days({5}), {}},
      {"RRULE:FREQ=MONTHLY;BYDAY=+3WE", 3, 1, 0, 3, 1, true, days({3}), {}},
      {"RRULE:FREQ=MONTHLY;BYDAY=12MO", 3, 1, 0, 12, 1, true, days({1}), {}},
      {"RRULE:FREQ=MONTHLY;BYDAY=-53SA", 3, 1, 0, -53, 1, true, days({6}), {}},
      {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR", 2, 1, 0, 0, 1, true, days({1, 3, 5}), {}},
      // One ordinal from the front; "4TH" is no day name and marks Sunday.
      {"RRULE:FREQ=MONTHLY;BYDAY=2TU,4TH",
       3,
       1,
       0,
       2,
       1,
       true,
       days({0, 2}),
       {"Expect day name length = 2.  Got: '4TH'."}},
      {"RRULE:FREQ=WEEKLY;BYDAY=mo",
       2,
       1,
       0,
       0,
       1,
       true,
       days({0}),
       {"Expect a valid day name.  Got: 'mo'."}},
      {"RRULE:FREQ=WEEKLY;BYDAY=",
       2,
       1,
       0,
       0,
       1,
       true,
       days({0}),
       {"Expect day name length = 2.  Got: ''."}},
      {"RRULE:FREQ=WEEKLY;BYDAY=-",
       2,
       1,
       0,
       0,
       1,
       true,
       days({0}),
       {"Expect day name length = 2.  Got: ''."}},
      {"RRULE:FREQ=DAILY;COUNT=5;INTERVAL=3", 1, 3, 5, 0, 1, false, kNone, {}},
      {"RRULE:FREQ=YEARLY;INTERVAL=abc", 4, 0, 0, 0, 1, false, kNone, {}},
      {"RRULE:FREQ=YEARLY;INTERVAL=", 4, 0, 0, 0, 1, false, kNone, {}},
      {"RRULE:FREQ=HOURLY", 0, 1, 0, 0, 1, false, kNone, {}},
      {"RRULE:FREQ=daily", 0, 1, 0, 0, 1, false, kNone, {}},
      {"RRULE:FREQ=WEEKLY;WKST=XX",
       2,
       1,
       0,
       0,
       0,
       false,
       kNone,
       {"Expect a valid day name.  Got: 'XX'."}},
      {"RRULE:FREQ=WEEKLY;WKST=TH", 2, 1, 0, 0, 4, false, kNone, {}},
      {"RRULE:FREQ=MONTHLY;BYSETPOS=-1;BYDAY=MO",
       3,
       1,
       0,
       0,
       1,
       true,
       days({1}),
       {"Unknown parameter in the recurring rule: 'BYSETPOS=-1'."}},
      // An extension part is passed over without a word.
      {"RRULE:FREQ=YEARLY;BYWEEKNO=20;X-NAME=a=b",
       4,
       1,
       0,
       0,
       1,
       false,
       kNone,
       {"Unknown parameter in the recurring rule: 'BYWEEKNO=20'."}},
      {"RRULE:FREQ=WEEKLY;COUNT=10;X-EVOLUTION-ENDDATE=20270313T081000Z",
       2,
       1,
       10,
       0,
       1,
       false,
       kNone,
       {}},
      // Parts without "=", empty parts and a later part of the same name.
      {"RRULE:FREQ=DAILY;;NOEQUALS;FREQ=WEEKLY;COUNT=2;COUNT=4;", 2, 1, 4, 0, 1, false, kNone, {}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Made anew for each row and before the event is built, so that it holds the messages of this
    // line alone.
    LogCapture log;
    auto event = componentFrom({c.line});
    EXPECT_EQ(event->rFrequency(), c.frequency);
    EXPECT_EQ(event->rInterval(), c.interval);
    EXPECT_EQ(event->rCount(), c.count);
    EXPECT_EQ(event->rOrdWeek(), c.ordWeek);
    EXPECT_EQ(event->rWeekDayStart(), c.weekStart);
    EXPECT_EQ(event->rIsByDays(), c.isByDays);
    EXPECT_EQ(event->rDays(), c.days);
    EXPECT_EQ(log.lines(), c.logged);
  }
}

TEST(Rules, ListsKeepTheirTextsInRuleOrder) {
  // The entries stay text, in the order written: 15 comes before 1, and "x" is kept although it is
  // no number. Whoever uses the lists has to convert them and deal with such entries.
  auto event = componentFrom({"RRULE:FREQ=YEARLY;BYMONTH=3,9;BYMONTHDAY=15,1,x;BYYEARDAY=-1,100"});
  EXPECT_EQ(event->rByMonth(), (std::vector<std::string>{"3", "9"}));
  EXPECT_EQ(event->rByMonthDay(), (std::vector<std::string>{"15", "1", "x"}));
  EXPECT_EQ(event->rByYearDay(), (std::vector<std::string>{"-1", "100"}));
  EXPECT_TRUE(componentFrom({"RRULE:FREQ=YEARLY"})->rByMonth().empty());
  // An empty value is one empty entry (which counts as 0), not an absent part.
  EXPECT_EQ(componentFrom({"RRULE:BYMONTH="})->rByMonth(), (std::vector<std::string>{""}));
}

TEST(Rules, UntilIsReadAsADate) {
  // Berlin is an hour ahead of UTC on this date, so the offset in each result tells which zone was
  // used.
  test::ZoneGuard zone("Europe/Berlin");
  EXPECT_EQ(isoOrNone(componentFrom({"RRULE:FREQ=DAILY;UNTIL=20080315T093000Z"})->rUntilDate()),
            "2008-03-15T09:30:00+00:00");
  // A bare date means midnight at its start in the default zone, not the end of that day.
  EXPECT_EQ(isoOrNone(componentFrom({"RRULE:FREQ=DAILY;UNTIL=20080315"})->rUntilDate()),
            "2008-03-15T00:00:00+01:00");
  EXPECT_EQ(isoOrNone(componentFrom({"RRULE:FREQ=DAILY;UNTIL=20080315T093000"})->rUntilDate()),
            "2008-03-15T09:30:00+01:00");
  // Too short for a date: the rule then has no end date at all, rather than a guessed one.
  EXPECT_FALSE(componentFrom({"RRULE:FREQ=DAILY;UNTIL=2008"})->rUntilDate());
}

TEST(Rules, ASecondRuleLineIsReadOnTopOfTheFirst) {
  // Both lines fill the same event. Frequency and count appear only in the first and survive; the
  // interval is set by the second.
  auto event = componentFrom({"RRULE:FREQ=WEEKLY;BYDAY=2MO;COUNT=3", "RRULE:BYDAY=TU;INTERVAL=2"});
  EXPECT_EQ(event->rFrequency(), 2);
  EXPECT_EQ(event->rCount(), 3);
  EXPECT_EQ(event->rInterval(), 2);
  EXPECT_EQ(event->rOrdWeek(), 2);  // kept: the second BYDAY has no ordinal
  // The days are replaced, not added to: Monday from the first line is gone.
  EXPECT_EQ(event->rDays(), days({2}));
}

TEST(Rules, DayNames) {
  const std::pair<std::string, int> valid[] = {{"SU", 0}, {"MO", 1}, {"TU", 2}, {"WE", 3},
                                               {"TH", 4}, {"FR", 5}, {"SA", 6}};
  LogCapture log;
  for (const auto& [name, number] : valid) EXPECT_EQ(Component::getDayOfWeek(name), number);
  EXPECT_TRUE(log.lines().empty());

  // The last name is two accented letters of two bytes each. It passes the length check and fails
  // only as a name, so the length is counted in characters, not bytes.
  const std::pair<std::string, std::string> invalid[] = {
      {"Mo", "Expect a valid day name.  Got: 'Mo'."},
      {"M", "Expect day name length = 2.  Got: 'M'."},
      {"MON", "Expect day name length = 2.  Got: 'MON'."},
      {"\xC3\xA9\xC3\xA9", "Expect a valid day name.  Got: '\xC3\xA9\xC3\xA9'."},
  };
  for (const auto& [name, message] : invalid) {
    // Empties the capture so that each name is compared with its own message only.
    log.clear();
    // An invalid name gives 0, the same number as "SU"; only the logged message tells the two
    // apart.
    EXPECT_EQ(Component::getDayOfWeek(name), 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{message});
  }
}

}  // namespace
}  // namespace tw
