// Rules with long BYMONTHDAY, BYYEARDAY and BYMONTH lists (repeated and out-of-order entries, as
// a hostile or broken file may hold) expand to what their distinct sorted entries give.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "calendar/Event.h"
#include "calendar/Occurrence.h"
#include "tests/calendar/ReaderTestSupport.h"

namespace tw {
namespace {

// Expands the rule from 1 January 2026, 09:00 UTC, over that one year and gives the start dates in
// list order. Nothing is sorted or merged here, so a date handed out twice or out of place shows
// up in the comparison.
std::vector<std::string> startsOf(const std::string& rule) {
  auto event = std::make_shared<Event>();
  event->addProperty("UID:long-lists");
  event->addProperty("SUMMARY:Long lists");
  event->addProperty("DTSTART:20260101T090000Z");
  event->addProperty("DURATION:PT1H");
  event->addProperty("RRULE:" + rule);
  OccurrenceList list;
  event->getEventsBetween(CalendarDate::fromFields(2026, 1, 1, 0, 0, 0, TimeZone::utc()),
                          CalendarDate::fromFields(2027, 1, 1, 0, 0, 0, TimeZone::utc()), list);
  std::vector<std::string> out;
  for (const auto& occurrence : list) {
    const CalendarDate& d = occurrence->getStart();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    out.push_back(buffer);
  }
  return out;
}

// The entries from..to (descending when from > to), each repeated times, as a list.
std::string repeated(int from, int to, int times) {
  std::string list;
  const int step = from <= to ? 1 : -1;
  for (int round = 0; round < times; ++round)
    for (int v = from;; v += step) {
      if (!list.empty()) list += ',';
      list += std::to_string(v);
      // The check sits after the append, so both ends are included and from == to gives one entry
      // a round: repeated(-1, -2, 300) starts -1,-2,-1,-2 and has 600 entries.
      if (v == to) break;
    }
  return list;
}

TEST(LongRuleListsTest, LongListsExpandLikeTheirDistinctEntries) {
  // Occurrence starts are read in the default zone, so it is fixed before startsOf takes their
  // days.
  test::ZoneGuard zone{"UTC"};
  struct Case {
    const char* name;
    std::string longRule;
    std::string shortRule;
  };
  // The long lists run to 1960, 601, 2000 and 1800 entries, for 28, 3, 200 and 12 distinct ones.
  const std::vector<Case> cases = {
      {"month days", "FREQ=MONTHLY;BYMONTHDAY=" + repeated(28, 1, 70),
       "FREQ=MONTHLY;BYMONTHDAY=" + repeated(1, 28, 1)},
      {"month days from the end", "FREQ=MONTHLY;BYMONTHDAY=" + repeated(-1, -2, 300) + ",1",
       "FREQ=MONTHLY;BYMONTHDAY=1,-2,-1"},
      {"year days", "FREQ=YEARLY;BYYEARDAY=" + repeated(200, 1, 10),
       "FREQ=YEARLY;BYYEARDAY=" + repeated(1, 200, 1)},
      {"months", "FREQ=YEARLY;BYMONTH=" + repeated(12, 1, 150),
       "FREQ=YEARLY;BYMONTH=" + repeated(1, 12, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> expected = startsOf(c.shortRule);
    // Two empty lists would compare equal, so a rule that expands to nothing must fail here.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(startsOf(c.longRule), expected);
  }
}

}  // namespace
}  // namespace tw
