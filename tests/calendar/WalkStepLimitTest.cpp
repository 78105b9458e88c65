// The walk-step bound of recurrence expansion: a bounded walk stops where the bound falls, as if
// exhausted for that call, and goes on from there on the next call; the default is no bound. A
// step is a date the walk tries.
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

std::string text(const CalendarDate& date) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", date.year(), date.month(),
                date.day(), date.hour(), date.minute());
  return buffer;
}

std::shared_ptr<Event> dailyFrom(const std::string& start) {
  auto event = std::make_shared<Event>();
  event->addProperty("UID:daily");
  event->addProperty("SUMMARY:Daily");
  event->addProperty("DTSTART:" + start);
  event->addProperty("DURATION:PT1H");
  event->addProperty("RRULE:FREQ=DAILY");
  return event;
}

std::vector<std::string> startsOf(const OccurrenceList& list) {
  std::vector<std::string> out;
  for (const auto& occurrence : list) out.push_back(text(occurrence->getStart()));
  return out;
}

TEST(WalkStepLimitTest, ABoundedWalkStopsAtItsBoundAndGoesOnNextCall) {
  test::ZoneGuard zone{"UTC"};
  const CalendarDate from = CalendarDate::fromFields(2026, 1, 1, 0, 0, 0, TimeZone::utc());
  const CalendarDate to = CalendarDate::fromFields(2026, 2, 1, 0, 0, 0, TimeZone::utc());

  auto unbounded = dailyFrom("20260101T090000Z");
  EXPECT_EQ(unbounded->walkStepLimit(), 0u);
  OccurrenceList all;
  unbounded->getEventsBetween(from, to, all);
  ASSERT_EQ(all.size(), 31u);

  auto bounded = dailyFrom("20260101T090000Z");
  bounded->setWalkStepLimit(10);
  OccurrenceList first;
  bounded->getEventsBetween(from, to, first);
  EXPECT_EQ(startsOf(first).front(), "2026-01-01 09:00");
  EXPECT_EQ(startsOf(first).back(), "2026-01-10 09:00");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_FALSE(bounded->exhausted());

  // Calls over the same window go on where the last one stopped, each handing out every
  // occurrence once, until the walk passes the window's end.
  OccurrenceList joined = first;
  for (int call = 0; call < 5; ++call) {
    OccurrenceList more;
    bounded->getEventsBetween(from, to, more);
    EXPECT_LE(more.size(), 10u);
    joined.insert(joined.end(), more.begin(), more.end());
  }
  EXPECT_EQ(startsOf(joined), startsOf(all));
}

TEST(WalkStepLimitTest, ALongLegalWalkIsCutShortPerCallNotEnded) {
  test::ZoneGuard zone{"UTC"};
  const CalendarDate from = CalendarDate::fromFields(2026, 1, 1, 0, 0, 0, TimeZone::utc());
  const CalendarDate to = CalendarDate::fromFields(2027, 1, 1, 0, 0, 0, TimeZone::utc());
  auto event = dailyFrom("00010101T090000Z");
  event->setWalkStepLimit(1000);
  OccurrenceList none;
  event->getEventsBetween(from, to, none);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(event->exhausted());
  ASSERT_TRUE(event->runningDate());
  EXPECT_EQ(event->runningDate()->year(), 3);  // 1000 days on from 1 January of year 1
  // The special-events walk starts afresh and is bounded alike.
  OccurrenceList special;
  event->getSpecialEventsBetween(from, to, special);
  EXPECT_TRUE(special.empty());
  EXPECT_EQ(event->runningDate()->year(), 3);
}

TEST(WalkStepLimitTest, EveryDateTheWalkTriesCountsAsAStep) {
  test::ZoneGuard zone{"UTC"};
  const CalendarDate from = CalendarDate::fromFields(2026, 1, 1, 0, 0, 0, TimeZone::utc());
  const CalendarDate to = CalendarDate::fromFields(2027, 1, 1, 0, 0, 0, TimeZone::utc());
  // January repeated 300 times: the advance from 1 January tries 300 dates to reach February.
  std::string months;
  for (int i = 0; i < 300; ++i) months += "1,";
  months += "2";
  auto make = [&] {
    auto event = std::make_shared<Event>();
    event->addProperty("UID:months");
    event->addProperty("DTSTART:20260101T090000Z");
    event->addProperty("RRULE:FREQ=YEARLY;BYMONTH=" + months);
    return event;
  };
  auto unbounded = make();
  OccurrenceList all;
  unbounded->getEventsBetween(from, to, all);
  EXPECT_EQ(startsOf(all), (std::vector<std::string>{"2026-01-01 09:00", "2026-02-01 09:00"}));

  auto bounded = make();
  bounded->setWalkStepLimit(100);
  OccurrenceList first;
  bounded->getEventsBetween(from, to, first);
  EXPECT_EQ(startsOf(first), (std::vector<std::string>{"2026-01-01 09:00"}));
  OccurrenceList second;
  bounded->getEventsBetween(from, to, second);
  EXPECT_EQ(startsOf(second), (std::vector<std::string>{"2026-02-01 09:00"}));
}

}  // namespace
}  // namespace tw
